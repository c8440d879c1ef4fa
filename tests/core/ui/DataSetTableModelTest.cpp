/*
 * Runs a table model over a small dataset through a real QTableView and checks the link in both
 * directions. The fixture loads three records, binds the view to the model and shows it. Clicks on
 * the header sort the dataset, and a current row or an edit set on the grid side is read back from
 * the dataset; the last checks go the other way, where a posted record and a closed dataset change
 * the model's row count.
 */
#include "core/ui/DataSetTableModel.h"
#include "core/data/ClientDataSet.h"

#include "support/GuiApplication.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace audesp;

namespace {

class GridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiApplication(); }

    void SetUp() override {
        // The records are loaded out of UO order, so that a sort has something to change, and one
        // has a null code, which must show as an empty cell.
        ds.loadData({FieldDef::text("UO", 4), FieldDef::text("NOME", 30), FieldDef::integer("CODAUDESP")},
                    {{QString("0102"), QString("Gabinete"), std::int64_t{7}},
                     {QString("0101"), QString("Câmara"), FieldValue()},
                     {QString("0201"), QString("Educação"), std::int64_t{3}}});
        view.resize(400, 200);
        bindGrid(&view, &model);
        view.show();
    }

    QString cell(int row, int column) const { return model.data(model.index(row, column)).toString(); }

    void clickTitle(int column) {
        QHeaderView* header = view.horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The model is built on ds, so ds comes first; members are destroyed in reverse, so the view
    // goes before the model.
    ClientDataSet ds{"CDS_UO"};
    DataSetTableModel model{ds, {{"UO", "Código"}, {"NOME", "Nome"}, {"CODAUDESP", "Código AUDESP", true}}};
    QTableView view;
};

} // namespace

TEST_F(GridTest, PaintsAlternateRecordsWithBlackText) {
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Código AUDESP"));
    EXPECT_EQ(cell(1, 1), QString::fromUtf8("Câmara"));
    EXPECT_EQ(cell(1, 2), "");
    // The names count records from one: row 0 is the first record and takes the odd shade.
    const QColor odd(239, 239, 230);
    const QColor even(247, 247, 239);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.data(model.index(row, 0), Qt::BackgroundRole).value<QColor>(),
                  row % 2 == 0 ? odd : even);
        EXPECT_EQ(model.data(model.index(row, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }
}

TEST_F(GridTest, ClickOnATitleSortsAndTogglesTheDirection) {
    clickTitle(0);
    EXPECT_EQ(QStringList({cell(0, 0), cell(1, 0), cell(2, 0)}), QStringList({"0101", "0102", "0201"}));
    clickTitle(0);
    EXPECT_EQ(QStringList({cell(0, 0), cell(1, 0), cell(2, 0)}), QStringList({"0201", "0102", "0101"}));
    // Another column starts ascending although the last sort was descending, and the null code
    // comes before 3 and 7.
    clickTitle(2);
    EXPECT_EQ(QStringList({cell(0, 2), cell(1, 2), cell(2, 2)}), QStringList({"", "3", "7"}));
    EXPECT_EQ(ds.indexName(), "idxCODAUDESPAsc");
}

TEST_F(GridTest, CurrentRowAndEditsReachTheDataSet) {
    view.setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(ds.fieldByName("NOME").asString(), QString::fromUtf8("Educação"));

    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // Record 2 was current until here; the edit of row 1 moves the dataset there, so fieldByName
    // reads the 12 just written.
    EXPECT_TRUE(model.setData(model.index(1, 2), "12"));
    EXPECT_EQ(ds.fieldByName("CODAUDESP").asInteger(), 12);
    EXPECT_EQ(ds.updateStatus(), ClientDataSet::RowState::Modified);

    QSignalSpy rejected(&model, &DataSetTableModel::editRejected);
    // Text that is no integer is refused with one signal; the cell keeps 12 and the dataset is not
    // left in an edit.
    EXPECT_FALSE(model.setData(model.index(1, 2), "doze"));
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(cell(1, 2), "12");
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);

    ds.append();
    ds.fieldByName("UO").setValue("0301");
    ds.post();
    EXPECT_EQ(model.rowCount(), 4);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}
