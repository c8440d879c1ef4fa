/*
 * Holds two modal windows for choosing which loaded registers are sent again. The main one keeps a
 * month and a register type and lists the registers marked for them, with m_selection doing the
 * database work. Adding a mark makes m_selection call back for a register, and that callback opens
 * the second window, which searches the candidates and returns the code of the current row. After
 * each operation the grid is told to follow its dataset again, since a changed query can change
 * what it has to show.
 */
#include "incorporation/ui/TFrmRelacionaReenvio.h"

#include "core/ui/FieldNavigation.h"
#include "core/ui/WindowTeardown.h"
#include "generation/ui/MarkingDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace audesp::incorporation {

namespace {

// The parent owns the button. With autoDefault off, Enter in the picker's text field only starts
// the search and does not also press a button, which could close the dialog.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The picker is held by reference and its dataset feeds the grid, so it must outlive this window.
// The window itself returns only accepted or rejected; the caller reads the chosen row from the
// picker.
TFrmAdpCad::TFrmAdpCad(const LookupEnvironment& env, StagingPicker& picker, QWidget* parent)
    : QDialog(parent), m_env(env), m_picker(picker),
      m_table(this, picker.CdsPesquisa(), {}, env.settings, true) {
    setObjectName(QStringLiteral("FrmAdpCad"));
    setWindowTitle(QStringLiteral("FrmAdpCad"));
    RzCampo = new QComboBox(this);
    RzCampo->setObjectName(QStringLiteral("RzCampo"));
    RzCampo->addItems(picker.columns());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    RzBitBtn3 = button(QStringLiteral("Localizar"), "RzBitBtn3", this);
    RzBitBtn1 = button(QStringLiteral("Confirmar"), "RzBitBtn1", this);
    BitBtn2 = button(QStringLiteral("Fechar"), "BitBtn2", this);

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("Tag"), this), 0, 0);
    search->addWidget(RzCampo, 1, 0);
    search->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 1);
    search->addWidget(Edit1, 1, 1);
    search->addWidget(RzBitBtn3, 1, 2);
    search->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1(), 1);
    layout->addLayout(buttons);
    resize(860, 520);
    DBGrid1()->followDataSet();

    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrmAdpCad::RzBitBtn3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrmAdpCad::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Choosing a row in the grid ends the dialog exactly as the confirm button does.
    connect(DBGrid1(), &LookupGrid::chosen, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Silences the children before the members they may call on are destroyed, as the child widgets
// themselves go later, in the base class.
TFrmAdpCad::~TFrmAdpCad() {
    silenceChildren(this);
}

// Searches the column named in the combo box for the typed text. The column travels as its
// caption, so the items must stay the names that picker.columns() gave.
void TFrmAdpCad::RzBitBtn3Click() {
    guardedLookup(m_env, [this] { m_picker.search(RzCampo->currentText(), Edit1->text()); });
    DBGrid1()->followDataSet();
}

TFrmRelacionaReenvio::TFrmRelacionaReenvio(const LookupEnvironment& env, QWidget* parent)
    : QDialog(parent), m_env(env), m_selection(env.db, env.ui),
      m_table(this, m_selection.CdsAux(), {}, env.settings, true) {
    setObjectName(QStringLiteral("FrmRelacionaReenvio"));
    setWindowTitle(QStringLiteral("Relaciona Registros para Reenvio"));
    RzMes = new QComboBox(this);
    RzMes->setObjectName(QStringLiteral("RzMes"));
    RzMes->addItems(stagingMonths());
    RzMes->setCurrentIndex(-1);
    COMBOTIPO = new QComboBox(this);
    COMBOTIPO->setObjectName(QStringLiteral("COMBOTIPO"));
    // The items keep the order of stagingTypes(), so the index later passed to setChoices is a
    // position in that list: its third entry is index 2. Sorting or filtering the combo box would
    // break this.
    for (const StagingType& type : stagingTypes())
        COMBOTIPO->addItem(QString::fromUtf8(type.item));
    // The signals are connected further down, so clearing the choice here starts no query.
    COMBOTIPO->setCurrentIndex(-1);
    navigateWithEnterAndArrows(RzMes);
    navigateWithEnterAndArrows(COMBOTIPO);
    const generation::ui::MarkingButtons buttons = generation::ui::markingButtons(this);
    RzBitBtn3 = buttons.add;
    RzBitBtn1 = buttons.remove;
    BitBtn2 = buttons.close;

    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel(QStringLiteral("Mês de Referência"), this), 0, 0);
    choices->addWidget(RzMes, 1, 0);
    choices->addWidget(new QLabel(QStringLiteral("Selecione o Tipo de Cadastro de Deseja Reenviar"), this), 0,
                       1);
    choices->addWidget(COMBOTIPO, 1, 1);
    choices->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(buttons.row);
    layout->addWidget(wwDBGrid1(), 1);
    resize(860, 520);

    connect(RzMes, &QComboBox::currentIndexChanged, this, [this] { COMBOTIPOChange(); });
    connect(COMBOTIPO, &QComboBox::currentIndexChanged, this, [this] { COMBOTIPOChange(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrmRelacionaReenvio::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrmRelacionaReenvio::RzBitBtn1Click);
}

// The dataset is closed while m_selection and the grid's table object still exist, as both are
// destroyed after this body.
TFrmRelacionaReenvio::~TFrmRelacionaReenvio() {
    m_selection.CdsAux().close();
}

// Serves both combo boxes. Either index may still be -1 when only one choice has been made, and
// the pair is passed on as it is.
void TFrmRelacionaReenvio::COMBOTIPOChange() {
    guardedLookup(m_env,
                  [this] { m_selection.setChoices(RzMes->currentIndex(), COMBOTIPO->currentIndex()); });
    wwDBGrid1()->followDataSet();
}

void TFrmRelacionaReenvio::RzBitBtn3Click() {
    MissingChoice missing = MissingChoice::None;
    guardedLookup(m_env, [this, &missing] {
        // The selection decides whether a picker is needed and supplies it. The callback answers
        // with the code of the chosen register, or with nullopt when the user backs out.
        missing = m_selection.add([this](StagingPicker& picker) -> std::optional<FbValue> {
            TFrmAdpCad dialog(m_env, picker, this);
            // Emitted before exec(), which blocks until the dialog closes. The dialog lives on the
            // stack, so a receiver must not keep the pointer beyond that.
            emit pickerShown(&dialog);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return picker.currentCodigo();
        });
    });
    // A missing month or type puts the focus on its combo box; after an error the value is still
    // None and the focus stays put.
    if (missing == MissingChoice::Month)
        RzMes->setFocus();
    else if (missing == MissingChoice::Type)
        COMBOTIPO->setFocus();
    wwDBGrid1()->followDataSet();
}

void TFrmRelacionaReenvio::RzBitBtn1Click() {
    guardedLookup(m_env, [this] { m_selection.remove(); });
    // Stands outside the guarded call, so the grid is brought in line with the dataset even when
    // the removal failed.
    wwDBGrid1()->followDataSet();
}

} // namespace audesp::incorporation
