#include "currentaccounts/GeneratorSteps.h"

#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "currentaccounts/RunState.h"
#include "generation/JournalRowsLeftOut.h"
#include "generation/Queries.h"
#include "generation/RowsLeftOut.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace audesp::currentaccounts::steps {

namespace {

// A kind's accounts carry "(<number>)" in the chart's ESPECIFIC column.
Sql kindMarker(const KindDescription& kind) {
    return Sql("?", QStringLiteral("%(%1)%").arg(kind.number));
}

Sql entryLabels(bool shortLabels) {
    if (shortLabels)
        return Sql(
            "CASE WHEN CONDIA_TCE.IE = '1' THEN 'SALDO DE BALANÇO' WHEN CONDIA_TCE.IE = '2' THEN "
            "'LANÇ.INICIAL "
            "ORÇAMENTARIO' WHEN CONDIA_TCE.IE = '4' THEN 'LANÇ.ROTINA MENSAL' WHEN CONDIA_TCE.IE = '10' THEN "
            "'INDEP.EXECUÇÃO (MENSAL)' WHEN CONDIA_TCE.IE = '32' THEN 'INDEP.EXECUÇÃO (13º)' WHEN "
            "CONDIA_TCE.IE = "
            "'33' THEN 'LANÇ.ROTINA 13º' WHEN CONDIA_TCE.IE = '34' THEN 'LANÇ.ROTINA 14º' END AS IE");
    return Sql(
        "CASE WHEN CONDIA_TCE.IE = '1' THEN 'SALDO DE BALANÇO' WHEN CONDIA_TCE.IE = '2' THEN 'LANÇAMENTO "
        "INICIAL "
        "ORÇAMENTARIO' WHEN CONDIA_TCE.IE = '4' THEN 'LANÇAMENTO DE ROTINA MENSAL' WHEN CONDIA_TCE.IE = '10' "
        "THEN "
        "'INDEPENDENTE DA EXECUÇÃO (MENSAL)' WHEN CONDIA_TCE.IE = '32' THEN 'INDEPENDENTE DA EXECUÇÃO (13º)' "
        "WHEN "
        "CONDIA_TCE.IE = '33' THEN 'LANÇAMENTO DE ROTINA 13º'  WHEN CONDIA_TCE.IE = '34' THEN 'LANÇAMENTO DE "
        "ROTINA 14º' END AS IE");
}

const Sql kSaldo =
    "CAST(SUM(CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) - CAST(SUM(CONDIA_TCE.CREDI) AS NUMERIC(14,2))";

QString ruleLine(char c, int n) {
    return QString(n, QLatin1Char(c));
}

// A kind's entries, reached from its accounts in the chart: the chart is read first and only its
// accounts' entries are fetched through the journal's account index, rather than every entry of
// the period joined to the chart, which would read the whole journal once per kind. The outer join
// only fixes that order: every statement keeps a condition no entry-less account meets.
const Sql kKindEntries = " FROM CONPLA_TCE LEFT JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = CONPLA_TCE.BALCO ";

} // namespace

namespace {

// The budget entity of an entry: its entity's court code, its own units or else those of its
// location. An entry without them still counts.
const Sql kUnitJoins =
    "LEFT JOIN TABORGAO ON TABORGAO.PODER = SUBSTRING(CONDIA_TCE.CODLO FROM 1 FOR 2) AND TABORGAO.ORGAO = "
    "SUBSTRING(CONDIA_TCE.CODLO FROM 3 FOR 2) LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO "
    "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG ";

} // namespace

Sql journalFrom(const KindDescription& kind) {
    return kKindEntries +
           (kind.unitJoins ? kUnitJoins
                           : Sql("INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG ")) +
           Sql(kind.joins) + " WHERE CONPLA_TCE.ESPECIFIC LIKE " + kindMarker(kind) + " ";
}

bool inStatement(const JournalColumn& c, const KindDescription& kind, const RunState& state,
                 Statement which) {
    return inForm(which == Statement::ZeroDetail ? c.zeroDetailWhen.value_or(c.when) : c.when, kind, state);
}

Sql detailSelect(const KindDescription& kind, const RunState& state, Statement which) {
    Sql out = state.campoEntidadeAudesp + " AS UG";
    for (const auto& c : kind.journal)
        if (inStatement(c, kind, state, which))
            out += ", " + Sql(c.expression) + " AS " + Sql::identifier(QString::fromUtf8(c.alias));
    return out + ", CONDIA_TCE.BALCO";
}

namespace {

// The key's columns in the engine's own order: (alias, expression).
std::vector<std::pair<QString, Sql>> keyColumns(const KindDescription& kind, const RunState& state,
                                                Statement which) {
    std::vector<std::pair<QString, Sql>> columns{{QStringLiteral("UG"), state.campoEntidadeAudesp}};
    for (const auto& c : kind.journal)
        if (inStatement(c, kind, state, which))
            columns.emplace_back(QString::fromUtf8(c.alias), Sql(c.expression));
    columns.emplace_back(QStringLiteral("BALCO"), Sql("CONDIA_TCE.BALCO"));
    return columns;
}

void appendColumn(Sql& list, const Sql& column) {
    list += list.isEmpty() ? column : ", " + column;
}

} // namespace

Sql detailGroup(const KindDescription& kind, const RunState& state, Statement which) {
    Sql out;
    for (const auto& column : keyColumns(kind, state, which))
        appendColumn(out, column.second);
    return out;
}

Sql detailOrder(const KindDescription& kind, const RunState& state, Statement which) {
    auto columns = keyColumns(kind, state, which);
    Sql out;
    for (const char* alias : kind.order) {
        const auto named = std::find_if(columns.begin(), columns.end(), [&](const auto& column) {
            return column.first == QLatin1String(alias);
        });
        if (named == columns.end())
            continue;
        appendColumn(out, named->second);
        columns.erase(named);
    }
    for (const auto& column : columns)
        appendColumn(out, column.second);
    return out;
}

namespace {

std::vector<const RequiredColumn*> requiredColumns(const KindDescription& kind, const RunState& s) {
    std::vector<const RequiredColumn*> required;
    for (const auto& r : kind.required)
        if (inForm(r.when, kind, s))
            required.push_back(&r);
    return required;
}

// The dates of the entries the completeness check looks at. The closings' own entries are dated
// on the closing date: the closings take the entries up to it.
Sql verifiedDates(const RunState& s) {
    return s.closing() ? Sql("CONDIA_TCE.DATAE + 0 <= ? ", s.dataFinal)
                       : Sql("CONDIA_TCE.DATAE + 0 >= ? ", s.dataInicial) +
                             Sql("AND CONDIA_TCE.DATAE + 0 <= ? ", s.dataFinal);
}

// The entries of the entity, and those of none, which could be its own.
Sql entityOrNone(const RunState& s) {
    return " AND (CONDIA_TCE.UG IS NULL OR (1 = 1 " + s.filtroEntidade + ")) ";
}

// An entry of the period, of the completeness check's entry types and of the entity or of none,
// that lacks a detail the kind requires. Without `withAccounts`, the closing accounts the period
// leaves out are not left out here.
Sql incompleteEntry(const KindDescription& kind, const RunState& s, bool withAccounts = true) {
    Sql sql = verifiedDates(s) + "AND ((CONDIA_TCE.BALCO IS NULL) OR (CONDIA_TCE.UG IS NULL)";
    for (const RequiredColumn* r : requiredColumns(kind, s))
        if (!r->printedOnly)
            sql += " OR (" + Sql(r->expression) + " IS NULL)";
    return sql + ") " + (withAccounts ? s.filtroConta : Sql()) + " " + s.filtroVerific + entityOrNone(s);
}

// The completeness check's entries that no kind's sums read, for they name no entity or no
// account: whether the period has any, looked for once per document through the indexes.
bool hasEntries(std::optional<bool>& found, GeneratorEnv& env, const Sql& without) {
    if (!found) {
        const RunState& s = env.state;
        found = generation::query::hasRow(env.run.db, "SELECT FIRST 1 1 FROM CONDIA_TCE WHERE " + without +
                                                          " AND " + verifiedDates(env.state) +
                                                          s.filtroVerific + entityOrNone(s));
    }
    return *found;
}

const Sql kWithoutAccount = "(CONDIA_TCE.BALCO IS NULL OR CONDIA_TCE.BALCO = '')";

// 1 for an entry with an amount at stake, 0 for one whose debit and credit are zero or blank: the
// trial balance's rule, by which such an entry left out is a warning, not an error.
const Sql kAtStake =
    generation::holds(generation::journalAtStake(QStringLiteral("CONDIA_TCE"))) + " AS ATSTAKE";

} // namespace

EntryConditions entryConditions(const RunState& s) {
    return {
        .opening = Sql("(CONDIA_TCE.DATAE + 0 >= ? AND CONDIA_TCE.DATAE + 0 < ? ", QDate(s.year, 1, 1),
                       s.dataInicial) +
                   s.filtroIeAnterior + ")",
        .period = "(1 = 1 " + s.filtroData + s.filtroIePeriodo + ")",
        .verified = "(" + verifiedDates(s) + s.filtroVerific + s.filtroEntidade + ")",
        .missing = "(CONDIA_TCE.BALCO IS NULL OR CONDIA_TCE.UG IS NULL)",
        .accounts = s.filtroConta.isEmpty() ? Sql() : "(1 = 1 " + s.filtroConta + ")",
        .zeroDetail = "(1 = 1 " + s.filtroIeDetalhamento + ")",
        .initialBudget = Sql("(CONDIA_TCE.IE = 2)"),
    };
}

// The opening and the period sums of the kind's keys from one reading of its entries. A key
// without opening entries has no opening row (LINHAS_ANTERIOR 0) and one without entries of the
// period no period row (LINHAS_PERIODO 0); each sum is NULL where the rows it adds are. The period
// rows come in the kind's order, and ORDEM_ANTERIOR numbers them in key order, the order the
// opening rows are looked up in.
bool sumsHoldZeroDetail(const KindDescription& kind, const RunState& state) {
    const bool sameDetails =
        std::all_of(kind.journal.begin(), kind.journal.end(), [&](const JournalColumn& c) {
            return inStatement(c, kind, state, Statement::Sums) ==
                   inStatement(c, kind, state, Statement::ZeroDetail);
        });
    return state.verificaDetalhamento && !kind.noZeroDetailCheck && Sql(kind.joins).isEmpty() && sameDetails;
}

Sql sumsSelect(const KindDescription& kind, const RunState& state) {
    // The completeness check's entries are counted here too, so its own statement runs only when
    // there is something to list, and the closings' zero-detail sums are added, per detail and
    // per account (summed from the details). The entries of those two need no entity row; the
    // sums' entries and the details do.
    const Sql entity = kind.unitJoins ? Sql() : Sql(" AND TABEMPRESA.EMPRESA IS NOT NULL");
    // The closing accounts period 14 leaves out are a condition on the account, which is one
    // per group: tested once a group rather than in every sum of every entry.
    const EntryConditions when = entryConditions(state);
    const auto inAccounts = [&](const Sql& aggregate) {
        return when.accounts.isEmpty() ? aggregate
                                       : "CASE WHEN " + when.accounts + " THEN " + aggregate + " END";
    };
    const Sql opening = "(" + when.opening + entity + ")";
    const Sql initialBudget = "(" + when.opening + entity + " AND " + when.initialBudget + ")";
    const Sql period = "(" + when.period + entity + ")";
    const Sql incomplete = "(" + incompleteEntry(kind, state, false) + ")";
    const auto sum = [&](const Sql& condition, const Sql& what, const Sql& alias, bool accountsLeftOut) {
        const Sql aggregate = "SUM(CASE WHEN " + condition + " THEN " + what + " END)";
        return ", " + (accountsLeftOut ? inAccounts(aggregate) : aggregate) + " " + alias;
    };
    Sql zeroDetail;
    Sql zeroDetailRows;
    if (sumsHoldZeroDetail(kind, state)) {
        const Sql account = when.zeroDetail;
        const Sql detail = "(" + when.zeroDetail + entity + ")";
        zeroDetail = sum(account, "CONDIA_TCE.DEBIT", "DEBIT_CONTA", true) +
                     sum(account, "CONDIA_TCE.CREDI", "CREDI_CONTA", true) +
                     sum(detail, "CONDIA_TCE.DEBIT", "DEBIT_DETALHE", true) +
                     sum(detail, "CONDIA_TCE.CREDI", "CREDI_DETALHE", true);
        zeroDetailRows = " OR " + account;
    }
    const Sql group = detailGroup(kind, state);
    return "SELECT " + detailSelect(kind, state) + sum(period, "CONDIA_TCE.CREDI", "CREDI", true) +
           sum(period, "CONDIA_TCE.DEBIT", "DEBIT", true) + sum(period, "1", "LINHAS_PERIODO", true) +
           sum(opening, "CONDIA_TCE.CREDI", "CREDI_ANTERIOR", false) +
           sum(opening, "CONDIA_TCE.DEBIT", "DEBIT_ANTERIOR", false) +
           sum(opening, "1", "LINHAS_ANTERIOR", false) + sum(incomplete, "1", "LINHAS_INCOMPLETAS", true) +
           sum(initialBudget, "CONDIA_TCE.CREDI", "CREDI_ORCAMENTO_INICIAL", false) +
           sum(initialBudget, "CONDIA_TCE.DEBIT", "DEBIT_ORCAMENTO_INICIAL", false) + zeroDetail +
           ", ROW_NUMBER() OVER (ORDER BY " + group + ") ORDEM_ANTERIOR" + kKindEntries +
           (kind.unitJoins ? kUnitJoins
                           : Sql("LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG ")) +
           Sql(kind.joins) + " WHERE CONPLA_TCE.ESPECIFIC LIKE " + kindMarker(kind) + " " +
           state.filtroEntidade + " AND (" + opening + " OR " + period + " OR " + incomplete +
           zeroDetailRows + ") GROUP BY " + group + " ORDER BY " + detailOrder(kind, state);
}

Sql unitJoins() {
    return kUnitJoins;
}

Sql kindAccounts(const KindDescription& kind) {
    return "CONPLA_TCE.ESPECIFIC LIKE " + kindMarker(kind);
}

Sql completenessSelect(const KindDescription& kind, const RunState& s) {
    const std::vector<const RequiredColumn*> required = requiredColumns(kind, s);
    Sql sql = "SELECT CONDIA_TCE.SEQUENCIA, CONDIA_TCE.EVENTO, CONDIA_TCE.GRUPO, " +
              entryLabels(kind.shortEntryLabels) + ", CONDIA_TCE.DISCRI, CONDIA_TCE.BALCO, CONDIA_TCE.UG, " +
              kAtStake;
    for (std::size_t n = 0; n < required.size(); ++n)
        sql += ", " + Sql(required[n]->expression) + " AS " + Sql::identifier(QStringLiteral("R%1").arg(n));
    return sql + kKindEntries + (kind.unitJoins ? kUnitJoins : Sql()) + Sql(kind.joins) +
           " WHERE  CONPLA_TCE.ESPECIFIC LIKE " + kindMarker(kind) + " AND " + incompleteEntry(kind, s) +
           " ORDER BY 1, 2, 3, 4, 5";
}

bool entriesTheSumsDoNotRead(const KindDescription& kind, GeneratorEnv& env) {
    if (!env.state.entriesWithoutAccountListed &&
        hasEntries(env.state.entriesWithoutAccount, env, kWithoutAccount))
        return true;
    return hasEntries(env.state.entriesWithoutEntity, env, "CONDIA_TCE.UG IS NULL") &&
           generation::query::hasRow(env.run.db, "SELECT FIRST 1 1 FROM CONDIA_TCE JOIN CONPLA_TCE ON "
                                                 "CONPLA_TCE.BALCO = CONDIA_TCE.BALCO WHERE CONDIA_TCE.UG IS "
                                                 "NULL AND " +
                                                     kindAccounts(kind) + " AND " + verifiedDates(env.state) +
                                                     env.state.filtroVerific);
}

bool checkCompleteness(const KindDescription& kind, GeneratorEnv& env) {
    RunState& s = env.state;
    const std::vector<const RequiredColumn*> required = requiredColumns(kind, s);
    ClientDataSet rows;
    openQuery(rows, env.run.db, completenessSelect(kind, s));
    // The entries without an account belong to no kind's accounts: listed once, by the first kind
    // that checks, with its own.
    ClientDataSet withoutAccount;
    if (!s.entriesWithoutAccountListed && hasEntries(s.entriesWithoutAccount, env, kWithoutAccount)) {
        s.entriesWithoutAccountListed = true;
        openQuery(withoutAccount, env.run.db,
                  "SELECT CONDIA_TCE.SEQUENCIA, CONDIA_TCE.EVENTO, CONDIA_TCE.GRUPO, " +
                      entryLabels(kind.shortEntryLabels) +
                      ", CONDIA_TCE.DISCRI, CONDIA_TCE.BALCO, CONDIA_TCE.UG, " + kAtStake +
                      " FROM CONDIA_TCE WHERE " + kWithoutAccount + " AND " + verifiedDates(s) +
                      s.filtroVerific + entityOrNone(s) + " ORDER BY 1, 2, 3, 4, 5");
    }
    if (rows.isEmpty() && withoutAccount.isEmpty())
        return false;
    auto& log = env.run.log;
    const auto text = [](const Record& r, const char* name) {
        return r.fieldByName(QString::fromUtf8(name)).asString();
    };
    const auto atStake = [](const Record& r) {
        return r.fieldByName(QStringLiteral("ATSTAKE")).asInt64() != 0;
    };
    // What the entry lacks, as the lines name it.
    const auto lacking = [&](const Record& r, bool withRequired) {
        QStringList lines;
        if (withRequired)
            for (std::size_t c = 0; c < required.size(); ++c)
                if (r.fieldByName(QStringLiteral("R%1").arg(c)).asString().trimmed().isEmpty())
                    lines << QString::fromUtf8(required[c]->line);
        if (text(r, "BALCO").trimmed().isEmpty())
            lines << QStringLiteral("**Campo Código do Plano de Contas (BALCO) não pode ser vazio");
        if (text(r, "UG").trimmed().isEmpty())
            lines << QStringLiteral("**Campo Unidade Gestora (UG) não pode ser vazio");
        return lines;
    };
    const auto heading = [&](const Record& r) {
        return QStringLiteral("TIPO DE LANÇAMENTO: ") + text(r, "IE").trimmed() +
               QStringLiteral(" -- EVENTO: ") + text(r, "EVENTO") + QStringLiteral(" -- GRUPO: ") +
               text(r, "GRUPO") + QStringLiteral(" -- CONTROLE: ") + text(r, "SEQUENCIA");
    };
    // An entry with nothing at stake moves no figure of the document: a warning, as the trial
    // balance tells it; the others keep the detail back.
    std::vector<std::pair<Record, bool>> listed;
    for (int n = 0; n < rows.recordCount(); ++n)
        listed.emplace_back(rows.recordAt(n), true);
    for (int n = 0; n < withoutAccount.recordCount(); ++n)
        listed.emplace_back(withoutAccount.recordAt(n), false);
    bool refused = false;
    for (const auto& [r, withRequired] : listed) {
        if (atStake(r)) {
            refused = true;
            continue;
        }
        const QString tag = QString::fromUtf8(kind.errorTag).remove(QStringLiteral("ERRO TAG:")).trimmed();
        log.addWarning(QStringLiteral("AVISO: ") + tag + QStringLiteral(" -- ") + heading(r) +
                       QStringLiteral(" -- HISTÓRICO: ") + text(r, "DISCRI").trimmed() +
                       QStringLiteral(": ") +
                       lacking(r, withRequired).join(QStringLiteral("; ")).remove(QStringLiteral("**")) +
                       QStringLiteral(" (sem valor: débito e crédito zerados ou em branco)."));
    }
    if (!refused)
        return false;
    log.addError(ruleLine('=', 97));
    log.addError(QString::fromUtf8(kind.errorTag));
    for (const auto& [r, withRequired] : listed) {
        if (!atStake(r))
            continue;
        log.addError(QString());
        log.addError(QString());
        log.addError(heading(r));
        log.addError(QStringLiteral("HISTÓRICO: ") + text(r, "DISCRI"));
        log.addError(ruleLine('-', 97));
        for (const QString& line : lacking(r, withRequired))
            log.addError(line);
    }
    log.addError(ruleLine('=', 97));
    return true;
}

namespace {

// A sum as the statements take it: NULL when no row adds to it.
std::optional<Decimal> sumOf(const Record& r, const char* name) {
    const Field field = r.fieldByName(QString::fromUtf8(name));
    if (field.isNull())
        return std::nullopt;
    return field.asDecimal();
}

} // namespace

bool checkZeroDetail(const KindDescription& kind, GeneratorEnv& env, const ClientDataSet* sums) {
    const RunState& s = env.state;
    // The zero-balance accounts are matched here rather than listed in the statement, which
    // the engine would refuse beyond 1,500 of them.
    QSet<QString> accounts;
    // Each detail with its values and its balance, in the kind's order.
    std::vector<std::pair<QHash<QString, QString>, Decimal>> details;
    const auto detailValues = [&](const Record& r) {
        QHash<QString, QString> values{
            {QStringLiteral("UG"), r.fieldByName(QStringLiteral("UG")).asString()},
            {QStringLiteral("BALCO"), r.fieldByName(QStringLiteral("BALCO")).asString()}};
        for (const auto& c : kind.journal)
            if (inStatement(c, kind, s, Statement::ZeroDetail))
                values.insert(QString::fromUtf8(c.alias),
                              r.fieldByName(QString::fromUtf8(c.alias)).asString());
        return values;
    };
    if (sums) {
        QHash<QString, std::pair<std::optional<Decimal>, std::optional<Decimal>>> perAccount;
        const auto add = [](std::optional<Decimal>& total, const std::optional<Decimal>& value) {
            if (value)
                total = total ? *total + *value : *value;
        };
        for (int n = 0; n < sums->recordCount(); ++n) {
            const Record r = sums->recordAt(n);
            auto& account = perAccount[r.fieldByName(QStringLiteral("BALCO")).asString()];
            add(account.first, sumOf(r, "DEBIT_CONTA"));
            add(account.second, sumOf(r, "CREDI_CONTA"));
        }
        for (auto it = perAccount.constBegin(); it != perAccount.constEnd(); ++it)
            if (it->first && it->second && (*it->first - *it->second).isZero())
                accounts.insert(it.key());
        if (accounts.isEmpty())
            return false;
        for (int n = 0; n < sums->recordCount(); ++n) {
            const Record r = sums->recordAt(n);
            const std::optional<Decimal> debit = sumOf(r, "DEBIT_DETALHE");
            const std::optional<Decimal> credit = sumOf(r, "CREDI_DETALHE");
            if (debit && credit && !(*debit - *credit).isZero())
                details.emplace_back(detailValues(r), *debit - *credit);
        }
    } else {
        ClientDataSet rows;
        Sql zero = "SELECT CONDIA_TCE.BALCO, " + kSaldo + " AS SALDO" + kKindEntries +
                   "WHERE CONPLA_TCE.ESPECIFIC LIKE " + kindMarker(kind) + " ";
        zero += s.filtroDetalhamento;
        zero += " GROUP BY 1 HAVING " + kSaldo + " = 0 ";
        openQuery(rows, env.run.db, zero);
        for (int n = 0; n < rows.recordCount(); ++n)
            accounts.insert(rows.recordAt(n).field(0).asString());
        if (accounts.isEmpty())
            return false;
        Sql detail = "SELECT " + detailSelect(kind, s, Statement::ZeroDetail) + ", " + kSaldo + " AS SALDO" +
                     journalFrom(kind);
        detail += s.filtroDetalhamento;
        detail += " GROUP BY " + detailGroup(kind, s, Statement::ZeroDetail) + " HAVING " + kSaldo +
                  " <> 0 ORDER BY " + detailOrder(kind, s, Statement::ZeroDetail);
        openQuery(rows, env.run.db, detail);
        for (int n = 0; n < rows.recordCount(); ++n) {
            const Record r = rows.recordAt(n);
            details.emplace_back(detailValues(r), r.fieldByName(QStringLiteral("SALDO")).asDecimal());
        }
    }
    const char* lineTemplate = message(kind, s, &KindMessages::zeroDetailLine);
    QStringList lines;
    for (auto& [values, balance] : details) {
        const QString balco = values.value(QStringLiteral("BALCO"));
        if (!accounts.contains(balco))
            continue;
        const QString saldo = balance.toString(2);
        if (lineTemplate) {
            values.insert(QStringLiteral("SALDO"), saldo);
            lines << fillTemplate(QString::fromUtf8(lineTemplate), values);
            continue;
        }
        QString line = QStringLiteral("CONTA CORRENTE: UG: ") + values.value(QStringLiteral("UG")) +
                       QString::fromUtf8(kind.accountLabel) + balco;
        for (const auto& c : kind.journal)
            if (inStatement(c, kind, s, Statement::ZeroDetail))
                line += QString::fromUtf8(c.label) + values.value(QString::fromUtf8(c.alias));
        lines << line + QStringLiteral(" == SALDO: ") + saldo;
    }
    if (lines.isEmpty())
        return false;
    auto& log = env.run.log;
    log.addError(QString());
    log.addError(ruleLine('=', 97));
    log.addError(QString::fromUtf8(kind.errorTag).trimmed() + QLatin1Char(' '));
    log.addError(QStringLiteral("OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS "));
    log.addError(QString());
    for (const QString& line : lines)
        log.addError(line);
    log.addError(QString());
    const char* solution = message(kind, s, &KindMessages::zeroDetailSolution);
    log.addError(solution ? QString::fromUtf8(solution)
                          : QStringLiteral("SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO AUDESP, CLIQUE NO MENU "
                                           "\"LANÇAMENTO FINAL\", \rEM SEGUIDA NA OPÇÃO \"AJUSTE DE "
                                           "DETALHAMENTO NO 13º <TODOS>\" \rE EFETUE OS ACERTOS"));
    log.addError(ruleLine('=', 97));
    log.addError(QString());
    return true;
}

} // namespace audesp::currentaccounts::steps
