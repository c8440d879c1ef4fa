#pragma once

#include "MonthlyFixture.h"

#include "bindings/DocumentWriter.h"
#include "generation/MonthlyEnv.h"
#include "generation/RunContext.h"
#include "monthly/Cadastros.h"
#include "monthly/CadastrosRules.h"
#include "support/PackageValidity.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace audesp::monthly::test {

// One register of a written document: its tag and its values (attributes as "@Tipo") in order.
struct Register {
    QString tag;
    std::vector<std::pair<QString, QString>> values;

    // The value of the first element or attribute called `name` ("" when there is none).
    QString value(const QString& name) const {
        for (const auto& [key, text] : values)
            if (key == name)
                return text;
        return {};
    }
    bool has(const QString& name) const {
        for (const auto& entry : values)
            if (entry.first == name)
                return true;
        return false;
    }
    // "Tag: name=value name=value", for compact comparisons.
    QString show() const {
        QStringList parts;
        for (const auto& [key, text] : values)
            parts << key + QLatin1Char('=') + text;
        return tag + QStringLiteral(": ") + parts.join(QLatin1Char(' '));
    }
};

// The children of ListaCadastros of a written document, in order, each with its leaf elements
// (an empty one as "") and its attributes.
inline std::vector<Register> registers(const QByteArray& written) {
    std::vector<Register> out;
    QXmlStreamReader reader(written);
    struct Open {
        std::size_t entry;
        bool hasChildren = false;
    };
    std::vector<Open> open; // the elements below the register being read
    int depth = 0;
    bool inList = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2)
                inList = reader.qualifiedName() == QLatin1String("ListaCadastros");
            if (!inList)
                continue;
            if (depth == 3) {
                out.push_back({reader.qualifiedName().toString(), {}});
            } else if (depth > 3) {
                if (!open.empty())
                    open.back().hasChildren = true;
                auto& values = out.back().values;
                open.push_back({values.size()});
                values.emplace_back(reader.qualifiedName().toString(), QString());
                for (const auto& attribute : reader.attributes())
                    values.emplace_back(QLatin1Char('@') + attribute.qualifiedName().toString(),
                                        attribute.value().toString());
            }
        } else if (token == QXmlStreamReader::Characters && inList && depth > 3 && !reader.isWhitespace()) {
            out.back().values[open.back().entry].second += reader.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (inList && depth > 3) {
                // A holder of elements is no value of its own.
                if (open.back().hasChildren)
                    out.back().values.erase(out.back().values.begin() +
                                            static_cast<std::ptrdiff_t>(open.back().entry));
                open.pop_back();
            }
            --depth;
        }
    }
    return out;
}

// The written document equals tests/monthly/golden/<name>; AUDESP_UPDATE_GOLDEN=1 writes it anew.
inline void expectGolden(const QByteArray& bytes, const QString& name) {
    const QString golden = QStringLiteral(AUDESP_MONTHLY_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(bytes, expected.readAll())
        << "the document differs from tests/monthly/golden/" << name.toStdString()
        << "; when the change is intended, rerun with AUDESP_UPDATE_GOLDEN=1 and review the diff";
}

inline QStringList shown(const std::vector<Register>& list) {
    QStringList out;
    for (const Register& r : list)
        out << r.show();
    return out;
}

// The year database of MonthlyDb with a run context for entity 1 (court code 5), March of 2016,
// the registers document's writer, and helpers for the registers and the journal that names them.
class CadastrosDb : public MonthlyDb {
public:
    void SetUp() override {
        MonthlyDb::SetUp();
        context.choices.package = generation::Package::Isolado;
        context.choices.month = 3;
        context.choices.entity = QStringLiteral("1");
        context.ano = QStringLiteral("2016");
        context.diretorioXml = outputFolder();
        context.codigoMunicipio = QStringLiteral("7107");
        context.codigoEntidadeAudesp = QStringLiteral("5");
    }

    // A journal row of entity `ug` on `date` ("dd.MM.yyyy") naming a supplier, an account or a code.
    RowBuilder journal(int ug, const char* date) {
        RowBuilder row(db, "CONDIA_TCE");
        row.set("CODIGO", ++m_journalRows)
            .set("EMPRESA", ug)
            .set("UG", ug)
            .set("IE", 4)
            .set("BALCO", "111110200")
            .set("DATAE", QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy")));
        return row;
    }

    generation::StepResult write(bool reenvio = false) {
        generation::MonthlyEnv env{context, log, db};
        Cadastros document(env, writer, CadastrosSettings{anoLayout, QDate(2016, 4, 5)}, reenvio);
        const generation::StepResult result = document.run();
        writtenFile = document.writtenFile();
        return result;
    }

    QString filePath(bool reenvio = false) const {
        return QDir(outputFolder())
            .filePath(cadastrosFileName(context.choices.package, anoLayout, context.month(), reenvio));
    }

    QByteArray written(bool reenvio = false) const {
        QFile f(filePath(reenvio));
        return audesp::test::validated(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                                       f.fileName());
    }

    generation::RunContext context;
    QString anoLayout = QStringLiteral("2016");
    xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    QString writtenFile;

private:
    int m_journalRows = 0;
};

} // namespace audesp::monthly::test
