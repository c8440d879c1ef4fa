#pragma once

#include "core/db/FbAttachment.h"
#include "support/SuiteFixture.h"

namespace audesp::test {

// A year database with a few rows in every register the lookup dialogs read: entities, resource
// links, bank accounts (one closed), suppliers, contracts, agreements and their amendments,
// budget records and commitments. Texts with an apostrophe and with "%" are among them.
class LookupDatabase {
public:
    LookupDatabase();

    FbAttachment& db() { return m_db; }
    SuiteFixture& suite() { return m_suite; }

private:
    void insertRows();

    SuiteFixture m_suite;
    FbAttachment m_db;
};

} // namespace audesp::test
