/*
 * Builds the loader window and runs it as a two-state form: idle, where only inserting or deleting
 * can be started, and choosing, where type, month, entity and, for an insertion, a file are filled
 * in. The choices feed two members: m_intake, which holds the text of the chosen file, and m_run,
 * which does the database work and calls back into m_intake to validate and read that text.
 * Changes of type, month or entity refresh the panel of loaded months. Confirming hands everything
 * to m_run, and only a committed run or a cancel brings the window back to idle.
 */
#include "incorporation/ui/TFrmCarregaXML.h"

#include "core/app/ErrorTranslation.h"
#include "core/ui/FieldNavigation.h"
#include "core/ui/ListLookupDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace audesp::incorporation {

// The members are built in the header's order: m_services takes over the parameter, m_intake reads
// it, and m_run comes last because its callbacks use m_intake. The callbacks capture this and ask
// the intake at the moment of the call, so the run sees the file chosen by then and not the empty
// text of construction time.
TFrmCarregaXML::TFrmCarregaXML(CarregaXmlServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)),
      m_intake(m_services.ui, m_services.validator, m_services.settings),
      m_run(IncorporationServices{
                .db = m_services.db,
                .ui = m_services.ui,
                .loaders = m_services.loaders,
                .validaXml = [this](const QString& caminho,
                                    TipoArquivo tipo) { return m_intake.Valida_xml(caminho, tipo); },
                .texto = [this] { return m_intake.texto(); },
                .posicoes = [this] { return &m_intake.posicoes(); },
                .afterRun = m_services.afterRun,
                .correlacao = m_services.correlacao,
                .tomado = [this](const QString& caminho) { m_intake.arquivoTomado(caminho); },
            },
            m_services.modo) {
    setObjectName(QStringLiteral("FrmCarregaXML"));
    setWindowTitle(QStringLiteral("Carregar XML das Entidades"));
    // Widgets made without a parent below pass to the dialog once their layout hangs from this
    // one, so Qt deletes them with the window.
    auto* layout = new QVBoxLayout(this);
    PnTitulo = new QLabel(m_services.modo == ModoCarga::ExercicioAnterior
                              ? QStringLiteral("   Carregar XML do exercício anterior")
                              : QStringLiteral("   Carregar XML das Entidades (exceto Prefeitura)"));
    QFont bold = PnTitulo->font();
    bold.setBold(true);
    PnTitulo->setFont(bold);
    layout->addWidget(PnTitulo);

    auto* form = new QFormLayout;
    ArqRef = new QComboBox;
    ArqRef->addItems(itensTipoArquivo());
    MesRef = new QComboBox;
    MesRef->addItems(itensMes());
    form->addRow(QStringLiteral("Tipo de Arquivo"), ArqRef);
    form->addRow(QStringLiteral("Mês de Referência"), MesRef);
    EdtEntidade = new QLineEdit;
    // At most nine digits are let through, so toInt() in EdtEntidadeExit cannot overflow:
    // 999999999 is still below 2147483647. An empty edit is also acceptable, and the handlers
    // check for it themselves.
    EdtEntidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdtEntidade));
    EdtEntidade->setMaximumWidth(90);
    LocEmpresa = new QToolButton;
    LocEmpresa->setText(QStringLiteral("..."));
    LblEntidade = new QLabel;
    auto* entidade = new QHBoxLayout;
    entidade->addWidget(EdtEntidade);
    entidade->addWidget(LocEmpresa);
    entidade->addWidget(LblEntidade, 1);
    form->addRow(QStringLiteral("Entidade"), entidade);
    // The path cannot be typed: it comes from the dialog of btnlocalClick, which reads the file
    // into the intake at the same time.
    EdtLocal = new QLineEdit;
    EdtLocal->setReadOnly(true);
    btnlocal = new QToolButton;
    btnlocal->setText(QStringLiteral("..."));
    auto* local = new QHBoxLayout;
    local->addWidget(EdtLocal, 1);
    local->addWidget(btnlocal);
    form->addRow(QStringLiteral("Arquivo XML"), local);
    layout->addLayout(form);

    PMeses = new QWidget;
    auto* meses = new QHBoxLayout(PMeses);
    meses->setContentsMargins(0, 0, 0, 0);
    LBL = new QLabel;
    meses->addWidget(LBL);
    // The position is the month less one: i = 0 gives the text "01" and the name "Mes01", i = 13
    // gives "14" and "Mes14". StatusXML relies on the same order when it matches the labels with
    // its flags.
    for (std::size_t i = 0; i < Mes.size(); ++i) {
        Mes[i] = new QLabel(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        Mes[i]->setObjectName(QStringLiteral("Mes%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        meses->addWidget(Mes[i]);
    }
    meses->addStretch(1);
    PMeses->hide();
    layout->addWidget(PMeses);

    // Display only: the run takes its text from the intake, so the shortened text shown here never
    // reaches a load.
    MemoXml = new QPlainTextEdit;
    MemoXml->setReadOnly(true);
    MemoXml->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoXml->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(MemoXml, 1);

    BtnIncluir = new QPushButton(QStringLiteral("&Inserir"));
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"));
    BtnOk = new QPushButton(QStringLiteral("&Confirmar"));
    BtnCancel = new QPushButton(QStringLiteral("Cancela&r"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnIncluir);
    buttons->addWidget(BtnExcluir);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    // The previous exercise's documents are only ever loaded.
    BtnExcluir->setVisible(m_services.modo != ModoCarga::ExercicioAnterior);

    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmCarregaXML::btnincluirClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCarregaXML::BtnExcluirClick);
    connect(LocEmpresa, &QToolButton::clicked, this, &TFrmCarregaXML::LocEmpresaClick);
    connect(EdtEntidade, &QLineEdit::editingFinished, this, &TFrmCarregaXML::EdtEntidadeExit);
    connect(ArqRef, &QComboBox::currentIndexChanged, this, &TFrmCarregaXML::StatusXML);
    connect(MesRef, &QComboBox::currentIndexChanged, this, &TFrmCarregaXML::StatusXML);
    connect(btnlocal, &QToolButton::clicked, this, &TFrmCarregaXML::btnlocalClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmCarregaXML::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmCarregaXML::BtnCancelClick);

    // Filling a combo box selects its first item, so both are set back to no choice and the user
    // must pick. The signals are already connected, so StatusXML runs here, finds the type missing
    // and returns before it asks the database.
    ArqRef->setCurrentIndex(-1);
    MesRef->setCurrentIndex(-1);
    setChoicesEnabled(false, false);
    resize(760, 560);
}

// Switches between the two states. The file fields have their own flag because a deletion needs no
// file. The insert and delete buttons are always the opposite of the choices, and reject() reads
// BtnIncluir's state to tell whether the window is idle, so that pairing must hold.
void TFrmCarregaXML::setChoicesEnabled(bool enabled, bool file) {
    for (QWidget* w :
         {static_cast<QWidget*>(ArqRef), static_cast<QWidget*>(MesRef), static_cast<QWidget*>(EdtEntidade),
          static_cast<QWidget*>(LocEmpresa), static_cast<QWidget*>(BtnOk)})
        w->setEnabled(enabled);
    EdtLocal->setEnabled(file);
    btnlocal->setEnabled(file);
    BtnIncluir->setEnabled(!enabled);
    BtnExcluir->setEnabled(!enabled);
}

// Starts an insertion and fixes the choices that the window's mode leaves no freedom in. A locked
// combo box cannot take the focus, so it then goes to the entity.
void TFrmCarregaXML::btnincluirClick() {
    m_operacao = Operacao::Inclusao;
    setChoicesEnabled(true, true);
    BtnCancel->setText(QStringLiteral("Cancela&r"));
    if (m_services.modo == ModoCarga::ExercicioAnterior) {
        ArqRef->setCurrentIndex(int(TipoArquivo::ContasCorrentes));
        ArqRef->setEnabled(false);
        bool mexerLido = false;
        // The month is locked when the run's exercise plus one reaches 2010: 2009 gives 2010 and
        // locks it, 2008 gives 2009 and leaves it free. If the read fails the flag stays false and
        // the user picks the month.
        guarded(m_services.ui, [&] { mexerLido = m_run.exercicio() + 1 >= 2010; });
        if (mexerLido) {
            // Index 13 is the fourteenth item of the month list.
            MesRef->setCurrentIndex(13);
            MesRef->setEnabled(false);
        }
    } else if (m_services.modo == ModoCarga::SoCadastros) {
        ArqRef->setCurrentIndex(int(TipoArquivo::CadastrosContabeis));
        ArqRef->setEnabled(false);
    }
    (ArqRef->isEnabled() ? static_cast<QWidget*>(ArqRef) : static_cast<QWidget*>(EdtEntidade))->setFocus();
}

// Starts a deletion. The type stays free here, unlike in an insertion under a restricted mode, and
// the file fields stay disabled.
void TFrmCarregaXML::BtnExcluirClick() {
    m_operacao = Operacao::Exclusao;
    setChoicesEnabled(true, false);
    BtnCancel->setText(QStringLiteral("Cancela&r"));
    ArqRef->setFocus();
}

// Lets the user pick an entity from the list that suits the current operation, since m_operacao
// decides the statement. Cancelling or failing leaves the edit and its label untouched.
void TFrmCarregaXML::LocEmpresaClick() {
    std::optional<std::pair<QString, QString>> picked;
    guarded(m_services.ui, [&] {
        // A supplied picker replaces the built-in window. The return leaves only the lambda, so
        // the code below handles both sources alike.
        if (m_services.pickEntity) {
            picked = m_services.pickEntity(this, m_run.entityLookup(m_operacao));
            return;
        }
        TFrmPesquisaEmpresa lookup(LookupEnvironment{m_services.db, m_services.ui}, this);
        lookup.lookup().setStatement(m_run.entityLookup(m_operacao));
        lookup.lookup().open();
        if (lookup.exec() == QDialog::Accepted && !lookup.cdsLocEmpresa().isEmpty())
            picked =
                std::pair(lookup.cdsLocEmpresa().fieldByName(QStringLiteral("EMPRESA")).asString().trimmed(),
                          lookup.cdsLocEmpresa().fieldByName(QStringLiteral("NOME")).asString().trimmed());
    });
    // Setting the text from code does not emit editingFinished, so the panel of months has to be
    // refreshed here.
    if (picked) {
        EdtEntidade->setText(picked->first);
        LblEntidade->setText(picked->second);
        StatusXML();
    }
    if (EdtEntidade->isEnabled())
        EdtEntidade->setFocus();
}

// Resolves the typed code to a name. A code that is not found opens the lookup, and a failed read
// ends the method with the label as it was.
void TFrmCarregaXML::EdtEntidadeExit() {
    const QString empresa = EdtEntidade->text().trimmed();
    if (empresa.isEmpty())
        return;
    std::optional<QString> nome;
    bool outraEntidade = false;
    if (!guarded(m_services.ui, [&] {
            nome = m_run.nomeEntidade(empresa);
            // The code is compared as a number, so "007" counts as 7. Another entity than the main
            // one only brings a warning: its name is still shown and the choice stands.
            outraEntidade = nome && m_services.modo == ModoCarga::ExercicioAnterior &&
                            empresa.toInt() != m_run.empresaPrincipal();
            // A deletion reaches the months loaded for an entity the register no longer holds.
            if (!nome && m_operacao == Operacao::Exclusao)
                nome = m_run.entidadeForaDoCadastro(empresa);
        }))
        return;
    if (nome) {
        if (outraEntidade)
            m_services.ui.warning(QStringLiteral(
                "É necessário carregar somente as entidades que prestam contas por esta instituição!"));
        LblEntidade->setText(*nome);
    } else {
        // The old name goes first, so that cancelling the lookup does not leave it beside a code
        // it does not belong to.
        LblEntidade->clear();
        LocEmpresaClick();
    }
    StatusXML();
}

// Shows which months are already loaded for the chosen type and entity. The month's own value is
// not part of the query, but the panel waits until one is chosen.
void TFrmCarregaXML::StatusXML() {
    const QString entidade = EdtEntidade->text().trimmed();
    const int tipo = ArqRef->currentIndex();
    if (tipo < 0 || MesRef->currentIndex() < 0 || entidade.isEmpty()) {
        PMeses->hide();
        return;
    }
    std::array<bool, 14> loaded{};
    // On an error the panel keeps its former state, because nothing in it has been touched yet.
    if (!guarded(m_services.ui, [&] { loaded = m_run.StatusXML(TipoArquivo(tipo), entidade); }))
        return;
    LBL->setText(QString::fromUtf8(fileType(TipoArquivo(tipo)).panelLabel));
    for (std::size_t i = 0; i < Mes.size(); ++i) {
        // One flag drives the property, the tooltip and the colour: loaded[2] being true turns
        // "03" green with imagem 2.
        Mes[i]->setProperty("imagem", loaded[i] ? 2 : 1);
        Mes[i]->setToolTip(loaded[i] ? QStringLiteral("Carregado") : QStringLiteral("Não carregado"));
        Mes[i]->setStyleSheet(loaded[i] ? QStringLiteral("color: #1b7f2a; font-weight: bold")
                                        : QStringLiteral("color: #a0a0a0"));
    }
    PMeses->show();
}

// Chooses the file and reads it at once, so that a refusal is told before the user confirms.
void TFrmCarregaXML::btnlocalClick() {
    // The dialog starts beside the file already shown, and only asks the intake for a folder when
    // there is none.
    const QString pasta =
        EdtLocal->text().isEmpty() ? m_intake.pastaInicial() : QFileInfo(EdtLocal->text()).path();
    const QString escolhido =
        m_services.ui.chooseOpenFile(QStringLiteral("Abrir"), pasta, QStringLiteral("*.xml (*.xml)"));
    // A cancelled dialog keeps the earlier path, and that file is then read again below, which
    // picks up changes made to it meanwhile.
    if (!escolhido.isEmpty())
        EdtLocal->setText(escolhido);
    if (EdtLocal->text().isEmpty())
        return;
    try {
        // A refused file blanks the memo but its path stays in the edit. Its message comes from
        // the intake, while a file that cannot be read arrives as the exception below and is told
        // here.
        MemoXml->setPlainText(m_intake.carregaArquivo(EdtLocal->text()) ? m_intake.textoMemo() : QString());
    } catch (const xml::XmlReadError& e) {
        MemoXml->clear();
        m_services.ui.warning(QString::fromStdString(e.what()));
    }
}

void TFrmCarregaXML::BtnOkClick() {
    if (!takeTypedValue(BtnOk))
        return;
    // The raw indexes and texts are passed on, -1 for a combo box without a choice. The run judges
    // them and names the field to correct in foco.
    const CargaChoices choices{m_operacao, ArqRef->currentIndex(), MesRef->currentIndex(),
                               EdtEntidade->text(), EdtLocal->text()};
    CargaResult result;
    // An error of the run has rolled it back whole; the user is told through the translation.
    if (!guarded(m_services.ui, [&] { result = m_run.BtnOkClick(choices); }))
        result.reachedDatabase = true;
    switch (result.foco) {
    case CampoCarga::Tipo:
        ArqRef->setFocus();
        break;
    case CampoCarga::Mes:
        MesRef->setFocus();
        break;
    case CampoCarga::Entidade:
        EdtEntidade->setFocus();
        break;
    case CampoCarga::Arquivo:
        EdtLocal->setFocus();
        break;
    case CampoCarga::Nenhum:
        break;
    }
    // Without a commit the choices stay in place, so the user can correct one and confirm again.
    if (result.committed)
        resetToIdle();
    // The months on show may no longer match the database. The panel comes back with the next
    // StatusXML that has all its choices.
    if (result.reachedDatabase)
        PMeses->hide();
}

// Empties the form and returns to idle. Each index set to -1 may fire StatusXML, which then stops
// at its first check and makes no query.
void TFrmCarregaXML::resetToIdle() {
    setChoicesEnabled(false, false);
    ArqRef->setCurrentIndex(-1);
    MesRef->setCurrentIndex(-1);
    LblEntidade->clear();
    EdtEntidade->clear();
    EdtLocal->clear();
    MemoXml->clear();
    BtnCancel->setText(QStringLiteral("Fecha&r"));
    PMeses->hide();
}

void TFrmCarregaXML::BtnCancelClick() {
    reject();
}

// Ends in one of two ways: when idle the window closes, otherwise it only drops the choices and
// stays open, so leaving a started operation takes two steps. QDialog sends Escape and the title
// bar's close here as well, which is why the button calls this method too.
void TFrmCarregaXML::reject() {
    PMeses->hide();
    if (BtnIncluir->isEnabled()) {
        QDialog::reject();
        return;
    }
    resetToIdle();
}

} // namespace audesp::incorporation
