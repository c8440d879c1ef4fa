/*
 * Shows a set of stored parameters, lets the user alter them and writes them back without undoing
 * what another user changed meanwhile. A table of flags gives one group of radio buttons per row,
 * beside one numeric code. load reads the row into m_stored, shows it and locks the controls; the
 * alter button loads again and unlocks them. confirm then weighs the user's choices against
 * m_stored and a fresh reading before it saves. A second dialog holds the help text.
 */
#include "core/ui/ParametrosAudespDialog.h"

#include "core/app/DataModule.h"
#include "core/app/ErrorTranslation.h"
#include "core/text/Utils.h"
#include "core/ui/FieldNavigation.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp {
namespace {

struct Choice {
    const char* caption;
    const char* value;
};

// One flag with its choices. `columns` is only the number of radio buttons side by side, and the
// position of a choice in the list becomes its button's id.
struct FlagRow {
    const char* column;
    const char* caption;
    int columns;
    std::vector<Choice> choices;
};

// Built on the first call and shared from then on: the constructor makes the groups from it, and
// confirm looks up captions in it for its warning.
const std::vector<FlagRow>& flagRows() {
    static const std::vector<FlagRow> rows = {
        {"VINC_AUDESP",
         "Utiliza Código de Aplicação na Dotação Orçamentária",
         2,
         {{"SIM", "S"}, {"NÃO", "N"}}},
        {"ADP_TIPOBALANC",
         "Gerar Balancetes da Entidade Principal...",
         1,
         {{"Isoladamente", "I"}, {"Agrupados pelo Código da UG do Audesp", "G"}}},
        {"VINC_CRODES_AUDESP",
         "Utiliza Código de Aplicação no Cronog.de Desembolso",
         2,
         {{"SIM", "S"}, {"NÃO", "N"}}},
        {"VINC_PREVRECORC_AUDESP",
         "Utiliza Código de Aplicação na Previsão de Arrecad.",
         2,
         {{"SIM", "S"}, {"NÃO", "N"}}},
        {"INDICADOR_AUDESP",
         "Gerar Indicador do Programa...",
         1,
         {{"Com Acentuação", "C"}, {"Sem Acentuação", "S"}}},
    };
    return rows;
}

// Gives the member that holds a column's flag, to read or to write. Any name without a branch ends
// at INDICADOR_AUDESP, so a new row in flagRows needs its own branch here or it would overwrite
// that flag. It wants an object it can change, so callers with a const one make a copy first.
QString* flagOf(ParametrosAudesp& p, const QString& column) {
    if (column == QLatin1String("VINC_AUDESP"))
        return &p.VINC_AUDESP;
    if (column == QLatin1String("ADP_TIPOBALANC"))
        return &p.ADP_TIPOBALANC;
    if (column == QLatin1String("VINC_CRODES_AUDESP"))
        return &p.VINC_CRODES_AUDESP;
    if (column == QLatin1String("VINC_PREVRECORC_AUDESP"))
        return &p.VINC_PREVRECORC_AUDESP;
    return &p.INDICADOR_AUDESP;
}

} // namespace

TFrmParametrosAudesp::TFrmParametrosAudesp(TDM& dm, UserInteraction& ui, ErroBancoLookup* lookup,
                                           QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_lookup(lookup) {
    setObjectName(QStringLiteral("FrmParametrosAudesp"));
    setWindowTitle(QStringLiteral("Devadu 2010 (Vrs: ") + VERSAO_EXE() + QStringLiteral(")"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Parâmetros"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    top->addWidget(heading);
    top->addStretch();
    auto* help = new QToolButton;
    help->setText(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Ajuda"));
    connect(help, &QToolButton::clicked, this, [this] {
        TFrmAjudaParametros ajuda(this);
        ajuda.exec();
    });
    top->addWidget(help);
    btnAlterar = new QPushButton(QStringLiteral("&Alterar"));
    top->addWidget(btnAlterar);
    layout->addLayout(top);

    layout->addWidget(
        new QLabel(QStringLiteral("Cód. \"Audesp\" da Entidade \"Prefeitura\" de \nacordo com a estrutura "
                                  "orçamentária do Município:")));
    PREF_AUDESP = new QLineEdit;
    PREF_AUDESP->setMaxLength(2);
    // The range agrees with the length limit: two digits, 0 to 99.
    PREF_AUDESP->setValidator(new QIntValidator(0, 99, PREF_AUDESP));
    PREF_AUDESP->setMaximumWidth(60);
    layout->addWidget(PREF_AUDESP);

    for (const FlagRow& row : flagRows()) {
        auto* box = new QGroupBox(QString::fromUtf8(row.caption));
        auto* grid = new QGridLayout(box);
        auto* buttons = new QButtonGroup(box);
        QStringList values;
        int i = 0;
        for (const Choice& choice : row.choices) {
            auto* radio = new QRadioButton(QString::fromUtf8(choice.caption));
            // The id is also the index of the choice's value in `values`; display and collect both
            // rely on that.
            buttons->addButton(radio, i);
            // With two columns, button 1 goes to row 0, column 1; with one column it goes to row
            // 1, column 0.
            grid->addWidget(radio, i / row.columns, i % row.columns);
            values << QString::fromLatin1(choice.value);
            ++i;
        }
        m_groups.push_back({QString::fromLatin1(row.column), buttons, values});
        layout->addWidget(box);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"));
    btnFechar = new QPushButton(QStringLiteral("Fecha&r"));
    bottom->addWidget(btnConfirmar);
    bottom->addWidget(btnFechar);
    layout->addLayout(bottom);

    connect(btnAlterar, &QPushButton::clicked, this, [this] {
        // Editing starts from the row as it is now, not as it was when the window opened. load
        // ends by locking the controls, so the unlocking must come after it.
        guarded(m_ui, m_dm, [this] { load(); });
        setEditing(true);
    });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        if (takeTypedValue(btnConfirmar))
            guarded(m_ui, m_dm, [this] { confirm(); });
    });
    connect(btnFechar, &QPushButton::clicked, this, [this] { reject(); });
    load();
}

QButtonGroup* TFrmParametrosAudesp::group(const QString& column) const {
    for (const FlagGroup& g : m_groups)
        if (g.column == column)
            return g.buttons;
    return nullptr;
}

// m_stored is the base confirm later compares with, so it and the screen are set together. If the
// reading throws, neither has been touched yet, and the mode stays as it was too.
void TFrmParametrosAudesp::load() {
    m_stored = ParametrosAudesp::load(m_dm);
    display(m_stored);
    setEditing(false);
}

void TFrmParametrosAudesp::display(const ParametrosAudesp& p) {
    PREF_AUDESP->setText(p.PREF_AUDESP ? QString::number(*p.PREF_AUDESP) : QString());
    // Taken from the edit after its length limit has cut the text: a stored 123 shows as 12, and
    // while the text stays 12, collect keeps 123.
    m_shownCode = PREF_AUDESP->text();
    ParametrosAudesp copy = p;
    for (const FlagGroup& g : m_groups) {
        // A value that no choice holds gives -1, and the group then stays without a checked
        // button.
        const qsizetype index = g.values.indexOf(*flagOf(copy, g.column));
        // No choice shows for a value none of the choices holds.
        g.buttons->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusiveness is off
        // during this loop.
        for (QAbstractButton* b : g.buttons->buttons())
            b->setChecked(false);
        g.buttons->setExclusive(true);
        if (index >= 0)
            g.buttons->button(static_cast<int>(index))->setChecked(true);
    }
}

// What the user set over what is stored: a control left as shown keeps the stored value, also one
// the window could not show (a flag no choice holds, a code longer than the edit).
ParametrosAudesp TFrmParametrosAudesp::collect() const {
    ParametrosAudesp p = m_stored;
    if (PREF_AUDESP->text() != m_shownCode) {
        bool ok = false;
        // "07" gives 7, while an emptied edit fails the conversion and means no code at all.
        const int code = PREF_AUDESP->text().trimmed().toInt(&ok);
        p.PREF_AUDESP = ok ? std::optional<int>(code) : std::nullopt;
    }
    // checkedId is -1 when no button of the group is checked, and the stored flag then stays in
    // `p`.
    for (const FlagGroup& g : m_groups)
        if (const int checked = g.buttons->checkedId(); checked >= 0)
            *flagOf(p, g.column) = g.values.at(checked);
    return p;
}

// Holds all that depends on the mode. The close button's caption follows what reject will do:
// cancel the alteration while editing, close the window otherwise.
void TFrmParametrosAudesp::setEditing(bool editing) {
    m_editing = editing;
    PREF_AUDESP->setEnabled(editing);
    for (const FlagGroup& g : m_groups)
        for (QAbstractButton* b : g.buttons->buttons())
            b->setEnabled(editing);
    btnAlterar->setEnabled(!editing);
    btnConfirmar->setEnabled(editing);
    btnFechar->setText(editing ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
}

void TFrmParametrosAudesp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored after being minimised gets a show event too; loading then would wipe out
    // what the user is altering.
    if (!m_editing)
        guarded(m_ui, m_dm, [this] { load(); });
}

// Merges three states: `asked` is what the user wants, m_stored what the window last read, and
// `now` the row at this moment. A parameter the user left alone takes its value from `now`, and
// one only the user changed takes the user's. If one was changed on both sides, nothing is saved.
void TFrmParametrosAudesp::confirm() {
    const ParametrosAudesp asked = collect();
    // The user's changes go over the row as it stands now: what another user changed meanwhile
    // in the other parameters stays.
    const ParametrosAudesp now = ParametrosAudesp::load(m_dm);
    ParametrosAudesp wanted = now;
    QStringList overtaken;
    // With 1 read and 3 typed, 3 is saved if the row still holds 1; if it now holds 2, the code
    // counts as overtaken.
    if (asked.PREF_AUDESP != m_stored.PREF_AUDESP) {
        wanted.PREF_AUDESP = asked.PREF_AUDESP;
        if (now.PREF_AUDESP != m_stored.PREF_AUDESP)
            overtaken << QStringLiteral("\"Cód. Audesp da Entidade Prefeitura\"");
    }
    ParametrosAudesp askedCopy = asked;
    ParametrosAudesp storedCopy = m_stored;
    ParametrosAudesp nowCopy = now;
    for (const FlagGroup& g : m_groups) {
        if (*flagOf(askedCopy, g.column) == *flagOf(storedCopy, g.column))
            continue;
        *flagOf(wanted, g.column) = *flagOf(askedCopy, g.column);
        // The comparison is with the value read, not with the one asked for, so a flag read as S
        // and set to N by both users is reported too.
        if (*flagOf(nowCopy, g.column) != *flagOf(storedCopy, g.column))
            for (const FlagRow& row : flagRows())
                if (g.column == QLatin1String(row.column))
                    overtaken << QLatin1Char('"') + QString::fromUtf8(row.caption) + QLatin1Char('"');
    }
    if (!overtaken.isEmpty()) {
        // The fresh row becomes the new base and replaces the user's entries on the screen, with
        // editing still on. Without the new base, the next confirmation would report the same
        // conflict again.
        m_stored = now;
        display(now);
        m_ui.warning(QStringLiteral("Outro usuário alterou %1 depois que esta janela os leu: os valores "
                                    "gravados agora estão na tela. Altere de novo o que quiser e confirme.")
                         .arg(overtaken.join(QStringLiteral(", "))));
        return;
    }
    // When the save gives false, the base, the screen and the mode stay as they are, so the user
    // can correct the entries and confirm again.
    if (!wanted.save(m_dm, m_ui, m_lookup, now))
        return;
    m_stored = wanted;
    display(wanted);
    setEditing(false);
}

// Esc and the title bar's close button come here as well, since QDialog sends both to reject.
// During an alteration the first one therefore only cancels it, and the next one closes the
// window.
void TFrmParametrosAudesp::reject() {
    if (m_editing) {
        // Cancelling an alteration shows the stored values again and stays open.
        guarded(m_ui, m_dm, [this] { load(); });
        return;
    }
    QDialog::reject();
}

TFrmAjudaParametros::TFrmAjudaParametros(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ajuda"));
    setFixedSize(655, 452);
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea;
    // The label takes the width of the visible area, so its text wraps there and the user scrolls
    // down through it.
    scroll->setWidgetResizable(true);
    auto* text = new QLabel;
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // `same` continues a paragraph that is still open, so each use of it is followed by the
    // closing tag; `sim` is a whole paragraph and must come after that tag.
    const QString same = QStringLiteral(
        " Esta opção não deve ser alterada enquanto houver arquivos XML do exercício atual já armazenados.");
    const QString sim =
        QStringLiteral("<p style='color:red'>Neste caso aconselhamos a deixar marcado como \"SIM\".</p>");
    text->setText(
        QStringLiteral(
            "<p><b>Cód.Audesp da Entidade Prefeitura:</b><br>Obrigatório para as entidades que não são a "
            "Prefeitura, pois o cronograma de repasses financeiros deve identificar o órgão concessor e o "
            "órgão recebedor.</p>") +
        QStringLiteral(
            "<p><b>Utiliza Código de Aplicação na Dotação Orçamentária:</b><br>Alguns itens de "
            "conta-corrente "
            "dos arquivos do Tribunal têm o código de aplicação como campo opcional; \"SIM\" envia os "
            "códigos, \"NÃO\" não os envia.") +
        same + QStringLiteral("</p>") + sim +
        QStringLiteral(
            "<p><b>Gerar Balancetes da Entidade Principal...</b><br>Usado somente quando há unidades "
            "gestoras "
            "que pertencem à unidade gestora principal (têm o mesmo código Audesp): a geração agrupada reúne "
            "nos arquivos todas as unidades gestoras com o mesmo código Audesp.</p>"
            "<p style='color:red'>Neste caso aconselhamos a deixar marcado como \"Isoladamente\".</p>"
            "<p style='color:red'><b>Antes de escolher a geração agrupada, entre em contato com o "
            "suporte.</b></p>") +
        QStringLiteral(
            "<p><b>Utiliza Código de Aplicação no Cronog.de Desembolso:</b><br>O código de aplicação é "
            "opcional no cronograma de desembolso; \"SIM\" envia os códigos, \"NÃO\" não os envia.") +
        same + QStringLiteral("</p>") + sim +
        QStringLiteral(
            "<p><b>Utiliza Código de Aplicação na Previsão de Arrecad.:</b><br>O código de aplicação é "
            "opcional na previsão de arrecadação; \"SIM\" envia os códigos, \"NÃO\" não os envia.") +
        same + QStringLiteral("</p>") + sim);
    scroll->setWidget(text);
    layout->addWidget(scroll);
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

} // namespace audesp
