/*
 * Runs the database layer against a real Firebird file made afresh for each fixture test, and
 * checks what comes back through the same layer. Values go in as bound parameters in a write
 * transaction, are committed, and are read in a new transaction through a statement and its result
 * set. Other tests cover signals, lock waits, transaction counts and error details. The named
 * parameter translation is tested as plain text with no database. The fixture's character set is a
 * virtual hook, so derived fixtures repeat the set-up under other connection settings.
 */
#include "core/db/DbError.h"
#include "core/db/DbStatistics.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

using namespace audesp;

namespace {

// Dereferences the parse result unchecked, so pass only literals that parse.
Decimal dec(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

// One throw-away embedded database with a table of every type the layer binds.
class FbAccessTest : public ::testing::Test {
protected:
    // The character set goes into params before the database is created, because creation and
    // connection both use the same params. googletest calls SetUp after the fixture is fully
    // constructed, so charset() reaches the override of a derived fixture.
    void SetUp() override {
        params.database = dir.file(QStringLiteral("t.fdb"));
        params.charset = charset();
        FbAttachment::createDatabase(params);
        db.open(params);
        db.executeImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, "
                            "VALOR NUMERIC(15,2), TAXA NUMERIC(9,4),"
                            " NOME VARCHAR(60), SIGLA CHAR(4), DATA DATE, HORA TIME, MOMENTO "
                            "TIMESTAMP, OBS BLOB SUB_TYPE TEXT,"
                            " REAL_ DOUBLE PRECISION)");
    }
    virtual QString charset() const { return {}; }

    // Writes one row holding only the key and the named column; the other columns stay NULL. The
    // column name has to be part of the SQL text, so it passes through Sql::identifier, while id
    // and value are bound. The commit is what lets the transaction a test opens next see the row.
    void insert(int id, const FbValue& column, const QString& name) {
        FbTransaction tr = db.begin();
        FbStatement(tr, "INSERT INTO T (ID, " + Sql::identifier(name) + Sql(") VALUES (?, ?)", id, column))
            .execute();
        tr.commit();
    }

    // Members are destroyed in reverse order, so the attachment goes before the directory that
    // holds its database file. Keep dir declared first.
    test::TempDir dir;
    FbConnectParams params;
    FbAttachment db;
};

// The client library takes SIGTERM at an attachment; a program that leaves the termination signals
// to the process has them back at their default after each attachment, made or refused.
TEST_F(FbAccessTest, AnAttachmentLeavesTheTerminationSignalsToTheProcess) {
    // With a null new action, sigaction only reports the current handler and changes nothing.
    const auto handler = [](int signal) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        return current.sa_handler;
    };
    // The fixture has already attached db by now, so only the attachments made in the loop below
    // show the effect of this call.
    FbAttachment::leaveTerminationSignalsToTheProcess();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "made");
        // Ignoring both signals first makes the check meaningful: finding SIG_DFL afterwards
        // proves that the attachment put it back, not that nobody had touched it.
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
        FbAttachment other;
        // Only the path differs from the working params, so the refusal comes from the absent file
        // and not from the login or the character set.
        FbConnectParams missing = params;
        missing.database = dir.file(QStringLiteral("nenhum.fdb"));
        if (refused)
            EXPECT_THROW(other.open(missing), DbError);
        else
            other.open(params);
        EXPECT_EQ(handler(SIGTERM), SIG_DFL);
        EXPECT_EQ(handler(SIGINT), SIG_DFL);
    }
}

// The first amount has 15 digits and fills NUMERIC(15,2), which a binary floating-point detour
// could spoil. 0.5 goes in with one decimal and must come back with the column's scale of 2.
TEST_F(FbAccessTest, AmountsRoundTripExactlyThroughNumericColumns) {
    const Decimal cases[] = {dec("1234567890123.45"), dec("-0.01"), Decimal(0), dec("0.5")};
    int id = 0;
    for (const Decimal& amount : cases) {
        insert(++id, amount, QStringLiteral("VALOR"));
        FbTransaction tr = db.begin();
        FbStatement st(tr, "SELECT VALOR, VALOR * 2 AS DOBRO FROM T WHERE ID = ?");
        st.set(0, id);
        FbResultSet rs = st.open();
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.asDecimal("VALOR"), amount) << amount.toString().toStdString();
        // The lower-case name must find the same column as VALOR above.
        EXPECT_EQ(rs.asDecimal("valor").scale(), 2);
        // The computed column must be exact too: -0.01 gives -0.02.
        EXPECT_EQ(rs.asDecimal("DOBRO"), amount * Decimal(2));
        EXPECT_FALSE(rs.next());
    }
    // A value of finer scale than the column is rounded by the engine, not truncated.
    insert(99, dec("10.005"), QStringLiteral("VALOR"));
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT VALOR FROM T WHERE ID = 99");
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    // Truncation would have given 10.00.
    EXPECT_EQ(rs.asDecimal(0), dec("10.01"));
}

// One prepared statement reused for rows whose values change kind, length and scale writes
// each row as given.
TEST_F(FbAccessTest, ReusedStatementFollowsTheValuesOfEachRow) {
    // The order matters: a short text, then one that fills VARCHAR(60), then NULL, then short
    // again. A length, null flag or scale left over from the row before would show up in the next
    // one. The amounts likewise pass from decimal to NULL to a plain integer and back.
    const struct {
        FbValue nome;
        FbValue valor;
    } rows[] = {
        {QStringLiteral("a"), dec("1.5")},     {QString(70, QLatin1Char('x')).left(60), dec("-2.25")},
        {std::monostate{}, std::monostate{}},  {QStringLiteral("bb"), std::int32_t{7}},
        {QStringLiteral("ccc"), dec("0.001")},
    };
    {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "INSERT INTO T (ID, NOME, VALOR) VALUES (?, ?, ?)");
        int id = 0;
        for (const auto& row : rows) {
            st.set(0, ++id);
            st.setValue(1, row.nome);
            st.setValue(2, row.valor);
            st.execute();
        }
        tr.commit();
    }
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT NOME, VALOR FROM T ORDER BY ID");
    FbResultSet rs = st.open();
    // nullptr marks the row of sixty x's, which is compared separately below; the empty text is
    // how the NULL name reads.
    const char* nomes[] = {"a", nullptr, "", "bb", "ccc"};
    // The two 0.00 have different causes: the third row is NULL, and the fifth is 0.001 rounded to
    // the column's two decimals.
    const char* valores[] = {"1.50", "-2.25", "0.00", "7.00", "0.00"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(rs.next());
        if (nomes[i])
            EXPECT_EQ(rs.asString(0), QString::fromLatin1(nomes[i])) << i;
        else
            EXPECT_EQ(rs.asString(0), QString(60, QLatin1Char('x')));
        EXPECT_EQ(rs.asDecimal(1).toString(2), QString::fromLatin1(valores[i])) << i;
    }
    EXPECT_FALSE(rs.next());
}

// An insert reused row by row returns each row's own values; a NULL returns nothing, and a
// statement without RETURNING has none to give.
TEST_F(FbAccessTest, AnInsertReturnsTheValuesOfTheRowItWrote) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, "INSERT INTO T (ID, BIG) VALUES (?, ?) RETURNING ID, BIG, NOME");
    // 5000000000 does not fit in 32 bits, so a narrowed return value would be noticed.
    const std::pair<std::int32_t, FbValue> rows[] = {{7, std::int64_t{5000000000}}, {8, std::monostate{}}};
    for (const auto& [id, big] : rows) {
        st.set(0, id);
        st.setValue(1, big);
        st.execute();
        EXPECT_EQ(st.returnedInteger(0), id);
        // Row 8 must give nullopt, not the 5000000000 returned for row 7 by the same statement.
        EXPECT_EQ(st.returnedInteger(1), id == 7 ? std::optional<std::int64_t>(5000000000) : std::nullopt);
    }
    // NOME was not inserted and is NULL, yet this throws where the NULL in BIG gave nullopt: the
    // column's type decides before its value does.
    EXPECT_THROW((void)st.returnedInteger(2), DbError); // text
    EXPECT_THROW((void)st.returnedInteger(3), DbError); // no such column
    FbStatement plain(tr, "INSERT INTO T (ID) VALUES (9)");
    plain.execute();
    EXPECT_THROW((void)plain.returnedInteger(0), DbError);
    tr.rollback();
}

TEST_F(FbAccessTest, TextWithQuotesAndAccentsTravelsOnlyAsParameters) {
    // Spliced into the SQL, this text would end the literal at its quote, open comments and add a
    // placeholder. Bound, it must come back unchanged.
    const QString text = QStringLiteral("D'Ávila: ação -- /* não é comentário */ ?");
    insert(1, text, QStringLiteral("NOME"));
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT NOME, SIGLA FROM T WHERE NOME = :nome AND ID = :id");
    // The statement says :nome and the value is set as NOME, so parameter names match whatever
    // their case.
    st.set(QStringLiteral("NOME"), text);
    st.set(QStringLiteral("id"), 1);
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asString("NOME"), text);
    // A NULL text reads as an empty string, so only isNull tells the two apart.
    EXPECT_TRUE(rs.isNull("SIGLA"));
    EXPECT_EQ(rs.asString("SIGLA"), QString());
}

TEST_F(FbAccessTest, NullsReadAsZeroEmptyOrInvalidAndEveryTypeRoundTrips) {
    const QDate day(2016, 2, 29);
    const QTime time(23, 59, 58, 120);
    {
        FbTransaction tr = db.begin();
        FbStatement st(tr, "INSERT INTO T (ID, BIG, TAXA, SIGLA, DATA, HORA, MOMENTO, OBS, REAL_) "
                           "VALUES (:id, :big, :taxa, :sigla, :data, :hora, :momento, :obs, :real)");
        st.set(QStringLiteral("id"), 1);
        // Just under the 64-bit limit of about 9.22e18, and far too large for the 32-bit read
        // tried further down.
        st.set(QStringLiteral("big"), 9000000000000000000LL);
        st.set(QStringLiteral("taxa"), dec("-1.2345"));
        st.set(QStringLiteral("sigla"), "ab");
        st.set(QStringLiteral("data"), day);
        st.set(QStringLiteral("hora"), time);
        st.set(QStringLiteral("momento"), QDateTime(day, time));
        st.set(QStringLiteral("obs"), QStringLiteral("memo ção"));
        // Bound as text to a DOUBLE PRECISION column. 0.25 has an exact binary form, so the
        // decimal comparison below can be exact.
        st.set(QStringLiteral("real"), QStringLiteral("0.25"));
        EXPECT_EQ(st.execute(), 1u);
        // The same prepared statement writes the second row. Each parameter except id is set to
        // NULL explicitly, replacing the values of the first row.
        st.set(QStringLiteral("id"), 2);
        for (const char* name : {"big", "taxa", "sigla", "data", "hora", "momento", "obs", "real"})
            st.setNull(QString::fromLatin1(name));
        st.execute();
        tr.commit();
    }
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT BIG, TAXA, SIGLA, DATA, HORA, MOMENTO, OBS, REAL_ FROM T ORDER BY ID");
    FbResultSet rs = st.open();
    ASSERT_EQ(rs.columnCount(), 8);
    EXPECT_EQ(rs.column(0).type, FbType::Integer);
    EXPECT_EQ(rs.column(1).type, FbType::Decimal);
    EXPECT_EQ(rs.column(1).scale, 4);
    EXPECT_EQ(rs.column(2).type, FbType::Text);
    EXPECT_EQ(rs.column(2).length, 4);
    EXPECT_EQ(rs.column(5).type, FbType::Timestamp);
    EXPECT_EQ(rs.column(6).type, FbType::Memo);
    EXPECT_EQ(rs.column(7).type, FbType::Float);

    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asInt64("BIG"), 9000000000000000000LL);
    // A value outside the int range must throw, not wrap round to a wrong number.
    EXPECT_THROW(rs.asInt("BIG"), FbConversionError);
    EXPECT_EQ(rs.asDecimal("TAXA"), dec("-1.2345"));
    EXPECT_EQ(rs.asString("SIGLA"), QStringLiteral("ab  ")); // CHAR keeps its padding
    EXPECT_EQ(rs.asDate("DATA"), day);
    EXPECT_EQ(rs.asTime("HORA"), time);
    EXPECT_EQ(rs.asDateTime("MOMENTO"), QDateTime(day, time));
    EXPECT_EQ(rs.asString("OBS"), QStringLiteral("memo ção"));
    EXPECT_EQ(rs.asDecimal("REAL_"), dec("0.25"));
    EXPECT_EQ(std::get<QDate>(rs.value("DATA")), day);

    ASSERT_TRUE(rs.next());
    for (int i = 0; i < rs.columnCount(); ++i) {
        EXPECT_TRUE(rs.isNull(i));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(rs.value(i)));
    }
    // The typed getters accept NULL and give zero, an empty string or an invalid date, so a caller
    // who must tell NULL from zero has to ask isNull first.
    EXPECT_EQ(rs.asInt64(0), 0);
    EXPECT_EQ(rs.asDecimal(1), Decimal(0));
    EXPECT_EQ(rs.asString(6), QString());
    EXPECT_FALSE(rs.asDate(3).isValid());
    EXPECT_FALSE(rs.next());
    EXPECT_THROW(rs.asString(0), DbError); // past the last row
}

TEST_F(FbAccessTest, ExceptionInsideGuardedTransactionLeavesNoRow) {
    try {
        // The transaction lives inside the try block, so the throw destroys it without a commit.
        // The count below, taken in a new transaction, must then be 0.
        FbTransaction tr = db.begin();
        FbStatement st(tr, "INSERT INTO T (ID) VALUES (?)");
        st.set(0, 7);
        st.execute();
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT COUNT(*) FROM T");
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asInt(0), 0);
}

TEST_F(FbAccessTest, CommittedRowIsSeenFromSecondAttachmentAndTwoTransactionsCoexist) {
    FbAttachment other(params);
    FbTransaction reader = other.begin();
    FbStatement count(reader, "SELECT COUNT(*) FROM T");

    FbTransaction writer = db.begin();
    // It does no work; it only has to stay active while the writer commits on the same attachment.
    FbTransaction second = db.begin(); // a second transaction on the same attachment
    FbStatement insertRow(writer, "INSERT INTO T (ID) VALUES (1)");
    insertRow.execute();
    {
        // The inner scope ends this result set before the same statement is opened again after the
        // commit.
        FbResultSet rs = count.open();
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.asInt(0), 0) << "uncommitted row visible";
    }
    writer.commit();
    EXPECT_FALSE(writer.isActive());
    FbResultSet rs = count.open(); // read committed: the same reader transaction now sees it
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asInt(0), 1);
    EXPECT_TRUE(second.isActive());
}

// A row another transaction holds: a write without waiting fails at once, one that waits a second
// fails once it is up, both as a lock conflict that leaves the transaction usable; once the row is
// free, the write goes through.
TEST_F(FbAccessTest, AWriteMeetsAHeldRowAsItsLockWaitSays) {
    insert(1, FbValue(1), QStringLiteral("BIG"));
    FbAttachment other(params);
    FbTransaction holder = other.begin();
    // Left uncommitted, this update keeps the row locked until the holder rolls back after the
    // loop.
    FbStatement(holder, "UPDATE T SET BIG = 2 WHERE ID = 1").execute();
    for (const LockWait wait : {LockWait::none(), LockWait::atMost(1)}) {
        SCOPED_TRACE(wait.kind == LockWait::Kind::None ? "no wait" : "a second");
        FbTransaction tr = db.begin(wait);
        try {
            FbStatement(tr, "UPDATE T SET BIG = 3 WHERE ID = 1").execute();
            ADD_FAILURE() << "the held row was written";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.lockConflict()) << e.message().toStdString();
        }
        // Proves that the transaction still works after the conflict. The rollback that follows
        // also removes row 2, which would otherwise be a duplicate key on the second pass.
        FbStatement(tr, "INSERT INTO T (ID) VALUES (2)").execute();
        tr.rollback();
    }
    holder.rollback();
    // Without waiting, this write would fail at once if the holder's rollback had not freed the
    // row.
    FbTransaction tr = db.begin(LockWait::none());
    FbStatement(tr, "UPDATE T SET BIG = 3 WHERE ID = 1").execute();
    tr.commit();
}

// A read-only transaction sees what others committed, as a write transaction would, and the
// engine refuses a write in it; only write transactions are counted, and those that wrote nothing
// apart.
TEST_F(FbAccessTest, AReadTransactionSeesWhatIsCommittedAndRefusesWrites) {
    // The counters already include the fixture's own work, so the test compares the difference
    // from this starting point.
    const DbStatistics before = dbStatistics();
    FbTransaction reader = db.beginRead();
    EXPECT_TRUE(reader.isReadOnly());
    FbStatement count(reader, "SELECT COUNT(*) FROM T");
    // Each call opens and closes its own result set, so the one statement can be counted again. -1
    // means no row came back and cannot be mistaken for a count.
    const auto counted = [&] {
        FbResultSet rs = count.open();
        return rs.next() ? rs.asInt(0) : -1;
    };
    FbTransaction writer = db.begin();
    EXPECT_FALSE(writer.isReadOnly());
    FbStatement(writer, "INSERT INTO T (ID) VALUES (1)").execute();
    EXPECT_EQ(counted(), 0);
    writer.commit();
    EXPECT_EQ(counted(), 1);
    EXPECT_THROW(FbStatement(reader, "INSERT INTO T (ID) VALUES (2)").execute(), DbError);
    reader.commit();
    FbTransaction idle = db.begin();
    idle.commit();
    const DbStatistics ended = dbStatistics() - before;
    // The writer and the idle transaction make two; the reader is left out although it was
    // committed. Only the idle one wrote nothing.
    EXPECT_EQ(ended.writeTransactions, 2u);
    EXPECT_EQ(ended.idleWriteTransactions, 1u);
}

TEST_F(FbAccessTest, EngineErrorsCarryMessageCodesSqlCodeAndStatement) {
    insert(1, std::monostate{}, QStringLiteral("NOME"));
    try {
        // The key 1 is already committed, so the engine refuses this insert for its primary key.
        insert(1, std::monostate{}, QStringLiteral("NOME"));
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("PRIMARY or UNIQUE KEY")));
        EXPECT_TRUE(e.message().contains(QLatin1Char('\n'))) << "the engine's lines are kept";
        EXPECT_TRUE(e.hasCode(335544665)); // isc_unique_key_violation
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_TRUE(e.statement().startsWith(QLatin1String("INSERT INTO T")));
    }
    FbTransaction tr = db.begin();
    try {
        // The constructor alone must throw: the unknown column is found before anything is
        // executed.
        FbStatement st(tr, "SELECT NAO_EXISTE FROM T");
        FAIL() << "unknown column accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("NAO_EXISTE")));
        EXPECT_EQ(e.sqlCode(), -206);
    }
    // The transaction is used again on purpose, since a statement that failed to prepare must not
    // end it.
    FbStatement st(tr, "SELECT ID FROM T");
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    EXPECT_THROW(rs.asInt(QStringLiteral("NOPE")), DbError);
    EXPECT_THROW(FbAttachment(FbConnectParams{dir.file(QStringLiteral("missing.fdb")), {}, {}, {}, {}}),
                 DbError);
}

TEST(FbNamedParams, NamesOutsideQuotesAndCommentsBecomePlaceholders) {
    std::vector<QString> names;
    EXPECT_EQ(
        translateNamedParams("SELECT ':a', \":b\" FROM T -- :c\nWHERE X = :x AND Y = ? /* :d */", names),
        "SELECT ':a', \":b\" FROM T -- :c\nWHERE X = ? AND Y = ? /* :d */");
    // The bare ? takes an empty name, which keeps the list in step with the placeholders: position
    // 0 is x and position 1 has no name.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("x"), QString()}));
    // In an EXECUTE BLOCK, :V is the block's own variable, so the text must pass through
    // untouched. The names come back empty, so those of the call before are cleared.
    const QString block = "EXECUTE BLOCK AS DECLARE V INT; BEGIN V = :V; END";
    EXPECT_EQ(translateNamedParams(block, names), block);
}

// The suite's year database connects with no character set and keeps Windows-1252 bytes.
class FbNoneCharsetTest : public FbAccessTest {};

TEST_F(FbNoneCharsetTest, TextIsStoredAsWindows1252Bytes) {
    // The en dash and the euro sign are in Windows-1252 but not in ISO 8859-1, so they tell the
    // two apart.
    const QString text = QStringLiteral("Conceição d'Oeste – €");
    insert(1, text, QStringLiteral("NOME"));
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT NOME, OCTET_LENGTH(NOME) AS BYTES FROM T WHERE NOME = ?");
    st.set(0, text);
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asString("NOME"), text);
    // The text has 21 characters and must take 21 bytes; in UTF-8 it would take 27.
    EXPECT_EQ(rs.asInt("BYTES"), text.size()) << "one byte per character";
}

// Attachments with a character set (the court's databases use WIN1252).
class FbCharsetTest : public FbAccessTest, public ::testing::WithParamInterface<const char*> {
    // An empty parameter gives an empty name, the same setting as the base fixture.
    QString charset() const override { return QString::fromLatin1(GetParam()); }
};

TEST_P(FbCharsetTest, TextRoundTrips) {
    const QString text = QStringLiteral("ação d'Oeste");
    insert(1, text, QStringLiteral("NOME"));
    insert(2, QStringLiteral("ç"), QStringLiteral("SIGLA"));
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT NOME, SIGLA FROM T ORDER BY ID");
    FbResultSet rs = st.open();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.asString("NOME"), text);
    ASSERT_TRUE(rs.next());
    // CHAR(4) is padded to four characters, not four bytes: three spaces follow the ç even under
    // UTF8, where that letter takes two bytes.
    EXPECT_EQ(rs.asString("SIGLA"), QStringLiteral("ç   "));
}

// A column named with accents in the statement keeps its name: a grid shows it as its title.
TEST_P(FbCharsetTest, AnAccentedAliasKeepsItsName) {
    // The column list is checked without fetching a row, so the name comes from the statement's
    // description.
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT 1 AS \"ESPECIFICAÇÃO\" FROM RDB$DATABASE");
    FbResultSet rs = st.open();
    ASSERT_EQ(rs.columns().size(), 1u);
    EXPECT_EQ(rs.columns()[0].name, u"ESPECIFICAÇÃO"_qs);
}

// Both parameterised tests run once for each value, eight runs in all. Their texts keep to letters
// that all these sets contain; a euro sign, for one, does not exist in ISO8859_1.
INSTANTIATE_TEST_SUITE_P(Charsets, FbCharsetTest, ::testing::Values("", "UTF8", "WIN1252", "ISO8859_1"));

} // namespace
