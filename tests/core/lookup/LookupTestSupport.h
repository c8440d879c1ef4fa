#pragma once

#include "core/data/ClientDataSet.h"
#include "support/LookupFixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace audesp::test {

// One database for every test of a suite: the lookups only read it.
class LookupDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<LookupDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }
    static FbAttachment& db() { return s_db->db(); }

    static inline std::unique_ptr<LookupDatabase> s_db;
};

// The values of one field over the visible records, in their order.
inline QStringList column(ClientDataSet& ds, const QString& field) {
    QStringList values;
    for (int i = 0; i < ds.recordCount(); ++i)
        values << ds.recordAt(i).fieldByName(field).asString().trimmed();
    return values;
}

} // namespace audesp::test
