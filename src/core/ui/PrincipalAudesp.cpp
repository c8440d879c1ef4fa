/*
 * Lays out the main frame and routes its buttons to the routines passed in as WorkWindows. A click
 * on a work button goes through ABRE_FORM, which first has closeWorkWindow dispose of the current
 * sub window and then puts the factory's widget in the MDI area. m_current tracks that sub window
 * and turns null when it is destroyed, whichever way it was closed. m_runActive, set by a work
 * window through the host interface, blocks opening and closing until the run ends. The caption of
 * BTNSAIR follows the state: "Fechar" with a work window open, "Sair" without.
 */
#include "core/ui/PrincipalAudesp.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace audesp {
namespace {

// The group gets its parent through the layout of the bar; the caller has to name the button and
// connect its click.
QPushButton* addGroup(QVBoxLayout* bar, const QString& title, const QString& caption) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    auto* button = new QPushButton(caption);
    layout->addWidget(button);
    bar->addWidget(group);
    return button;
}

} // namespace

TFrmPrincipalAudesp::TFrmPrincipalAudesp(WorkWindows windows, QWidget* parent)
    : QMainWindow(parent), m_windows(std::move(windows)) {
    setWindowTitle(
        QStringLiteral("Programa de geração dos arquivos XML para o tribunal e incorporação na prefeitura"));
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* top = new QWidget;
    auto* topLayout = new QHBoxLayout(top);
    auto* layoutLabel = new QLabel(QStringLiteral("Layout 2014 - PCASP"));
    QFont big = layoutLabel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    layoutLabel->setFont(big);
    topLayout->addWidget(layoutLabel);
    topLayout->addStretch();
    BTNSAIR = new QPushButton(QStringLiteral("Sair"));
    BTNSAIR->setObjectName(QStringLiteral("BTNSAIR"));
    topLayout->addWidget(BTNSAIR);
    outer->addWidget(top);

    auto* body = new QHBoxLayout;
    auto* barWidget = new QWidget;
    barWidget->setFixedWidth(200);
    auto* bar = new QVBoxLayout(barWidget);
    body->addWidget(barWidget);
    m_mdi = new QMdiArea;
    // The stretch of 1 gives the work area all the width the fixed 200-pixel bar leaves.
    body->addWidget(m_mdi, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    BTNCONFIG = addGroup(bar, QStringLiteral("Configurações"), QStringLiteral("Config. Iniciais  "));
    auto* gerar = new QGroupBox(QStringLiteral("Gerar arquivos XML"));
    auto* gerarLayout = new QVBoxLayout(gerar);
    BTNPLANEJAMENTO = new QPushButton(QStringLiteral("Planejamento   "));
    BTNMOVIMENTOS = new QPushButton(QStringLiteral("Mov. Contabeis   "));
    SpeedButton4 = new QPushButton(QStringLiteral("Contas Anuais   "));
    gerarLayout->addWidget(BTNPLANEJAMENTO);
    gerarLayout->addWidget(BTNMOVIMENTOS);
    gerarLayout->addWidget(SpeedButton4);
    bar->addWidget(gerar);
    SpeedButton1 = addGroup(bar, QStringLiteral("Visualizar XML"), QStringLiteral("Abrir Arq. XML   "));
    SpeedButton2 = addGroup(bar, QStringLiteral("Coletor AUDESP"), QStringLiteral("Coletor Audesp"));
    SpeedButton3 = addGroup(bar, QStringLiteral("Situação do Envio"), QStringLiteral("Site Audesp     "));
    bar->addStretch();
    SpeedButton5 = new QPushButton(QStringLiteral("Instruções p/ 2014"));
    SpeedButton5->setToolTip(QStringLiteral("Abrir Arquivo de Ajuda"));
    bar->addWidget(SpeedButton5);

    // The first entry spells out std::pair to give the list its element type, which the plain
    // braces after it take. BTNSAIR got its name where it was created.
    for (auto [button, name] : {std::pair{BTNCONFIG, "BTNCONFIG"},
                                {BTNPLANEJAMENTO, "BTNPLANEJAMENTO"},
                                {BTNMOVIMENTOS, "BTNMOVIMENTOS"},
                                {SpeedButton4, "SpeedButton4"},
                                {SpeedButton1, "SpeedButton1"},
                                {SpeedButton2, "SpeedButton2"},
                                {SpeedButton3, "SpeedButton3"},
                                {SpeedButton5, "SpeedButton5"}})
        button->setObjectName(QLatin1String(name));

    POP_COLETOR = new QMenu(this);
    pop_site = new QMenu(this);
    connect(POP_COLETOR->addAction(QStringLiteral("Ambiente de Produção")), &QAction::triggered, this,
            [this] {
                if (m_windows.startCollector)
                    m_windows.startCollector();
            });
    connect(pop_site->addAction(QStringLiteral("Ambiente de Produção")), &QAction::triggered, this, [this] {
        if (m_windows.openProductionSite)
            m_windows.openProductionSite();
    });

    // The factories are read from m_windows at the click; an empty one makes ABRE_FORM return with
    // nothing changed.
    connect(BTNCONFIG, &QPushButton::clicked, this, [this] { ABRE_FORM(m_windows.settings); });
    connect(BTNPLANEJAMENTO, &QPushButton::clicked, this, [this] { ABRE_FORM(m_windows.planning); });
    connect(BTNMOVIMENTOS, &QPushButton::clicked, this, [this] { ABRE_FORM(m_windows.monthly); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { ABRE_FORM(m_windows.annual); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // popup() takes screen coordinates, hence the mapping of the button's lower left corner.
    // Neither menu touches the open work window.
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { POP_COLETOR->popup(SpeedButton2->mapToGlobal(SpeedButton2->rect().bottomLeft())); });
    connect(SpeedButton3, &QPushButton::clicked, this,
            [this] { pop_site->popup(SpeedButton3->mapToGlobal(SpeedButton3->rect().bottomLeft())); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] {
        if (m_windows.openDocumentation)
            m_windows.openDocumentation();
    });
    connect(BTNSAIR, &QPushButton::clicked, this, [this] { BTNSAIRClick(); });

    buildStatusBar();
}

TFrmPrincipalAudesp::~TFrmPrincipalAudesp() = default;

void TFrmPrincipalAudesp::buildStatusBar() {
    m_statusAno = new QLabel;
    m_statusCliente = new QLabel;
    m_statusVersao = new QLabel;
    m_clock = new QLabel;
    statusBar()->addWidget(m_statusAno);
    // The client's name takes the spare width; the two permanent panes after it stay at the right.
    statusBar()->addWidget(m_statusCliente, 1);
    statusBar()->addPermanentWidget(m_statusVersao);
    statusBar()->addPermanentWidget(m_clock);
    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this,
            [this] { m_clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    m_clockTimer->start(1000);
    // The first timeout comes a second after the start, so without this line the clock would begin
    // blank.
    m_clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TFrmPrincipalAudesp::setStatus(const QString& exercicio, const QString& cliente, const QString& versao) {
    m_statusAno->setText(exercicio);
    m_statusCliente->setText(cliente);
    m_statusVersao->setText(versao);
}

QWidget* TFrmPrincipalAudesp::workWindow() const {
    return m_current ? m_current->widget() : nullptr;
}

// A sub window closed by its own title bar is hidden at once but deleted later, from the event
// loop. Until then m_current is still set, and the visibility test keeps it from counting as open.
bool TFrmPrincipalAudesp::hasWorkWindow() const {
    return m_current && m_current->isVisible();
}

bool TFrmPrincipalAudesp::closeWorkWindow() {
    if (!hasWorkWindow())
        return true;
    QMdiSubWindow* sub = m_current;
    // The work window's own close handler runs once (it saves its settings) before it is freed; a
    // window that refuses to close (its settings could not be saved) stays as it is.
    if (!sub->close())
        return false;
    // Cleared before the delete, so the handler of destroyed finds no current window; the local
    // pointer keeps the address for the delete.
    m_current = nullptr;
    delete sub;
    return true;
}

// The order of the tests matters: the run and the empty factory are ruled out before
// closeWorkWindow, which would otherwise close the open window for nothing.
void TFrmPrincipalAudesp::ABRE_FORM(const WorkWindowFactory& factory) {
    if (m_runActive || !factory || !closeWorkWindow())
        return;
    // Painting is held back until the new window is maximised, so its smaller first size does not
    // flash up.
    setUpdatesEnabled(false);
    // The factory receives the frame as host, through which the window can report a run. It must
    // return a widget, as the next line uses it at once.
    QWidget* window = factory(*this);
    // The sub window owns the widget and frees it; a close must not delete the widget on its own
    // as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_current = m_mdi->addSubWindow(window);
    m_current->installEventFilter(this);
    // Restores the caption when the user closes the window by its title bar. That deletion is
    // deferred: if another window has been opened meanwhile, m_current is already set to the new
    // one and "Fechar" stays.
    connect(m_current, &QObject::destroyed, this, [this] {
        if (!m_current)
            BTNSAIR->setText(QStringLiteral("Sair"));
    });
    m_current->showMaximized();
    setUpdatesEnabled(true);
    BTNSAIR->setText(QStringLiteral("Fechar"));
}

// The button closes one level per click: the work window if one is open, otherwise the frame, by
// way of closeEvent.
void TFrmPrincipalAudesp::BTNSAIRClick() {
    if (m_runActive)
        return;
    if (!hasWorkWindow())
        close();
    else if (closeWorkWindow())
        BTNSAIR->setText(QStringLiteral("Sair"));
}

void TFrmPrincipalAudesp::SpeedButton1Click() {
    if (m_runActive)
        return;
    // Asked before closing, since afterwards the answer would be false in either case.
    const bool hadWorkWindow = hasWorkWindow();
    if (!closeWorkWindow())
        return;
    if (hadWorkWindow)
        BTNSAIR->setText(QStringLiteral("Sair"));
    // The viewer opens over the area the work windows fill.
    if (m_windows.showViewer)
        m_windows.showViewer(m_mdi);
}

// The collector, site and help buttons stay enabled during a run, as they neither open nor close a
// work window.
void TFrmPrincipalAudesp::setRunActive(bool active) {
    m_runActive = active;
    for (QPushButton* b : {BTNCONFIG, BTNPLANEJAMENTO, BTNMOVIMENTOS, SpeedButton4, SpeedButton1, BTNSAIR})
        b->setEnabled(!active);
}

void TFrmPrincipalAudesp::closeEvent(QCloseEvent* event) {
    if (m_runActive) {
        event->ignore();
        return;
    }
    // The work window is closed first so that its own close handler runs; if it refuses, the whole
    // frame stays open.
    if (!closeWorkWindow()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TFrmPrincipalAudesp::eventFilter(QObject* watched, QEvent* event) {
    // A work window with a run under way must not be closed by its own title bar either.
    if (watched == m_current && event->type() == QEvent::Close && m_runActive) {
        // Returning true keeps the event from the sub window, so the close handler of the work
        // window does not run; ignoring it makes close() report false, which closeWorkWindow would
        // take as a refusal.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace audesp
