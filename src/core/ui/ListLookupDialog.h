#pragma once

#include "core/lookup/ListLookup.h"
#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"

#include <QDialog>

class QPushButton;

namespace audesp {

// A lookup that lists the rows of one statement in a grid, with OK and Cancel and, for most, the
// four picture buttons. The caller creates it, may give its dataset another statement and open
// it, shows it modally and, after OK, reads the dataset's current record.
class ListLookupDialog : public QDialog {
    Q_OBJECT
public:
    ListLookupDialog(const LookupEnvironment& env, const ListLookupDef& def, QWidget* parent = nullptr);
    ~ListLookupDialog() override;

    ListLookup& lookup() { return m_lookup; }
    ClientDataSet& dataSet() { return m_lookup.dataSet(); }
    LookupGrid* grid() const { return m_table.grid(); }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    // Opens the dataset, unless the caller already did.
    void showEvent(QShowEvent* event) override;

private:
    LookupEnvironment m_env;
    ListLookup m_lookup;
    LookupTable m_table;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// "Pesquisa de Entidades": the caller reads EMPRESA and NOME.
class TFrmPesquisaEmpresa : public ListLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaEmpresa(const LookupEnvironment& env, QWidget* parent = nullptr)
        : ListLookupDialog(env, entityLookupDef(), parent) {}
    ClientDataSet& cdsLocEmpresa() { return dataSet(); }
};

// The agreements: the caller reads CONVENIO.
class TFrmlocalizaConvenio : public ListLookupDialog {
    Q_OBJECT
public:
    explicit TFrmlocalizaConvenio(const LookupEnvironment& env, QWidget* parent = nullptr)
        : ListLookupDialog(env, agreementLookupDef(), parent) {}
    ClientDataSet& query1() { return dataSet(); }
};

// The agreement amendments: the caller reads CONVENIO and DTLAN.
class TFrmlocalizaConvenioAditamento : public ListLookupDialog {
    Q_OBJECT
public:
    explicit TFrmlocalizaConvenioAditamento(const LookupEnvironment& env, QWidget* parent = nullptr)
        : ListLookupDialog(env, agreementAmendmentLookupDef(), parent) {}
    ClientDataSet& query1() { return dataSet(); }
};

// The contract amendments: the caller reads CONTRATO and DTLAN.
class TFrmLocalizaContratoAditamento : public ListLookupDialog {
    Q_OBJECT
public:
    explicit TFrmLocalizaContratoAditamento(const LookupEnvironment& env, QWidget* parent = nullptr)
        : ListLookupDialog(env, contractAmendmentLookupDef(), parent) {}
    ClientDataSet& query1() { return dataSet(); }
};

} // namespace audesp
