#pragma once

#include "core/lookup/ListLookup.h"
#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"
#include "planning/PlanningLookups.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace audesp::planning {

// The planning lookups: a search text (upper case) by key or description, "&Localizar", the grid,
// "&Confirmar" and "Cancela&r". The caller creates one, shows it modally and, after OK, reads the
// current record of its dataset.
class PlanningLookupDialog : public QDialog {
    Q_OBJECT
public:
    PlanningLookupDialog(const LookupEnvironment& env, const PlanningSearchDef& def,
                         QWidget* parent = nullptr);
    ~PlanningLookupDialog() override;

    ClientDataSet& dataSet() { return m_lookup.dataSet(); }
    LookupGrid* grid() const { return m_table.grid(); }
    QLineEdit* edtPesquisa() const { return m_text; }
    QRadioButton* keyOption() const { return m_key; }
    QRadioButton* descriptionOption() const { return m_description; }
    QPushButton* btnLocalizar() const { return m_search; }
    QPushButton* btnConfirmar() const { return m_ok; }
    QPushButton* btnCancelar() const { return m_cancel; }

    // "&Localizar".
    void localizar();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookupEnvironment m_env;
    const PlanningSearchDef& m_def;
    ListLookup m_lookup;
    LookupTable m_table;
    QLineEdit* m_text = nullptr;
    QRadioButton* m_key = nullptr;
    QRadioButton* m_description = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// "Programas": the caller reads PROGRAMA of CdsProg.
class TFrmPesqPrograma : public PlanningLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesqPrograma(const LookupEnvironment& env, QWidget* parent = nullptr)
        : PlanningLookupDialog(env, programSearchDef(), parent) {}
    ClientDataSet& CdsProg() { return dataSet(); }
};

// "Ações": the caller reads PROJATIV of CdsAcao.
class TFrmPesqProjativ : public PlanningLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesqProjativ(const LookupEnvironment& env, QWidget* parent = nullptr)
        : PlanningLookupDialog(env, actionSearchDef(), parent) {}
    ClientDataSet& CdsAcao() { return dataSet(); }
};

// "Indicadores": the caller reads CODMETA of cdsmeta.
class TFrmPesMetas : public PlanningLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesMetas(const LookupEnvironment& env, QWidget* parent = nullptr)
        : PlanningLookupDialog(env, indicatorSearchDef(), parent) {}
    ClientDataSet& cdsmeta() { return dataSet(); }
};

} // namespace audesp::planning
