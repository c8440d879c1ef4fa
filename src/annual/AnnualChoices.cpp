/*
 * Keeps the state of the annual window's choices and answers user actions by changing it. The
 * setters write to m_view for display and to m_entidade and m_pacote for the run; clearEntity and
 * showEntity change the entity's name and its code together, so the two agree. choices() hands the
 * result over as a copy.
 */
#include "annual/AnnualChoices.h"

#include "core/app/UserInteraction.h"

namespace audesp::annual {

namespace {

QString codeAndName(const monthly::EntityRow& entity) {
    return entity.empresa + QLatin1Char(' ') + entity.nome;
}

} // namespace

void AnnualChoiceRules::clearEntity() {
    m_view.entityNamePanel = false;
    m_view.entityName.clear();
    m_entidade.clear();
}

void AnnualChoiceRules::showEntity(const monthly::EntityRow& entity) {
    m_view.entityNamePanel = true;
    m_view.entityName = codeAndName(entity);
    m_entidade = entity.empresa;
}

void AnnualChoiceRules::setPacote(Pacote pacote) {
    m_pacote = pacote;
    if (pacote == Pacote::Conjunto) {
        // No entity to choose: the panel says what the package covers.
        clearEntity();
        // Must come after clearEntity, which hides the name panel and empties the name that are
        // set here. m_entidade stays empty, as this package has no single entity.
        m_view.entityPanel = false;
        m_view.entityNamePanel = true;
        m_view.entityName = QStringLiteral("TODAS AS ENTIDADES DO MUNICÍPIO");
        return;
    }
    if (pacote != Pacote::Isolado) {
        clearEntity();
        return;
    }
    const std::optional<monthly::EntityRow> main = m_entities.mainEntity();
    // With several entities the user gets the edit, filled with the main one as a proposal.
    // Without a main entity the choice stays empty, and AnnualRun refuses an "ISOLADO" package
    // until one is chosen.
    if (m_entities.generatingCount() > 1) {
        m_view.entityNamePanel = false;
        m_view.entityPanel = true;
        if (main) {
            m_view.entityName = codeAndName(*main);
            m_entidade = main->empresa;
            m_view.entityEdit = main->empresa;
            m_view.entityLabel = main->nome;
        } else {
            clearEntity();
        }
        return;
    }
    if (main)
        showEntity(*main);
    else
        clearEntity();
}

bool AnnualChoiceRules::entityTyped(const QString& code) {
    m_view.entityEdit = code;
    // A blank code is a valid answer that means no entity, so it returns true and does not lead to
    // the lookup.
    if (code.trimmed().isEmpty()) {
        clearEntity();
        m_view.entityLabel.clear();
        return true;
    }
    const std::optional<monthly::EntityRow> entity = m_entities.generating(code);
    if (!entity) {
        clearEntity();
        m_view.entityLabel.clear();
        return false;
    }
    // The run gets the code from the directory's row, not the text as it was typed.
    showEntity(*entity);
    m_view.entityLabel = codeAndName(*entity);
    return true;
}

void AnnualChoiceRules::entityPicked(const monthly::EntityRow& entity) {
    m_view.entityEdit = entity.empresa;
    m_view.entityLabel = codeAndName(entity);
    showEntity(entity);
}

void AnnualChoiceRules::setItem(Item item, bool checked) {
    m_view.checked[static_cast<std::size_t>(item)] = checked;
    if (item == Item::Balancos || !checked)
        return;
    // Clears the item just ticked as well, so m_view is already settled when the warning goes out.
    for (const Item web : {Item::Concessoes, Item::Precatorios, Item::Atividades})
        m_view.checked[static_cast<std::size_t>(web)] = false;
    m_ui.warning(QStringLiteral(
        "Esta opção deve ser efetuada via Interação Direta efetuando Login no site do Audesp!"));
}

AnnualChoices AnnualChoiceRules::choices() const {
    AnnualChoices c;
    c.pacote = m_pacote;
    c.entidade = m_entidade;
    c.items = m_view.checked;
    return c;
}

} // namespace audesp::annual
