/*
 * Finds the journal entries that a monthly document's current-account kinds leave out and has each
 * named with a reason. Within one read transaction it gathers the document's entities, the
 * period's account codes and the chart of accounts, then sorts the codes by what the chart's
 * ESPECIFIC says of them. From that it builds SQL conditions for the entries counted, those out by
 * rule and those out for a reason, and passes them to generation::nameRowsLeftOut once the
 * transaction is committed. The account codes are shared through env.context, so documents of the
 * same entities and last date read them once.
 */
#include "currentaccounts/JournalRows.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "currentaccounts/GeneratorSteps.h"
#include "currentaccounts/Kinds.h"
#include "currentaccounts/RunState.h"
#include "generation/JournalRowsLeftOut.h"
#include "generation/MonthlyEnv.h"
#include "generation/RunContext.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/Chart.h"
#include "trialbalance/JournalSelection.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

namespace audesp::currentaccounts {

namespace {

// The SQL below also spells this alias out literally, so changing it here alone would leave
// conditions naming a table that the statement lacks.
const QString kAlias = QStringLiteral("CONDIA_TCE");

// The entities the document's entity condition takes, read through the condition itself.
std::vector<int> documentEntities(FbTransaction& tr, const RunState& s) {
    // The entity condition is a fragment that continues a WHERE clause and names its column
    // through CONDIA_TCE; the subselect gives TABEMPRESA that alias, and 1 = 1 gives the fragment
    // something to follow.
    FbStatement st(
        tr, "SELECT CONDIA_TCE.UG FROM (SELECT EMPRESA AS UG FROM TABEMPRESA) CONDIA_TCE WHERE 1 = 1 " +
                s.filtroEntidade);
    FbResultSet rs = st.open();
    std::vector<int> out;
    while (rs.next())
        out.push_back(rs.asInt(0));
    // journalCodes compares entity lists with ==, so both sides must be in the same order.
    std::sort(out.begin(), out.end());
    return out;
}

// What the check reads of a chart account: its ESPECIFIC (a NULL is an empty optional) and whether
// it is synthetic.
struct ChartAccount {
    std::optional<QString> especific;
    bool synthetic = false;
};

// The chart's accounts, by their codes as the engine compares them.
QHash<QString, ChartAccount> chartAccounts(FbTransaction& tr) {
    FbStatement st(tr, "SELECT BALCO, ESPECIFIC, TIPO FROM CONPLA_TCE");
    FbResultSet rs = st.open();
    // Keyed by compared code: of two chart rows whose codes compare equal, the one read later
    // stays.
    QHash<QString, ChartAccount> out;
    while (rs.next())
        out.insert(trialbalance::comparedCode(rs.asString(0)),
                   {rs.isNull(1) ? std::nullopt : std::optional<QString>(rs.asString(1)),
                    trialbalance::isSynthetic(rs.isNull(2) ? QString() : rs.asString(2))});
    return out;
}

// The period's account codes, as the trial balance of the run read them when it is of the same
// entities and period, else read here and left for the next document.
generation::JournalCodes journalCodes(FbTransaction& tr, generation::MonthlyEnv& env, const RunState& s,
                                      const std::vector<int>& entities,
                                      const trialbalance::PeriodBounds& bounds) {
    const auto& shared = env.context.journalCodes;
    if (shared) {
        // Sorted in a copy, since the shared list may come in another order: {3, 1} must match {1,
        // 3}.
        std::vector<int> sharedEntities = shared->entities;
        std::sort(sharedEntities.begin(), sharedEntities.end());
        if (sharedEntities == entities && shared->lastDate == s.dataFinal)
            return *shared;
    }
    std::optional<trialbalance::JournalCodes> read;
    // The trial balance still to come (period 14's) sums the same window: planned here in the run's
    // moment, its month is handed to it, and the journal is read once for both documents.
    const generation::RunContext& c = env.context;
    if (env.db.moment() && c.choices.ticked(generation::Item::ContaContabil) && s.month == c.month()) {
        auto planned = std::make_shared<trialbalance::PlannedMonth>(
            trialbalance::planMonth(tr, c.month(), 0, c.entity()));
        std::vector<int> members = planned->scope.members;
        std::sort(members.begin(), members.end());
        // The plan serves only if it was not refused and covers exactly these entities and bounds;
        // otherwise it is dropped and the codes are read directly below.
        if (!planned->refusal && members == entities && planned->codes.selection &&
            planned->codes.selection->bounds == bounds) {
            // Copied before the move on the next line, which empties `planned`.
            read = planned->codes;
            c.plannedTrialBalance = std::move(planned);
        }
    }
    if (!read)
        read = trialbalance::readJournalCodes(tr, entities, bounds, s.year);
    auto codes = std::make_shared<generation::JournalCodes>(
        generation::JournalCodes{entities, s.dataFinal, read->codes, read->uncounted});
    env.context.journalCodes = codes;
    return *codes;
}

} // namespace

// Valid when the text is nothing but bracketed numbers of known kinds, each starting where the
// last ended. With 12 and 13 known, "(12)(13)" matches at 0 to 4 and 4 to 8, its full size of 8.
// "(12) (13)" fails because the second match starts at 5, not 4, and "(12)x" because the matches
// end at 4 of 5. Text without any characters passes, as 0 equals its size.
bool especificValid(const QString& especific) {
    static const QRegularExpression token(QStringLiteral("\\((\\d+)\\)"));
    const QString text = trialbalance::comparedCode(especific);
    qsizetype at = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() != at || !findKind(m.captured(1).toInt()))
            return false;
        at = m.capturedEnd();
    }
    return at == text.size();
}

int nameJournalRowsLeftOut(generation::MonthlyEnv& env, const RunState& s,
                           const std::vector<const KindDescription*>& kinds) {
    const trialbalance::PeriodBounds bounds = trialbalance::periodBounds(
        s.month, s.year, s.closing() ? std::optional<QDate>(s.dataFinal) : std::nullopt);
    FbTransaction tr = env.db.beginRead();
    const std::vector<int> entities = documentEntities(tr, s);
    const generation::JournalCodes codes = journalCodes(tr, env, s, entities, bounds);
    const QHash<QString, ChartAccount> chart = chartAccounts(tr);
    // Holds the codes as the journal writes them, because they are matched against
    // CONDIA_TCE.BALCO. A code missing from the chart, or with a NULL ESPECIFIC, is not malformed;
    // it is handled apart.
    std::vector<FbValue> malformed;
    for (const QString& code : codes.codes) {
        const auto found = chart.constFind(trialbalance::comparedCode(code));
        if (found != chart.cend() && found->especific && !especificValid(*found->especific))
            malformed.emplace_back(code);
    }

    Sql markers;
    for (const KindDescription* kind : kinds)
        markers += (markers.isEmpty() ? Sql() : Sql(" OR ")) + steps::kindAccounts(*kind);
    // With no kinds the brackets around the markers would be empty, which is not valid SQL; this
    // condition holds for no account instead.
    if (markers.isEmpty())
        markers = "1 = 0";
    // An account missing from the chart fails every such test, whatever the condition. The inner
    // brackets keep the ORs of the markers together.
    const auto account = [](const Sql& condition) -> Sql {
        return "EXISTS (SELECT 1 FROM CONPLA_TCE WHERE CONPLA_TCE.BALCO = CONDIA_TCE.BALCO AND (" +
               condition + "))";
    };
    const Sql entity = "(1 = 1 " + s.filtroEntidade + ")";
    const Sql wellFormed = "NOT " + inValues("CONDIA_TCE.BALCO", malformed);
    const steps::EntryConditions when = steps::entryConditions(s);
    // A posting to a synthetic account is in no document (the trial balance names it too): named,
    // not left out as an account without detail.
    const Sql synthetic = trialbalance::syntheticAccount("CONPLA_TCE.TIPO");
    // The second rule covers accounts detailed only for kinds outside `kinds`. It excludes
    // synthetic and malformed ones, which have reasons of their own below.
    std::vector<Sql> outByRule{
        trialbalance::otherPeriodsClosing(bounds, s.year, kAlias),
        account("CONPLA_TCE.ESPECIFIC IS NOT NULL AND NOT (" + markers + ") AND NOT (" + synthetic + ")") +
            " AND " + wellFormed,
    };
    // Without an account condition, NOT would stand alone and break the statement.
    if (!when.accounts.isEmpty())
        outByRule.push_back("NOT " + when.accounts);
    const generation::JournalDocument document{
        .alias = kAlias,
        .entities = entity,
        .year = s.year,
        .periodEnd = s.dataFinal,
        .counted = entity + " AND (" + when.opening + " OR " + when.period + ") AND " + account(markers) +
                   " AND " + wellFormed,
        .outByRule = std::move(outByRule),
        .reasons = {{trialbalance::signedEntries(kAlias), QStringLiteral("lançamento com valor negativo")},
                    {account(synthetic) + " AND NOT " + account(markers),
                     QStringLiteral("conta sintética do plano de contas")},
                    {account("CONPLA_TCE.ESPECIFIC IS NULL"),
                     QStringLiteral(
                         "conta sem a especificação do detalhamento (ESPECIFIC) no plano de contas")},
                    {inValues("CONDIA_TCE.BALCO", malformed),
                     QStringLiteral(
                         "especificação do detalhamento (ESPECIFIC) da conta inválida no plano de contas")}},
        .codesToCheck =
            generation::codesToCheck(codes,
                                     [&](const QString& code) {
                                         // Picks the codes whose entries may need naming: absent
                                         // from the chart, without ESPECIFIC, with an invalid one,
                                         // or synthetic.
                                         const auto found = chart.constFind(trialbalance::comparedCode(code));
                                         return found == chart.cend() || !found->especific ||
                                                !especificValid(*found->especific) || found->synthetic;
                                     }),
    };
    // knownEntities reads through `tr`, so the sources must be built before the commit.
    const std::vector<generation::RowSource> sources{
        generation::journalRowsSource(document, generation::knownEntities(tr))};
    tr.commit();
    return generation::nameRowsLeftOut(env.db, env.log, sources);
}

} // namespace audesp::currentaccounts
