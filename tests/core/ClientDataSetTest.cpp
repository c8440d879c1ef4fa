/*
 * Exercises the in-memory data set without a database: reading fields by name, moving the cursor,
 * locating, ordering by index, filtering, editing and the log of pending changes. Applying those
 * changes is tested against a small table class that refuses rows as a database would and records
 * the attempts made. The last test covers sorting by clicks on a column title, which works through
 * the data set's named indexes. Many expectations are written as account and group joined, such as
 * "10B", and depend on the order in which the sample rows were loaded.
 */
#include "core/data/ClientDataSet.h"
#include "core/data/DataSetError.h"
#include "core/data/GridSort.h"
#include "core/db/DbError.h"
#include "core/text/ConversionError.h"

#include <gtest/gtest.h>

#include <map>

using namespace audesp;

namespace {

FieldValue txt(const char* s) {
    return QString::fromUtf8(s);
}
FieldValue num(std::int64_t n) {
    return n;
}

// Accounts keyed by CONTA; GRUPO repeats so that look-ups on two fields matter.
void openAccounts(ClientDataSet& ds) {
    // The load order is 30B, 10A, 20B, 10B. Account 10 occurs twice, with different groups, and
    // row 3 has no amount and no name. The tests below count on these positions, ties and nulls,
    // so a change here alters their expected values.
    ds.loadData({FieldDef::integer("CONTA"), FieldDef::text("GRUPO", 2), FieldDef::fixed("VALOR", 15, 2),
                 FieldDef::text("NOME", 10)},
                {{num(30), txt("B"), Decimal::fromCents(1050), txt("trinta")},
                 {num(10), txt("A"), Decimal::fromCents(-5), txt("dez")},
                 {num(20), txt("B"), {}, {}},
                 {num(10), txt("B"), Decimal(7), txt("dez B")}});
}

// Moves the cursor and leaves it past the last record, so a caller that needs a current record
// must position it again.
QStringList walk(ClientDataSet& ds) {
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldByName("CONTA").asString() + ds.fieldByName("GRUPO").asString();
    return seen;
}

} // namespace

TEST(ClientDataSet, ReadsTypedFieldsByNameAndNullAsZeroOrEmpty) {
    ClientDataSet ds("QrAux");
    openAccounts(ds);
    ASSERT_EQ(ds.recordCount(), 4);
    // Field names are matched without regard to case.
    EXPECT_EQ(ds.fieldByName("conta").asInteger(), 30);
    EXPECT_EQ(ds.fieldByName("VALOR").asDecimal(), Decimal::fromCents(1050));
    // The text of a decimal drops trailing zeros even though the field has two places: 1050 cents
    // read as 10.5.
    EXPECT_EQ(ds.fieldByName("VALOR").asString(), "10.5");
    // Record numbers start at 1, so this is the row loaded third, 20B, with its two nulls.
    ds.setRecNo(3);
    EXPECT_TRUE(ds.fieldByName("VALOR").isNull());
    EXPECT_EQ(ds.fieldByName("VALOR").asDecimal(), Decimal());
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "");
    EXPECT_EQ(ds.fieldByName("NOME").asInteger(), 0);
    EXPECT_THROW(ds.fieldByName("NOME").setValue("x"), DataSetError); // not editing

    // Caught by hand rather than with EXPECT_THROW, so that the field and data set named by the
    // exception can be checked.
    try {
        ds.fieldByName("SALDO");
        FAIL() << "missing field was accepted";
    } catch (const FieldNotFound& e) {
        EXPECT_EQ(e.field(), "SALDO");
        EXPECT_EQ(e.dataSet(), "QrAux");
    }

    ClientDataSet closed("CdsAux");
    closed.setFieldDefs({FieldDef::integer("N")});
    EXPECT_EQ(closed.fieldByName("N").asInteger(), 0); // an empty result reads as null
}

TEST(ClientDataSet, FieldHandleFollowsTheCursor) {
    ClientDataSet ds("QrGeral");
    openAccounts(ds);
    // The handle is fetched once, before the loop. It stands for the field and not for a value, so
    // it gives the value of whichever record is current when asked.
    const Field conta = ds.fieldByName("CONTA");
    QList<int> seen;
    QList<int> recNos;
    for (ds.first(); !ds.eof(); ds.next()) {
        seen << conta.asInteger();
        recNos << ds.recNo();
    }
    EXPECT_EQ(seen, QList<int>({30, 10, 20, 10}));
    EXPECT_EQ(recNos, QList<int>({1, 2, 3, 4}));
    EXPECT_TRUE(ds.eof());

    ClientDataSet empty("CdsAux");
    empty.setFieldDefs({FieldDef::integer("N")});
    empty.createDataSet();
    empty.first();
    EXPECT_TRUE(empty.eof());
    // Without records there is no current one, and its number is 0.
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_EQ(empty.fieldByName("N").asInteger(), 0);
}

TEST(ClientDataSet, LocateMatchesOneOrSeveralFieldsExactly) {
    ClientDataSet ds("QrAux");
    openAccounts(ds);
    struct Case {
        QString fields;
        std::vector<FieldValue> values;
        bool found;
        QString nome;
    };
    const Case cases[] = {
        {"CONTA", {num(10)}, true, "dez"},
        {"CONTA;GRUPO", {txt("10"), txt("B")}, true, "dez B"}, // values as text, converted per field
        {"GRUPO;CONTA", {txt("B"), num(20)}, true, ""},
        {"CONTA;GRUPO", {num(20), txt("A")}, false, ""},
        {"NOME", {txt("DEZ")}, false, ""},                     // exact: case matters
        {"NOME;GRUPO", {txt("dez  "), txt("A")}, true, "dez"}, // padded CHAR values match
    };
    for (const Case& c : cases) {
        // Starting each case from the first record gives the failing ones a known position to be
        // checked against.
        ds.setRecNo(1);
        EXPECT_EQ(ds.locate(c.fields, c.values), c.found) << c.fields.toStdString();
        if (c.found)
            EXPECT_EQ(ds.fieldByName("NOME").asString(), c.nome) << c.fields.toStdString();
        else
            EXPECT_EQ(ds.recNo(), 1) << "a failed locate must not move the cursor";
    }
    // A value that cannot be converted to the field's type is an error and not merely a search
    // without result.
    EXPECT_THROW(ds.locate("CONTA", {txt("abc")}), ConversionError);
}

TEST(ClientDataSet, IndexOrdersRecordsAndFindKeyIsExact) {
    ClientDataSet ds("CdsTabAnt");
    openAccounts(ds);
    EXPECT_THROW(ds.findKey({num(10)}), DataSetError); // no index yet

    ds.setIndexFieldNames("CONTA;GRUPO");
    EXPECT_EQ(walk(ds), QStringList({"10A", "10B", "20B", "30B"}));
    EXPECT_TRUE(ds.findKey({num(10), txt("B")}));
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "dez B");
    EXPECT_TRUE(ds.findKey({num(20)})); // leading fields only
    // Record numbers follow the index in force: 20B was loaded third and is also third in 10A,
    // 10B, 20B, 30B.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.findKey({num(10), txt("C")}));
    EXPECT_EQ(ds.recNo(), 3);
    // No account 15 exists, though 10 and 20 surround it. The search does not settle for the
    // nearest key.
    EXPECT_FALSE(ds.findKey({num(15)}));

    // An edited record moves to its place and the cursor goes with it.
    ds.first();
    // The current record is 10A. With its account changed to 25 it belongs after 20B, which makes
    // it the third, and posting takes the cursor there.
    ds.edit();
    ds.fieldByName("CONTA").setValue(25);
    ds.post();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(walk(ds), QStringList({"10B", "20B", "25A", "30B"}));
    ASSERT_TRUE(ds.locate("CONTA", {num(25)}));
    ds.edit();
    ds.fieldByName("CONTA").setValue(10);
    ds.post();
    // Back at account 10, the record sorts before 10B by its group and so becomes the first.
    EXPECT_EQ(ds.recNo(), 1);

    // The last argument makes the index descending.
    ds.addIndex({"idxCONTADec", {"CONTA"}, true});
    ds.setIndexName("idxCONTADec");
    // An index chosen by name replaces the one given by field names, whose list then reads as
    // empty.
    EXPECT_EQ(ds.indexFieldNames(), "");
    // Descending order applies to the account alone. The two records of account 10 tie and keep
    // their load order, 10A before 10B.
    EXPECT_EQ(walk(ds), QStringList({"30B", "20B", "10A", "10B"}));
    EXPECT_TRUE(ds.findKey({num(20)}));
    EXPECT_EQ(ds.recNo(), 2);

    // A new record takes its place in the index.
    ds.append();
    ds.fieldByName("CONTA").setValue(25);
    ds.fieldByName("GRUPO").setValue("C");
    ds.post();
    // Account 25 falls between 30 and 20, and the cursor stays with the new record.
    EXPECT_EQ(ds.recNo(), 2);
    ds.setIndexFieldNames("");
    // Without an index the load order returns, with the appended record at its end.
    EXPECT_EQ(walk(ds), QStringList({"30B", "10A", "20B", "10B", "25C"}));
}

TEST(ClientDataSet, FilterPredicateHidesRecords) {
    ClientDataSet ds("CdsEntidade");
    openAccounts(ds);
    ds.setFilter([](const Record& r) { return r.fieldByName("GRUPO").asString() == "B"; });
    EXPECT_EQ(walk(ds), QStringList({"30B", "20B", "10B"}));
    // The record 10A exists but is hidden by the filter, and locate looks among visible records
    // only.
    EXPECT_FALSE(ds.locate("CONTA;GRUPO", {num(10), txt("A")}));

    // An edited record that no longer passes leaves the visible set.
    ds.first();
    // The current record is 30B. Its new group fails the filter, leaving 20B and 10B visible; the
    // record itself is kept and is counted again once the filter is cleared.
    ds.edit();
    ds.fieldByName("GRUPO").setValue("Z");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 2);
    ds.clearFilter();
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST(ClientDataSet, EditsAreLoggedWithOriginalValuesAndCanBeUndone) {
    ClientDataSet ds("QRAUX2");
    ds.setFieldDefs({FieldDef::integer("ID").asRequired(), FieldDef::text("NOME", 5)});
    ds.createDataSet();
    ds.append();
    // A refused post leaves the insertion open, so the missing value can be set and the same
    // record posted again.
    EXPECT_THROW(ds.post(), DataSetError); // ID is required
    ds.fieldByName("ID").setValue(1);
    ds.fieldByName("NOME").setValue("abcdefgh");
    ds.post();
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "abcde"); // cut to the field's size
    EXPECT_EQ(ds.updateStatus(), ClientDataSet::RowState::Inserted);
    ds.edit();
    // A failed conversion leaves the field's earlier value in place, and the edit goes on until it
    // is cancelled.
    EXPECT_THROW(ds.fieldByName("ID").setValue("um"), ConversionError);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 1);
    ds.cancel();
    // Makes the present values the original ones, so the inserted row no longer counts as a
    // change. Later undoing returns to this point.
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);

    ds.edit();
    ds.fieldByName("NOME").setValue("novo");
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "abcde");
    EXPECT_EQ(ds.changeCount(), 0);

    ds.edit();
    ds.fieldByName("NOME").setValue("novo");
    ds.post();
    EXPECT_EQ(ds.updateStatus(), ClientDataSet::RowState::Modified);
    ds.append();
    ds.fieldByName("ID").setValue(2);
    ds.next(); // moving posts, as the platform does
    EXPECT_EQ(ds.recordCount(), 2);
    // One modified row and one inserted row.
    EXPECT_EQ(ds.changeCount(), 2);

    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    ds.deleteRecord(); // a pending insert just goes away
    // The insertion of ID 2 leaves the log together with its row. What remains is the deletion of
    // ID 1, which had been modified first and still counts once.
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_TRUE(ds.isEmpty());

    ds.cancelUpdates();
    ASSERT_EQ(ds.recordCount(), 1);
    // The row returns with the name it had when the log was merged, not with "novo", the edit
    // posted before it was deleted.
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "abcde");
    EXPECT_EQ(ds.changeCount(), 0);
}

namespace {

// A table keyed by ID that refuses a second row with the same key, as the database does.
class FakeTable : public RowWriter {
public:
    std::map<std::int64_t, QString> rows;
    // Filled before a row is accepted or refused, so its size counts attempts and not successes.
    std::vector<UpdateKind> calls;

    // Reports a refusal by throwing DbError, which the data set turns into an UpdateError for its
    // handler. Nothing is stored for a row that is refused.
    void write(const RowChange& change) override {
        calls.push_back(change.kind);
        // The first column is the key. An insertion is identified by its new values; a
        // modification or deletion by the original ones, since these are what the table still
        // holds.
        const auto id = [&](const std::vector<FieldValue>& v) { return toInt64(v[0]); };
        switch (change.kind) {
        case UpdateKind::Insert:
            if (rows.contains(id(change.values)))
                throw DbError("violation of PRIMARY or UNIQUE KEY constraint \"PK_T\" on table \"T\"",
                              {335544665});
            rows[id(change.values)] = toText(change.values[1]);
            break;
        case UpdateKind::Modify:
            // Accepts a change of the name alone. If the key changed, or the name did not, the row
            // is refused, so the test also checks which fields are marked as changed.
            if (!rows.contains(id(change.original)) || !change.changed(1) || change.changed(0))
                throw DbError("row not found");
            rows[id(change.original)] = toText(change.values[1]);
            break;
        case UpdateKind::Delete:
            // The number of rows erased tells whether the key was there.
            if (rows.erase(id(change.original)) == 0)
                throw DbError("row not found");
            break;
        }
    }
};

void appendRow(ClientDataSet& ds, int id, const char* name) {
    ds.append();
    ds.fieldByName("ID").setValue(id);
    ds.fieldByName("NOME").setValue(name);
    ds.post();
}

} // namespace

TEST(ClientDataSetApply, RowBreakingAKeyFailsAloneAndIsReportedOnce) {
    FakeTable table;
    table.rows[7] = "existente";
    ClientDataSet ds("CdsTabela");
    ds.setFieldDefs({FieldDef::integer("ID"), FieldDef::text("NOME")});
    ds.createDataSet();
    std::vector<QString> reported;
    ds.setReconcileHandler([&](const UpdateError& e) {
        reported.push_back(e.message);
        EXPECT_NE(e.dbError, nullptr);
        EXPECT_EQ(toInt64(e.change.values[0]), 7);
        return ReconcileAction::Skip;
    });
    appendRow(ds, 1, "um");
    appendRow(ds, 7, "sete");
    appendRow(ds, 2, "dois");

    // With no error limit the run goes on after ID 7 is refused, and ID 2 is written.
    EXPECT_EQ(ds.applyUpdates(table, -1), 1);
    EXPECT_EQ(table.rows, (std::map<std::int64_t, QString>{{1, "um"}, {2, "dois"}, {7, "existente"}}));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].contains("PRIMARY or UNIQUE KEY"));
    EXPECT_EQ(ds.changeCount(), 1); // the refused row stays pending
    // The refused row also stays in the data set, beside the two that were written.
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST(ClientDataSetApply, StopsOnceErrorsExceedTheLimit) {
    FakeTable table;
    table.rows = {{1, "x"}, {2, "y"}};
    ClientDataSet ds("CdsEntidade");
    ds.setFieldDefs({FieldDef::integer("ID"), FieldDef::text("NOME")});
    ds.createDataSet();
    appendRow(ds, 1, "a");
    appendRow(ds, 2, "b");
    appendRow(ds, 3, "c");
    int reports = 0;
    ds.setReconcileHandler([&](const UpdateError&) {
        ++reports;
        return ReconcileAction::Skip;
    });

    // The run stops once the errors exceed the limit. With 0 the first one does, so a single row
    // is tried.
    EXPECT_EQ(ds.applyUpdates(table, 0), 1); // stop at the first error
    EXPECT_EQ(table.calls.size(), 1u);
    // Nothing was written, so the three insertions are still pending and the next call starts
    // again from the first.
    EXPECT_EQ(ds.changeCount(), 3);

    table.calls.clear();
    // With a limit of 1 the first error is tolerated. The second makes 2, which exceeds it, so ID
    // 3 is never tried.
    EXPECT_EQ(ds.applyUpdates(table, 1), 2);
    EXPECT_EQ(table.calls.size(), 2u);
    EXPECT_FALSE(table.rows.contains(3));
    // One report from the first run and two from the second.
    EXPECT_EQ(reports, 3);
}

TEST(ClientDataSetApply, ModifyAndDeleteUseOriginalValuesAndCancelRestoresRows) {
    FakeTable table;
    table.rows = {{1, "um"}, {2, "dois"}};
    ClientDataSet ds("CdsConpla_Tce");
    // Loaded rows count as unchanged, so ID 3 is taken for an existing row although the table does
    // not have it.
    ds.loadData({FieldDef::integer("ID"), FieldDef::text("NOME")},
                {{num(1), txt("um")}, {num(2), txt("dois")}, {num(3), txt("tres")}});
    // The data set gets a copy of the table. The results must be read from the writer it holds,
    // since the local object does not change.
    ds.setRowWriter(std::make_shared<FakeTable>(table));
    // Skip leaves a refused change pending, while Cancel drops it and restores the row as it was.
    ds.setReconcileHandler([](const UpdateError& e) {
        return e.change.kind == UpdateKind::Delete ? ReconcileAction::Cancel : ReconcileAction::Skip;
    });
    ds.edit();
    ds.fieldByName("NOME").setValue("UM");
    ds.post();
    ds.last();
    ds.deleteRecord(); // ID 3 is not in the table: refused, and the row comes back
    EXPECT_EQ(ds.recordCount(), 2);

    // No writer is passed, so the one set above is used. Only the deletion of ID 3 is refused.
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    const auto* written = dynamic_cast<FakeTable*>(ds.rowWriter());
    EXPECT_EQ(written->rows.at(1), "UM");
    // The modification was written and the deletion cancelled, so neither is pending.
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_TRUE(ds.locate("ID", {num(3)}));
}

TEST(OrdenaGridTitulo, ClicksToggleTheDirectionPerColumn) {
    ClientDataSet ds("CDS_UO");
    openAccounts(ds);
    // Returns the cursor to the first record after the walk, so that the next sort does not start
    // past the end.
    const auto order = [&] {
        QStringList seen = walk(ds);
        ds.first();
        return seen;
    };
    ORDENA_GRID_TITULO(&ds, "CONTA");
    EXPECT_EQ(ds.indexName(), "idxCONTAAsc");
    EXPECT_EQ(order(), QStringList({"10A", "10B", "20B", "30B"}));
    // A second click on the same column reverses it. Equal accounts keep their load order in both
    // directions, so 10A stays before 10B.
    ORDENA_GRID_TITULO(&ds, "CONTA");
    EXPECT_EQ(order(), QStringList({"30B", "20B", "10A", "10B"}));
    ORDENA_GRID_TITULO(&ds, "CONTA");
    EXPECT_EQ(order(), QStringList({"10A", "10B", "20B", "30B"}));
    ds.last();
    ORDENA_GRID_TITULO(&ds, "GRUPO");
    // The cursor was on the last record; sorting by another column takes it to the first.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(order(), QStringList({"10A", "30B", "20B", "10B"}));
    // Four clicks on two columns leave two definitions: the index of the new direction takes the
    // place of the same column's earlier one.
    EXPECT_EQ(ds.indexDefs().size(), 2u);

    // A dataset already ordered by the clicked column by its index field names counts as
    // ascending, so the first click turns it round.
    ClientDataSet byName("CdsEntidade");
    openAccounts(byName);
    byName.setIndexFieldNames("CONTA");
    ORDENA_GRID_TITULO(&byName, "CONTA");
    EXPECT_EQ(byName.indexName(), "idxCONTADec");

    ClientDataSet closed("fechado");
    // Neither a data set without fields nor a null pointer can be sorted. Both calls return
    // without throwing, and no index is added.
    ORDENA_GRID_TITULO(&closed, "CONTA");
    ORDENA_GRID_TITULO(nullptr, "CONTA");
    EXPECT_TRUE(closed.indexDefs().empty());
}
