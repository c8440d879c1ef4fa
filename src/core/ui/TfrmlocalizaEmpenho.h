#pragma once

#include "core/lookup/CommitmentLookup.h"
#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace audesp {

class DateField;

// "Localizar...": commitments found by any combination of filters, marked by kind, counted and
// summed. After OK the caller reads PKEMP of QUERY1.
class TfrmlocalizaEmpenho : public QDialog {
    Q_OBJECT
public:
    explicit TfrmlocalizaEmpenho(const LookupEnvironment& env, QWidget* parent = nullptr);

    ClientDataSet& QUERY1() { return m_lookup.QUERY1(); }
    LookupGrid* grid() const { return m_table.grid(); }
    // The text edit of a filter, by the field it fills (nullptr for the date).
    QLineEdit* filterEdit(QString CommitmentFilters::*field) const;
    DateField* edData() const { return m_data; }
    QListWidget* LISTAEMP() const { return m_tipos; }
    QCheckBox* CheckORC() const { return m_orc; }
    QCheckBox* ChecKEXTRA() const { return m_extra; }
    QCheckBox* CHECKRESTOS() const { return m_restos; }
    QCheckBox* chpago() const { return m_pago; }
    QCheckBox* chApagar() const { return m_apagar; }
    QLabel* encontrados() const { return m_quant; }
    QLabel* valorEmpenhado() const { return m_vadem; }
    QLabel* valorPago() const { return m_vapag; }
    QPlainTextEdit* historico() const { return m_historico; }
    QPushButton* btnSeleciona() const { return m_ok; }

    // "&Procurar": searches with the filters as they stand.
    void procurar();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FilterEdit {
        QString CommitmentFilters::*field;
        QLineEdit* edit;
    };
    QWidget* buildFilters();
    CommitmentFilters filters() const;
    void writeBack(const CommitmentFilters& filters);
    void showTotals();
    void leftGroup();
    void leftLink();
    void chooseLink();

    LookupEnvironment m_env;
    CommitmentLookup m_lookup;
    LookupTable m_table;
    std::vector<FilterEdit> m_edits;
    DateField* m_data = nullptr;
    QListWidget* m_tipos = nullptr;
    QCheckBox* m_orc = nullptr;
    QCheckBox* m_extra = nullptr;
    QCheckBox* m_restos = nullptr;
    QCheckBox* m_pago = nullptr;
    QCheckBox* m_apagar = nullptr;
    QLabel* m_quant = nullptr;
    QLabel* m_vadem = nullptr;
    QLabel* m_vapag = nullptr;
    QPlainTextEdit* m_historico = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace audesp
