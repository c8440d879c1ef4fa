#pragma once

#include "core/lookup/LookupEnvironment.h"
#include "core/lookup/SupplierLookup.h"
#include "core/ui/LookupGrid.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace audesp {

// "Pesquisa Fornecedor": suppliers by code, name, trade name or document. The option chosen is
// kept in Fornec.ini for the next time. After OK the caller reads Codigo of Query1.
class TFrmPesqFornecedor : public QDialog {
    Q_OBJECT
public:
    // `iniPath` is Fornec.ini (the program folder's unless told otherwise).
    explicit TFrmPesqFornecedor(const LookupEnvironment& env, QWidget* parent = nullptr,
                                QString iniPath = SupplierLookup::iniPath());
    ~TFrmPesqFornecedor() override;

    ClientDataSet& Query1() { return m_lookup.Query1(); }
    LookupGrid* grid() const { return m_table.grid(); }
    QLineEdit* MaskEdit1() const { return m_text; }
    QGroupBox* RadioGroup2() const { return m_matchBox; }
    QPushButton* BitBtn3() const { return m_pesquisar; }
    QPushButton* btnOk() const { return m_ok; }
    QLabel* statusPane() const { return m_status; }

    SupplierLookup::Option option() const;
    void setOption(SupplierLookup::Option option);
    void setMatch(SupplierLookup::Match match);

    // "&Pesquisar".
    void pesquisar();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void optionChanged();
    void showPosition();

    LookupEnvironment m_env;
    SupplierLookup m_lookup;
    QString m_iniPath;
    LookupTable m_table;
    QButtonGroup* m_options = nullptr;
    QButtonGroup* m_matches = nullptr;
    QGroupBox* m_matchBox = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_pesquisar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace audesp
