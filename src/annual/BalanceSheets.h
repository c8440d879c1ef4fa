#pragma once

#include "annual/AnnualContext.h"

namespace audesp::xml {
class CourtDocumentWriter;
}

namespace audesp::generation {
struct RunEnv;
}

namespace audesp::annual {

class AnnualLog;

enum class BalanceSheetsResult {
    NotFinalised, // "Diário não Finalizado em 31/12…": its message alone, nothing written
    Saved,        // the document is in the output folder
    NotSaved,     // the save failed or was refused: the folder is as it was, the error log says why
};

// GERA_BALANCOS: the balance-sheets document of the package in `context`: its header, then for
// each entity block the budget balance (from the budget tables), the financial balance (from the
// journal and annex 13-A), the balance sheet and the statement of patrimonial variations (from
// the journal, closings of 31 December included). Every section and value is a row of `log`.
// The file "AUDESP_BALANCO_ISOLADO|CONJUNTO_<year>.XML" replaces one of that name only once it is
// complete. Throws RunCancelled on a cancel (polled after each value), and database errors.
class BalanceSheets {
public:
    // `writer` outlives this object.
    explicit BalanceSheets(const xml::CourtDocumentWriter& writer) : m_writer(writer) {}

    BalanceSheetsResult GERA_BALANCOS(generation::RunEnv& env, AnnualLog& log, const AnnualContext& context);

private:
    const xml::CourtDocumentWriter& m_writer;
};

} // namespace audesp::annual
