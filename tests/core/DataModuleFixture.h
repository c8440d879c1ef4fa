#pragma once

#include "core/app/DataModule.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include "support/SuiteFixture.h"

#include <QStringList>

#include <vector>

namespace audesp::test {

// A suite with its year database and TCE_PCASP.FDB, a data module over them that records what it
// would show, and attachments of the test's own for setting up and checking rows.
struct DataModuleFixture {
    explicit DataModuleFixture(const QString& ano = QStringLiteral("2016")) : suite(ano) {
        suite.createYearDatabase();
        suite.createTcePcasp();
        year.open(SuiteFixture::params(suite.yearDatabasePath()));
        pcasp.open(SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
    }

    static QString withoutTrailingBlanks(QString text) {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }

    // The rows of a select, each as its columns joined by "|" (NULL as "NULL").
    static QStringList rows(FbAttachment& db, const Sql& sql) {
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
    QStringList rows(const Sql& sql) { return rows(year, sql); }

    SuiteFixture suite;
    FbAttachment year;
    FbAttachment pcasp;
    std::vector<UserMessage> messages;
    TDM dm{[this](const UserMessage& m) { messages.push_back(m); }};
};

} // namespace audesp::test
