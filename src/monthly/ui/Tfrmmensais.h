#pragma once

#include "generation/RunLog.h"
#include "generation/ui/RunLogPages.h"
#include "monthly/ChoiceRules.h"
#include "monthly/MonthlyRun.h"

#include <QTime>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace audesp {
class FbAttachment;
class RunScope;
class UserInteraction;
class WorkWindowHost;
} // namespace audesp

namespace audesp::monthly {

// The windows the monthly window opens modally; each belongs to its own subsystem.
enum class MonthlyDialog {
    ResendMarking,  // TfrmReenvio: marks registers for re-send
    ResendEntity,   // TFrmReenvioEntidade: entity re-send
    Reconciliation, // TFrmContaConciliacao: accounts of the bank reconciliation
    EntityLoader,   // TFrmCarregaXML: loads other entities' documents
};

// What the monthly window needs from the program. The references outlive the window.
struct MonthlyWindowServices {
    FbAttachment& db;     // the year database (the data module's Conexao)
    QString cnpj;         // CNPJ_CLIENTE: the client's section of AUDESP.INI
    UserInteraction& ui;  // message boxes and questions
    WorkWindowHost& host; // the main window, locked while a run is under way
    MonthlyDocumentSteps& steps;
    // Opens one of the dialogs modally with the run's entity and two-digit month and says whether it
    // did; empty or false: the window's own (the reconciliation) or a placeholder that names it.
    std::function<bool(QWidget* parent, MonthlyDialog dialog, const QString& entity, const QString& mm)>
        openDialog{};
    // The entity lookup; empty: TFrmPesquisaEmpresa over the generating entities.
    std::function<std::optional<EntityRow>(QWidget* parent)> pickEntity{};
    // Shows a report in the print preview; empty: Qt's preview (print or PDF).
    generation::ui::ReportPreview preview{};
    // NOME_USUARIO: who runs, as another workstation is told while a run holds the month.
    QString user{};
};

// Tfrmmensais, "Movimentos Contábeis": collects the choices of a monthly package, starts the run,
// shows its file log and error log, and prints the error log. Window thread.
class Tfrmmensais : public QWidget, private RunObserver {
    Q_OBJECT
public:
    explicit Tfrmmensais(MonthlyWindowServices services, QWidget* parent = nullptr);
    ~Tfrmmensais() override;

    generation::RunLog& runLog() { return m_log; }
    const ChoiceRules& rules() const { return m_rules; }

    QComboBox* COMBOTIPO = nullptr;
    QComboBox* RzMes = nullptr;
    QWidget* PnEntidade = nullptr;
    QLineEdit* editempresa = nullptr;
    QToolButton* btnconsultaPre = nullptr;
    QLabel* labelempresa = nullptr;
    QWidget* pnlNENTIDADE = nullptr;
    QLabel* NENTIDADE = nullptr;
    QListWidget* RzCheckList1 = nullptr;
    QWidget* panelParte = nullptr;
    std::array<QCheckBox*, generation::kPartCount> checkParte{};
    QWidget* pbtnreenvio = nullptr;
    QPushButton* RzBitBtn3 = nullptr;
    QWidget* pbtnConcilia = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QPushButton* btnCarregaXml = nullptr; // "Carrega XML Entidades"
    QPushButton* btngerar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    generation::ui::RunLogPages* RzPageControl1 = nullptr;
    QTreeWidget* lstArqs = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* lblarqatu = nullptr;
    QProgressBar* Progtotal = nullptr;
    QProgressBar* Progresso = nullptr;
    QLineEdit* evfim = nullptr;
    QLabel* DIR = nullptr;
    QTimer* Timer1 = nullptr;

    // The handlers, also for tests.
    void btngerarClick();
    void BitBtn1Click();
    void Criarxmlparcialmente1Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildChoices();
    QWidget* buildLogs();
    QWidget* buildStatus();
    void connectLog();
    void syncView();
    void setChoicesEnabled(bool enabled);
    void editempresaExit();
    void btnconsultaPreClick();
    std::optional<EntityRow> lookUpEntity();
    void RzBitBtn3Click();
    void RzBitBtn1Click();
    void openDialog(MonthlyDialog dialog);
    void FormActivate();
    void runStarted() override;
    void runEnded() override;

    MonthlyWindowServices m_services;
    FbEntityDirectory m_entities;
    ChoiceRules m_rules;
    generation::RunLog m_log;
    std::unique_ptr<RunScope> m_runScope;
    QString m_ano;
    QTime m_evinicio; // start of the run
    QTime m_evtime;   // the timer's last tick
    bool m_syncing = false;
};

// The "Mov. Contabeis" work window for the main window.
QWidget* makeMonthlyWindow(MonthlyWindowServices services);

} // namespace audesp::monthly
