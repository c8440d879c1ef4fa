#pragma once

#include <QString>

#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation::ui {

// The entity choice of a generation window: PnEntidade (label "Entidade", the digits-only edit
// editempresa, the lookup button btnconsultaPre and labelempresa) and, below it, pnlNENTIDADE with
// the chosen entity's code and name NENTIDADE. The window connects and shows them.
struct EntityPanel {
    QWidget* PnEntidade = nullptr;
    QLineEdit* editempresa = nullptr;
    QToolButton* btnconsultaPre = nullptr;
    QLabel* labelempresa = nullptr;
    QWidget* pnlNENTIDADE = nullptr;
    QLabel* NENTIDADE = nullptr;
};

// Builds both panels at the end of `layout`.
EntityPanel addEntityPanel(QBoxLayout* layout);

struct PickedEntity {
    QString empresa;
    QString nome;
};

// TFrmPesquisaEmpresa over the entities that generate their documents here and the main entity,
// for the exercise `ano`; the entity picked, nothing when the user cancelled.
std::optional<PickedEntity> pickGeneratingEntity(FbAttachment& db, UserInteraction& ui, const QString& ano,
                                                 QWidget* parent);

} // namespace audesp::generation::ui
