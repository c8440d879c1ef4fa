#pragma once

#include "core/app/DataModule.h"
#include "core/db/FbAttachment.h"

#include "support/DbRows.h"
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

    // The rows of a select on the year database, each as its columns joined by "|" (NULL as
    // "NULL", CHAR padding trimmed).
    QStringList rows(const Sql& sql) { return test::rows(year, sql, {QStringLiteral("NULL"), true}); }

    SuiteFixture suite;
    FbAttachment year;
    FbAttachment pcasp;
    std::vector<UserMessage> messages;
    TDM dm{[this](const UserMessage& m) { messages.push_back(m); }};
};

} // namespace audesp::test
