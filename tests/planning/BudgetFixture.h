#pragma once

#include "bindings/DocumentWriter.h"
#include "core/app/DataModule.h"
#include "planning/DocumentFrame.h"
#include "planning/PlanningSteps.h"

#include "support/PackageValidity.h"
#include "support/TempDir.h"

#include "LoaderFixture.h"

#include <QDir>
#include <QFile>

namespace audesp::planning::test {

// The document without the blanks between its elements, for assertions on runs of elements.
inline QByteArray flat(const QByteArray& xml) {
    QByteArray out = xml.simplified();
    out.replace("> <", "><");
    return out;
}

// The loaders' year database (exercise 2016, the PPA law of 2014 and the LDO law of 2016) with a
// planning run's context, the document frame and a data folder of the suite for the planning
// module's files.
class BudgetDb : public LoaderDb {
public:
    void SetUp() override {
        LoaderDb::SetUp();
        exec("UPDATE PPA_CADASTRO SET LEI = '3.250', DTLEI = '2015-07-10', VIGINI = '2016-01-01' "
             "WHERE CODLEI = 2");
        context.ano = QStringLiteral("2016");
        context.diretorioXml = outputFolder();
        context.codigoMunicipio = QStringLiteral("7107");
        context.codigoEntidade = QStringLiteral("5");
        context.creationDate = QDate(2016, 9, 5);
    }

    void quadrimester(int q) {
        context.choices.package = Package::Atualizado;
        context.choices.quadrimester = q;
    }
    QByteArray written(const QString& name) const {
        QFile f(QDir(outputFolder()).filePath(name));
        return audesp::test::validated(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), name);
    }
    bool exists(const QString& name) const { return QFile::exists(QDir(outputFolder()).filePath(name)); }
    // The file log as "description|image".
    QStringList rows() const {
        QStringList out;
        for (const generation::FileLogRow& r : log.rows())
            out << r.description + QLatin1Char('|') + QString::number(static_cast<int>(r.image));
        return out;
    }

    PlanningContext context;
    PlanningEnv planningEnv{context, log, db};
    xml::CourtDocumentWriter writer{QStringLiteral("8.0.0.1"), nullptr};
    DocumentFrame frame{writer, buildNomesXsd(QStringLiteral("2016"), QStringLiteral("2016"))};
    audesp::test::TempDir dataFolder;
};

} // namespace audesp::planning::test
