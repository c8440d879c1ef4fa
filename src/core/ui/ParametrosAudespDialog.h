#pragma once

#include "core/app/ParametrosAudesp.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace audesp {

class ErroBancoLookup;
class TDM;
class UserInteraction;

// The AUDESP parameters of CADCLI, in a view mode and an edit mode ("&Alterar", "&Confirmar",
// and a close button that cancels the edit first). The row is read when the window shows and when
// an edit starts; "Confirmar" reads it again and writes the user's changes over what it holds then,
// and a parameter another user changed meanwhile that this user changed too is not written over
// unseen: the window shows the stored values and says which.
class TFrmParametrosAudesp : public QDialog {
    Q_OBJECT
public:
    TFrmParametrosAudesp(TDM& dm, UserInteraction& ui, ErroBancoLookup* lookup, QWidget* parent = nullptr);

    bool editing() const { return m_editing; }
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnFechar = nullptr;
    QLineEdit* PREF_AUDESP = nullptr;
    // One group per flag column, in the order of the window.
    QButtonGroup* group(const QString& column) const;

protected:
    void reject() override;
    // The row is read again each time the window shows, as another user may have changed it.
    void showEvent(QShowEvent* event) override;

private:
    struct FlagGroup {
        QString column;
        QButtonGroup* buttons;
        QStringList values;
    };
    void load();
    void setEditing(bool editing);
    void display(const ParametrosAudesp& p);
    ParametrosAudesp collect() const;
    void confirm();

    TDM& m_dm;
    UserInteraction& m_ui;
    ErroBancoLookup* m_lookup;
    std::vector<FlagGroup> m_groups;
    ParametrosAudesp m_stored; // the row as last read or written
    QString m_shownCode;       // the code as the edit showed it then
    bool m_editing = false;
};

// The help of the parameters window.
class TFrmAjudaParametros : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAjudaParametros(QWidget* parent = nullptr);
};

} // namespace audesp
