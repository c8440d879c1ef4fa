/*
 * Runs the in-memory data set against a real Firebird database: a query fills it, edits stay
 * pending in memory, and a row writer bound to a transaction carries them to the table when
 * updates are applied. Applying does not commit; the test does so itself before checking the table
 * through another transaction. Rows that the database refuses come back through the reconcile
 * handler and are counted in the result.
 */
#include "core/data/ClientDataSetFb.h"
#include "core/data/ClientDataSet.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include "support/SuiteFixture.h"

#include <gtest/gtest.h>

using namespace audesp;
using namespace audesp::test;

namespace {

class DataSetOnDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CONPLA_TCE").set("BALCO", "111").set("TITCO", "Caixa").insert();
        RowBuilder(db, "CONPLA_TCE").set("BALCO", "112").set("TITCO", "Bancos").insert();
    }

    // The statement lives only for this call, so the rows must all be in memory when it returns.
    // The data set can then outlast the transaction it was read in, on which the last part of the
    // update test relies.
    void open(ClientDataSet& ds, FbTransaction& tr, const Sql& sql) {
        FbStatement select(tr, sql);
        openQuery(ds, select);
    }

    // Reads in a transaction of its own and so sees committed rows only. Commit the writer's
    // transaction before calling it.
    QStringList accounts() {
        FbTransaction tr = db.begin();
        FbStatement select(tr, "SELECT BALCO, TITCO FROM CONPLA_TCE ORDER BY BALCO");
        FbResultSet rs = select.open();
        QStringList out;
        while (rs.next())
            out << rs.asString(0) + "=" + rs.asString(1);
        return out;
    }

    void appendAccount(ClientDataSet& ds, const char* balco, const char* titco) {
        ds.append();
        ds.fieldByName("BALCO").setValue(balco);
        ds.fieldByName("TITCO").setValue(titco);
        ds.post();
    }

    // The attachment is declared after the suite and is therefore closed before the suite is torn
    // down.
    SuiteFixture suite{"2014"};
    FbAttachment db;
};

} // namespace

TEST_F(DataSetOnDatabase, ThreePendingRowsOneBreakingTheKeyWriteTwoAndReportOnce) {
    ClientDataSet ds("CdsConpla_Tce");
    FbTransaction tr = db.begin();
    // The condition is never true: the query brings the field definitions and no rows.
    open(ds, tr, "SELECT * FROM CONPLA_TCE WHERE 1 = 0");
    EXPECT_TRUE(ds.fieldDefs()[0].required); // BALCO is NOT NULL
    appendAccount(ds, "211", "Fornecedores");
    appendAccount(ds, "111", "Caixa repetido");
    appendAccount(ds, "311", "Remuneração");
    std::vector<QString> errors;
    ds.setReconcileHandler([&](const UpdateError& e) {
        errors.push_back(e.message);
        EXPECT_TRUE(e.dbError && e.dbError->hasCode(335544665)); // unique key violation
        return ReconcileAction::Skip;
    });

    FbRowWriter writer(tr, "CONPLA_TCE");
    // A limit of -1 means that errors do not stop the run. The result counts the refused rows: 111
    // exists already, while 211 and 311 are written on either side of it.
    EXPECT_EQ(ds.applyUpdates(writer, -1), 1);
    tr.commit();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(accounts(), QStringList({"111=Caixa", "112=Bancos", "211=Fornecedores",
                                       QString::fromUtf8("311=Remuneração")}));
}

TEST_F(DataSetOnDatabase, UpdatesAndDeletesFindTheRowByItsReadValues) {
    ClientDataSet ds("QrAux");
    FbTransaction tr = db.begin();
    open(ds, tr, "SELECT BALCO, TITCO, BALCO || '-' || TITCO AS ROTULO FROM CONPLA_TCE ORDER BY BALCO");
    EXPECT_FALSE(ds.fieldDefs()[2].inUpdate); // an expression is never written back
    ds.edit();
    ds.fieldByName("TITCO").setValue("Caixa geral");
    // ROTULO can be edited in memory, but the writer must leave it out of the UPDATE, as the table
    // has no such column.
    ds.fieldByName("ROTULO").setValue("ignorado");
    ds.post();
    ds.next();
    ds.deleteRecord();
    FbRowWriter writer(tr, "CONPLA_TCE");
    // With a limit of 0 the first error would stop the run, so a result of 0 means that both the
    // update and the delete found their rows.
    EXPECT_EQ(ds.applyUpdates(writer, 0), 0);
    tr.commit();
    EXPECT_EQ(accounts(), QStringList({"111=Caixa geral"}));

    // A row changed by someone else since it was read is not found again.
    FbTransaction tr2 = db.begin();
    open(ds, tr2, "SELECT BALCO, TITCO FROM CONPLA_TCE");
    // Ends the reading transaction at once; the rows stay in the data set.
    tr2.commit();
    {
        FbTransaction other = db.begin();
        FbStatement change(other, "UPDATE CONPLA_TCE SET TITCO = 'Outro' WHERE BALCO = '111'");
        change.execute();
        other.commit();
    }
    FbTransaction tr3 = db.begin();
    ds.edit();
    ds.fieldByName("TITCO").setValue("Meu");
    ds.post();
    QString message;
    ds.setReconcileHandler([&](const UpdateError& e) {
        message = e.message;
        return ReconcileAction::Skip;
    });
    FbRowWriter writer3(tr3, "CONPLA_TCE");
    // The search uses the values read, 111 and "Caixa geral". The table has "Outro" by now, so no
    // row matches and the change is reported instead of overwriting the other one.
    EXPECT_EQ(ds.applyUpdates(writer3, 0), 1);
    EXPECT_TRUE(message.contains(QString::fromUtf8("não encontrado"))) << message.toStdString();
    tr3.rollback();
    EXPECT_THROW(FbRowWriter(tr3, "CONPLA_TCE; DROP TABLE X"), DbError);
}
