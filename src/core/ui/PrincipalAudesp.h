#pragma once

#include "core/ui/WorkWindowHost.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;

namespace audesp {

// Builds one kind of work window for the frame; the frame owns and frees what it returns.
using WorkWindowFactory = std::function<QWidget*(WorkWindowHost& host)>;

struct WorkWindows {
    WorkWindowFactory settings; // "Config. Iniciais"
    WorkWindowFactory planning; // "Planejamento"
    WorkWindowFactory monthly;  // "Mov. Contabeis"
    WorkWindowFactory annual;   // "Contas Anuais"
    // The XML viewer, shown modally by the caller-supplied routine; its parent is the frame's
    // work area, which the viewer covers as the work windows fill it.
    std::function<void(QWidget* parent)> showViewer;
    // "Coletor Audesp" > "Ambiente de Produção", "Site Audesp" > "Ambiente de Produção" and the
    // help button.
    std::function<void()> startCollector;
    std::function<void()> openProductionSite;
    std::function<void()> openDocumentation;
};

// The program's frame: a button bar at the left, at most one work window in the MDI area, and a
// status bar with the exercise, the client, the version and a clock.
class TFrmPrincipalAudesp : public QMainWindow, public WorkWindowHost {
    Q_OBJECT
public:
    explicit TFrmPrincipalAudesp(WorkWindows windows, QWidget* parent = nullptr);
    ~TFrmPrincipalAudesp() override;

    // The status panes, as shown ("Exercício: 2016", the client's name, "Versão: ...").
    void setStatus(const QString& exercicio, const QString& cliente, const QString& versao);

    // Closes and frees the open work window, then opens the one `factory` builds, maximised; a work
    // window that refuses to close stays, and nothing else opens.
    void ABRE_FORM(const WorkWindowFactory& factory);
    // The open work window, or null.
    QWidget* workWindow() const;

    void setRunActive(bool active) override;
    bool isRunActive() const override { return m_runActive; }

    QPushButton* BTNCONFIG = nullptr;
    QPushButton* BTNPLANEJAMENTO = nullptr;
    QPushButton* BTNMOVIMENTOS = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* BTNSAIR = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtonBar();
    void buildStatusBar();
    bool hasWorkWindow() const;
    // Closes and frees the open work window; false when it refused to close and stays open.
    bool closeWorkWindow();
    void BTNSAIRClick();
    void SpeedButton1Click();

    WorkWindows m_windows;
    QMdiArea* m_mdi = nullptr;
    QPointer<QMdiSubWindow> m_current;
    QLabel* m_statusAno = nullptr;
    QLabel* m_statusCliente = nullptr;
    QLabel* m_statusVersao = nullptr;
    QLabel* m_clock = nullptr;
    QTimer* m_clockTimer = nullptr;
    QMenu* POP_COLETOR = nullptr;
    QMenu* pop_site = nullptr;
    bool m_runActive = false;
};

} // namespace audesp
