/*
 * Nets journal sums into the receipt and expense rows of the annex. annex13A first fetches the
 * amounts to take out again (c38, d39, d40 and the balances by expense group), then adds the
 * journal's accounts into rows keyed by n3, adjusts the rows of 211, 212, 213 and of classes 3 and
 * 4, and nets them last. annexSums totals the finished rows. Each query opens and commits a read
 * transaction of its own, so a single view of the data across them is up to the caller.
 */
#include "annual/Annex13A.h"

#include "annual/JournalSums.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <map>
#include <optional>
#include <utility>

namespace audesp::annual {

namespace {

using journal::Year;

// The accounts the annex groups, by prefix, with the prefixes each one leaves out.
struct AnnexAccounts {
    const char* prefix;
    std::vector<std::pair<const char*, const char*>> outside{}; // ranges of the first seven digits
};

// No prefix here begins with another one, so at most one entry matches an account and the order of
// the table is free. Keep it that way: inAnnex stops at the first match, so a "11" placed before
// "114" would hide the range that 114 leaves out.
const AnnexAccounts kAccounts[] = {
    {"112"}, {"113"}, {"114", {{"1141109", "1141114"}}},
    {"115"}, {"119"}, {"121"},
    {"122"}, {"123"}, {"124"},
    {"211"}, {"212"}, {"213"},
    {"214"}, {"217"}, {"218", {{"21881", "21881"}}},
    {"221"}, {"222"}, {"223"},
    {"224"}, {"227"}, {"228"},
    {"229"}, {"23"},  {"3"},
    {"4"},
};

bool inAnnex(const QString& account) {
    for (const AnnexAccounts& a : kAccounts) {
        if (!account.startsWith(QLatin1String(a.prefix)))
            continue;
        for (const auto& [from, to] : a.outside) {
            // The lower bound's length sets how many leading digits are compared, so both bounds
            // of a range need the same length; text order then equals number order. Account
            // 114111200 gives 1141112, which lies between 1141109 and 1141114, and is left out;
            // 114111500 gives 1141115 and stays in.
            const QString head = account.left(static_cast<int>(qstrlen(from)));
            if (head >= QLatin1String(from) && head <= QLatin1String(to))
                return false;
        }
        return true;
    }
    return false;
}

// Equal sides give zero in both results, and at most one of them ends above zero. A side that an
// adjustment made negative still counts: credits of 0.00 against debits of -50.00 give receita
// 50.00.
void setResult(AnnexRow& row) {
    row.receita = row.credi > row.debit ? row.credi - row.debit : Decimal::fromCents(0);
    row.despesa = row.debit > row.credi ? row.debit - row.credi : Decimal::fromCents(0);
}

// Account 113110000 gives n1 100000000, n2 110000000 and n3 113000000. Account 231100000 stops at
// 230000000 for both n2 and n3, and 351120100 gives 300000000 in all three, so a whole class 3 or
// 4 falls into one row.
AnnexRow grouped(const QString& account) {
    AnnexRow row;
    const QString digit = account.left(1);
    row.n1 = digit + QStringLiteral("00000000");
    const bool result = digit == u"3" || digit == u"4";
    row.n2 = result ? row.n1 : account.left(2) + QStringLiteral("0000000");
    row.n3 = result                                    ? row.n1
             : account.startsWith(QLatin1String("23")) ? row.n2
                                                       : account.left(3) + QStringLiteral("000000");
    return row;
}

// A sum of CdsSaldo3_4: nothing when no entry of its accounts exists.
std::optional<Decimal> balance(FbAttachment& db, const Sql& amount, const Sql& accounts, const Year& y,
                               const EntityScope& scope) {
    FbTransaction tr = db.beginRead();
    // The caller's account conditions are joined by OR and need the brackets, or the year and
    // scope filters would bind to single alternatives only. `amount` follows SELECT directly and
    // has to bring its own leading blank.
    FbStatement st(tr, "SELECT" + amount + ", COUNT(*)" + journal::from(true) + " WHERE C.IE < 34 AND" +
                           journal::ofTheYear(y) + " AND (" + accounts + Sql(")") + scope.filter());
    FbResultSet rs = st.open();
    std::optional<Decimal> out;
    // A sum without GROUP BY yields one row even when nothing matched, so the count is what tells
    // "no entries" from entries that add up to zero.
    if (rs.next() && rs.asInt64(1) > 0)
        out = rs.asDecimal(0).rounded(2).withScale(2);
    rs.close();
    tr.commit();
    return out;
}

// CdsSaldoFinal: the balance (never negative) of each expense group and account, over the entries
// the financial balance counts as inscriptions and payments.
std::map<std::pair<QString, QString>, Decimal> finalBalances(FbAttachment& db, const Year& y,
                                                             const EntityScope& scope) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, "SELECT" + journal::expenseGroup() +
                           ", C.BALCO, SUM(COALESCE(C.CREDI, 0)), SUM(COALESCE(C.DEBIT, 0))" +
                           journal::from(false) + " WHERE" + journal::ofTheYear(y) + " AND ((C.IE < 34 AND" +
                           journal::inscriptions() + ") OR" + journal::payments() + ")" + scope.filter() +
                           " GROUP BY 1, 2");
    FbResultSet rs = st.open();
    std::map<std::pair<QString, QString>, Decimal> out;
    while (rs.next()) {
        const Decimal credi = rs.asDecimal(2);
        const Decimal debit = rs.asDecimal(3);
        // Only the size of the difference is kept: credits of 100.00 and debits of 140.00 give
        // 40.00, as the reverse would. The key texts are trimmed because the lookup in annex13A
        // compares them exactly.
        out[{rs.asString(0).trimmed(), rs.asString(1).trimmed()}] =
            (credi > debit ? credi - debit : debit - credi);
    }
    rs.close();
    tr.commit();
    return out;
}

} // namespace

std::vector<AnnexRow> annex13A(FbAttachment& db, int year, const EntityScope& scope) {
    const Year y(year);
    // One sum with two signs: accounts under 62213 count credits less debits, the others debits
    // less credits. An absent result differs from zero: zero leaves the debit of row 3 as it was,
    // an absent one sets it to zero.
    const std::optional<Decimal> c38 =
        balance(db,
                Sql(" SUM(CASE WHEN C.BALCO LIKE '62213%' THEN COALESCE(C.CREDI, 0) - COALESCE(C.DEBIT, 0) "
                    "ELSE COALESCE(C.DEBIT, 0) - COALESCE(C.CREDI, 0) END)"),
                Sql("C.BALCO LIKE '35112%' OR C.BALCO LIKE '35132%' OR C.BALCO LIKE '62213%' OR") +
                    journal::sevenDigits("3512201", "3512207"),
                y, scope);
    const std::optional<Decimal> d39 =
        balance(db, journal::creditsLessDebits(),
                Sql("C.BALCO LIKE '45112%' OR C.BALCO LIKE '45132%' OR C.BALCO LIKE '6212%' OR") +
                    journal::sevenDigits("4512201", "4512208"),
                y, scope);
    const std::optional<Decimal> d40 =
        balance(db, journal::creditsLessDebits(), Sql("C.BALCO LIKE '6213%'"), y, scope);
    const auto saldos = finalBalances(db, y, scope);

    std::map<QString, AnnexRow> rows; // by n3
    {
        FbTransaction tr = db.beginRead();
        // Entries with IE of 1 or less stay out of the rows, while balance() sets only the upper
        // limit.
        FbStatement st(tr, Sql("SELECT C.BALCO, SUM(COALESCE(C.CREDI, 0)), SUM(COALESCE(C.DEBIT, 0))") +
                               journal::from(true) + " WHERE C.IE > 1 AND C.IE < 34 AND" +
                               journal::ofTheYear(y) + scope.filter() + Sql(" GROUP BY C.BALCO"));
        FbResultSet rs = st.open();
        while (rs.next()) {
            const QString account = rs.asString(0).trimmed();
            if (!inAnnex(account))
                continue;
            AnnexRow row = grouped(account);
            // The first account of a group creates the row; later ones find it by n3 and only add
            // their sums.
            auto [it, added] = rows.try_emplace(row.n3, std::move(row));
            it->second.credi += rs.asDecimal(1);
            it->second.debit += rs.asDecimal(2);
        }
        rs.close();
        tr.commit();
    }

    // A pair without entries counts as zero, so a reduction can name groups that the year does not
    // have.
    const auto S = [&saldos](const char* group, const char* account) {
        const auto it = saldos.find({QString::fromLatin1(group), QString::fromLatin1(account)});
        return it == saldos.end() ? Decimal::fromCents(0) : it->second;
    };
    // The reductions of the payable rows by the expense groups their payments belong to.
    const auto reduce = [&S](AnnexRow& row, std::initializer_list<const char*> groups) {
        for (const char* g : groups) {
            row.debit -= S(g, "891210200") + S(g, "891220300");
            row.credi -= S(g, "531700000") + S(g, "532700000");
        }
    };
    std::vector<AnnexRow> out;
    // The map runs in key order, which gives the result its order by n3.
    for (auto& [n3, row] : rows) {
        row.credi = row.credi.withScale(2);
        row.debit = row.debit.withScale(2);
        bool adjusted = true;
        if (n3.startsWith(QLatin1String("211")))
            reduce(row, {"1"});
        else if (n3.startsWith(QLatin1String("212")))
            reduce(row, {"2"});
        else if (n3.startsWith(QLatin1String("213")))
            reduce(row, {"3", "4", "5", "6"});
        else if (n3.startsWith(QLatin1Char('3')))
            row.debit = c38 ? row.debit - *c38 : Decimal::fromCents(0);
        else if (n3.startsWith(QLatin1Char('4')))
            row.credi =
                (d39 ? row.credi - *d39 : Decimal::fromCents(0)) - d40.value_or(Decimal::fromCents(0));
        else
            adjusted = false;
        // The mark tells that the row belongs to an adjusted group, even when the amounts taken
        // out were all zero.
        if (adjusted)
            row.calculado = QStringLiteral("S");
        // Has to follow the adjustments, since it nets credi and debit as they stand now.
        setResult(row);
        out.push_back(std::move(row));
    }
    return out;
}

AnnexSums annexSums(const std::vector<AnnexRow>& rows) {
    AnnexSums sums{Decimal::fromCents(0), Decimal::fromCents(0)};
    for (const AnnexRow& row : rows) {
        sums.receita += row.receita;
        sums.despesa += row.despesa;
    }
    return sums;
}

} // namespace audesp::annual
