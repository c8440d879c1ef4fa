/*
 * Keeps the state of the generation choices: package, month, entity and ticked items, with the
 * panels and enabled items that follow from them. FbEntityDirectory reads the entities from the
 * database, and ChoiceRules turns each change into view flags and its own package, month and
 * entity, which choices() copies out for the run. A package has to be chosen before a tick is
 * kept, and choosing one again drops the earlier ticks and entity.
 */
#include "monthly/ChoiceRules.h"

#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <QCoreApplication>

namespace audesp::monthly {

namespace {

// The outer parentheses let generating() append its AND to the whole condition; without them it
// would bind to the second half of the OR alone. The entity of CADCLI counts even when its
// GERA_AUDESP is not 'S'.
constexpr char kGenerating[] = "SELECT EMPRESA, NOME FROM TABEMPRESA WHERE (GERA_AUDESP = 'S' OR EMPRESA = "
                               "(SELECT CADCLI.EMPRESA FROM CADCLI))";

// Takes the first row and ignores others; no row gives nullopt. The values are read before the
// result set is closed and the transaction ends.
std::optional<EntityRow> firstEntity(FbAttachment& db, const Sql& select) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    std::optional<EntityRow> out;
    if (rs.next())
        out = EntityRow{rs.asString(0).trimmed(), rs.asString(1).trimmed()};
    rs.close();
    tr.commit();
    return out;
}

} // namespace

int FbEntityDirectory::generatingCount() {
    FbTransaction tr = m_db.beginRead();
    FbStatement st(tr, kGenerating);
    FbResultSet rs = st.open();
    int count = 0;
    while (rs.next())
        ++count;
    rs.close();
    tr.commit();
    return count;
}

// The inner join gives nothing when the code in CADCLI has no row in TABEMPRESA. GERA_AUDESP plays
// no part here.
std::optional<EntityRow> FbEntityDirectory::mainEntity() {
    return firstEntity(m_db, "SELECT TABEMPRESA.EMPRESA, TABEMPRESA.NOME FROM TABEMPRESA INNER JOIN "
                             "CADCLI ON CADCLI.EMPRESA=TABEMPRESA.EMPRESA");
}

// A code that is not an integer, blank included, gives nullopt without a query.
std::optional<EntityRow> FbEntityDirectory::generating(const QString& code) {
    bool number = false;
    code.trimmed().toInt(&number);
    if (!number)
        return std::nullopt;
    return firstEntity(m_db, kGenerating + Sql(" AND EMPRESA = ?", code.trimmed()));
}

// Leaves the typed code and its label as they are; entityTyped() clears the label itself.
void ChoiceRules::clearEntity() {
    m_view.entityNamePanel = false;
    m_view.entityName.clear();
    m_entity.clear();
}

void ChoiceRules::showMainEntity() {
    if (const auto main = m_entities.mainEntity()) {
        m_view.entityNamePanel = true;
        m_view.entityName = main->empresa + QLatin1Char(' ') + main->nome;
        m_entity = main->empresa;
    } else {
        clearEntity();
    }
}

void ChoiceRules::untick(generation::Item item) {
    checked(item) = false;
}

void ChoiceRules::applyItemPanels() {
    m_view.reconciliationPanel = checked(generation::Item::Conciliacao);
    // In the other package setPackage() decides the re-send panel, so a tick must not change it
    // here.
    if (m_package == generation::Package::Isolado) {
        m_view.resendPanel = m_view.resendEnabled = checked(generation::Item::Cadastros);
        m_view.resendWindow = ResendWindow::Marking;
    }
}

void ChoiceRules::setPackage(generation::Package package) {
    // Stays None unless one of the branches below accepts the package, and setItem() then refuses
    // ticks.
    m_package = generation::Package::None;
    m_view.checked = {};
    m_marcado = false;
    clearEntity();
    m_view.resendPanel = false;
    const bool monthOfYear = m_month >= 1 && m_month <= 12;
    if (package == generation::Package::Isolado) {
        m_package = package;
        enabled(generation::Item::Cadastros) = true;
        enabled(generation::Item::Conciliacao) = monthOfYear;
        if (!monthOfYear)
            m_view.reconciliationPanel = false;
        m_view.resendPanel = m_view.resendEnabled = false;
        // With more than one entity to choose from, the entity panel opens filled with the main
        // entity; otherwise the main entity is just shown by name.
        if (m_entities.generatingCount() > 1) {
            m_view.entityNamePanel = false;
            m_view.entityPanel = true;
            if (const auto main = m_entities.mainEntity()) {
                m_view.entityName = main->empresa + QLatin1Char(' ') + main->nome;
                m_entity = main->empresa;
                m_view.entityEdit = main->empresa;
                m_view.entityLabel = main->nome;
            } else {
                clearEntity();
            }
        } else {
            showMainEntity();
        }
    } else if (package == generation::Package::Conjunto) {
        m_view.reconciliationPanel = false;
        m_view.entityEdit.clear();
        m_view.entityLabel.clear();
        m_view.entityPanel = false;
        enabled(generation::Item::Cadastros) = false;
        enabled(generation::Item::Conciliacao) = false;
        m_view.resendPanel = m_view.resendEnabled = true;
        m_view.resendWindow = ResendWindow::Entity;
        showMainEntity();
        m_package = package;
    }
    // Has to follow the branches above, since the Isolado one enables Cadastros whatever the
    // month.
    if (package != generation::Package::None && m_month >= 13) {
        enabled(generation::Item::Cadastros) = false;
        m_view.resendButtonGone = true;
    }
    applyItemPanels();
}

void ChoiceRules::setMonth(int month) {
    m_month = month;
    if (month >= 1 && month <= 12 && m_package == generation::Package::Isolado) {
        enabled(generation::Item::Conciliacao) = true;
    } else {
        enabled(generation::Item::Conciliacao) = false;
        // choices() copies the ticks without looking at the enabled flags, so a disabled item must
        // lose its tick too.
        untick(generation::Item::Conciliacao);
    }
    if (month == 14) {
        enabled(generation::Item::Cadastros) = false;
        untick(generation::Item::Cadastros);
        untick(generation::Item::ContaContabil);
        untick(generation::Item::ContaCorrente);
        // With both ticks gone, the next one in period 14 starts a new pair in setItem().
        m_marcado = false;
    } else if (m_package == generation::Package::Isolado) {
        enabled(generation::Item::Cadastros) = true;
    }
    applyItemPanels();
}

void ChoiceRules::setItem(generation::Item item, bool value) {
    checked(item) = value;
    if (m_package == generation::Package::None) {
        // Also wipes the tick just stored above, so nothing stays chosen without a package.
        m_view.checked = {};
        m_ui.showMessage(MessageIcon::Information, QCoreApplication::applicationName(),
                         QStringLiteral("Informe primeiramente o Tipo de Pacote a ser gerado!!!"));
        return;
    }
    applyItemPanels();
    // Period 14 sends the trial balance and the current-account detail together.
    bool& contabil = checked(generation::Item::ContaContabil);
    bool& corrente = checked(generation::Item::ContaCorrente);
    if (m_month == 14) {
        // m_marcado remembers that the pair is on, which tells a first tick from an untick.
        // Ticking ContaContabil with the flag off sets both and the flag; unticking ContaCorrente
        // then finds the flag on and one tick missing, so both go off and the flag is reset below.
        if (!m_marcado && (contabil || corrente)) {
            contabil = corrente = true;
            m_marcado = true;
        } else if (m_marcado && !(contabil && corrente)) {
            contabil = corrente = false;
        }
    }
    if (!contabil && !corrente)
        m_marcado = false;
    else if (contabil && corrente)
        m_marcado = true;
}

// Returns false when no generating entity has the code: the typed text stays in the field, but no
// entity is chosen. An empty code is accepted and means no entity.
bool ChoiceRules::entityTyped(const QString& code) {
    m_view.entityEdit = code;
    if (code.isEmpty()) {
        clearEntity();
        m_view.entityLabel.clear();
        return true;
    }
    if (const auto row = m_entities.generating(code)) {
        m_view.entityNamePanel = true;
        m_view.entityLabel = m_view.entityName = row->empresa + QLatin1Char(' ') + row->nome;
        m_entity = row->empresa;
        return true;
    }
    clearEntity();
    m_view.entityLabel.clear();
    return false;
}

// Takes the row as given, without looking it up in the directory.
void ChoiceRules::entityPicked(const EntityRow& entity) {
    m_view.entityEdit = entity.empresa;
    m_view.entityLabel = m_view.entityName = entity.empresa + QLatin1Char(' ') + entity.nome;
    m_entity = entity.empresa;
}

generation::MonthlyChoices ChoiceRules::choices(const std::array<bool, generation::kPartCount>& parts) const {
    generation::MonthlyChoices c;
    c.package = m_package;
    c.month = m_month;
    c.entity = m_entity;
    c.items = m_view.checked;
    c.parts = parts;
    return c;
}

} // namespace audesp::monthly
