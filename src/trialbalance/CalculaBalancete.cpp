#include "CalculaBalancete.h"

#include "JournalSelection.h"
#include "Messages.h"
#include "MonthRows.h"

#include "core/app/DataModule.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/JournalTypes.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace audesp::trialbalance {

namespace {

// The closing entries are of types 32 to 34; a period leaves to later ones the types above its own.
constexpr int LastClosingType = 34;

int firstTypeLeft(const PeriodBounds& b) {
    return std::max(b.openingLastType, b.movementTypes.last) + 1;
}

// The one day the entries a later period closes with are dated (otherPeriodsClosing), if any.
std::optional<QDate> otherPeriodsClosingDay(const PeriodBounds& b, int year) {
    if (firstTypeLeft(b) > LastClosingType)
        return std::nullopt;
    // The months end before the closing; the partial closing leaves the final one on its own date.
    return b.movementTypesInOpening() ? QDate(year, 12, 31) : b.movementFirst;
}

// " AND " the entries but those a later period closes with, where the window reaches the day it
// closes on; nothing otherwise. An entry without a type is none of them. The date is tested first:
// it rules out nearly every entry at once.
Sql besideOtherPeriodsClosing(const PeriodBounds& b, int year, const QString& alias = QStringLiteral("B")) {
    const std::optional<QDate> day = otherPeriodsClosingDay(b, year);
    if (!day || *day > b.lastDate())
        return {};
    const Sql ie = Sql::identifier(alias) + ".IE";
    return " AND (" + Sql::identifier(alias) + Sql(".DATAE <> ? OR ", *day) + ie + " IS NULL OR " + ie +
           Sql(" NOT BETWEEN ? AND ?)", firstTypeLeft(b), LastClosingType);
}

struct Installation {
    ClientSettings client;
    int year = 0;
};

Installation readInstallation(FbTransaction& tr) {
    FbStatement st(tr, "SELECT FIRST 1 EST, ADP_TIPOBALANC, EMPRESA, MEXER FROM CADCLI");
    FbResultSet rs = st.open();
    if (!rs.next())
        throw DbError(QStringLiteral("CADCLI has no row"), {}, 0, st.sql());
    Installation inst{{rs.asString(0), rs.asString(1), rs.asInt(2)}, 0};
    bool ok = false;
    inst.year = rs.asString(3).trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("CADCLI.MEXER is not a year: ") + rs.asString(3), {}, 0, st.sql());
    return inst;
}

std::vector<EntityCode> readEntities(FbTransaction& tr) {
    FbStatement st(tr, "SELECT EMPRESA, CODAUDESP FROM TABEMPRESA");
    FbResultSet rs = st.open();
    std::vector<EntityCode> entities;
    while (rs.next())
        entities.push_back({rs.asInt(0), rs.isNull(1) ? QString() : rs.asString(1)});
    return entities;
}

Chart readChart(FbTransaction& tr) {
    FbStatement st(tr, "SELECT BALCO, TIPO, N1, N2, N3, N4, N5, N6, IDENTIFICADOR_SUP_FINAN "
                       "FROM CONPLA_TCE");
    FbResultSet rs = st.open();
    Chart chart;
    while (rs.next()) {
        ChartAccount account;
        account.balco = rs.asString(0);
        account.synthetic = isSynthetic(rs.asString(1));
        for (int i = 0; i < AccountLevels; ++i)
            account.levels[static_cast<size_t>(i)] = rs.asString(2 + i);
        account.defaultIndicator = rs.asString(8);
        chart.add(std::move(account));
    }
    return chart;
}

// ":ug0, :ug1, ..." for the scope's entities; their values are bound by bindMembers.
Sql memberList(const Scope& scope) {
    Sql names;
    for (size_t i = 0; i < scope.members.size(); ++i)
        names += (i == 0 ? Sql(":") : Sql(", :")) + Sql::identifier(QStringLiteral("ug%1").arg(i));
    return names;
}

void bindMembers(FbStatement& st, const Scope& scope) {
    for (size_t i = 0; i < scope.members.size(); ++i)
        st.set(QStringLiteral("ug%1").arg(i), scope.members[i]);
}

// The latest final-closing entry of the scope. Closing entries are dated 31 December of the
// exercise (a run deletes its scope's others first), so the date index finds them among that
// day's entries alone; the entity index would hand over every entry of the scope to test its type.
// Only a scope without one there has the rest of its journal read.
std::optional<QDate> readClosingDate(FbTransaction& tr, const Scope& scope, int year) {
    const auto latest = [&](const Sql& where, const std::optional<QDate>& lastDay) -> std::optional<QDate> {
        FbStatement st(tr, "SELECT MAX(DATAE) FROM CONDIA_TCE WHERE IE = 34 AND " + where);
        bindMembers(st, scope);
        if (lastDay)
            st.set(QStringLiteral("lastDay"), *lastDay);
        FbResultSet rs = st.open();
        if (!rs.next() || rs.isNull(0))
            return std::nullopt;
        return rs.asDate(0);
    };
    if (const auto onLastDay =
            latest("UG + 0 IN (" + memberList(scope) + ") AND DATAE >= :lastDay", QDate(year, 12, 31)))
        return onLastDay;
    return latest("UG IN (" + memberList(scope) + ")", std::nullopt);
}

// The scope's entries through no entity index, for a read that the date or code index narrows:
// the entity index would first mark nearly every entry of the scope.
Sql scopeEntriesByOtherIndex(const std::vector<int>& members) {
    Sql list;
    for (const int member : members)
        list += list.isEmpty() ? Sql("?", member) : Sql(", ?", member);
    return members.empty() ? Sql("1 = 0") : "B.UG + 0 IN (" + list + ")";
}

// Whether an entry of the scope is dated before `day`, found through the date index alone.
bool hasEntryBefore(FbTransaction& tr, const Scope& scope, const QDate& day) {
    FbStatement st(tr, Sql("SELECT FIRST 1 1 FROM CONDIA_TCE B WHERE B.DATAE < ? AND ", day) +
                           scopeEntriesByOtherIndex(scope.members));
    FbResultSet rs = st.open();
    return rs.next();
}

// What the reads of the month's window gather: the sums of the entries a phase takes, and the
// account codes for the documents' checks, each once as the engine compares them.
class WindowReading {
public:
    explicit WindowReading(Accumulator& sums) : m_sums(sums) {}

    void code(const QString& balco) {
        const QString compared = comparedCode(balco);
        if (!m_codes.contains(compared)) {
            m_codes.insert(compared);
            m_out.codes << balco;
        }
    }
    void uncounted(const QString& balco) {
        const QString compared = comparedCode(balco);
        if (!m_uncounted.contains(compared)) {
            m_uncounted.insert(compared);
            m_out.uncounted << balco;
        }
    }
    // The group's sums in total and in the opening from `first` on; the movement is the difference.
    void take(const FbResultSet& rs, int first) { m_sums.add(groupSums(rs, first)); }
    static JournalSums groupSums(const FbResultSet& rs, int first) {
        const Money openingDebit = rs.asDecimal(first + 2);
        const Money openingCredit = rs.asDecimal(first + 3);
        return JournalSums{rs.asString(0),
                           rs.asString(1),
                           {openingDebit, openingCredit, rs.asDecimal(first) - openingDebit,
                            rs.asDecimal(first + 1) - openingCredit}};
    }
    void take(const JournalSums& group) { m_sums.add(group); }
    int codeCount() const { return static_cast<int>(m_codes.size()); }
    JournalCodes codes() && { return std::move(m_out); }

private:
    Accumulator& m_sums;
    JournalCodes m_out;
    QSet<QString> m_codes;
    QSet<QString> m_uncounted;
};

// At most this many accounts are read again by their codes, and no more than a quarter of the
// window's: beyond that one more grouped read of the whole window costs less.
constexpr int MostCodesReadAgain = 1500;

// Both phases of the scope's window, and the account codes of its entries for the documents'
// checks, so that they read the journal no more. The window is read as a plain aggregate reads it,
// grouped by account and indicator only, with the sums of both phases and what flags a group with
// an entry no phase takes: a type outside the phases' or a signed amount. A flagged group has
// uncounted entries; the few accounts flagged are read again through the account index for the
// entries the phases take. The entries a later period closes with (on 31 December, or on the
// partial closing's date) are left out of the read, and their codes with them: every document
// leaves them to that period.
JournalCodes sumJournal(FbTransaction& tr, const Scope& scope, const PeriodBounds& b, int year,
                        Accumulator& sums) {
    const Sql opening = openingEntries(b);
    const Sql taken = selectedInWindow(b);
    const Sql phaseSums = "SUM(B.DEBIT), SUM(B.CREDI), SUM(CASE WHEN " + opening +
                          " THEN B.DEBIT END), SUM(CASE WHEN " + opening + " THEN B.CREDI END)";
    // The engine tests every entry against each bound: the exercise's start only where the scope
    // has an entry before it, which the date index tells at once.
    const bool earlierEntries = hasEntryBefore(tr, scope, exerciseStart(year));
    const auto windowDates = [&](const Sql& datae) {
        return (earlierEntries ? datae + Sql(" >= ? AND ", exerciseStart(year)) : Sql()) + datae +
               Sql(" <= ?", b.lastDate());
    };
    WindowReading reading(sums);

    std::vector<JournalSums> groups;
    QSet<QString> flagged;
    std::vector<FbValue> flaggedCodes;
    {
        // A signed amount is told by the group's lowest debit and credit, which the engine keeps
        // for less than a test of each entry's sign. The bounds each entry is tested against are
        // the block's variables.
        const Sql amount = "TYPE OF COLUMN CONDIA_TCE.DEBIT";
        FbStatement st(
            tr, selectInBlock("SELECT B.BALCO, B.ISF, " + phaseSums + ", MAX(CASE WHEN " + phasesInWindow(b) +
                                  " THEN 0 ELSE 1 END), MIN(B.DEBIT), MIN(B.CREDI) FROM CONDIA_TCE B "
                                  "WHERE " +
                                  scopeEntries(scope.members) + " AND " + windowDates("B.DATAE") +
                                  besideOtherPeriodsClosing(b, year) + " GROUP BY 1, 2",
                              {{"BALCO", "TYPE OF COLUMN CONDIA_TCE.BALCO"},
                               {"ISF", "TYPE OF COLUMN CONDIA_TCE.ISF"},
                               {"DEBIT", amount},
                               {"CREDI", amount},
                               {"OPENING_DEBIT", amount},
                               {"OPENING_CREDI", amount},
                               {"UNCOUNTED", "INTEGER"},
                               {"LOWEST_DEBIT", amount},
                               {"LOWEST_CREDI", amount}}));
        FbResultSet rs = st.open();
        const auto negative = [&rs](int column) {
            return !rs.isNull(column) && rs.asDecimal(column) < Money();
        };
        while (rs.next()) {
            const QString balco = rs.asString(0);
            reading.code(balco);
            if (rs.asInt(6) != 0 || negative(7) || negative(8)) {
                reading.uncounted(balco);
                // A group without a code is in no sum, whatever its entries.
                const QString compared = comparedCode(balco);
                if (!compared.isEmpty() && !flagged.contains(compared)) {
                    flagged.insert(compared);
                    flaggedCodes.emplace_back(balco);
                }
            }
            groups.push_back(WindowReading::groupSums(rs, 2));
        }
    }
    if (flagged.isEmpty()) {
        for (const JournalSums& group : groups)
            reading.take(group);
    } else {
        const int count = static_cast<int>(flaggedCodes.size());
        const bool byCode = count <= MostCodesReadAgain && count * 4 <= reading.codeCount();
        const Sql where = byCode
                              ? scopeEntriesByOtherIndex(scope.members) + " AND " +
                                    windowDates("B.DATAE + 0") + " AND " + inValues("B.BALCO", flaggedCodes)
                              : scopeEntries(scope.members) + " AND " + windowDates("B.DATAE");
        FbStatement st(tr, "SELECT B.BALCO, B.ISF, " + phaseSums + " FROM CONDIA_TCE B WHERE " + where +
                               " AND " + taken + " GROUP BY 1, 2");
        FbResultSet rs = st.open();
        while (rs.next())
            reading.take(rs, 2);
        if (byCode)
            for (const JournalSums& group : groups)
                if (!flagged.contains(comparedCode(group.balco)))
                    reading.take(group);
    }
    return std::move(reading).codes();
}

std::optional<Money> nullableAmount(const FbResultSet& rs, int index) {
    return rs.isNull(index) ? std::nullopt : std::optional<Money>(rs.asDecimal(index));
}

std::vector<StoredRow> readStoredRows(FbTransaction& tr, int mes, const Scope& scope) {
    FbStatement st(tr, "SELECT UG, BALCO, ISF, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL "
                       "FROM CONPLA_TCE_MES WHERE MES = :mes AND UG IN (" +
                           memberList(scope) + ")");
    st.set(QStringLiteral("mes"), mes);
    bindMembers(st, scope);
    FbResultSet rs = st.open();
    std::vector<StoredRow> rows;
    while (rs.next())
        rows.push_back({rs.asInt(0), rs.asString(1),
                        rs.isNull(2) ? std::nullopt : std::optional<QString>(rs.asString(2)),
                        nullableAmount(rs, 3), nullableAmount(rs, 4), nullableAmount(rs, 5),
                        nullableAmount(rs, 6)});
    return rows;
}

// An entity of the scope whose rows of the month the journal cannot give back: rows that only its
// own loaded document holds. A month loaded from the entity's file stays its file's, whatever
// entries the journal holds of it: the loader takes every entity's file but the city hall's
// (TIPO 1), and its rows carry no indicator, which every row computed here has (the record in
// DESCRITOR cannot tell, as a run records a computed month alike). Only the city hall's rows
// without one are not taken as loaded: an entity whose type was blanked, or that left the entity
// table, after its month was loaded keeps it. Beyond that, a member other than the one the rows
// are stored under loses its rows when it has no entry up to the period's end; the entity the rows
// are stored under, when no member has any.
std::optional<int> loadedEntity(FbTransaction& tr, int mes, const Scope& scope, const QDate& lastDate) {
    FbStatement rows(tr, "SELECT FIRST 1 1 FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ?");
    FbStatement loadedRows(tr, "SELECT FIRST 1 1 FROM CONPLA_TCE_MES M WHERE M.MES = ? AND M.UG = ? AND "
                               "M.ISF IS NULL AND NOT EXISTS (SELECT 1 FROM TABEMPRESA E WHERE E.EMPRESA = "
                               "M.UG AND E.TIPO = 1)");
    // The entity's entries in the order of its index, up to the first dated in the period: a
    // filter alone would first gather every entry of the entity. The date through no index (+0).
    FbStatement entries(tr, "SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = ? AND DATAE+0 <= ? ORDER BY UG");
    rows.set(0, mes);
    loadedRows.set(0, mes);
    entries.set(1, lastDate);
    const auto found = [](FbStatement& st) {
        FbResultSet rs = st.open();
        return rs.next();
    };
    const auto hasEntries = [&](int member) {
        entries.set(0, member);
        return found(entries);
    };
    bool storedRows = false;
    for (const int member : scope.members) {
        loadedRows.set(1, member);
        if (found(loadedRows))
            return member;
        rows.set(1, member);
        const bool hasRows = found(rows);
        if (member == scope.ug)
            storedRows = hasRows;
        else if (hasRows && !hasEntries(member))
            return member;
    }
    // The journal is asked only where its answer decides.
    if (storedRows && std::none_of(scope.members.begin(), scope.members.end(), hasEntries))
        return scope.ug;
    return std::nullopt;
}

// Runs one write of the month; whatever the database refuses there is a refused row.
void writeRow(FbStatement& st) {
    try {
        st.execute();
    } catch (const DbError& error) {
        throw RowRefused(error);
    }
}

// Binds the row's columns from `first` on, in the order BALCO, ISF, SALDO_INICIAL, DEBIT, CREDI,
// SALDO_FINAL. Positional: the statements run once per row.
void bindValues(FbStatement& st, int first, const TrialBalanceRow& row) {
    st.set(first, row.balco);
    st.set(first + 1, row.isf);
    st.set(first + 2, row.saldoInicial);
    st.set(first + 3, row.debit);
    st.set(first + 4, row.credi);
    st.set(first + 5, row.saldoFinal);
}

// Rows per insert statement: a call into the engine costs about as much as the row it inserts, and
// longer blocks gain nothing more.
constexpr int RowsPerBlock = 16;

// A statement inserting `count` rows of the month: parameter 0 is the month, then each row's UG,
// BALCO, ISF, SALDO_INICIAL, DEBIT, CREDI and SALDO_FINAL. The parameters take the columns' own
// types, so values convert as they would in a plain insert.
Sql insertBlock(int count) {
    static const std::array<QLatin1String, 7> Columns{
        QLatin1String("UG"),         QLatin1String("BALCO"),
        QLatin1String("ISF"),        QLatin1String("SALDO_INICIAL"),
        QLatin1String("DEBIT"),      QLatin1String("CREDI"),
        QLatin1String("SALDO_FINAL")};
    Sql params = "MES TYPE OF COLUMN CONPLA_TCE_MES.MES = ?";
    Sql body;
    for (int r = 0; r < count; ++r) {
        Sql values = ":MES";
        for (const QLatin1String column : Columns) {
            const Sql name = Sql::identifier(QStringLiteral("%1_%2").arg(column).arg(r));
            params += ", " + name + " TYPE OF COLUMN CONPLA_TCE_MES." + Sql::identifier(column) + " = ?";
            values += ", :" + name;
        }
        body += "INSERT INTO CONPLA_TCE_MES (MES, UG, BALCO, ISF, SALDO_INICIAL, DEBIT, CREDI, SALDO_FINAL) "
                "VALUES (" +
                values + ");\n";
    }
    return "EXECUTE BLOCK (" + params + ") AS BEGIN\n" + body + "END";
}

// Full blocks of rows, then one shorter block for the rest.
void insertRows(FbTransaction& tr, int mes, const std::vector<TrialBalanceRow>& rows) {
    std::size_t done = 0;
    while (done < rows.size()) {
        const std::size_t count = std::min<std::size_t>(RowsPerBlock, rows.size() - done);
        FbStatement insert(tr, insertBlock(static_cast<int>(count)));
        insert.set(0, mes);
        for (; rows.size() - done >= count; done += count) {
            for (std::size_t r = 0; r < count; ++r) {
                const int at = 1 + static_cast<int>(r) * 7;
                insert.set(at, rows[done + r].ug);
                bindValues(insert, at + 1, rows[done + r]);
            }
            writeRow(insert);
        }
    }
}

// Replaces the scope's rows of the month with `rows`, writing only the rows that differ: most of a
// recomputed month is as it was, and rewriting it would cost more than the sums themselves.
void replaceRows(FbTransaction& tr, int mes, const Scope& scope, const std::vector<TrialBalanceRow>& rows) {
    const MonthWrites writes = planMonthWrites(readStoredRows(tr, mes, scope), rows);
    if (!writes.deletions.empty()) {
        FbStatement del(tr, "DELETE FROM CONPLA_TCE_MES WHERE MES = ? AND UG = ? AND BALCO = ? "
                            "AND ISF IS NOT DISTINCT FROM ?");
        del.set(0, mes);
        for (const RowKey& key : writes.deletions) {
            del.set(1, key.ug);
            del.set(2, key.balco);
            if (key.isf)
                del.set(3, *key.isf);
            else
                del.setNull(3);
            writeRow(del);
        }
    }
    if (!writes.updates.empty()) {
        FbStatement update(tr, "UPDATE CONPLA_TCE_MES SET BALCO = ?, ISF = ?, SALDO_INICIAL = ?, "
                               "DEBIT = ?, CREDI = ?, SALDO_FINAL = ? WHERE MES = ? AND UG = ? "
                               "AND BALCO = ? AND ISF = ?");
        update.set(6, mes);
        for (const TrialBalanceRow& row : writes.updates) {
            bindValues(update, 0, row);
            update.set(7, row.ug);
            update.set(8, row.balco);
            update.set(9, row.isf);
            writeRow(update);
        }
    }
    insertRows(tr, mes, writes.insertions);
}

// What a month's computation works from, or its refusal; reads only.
std::variant<MonthSelection, Refusal> prepareMonth(FbTransaction& tr, int MES, int TIPO,
                                                   const QString& ENTIDADE) {
    bool ok = false;
    const int entity = ENTIDADE.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("entity code is not a number: " + ENTIDADE.toStdString());
    const Installation inst = readInstallation(tr);
    MonthSelection out;
    out.year = inst.year;
    out.scope = decideScope(inst.client, TIPO, entity, readEntities(tr));
    out.chart = readChart(tr);
    const std::optional<QDate> closing = needsClosingDate(MES) && out.chart.accountsWithoutN1() == 0
                                             ? readClosingDate(tr, out.scope, inst.year)
                                             : std::nullopt;
    const auto prepared = preparePeriod(MES, inst.year, out.chart, closing);
    if (const auto* refusal = std::get_if<Refusal>(&prepared))
        return *refusal;
    out.bounds = std::get<PeriodBounds>(prepared);
    return out;
}

// The month's rows as the journal gives them now, or the refusal; reads only.
struct Computed {
    std::optional<QString> refusal;
    Scope scope;
    std::vector<TrialBalanceRow> rows;
    JournalCodes codes;
};

Computed computeMonth(FbTransaction& tr, int MES, int TIPO, const QString& ENTIDADE) {
    const auto prepared = prepareMonth(tr, MES, TIPO, ENTIDADE);
    Computed out;
    if (const auto* refusal = std::get_if<Refusal>(&prepared)) {
        out.refusal = refusal->message;
        return out;
    }
    const MonthSelection& selection = std::get<MonthSelection>(prepared);
    out.scope = selection.scope;
    if (const std::optional<int> loaded = loadedEntity(tr, MES, out.scope, selection.bounds.lastDate())) {
        out.refusal = loadedRowsMessage(*loaded);
        return out;
    }
    Accumulator sums(selection.chart);
    out.codes = sumJournal(tr, out.scope, selection.bounds, selection.year, sums);
    out.codes.selection = std::make_shared<const MonthSelection>(selection);
    out.rows = sums.rows(MES, out.scope.ug);
    return out;
}

} // namespace

std::variant<MonthSelection, Refusal> monthSelection(FbTransaction& tr, int MES, const QString& ENTIDADE) {
    return prepareMonth(tr, MES, 0, ENTIDADE);
}

namespace {

Sql column(const QString& alias, const char* name) {
    return Sql::identifier(alias) + "." + Sql::identifier(QString::fromLatin1(name));
}

} // namespace

Sql scopeEntries(const std::vector<int>& members, const QString& alias) {
    Sql list;
    for (const int member : members)
        list += list.isEmpty() ? Sql("?", member) : Sql(", ?", member);
    return members.empty() ? Sql("1 = 0") : column(alias, "UG") + " IN (" + list + ")";
}

Sql windowEntries(const PeriodBounds& b, int year, const QString& alias) {
    const Sql datae = column(alias, "DATAE");
    return datae + Sql(" >= ? AND ", exerciseStart(year)) + datae + Sql(" <= ?", b.lastDate());
}

Sql signedEntries(const QString& alias) {
    return "(COALESCE(" + column(alias, "DEBIT") + ", 0) < 0 OR COALESCE(" + column(alias, "CREDI") +
           ", 0) < 0)";
}

Sql phasesInWindow(const PeriodBounds& b, const QString& alias) {
    const Sql ie = column(alias, "IE");
    // The journal's own types within a phase's range: a type the journal does not have is in
    // neither phase, whatever range it falls in. The engine tests every entry against this: the
    // shorter, the better.
    const auto typesWithin = [&ie](int first, int last) {
        std::vector<FbValue> types;
        for (const int type : journal::kEntryTypes)
            if (type >= first && type <= last)
                types.emplace_back(static_cast<std::int32_t>(type));
        return inValues(ie, types);
    };
    const Sql opening = typesWithin(INT_MIN, b.openingLastType);
    if (b.movementTypesInOpening())
        return opening;
    return "(" + opening + " OR (" + column(alias, "DATAE") + Sql(" >= ? AND ", b.movementFirst) +
           typesWithin(b.movementTypes.first, b.movementTypes.last) + "))";
}

Sql selectedInWindow(const PeriodBounds& b, const QString& alias) {
    return "(" + phasesInWindow(b, alias) + " AND NOT " + signedEntries(alias) + ")";
}

Sql selectedEntries(const PeriodBounds& b, int year, const QString& alias) {
    return windowEntries(b, year, alias) + " AND " + selectedInWindow(b, alias);
}

Sql openingEntries(const PeriodBounds& b, const QString& alias) {
    return b.splitsByType() ? column(alias, "IE") + Sql(" <= ?", b.openingLastType)
                            : column(alias, "DATAE") + Sql(" < ?", b.openingBefore);
}

Sql otherPeriodsClosing(const PeriodBounds& b, int year, const QString& alias) {
    const std::optional<QDate> day = otherPeriodsClosingDay(b, year);
    if (!day)
        return "1 = 0";
    return column(alias, "IE") + Sql(" BETWEEN ? AND ? AND ", firstTypeLeft(b), LastClosingType) +
           column(alias, "DATAE") + Sql(" = ?", *day);
}

JournalCodes readJournalCodes(FbTransaction& tr, const std::vector<int>& members, const PeriodBounds& b,
                              int year) {
    FbStatement st(tr, "SELECT B.BALCO, MAX(CASE WHEN " + selectedInWindow(b) +
                           " THEN 0 ELSE 1 END) FROM CONDIA_TCE B WHERE " + scopeEntries(members) + " AND " +
                           windowEntries(b, year) + besideOtherPeriodsClosing(b, year) + " GROUP BY B.BALCO");
    FbResultSet rs = st.open();
    JournalCodes out;
    while (rs.next()) {
        out.codes << rs.asString(0);
        if (rs.asInt(1) != 0)
            out.uncounted << rs.asString(0);
    }
    return out;
}

Outcome CALCULA_BALANCETE(FbTransaction& tr, int MES, int TIPO, const QString& ENTIDADE) {
    const Computed computed = computeMonth(tr, MES, TIPO, ENTIDADE);
    if (computed.refusal)
        return Outcome{computed.refusal, 0, std::nullopt};
    replaceRows(tr, MES, computed.scope, computed.rows);
    return Outcome{std::nullopt, computed.rows.size(), computed.codes};
}

PlannedMonth planMonth(FbTransaction& tr, int MES, int TIPO, const QString& ENTIDADE) {
    Computed computed = computeMonth(tr, MES, TIPO, ENTIDADE);
    PlannedMonth planned{computed.refusal,         MES,   computed.scope,
                         std::move(computed.rows), false, std::move(computed.codes)};
    if (!planned.refusal)
        planned.differs = !planMonthWrites(readStoredRows(tr, MES, planned.scope), planned.rows).empty();
    return planned;
}

Outcome writePlannedMonth(FbTransaction& tr, const PlannedMonth& planned) {
    if (planned.refusal)
        return Outcome{planned.refusal, 0, std::nullopt};
    replaceRows(tr, planned.mes, planned.scope, planned.rows);
    return Outcome{std::nullopt, planned.rows.size(), planned.codes};
}

Outcome CALCULA_BALANCETE(FbAttachment& conexao, int MES, int TIPO, const QString& ENTIDADE) {
    // Inside a writer's unit: a second transaction beside it would wait for its locks for ever.
    if (UnitOfWork::active(conexao)) {
        UnitOfWork unit(conexao);
        Outcome outcome = CALCULA_BALANCETE(unit.transaction(), MES, TIPO, ENTIDADE);
        unit.finish();
        return outcome;
    }
    // Read first without writing: a month computed again mostly holds its rows already, and then
    // no write transaction (a forced write to end) is begun at all.
    Computed computed;
    {
        FbTransaction read = conexao.beginRead();
        computed = computeMonth(read, MES, TIPO, ENTIDADE);
        if (computed.refusal)
            return Outcome{computed.refusal, 0, std::nullopt};
        if (planMonthWrites(readStoredRows(read, MES, computed.scope), computed.rows).empty())
            return Outcome{std::nullopt, computed.rows.size(), computed.codes};
        read.commit();
    }
    // The unit rolls back unless the whole month was written; it reads the stored rows again, as
    // they stand when it writes.
    UnitOfWork unit(conexao);
    replaceRows(unit.transaction(), MES, computed.scope, computed.rows);
    unit.finish();
    return Outcome{std::nullopt, computed.rows.size(), computed.codes};
}

Outcome CALCULA_BALANCETE(TDM& dm, int MES, int TIPO, const QString& ENTIDADE) {
    return CALCULA_BALANCETE(dm.Conexao.attachment(), MES, TIPO, ENTIDADE);
}

std::optional<QDate> closingDate(FbTransaction& tr, const QString& ENTIDADE) {
    bool ok = false;
    const int entity = ENTIDADE.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const Installation inst = readInstallation(tr);
    return readClosingDate(tr, decideScope(inst.client, 0, entity, readEntities(tr)), inst.year);
}

std::optional<QDate> closingDate(FbAttachment& conexao, const QString& ENTIDADE) {
    FbTransaction tr = conexao.beginRead();
    std::optional<QDate> date = closingDate(tr, ENTIDADE);
    tr.commit();
    return date;
}

} // namespace audesp::trialbalance
