#include "CurrentAccountFixture.h"
#include "bindings/Document.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/RunState.h"
#include "currentaccounts/SharedChecks.h"

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

using namespace audesp::xml::contascorrentes;

// A kind whose opening is looked up by type alone and whose equal consecutive keys chain, as the
// kinds from (8) on do; it stages into the suppliers' table.
constexpr JournalColumn kJournal[] = {
    {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO: "},
    {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; DOCUMENTO: ", false},
};
constexpr StagedColumn kStaged[] = {
    {"TIPO", "FORN_TIPO", Conversion::TwoDigits},
    {"NUMERO", "FORN_IDENT", Conversion::AsRead},
};
constexpr ItemElement kElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"Credor", "TIPO", ElementKind::Credor, "NUMERO"},
};

KindDescription chainedKind(bool chains) {
    return KindDescription{
        .number = 3,
        .itemTag = "CredorFornecedor",
        .itemType = &TXMLCC_CredorFornecedor_t::typeDecl,
        .table = "ADP_CCR_FORNECEDOR",
        .logLabel = "(3)Encadeado",
        .errorTag = "ERRO TAG: (3)ENCADEADO ",
        .fieldPrefix = "(3)ENCADEADO - ERRO: ",
        .journal = kJournal,
        .order = {},
        .accountLabel = "; CONTA CONTABIL: ",
        .joins = "",
        .required = {},
        .staged = kStaged,
        .elements = kElements,
        .messages = {"", "", "", "ERRO AO GRAVAR", ""},
        .chainsKey = chains,
    };
}

class Engine : public CurrentAccountDb {
public:
    // March of 2016 for entity 1, without the continuity check.
    RunState march() {
        RunState s;
        s.exercicio = "2016";
        s.year = 2016;
        s.month = 3;
        s.mm = "03";
        s.entity = "1";
        s.stagingEntity = 1;
        s.dataInicial = QDate(2016, 3, 1);
        s.dataFinal = QDate(2016, 3, 31);
        const Sql entity(" AND CONDIA_TCE.UG = ? ", std::int32_t(1));
        s.filtroData = Sql(" AND CONDIA_TCE.DATAE >= ? ", s.dataInicial) +
                       Sql(" AND CONDIA_TCE.DATAE <= ? ", s.dataFinal);
        s.filtroIeAnterior = Sql(" AND CONDIA_TCE.IE < 32 ") + entity;
        s.filtroIePeriodo = Sql(" AND CONDIA_TCE.IE < 32 ") + entity;
        s.filtroVerific = Sql(" AND CONDIA_TCE.IE NOT IN (32, 33, 34) ") + entity;
        return s;
    }

    QStringList stage(bool chains) {
        RunState s = march();
        xml::TXMLDocument doc;
        auto root = doc.Create<TXMLDetalheMovimentoMensal_t>(kDetalheMovimentoMensal,
                                                             "AUDESP_CONTASCORRENTES_2016_A");
        s.contasCorrentes = root.ContasCorrentes().Add();
        const generation::RunContext ctx = context(choices(3));
        generation::MonthlyEnv run{ctx, log, db};
        NatureChart chart(db, 2016);
        GeneratorEnv env{run, s, chart};
        gerar(chainedKind(chains), env);
        return rows("SELECT TIPO, NUMERO, SALDOINICIAL FROM ADP_CCR_FORNECEDOR ORDER BY CODIGO");
    }
};

TEST_F(Engine, EqualConsecutiveKeysOfAChainedKindKeepAZeroOpening) {
    // Opening by type 1: 100.00 credit; two documents of type 1 move in March.
    entry(QDate(2016, 2, 1), 4, kFornecedor, 0, 10000, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "A"}});
    entry(QDate(2016, 3, 1), 4, kFornecedor, 0, 100, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "A"}});
    entry(QDate(2016, 3, 2), 4, kFornecedor, 0, 200, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "B"}});
    EXPECT_EQ(stage(false), (QStringList{"01|A|100.00", "01|B|100.00"}));
    EXPECT_EQ(stage(true), (QStringList{"01|A|100.00", "01|B|0.00"}));
}

} // namespace
