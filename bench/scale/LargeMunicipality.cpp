/*
 * Builds a synthetic municipality in memory: three fixed entities, a chart of accounts grown by
 * recursion and a stream of paired journal rows. chart() returns synthetic and analytic accounts
 * together; journal() takes such a chart, keeps the analytic ones and hands a debit and a credit
 * row at a time to the caller's sink. Its draws come from one engine seeded by the scale, so
 * adding, dropping or reordering a draw changes the rows that follow for the same seed.
 */
#include "LargeMunicipality.h"

#include <array>
#include <random>

namespace audesp::bench {

namespace {

constexpr std::array<int, trialbalance::AccountLevels> LevelDigits{1, 1, 1, 2, 2, 2};
// Multiplied down the levels these give 8, 24, 72, 288, 1,152 and 4,608 accounts: 4,608 analytic
// and 1,544 synthetic, 6,152 rows in total. A count must fit the digits its level has in
// LevelDigits.
constexpr std::array<int, trialbalance::AccountLevels> Children{8, 3, 3, 4, 4, 4}; // per parent

// Levels from `depth` on are written as zeros whatever `parts` holds there, so codes have nine
// digits: parts 1, 2, 3, 4 at depth 4 give 123040000.
QString code(const std::array<int, trialbalance::AccountLevels>& parts, int depth) {
    QString text;
    for (int level = 0; level < trialbalance::AccountLevels; ++level) {
        const int value = level < depth ? parts[static_cast<size_t>(level)] : 0;
        text += QString::number(value).rightJustified(LevelDigits[static_cast<size_t>(level)], u'0');
    }
    return text;
}

// Pushes a parent before its children. `parts` is scratch space shared by the whole recursion;
// values left in its deeper levels by an earlier branch do no harm because code() masks them.
void addAccounts(std::vector<ChartRow>& rows, std::array<int, trialbalance::AccountLevels>& parts,
                 int depth) {
    if (depth == trialbalance::AccountLevels)
        return;
    for (int i = 1; i <= Children[static_cast<size_t>(depth)]; ++i) {
        parts[static_cast<size_t>(depth)] = i;
        const int levels = depth + 1;
        ChartRow row;
        row.account.balco = code(parts, levels);
        row.account.synthetic = levels < trialbalance::AccountLevels;
        // The ancestors' codes, then the account's own: 123040000 gets 100000000, 120000000,
        // 123000000 and itself.
        for (int l = 0; l < levels; ++l)
            row.account.levels[static_cast<size_t>(l)] = code(parts, l + 1);
        // Assets and liabilities carry a financial-surplus indicator of their own.
        if (!row.account.synthetic && parts[0] <= 2)
            row.account.defaultIndicator = (i % 2) ? QStringLiteral("F") : QStringLiteral("P");
        row.titco = QStringLiteral("CONTA ") + row.account.balco;
        row.dc = (parts[0] % 2) ? u'D' : u'C';
        rows.push_back(row);
        addAccounts(rows, parts, levels);
    }
}

// The day of the year's routine an entry falls on: any day from 2 January to 31 December.
QDate routineDay(std::mt19937_64& random, int year) {
    const QDate first(year, 1, 2);
    // Both ends count, so the leap year 2016 has 365 possible days.
    const auto span = static_cast<std::uint64_t>(first.daysTo(QDate(year, 12, 31)) + 1);
    return first.addDays(static_cast<qint64>(random() % span));
}

} // namespace

std::vector<EntityRow> entities() {
    return {{1, QStringLiteral("PREFEITURA MUNICIPAL"), 1, 1001},
            {2, QStringLiteral("CAMARA MUNICIPAL"), 2, 1001},
            {3, QStringLiteral("INSTITUTO DE PREVIDENCIA"), 3, 1003}};
}

std::vector<ChartRow> chart() {
    std::vector<ChartRow> rows;
    std::array<int, trialbalance::AccountLevels> parts{};
    addAccounts(rows, parts, 0);
    return rows;
}

void journal(const Scale& scale, const std::vector<ChartRow>& chart,
             const std::function<void(const JournalRow&)>& sink) {
    // Points into the caller's chart. At least one analytic account is needed, since pick() takes
    // a remainder by this size.
    std::vector<const ChartRow*> analytic;
    for (const ChartRow& row : chart)
        if (!row.account.synthetic)
            analytic.push_back(&row);
    std::mt19937_64 random(scale.seed);
    const auto pick = [&] { return analytic[random() % analytic.size()]; };
    const auto indicator = [&]() -> QString {
        switch (random() % 4) {
        case 0:
            return QStringLiteral("F");
        case 1:
            return QStringLiteral("P");
        default:
            return {}; // most entries take their account's default
        }
    };
    const int pairs = scale.journalRows / 2;
    // A million rows make 500,000 pairs: 10,000 opening, 10,000 budget, and from pair 495,000 on
    // 1,250 of type 32, 1,250 of type 33 and 2,500 of type 34.
    const int yearEnd = pairs - pairs / 100; // the last hundredth closes the year
    int codigo = 0;
    for (int n = 0; n < pairs; ++n) {
        JournalRow debit;
        // The main entity keeps most of the journal; the chamber and the fund the rest.
        const auto share = random() % 10;
        debit.ug = share < 7 ? 1 : share < 9 ? 2 : 3;
        if (n < pairs / 50) {
            debit.ie = 1;
            debit.datae = QDate(scale.year, 1, 1);
        } else if (n < pairs / 25) {
            debit.ie = 2;
            debit.datae = QDate(scale.year, 1, 2);
        } else if (n < yearEnd) {
            debit.ie = random() % 20 == 0 ? 10 : 4;
            debit.datae = routineDay(random, scale.year);
        } else {
            const int closing = n - yearEnd;
            debit.ie = closing < pairs / 400 ? 32 : closing < pairs / 200 ? 33 : 34;
            debit.datae = QDate(scale.year, 12, 31);
        }
        const auto cents = static_cast<std::int64_t>(random() % 10'000'000) + 1;
        // Copied before the code, account, indicator and amounts are set, so the two rows share
        // entity, type and date but draw their accounts separately.
        JournalRow credit = debit;
        debit.codigo = ++codigo;
        debit.balco = pick()->account.balco;
        debit.isf = indicator();
        debit.debit = Money::fromCents(cents);
        debit.credit = Money::fromCents(0);
        credit.codigo = ++codigo;
        credit.balco = pick()->account.balco;
        credit.isf = indicator();
        credit.debit = Money::fromCents(0);
        credit.credit = Money::fromCents(cents);
        sink(debit);
        sink(credit);
    }
}

} // namespace audesp::bench
