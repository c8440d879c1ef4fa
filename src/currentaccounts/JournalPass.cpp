#include "currentaccounts/JournalPass.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Cp1252.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/GeneratorSteps.h"
#include "currentaccounts/RunState.h"
#include "generation/RunServices.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

namespace audesp::currentaccounts {

namespace {

// What the journal's statement tells of each entry, one bit per condition of
// steps::EntryConditions; whether its entity is in TABEMPRESA comes with its units.
enum Flag : unsigned {
    Opening = 1,
    Period = 2,
    Verified = 8,
    Missing = 16,
    InAccounts = 32,
    ZeroDetail = 64,
    InitialBudget = 128,
};

// The sums of a kind's key in the columns and order of its own statement: each with whether it
// is a count and whether the closing accounts period 14 leaves out have it NULL.
struct SumColumn {
    const char* name;
    bool count;
    bool accountsLeftOut;
};
enum Sum {
    Credi,
    Debit,
    LinhasPeriodo,
    CrediAnterior,
    DebitAnterior,
    LinhasAnterior,
    LinhasIncompletas,
    CrediOrcamentoInicial,
    DebitOrcamentoInicial,
    DebitConta,
    CrediConta,
    DebitDetalhe,
    CrediDetalhe,
    SumCount
};
constexpr std::array<SumColumn, SumCount> kSums{{
    {"CREDI", false, true},
    {"DEBIT", false, true},
    {"LINHAS_PERIODO", true, true},
    {"CREDI_ANTERIOR", false, false},
    {"DEBIT_ANTERIOR", false, false},
    {"LINHAS_ANTERIOR", true, false},
    {"LINHAS_INCOMPLETAS", true, true},
    {"CREDI_ORCAMENTO_INICIAL", false, false},
    {"DEBIT_ORCAMENTO_INICIAL", false, false},
    {"DEBIT_CONTA", false, true},
    {"CREDI_CONTA", false, true},
    {"DEBIT_DETALHE", false, true},
    {"CREDI_DETALHE", false, true},
}};
constexpr int kFirstZeroDetailSum = DebitConta;

// The main statement's fixed columns before the detail expressions.
enum Column { FlagsColumn, CodigoColumn, CrediColumn, DebitColumn, BalcoColumn, FixedColumns };

// Where a value a kind reads comes from: the journal row itself, or the row of its units (the
// entity, the body and the unit an entry's location and entity join to).
struct Source {
    bool unit = false;
    int index = 0;
    friend bool operator==(const Source&, const Source&) = default;
};

// What the joined tables give one combination of the journal values they are reached by. A
// location with two units gives two rows, as the join does.
struct UnitRow {
    bool entityRow = false;                      // the entity is in TABEMPRESA
    std::vector<std::optional<std::string>> raw; // per joined expression; none: NULL
    std::vector<FieldValue> values;
};

struct Group {
    std::vector<FieldValue> values;   // the key as its last entry gave it
    std::vector<std::uint32_t> sizes; // and the sizes of its values as sent
    std::array<std::int64_t, SumCount> sums{};
    unsigned present = 0; // bit n: sum n has a term (a SUM over no term is NULL)
    bool inAccounts = true;
};

struct KindSums {
    const KindDescription* kind = nullptr;
    qsizetype journalChanges = 0; // RunState::journalChanges when read
    // The columns of the statements it was read by.
    std::shared_ptr<const std::vector<FbColumn>> columns, unitColumns;
    bool zeroDetail = false;
    std::vector<Source> key;      // UG, the details in the run's form, BALCO
    std::vector<QString> names;   // their aliases
    std::vector<Source> required; // values whose NULL lists an entry as incomplete
    std::unordered_map<std::string, std::size_t> at;
    std::vector<Group> groups;
};

std::string_view trimmed(std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    return bytes;
}

// An expression reads the joined tables when it names one of them.
bool readsUnits(const QString& expression) {
    static const QRegularExpression joined(QStringLiteral("\\b(TABORGAO|TABUNIDADE|TABEMPRESA)\\."));
    return joined.match(expression).hasMatch();
}

// The journal columns an expression reads.
QStringList journalColumns(const QString& expression) {
    static const QRegularExpression column(QStringLiteral("\\bCONDIA_TCE\\.([A-Z0-9_]+)"));
    QStringList out;
    for (auto it = column.globalMatch(expression); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Whether the kind reads a journal column the run has changed.
bool readsChanged(const KindDescription& kind, const RunState& s, const QStringList& changed) {
    QStringList read = journalColumns(s.campoEntidadeAudesp.text());
    for (const auto& c : kind.journal)
        read << journalColumns(QString::fromUtf8(c.expression.text()));
    for (const auto& r : kind.required)
        read << journalColumns(QString::fromUtf8(r.expression.text()));
    return std::any_of(changed.begin(), changed.end(), [&](const QString& c) { return read.contains(c); });
}

// Text as the database orders it: its Windows-1252 bytes, the shorter padded with blanks.
int cp1252Byte(QChar c) {
    static const QHash<char16_t, int> high = [] {
        QHash<char16_t, int> out;
        for (int b = 0x80; b < 0xA0; ++b)
            out.insert(fromCp1252(QByteArray(1, static_cast<char>(b))).at(0).unicode(), b);
        return out;
    }();
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? u : high.value(u, u);
}

int compareText(const QString& a, const QString& b) {
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < a.size() ? cp1252Byte(a.at(i)) : ' ';
        const int y = i < b.size() ? cp1252Byte(b.at(i)) : ' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// ORDER BY's ascending order: NULL first.
int compareKey(const FieldValue& a, const FieldValue& b) {
    if (std::holds_alternative<QString>(a) && std::holds_alternative<QString>(b))
        return compareText(std::get<QString>(a), std::get<QString>(b));
    return compareValues(a, b);
}

} // namespace

struct JournalPass::Held {
    std::vector<KindSums> kinds;
};

JournalPass::JournalPass(std::vector<const KindDescription*> kinds) : m_held(std::make_unique<Held>()) {
    for (const KindDescription* kind : kinds)
        if (holds(*kind))
            m_kinds.push_back(kind);
}

JournalPass::~JournalPass() = default;

bool JournalPass::holds(const KindDescription& kind) {
    return Sql(kind.joins).isEmpty();
}

void JournalPass::read(std::vector<const KindDescription*> kinds, GeneratorEnv& env) {
    const RunState& s = env.state;
    FbTransaction tr = env.run.db.beginRead();
    // The accounts of the kinds, each with the kinds it belongs to.
    struct Account {
        std::string code; // without trailing blanks
        QString text;
        std::vector<int> kinds;
    };
    std::vector<Account> chart;
    {
        Sql select = "SELECT CONPLA_TCE.BALCO";
        Sql any;
        for (const KindDescription* kind : kinds) {
            select += ", CASE WHEN " + steps::kindAccounts(*kind) + " THEN 1 ELSE 0 END";
            any += (any.isEmpty() ? Sql() : Sql(" OR ")) + steps::kindAccounts(*kind);
        }
        FbStatement st(tr, select + " FROM CONPLA_TCE WHERE " + any);
        FbResultSet rs = st.open();
        while (rs.next()) {
            Account a{std::string(trimmed(rs.rawBytes(0))), rs.asString(0), {}};
            for (int k = 0; k < static_cast<int>(kinds.size()); ++k)
                if (rs.asInt64(k + 1) != 0)
                    a.kinds.push_back(k);
            chart.push_back(std::move(a));
        }
    }
    // Only the first kind's family is read: the kinds that share accounts with it, directly or
    // through one another. Each entry then carries the columns of its own kinds only, and each
    // kind is read by one statement. The other families are read when their first kind asks.
    std::vector<bool> inFamily(kinds.size());
    inFamily[0] = true;
    for (bool grown = true; grown;) {
        grown = false;
        for (const Account& a : chart)
            if (std::any_of(a.kinds.begin(), a.kinds.end(),
                            [&](int k) { return inFamily[static_cast<std::size_t>(k)]; }))
                for (const int k : a.kinds)
                    if (!inFamily[static_cast<std::size_t>(k)])
                        inFamily[static_cast<std::size_t>(k)] = grown = true;
    }
    std::vector<int> familyIndex(kinds.size(), -1);
    std::vector<const KindDescription*> family;
    for (std::size_t k = 0; k < kinds.size(); ++k)
        if (inFamily[k]) {
            familyIndex[k] = static_cast<int>(family.size());
            family.push_back(kinds[k]);
        }
    kinds = std::move(family);
    // The family's accounts, by their code without trailing blanks.
    std::unordered_map<std::string, std::vector<int>> kindsOf;
    std::vector<FbValue> accounts;
    for (Account& a : chart) {
        if (!inFamily[static_cast<std::size_t>(a.kinds.front())])
            continue;
        for (int& k : a.kinds)
            k = familyIndex[static_cast<std::size_t>(k)];
        kindsOf.emplace(std::move(a.code), std::move(a.kinds));
        accounts.push_back(a.text);
    }
    // No account of theirs: its own statement finds nothing, and says nothing, at once.
    if (accounts.empty())
        return;

    std::vector<KindSums> read;
    auto columns = std::make_shared<std::vector<FbColumn>>();
    auto unitColumns = std::make_shared<std::vector<FbColumn>>();

    // Each expression once, however many kinds read it: those of the joined tables in the units'
    // statement, the rest in the journal's. The journal values the joins and the joined
    // expressions read make up the combination the units are looked up by.
    std::vector<Sql> expressions, unitExpressions;
    QStringList unitInputs{QStringLiteral("UG"), QStringLiteral("CODLO")};
    QHash<QString, Source> sourceOf;
    const auto source = [&](const Sql& expression) {
        const auto found = sourceOf.constFind(expression.text());
        if (found != sourceOf.constEnd())
            return *found;
        Source at;
        if (readsUnits(expression.text())) {
            at = {true, static_cast<int>(unitExpressions.size())};
            unitExpressions.push_back(expression);
            for (const QString& column : journalColumns(expression.text()))
                if (!unitInputs.contains(column))
                    unitInputs << column;
        } else {
            at = {false, FixedColumns + static_cast<int>(expressions.size())};
            expressions.push_back(expression);
        }
        sourceOf.insert(expression.text(), at);
        return at;
    };
    const Source ug = source(s.campoEntidadeAudesp);
    const Source balco{false, BalcoColumn};
    bool anyZeroDetail = false;
    for (const KindDescription* kind : kinds) {
        KindSums k;
        k.kind = kind;
        k.journalChanges = s.journalChanges.size();
        k.columns = columns;
        k.unitColumns = unitColumns;
        k.zeroDetail = steps::sumsHoldZeroDetail(*kind, s);
        anyZeroDetail = anyZeroDetail || k.zeroDetail;
        k.key.push_back(ug);
        k.names.push_back(QStringLiteral("UG"));
        for (const auto& c : kind->journal)
            if (steps::inStatement(c, *kind, s, steps::Statement::Sums)) {
                k.key.push_back(source(Sql(c.expression)));
                k.names.push_back(QString::fromUtf8(c.alias));
            }
        k.key.push_back(balco);
        k.names.push_back(QStringLiteral("BALCO"));
        for (const auto& r : kind->required)
            if (inForm(r.when, *kind, s) && !r.printedOnly)
                k.required.push_back(source(Sql(r.expression)));
        read.push_back(std::move(k));
    }
    const int firstInput = FixedColumns + static_cast<int>(expressions.size());

    const steps::EntryConditions when = steps::entryConditions(s);
    // The conditions as one number: each one's bit when it holds, 0 when it fails or is NULL.
    const auto flag = [](const Sql& condition, const Sql& bit) {
        return "CASE WHEN " + condition + " THEN " + bit + " ELSE 0 END";
    };
    static_assert(Opening == 1 && Period == 2 && Verified == 8 && Missing == 16 && InAccounts == 32 &&
                  ZeroDetail == 64 && InitialBudget == 128);
    Sql select = "SELECT " + flag(when.opening, "1") + " + " + flag(when.period, "2") + " + " +
                 flag(when.verified, "8") + " + " + flag(when.missing, "16") + " + " +
                 (when.accounts.isEmpty() ? Sql("0") : flag(when.accounts, "32")) + " + " +
                 flag(when.zeroDetail, "64") + " + " + flag(when.initialBudget, "128") +
                 ", CONDIA_TCE.CODIGO, CONDIA_TCE.CREDI, CONDIA_TCE.DEBIT, CONDIA_TCE.BALCO";
    for (std::size_t n = 0; n < expressions.size(); ++n)
        select += ", " + expressions[n] + " AS " + Sql::identifier(QStringLiteral("C%1").arg(n));
    for (const QString& input : unitInputs)
        select += ", " + Sql::identifier(QStringLiteral("CONDIA_TCE")) + "." + Sql::identifier(input);
    // The accounts' entries through the account index, which the engine reads in the table's
    // order.
    const Sql inAccounts = inValues("CONDIA_TCE.BALCO", accounts);
    select += " FROM CONDIA_TCE WHERE " + inAccounts + " " + s.filtroEntidade + " AND (" + when.opening +
              " OR " + when.period + " OR " + when.verified +
              (anyZeroDetail ? " OR " + when.zeroDetail : Sql()) + ")";

    // The units of an entry, read through the entry itself the first time its combination shows
    // up: few combinations, rather than the joins once per entry.
    Sql unitSelect = "SELECT " + flag("(TABEMPRESA.EMPRESA IS NOT NULL)", "1");
    for (std::size_t n = 0; n < unitExpressions.size(); ++n)
        unitSelect += ", " + unitExpressions[n] + " AS " + Sql::identifier(QStringLiteral("U%1").arg(n));
    FbStatement units(tr,
                      unitSelect + " FROM CONDIA_TCE " + steps::unitJoins() + "WHERE CONDIA_TCE.CODIGO = ?");
    std::unordered_map<std::string, std::vector<UnitRow>> unitsOf;
    std::vector<bool> unitText;
    {
        FbResultSet described = units.open(); // no entry has a NULL code
        unitColumns->assign(described.columns().begin() + 1, described.columns().end());
        for (const FbColumn& c : *unitColumns)
            unitText.push_back(c.type == FbType::Text);
    }
    const auto readUnits = [&](std::int64_t codigo) {
        units.set(0, static_cast<long long>(codigo));
        FbResultSet rs = units.open();
        std::vector<UnitRow> rows;
        while (rs.next()) {
            UnitRow row;
            row.entityRow = rs.asInt64(0) != 0;
            for (int c = 1; c < rs.columnCount(); ++c) {
                const bool null = rs.isNull(c);
                row.raw.push_back(null ? std::nullopt : std::optional<std::string>(rs.rawBytes(c)));
                row.values.push_back(fieldValueOf(rs.value(c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    };

    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    *columns = rs.columns();
    std::vector<bool> text(columns->size());
    for (std::size_t c = 0; c < text.size(); ++c)
        text[c] = (*columns)[c].type == FbType::Text;
    const bool everyAccount = when.accounts.isEmpty();

    std::string lastBalco;
    const std::vector<int>* accountKinds = nullptr;
    std::string key, combination;
    // A value of the key: a mark for NULL, else its length and bytes.
    const auto append = [](std::string& to, const std::optional<std::string_view>& bytes) {
        if (!bytes) {
            to.push_back('\0');
            return;
        }
        const auto size = static_cast<std::uint32_t>(bytes->size());
        to.push_back('\1');
        to.append(reinterpret_cast<const char*>(&size), sizeof size);
        to.append(*bytes);
    };
    const auto mainBytes = [&](int c) -> std::optional<std::string_view> {
        if (rs.isNull(c))
            return std::nullopt;
        return rs.rawBytes(c);
    };
    // The sizes of the last entry's key values, as sent: a text that differs from its group's
    // only in trailing blanks is the same key, and the engine gives the group the last one's.
    std::vector<std::uint32_t> sizes;
    for (std::size_t row = 0; rs.next(); ++row) {
        if (row % 8192 == 0)
            env.run.ui().keepResponsive();
        const std::string_view entryAccount = trimmed(rs.rawBytes(BalcoColumn));
        if (!accountKinds || entryAccount != lastBalco) {
            lastBalco.assign(entryAccount);
            const auto found = kindsOf.find(lastBalco);
            accountKinds = found == kindsOf.end() ? nullptr : &found->second;
        }
        if (!accountKinds)
            continue;
        combination.clear();
        for (int c = firstInput; c < rs.columnCount(); ++c)
            append(combination, mainBytes(c));
        auto unitsFound = unitsOf.find(combination);
        if (unitsFound == unitsOf.end())
            unitsFound = unitsOf.emplace(combination, readUnits(rs.unscaled(CodigoColumn))).first;
        const std::vector<UnitRow>& unitRows = unitsFound->second;

        const auto flags = static_cast<unsigned>(rs.asInt64(FlagsColumn));
        const bool crediNull = rs.isNull(CrediColumn);
        const bool debitNull = rs.isNull(DebitColumn);
        const std::int64_t credi = crediNull ? 0 : rs.unscaled(CrediColumn);
        const std::int64_t debit = debitNull ? 0 : rs.unscaled(DebitColumn);
        for (const int at : *accountKinds) {
            KindSums& k = read[static_cast<std::size_t>(at)];
            // A kind that does not join the units joins only the entity, which is one.
            const std::size_t unitCount = k.kind->unitJoins ? unitRows.size() : 1;
            for (std::size_t u = 0; u < unitCount; ++u) {
                const UnitRow& unit = unitRows[u];
                const auto bytesOf = [&](const Source& from) -> std::optional<std::string_view> {
                    if (!from.unit)
                        return mainBytes(from.index);
                    const auto& raw = unit.raw[static_cast<std::size_t>(from.index)];
                    return raw ? std::optional<std::string_view>(*raw) : std::nullopt;
                };
                const auto isText = [&](const Source& from) {
                    return from.unit ? unitText[static_cast<std::size_t>(from.index)]
                                     : text[static_cast<std::size_t>(from.index)];
                };
                const auto valueOf = [&](const Source& from) {
                    return from.unit ? unit.values[static_cast<std::size_t>(from.index)]
                                     : fieldValueOf(rs.value(from.index));
                };
                const bool entity = k.kind->unitJoins || unit.entityRow;
                const bool opening = (flags & Opening) && entity;
                const bool period = (flags & Period) && entity;
                bool incomplete = false;
                if (flags & Verified) {
                    incomplete = (flags & Missing) != 0;
                    for (std::size_t r = 0; !incomplete && r < k.required.size(); ++r)
                        incomplete = !bytesOf(k.required[r]);
                }
                const bool account = k.zeroDetail && (flags & ZeroDetail);
                const bool detail = account && entity;
                if (!opening && !period && !incomplete && !account)
                    continue;

                key.clear();
                sizes.clear();
                for (const Source& from : k.key) {
                    std::optional<std::string_view> bytes = bytesOf(from);
                    sizes.push_back(bytes ? static_cast<std::uint32_t>(bytes->size()) : 0);
                    if (bytes && isText(from))
                        bytes = trimmed(*bytes);
                    append(key, bytes);
                }
                auto [found, added] = k.at.try_emplace(key, k.groups.size());
                if (added) {
                    Group g;
                    g.values.reserve(k.key.size());
                    for (const Source& from : k.key)
                        g.values.push_back(valueOf(from));
                    g.sizes = sizes;
                    g.inAccounts = everyAccount || (flags & InAccounts);
                    k.groups.push_back(std::move(g));
                } else {
                    Group& g = k.groups[found->second];
                    for (std::size_t c = 0; c < sizes.size(); ++c)
                        if (sizes[c] != g.sizes[c]) {
                            g.values[c] = valueOf(k.key[c]);
                            g.sizes[c] = sizes[c];
                        }
                }
                Group& g = k.groups[found->second];
                const auto add = [&](Sum sum, bool isNull, std::int64_t value) {
                    if (isNull)
                        return;
                    g.sums[sum] += value;
                    g.present |= 1u << sum;
                };
                if (period) {
                    add(Credi, crediNull, credi);
                    add(Debit, debitNull, debit);
                    add(LinhasPeriodo, false, 1);
                }
                if (opening) {
                    add(CrediAnterior, crediNull, credi);
                    add(DebitAnterior, debitNull, debit);
                    add(LinhasAnterior, false, 1);
                    if (flags & InitialBudget) {
                        add(CrediOrcamentoInicial, crediNull, credi);
                        add(DebitOrcamentoInicial, debitNull, debit);
                    }
                }
                if (incomplete)
                    add(LinhasIncompletas, false, 1);
                if (account) {
                    add(DebitConta, debitNull, debit);
                    add(CrediConta, crediNull, credi);
                }
                if (detail) {
                    add(DebitDetalhe, debitNull, debit);
                    add(CrediDetalhe, crediNull, credi);
                }
            }
        }
    }
    rs.close();
    tr.commit();
    for (KindSums& k : read)
        m_held->kinds.push_back(std::move(k));
}

bool JournalPass::take(const KindDescription& kind, GeneratorEnv& env, ClientDataSet& rows) {
    const auto waiting = std::find(m_kinds.begin(), m_kinds.end(), &kind);
    if (m_failed || waiting == m_kinds.end())
        return false;
    m_kinds.erase(waiting);
    // What the run has changed in the journal since a kind's sums were read is read again, in one
    // statement for every kind still to come.
    auto& held = m_held->kinds;
    std::erase_if(held, [&](const KindSums& k) {
        return k.journalChanges != env.state.journalChanges.size() &&
               readsChanged(*k.kind, env.state, env.state.journalChanges.mid(k.journalChanges));
    });
    auto found = std::find_if(held.begin(), held.end(), [&](const KindSums& k) { return k.kind == &kind; });
    if (found == held.end()) {
        std::vector<const KindDescription*> unread{&kind};
        for (const KindDescription* k : m_kinds)
            if (std::none_of(held.begin(), held.end(), [&](const KindSums& h) { return h.kind == k; }))
                unread.push_back(k);
        try {
            read(unread, env);
        } catch (const DbError&) {
            // Each kind reads its own sums, and says so when that fails too.
            m_failed = true;
            return false;
        }
        found = std::find_if(held.begin(), held.end(), [&](const KindSums& k) { return k.kind == &kind; });
        if (found == held.end())
            return false;
    }
    KindSums k = std::move(*found);
    held.erase(found);

    std::vector<FieldDef> defs;
    for (std::size_t c = 0; c < k.key.size(); ++c) {
        const Source& from = k.key[c];
        FieldDef def = fieldDefOf(from.unit ? (*k.unitColumns)[static_cast<std::size_t>(from.index)]
                                            : (*k.columns)[static_cast<std::size_t>(from.index)]);
        def.name = k.names[c];
        // The kind's own statement reaches the journal through an outer join.
        def.required = false;
        defs.push_back(std::move(def));
    }
    const int scale = (*k.columns)[CrediColumn].scale;
    const auto sumDef = [&](const char* name, bool count) {
        FbColumn column;
        column.name = QString::fromUtf8(name);
        column.type = count ? FbType::Integer : FbType::Decimal;
        column.scale = count ? 0 : scale;
        return fieldDefOf(column);
    };
    const int sums = k.zeroDetail ? SumCount : kFirstZeroDetailSum;
    for (int n = 0; n < sums; ++n)
        defs.push_back(
            sumDef(kSums[static_cast<std::size_t>(n)].name, kSums[static_cast<std::size_t>(n)].count));
    defs.push_back(sumDef("ORDEM_ANTERIOR", true));

    // The order of the kind's statement: the aliases it names first, then the rest of the key
    // (steps::detailOrder); ROW_NUMBER numbers the keys in their select order.
    std::vector<std::size_t> byKey(k.key.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::vector<std::size_t> byOrder;
    std::vector<std::size_t> rest = byKey;
    for (const char* alias : kind.order) {
        const auto named = std::find_if(rest.begin(), rest.end(),
                                        [&](std::size_t c) { return k.names[c] == QLatin1String(alias); });
        if (named == rest.end())
            continue;
        byOrder.push_back(*named);
        rest.erase(named);
    }
    byOrder.insert(byOrder.end(), rest.begin(), rest.end());
    const auto sorted = [&](const std::vector<std::size_t>& columns) {
        std::vector<std::size_t> groups(k.groups.size());
        std::iota(groups.begin(), groups.end(), 0);
        std::sort(groups.begin(), groups.end(), [&](std::size_t a, std::size_t b) {
            for (const std::size_t c : columns)
                if (const int r = compareKey(k.groups[a].values[c], k.groups[b].values[c]); r != 0)
                    return r < 0;
            return false;
        });
        return groups;
    };
    std::vector<std::int64_t> ordinal(k.groups.size());
    const std::vector<std::size_t> inKeyOrder = sorted(byKey);
    for (std::size_t n = 0; n < inKeyOrder.size(); ++n)
        ordinal[inKeyOrder[n]] = static_cast<std::int64_t>(n + 1);

    std::vector<std::vector<FieldValue>> out;
    out.reserve(k.groups.size());
    for (const std::size_t at : sorted(byOrder)) {
        Group& g = k.groups[at];
        std::vector<FieldValue> row = std::move(g.values);
        for (int n = 0; n < sums; ++n) {
            const SumColumn& sum = kSums[static_cast<std::size_t>(n)];
            if (!(g.present & (1u << n)) || (sum.accountsLeftOut && !g.inAccounts))
                row.emplace_back();
            else if (sum.count)
                row.emplace_back(g.sums[static_cast<std::size_t>(n)]);
            else
                row.emplace_back(Decimal::fromUnits(g.sums[static_cast<std::size_t>(n)], scale));
        }
        row.emplace_back(ordinal[at]);
        out.push_back(std::move(row));
    }
    rows.close();
    rows.loadData(std::move(defs), std::move(out));
    return true;
}

} // namespace audesp::currentaccounts
