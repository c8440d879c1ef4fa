/*
 * Checks what an attachment reads and writes while a Moment is open on it. Reads keep to the state
 * the moment began with plus what was staged in it, staged units reach other attachments when the
 * moment ends, and writes asked for as present commit at once in transactions of their own. The
 * tests change rows through the run's attachment or through the fixture's exec, then compare what
 * the run reads (expectReads) with what others see (committed). Order matters throughout: whether
 * a row shows depends on its being committed before or after the Moment was constructed.
 */
#include "core/db/Moment.h"

#include "DataModuleFixture.h"
#include "core/app/ErrorTranslation.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbStatement.h"
#include "support/PrintQt.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace audesp;
using namespace audesp::test;

namespace {

// The run's attachment is the data module's connection; the test's own attachment to the same
// database is another workstation.
class MomentTest : public ::testing::Test, protected DataModuleFixture {
protected:
    // These rows exist before a test opens its Moment, so the expected lists start from "1" and
    // "2" and the tests are free to use higher codes.
    void SetUp() override {
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 1).set("NOME", "Prefeitura").insert();
        RowBuilder(year, "TABEMPRESA").set("EMPRESA", 2).set("NOME", "Câmara").insert();
    }

    FbAttachment& db() { return dm.Conexao.attachment(); }
    // Leaves the commit to the caller, so the same insert serves staged units, present units and
    // plain transactions.
    static void insert(FbTransaction& tr, int code) {
        FbStatement st(tr, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, 'Nova')");
        st.set(0, code);
        st.execute();
    }
    // The run's entities as each of the run's ways of reading gives them.
    struct Reads {
        QStringList statement, dataSet, sharedDataSet;
    };
    Reads reads() {
        const Sql select("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA");
        Reads out;
        {
            // This commit ends only the reading: expectReads runs several times inside one moment
            // and must find the same view each time.
            FbTransaction tr = db().beginRead();
            FbStatement st(tr, select);
            FbResultSet rs = st.open();
            while (rs.next())
                out.statement << rs.asString(0);
            tr.commit();
        }
        ClientDataSet rows;
        openQuery(rows, db(), select);
        for (rows.first(); !rows.eof(); rows.next())
            out.dataSet << rows.field(0).asString();
        // QrGeral outlives this call, so it is closed and opened again to run the query anew; rows
        // kept from an earlier call would hide a change of view, such as the start of a Pause.
        dm.QrGeral.close();
        dm.QrGeral.setCommandText(select);
        dm.QrGeral.open();
        for (dm.QrGeral.first(); !dm.QrGeral.eof(); dm.QrGeral.next())
            out.sharedDataSet << dm.QrGeral.field(0).asString();
        return out;
    }
    void expectReads(const QStringList& expected) {
        const Reads r = reads();
        EXPECT_EQ(r.statement, expected);
        EXPECT_EQ(r.dataSet, expected);
        EXPECT_EQ(r.sharedDataSet, expected);
    }
    // What other workstations see.
    QStringList committed() { return rows("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"); }
};

TEST_F(MomentTest, ReadsInsideSeeOneMomentAndOutsideThePresent) {
    {
        Moment moment(db(), Moment::Access::ReadOnly);
        expectReads({"1", "2"});
        // Committed from the other attachment after the moment began, so row 3 must stay out of
        // all three ways of reading.
        exec(year, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'Autarquia')");
        expectReads({"1", "2"});
        {
            // A window the run opens reads the present while it is open.
            const Moment::Pause pause(db());
            EXPECT_EQ(db().moment(), nullptr);
            expectReads({"1", "2", "3"});
        }
        // Row 3 disappears again: the end of the Pause brings back the earlier view instead of
        // starting a new one at the present.
        expectReads({"1", "2"});
        moment.end();
        EXPECT_EQ(db().moment(), nullptr);
    }
    expectReads({"1", "2", "3"});
    exec(year, "DELETE FROM TABEMPRESA WHERE EMPRESA = 3");
    expectReads({"1", "2"});
}

// A unit of work inside a moment keeps its callers' contract: what it reports as committed stays
// and is read back inside the moment, what it rolls back is gone; other workstations see it all
// once the moment ends.
TEST_F(MomentTest, UnitsOfWorkStageInTheMomentAsTheirCallersExpect) {
    struct Case {
        const char* name;
        std::function<bool()> work; // what finish() said of the unit
        bool kept;
        QStringList inside; // read inside the moment after the work
    } cases[] = {
        {"a finished unit is read back",
         [&] {
             UnitOfWork unit(db());
             EXPECT_TRUE(unit.staged());
             insert(unit.transaction(), 9);
             return unit.finish();
         },
         true,
         {"1", "2", "9"}},
        {"a refused row rolls the unit back",
         [&] {
             UnitOfWork unit = dm.unitOfWork();
             insert(unit.transaction(), 9);
             // The refusal does not throw; it makes finish() answer false, and row 9, inserted
             // before it, goes as well.
             unit.refuse(RefusedRow::of(QStringLiteral("TABEMPRESA"), UpdateKind::Insert, {},
                                        DbError(QStringLiteral("refused"))));
             return unit.finish();
         },
         false,
         {"1", "2"}},
        {"a unit left by an exception rolls back",
         [&] {
             try {
                 // Unwinding destroys the unit before finish() is reached, and that alone must
                 // roll row 9 back.
                 UnitOfWork unit(db());
                 insert(unit.transaction(), 9);
                 throw std::runtime_error("interrupted");
             } catch (const std::runtime_error&) {
             }
             return false;
         },
         false,
         {"1", "2"}},
        {"a nested unit joins its outer unit's savepoint",
         [&] {
             UnitOfWork outer(db());
             insert(outer.transaction(), 9);
             {
                 UnitOfWork inner(db());
                 EXPECT_TRUE(inner.joined());
                 insert(inner.transaction(), 10);
                 // The inner finish() settles nothing for good; rows 9 and 10 are kept together by
                 // the outer one.
                 EXPECT_TRUE(inner.finish());
             }
             return outer.finish();
         },
         true,
         {"1", "2", "9", "10"}},
        {"a unit given up rolls back, and the moment goes on",
         [&] {
             UnitOfWork unit(db());
             insert(unit.transaction(), 9);
             unit.rollback();
             return false;
         },
         false,
         {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case committed, such as 9 and 20. It has to run before the
        // Moment opens, or the moment would still read those rows.
        exec(year, "DELETE FROM TABEMPRESA WHERE EMPRESA > 2");
        {
            Moment moment(db(), Moment::Access::Staging);
            EXPECT_EQ(c.work(), c.kept);
            expectReads(c.inside);
            EXPECT_EQ(committed(), QStringList({"1", "2"})); // only when the moment ends
            {
                // A second unit after the first: the moment stages on.
                UnitOfWork next(db());
                insert(next.transaction(), 20);
                EXPECT_TRUE(next.finish());
            }
            moment.end();
        }
        // Row 20 comes last in code order, so the finished unit ends as 1, 2, 9, 20 and a
        // rolled-back one as 1, 2, 20.
        QStringList after = c.inside;
        after << "20";
        EXPECT_EQ(committed(), after);
    }
}

TEST_F(MomentTest, PresentWritesKeepTransactionsOfTheirOwn) {
    Moment moment(db(), Moment::Access::Staging);
    // A write must say what it is.
    EXPECT_THROW(db().begin(), DbError);
    {
        FbTransaction tr = db().beginPresent();
        insert(tr, 5);
        tr.commit();
    }
    EXPECT_EQ(committed(), QStringList({"1", "2", "5"}));
    // Row 5 is committed, yet later than the moment's start, so the run's ordinary reads do not
    // show it.
    expectReads({"1", "2"});
    UnitOfWork staged(db());
    insert(staged.transaction(), 7);
    {
        // A present unit inside a staging one commits on its own; the units inside it join it.
        UnitOfWork present(presentWrite, db());
        EXPECT_FALSE(present.staged());
        EXPECT_FALSE(present.joined());
        insert(present.transaction(), 6);
        // Asked for without presentWrite, this unit still follows the present unit around it and
        // not the moment.
        UnitOfWork inner(db());
        EXPECT_TRUE(inner.joined());
        EXPECT_FALSE(inner.staged());
        EXPECT_TRUE(inner.finish());
        EXPECT_TRUE(present.finish());
    }
    EXPECT_EQ(committed(), QStringList({"1", "2", "5", "6"}));
    // The two views now differ both ways: others see 5 and 6 but not 7, the moment sees 7 but
    // neither 5 nor 6.
    expectReads({"1", "2", "7"});
    {
        FbTransaction tr = db().beginPresentRead();
        FbStatement st(tr, "SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA IN (5, 6, 7)");
        FbResultSet rs = st.open();
        ASSERT_TRUE(rs.next());
        // Of 5, 6 and 7 a present read counts two, because 7 is still only staged, even for the
        // attachment that staged it.
        EXPECT_EQ(rs.asInt(0), 2);
    }
    EXPECT_TRUE(staged.finish());
    moment.end();
    EXPECT_EQ(committed(), QStringList({"1", "2", "5", "6", "7"}));
}

TEST_F(MomentTest, AWriteTheMomentCannotStageIsRefused) {
    {
        Moment moment(db(), Moment::Access::ReadOnly);
        EXPECT_THROW(UnitOfWork unit(db()), DbError);
        EXPECT_THROW(Moment second(db(), Moment::Access::ReadOnly), DbError); // one at a time
    }
    Moment moment(db(), Moment::Access::Staging);
    // A lock wait is set when a Firebird transaction starts, and a staged unit works inside the
    // moment's, which is already running. The present unit below starts its own, so the same limit
    // is accepted there.
    EXPECT_THROW(UnitOfWork unit(db(), LockWait::atMost(3)), DbError);
    UnitOfWork present(presentWrite, db(), LockWait::atMost(3));
    EXPECT_TRUE(present.finish());
}

TEST_F(MomentTest, ARowAnotherWorkstationChangedAfterTheMomentIsAConflictToldInPortuguese) {
    Moment moment(db(), Moment::Access::Staging);
    expectReads({"1", "2"});
    // Commits a newer version of row 1 than the moment can see, so the update below meets a
    // conflict instead of overwriting it.
    exec(year, "UPDATE TABEMPRESA SET NOME = 'Prefeitura Municipal' WHERE EMPRESA = 1");
    UnitOfWork unit(db());
    try {
        FbStatement(unit.transaction(), "UPDATE TABEMPRESA SET NOME = 'Prefeitura' WHERE EMPRESA = 1")
            .execute();
        FAIL() << "the update went through";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.lockConflict());
        EXPECT_TRUE(
            engineRefusal(e.message())
                .startsWith(QString::fromUtf8("Outra estação alterou estes dados depois que a geração "
                                              "começou: a geração não pôde gravá-los e nada foi "
                                              "marcado como enviado.")))
            << engineRefusal(e.message()).toStdString();
    }
    unit.rollback();
    moment.end();
    // The other workstation's name survives both the rollback and the end of the moment.
    EXPECT_EQ(rows("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1"), QStringList{"Prefeitura Municipal"});
}

// Whatever ends the run, the moment ends with it: what was staged stays, and the attachment reads
// and writes the present again.
TEST_F(MomentTest, TheMomentEndsWithItsScopeOnEveryPath) {
    try {
        Moment moment(db(), Moment::Access::Staging);
        UnitOfWork unit(db());
        insert(unit.transaction(), 9);
        // The unit is finished before the throw, so row 9 belongs to the moment and is committed
        // when unwinding ends it.
        ASSERT_TRUE(unit.finish());
        throw std::runtime_error("the run failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(db().moment(), nullptr);
    EXPECT_EQ(committed(), QStringList({"1", "2", "9"}));
    // A plain begin() throws while a staging moment is open, so its success here shows that the
    // attachment is out of it.
    FbTransaction tr = db().begin();
    insert(tr, 10);
    tr.commit();
    EXPECT_EQ(committed(), QStringList({"1", "2", "9", "10"}));
}

} // namespace
