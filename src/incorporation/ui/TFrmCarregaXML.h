#pragma once

#include "core/xml/SchemaValidator.h"
#include "incorporation/CargaXml.h"
#include "incorporation/XmlIntake.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace audesp::incorporation {

// What the loader window needs from the program. The references outlive the window.
struct CarregaXmlServices {
    UserInteraction& ui;
    xml::SchemaValidator& validator;
    IntakeSettings settings;
    std::function<int(const QString& empresa)> codigoAudesp;                    // 0: no court code
    std::function<std::optional<QString>(const QString& empresa)> nomeEntidade; // nullopt: none
};

// "Carregar XML das Entidades": the choices of a load of another entity's document, the file
// chosen and shown, and the checks of "&Confirmar" with the file's validation.
class TFrmCarregaXML : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCarregaXML(CarregaXmlServices services, QWidget* parent = nullptr);

    QComboBox* ArqRef = nullptr;
    QComboBox* MesRef = nullptr;
    QLineEdit* EdtEntidade = nullptr;
    QLabel* LblEntidade = nullptr;
    QLineEdit* EdtLocal = nullptr;
    QToolButton* btnlocal = nullptr;
    QPlainTextEdit* MemoXml = nullptr;
    QPushButton* BtnIncluir = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

    void btnincluirClick();
    void EdtEntidadeExit();
    void btnlocalClick();
    void BtnOkClick();
    void BtnCancelClick();
    // Escape is the cancel button's: it resets a chosen mode before it closes the window.
    void reject() override;

private:
    void setChoicesEnabled(bool enabled);

    CarregaXmlServices m_services;
    XmlIntake m_intake;
};

} // namespace audesp::incorporation
