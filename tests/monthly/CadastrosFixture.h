/*
 * Supports tests that compare the registers document with stored golden files or read it back. A
 * test adjusts the run context and journal rows, calls write() to generate the document from the
 * year database, then written() to read the bytes back through the validity check. The context,
 * layout year and re-send flag decide the file name, so they must be the same for writing and
 * reading.
 */
#pragma once

#include "MonthlyFixture.h"

#include "bindings/DocumentWriter.h"
#include "generation/MonthlyEnv.h"
#include "generation/RunContext.h"
#include "monthly/Cadastros.h"
#include "monthly/CadastrosRules.h"
#include "support/CadastrosRegisters.h"
#include "support/PackageValidity.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace audesp::monthly::test {

using audesp::test::Register;
using audesp::test::registers;

// The written document equals tests/monthly/golden/<name>; AUDESP_UPDATE_GOLDEN=1 writes it anew.
inline void expectGolden(const QByteArray& bytes, const QString& name) {
    const QString golden = QStringLiteral(AUDESP_MONTHLY_GOLDEN_DIR "/") + name;
    if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
        // The block scope matters: destroying `out` flushes and closes the file before it is
        // reopened below, so an update run compares against the bytes just written.
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile expected(golden);
    // A failed ASSERT returns from this helper only; the calling test carries on.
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
        // Pre-increment numbers the rows 1, 2, 3 and so on within one test, so rows a test inserts
        // itself need other CODIGO values.
        row.set("CODIGO", ++m_journalRows)
            .set("EMPRESA", ug)
            .set("UG", ug)
            .set("IE", 4)
            .set("BALCO", "111110200")
            .set("DATAE", QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy")));
        return row;
    }

    generation::StepResult write(bool reenvio = false) {
        // Built anew on each call, so changes a test makes to `context` after SetUp take effect.
        generation::MonthlyEnv env{context, log, db};
        Cadastros document(env, writer, CadastrosSettings{anoLayout, QDate(2016, 4, 5)}, reenvio);
        const generation::StepResult result = document.run();
        // Copied out because `document` is destroyed on return.
        writtenFile = document.writtenFile();
        return result;
    }

    QString filePath(bool reenvio = false) const {
        return QDir(outputFolder())
            .filePath(cadastrosFileName(context.choices.package, anoLayout, context.month(), reenvio));
    }

    QByteArray written(bool reenvio = false) const {
        QFile f(filePath(reenvio));
        // A file that cannot be opened reaches the validity check as empty bytes.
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
