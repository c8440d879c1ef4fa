/*
 * Gives GoogleTest a text form for trial-balance rows and row keys. The framework finds PrintTo by
 * argument-dependent lookup, so both overloads have to stay in the namespace of the types they
 * print.
 */
#pragma once

#include "trialbalance/Accumulator.h"
#include "trialbalance/MonthRows.h"

#include <ostream>
#include <string>

namespace audesp::trialbalance {

// Readable rows in failure messages.
inline void PrintTo(const TrialBalanceRow& r, std::ostream* os) {
    *os << "{" << r.mes << ", " << r.ug << ", " << r.balco.toStdString() << ", '" << r.isf.toStdString()
        << "', " << r.saldoInicial.toString().toStdString() << ", " << r.debit.toString().toStdString()
        << ", " << r.credi.toString().toStdString() << ", " << r.saldoFinal.toString().toStdString() << "}";
}

// An absent isf prints as null without quotes, which keeps it apart from an empty one, printed as
// ''.
inline void PrintTo(const RowKey& k, std::ostream* os) {
    *os << "{" << k.ug << ", " << k.balco.toStdString() << ", "
        << (k.isf ? "'" + k.isf->toStdString() + "'" : std::string("null")) << "}";
}

} // namespace audesp::trialbalance
