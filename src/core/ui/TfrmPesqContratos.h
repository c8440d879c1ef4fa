/*
 * Declares the contract search dialog, which owns its lookup and grid table and exposes its
 * widgets and data set through accessors.
 */
#pragma once

#include "core/lookup/ContractLookup.h"
#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace audesp {

// Declared inside the namespace, since a global declaration would name a different type.
class DateField;

// "Localizar Contratos": contracts by number, dates and object. After OK the caller reads CODIGO
// of cdsContratos.
class TfrmPesqContratos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqContratos(const LookupEnvironment& env, QWidget* parent = nullptr);

    // The reference points into m_lookup and ends with the dialog.
    ClientDataSet& cdsContratos() { return m_lookup.cdsContratos(); }
    LookupGrid* grid() const { return m_table.grid(); }
    QLineEdit* edtCodigo() const { return m_codigo; }
    DateField* edtDtAss() const { return m_dtAss; }
    DateField* edtDtPub() const { return m_dtPub; }
    QLineEdit* edtObjeto() const { return m_objeto; }
    QLabel* lblCount() const { return m_count; }
    QPushButton* btnProcurar() const { return m_procurar; }
    QPushButton* btnOk() const { return m_ok; }

    // "&Procurar".
    void procurar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keep m_lookup before m_table: the table is constructed with the lookup's data set and has to
    // be destroyed first.
    LookupEnvironment m_env;
    ContractLookup m_lookup;
    LookupTable m_table;
    // These widgets belong to their Qt parents, which delete them; the class does not.
    QLineEdit* m_codigo = nullptr;
    DateField* m_dtAss = nullptr;
    DateField* m_dtPub = nullptr;
    QLineEdit* m_objeto = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_procurar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace audesp
