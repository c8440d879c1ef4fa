#pragma once

#include "annual/AnnualChoices.h"
#include "annual/AnnualLog.h"
#include "annual/BalanceSheets.h"
#include "generation/RunLog.h"
#include "generation/RunObserver.h"
#include "generation/ui/RunLogPages.h"
#include "monthly/ChoiceRules.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace audesp {
class FbAttachment;
class RunScope;
class UserInteraction;
class WorkWindowHost;
} // namespace audesp

namespace audesp::xml {
class CourtDocumentWriter;
}

namespace audesp::annual {

// What the annual window needs from the program. The references outlive the window.
struct AnnualWindowServices {
    FbAttachment& db;     // the year database (the data module's Conexao)
    QString cnpj;         // CNPJ_CLIENTE: the client's section of AUDESP.INI
    UserInteraction& ui;  // message boxes and questions
    WorkWindowHost& host; // the main window, locked while a run is under way
    const xml::CourtDocumentWriter& writer;
    int anoLayout = 2014; // ANO_LAYOUT
    // The entity lookup; empty: TFrmPesquisaEmpresa over the generating entities.
    std::function<std::optional<monthly::EntityRow>(QWidget* parent)> pickEntity{};
    // Shows a report in the print preview; empty: Qt's preview (print or PDF).
    generation::ui::ReportPreview preview{};
};

// TFrmAnual, "Contas Anuais": collects the package type, the entity of an "ISOLADO" package and
// the documents, starts the annual run, shows its logs and prints them. The choices are read once
// when the run starts and cannot change until it ends. Window thread.
class TFrmAnual : public QWidget, private generation::RunObserver {
    Q_OBJECT
public:
    explicit TFrmAnual(AnnualWindowServices services, QWidget* parent = nullptr);
    ~TFrmAnual() override;

    generation::RunLog& runLog() { return m_log; }
    AnnualLog& annualLog() { return m_annualLog; }
    const AnnualChoiceRules& rules() const { return m_rules; }

    QComboBox* ComboTipo = nullptr;
    QWidget* PnEntidade = nullptr;
    QLineEdit* editempresa = nullptr;
    QToolButton* btnconsultaPre = nullptr;
    QLabel* labelempresa = nullptr;
    QWidget* pnlNENTIDADE = nullptr;
    QLabel* NENTIDADE = nullptr;
    QListWidget* CkAnual = nullptr;
    generation::ui::RunLogPages* RzPageControl1 = nullptr;
    QLabel* lblarqatu = nullptr;
    QProgressBar* Progresso = nullptr;
    QProgressBar* Progtotal = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* RzBitbtn1 = nullptr;
    QPushButton* BtnImp = nullptr;

    // The handlers, also for tests.
    void btngerarClick();
    void RzBitBtn1Click();
    void BtnImpClick();
    void BitBtn1Click();
    void editempresaExit();
    void btnconsultaPreClick();

private:
    QWidget* buildChoices();
    QWidget* buildStatus();
    void syncView();
    void setChoicesEnabled(bool enabled);
    void runStarted() override;
    void runEnded() override;
    std::optional<monthly::EntityRow> lookUpEntity();

    AnnualWindowServices m_services;
    generation::RunLog m_log;
    AnnualLog m_annualLog{m_log};
    monthly::FbEntityDirectory m_entities;
    AnnualChoiceRules m_rules;
    BalanceSheets m_balancos;
    std::unique_ptr<RunScope> m_runScope;
    bool m_syncing = false;
};

// The "Contas Anuais" work window for the main window.
QWidget* makeAnnualWindow(AnnualWindowServices services);

} // namespace audesp::annual
