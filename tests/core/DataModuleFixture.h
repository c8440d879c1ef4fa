#pragma once

#include "core/FbAttachment.h"
#include "core/FbResultSet.h"
#include "core/FbStatement.h"
#include "core/FbTransaction.h"
#include "core/SharedDataSets.h"
#include "core/SqlDataSet.h"

#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QStringList>

#include <memory>

namespace audesp::test {

// A suite with its year database and TCE_PCASP.FDB, and the shared datasets over them. The
// connection `plano` starts closed and is connected on first use, as the data module does.
struct DataModuleFixture {
    explicit DataModuleFixture(const QString& ano = QStringLiteral("2016")) : suite(ano) {
        suite.createYearDatabase();
        suite.createTcePcasp();
        year.open(SuiteFixture::params(suite.yearDatabasePath()));
        pcasp.open(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        dm = std::make_unique<SharedDataSets>(
            DataModuleConnections{conexao, conexaoPcasp, plano, conexaoPcasp}, ui, nullptr);
    }

    static QString withoutTrailingBlanks(QString text) {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }

    // The rows of a select, each as its columns joined by "|".
    QStringList rows(FbAttachment& db, const QString& sql) {
        FbTransaction tr = db.begin();
        FbStatement select(tr, sql);
        FbResultSet rs = select.open();
        QStringList out;
        while (rs.next()) {
            QStringList columns;
            for (int i = 0; i < rs.columnCount(); ++i)
                columns << (rs.isNull(i) ? QStringLiteral("NULL") : withoutTrailingBlanks(rs.asString(i)));
            out << columns.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList rows(const QString& sql) { return rows(year, sql); }

    SuiteFixture suite;
    FbAttachment year;
    FbAttachment pcasp;
    FbAttachment planoDb;
    int planoConnects = 0;
    FbTransaction transacao; // TRANSACAO: the writers' explicit transaction
    SqlConnection conexao{year, [this] { return &transacao; }};
    SqlConnection conexaoPcasp{pcasp};
    SqlConnection plano{planoDb, {}, [this](FbAttachment& db) {
                            ++planoConnects;
                            db.open(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
                        }};
    ScriptedInteraction ui;
    std::unique_ptr<SharedDataSets> dm;
};

} // namespace audesp::test
