#pragma once

#include "core/lookup/LinkLookup.h"
#include "core/lookup/LookupEnvironment.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace audesp {

// "Pesquisa de Vínculos": the resource links as a tree of groups. After OK the caller reads
// VINGRUPO and VINCODIGO (and the names) of cdsLocVinculo; a group chosen gives its first link.
class TFrmPesquisaVinculo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaVinculo(const LookupEnvironment& env, QWidget* parent = nullptr);
    ~TFrmPesquisaVinculo() override;

    ClientDataSet& cdsLocVinculo() { return m_lookup.cdsLocVinculo(); }
    QTreeWidget* TreeView1() const { return m_tree; }
    QPushButton* btnOk() const { return m_ok; }

    // Reloads the tree from the database.
    void CARREGA();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PEGA();
    void clicked(QTreeWidgetItem* item);

    LookupEnvironment m_env;
    LinkLookup m_lookup;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace audesp
