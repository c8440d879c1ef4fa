/*
 * Checks that the writes of one unit of work reach the database together or not at all, and which
 * transaction a read runs in. Direct statements use the unit's transaction, while dataset rows are
 * staged first and sent by applyUpdates, which records refused rows in the unit. The call to
 * finish then commits or rolls back, and a unit destroyed without it rolls back. A unit opened
 * while another is active on the same attachment joins it and leaves the outcome to the outer one.
 * Results are judged by what is visible outside the unit.
 */
#include "core/data/UnitOfWork.h"

#include "DataModuleFixture.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbStatement.h"
#include "support/PrintQt.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>

using namespace audesp;
using namespace audesp::test;

namespace {

// Firebird's code for a duplicate primary or unique key.
constexpr std::intptr_t kUniqueKeyViolation = 335544665;

// Entities 1 and 2 exist; a writer stages more through the shared staging dataset and writes one
// by a statement of its own, both inside the data module's unit of work.
class UnitOfWorkTest : public ::testing::Test, protected DataModuleFixture {
protected:
    void SetUp() override {
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 1).set("NOME", "Prefeitura").insert();
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 2).set("NOME", "Câmara").insert();
        // No entity has code -1, so the dataset opens empty but with its columns known, and each
        // row appended later is sent as an insert.
        dm.CdsTabela.setCommandText("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = -1");
        dm.CdsTabela.open();
    }

    // Posting keeps the rows in the dataset; the database sees them, and can refuse them, when the
    // case calls applyUpdates.
    void stage(std::initializer_list<int> codes) {
        for (const int code : codes) {
            dm.CdsTabela.append();
            dm.CdsTabela.fieldByName("EMPRESA").setValue(code);
            dm.CdsTabela.fieldByName("NOME").setValue(QStringLiteral("Entidade %1").arg(code));
            dm.CdsTabela.post();
        }
    }
    // Runs at once in the given unit's transaction, without passing through the dataset, so a
    // rollback has to undo both kinds of write.
    static void insert(UnitOfWork& unit, int code) {
        FbStatement st(unit.transaction(), "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, 'Direta')");
        st.set(0, code);
        st.execute();
    }
    // Entities 1 and 2 only, nothing staged.
    void startCase() {
        // Earlier cases may have committed codes such as 3, 4 and 9, and may have left refused
        // rows in the dataset. The delete clears the former and reopening the dataset drops the
        // latter.
        exec(year, "DELETE FROM TABEMPRESA WHERE EMPRESA > 2");
        dm.CdsTabela.close();
        dm.CdsTabela.open();
    }
    // What other users see.
    QStringList committed() { return rows("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"); }
};

TEST_F(UnitOfWorkTest, CommitsOnlyWhenNoRowWasRefused) {
    // What a writer did inside its unit, and what the unit made of it.
    struct Outcome {
        bool committed = false;
        QStringList refused; // "source|key|has the database's error"
    };
    // Callers pass unit.finish() as the second argument, so the unit has already ended when this
    // body reads refused(). The list must therefore outlive the transaction. The database error is
    // optional and is tested before its code is read.
    const auto describe = [](UnitOfWork& unit, bool committed) {
        Outcome out{committed, {}};
        for (const RefusedRow& row : unit.refused())
            out.refused << row.source + '|' + row.keyText() + '|' +
                               (row.dbError && row.dbError->hasCode(kUniqueKeyViolation) ? "duplicate" : "?");
        return out;
    };
    // Work performs the writes and reports the unit's own view; rows is what must be visible
    // afterwards, so a unit that reports one outcome and leaves another is caught.
    struct Case {
        const char* name;
        std::function<Outcome()> work;
        bool committed;
        QStringList refused;
        QStringList rows;
    } cases[] = {
        {"two refused rows roll everything back and both are reported",
         [&] {
             UnitOfWork unit = dm.unitOfWork();
             insert(unit, 9);
             stage({3, 1, 4, 2});
             // The limit of -1 lets the update go on past errors: code 1 is refused, 4 is still
             // tried and 2 is refused as well, which gives 2. Stopping at the first error would
             // report a single row.
             EXPECT_EQ(dm.CdsTabela.applyUpdates(-1), 2);
             return describe(unit, unit.finish());
         },
         false,
         {"CdsTabela|EMPRESA=1; NOME=Entidade 1|duplicate", "CdsTabela|EMPRESA=2; NOME=Entidade 2|duplicate"},
         {"1", "2"}},
        {"no refused row commits the statements and the datasets",
         [&] {
             UnitOfWork unit = dm.unitOfWork();
             insert(unit, 9);
             stage({3, 4});
             EXPECT_EQ(dm.CdsTabela.applyUpdates(-1), 0);
             EXPECT_EQ(committed(), QStringList({"1", "2"})); // not before the unit ends
             return describe(unit, unit.finish());
         },
         true,
         {},
         {"1", "2", "3", "4", "9"}},
        {"an exception rolls back",
         [&] {
             // The unit lives inside the try block, so it is destroyed while the exception
             // unwinds, before the handler is entered. No finish is reached, hence the default
             // Outcome.
             try {
                 UnitOfWork unit = dm.unitOfWork();
                 insert(unit, 9);
                 stage({3});
                 dm.CdsTabela.applyUpdates(-1);
                 throw std::runtime_error("interrupted");
             } catch (const std::runtime_error&) {
             }
             return Outcome{};
         },
         false,
         {},
         {"1", "2"}},
        {"a nested unit joins: its finish commits nothing, the outer one decides",
         [&] {
             // Built directly from the attachment, unlike the inner unit, which shows that joining
             // goes by the attachment and not by the way a unit was obtained.
             UnitOfWork outer(dm.Conexao.attachment());
             insert(outer, 9);
             {
                 UnitOfWork inner = dm.unitOfWork();
                 EXPECT_TRUE(inner.joined());
                 EXPECT_EQ(&inner.transaction(), &outer.transaction());
                 stage({3});
                 dm.CdsTabela.applyUpdates(-1);
                 // True here means that no row was refused; the next check shows that nothing has
                 // been committed yet.
                 EXPECT_TRUE(inner.finish());
             }
             EXPECT_EQ(committed(), QStringList({"1", "2"}));
             return describe(outer, outer.finish());
         },
         true,
         {},
         {"1", "2", "3", "9"}},
        {"a row refused inside a nested unit rolls the outer one back",
         [&] {
             UnitOfWork outer = dm.unitOfWork();
             insert(outer, 9);
             {
                 UnitOfWork inner = dm.unitOfWork();
                 stage({2});
                 dm.CdsTabela.applyUpdates(-1);
                 // The refusal has to pass to the outer unit, whose own insert of 9 succeeded: its
                 // finish must fail and its list must name row 2.
                 EXPECT_FALSE(inner.finish());
             }
             return describe(outer, outer.finish());
         },
         false,
         {"CdsTabela|EMPRESA=2; NOME=Entidade 2|duplicate"},
         {"1", "2"}},
        {"a nested unit left by an exception rolls the outer one back",
         [&] {
             UnitOfWork outer = dm.unitOfWork();
             insert(outer, 9);
             try {
                 UnitOfWork inner = dm.unitOfWork();
                 insert(inner, 10);
                 throw std::runtime_error("interrupted");
             } catch (const std::runtime_error&) {
             }
             // The outer finish returns false with an empty list of refused rows, so a caller
             // cannot take an empty list as proof of a commit.
             return describe(outer, outer.finish());
         },
         false,
         {},
         {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed before each case, since some of them commit rows that would turn a later insert
        // into a duplicate.
        startCase();
        const Outcome out = c.work();
        EXPECT_EQ(out.committed, c.committed);
        EXPECT_EQ(out.refused, c.refused);
        EXPECT_EQ(committed(), c.rows);
        // The unit is over: the next writer begins its own.
        EXPECT_EQ(UnitOfWork::active(dm.Conexao.attachment()), nullptr);
    }
}

// The engine's own word on the transaction a select runs in: 1 when it may not write.
const Sql kReadOnly =
    "SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION";

TEST_F(UnitOfWorkTest, ReadsRunReadOnlyOrInTheOpenUnit) {
    FbAttachment& db = dm.Conexao.attachment();
    // Gives the first column of the first row as text, or an empty string when there is no row, so
    // a missing result fails the comparison instead of reading past the end.
    const auto first = [](ClientDataSet& ds) {
        return ds.isEmpty() ? QString() : ds.recordAt(0).field(0).asString();
    };
    ClientDataSet own("own");
    openQuery(own, db, kReadOnly);
    EXPECT_EQ(first(own), "1") << "a select of its own";
    dm.qrAtualiza.setCommandText(kReadOnly);
    dm.qrAtualiza.open();
    EXPECT_EQ(first(dm.qrAtualiza), "1") << "a dataset's select with no unit open";

    // Inside a unit the datasets read what the unit wrote, in its transaction; a select of its
    // own sees what others see.
    UnitOfWork unit = dm.unitOfWork();
    insert(unit, 9);
    dm.qrAtualiza.setCommandText(Sql("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 9"));
    dm.qrAtualiza.open();
    EXPECT_EQ(first(dm.qrAtualiza), "1");
    dm.qrAtualiza.setCommandText(kReadOnly);
    dm.qrAtualiza.open();
    // Zero means the transaction may write: the dataset has moved from its read-only transaction
    // to the unit's.
    EXPECT_EQ(first(dm.qrAtualiza), "0");
    openQuery(own, db, Sql("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = 9"));
    // Row 9 is not committed yet, so a count taken outside the unit must miss it although the
    // dataset above has just found it.
    EXPECT_EQ(first(own), "0");
    EXPECT_TRUE(unit.finish());
    EXPECT_EQ(committed(), QStringList({"1", "2", "9"}));
}

} // namespace
