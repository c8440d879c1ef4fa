#pragma once

#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"
#include "planning/ResendSelection.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace audesp::planning {

// TFrmCadPlanej, "Acerto do Cadastro de Planejamento": marks programs, actions, legislation and
// indicators to be sent again in the planning register's re-send mode. The planning window's
// "Envio de Cadastros" shows it modally.
class TFrmCadPlanej : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCadPlanej(const LookupEnvironment& env, QWidget* parent = nullptr);
    ~TFrmCadPlanej() override;

    ResendSelection& selection() { return m_selection; }

    QComboBox* COMBOTIPO = nullptr;
    QComboBox* cbTipo = nullptr; // the status, hidden
    QCheckBox* CkAdiciona = nullptr;
    QPushButton* RzBitBtn3 = nullptr; // "Adicionar"
    QPushButton* RzBitBtn1 = nullptr; // "Remover"
    QPushButton* BitBtn2 = nullptr;   // "Fechar"
    QLabel* StatusBar1 = nullptr;

    LookupGrid* wwDBGrid1() const { return m_table.grid(); }

    // The handlers, also for tests.
    void COMBOTIPOChange();
    void RzBitBtn3Click();
    void RzBitBtn1Click();

private:
    // The type's lookup, shown modally: the key of its current row after OK.
    std::optional<std::vector<FbValue>> pick(const ResendType& type);
    void showList();

    LookupEnvironment m_env;
    ResendSelection m_selection;
    LookupTable m_table;
};

} // namespace audesp::planning
