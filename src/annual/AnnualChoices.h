#pragma once

#include "annual/AnnualContext.h"
#include "monthly/ChoiceRules.h"

#include <QString>

#include <array>

namespace audesp {
class UserInteraction;
}

namespace audesp::annual {

// What the annual window shows of the choices: every control state the rules set.
struct AnnualChoiceView {
    bool entityPanel = false;     // PnEntidade: the entity edit and its lookup
    bool entityNamePanel = false; // pnlNENTIDADE
    QString entityName;           // NENTIDADE: code and name of the run's entity
    QString entityEdit;           // editempresa
    QString entityLabel;          // labelempresa
    std::array<bool, kItemCount> checked{};
};

// The choice rules of the annual window: the package type, the entity of an "ISOLADO" package
// and the documents. The window forwards each user action and mirrors view() into its controls;
// its one message goes through `ui`. Window thread.
class AnnualChoiceRules {
public:
    AnnualChoiceRules(monthly::EntityDirectory& entities, UserInteraction& ui)
        : m_entities(entities), m_ui(ui) {}

    // ComboTipoChange.
    void setPacote(Pacote pacote);
    // editempresaExit: false when the code is no generating entity (the choice is cleared and the
    // window opens the lookup).
    bool entityTyped(const QString& code);
    // The entity chosen in the lookup.
    void entityPicked(const monthly::EntityRow& entity);
    // CkAnualChange: a document ticked or unticked by the user. Only the balance sheets stay
    // ticked; the others are answered on the court's web site.
    void setItem(Item item, bool checked);

    const AnnualChoiceView& view() const { return m_view; }
    // The choices as a run reads them when it starts.
    AnnualChoices choices() const;

private:
    void clearEntity();
    void showEntity(const monthly::EntityRow& entity);

    monthly::EntityDirectory& m_entities;
    UserInteraction& m_ui;
    AnnualChoiceView m_view;
    Pacote m_pacote = Pacote::None;
    QString m_entidade;
};

} // namespace audesp::annual
