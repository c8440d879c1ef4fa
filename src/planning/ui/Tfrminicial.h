#pragma once

#include "generation/RunLog.h"
#include "generation/RunObserver.h"
#include "generation/ui/RunLogPages.h"
#include "planning/PlanningRun.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace audesp {
class FbAttachment;
class RunScope;
class UserInteraction;
class WorkWindowHost;
} // namespace audesp

namespace audesp::planning {

// What the planning window needs from the program. The references outlive the window.
struct PlanningWindowServices {
    FbAttachment& db;     // the year database (the data module's Conexao)
    QString cnpj;         // CNPJ_CLIENTE: the client's section of AUDESP.INI
    UserInteraction& ui;  // message boxes and questions
    WorkWindowHost& host; // the main window, locked while a run is under way
    PlanningGenerators& generators;
    // "Envio de Cadastros": opens the selection of registers to send again modally; empty: a
    // placeholder that names the window.
    std::function<void(QWidget* parent)> openResendSelection{};
    // Shows a report in the print preview; empty: Qt's preview (print or PDF).
    generation::ui::ReportPreview preview{};
};

// Tfrminicial, "Peças do Planejamento": collects the package type, the quadrimester and the
// documents, starts the planning run, shows its file log and error log, and prints the error log.
// The choices are read once when the run starts and cannot change until it ends. Window thread.
class Tfrminicial : public QWidget, private generation::RunObserver {
    Q_OBJECT
public:
    explicit Tfrminicial(PlanningWindowServices services, QWidget* parent = nullptr);
    ~Tfrminicial() override;

    generation::RunLog& runLog() { return m_log; }
    // The choices as the controls show them.
    Choices choices() const;

    QComboBox* COMBOTIPO = nullptr;
    QWidget* panel_mes = nullptr;
    QComboBox* RzMes = nullptr;
    QListWidget* RzCheckList1 = nullptr;
    QWidget* PREENVIO = nullptr;
    QPushButton* RzBitBtn3 = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    // The log pages: lstArqs, Memo1 and BitBtn1 are theirs.
    generation::ui::RunLogPages* RzPageControl1 = nullptr;
    QLabel* lblarqatu = nullptr;
    QProgressBar* progresso = nullptr;

    // The handlers, also for tests.
    void btngerarClick();
    void BtnCancelarClick();
    void BitBtn1Click();
    void COMBOTIPOChange();
    void RzCheckList1Change();
    void RzBitBtn3Click();

private:
    QWidget* buildChoices();
    QWidget* buildStatus();
    void setChoicesEnabled(bool enabled);
    void runStarted() override;
    void runEnded() override;

    PlanningWindowServices m_services;
    generation::RunLog m_log;
    std::unique_ptr<RunScope> m_runScope;
    bool m_syncing = false;
};

// The "Planejamento" work window for the main window.
QWidget* makePlanningWindow(PlanningWindowServices services);

} // namespace audesp::planning
