#pragma once

#include "core/lookup/BankAccountLookup.h"
#include "core/lookup/LookupEnvironment.h"
#include "core/ui/LookupGrid.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace audesp {

// "Pesquisa de contas": the bank accounts searched by several filters, closed accounts in red.
// After OK the caller reads CONTA of cdsLocDescon.
class TFrmpesqconta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmpesqconta(const LookupEnvironment& env, QWidget* parent = nullptr);
    ~TFrmpesqconta() override;

    ClientDataSet& cdsLocDescon() { return m_lookup.cdsLocDescon(); }
    LookupGrid* gridpesquisa() const { return m_table.grid(); }
    QLineEdit* edempresa() const { return m_empresa; }
    QLineEdit* EDITCONTA() const { return m_conta; }
    QLineEdit* editcontac() const { return m_contac; }
    QLineEdit* editRECUR() const { return m_recur; }
    QLineEdit* editbanco() const { return m_banco; }
    QLineEdit* edbalco() const { return m_balco; }
    QLineEdit* edVingrupo() const { return m_vingrupo; }
    QLineEdit* edVinCodigo() const { return m_vincodigo; }
    QLabel* LGRUPO() const { return m_lgrupo; }
    QLabel* LCODIGO() const { return m_lcodigo; }
    QListWidget* ENS() const { return m_ens; }
    QRadioButton* situacao(BankAccountFilters::Situacao which) const;
    QPushButton* btnProcurar() const { return m_procurar; }
    QPushButton* btnOk() const { return m_ok; }

    // "&Procurar": runs the search with the filters as they stand.
    void procurar();
    // "&Ok": closes with OK unless the account is closed and the user does not confirm.
    void confirmar();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSearchPanel();
    BankAccountFilters filters() const;
    void leftGroup();
    void leftLink();
    void chooseLink();

    LookupEnvironment m_env;
    BankAccountLookup m_lookup;
    LookupTable m_table;
    QLineEdit* m_empresa = nullptr;
    QLineEdit* m_conta = nullptr;
    QLineEdit* m_contac = nullptr;
    QLineEdit* m_recur = nullptr;
    QLineEdit* m_banco = nullptr;
    QLineEdit* m_balco = nullptr;
    QLineEdit* m_vingrupo = nullptr;
    QLineEdit* m_vincodigo = nullptr;
    QLabel* m_lgrupo = nullptr;
    QLabel* m_lcodigo = nullptr;
    QListWidget* m_ens = nullptr;
    QRadioButton* m_todas = nullptr;
    QRadioButton* m_abertas = nullptr;
    QRadioButton* m_encerradas = nullptr;
    QPushButton* m_procurar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace audesp
