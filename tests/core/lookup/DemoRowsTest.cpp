/*
 * Builds a year database, runs the demo script on it and checks that the commitment and agreement
 * lookups read the rows.
 */
#include "core/lookup/CommitmentLookup.h"
#include "core/lookup/ListLookup.h"

#include "support/SqlScript.h"
#include "support/SuiteFixture.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

// The demo's rows load into a database built from the current script and the lookups read them.
TEST(DemoRows, LoadIntoTheYearDatabaseAndTheLookupsReadThem) {
    SuiteFixture suite;
    suite.createYearDatabase();
    // Declared after the suite fixture, so it is destroyed, and detached, before it.
    FbAttachment db(SuiteFixture::params(suite.yearDatabasePath()));
    runScript(db, scriptFolder() + QStringLiteral("demo/durv_ano.lookups.sql"));

    CommitmentLookup commitments(db, QStringLiteral("2016"));
    // Default filters, without blank masks, also select everything.
    CommitmentFilters all;
    commitments.search(all);
    EXPECT_EQ(commitments.QUERY1().recordCount(), 5);
    // 87,250.00 in cents.
    EXPECT_EQ(commitments.totals().vadem, Decimal::fromCents(8725000));

    ListLookup agreements(db, agreementLookupDef());
    agreements.open();
    EXPECT_EQ(agreements.dataSet().recordCount(), 2);
}
