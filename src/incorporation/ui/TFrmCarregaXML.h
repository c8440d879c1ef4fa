#pragma once

#include "core/xml/SchemaValidator.h"
#include "incorporation/IncorporationRun.h"
#include "incorporation/XmlIntake.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace audesp::incorporation {

// What the loader window needs from the program. The references outlive the window.
struct CarregaXmlServices {
    FbAttachment& db; // the year database
    UserInteraction& ui;
    xml::SchemaValidator& validator;
    IntakeSettings settings;
    const RecordLoaders& loaders;
    ModoCarga modo = ModoCarga::Normal;
    // The entity lookup over `statement` (EMPRESA, NOME); empty: TFrmPesquisaEmpresa.
    std::function<std::optional<std::pair<QString, QString>>(QWidget* parent, const Sql& statement)>
        pickEntity = {};
    // After a run that reached the database: the court chart's dataset and connections let go.
    std::function<void()> afterRun = {};
    // The previous-exercise mode's account correlation (the data module's).
    Correlacao correlacao = {};
};

// "Carregar XML das Entidades": loads another entity's registers, trial balance or current
// accounts of a month into the staging tables, or deletes what was loaded, one file at a time.
class TFrmCarregaXML : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCarregaXML(CarregaXmlServices services, QWidget* parent = nullptr);

    QLabel* PnTitulo = nullptr;
    QComboBox* ArqRef = nullptr;
    QComboBox* MesRef = nullptr;
    QLineEdit* EdtEntidade = nullptr;
    QLabel* LblEntidade = nullptr;
    QToolButton* LocEmpresa = nullptr;
    QLineEdit* EdtLocal = nullptr;
    QToolButton* btnlocal = nullptr;
    QPlainTextEdit* MemoXml = nullptr;
    QPushButton* BtnIncluir = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QWidget* PMeses = nullptr;
    QLabel* LBL = nullptr;
    // The month glyphs "01" to "14": property "imagem" 2 when the month is loaded, 1 when not.
    std::array<QLabel*, 14> Mes{};

    void btnincluirClick();
    void BtnExcluirClick();
    void LocEmpresaClick();
    void EdtEntidadeExit();
    void btnlocalClick();
    void BtnOkClick();
    void BtnCancelClick();
    void StatusXML();
    // Escape is the cancel button's: it resets a chosen mode before it closes the window.
    void reject() override;

private:
    void setChoicesEnabled(bool enabled, bool file);
    void resetToIdle();

    CarregaXmlServices m_services;
    XmlIntake m_intake;
    IncorporationRun m_run;
    Operacao m_operacao = Operacao::Inclusao;
};

} // namespace audesp::incorporation
