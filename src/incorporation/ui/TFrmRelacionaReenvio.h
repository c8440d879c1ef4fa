#pragma once

#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"
#include "incorporation/EntityResendSelection.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace audesp::incorporation {

// TFrmAdpCad: the picker over one whole staging table, searchable on a column; "Confirmar" accepts
// the current row.
class TFrmAdpCad : public QDialog {
    Q_OBJECT
public:
    TFrmAdpCad(const LookupEnvironment& env, StagingPicker& picker, QWidget* parent = nullptr);
    ~TFrmAdpCad() override;

    QComboBox* RzCampo = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* RzBitBtn3 = nullptr; // "Localizar"
    QPushButton* RzBitBtn1 = nullptr; // "Confirmar"
    QPushButton* BitBtn2 = nullptr;   // "Fechar"
    LookupGrid* DBGrid1() const { return m_table.grid(); }

    void RzBitBtn3Click();

private:
    LookupEnvironment m_env;
    StagingPicker& m_picker;
    LookupTable m_table;
};

// TFrmRelacionaReenvio, "Relaciona Registros para Reenvio": marks the loaded registers of other
// entities to be sent again in a month. The entity re-send window shows it modally.
class TFrmRelacionaReenvio : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelacionaReenvio(const LookupEnvironment& env, QWidget* parent = nullptr);
    ~TFrmRelacionaReenvio() override;

    EntityResendSelection& selection() { return m_selection; }

    QComboBox* RzMes = nullptr;
    QComboBox* COMBOTIPO = nullptr;
    QPushButton* RzBitBtn3 = nullptr; // "Adicionar"
    QPushButton* RzBitBtn1 = nullptr; // "Remover"
    QPushButton* BitBtn2 = nullptr;   // "Fechar"
    LookupGrid* wwDBGrid1() const { return m_table.grid(); }

    void COMBOTIPOChange();
    void RzBitBtn3Click();
    void RzBitBtn1Click();

signals:
    // The picker of an "Adicionar" is about to be shown (tests drive it from here).
    void pickerShown(TFrmAdpCad* picker);

private:
    LookupEnvironment m_env;
    EntityResendSelection m_selection;
    LookupTable m_table;
};

} // namespace audesp::incorporation
