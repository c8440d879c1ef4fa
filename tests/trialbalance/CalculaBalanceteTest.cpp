#include "Cases.h"
#include "Printing.h"

#include "core/app/DataModule.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "support/DbRows.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/Messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <variant>

using namespace audesp;
using namespace audesp::trialbalance;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

namespace {

using test::exec;

void insertRow(FbTransaction& tr, const TrialBalanceRow& r) {
    FbStatement st(tr, "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, DEBIT, "
                       "CREDI, SALDO_FINAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    st.set(0, r.mes);
    st.set(1, r.ug);
    st.set(2, r.balco);
    st.set(3, r.isf);
    st.set(4, r.saldoInicial);
    st.set(5, r.debit);
    st.set(6, r.credi);
    st.set(7, r.saldoFinal);
    st.execute();
}

// The case table's installation, entities, chart and journal, with rows of the documents loaded
// from other entities already in place.
void fillCaseDatabase(FbAttachment& db) {
    FbTransaction tr = db.begin();
    exec(tr, "INSERT INTO CADCLI (EMPRESA, EST, MEXER, ADP_TIPOBALANC) VALUES (1, 'SP', '2016', 'I')");
    for (const EntityCode& e : cases::entities()) {
        FbStatement st(tr, "INSERT INTO TABEMPRESA (EMPRESA, TIPO, CODAUDESP) VALUES (?, ?, ?)");
        st.set(0, e.empresa);
        st.set(1, e.empresa == 1 ? 1 : 2);
        st.set(2, e.codaudesp.toInt());
        st.execute();
    }
    for (const cases::ChartLine& line : cases::chartLines()) {
        FbStatement st(tr, "INSERT INTO CONPLA_TCE (BALCO, TIPO, IDENTIFICADOR_SUP_FINAN, N1, N2, "
                           "N3, N4, N5, N6) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        st.set(0, line.balco);
        st.set(1, QString(QChar::fromLatin1(line.tipo)));
        st.set(2, line.isfDefault);
        for (int i = 0; i < AccountLevels; ++i) {
            const char* code = line.levels[static_cast<size_t>(i)];
            if (code)
                st.set(3 + i, code);
            else
                st.setNull(3 + i);
        }
        st.execute();
    }
    int codigo = 0;
    FbStatement st(tr, "INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, ISF, DEBIT, CREDI) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const JournalEntry& e : cases::journal()) {
        st.set(0, ++codigo);
        st.set(1, e.ug);
        st.set(2, e.datae);
        st.set(3, e.ie);
        st.set(4, e.balco);
        st.set(5, e.isf);
        st.set(6, e.debit);
        st.set(7, e.credit);
        st.execute();
    }
    // Previous-year balances loaded from documents, which no computation touches.
    for (const int mes : {-1, -888})
        for (const int ug : {1, 2, 3})
            insertRow(tr, {mes, ug, QStringLiteral("111000000"), QStringLiteral("F"), cases::money("5"),
                           cases::money("0"), cases::money("0"), cases::money("5")});
    tr.commit();
}

// A throw-away year database holding the case table.
class CalculaBalanceteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.file(QStringLiteral("DURV2016.FDB"));
        test::createDatabaseFromScript(path, QStringLiteral("durv_ano.sql"), {});
        db.open(test::SuiteFixture::params(path));
        fillCaseDatabase(db);
    }

    // An earlier computation of the month for every entity: one row each, which a new
    // computation of the scope replaces.
    void seedEarlierRows(int mes) {
        FbTransaction tr = db.begin();
        for (const int ug : {1, 2, 3})
            insertRow(tr, {mes, ug, QStringLiteral("EARLIER"), QStringLiteral("-"), cases::money("1"),
                           cases::money("2"), cases::money("3"), cases::money("0")});
        tr.commit();
    }

    void setGrouping(const char* adpTipoBalanc) {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "UPDATE CADCLI SET ADP_TIPOBALANC = ?");
        st.set(0, adpTipoBalanc);
        st.execute();
        tr.commit();
    }

    std::vector<TrialBalanceRow> rows(const Sql& where) {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "SELECT MES, UG, BALCO, ISF, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL "
                           "FROM CONPLA_TCE_MES WHERE " +
                               where + " ORDER BY MES, UG, BALCO, ISF");
        FbResultSet rs = st.open();
        std::vector<TrialBalanceRow> result;
        while (rs.next())
            result.push_back({rs.asInt(0), rs.asInt(1), rs.asString(2), rs.asString(3), rs.asDecimal(4),
                              rs.asDecimal(5), rs.asDecimal(6), rs.asDecimal(7)});
        return result;
    }
    std::vector<TrialBalanceRow> allRows() { return rows("1 = 1"); }

    // The codes the computation of `month` handed over are those a reading of their own gives.
    void expectCodesOfTheJournal(int month, const Outcome& outcome) {
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        ASSERT_TRUE(outcome.codes.has_value());
        FbTransaction tr = db.beginRead();
        const auto selection = monthSelection(tr, month, QStringLiteral("1"));
        ASSERT_TRUE(std::holds_alternative<MonthSelection>(selection));
        const MonthSelection& taken = std::get<MonthSelection>(selection);
        const JournalCodes read = readJournalCodes(tr, taken.scope.members, taken.bounds, taken.year);
        EXPECT_EQ(sorted(outcome.codes->codes), sorted(read.codes));
        EXPECT_EQ(sorted(outcome.codes->uncounted), sorted(read.uncounted));
    }

    test::TempDir dir;
    FbAttachment db;
};

std::size_t countRows(FbTransaction& tr) {
    FbStatement st(tr, "SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE MES = 1");
    FbResultSet rs = st.open();
    rs.next();
    return static_cast<std::size_t>(rs.asInt64(0));
}

// Through the data module the computation joins the unit of work a writer holds, and commits on
// its own otherwise.
TEST(CalculaBalanceteDataModule, JoinsTheWritersUnitOfWork) {
    test::SuiteFixture suite;
    suite.createYearDatabase();
    TDM dm;
    fillCaseDatabase(dm.Conexao.attachment());

    {
        UnitOfWork writer = dm.unitOfWork();
        const Outcome joined = CALCULA_BALANCETE(dm, 1, 0, QStringLiteral("1"));
        EXPECT_EQ(countRows(writer.transaction()), joined.rows);
        writer.rollback();
    }
    {
        FbTransaction tr = dm.Conexao.attachment().begin();
        EXPECT_EQ(countRows(tr), 0u);
    }
    const Outcome alone = CALCULA_BALANCETE(dm, 1, 0, QStringLiteral("1"));
    EXPECT_EQ(alone.rows, 7u);
    FbTransaction tr = dm.Conexao.attachment().begin();
    EXPECT_EQ(countRows(tr), 7u);
}

TEST_F(CalculaBalanceteTest, CaseTable) {
    const auto loaded = rows("MES < 0");
    for (const cases::Case& c : cases::table()) {
        SCOPED_TRACE(c.name);
        setGrouping(c.adpTipoBalanc);
        seedEarlierRows(c.month);
        const auto before = allRows();
        const Outcome outcome = CALCULA_BALANCETE(db, c.month, 0, QString::number(c.entity));
        const Sql month("MES = ?", c.month);
        if (c.refusedMonth) {
            EXPECT_EQ(outcome.refusal, noClosingEntryMessage(*c.refusedMonth));
            EXPECT_THAT(allRows(), ElementsAreArray(before));
            continue;
        }
        ASSERT_FALSE(outcome.refusal.has_value()) << outcome.refusal->toStdString();
        const auto expected = cases::expectedRows(c);
        EXPECT_EQ(outcome.rows, expected.size());
        EXPECT_THAT(rows(month + " AND BALCO <> 'EARLIER'"), UnorderedElementsAreArray(expected));
        // The scope's earlier rows are gone (in group mode those of every member), the others stay.
        const bool group = std::string(c.adpTipoBalanc) == "G" && c.entity != 3;
        std::vector<int> untouched;
        for (const int ug : {1, 2, 3})
            if (group ? ug == 3 : ug != c.entity)
                untouched.push_back(ug);
        std::vector<int> earlier;
        for (const auto& r : rows(month + " AND BALCO = 'EARLIER'"))
            earlier.push_back(r.ug);
        EXPECT_THAT(earlier, ElementsAreArray(untouched));

        const auto once = allRows();
        CALCULA_BALANCETE(db, c.month, 0, QString::number(c.entity));
        EXPECT_THAT(allRows(), ElementsAreArray(once)) << "a second run changed the rows";
        // Clean slate for the next case.
        FbTransaction tr = db.begin();
        exec(tr, "DELETE FROM CONPLA_TCE_MES WHERE MES > 0");
        tr.commit();
    }
    EXPECT_THAT(rows("MES < 0"), ElementsAreArray(loaded));
}

// The account codes the computation hands to the documents' checks come from its own reading of
// the journal and are those a reading of its own gives: every code of the window but a later
// period's closing, and those with an entry no phase takes. A signed amount among entries a phase
// would take is in no sum (the month's rows stay as they were) and its account is among those.
TEST_F(CalculaBalanceteTest, TheCodesItReadsAreTheJournalsAndASignedEntryIsInNoSum) {
    setGrouping("I");
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    const int months[] = {3, 12, 13, 14};
    std::map<int, std::vector<TrialBalanceRow>> before;
    std::map<int, QStringList> uncounted;
    for (const int month : months) {
        SCOPED_TRACE(month);
        const Outcome outcome = CALCULA_BALANCETE(db, month, 0, QStringLiteral("1"));
        ASSERT_FALSE(outcome.refusal.has_value()) << outcome.refusal->toStdString();
        expectCodesOfTheJournal(month, outcome);
        uncounted[month] = outcome.codes->uncounted;
        before[month] = rows(Sql("MES = ?", month));
    }
    // December leaves out the closing entry dated off the closing date.
    EXPECT_EQ(uncounted[12], QStringList{QStringLiteral("210000000")});
    for (const Sql& change : {Sql("INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, ISF, DEBIT, CREDI) "
                                  "VALUES (901, 1, '2016-03-01', 4, '112000000', '', -25, 0)"),
                              Sql("UPDATE CONDIA_TCE SET DEBIT = 0, CREDI = -25 WHERE CODIGO = 901")}) {
        SCOPED_TRACE(change.text().toStdString());
        {
            FbTransaction tr = db.begin();
            exec(tr, change);
            tr.commit();
        }
        for (const int month : months) {
            SCOPED_TRACE(month);
            const Outcome outcome = CALCULA_BALANCETE(db, month, 0, QStringLiteral("1"));
            ASSERT_FALSE(outcome.refusal.has_value()) << outcome.refusal->toStdString();
            expectCodesOfTheJournal(month, outcome);
            EXPECT_EQ(sorted(outcome.codes->uncounted),
                      sorted(uncounted[month] + QStringList{QStringLiteral("112000000")}));
            EXPECT_THAT(rows(Sql("MES = ?", month)), ElementsAreArray(before[month]));
        }
    }
}

// A later period's closing entry on its closing date is that period's: its account is among none
// of the codes of the periods before (nor uncounted there), and among that period's.
TEST_F(CalculaBalanceteTest, ALaterPeriodsClosingEntryNamesItsAccountInThatPeriodAlone) {
    setGrouping("I");
    exec(db, "INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, ISF, DEBIT, CREDI) "
             "VALUES (930, 1, '2016-12-31', 34, '888000000', '', 4, 0)");
    const QString code = QStringLiteral("888000000");
    const struct {
        int month;
        bool named;
    } cases[] = {{12, false}, {13, false}, {14, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const Outcome outcome = CALCULA_BALANCETE(db, c.month, 0, QStringLiteral("1"));
        ASSERT_FALSE(outcome.refusal.has_value()) << outcome.refusal->toStdString();
        expectCodesOfTheJournal(c.month, outcome);
        EXPECT_EQ(outcome.codes->codes.contains(code), c.named);
        EXPECT_FALSE(outcome.codes->uncounted.contains(code));
    }
}

// An entry no phase takes (here one without a type) leaves its account's other entries and
// indicators counted once, whether one account has such an entry (its entries are read again by
// their code) or every account has (the window is read again), on the closing day or before it.
TEST_F(CalculaBalanceteTest, AnAccountWithAnUncountedEntryKeepsItsOtherEntriesCountedOnce) {
    setGrouping("I");
    const int months[] = {3, 12, 13, 14};
    std::map<int, std::vector<TrialBalanceRow>> before;
    for (const int month : months) {
        ASSERT_FALSE(CALCULA_BALANCETE(db, month, 0, QStringLiteral("1")).refusal.has_value());
        before[month] = rows(Sql("MES = ?", month));
    }
    const struct {
        const char* name;
        Sql insert;
        QStringList codes; // given an entry without a type in every month
    } cases[] = {
        {"one account, two indicators",
         Sql("INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, ISF, DEBIT, CREDI) "
             "VALUES (910, 1, '2016-02-01', NULL, '111000000', 'F', 5, 0)"),
         {QStringLiteral("111000000")}},
        {"every account, on the closing day too",
         Sql("INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, ISF, DEBIT, CREDI) "
             "SELECT 920 + CODIGO, UG, DATAE, NULL, BALCO, ISF, 1, 1 FROM CONDIA_TCE "
             "WHERE UG = 1 AND CODIGO < 900 AND (DATAE < '2016-03-01' OR DATAE = '2016-12-31')"),
         {QStringLiteral("111000000"), QStringLiteral("112000000"), QStringLiteral("113000000"),
          QStringLiteral("113100000"), QStringLiteral("999999999")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(db, c.insert);
        for (const int month : months) {
            SCOPED_TRACE(month);
            const Outcome outcome = CALCULA_BALANCETE(db, month, 0, QStringLiteral("1"));
            ASSERT_FALSE(outcome.refusal.has_value()) << outcome.refusal->toStdString();
            expectCodesOfTheJournal(month, outcome);
            for (const QString& code : c.codes)
                EXPECT_TRUE(outcome.codes->uncounted.contains(code)) << code.toStdString();
            EXPECT_THAT(rows(Sql("MES = ?", month)), ElementsAreArray(before[month]));
        }
        exec(db, "DELETE FROM CONDIA_TCE WHERE IE IS NULL");
    }
}

TEST_F(CalculaBalanceteTest, ChartWithoutN1LeavesRowsUntouched) {
    {
        FbTransaction tr = db.begin();
        exec(tr, "INSERT INTO CONPLA_TCE (BALCO, TIPO, N1) VALUES ('300000000', 'S', NULL)");
        tr.commit();
    }
    seedEarlierRows(1);
    const auto before = allRows();
    for (const int month : {1, 14}) {
        const Outcome outcome = CALCULA_BALANCETE(db, month, 0, QStringLiteral("1"));
        EXPECT_EQ(outcome.refusal, chartNotUpdatedMessage());
        EXPECT_THAT(allRows(), ElementsAreArray(before));
    }
}

// A scope closes on its own latest final-closing entry, whether on the year's last day, before it
// or after it; in group mode on the group's.
TEST_F(CalculaBalanceteTest, TheClosingDateIsTheScopesLatestClosingEntry) {
    const auto closing = [&](const char* entity) { return closingDate(db, QString::fromLatin1(entity)); };
    exec(db, "INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, DEBIT, CREDI) "
             "VALUES (900, 3, '2016-11-30', 34, '210000000', 1, 0)");
    EXPECT_EQ(closing("1"), QDate(2016, 12, 31));
    EXPECT_EQ(closing("3"), QDate(2016, 12, 30));
    EXPECT_EQ(closing("2"), std::nullopt);
    setGrouping("G");
    EXPECT_EQ(closing("2"), QDate(2016, 12, 31));
    exec(db, "INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, DEBIT, CREDI) "
             "VALUES (901, 2, '2017-01-02', 34, '210000000', 1, 0)");
    EXPECT_EQ(closing("1"), QDate(2017, 1, 2));
    EXPECT_EQ(closing("3"), QDate(2016, 12, 30));
}

// The transaction that last wrote each row of the month, by account and indicator.
std::map<std::pair<QString, QString>, std::int64_t> writers(FbAttachment& db, int mes) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT BALCO, ISF, RDB$RECORD_VERSION FROM CONPLA_TCE_MES WHERE MES = ?");
    st.set(0, mes);
    FbResultSet rs = st.open();
    std::map<std::pair<QString, QString>, std::int64_t> result;
    while (rs.next())
        result[{rs.asString(0), rs.asString(1)}] = rs.asInt64(2);
    return result;
}

// A stored month that drifted from the journal comes out exactly as computed afresh, and the rows
// that already held their values are not written again.
TEST_F(CalculaBalanceteTest, RecomputationWritesOnlyWhatDiffers) {
    CALCULA_BALANCETE(db, 2, 0, QStringLiteral("1"));
    const auto fresh = rows("MES = 2");
    ASSERT_EQ(fresh.size(), 8u);
    const auto money = cases::money;
    {
        FbTransaction tr = db.begin();
        exec(tr, "UPDATE CONPLA_TCE_MES SET CREDI = 1 WHERE MES = 2 AND BALCO = '100000000'");
        exec(tr, "UPDATE CONPLA_TCE_MES SET BALCO = '112000000  ' WHERE MES = 2 AND BALCO = '112000000'");
        exec(tr, "UPDATE CONPLA_TCE_MES SET ISF = NULL WHERE MES = 2 AND BALCO = '113100000'");
        insertRow(tr, fresh[2]); // a second copy of 111000000 "F"
        insertRow(tr, {2, 1, QStringLiteral("STALE"), QStringLiteral("-"), money("1"), money("0"), money("0"),
                       money("1")});
        insertRow(tr, {2, 3, QStringLiteral("111000000"), QStringLiteral("F"), money("9"), money("0"),
                       money("0"), money("9")});
        insertRow(tr, {3, 1, QStringLiteral("111000000"), QStringLiteral("F"), money("9"), money("0"),
                       money("0"), money("9")});
        tr.commit();
    }
    const auto others = rows("NOT (MES = 2 AND UG = 1)");
    const auto before = writers(db, 2);

    CALCULA_BALANCETE(db, 2, 0, QStringLiteral("1"));
    EXPECT_THAT(rows("MES = 2 AND UG = 1"), ElementsAreArray(fresh));
    EXPECT_THAT(rows("NOT (MES = 2 AND UG = 1)"), ElementsAreArray(others));
    const auto after = writers(db, 2);
    std::int64_t lastBefore = 0;
    for (const auto& entry : before)
        lastBefore = std::max(lastBefore, entry.second);
    const auto key = [](const char* balco, const char* isf) {
        return std::make_pair(QString::fromLatin1(balco), QString::fromLatin1(isf));
    };
    for (const auto& k :
         {key("110000000", "-"), key("111000000", "P"), key("113000000", "-"), key("999999999", "X")})
        EXPECT_EQ(after.at(k), before.at(k)) << k.first.toStdString() << " was written again";
    for (const auto& k :
         {key("100000000", "-"), key("111000000", "F"), key("112000000", "P"), key("113100000", "-")})
        EXPECT_GT(after.at(k), lastBefore) << k.first.toStdString() << " kept its drifted row";
}

// Rows of the month loaded from an entity's own document, while the journal holds none of that
// entity's entries up to the month's end: a computation would delete them and put nothing back, so
// it refuses and leaves every row as it was. An entity with no rows to lose computes as ever.
TEST_F(CalculaBalanceteTest, LoadedRowsAreNotReplacedByAJournalWithoutTheirEntity) {
    const struct {
        const char* name;
        const char* adpTipoBalanc;
        const char* codAudesp; // of entity 4, which has no entry at all
        int loadedUg;          // 0: none loaded
        int entity;            // computed
        int month;
        std::optional<int> refusedFor;
    } cases[] = {
        {"its own month", "I", "400", 4, 4, 3, 4},
        {"a member of the group", "G", "0100", 4, 1, 3, 4},
        {"an entity with entries in the month", "I", "400", 2, 2, 1, {}},
        {"nothing to lose", "I", "400", 0, 4, 3, {}},
        {"another court code's rows", "G", "400", 4, 1, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FbTransaction tr = db.begin();
            exec(tr, "DELETE FROM CONPLA_TCE_MES WHERE MES > 0");
            exec(tr, "DELETE FROM TABEMPRESA WHERE EMPRESA = 4");
            FbStatement entity(tr, "INSERT INTO TABEMPRESA (EMPRESA, TIPO, CODAUDESP) VALUES (4, 3, ?)");
            entity.set(0, QString::fromLatin1(c.codAudesp).toInt());
            entity.execute();
            if (c.loadedUg)
                insertRow(tr, {c.month, c.loadedUg, QStringLiteral("111000000"), QStringLiteral("F"),
                               cases::money("12.50"), cases::money("3"), cases::money("1"),
                               cases::money("14.50")});
            tr.commit();
        }
        setGrouping(c.adpTipoBalanc);
        const auto before = allRows();
        const Outcome outcome = CALCULA_BALANCETE(db, c.month, 0, QString::number(c.entity));
        if (c.refusedFor) {
            EXPECT_EQ(outcome.refusal, loadedRowsMessage(*c.refusedFor));
            EXPECT_THAT(allRows(), ElementsAreArray(before));
        } else {
            EXPECT_FALSE(outcome.refusal.has_value()) << outcome.refusal.value_or(QString()).toStdString();
        }
    }
}

// A month loaded from an entity's file (its rows carry no indicator, which no computation leaves)
// is never replaced by the journal, whatever entries the entity has there: refused, every row as it
// was. Rows the journal gave, and loaded rows of another month, are computed again as ever.
TEST_F(CalculaBalanceteTest, LoadedMonthIsNotReplacedWhateverTheEntitysEntries) {
    const struct {
        const char* name;
        const char* adpTipoBalanc;
        const char* codAudesp; // of entity 4, which has one entry of 1.00 on 15 January
        bool loaded;           // else the month's row was computed
        int rowsMonth;
        int entity; // computed, in March
        std::optional<int> refusedFor;
        const char* tipo = "3"; // of entity 4; "": blank; null: entity 4 left the entity table
    } cases[] = {
        {"its own month", "I", "400", true, 3, 4, 4},
        {"a member of the group", "G", "0100", true, 3, 1, 4},
        {"a month it computed", "I", "400", false, 3, 4, {}},
        {"another month loaded", "I", "400", true, 2, 4, {}},
        {"its own month, its type blank", "I", "400", true, 3, 4, 4, ""},
        {"its own month, the entity removed", "I", "400", true, 3, 4, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FbTransaction tr = db.begin();
            exec(tr, "DELETE FROM CONPLA_TCE_MES WHERE MES > 0");
            exec(tr, "DELETE FROM TABEMPRESA WHERE EMPRESA = 4");
            exec(tr, "DELETE FROM CONDIA_TCE WHERE UG = 4");
            if (c.tipo) {
                FbStatement entity(tr, "INSERT INTO TABEMPRESA (EMPRESA, TIPO, CODAUDESP) VALUES (4, ?, ?)");
                if (*c.tipo)
                    entity.set(0, QString::fromLatin1(c.tipo).toInt());
                else
                    entity.setNull(0);
                entity.set(1, QString::fromLatin1(c.codAudesp).toInt());
                entity.execute();
            }
            exec(tr, "INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES "
                     "(9001, 4, '2016-01-15', 1, '111000000', 1.00, 0)");
            FbStatement row(tr, "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, DEBIT, "
                                "CREDI, SALDO_FINAL) VALUES (?, 4, '111000000', ?, 12.50, 3, 1, 14.50)");
            row.set(0, c.rowsMonth);
            if (c.loaded)
                row.setNull(1);
            else
                row.set(1, "F");
            row.execute();
            tr.commit();
        }
        setGrouping(c.adpTipoBalanc);
        const auto before = allRows();
        const Outcome outcome = CALCULA_BALANCETE(db, 3, 0, QString::number(c.entity));
        if (c.refusedFor) {
            EXPECT_EQ(outcome.refusal, loadedRowsMessage(*c.refusedFor));
            EXPECT_THAT(allRows(), ElementsAreArray(before));
        } else {
            EXPECT_FALSE(outcome.refusal.has_value()) << outcome.refusal.value_or(QString()).toStdString();
            EXPECT_THAT(rows("MES = 3 AND UG = 4 AND BALCO = '111000000'"),
                        ElementsAreArray({TrialBalanceRow{
                            3, 4, QStringLiteral("111000000"), QStringLiteral("F"), cases::money("1"),
                            cases::money("0"), cases::money("0"), cases::money("1")}}));
        }
    }
}

// The month's rows are written in one transaction: a row the database refuses after other rows of
// the month were deleted, updated and inserted leaves the stored month exactly as it was.
TEST_F(CalculaBalanceteTest, FailureWhileWritingKeepsThePreviousRows) {
    CALCULA_BALANCETE(db, 2, 0, QStringLiteral("1"));
    {
        FbTransaction tr = db.begin();
        exec(tr, "DELETE FROM CONPLA_TCE_MES WHERE MES = 2 AND BALCO = '999999999'");
        insertRow(tr, {2, 1, QStringLiteral("STALE"), QStringLiteral("-"), cases::money("1"),
                       cases::money("0"), cases::money("0"), cases::money("1")});
        exec(tr, "INSERT INTO CONDIA_TCE (CODIGO, UG, DATAE, IE, BALCO, ISF, DEBIT, CREDI) "
                 "VALUES (1000, 1, '2016-02-15', 4, '111000000', 'F', 5, 0)");
        tr.commit();
    }
    const auto before = allRows();
    ASSERT_GT(before.size(), 6u);
    // The account missing from the chart is the one row to insert, written after the deletion of
    // the stale row and the updates of the changed ones.
    db.executeImmediate("ALTER TABLE CONPLA_TCE_MES ADD CONSTRAINT CK_INJECTED CHECK "
                        "(BALCO <> '999999999')");
    EXPECT_THROW(CALCULA_BALANCETE(db, 2, 0, QStringLiteral("1")), RowRefused);
    EXPECT_THAT(allRows(), ElementsAreArray(before));
}

} // namespace
