#pragma once

#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"
#include "incorporation/ResendMarking.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace audesp::incorporation {

// TfrmReenvio, "..:: Acerta Cadastros para Reenvio ::..": marks the city hall's registers to be sent
// again by the monthly registers document in a month. The monthly window's "Reenvio de Cadastros"
// shows it modally.
class TfrmReenvio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReenvio(const LookupEnvironment& env, QWidget* parent = nullptr);
    ~TfrmReenvio() override;

    ResendMarking& marking() { return m_marking; }

    QComboBox* RzMes = nullptr;
    QComboBox* COMBOTIPO = nullptr;
    QComboBox* cbTipo = nullptr;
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
    // The type's lookup, shown modally: the values it gives after OK.
    std::optional<std::vector<FbValue>> pick(const MarkingType& type);
    void focus(MissingChoice missing);
    void showList();

    LookupEnvironment m_env;
    ResendMarking m_marking;
    LookupTable m_table;
};

} // namespace audesp::incorporation
