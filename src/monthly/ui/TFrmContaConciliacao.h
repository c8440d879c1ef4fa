#pragma once

#include "monthly/ContaConciliacao.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace audesp {
class DataSetTableModel;
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::monthly {

// TFrmContaConciliacao: the bank accounts of a month's reconciliations, the choosable ones above
// and the chosen or sent ones below, moved between the lists by the buttons between the grids or
// a double click; sent accounts are unlocked from the lower grid's context menu. Every action is
// ContaConciliacao's; errors go to the application's handler. Window thread.
class TFrmContaConciliacao : public QDialog {
    Q_OBJECT
public:
    // `entidade` is the company code of the monthly window's entity, `mes` the month "01" to "12".
    TFrmContaConciliacao(FbAttachment& db, UserInteraction& ui, const QString& entidade, const QString& mes,
                         QWidget* parent = nullptr);
    ~TFrmContaConciliacao() override;

    ContaConciliacao& selection() { return *m_selection; }

    QLabel* lblref = nullptr;
    QLineEdit* EdConta = nullptr;
    QLineEdit* EdDescricao = nullptr;
    QLineEdit* edcontasit = nullptr;
    QLineEdit* eddescricaosit = nullptr;
    QTableView* gridpesquisa = nullptr;
    QTableView* DBGrid1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // add all
    QToolButton* SpeedButton4 = nullptr; // add the selected account
    QToolButton* SpeedButton5 = nullptr; // remove the selected account
    QToolButton* SpeedButton6 = nullptr; // remove all
    QCheckBox* ckmovimento = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    QTableView* makeGrid(DataSetTableModel& model);
    void act(void (ContaConciliacao::*action)());
    void follow(QTableView* grid, ClientDataSet& dataSet);

    UserInteraction& m_ui;
    std::unique_ptr<ContaConciliacao> m_selection;
    std::unique_ptr<DataSetTableModel> m_contaModel;
    std::unique_ptr<DataSetTableModel> m_sitModel;
};

} // namespace audesp::monthly
