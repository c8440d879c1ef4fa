#pragma once

#include "core/lookup/LookupEnvironment.h"
#include "generation/RunLog.h"
#include "incorporation/EntityResendDocument.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace audesp::generation::ui {
class RunLogPages;
}

namespace audesp::incorporation {

// What the entity re-send window needs from the program. The references outlive the window.
struct ReenvioEntidadeServices {
    LookupEnvironment env; // the year database, the user, the handler of errors
    const xml::CourtDocumentWriter& writer;
    // "Carrega XML Entidades": the loader window in its registers-only mode, shown modally.
    std::function<void(QWidget* parent)> loadRegisters = {};
};

// TFrmReenvioEntidade: writes, for one entity other than the city hall, the registers document that
// sends again its loaded registers marked for a month; from it the user also loads the entity's
// registers documents and marks their registers. The monthly window shows it modally once the
// joint package is chosen.
class TFrmReenvioEntidade : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReenvioEntidade(ReenvioEntidadeServices services, QWidget* parent = nullptr);
    ~TFrmReenvioEntidade() override;

    generation::RunLog& log() { return m_log; }
    EntityResendDocument& document() { return m_document; }
    // The accepted entity's code (Entidade); empty while none is.
    const QString& Entidade() const { return m_entidade; }

    QComboBox* RzMes = nullptr;
    QLineEdit* editempresa = nullptr;
    QToolButton* btnconsultaPre = nullptr;
    QLabel* labelempresa = nullptr;
    QPushButton* btngerar = nullptr;  // "Gerar arquivos"
    QPushButton* RzBitBtn2 = nullptr; // "Carrega XML Entidades"
    QPushButton* RzBitBtn3 = nullptr; // "Relaciona Cadastros"
    QLabel* lblarqatu = nullptr;
    QProgressBar* progresso = nullptr;
    QProgressBar* progtotal = nullptr;
    generation::ui::RunLogPages* pages = nullptr;

    void btnconsultaPreClick();
    void editempresaExit();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void btngerarClick();

private:
    void acceptEntity(const QString& empresa, const QString& nome);
    void clearEntity();

    ReenvioEntidadeServices m_services;
    generation::RunLog m_log;
    EntityResendDocument m_document;
    QString m_entidade;
};

} // namespace audesp::incorporation
