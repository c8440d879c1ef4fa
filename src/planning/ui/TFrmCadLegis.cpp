/*
 * Lets the user edit the legislation register in a grid, with a navigator row above it. The
 * dataset inside LegislationEditor holds the rows and the edit state; LegislationModel presents it
 * to Qt, and the window keeps the grid's current row and the dataset's record aligned in both
 * directions. Cell changes go through setData() into the dataset's current record, postPending()
 * checks and posts that record, and only done() with an accepted result calls save(). Grid rows
 * count from 0 and dataset records from 1, hence the conversions throughout.
 */
#include "planning/ui/TFrmCadLegis.h"

#include "core/app/ErrorTranslation.h"
#include "core/lookup/LookupSql.h"
#include "core/ui/LookupGrid.h"
#include "planning/ui/DialogParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace audesp::planning {

namespace {

struct Column {
    const char* field;
    const char* title;
    int length; // characters of a text column, 0 for a date
};
// The order here is the order of the grid's columns. TIPO must stay first, because the delegate
// gives column 0 the pick list. A length of 0 is also what makes data(), setData() and the
// delegate treat a column as a date.
constexpr Column kColumns[] = {
    {"TIPO", "Tipo", 15},
    {"NUMERO", "Número", 15},
    {"ANO", "Ano", 4},
    {"DTPUBL", "Dt. Publicação", 0},
    {"DTVIGE", "Dt. Vigência", 0},
    {"DESCRICAO", "Descrição", 255},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

QString fieldOf(int column) {
    return QString::fromLatin1(kColumns[column].field);
}

// The type as a pick list, the dates masked day/month/four-digit year, the texts as long as
// their columns.
class LegislationDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const Column& column = kColumns[index.column()];
        if (index.column() == 0) {
            auto* pick = new QComboBox(parent);
            pick->addItems(LegislationEditor::types());
            return pick;
        }
        // data() returns dates as text as well, so the default editor for these columns is a line
        // edit, which can then take a mask or a length limit.
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!edit)
            return QStyledItemDelegate::createEditor(parent, option, index);
        if (column.length == 0)
            edit->setInputMask(QStringLiteral("99/99/9999"));
        else
            edit->setMaxLength(column.length);
        return edit;
    }
};

} // namespace

// ------------------------------------------------------------------ model

LegislationModel::LegislationModel(LegislationEditor& editor, const LookupEnvironment& env, QObject* parent)
    : QAbstractTableModel(parent), m_editor(editor), m_env(env) {
    // The listener captures this model, so the destructor must unsubscribe it, and the editor has
    // to be still alive at that point.
    m_listener = m_editor.cdslegis().subscribe([this] { refresh(); });
}

LegislationModel::~LegislationModel() {
    m_editor.cdslegis().unsubscribe(m_listener);
}

// A full reset makes the view forget its current cell; the window listens for modelReset and puts
// it back through followDataSet().
void LegislationModel::refresh() {
    beginResetModel();
    endResetModel();
}

// The grid row being edited, or -1 when none is. A row being inserted is not counted in
// recordCount() yet and is shown after the last one: with 3 records it is row 3. A row in edit is
// found by its record number, so record 2 is row 1.
int LegislationModel::editRow() const {
    ClientDataSet& rows = m_editor.cdslegis();
    if (rows.state() == ClientDataSet::State::Insert)
        return rows.recordCount();
    if (rows.state() == ClientDataSet::State::Edit)
        return rows.recNo() - 1;
    return -1;
}

int LegislationModel::currentRow() const {
    const int editing = editRow();
    return editing >= 0 ? editing : m_editor.cdslegis().recNo() - 1;
}

// The extra row during an insert is the one editRow() points to; the two must agree or the new row
// could not be shown.
int LegislationModel::rowCount(const QModelIndex& parent) const {
    const ClientDataSet& rows = m_editor.cdslegis();
    if (parent.isValid() || !rows.active())
        return 0;
    return rows.recordCount() + (rows.state() == ClientDataSet::State::Insert ? 1 : 0);
}

int LegislationModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LegislationModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::BackgroundRole)
        return index.row() % 2 == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    ClientDataSet& rows = m_editor.cdslegis();
    const QString name = fieldOf(index.column());
    // The row being edited shows the dataset's current, unposted values; the others are read by
    // position, which for recordAt() counts from 0.
    const Field field =
        index.row() == editRow() ? rows.fieldByName(name) : rows.recordAt(index.row()).fieldByName(name);
    if (kColumns[index.column()].length == 0)
        return field.isNull() ? QString() : dateToText(field.asDate(), m_env.settings);
    return field.asString();
}

QVariant LegislationModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return QString::fromUtf8(kColumns[section].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LegislationModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

// Writes one cell into the dataset. The first change to a row moves the dataset there and puts it
// in edit state; later changes to the same row find it already editing. The row stays unposted
// until postPending() runs.
bool LegislationModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    ClientDataSet& rows = m_editor.cdslegis();
    const int editing = editRow();
    if (editing >= 0 && editing != index.row())
        return false; // another row is being edited: it is posted when the user leaves it
    const QString text = value.toString();
    return guardedLookup(m_env, [&] {
        if (editing < 0) {
            rows.setRecNo(index.row() + 1);
            rows.edit();
        }
        const Field field = rows.fieldByName(fieldOf(index.column()));
        if (kColumns[index.column()].length == 0) {
            // The mask leaves its slashes in the text even when no digit was typed, so a plain
            // empty test would not recognize a blank date. A blank one is stored as null.
            if (dateEditEmpty(text))
                field.setNull();
            else
                field.setValue(FieldValue(dateOf(text, m_env.settings)));
        } else {
            field.setValue(text);
        }
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
    });
}

// Sends the text of an open cell editor through the delegate to setData() and closes the editor.
// Without this, text still being typed would be missing from the record when it is posted.
void LegislationGrid::commitEditing() {
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Closes the open cell editor without committing it, so its text never reaches the dataset.
void LegislationGrid::discardEditing() {
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// ------------------------------------------------------------------ window

TFrmCadLegis::TFrmCadLegis(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_editor(env.db, env.ui) {
    setWindowTitle(QStringLiteral("Acerto de Legislação"));
    QLabel* heading = headingLabel(QStringLiteral("Pesquisa Legislação"), this);

    m_model = new LegislationModel(m_editor, env, this);
    m_grid = new LegislationGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new LegislationDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    applyLookupSelectionColours(m_grid);
    // The selection model is created by setModel(), so this connection has to come after it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChanged(current); });
    // The view connected itself to the same signal in setModel(), so it has already handled the
    // reset when followDataSet() sets the current cell.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { followDataSet(); });

    auto* navigatorRow = new QHBoxLayout;
    // Both arrays are indexed by the Navigator value, so their order must match the enumerators
    // from First to Post.
    const char* const captions[] = {"|<", "<", ">", ">|", "+", "-", "✓"};
    const char* const tips[] = {"Primeiro", "Anterior", "Próximo", "Último", "Inserir", "Excluir", "Gravar"};
    for (int n = First; n <= Post; ++n) {
        auto* button = new QPushButton(QString::fromUtf8(captions[n]), this);
        button->setToolTip(QString::fromUtf8(tips[n]));
        button->setAutoDefault(false);
        button->setFixedWidth(36);
        connect(button, &QPushButton::clicked, this, [this, n] { navigate(static_cast<Navigator>(n)); });
        m_navigator.push_back(button);
        navigatorRow->addWidget(button);
    }
    navigatorRow->addStretch();

    const ConfirmButtons buttons = confirmButtons(this);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(navigatorRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons.row);
    resize(820, 460);
}

TFrmCadLegis::~TFrmCadLegis() {
    // The grid and its model go before the rows they show.
    delete m_grid;
    // Left to Qt's parent cleanup, the model would be destroyed after the member m_editor, and its
    // destructor would then unsubscribe from a dataset already gone.
    delete m_model;
}

void TFrmCadLegis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_editor.cdslegis().active())
        guardedLookup(m_env, [this] { m_editor.open(); });
    m_grid->setFocus();
}

// Moves the grid to the dataset's row. m_following keeps rowChanged() from taking this move for
// the user's own and posting the record. After a reset there is no current column (-1), so the
// first one is used.
void TFrmCadLegis::followDataSet() {
    const int row = m_model->currentRow();
    if (row < 0)
        return;
    m_following = true;
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_following = false;
}

void TFrmCadLegis::rowChanged(const QModelIndex& current) {
    if (m_following || !current.isValid())
        return;
    const int editing = m_model->editRow();
    if (editing >= 0) {
        if (current.row() == editing)
            return;
        // Leaving the row posts it; a failed check keeps the user on it.
        if (!postPending()) {
            // The selection is still changing while this handler runs, so the return to the edited
            // row waits for the event loop.
            QTimer::singleShot(0, this, [this] { followDataSet(); });
            return;
        }
    }
    ClientDataSet& rows = m_editor.cdslegis();
    // The row of a pending insert has no record number yet, so only stored rows move the dataset.
    if (current.row() < rows.recordCount())
        rows.setRecNo(current.row() + 1);
}

// The open cell is committed first so that the posted record includes it. `posted` stays false if
// post() does not complete, and callers go on only after true.
bool TFrmCadLegis::postPending() {
    m_grid->commitEditing();
    bool posted = false;
    guardedLookup(m_env, [&] { posted = m_editor.post(); });
    m_model->refresh();
    return posted;
}

void TFrmCadLegis::navigate(Navigator button) {
    ClientDataSet& rows = m_editor.cdslegis();
    // Deleting does not go through postPending(), so a row that fails the checks can still be
    // removed.
    if (button == Delete) {
        m_grid->commitEditing();
        guardedLookup(m_env, [&] { m_editor.deleteCurrent(); });
        m_model->refresh();
        return;
    }
    // The other buttons leave the current record, so it must be posted first; a failed check keeps
    // the user there. For Post the work is then done.
    if (!postPending() || button == Post)
        return;
    guardedLookup(m_env, [&] {
        switch (button) {
        case First:
            rows.first();
            break;
        case Prior:
            rows.prior();
            break;
        case Next:
            rows.next();
            break;
        case Last:
            rows.last();
            break;
        // Only Insert arrives here, as Delete and Post have returned earlier.
        default:
            rows.append();
            break;
        }
    });
    m_model->refresh();
    if (button == Insert) {
        m_grid->setFocus();
        // Opens the type cell of the new row. If append() failed, editRow() is -1, the index is
        // invalid and no cell opens.
        m_grid->edit(m_model->index(m_model->editRow(), 0));
    }
}

// accept() and reject() both end here, so this covers the buttons and Esc alike. Returning without
// calling QDialog::done() keeps the window open, which happens when posting or saving fails.
void TFrmCadLegis::done(int result) {
    if (result == QDialog::Accepted) {
        if (!postPending())
            return;
        bool saved = false;
        guardedLookup(m_env, [&] { saved = m_editor.save(); });
        if (!saved)
            return;
    } else {
        // The cell editor closes before the changes are dropped, so that it cannot commit its text
        // into the dataset afterwards.
        m_grid->discardEditing();
        guardedLookup(m_env, [&] { m_editor.discard(); });
        m_model->refresh();
    }
    QDialog::done(result);
}

} // namespace audesp::planning
