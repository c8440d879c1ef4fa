#pragma once

#include "core/lookup/LookupEnvironment.h"
#include "planning/LegislationEditor.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>

class QPushButton;

namespace audesp::planning {

// The rows of the legislation editor as an editable table: the row being edited or inserted shows
// its edit buffer (a new row after the others), and an edit goes into that buffer; the editor
// posts it when the user leaves the row, presses post or confirms, and saves at "Confirmar".
class LegislationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    LegislationModel(LegislationEditor& editor, const LookupEnvironment& env, QObject* parent = nullptr);
    ~LegislationModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The row of the record being edited or inserted, -1 when none is.
    int editRow() const;
    // The dataset's current record as a row, -1 when there is none.
    int currentRow() const;
    void refresh();

private:
    LegislationEditor& m_editor;
    LookupEnvironment m_env;
    int m_listener = 0;
};

// The legislation grid: it can commit the cell being typed before the row is posted.
class LegislationGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void commitEditing();
    // Closes the cell being typed without keeping what was typed.
    void discardEditing();
};

// TFrmCadLegis, "Acerto de Legislação": edits LEGIS_AUDESP and picks the legislation to mark.
// After OK the caller reads NUMERO, ANO and TIPO of cdslegis; the row was saved first.
class TFrmCadLegis : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCadLegis(const LookupEnvironment& env, QWidget* parent = nullptr);
    ~TFrmCadLegis() override;

    LegislationEditor& editor() { return m_editor; }
    ClientDataSet& cdslegis() { return m_editor.cdslegis(); }
    LegislationGrid* grid() const { return m_grid; }
    LegislationModel* model() const { return m_model; }
    QPushButton* btnConfirmar() const { return m_ok; }
    QPushButton* btnCancelar() const { return m_cancel; }
    // The navigator: first, prior, next, last, insert, delete, post.
    QPushButton* navigator(int button) const { return m_navigator.at(button); }
    enum Navigator { First, Prior, Next, Last, Insert, Delete, Post };

    // The navigator's buttons.
    void navigate(Navigator button);
    // Posts a pending edit (with its checks); false keeps the window open.
    bool postPending();

    // "Confirmar" posts a pending edit (a failed check keeps the window open) and saves every row
    // written or deleted since the window opened; "Cancelar", Escape and the window's X drop them
    // all, so that a cancel changes nothing.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followDataSet();
    void rowChanged(const QModelIndex& current);

    LookupEnvironment m_env;
    LegislationEditor m_editor;
    LegislationModel* m_model = nullptr;
    LegislationGrid* m_grid = nullptr;
    std::vector<QPushButton*> m_navigator;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_following = false;
};

} // namespace audesp::planning
