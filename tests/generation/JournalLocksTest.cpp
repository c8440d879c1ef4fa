#include "generation/JournalLocks.h"

#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/Moment.h"
#include "monthly/MonthlyFixture.h"

#include <optional>

using namespace audesp;
using namespace audesp::generation;
using namespace audesp::monthly::test;

namespace {

class JournalLocks : public MonthlyDb {
protected:
    void setLock(int empresa, const char* date) {
        exec(Sql("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                 date ? FbValue(QDate::fromString(QString::fromLatin1(date), "dd.MM.yyyy")) : FbValue(),
                 empresa));
    }
    QStringList lockMessages() const {
        QStringList out;
        for (const auto& m : ui.messages())
            if (m.title == "SEGURANÇA AUDESP" && m.icon == MessageIcon::Warning)
                out << m.text;
        return out;
    }
};

struct LockCase {
    const char* before; // entity lock before the run, "dd.mm.yyyy" or null
    int month;
    const char* after;   // ISO date or "<null>"
    const char* message; // the date the box names, or null for no box
};

TEST_F(JournalLocks, EntityLockAdvancesOnlyForwardByFullDate) {
    const LockCase cases[] = {
        {"28.02.2016", 3, "2016-03-31", "31/03/2016"},
        {"30.04.2016", 3, "2016-04-30", nullptr},
        {"31.03.2016", 3, "2016-03-31", nullptr}, // written again, but nothing moved: no box
        {nullptr, 3, "2016-03-31", nullptr},
        {nullptr, 13, "<null>", nullptr},
        {"31.05.2016", 13, "2016-12-31", "31/12/2016"},
        {"31.05.2016", 14, "2016-05-31", nullptr},
        {nullptr, 14, "<null>", nullptr},
        // A lock of the previous exercise no longer holds the month back.
        {"31.12.2015", 3, "2016-03-31", "31/03/2016"},
        {"31.12.2015", 13, "2016-12-31", "31/12/2016"},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 month %2").arg(c.before ? c.before : "empty").arg(c.month).toStdString());
        setLock(1, c.before);
        exec("UPDATE CADCLI SET TRAVA = '10.01.2016', TRAVADIARIO = '10.01.2016'");
        const std::size_t shown = lockMessages().size();
        generation::TRAVA_DIARIO_ENTIDADE(db, ui, "1", c.month, 2016, false);
        EXPECT_EQ(entityLock(1), c.after);
        const QStringList messages = lockMessages().mid(static_cast<qsizetype>(shown));
        if (c.message)
            EXPECT_EQ(
                messages,
                QStringList{
                    QStringLiteral(
                        "Trava de segurança contra alterações no DIÁRIO-AUDESP foi alterada até \"%1\"!")
                        .arg(c.message)});
        else
            EXPECT_TRUE(messages.isEmpty());
        // The installation locks are cleared after every recorded run, period 14 included.
        EXPECT_EQ(column("SELECT TRAVA FROM CADCLI"), QStringList{"<null>"});
        EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"<null>"});
    }
}

TEST_F(JournalLocks, JointPackageMovesEachEntityByItsOwnDate) {
    addEntity(2, "CAMARA", 2, 6, "S");
    addEntity(3, "FUNDO", 3, 7, "N"); // generated elsewhere: its lock is not this run's to move
    setLock(1, "28.02.2016");
    setLock(2, "30.06.2016");
    setLock(3, "31.01.2016");
    generation::TRAVA_DIARIO_ENTIDADE(db, ui, "1", 3, 2016, true);
    EXPECT_EQ(entityLock(1), "2016-03-31");
    EXPECT_EQ(entityLock(2), "2016-06-30"); // a later lock never moves back
    EXPECT_EQ(entityLock(3), "2016-01-31");
    EXPECT_EQ(lockMessages().size(), 1u);
}

TEST_F(JournalLocks, JointPackageAnnouncesOnlyALockThatMoved) {
    // Period 13 moved the city hall's lock to 31/12; the chamber's stayed at March's end.
    addEntity(2, "CAMARA", 2, 6, "S");
    setLock(1, "31.12.2016");
    setLock(2, "31.03.2016");
    generation::TRAVA_DIARIO_ENTIDADE(db, ui, "1", 3, 2016, true);
    EXPECT_EQ(entityLock(1), "2016-12-31");
    EXPECT_EQ(entityLock(2), "2016-03-31");
    EXPECT_TRUE(lockMessages().isEmpty());
}

TEST_F(JournalLocks, InstallationLockIsLiftedOnlyInsideTheTransaction) {
    exec("UPDATE CADCLI SET TRAVADIARIO = '15.05.2016'");
    {
        FbTransaction tr = db.begin();
        const QDate saved = generation::TIRA_TRAVADIARIO(tr);
        EXPECT_EQ(saved, QDate(2016, 5, 15));
        FbStatement read(tr, "SELECT TRAVADIARIO FROM CADCLI");
        FbResultSet rs = read.open();
        ASSERT_TRUE(rs.next());
        EXPECT_TRUE(rs.isNull(0)); // lifted for the journal write
        rs.close();
        generation::POE_TRAVADIARIO(tr, saved);
        tr.commit();
    }
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-05-15"});

    // A failure between the two calls rolls the lift back with the write.
    {
        FbTransaction tr = db.begin();
        generation::TIRA_TRAVADIARIO(tr);
    }
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-05-15"});

    // No lock set: nothing to lift, nothing restored.
    exec("UPDATE CADCLI SET TRAVADIARIO = NULL");
    FbTransaction tr = db.begin();
    const QDate none = generation::TIRA_TRAVADIARIO(tr);
    EXPECT_FALSE(none.isValid());
    generation::POE_TRAVADIARIO(tr, none);
    tr.commit();
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"<null>"});
}

// A document's moment holds what it writes until the run ends: lifting the lock there would keep
// every present write to the client row waiting for ever. The moment refuses it; the present lifts it.
TEST_F(JournalLocks, TheLockIsNeverLiftedInADocumentsMoment) {
    exec("UPDATE CADCLI SET TRAVADIARIO = '15.05.2016'");
    Moment moment(db, Moment::Access::Staging);
    {
        UnitOfWork staged(db);
        EXPECT_THROW(generation::TIRA_TRAVADIARIO(staged.transaction()), DbError);
    }
    UnitOfWork present(presentWrite, db, LockWait::none());
    const QDate saved = generation::TIRA_TRAVADIARIO(present.transaction());
    EXPECT_EQ(saved, QDate(2016, 5, 15));
    generation::POE_TRAVADIARIO(present.transaction(), saved);
    EXPECT_TRUE(present.finish());
    moment.end();
    EXPECT_EQ(column("SELECT TRAVADIARIO FROM CADCLI"), QStringList{"2016-05-15"});
}

} // namespace
