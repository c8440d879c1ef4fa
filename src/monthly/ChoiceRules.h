#pragma once

#include "generation/RunContext.h"

#include <QString>

#include <array>
#include <optional>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::monthly {

struct EntityRow {
    QString empresa;
    QString nome;
};

// The entities the monthly window offers: those that generate their documents here
// (GERA_AUDESP = 'S') and the main entity (CADCLI.EMPRESA).
class EntityDirectory {
public:
    virtual ~EntityDirectory() = default;
    virtual int generatingCount() = 0;
    virtual std::optional<EntityRow> mainEntity() = 0;
    // The generating entity or main entity with company code `code`.
    virtual std::optional<EntityRow> generating(const QString& code) = 0;
};

class FbEntityDirectory : public EntityDirectory {
public:
    explicit FbEntityDirectory(FbAttachment& db) : m_db(db) {}
    int generatingCount() override;
    std::optional<EntityRow> mainEntity() override;
    std::optional<EntityRow> generating(const QString& code) override;

private:
    FbAttachment& m_db;
};

// The re-send window the "Reenvio de Cadastros" button opens (pbtnreenvio.Tag).
enum class ResendWindow { Marking = 0, Entity = 3 };

// What the monthly window shows of the choices: every control state the rules set.
struct ChoiceView {
    std::array<bool, generation::kItemCount> checked{};
    std::array<bool, generation::kItemCount> enabled{true, true, true, true};
    bool entityPanel = false;     // PnEntidade: the entity edit and its lookup
    bool entityNamePanel = false; // pnlNENTIDADE
    QString entityName;           // NENTIDADE: code and name of the run's entity
    QString entityEdit;           // editempresa
    QString entityLabel;          // labelempresa
    bool resendPanel = false;     // pbtnreenvio visible
    bool resendEnabled = false;
    ResendWindow resendWindow = ResendWindow::Marking;
    bool resendButtonGone = false;    // RzBitBtn3 hidden for the window's life
    bool reconciliationPanel = false; // pbtnConcilia
};

// The choice rules of the monthly window: package type, month, documents and entity, and how
// they limit one another. The window forwards each user action and mirrors view() into its
// controls. The one message ("Informe primeiramente o Tipo de Pacote a ser gerado!!!") goes
// through `ui`. Window thread.
class ChoiceRules {
public:
    ChoiceRules(EntityDirectory& entities, UserInteraction& ui) : m_entities(entities), m_ui(ui) {}

    void setPackage(generation::Package package);
    void setMonth(int month);
    // A document ticked or unticked by the user.
    void setItem(generation::Item item, bool checked);
    // The entity edit left with `code`: false when the code is no generating entity (the entity is
    // cleared and the window opens the lookup).
    bool entityTyped(const QString& code);
    // The entity chosen in the lookup.
    void entityPicked(const EntityRow& entity);

    const ChoiceView& view() const { return m_view; }
    generation::Package package() const { return m_package; }
    int month() const { return m_month; }
    const QString& entity() const { return m_entity; }
    // The choices as a run reads them when it starts.
    generation::MonthlyChoices choices(const std::array<bool, generation::kPartCount>& parts) const;

private:
    void clearEntity();
    void showMainEntity();
    void untick(generation::Item item);
    void applyItemPanels();
    bool& checked(generation::Item item) { return m_view.checked[static_cast<int>(item)]; }
    bool& enabled(generation::Item item) { return m_view.enabled[static_cast<int>(item)]; }

    EntityDirectory& m_entities;
    UserInteraction& m_ui;
    ChoiceView m_view;
    generation::Package m_package = generation::Package::None;
    int m_month = 0;
    QString m_entity; // ENTIDADE_ESCOLHIDA
    bool m_marcado = false;
};

} // namespace audesp::monthly
