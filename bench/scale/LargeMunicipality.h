#pragma once

#include "core/text/Decimal.h"
#include "trialbalance/Chart.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace audesp::bench {

// The size of a generated municipality. The defaults are a large one: three entities (two of them
// sharing a court code), about 6,000 chart accounts and a million journal rows in the year.
struct Scale {
    int year = 2016;
    int journalRows = 1'000'000;
    std::uint64_t seed = 2016;
};

struct EntityRow {
    int empresa = 0;
    QString nome;
    int tipo = 0; // 1: the main entity
    int codaudesp = 0;
};

struct ChartRow {
    trialbalance::ChartAccount account;
    QString titco;
    QChar dc;
};

struct JournalRow {
    int codigo = 0;
    int ug = 0;
    int ie = 0;
    QDate datae;
    QString balco;
    QString isf;
    Money debit;
    Money credit;
};

std::vector<EntityRow> entities();

// A six-level chart in the court's code shape (digits 1.1.1.2.2.2): synthetic accounts down to
// level five, analytic accounts at level six; about 6,000 accounts.
std::vector<ChartRow> chart();

// The year's journal in balanced pairs (one debit row, one credit row of the same amount), in
// order of `codigo`: the opening balances on 1 January (type 1), the initial budget (2), the
// routine of the year (4) and entries independent of execution (10), and on 31 December the
// entries of the 13th period (32, 33) and the final closing (34). Deterministic for a seed.
// Streams the rows to `sink`, holding none.
void journal(const Scale& scale, const std::vector<ChartRow>& chart,
             const std::function<void(const JournalRow&)>& sink);

} // namespace audesp::bench
