#pragma once

#include "core/settings/AudespIni.h"

#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;

namespace audesp {

class DataSetTableModel;
class SqlDataSet;
class TDM;
class UserInteraction;

// The initial settings work window ("Configurações Iniciais"): output and collector folders and
// the municipality in AUDESP.INI, read when the window shows and written when it closes, and the
// court codes of entities, budget units and executing units, written row by row as edited.
class Tfrmpath : public QWidget {
    Q_OBJECT
public:
    Tfrmpath(TDM& dm, UserInteraction& ui, QWidget* parent = nullptr);
    ~Tfrmpath() override;

    QLineEdit* rzcaminho = nullptr;
    QLineEdit* Rzcaminhofile2 = nullptr;
    QComboBox* SIAFI = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QTableView* gridEntidade = nullptr;
    QMenu* POPACAO = nullptr;
    // The popup of the entity grid for its current row; null when it must not open (the main
    // entity always generates on its own).
    QMenu* popupForCurrentEntity();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void reopen(int tab);
    void toggleGeraAudesp();
    QTableView* addGrid(const QString& tab, SqlDataSet& dataSet, const QString& codeField);

    TDM& m_dm;
    UserInteraction& m_ui;
    // What the window showed of AUDESP.INI: closing writes only what the user changed of it (and
    // what the file lacks), so that what another user saved meanwhile stays.
    std::optional<PathSettings> m_read;
    std::vector<std::unique_ptr<DataSetTableModel>> m_models;
    bool m_shown = false;
};

} // namespace audesp
