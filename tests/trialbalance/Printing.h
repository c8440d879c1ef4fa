#pragma once

#include "trialbalance/Accumulator.h"

#include <ostream>

namespace audesp::trialbalance {

// Readable rows in failure messages.
inline void PrintTo(const TrialBalanceRow& r, std::ostream* os) {
    *os << "{" << r.mes << ", " << r.ug << ", " << r.balco.toStdString() << ", '" << r.isf.toStdString()
        << "', " << r.saldoInicial.toString().toStdString() << ", " << r.debit.toString().toStdString()
        << ", " << r.credi.toString().toStdString() << ", " << r.saldoFinal.toString().toStdString() << "}";
}

} // namespace audesp::trialbalance
