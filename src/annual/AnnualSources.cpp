#include "annual/AnnualSources.h"

#include "annual/BudgetTables.h"
#include "generation/JournalRowsLeftOut.h"

namespace audesp::annual {

namespace {

using generation::countedWhen;
using generation::holds;
using generation::LeftOutReason;
using generation::RowColumn;
using generation::RowSource;
namespace j = journal;

// The accounts some statement or the annex reads: the balance-sheet and result classes, the
// budget's revenue and expense, the unpaid commitments and their payments.
const Sql kReadAccounts(
    " (C.BALCO LIKE '1%' OR C.BALCO LIKE '2%' OR C.BALCO LIKE '3%' OR C.BALCO LIKE '4%' OR C.BALCO LIKE "
    "'6212%' OR C.BALCO LIKE '6213%' OR C.BALCO LIKE '62213%' OR C.BALCO LIKE '5317%' OR C.BALCO LIKE "
    "'5327%' OR C.BALCO LIKE '6311%' OR C.BALCO LIKE '6317%' OR C.BALCO LIKE '8912102%' OR C.BALCO LIKE "
    "'8912203%') ");

const Sql kBalanceSheet(" (C.BALCO LIKE '1%' OR C.BALCO LIKE '2%') ");

// A row whose debit or credit is blank and whose other amount is nothing: a hand-made row whose
// amount was forgotten. The figures read it as zero, and the annex would then hand a revenue or an
// expense its control row lacks to the extra-budget figures, where the cash roll still holds.
const Sql kBlankAmount(" (C.DEBIT IS NULL OR C.CREDI IS NULL) AND COALESCE(C.DEBIT, 0) = 0 AND "
                       "COALESCE(C.CREDI, 0) = 0 ");

Sql either(const Sql& a, const Sql& b) {
    return Sql("(") + a + Sql(" OR ") + b + Sql(")");
}

// "NOT `when` OR `then`", NULL-safe: `then` holds wherever `when` does.
Sql wherever(const Sql& when, const Sql& then) {
    return Sql("(") + holds(when) + Sql(" = 0 OR ") + holds(then) + Sql(" = 1)");
}

RowSource journalSource(const j::Year& y, const Sql& package) {
    const Sql financial = j::indicator("F");
    const Sql known = Sql("TABEMPRESA.EMPRESA IS NOT NULL AND ") + package;
    const Sql readable = known + Sql(" AND") + j::ofTheYear(y) + Sql(" AND P.BALCO IS NOT NULL AND ") +
                         wherever(kBalanceSheet, either(financial, j::indicator("P"))) + Sql(" AND ") +
                         wherever(j::anyCash(), financial + Sql(" AND P6.BALCO IS NOT NULL")) + Sql(" AND ") +
                         holds(j::cashOfTheOpeningOnly()) + Sql(" = 0 AND ") +
                         wherever(j::deposits(), financial) + Sql(" AND ") +
                         wherever(either(j::inscriptions(), j::payments()), j::foundByTheAnnex()) +
                         Sql(" AND ") + holds(kBlankAmount) + Sql(" = 0");
    RowSource s;
    s.kind = QStringLiteral("Lançamento");
    s.from = Sql("CONDIA_TCE C LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = C.UG LEFT JOIN CONPLA_TCE P ON "
                 "P.BALCO = C.BALCO LEFT JOIN CONPLA_TCE P6 ON P6.BALCO = P.N6");
    s.candidates = Sql("1 = 1");
    s.placements = countedWhen(readable);
    s.outByRule = {Sql("TABEMPRESA.EMPRESA IS NOT NULL AND ") + holds(package) + Sql(" = 0"),
                   Sql("P.BALCO IS NOT NULL AND ") + holds(kReadAccounts) + Sql(" = 0")};
    s.reasons = generation::journalReasons(QStringLiteral("C"), y.first.year());
    const std::vector<LeftOutReason> own{
        {j::signedAmount(), QStringLiteral("lançamento com valor negativo")},
        {kBalanceSheet + Sql(" AND ") + holds(either(financial, j::indicator("P"))) + Sql(" = 0"),
         QStringLiteral(
             "indicador de superávit financeiro (ISF ou IDENTIFICADOR_SUP_FINAN) que não é 'F' nem "
             "'P'")},
        {either(j::anyCash(), j::deposits()) + Sql(" AND ") + holds(financial) + Sql(" = 0"),
         QStringLiteral(
             "conta de caixa ou de depósitos de terceiros sem o indicador de superávit financeiro 'F'")},
        {j::anyCash() + Sql(" AND P6.BALCO IS NULL"),
         QStringLiteral("conta de caixa cujo nível 6 (N6) o plano de contas não tem")},
        {j::cashOfTheOpeningOnly(),
         QStringLiteral("conta de caixa de 11112 fora de 1111200, que o saldo do exercício anterior lê e o "
                        "saldo do exercício atual não")},
        {either(j::inscriptions(), j::payments()),
         QStringLiteral(
             "restos a pagar sem grupo de despesa de 1 a 6 (CDCATEC) ou fora das contas 531700000, "
             "532700000, 891210200 e 891220300, que o anexo 13-A não tira dos valores a pagar")},
        {kBlankAmount, QStringLiteral("lançamento com débito ou crédito em branco")},
    };
    s.reasons.insert(s.reasons.end(), own.begin(), own.end());
    s.columns = generation::journalColumns(QStringLiteral("C"));
    s.atStake = generation::journalAtStake(QStringLiteral("C"));
    return s;
}

// The final closing never moves the cash or third parties' deposits: such a row is read by the
// balance sheet and by none of the financial balance's cash figures, so the cash roll holds over
// it (a pair on one account, or both legs of a receipt) while the two statements part.
std::vector<LeftOutReason> journalFlaws() {
    return {{Sql("C.IE = 34 AND ") + either(j::anyCash(), j::deposits()),
             QStringLiteral("lançamento de encerramento final (tipo 34) em conta de caixa ou de depósitos de "
                            "terceiros, que o balanço financeiro não lê como o balanço patrimonial")}};
}

} // namespace

std::vector<CheckedSource> annualSources(const j::Year& y, const std::vector<EntityBlock>& blocks) {
    const Sql package = packageCondition(blocks);
    std::vector<CheckedSource> out{{journalSource(y, package), journalFlaws()}};
    for (CheckedSource& s : budget::sources(y, package))
        out.push_back(std::move(s));
    return out;
}

} // namespace audesp::annual
