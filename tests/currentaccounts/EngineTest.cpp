/*
 * Runs the generator `gerar` on two made-up kind descriptions and checks what comes out. A test
 * posts journal entries, `month` builds the run state with its filters, and `stage` runs the kind
 * and reads the staged rows back. Checks then compare those rows, the lines in the log and the
 * text of the XML document. The database and the log are shared by all runs within one test, so a
 * test that runs a kind twice has to account for what the first run left behind.
 */
#include "KindsFixture.h"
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
// `TwoDigits` pads the type, so a journal value of "1" is staged as "01"; the document number goes
// through as it was read.
constexpr StagedColumn kStaged[] = {
    {"TIPO", "FORN_TIPO", Conversion::TwoDigits},
    {"NUMERO", "FORN_IDENT", Conversion::AsRead},
};
// The `Credor` element takes two staged columns, the type from TIPO and the number from NUMERO.
constexpr ItemElement kElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"Credor", "TIPO", ElementKind::Credor, "NUMERO"},
};

// `chains` reaches `chainsKey` and nothing else, so two runs that differ in it can differ in their
// result for that reason alone.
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

// What the kinds to come depart by and kinds (4) to (11) do not: a schedule's own application-code
// switch (with an element of that form only), rows the kind leaves out, an element whose blank
// column is a line, continuity only for an opening, a row loop that asks, any expense class, and a
// solution line of its own. It stages into the appropriations' table.
bool leaveOutSource99(RowContext& row) {
    // True keeps the row and false drops it before it is staged. A source of "99" is dropped,
    // while a blank one passes and reaches the element's own check.
    return row.journalText("FONGRUPO") != u"99";
}

// The two link columns belong to the key only while the application-code switch is on. With it
// off, entries that differ just in VINGRUPO fall into one detail: 100.00 under 110 and 5.00 under
// 220 become a single 105.00.
constexpr JournalColumn kScheduleJournal[] = {
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", "; VINCULO: ", true, When::WithApplicationCode},
    {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", ".", true, When::WithApplicationCode},
    {"CONDIA_TCE.CDCATEC", "CATEC", "; CATEC: "},
};
// The application code is joined from two journal columns, "110" and "000" giving "110000", and
// stays null when the switch is off. The class loses its dots, 3.3.90.00.00 becoming 33900000, and
// it is this converted form that replaces {CLASSIFICACAO} in the check line.
constexpr StagedColumn kScheduleStaged[] = {
    {.column = "FONTERECURSOS", .source = "FONGRUPO", .conversion = Conversion::PadTwo},
    {.column = "CODIGOAPLICACAO",
     .source = "VINGRUPO",
     .conversion = Conversion::OptionalApplicationCode,
     .secondSource = "VINCODIGO",
     .when = When::WithApplicationCode},
    {.column = "CLASSIFICACAO",
     .source = "CATEC",
     .conversion = Conversion::NoDots,
     .check = Check::ExpenseClass,
     .checkLine = "(12)CRONOGRAMA - ERRO: CLASSE {CLASSIFICACAO} RECUSADA"},
};
// A blank FONTERECURSOS logs `emptyLine`, yet the row remains staged. `CodigoAplicacao` follows
// the same condition as its column, so with the switch off the document has no such element.
constexpr ItemElement kScheduleElements[] = {
    {"ClassificacaoEconomicaDespesa", "CLASSIFICACAO"},
    {.tag = "FonteRecursos", .column = "FONTERECURSOS", .emptyLine = "ERRO: FONTE NÃO ENCONTRADA!!!"},
    {.tag = "CodigoAplicacao", .column = "CODIGOAPLICACAO", .when = When::WithApplicationCode},
};

// Number 7 goes with `kKindAccounts.at(7)`, the account the schedule tests post to, while the
// tests find its log row by the label "(12)Cronograma". `VincCrodes` ties the switch to
// `comVinculoCrodes`, so `comVinculo` has no effect on this kind.
KindDescription scheduleKind() {
    return KindDescription{
        .number = 7,
        .itemTag = "DotacaoOrcamentaria",
        .itemType = &TXMLCC_DotacaoOrcamentaria_t::typeDecl,
        .table = "ADP_CCR_DOTACAOORC",
        .logLabel = "(12)Cronograma",
        .errorTag = "ERRO TAG: (12)CRONOGRAMA",
        .fieldPrefix = "(12)CRONOGRAMA - ERRO: ",
        .journal = kScheduleJournal,
        .order = {},
        .accountLabel = "; CONTA CONTÁBIL: ",
        .joins = "",
        .required = {},
        .staged = kScheduleStaged,
        .elements = kScheduleElements,
        .messages = {.inverted = "",
                     .difference = "DIFERENTE ({ANTERIOR}, {SALDOINICIAL})",
                     .notFound = "NÃO ENCONTRADO ({SALDOINICIAL})",
                     .writeError = "ERRO AO GRAVAR",
                     .advice = "",
                     .zeroDetailSolution = "SOLUÇÃO: NTRE NO MÓDULO DIÁRIO AUDESP"},
        .appSwitch = AppSwitch::VincCrodes,
        .stageHook = leaveOutSource99,
    };
}

// Adds to the database fixture a run state per month, a full run of one kind, and short forms of
// both for the two kinds above.
class Engine : public KindsDb {
public:
    // A month of 2016 for entity 1, without the continuity check.
    RunState month(int m) {
        RunState s;
        s.exercicio = "2016";
        s.year = 2016;
        s.month = m;
        s.mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        s.entity = "1";
        s.stagingEntity = 1;
        // Month 3 spans 2016-03-01 to 2016-03-31. For month 14 the start, 2017-01-01, lies after
        // the end, 2016-12-31, so `filtroData` matches no entry, and all of 2016 lies before the
        // start.
        s.dataInicial = m == 14 ? QDate(2017, 1, 1) : QDate(2016, m, 1);
        s.dataFinal = m == 14 ? QDate(2016, 12, 31) : QDate(2016, m, 1).addMonths(1).addDays(-1);
        const Sql entity(" AND CONDIA_TCE.UG = ? ", std::int32_t(1));
        s.filtroData = Sql(" AND CONDIA_TCE.DATAE >= ? ", s.dataInicial) +
                       Sql(" AND CONDIA_TCE.DATAE <= ? ", s.dataFinal);
        s.filtroEntidade = entity;
        s.filtroIeAnterior = Sql(" AND CONDIA_TCE.IE < 32 ");
        s.filtroIePeriodo = Sql(" AND CONDIA_TCE.IE < 32 ");
        s.filtroVerific = Sql(" AND CONDIA_TCE.IE NOT IN (32, 33, 34) ") + entity;
        // This bound is wider than the two IE filters above: 32 and 33 pass here but fail `IE <
        // 32`, and `filtroVerific` shuts both out as well.
        s.filtroIeDetalhamento = Sql(" AND CONDIA_TCE.IE <= 33 ");
        s.filtroDetalhamento = entity + s.filtroIeDetalhamento;
        // True from month 13 on, which is why the test of the zero-detail block runs month 14.
        s.verificaDetalhamento = m >= 13;
        return s;
    }

    // Runs `kind` for the month of `s` into a fresh document and returns its table's rows.
    QStringList stage(const KindDescription& kind, RunState s, const Sql& columns) {
        // The document lives only for this call. `s` is taken by value, so the node attached below
        // never gets into the caller's state, and a caller can run the same state again.
        xml::TXMLDocument doc;
        auto root = doc.Create<TXMLDetalheMovimentoMensal_t>(kDetalheMovimentoMensal,
                                                             "AUDESP_CONTASCORRENTES_2016_A");
        s.contasCorrentes = root.ContasCorrentes().Add();
        const generation::RunContext ctx = context(choices(s.month));
        generation::MonthlyEnv run{ctx, log, db};
        NatureChart chart(db, 2016);
        CourtCodeLists codes(&court, "SP", "2016");
        GeneratorEnv env{run, s, chart, codes};
        gerar(kind, env);
        // The text is kept after the run so that a test can count tags in it, since `doc` itself
        // is gone once this returns.
        document = QString::fromLatin1(writer.documentBytes(doc, QString()));
        // Limited to the month of the run, so rows staged for an earlier month don't show up, and
        // sorted by CODIGO so that lists can be compared in a fixed order.
        return rows("SELECT " + columns + " FROM " + Sql::identifier(QString::fromUtf8(kind.table)) +
                    Sql(" WHERE MES = ? ORDER BY CODIGO", s.mm));
    }
    QStringList stage(bool chains) {
        return stage(chainedKind(chains), month(3), "TIPO, NUMERO, SALDOINICIAL");
    }
    QStringList schedule(RunState s) {
        return stage(scheduleKind(), s, "FONTERECURSOS, CODIGOAPLICACAO, SALDOFINAL");
    }
    // Amounts are in cents, 10000 being 100.00. This posts debits, which count as positive for
    // this account; tests that need a credit or another class call `entry` directly.
    void scheduleEntry(QDate date, std::int64_t debitCents, const char* fongrupo, const char* vingrupo) {
        entry(date, 4, kKindAccounts.at(7), debitCents, 0,
              {{"FONGRUPO", fongrupo},
               {"VINGRUPO", vingrupo},
               {"VINCODIGO", "000"},
               {"CDCATEC", "3.3.90.00.00"}});
    }

    QString document;
};

TEST_F(Engine, EqualConsecutiveKeysOfAChainedKindKeepAZeroOpening) {
    // Opening by type 1: 100.00 credit; two documents of type 1 move in March.
    entry(QDate(2016, 2, 1), 4, kFornecedor, 0, 10000, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "A"}});
    entry(QDate(2016, 3, 1), 4, kFornecedor, 0, 100, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "A"}});
    entry(QDate(2016, 3, 2), 4, kFornecedor, 0, 200, {{"FORN_TIPO", "1"}, {"FORN_IDENT", "B"}});
    // Without chaining each document looks its opening up by type 1 alone, because the `false` on
    // FORN_IDENT keeps the document out of that lookup, so both rows get the same 100.00.
    EXPECT_EQ(stage(false), (QStringList{"01|A|100.00", "01|B|100.00"}));
    // With chaining, B follows A with the same type, so its opening stays zero and the 100.00 is
    // counted once.
    EXPECT_EQ(stage(true), (QStringList{"01|A|100.00", "01|B|0.00"}));
}

TEST_F(Engine, AKindsOwnSwitchShapesItsKeyAndTheElementsOfItsForm) {
    scheduleEntry(QDate(2016, 3, 5), 10000, "01", "110");
    scheduleEntry(QDate(2016, 3, 6), 500, "01", "220");
    const struct {
        bool vinc, crodes;
        QStringList staged;
        // `comVinculo` is true in both cases, so the different results can come only from
        // `comVinculoCrodes`.
        qsizetype codes; // CodigoAplicacao elements
    } cases[] = {
        {true, true, {"01|110000|100.00", "01|220000|5.00"}, 2},
        {true, false, {"01|<null>|105.00"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crodes);
        RunState s = month(3);
        s.comVinculo = c.vinc;
        s.comVinculoCrodes = c.crodes;
        EXPECT_EQ(schedule(s), c.staged);
        EXPECT_EQ(document.count("<CodigoAplicacao>"), c.codes);
    }
}

TEST_F(Engine, RowsTheKindLeavesOutAreNotStagedAndABlankElementIsALine) {
    scheduleEntry(QDate(2016, 3, 5), 10000, "99", "110");
    scheduleEntry(QDate(2016, 3, 6), 500, " ", "110");
    // The 100.00 of source 99 is gone. The row with the blank source is staged with null in its
    // place, and the application code is null because the switch is off.
    EXPECT_EQ(schedule(month(3)), QStringList{"<null>|<null>|5.00"});
    EXPECT_EQ(log.errors(), (QStringList{"ERRO: FONTE NÃO ENCONTRADA!!!", QString()}));
    EXPECT_EQ(logRow("(12)Cronograma").image, generation::LogImage::Incorrect);
}

TEST_F(Engine, AKindMayLookOnlyAnOpeningUpInTheEarlierMonths) {
    // A detail that moved in February and closed it at zero.
    scheduleEntry(QDate(2016, 2, 5), 5000, "01", "220");
    entry(QDate(2016, 2, 6), 4, kKindAccounts.at(7), 0, 5000,
          {{"FONGRUPO", "01"}, {"VINGRUPO", "220"}, {"VINCODIGO", "000"}, {"CDCATEC", "3.3.90.00.00"}});
    scheduleEntry(QDate(2016, 3, 5), 100, "01", "220");
    RunState february = month(2);
    february.comVinculoCrodes = true;
    schedule(february);
    // Falsifies the stored February closing, 0.00 by the journal, so that March finds 7.00 where
    // today's journal gives an opening of zero. It must come after the February run, which creates
    // the row, and before March is staged.
    exec("UPDATE ADP_CCR_DOTACAOORC SET SALDOFINAL = 7");
    RunState march = month(3);
    march.comVinculoCrodes = true;
    march.verificasaldo = true;
    for (const bool needsOpening : {false, true}) {
        SCOPED_TRACE(needsOpening);
        log.clear();
        KindDescription kind = scheduleKind();
        // With true, a detail whose opening is zero is not looked up in the earlier month, so the
        // 7.00 goes unnoticed and no line is logged.
        kind.continuityNeedsOpening = needsOpening;
        stage(kind, march, "FONTERECURSOS");
        // The difference follows the period to send again, told once per document.
        EXPECT_EQ(log.errors(), needsOpening
                                    ? QStringList{}
                                    : (QStringList{"ATENÇÃO: O PERÍODO 02/2016, JÁ GERADO, NÃO CONFERE COM "
                                                   "O DIÁRIO DE HOJE (DIFERENÇAS ABAIXO): GERE E ENVIE "
                                                   "NOVAMENTE O PERÍODO 02/2016 ANTES DESTE.",
                                                   "DIFERENTE (7,00, 0,00)"}));
    }
}

// A user who presses Cancel while the kind stages its rows, then answers the question.
class CancellingUser : public ScriptedInteraction {
public:
    void keepResponsive() override {
        ScriptedInteraction::keepResponsive();
        // `pressed` makes this a single press. Without it, a "no" would be followed by a new
        // request at the next call, and the test expects exactly one question.
        if (log && !pressed) {
            pressed = true;
            log->requestCancel();
        }
    }
    // Not owned, and null until the test sets it, because the log is itself built from this user
    // and so has to come second.
    generation::RunLog* log = nullptr;
    bool pressed = false;
};

TEST_F(Engine, ARowLoopThatAsksGoesOnWhenTheUserSaysNo) {
    scheduleEntry(QDate(2016, 3, 5), 10000, "01", "110");
    scheduleEntry(QDate(2016, 3, 6), 500, "01", "220");
    KindDescription kind = scheduleKind();
    kind.loopAsks = true;
    // The loop value is both the answer given and the result expected: "no" withdraws the request
    // and both rows are stored, "yes" leaves it standing and none are. The run is set up here
    // rather than through `stage`, which would use the fixture's log and not the one tied to this
    // user.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        CancellingUser user;
        user.answer(cancel);
        generation::RunLog userLog(user);
        user.log = &userLog;
        RunState s = month(3);
        s.comVinculoCrodes = true;
        xml::TXMLDocument doc;
        auto root = doc.Create<TXMLDetalheMovimentoMensal_t>(kDetalheMovimentoMensal,
                                                             "AUDESP_CONTASCORRENTES_2016_A");
        s.contasCorrentes = root.ContasCorrentes().Add();
        const generation::RunContext ctx = context(choices(3));
        generation::MonthlyEnv run{ctx, userLog, db};
        NatureChart chart(db, 2016);
        CourtCodeLists codes(&court, "SP", "2016");
        GeneratorEnv env{run, s, chart, codes};
        // The first pass leaves two rows behind; emptying the table before each pass makes the
        // count show what that pass alone stored.
        exec("DELETE FROM ADP_CCR_DOTACAOORC");
        gerar(kind, env);
        EXPECT_EQ(user.questions().size(), 1u);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_DOTACAOORC"), QStringList{cancel ? "0" : "2"});
        EXPECT_EQ(userLog.cancelRequested(), cancel);
    }
}

TEST_F(Engine, AnyExpenseClassOfTheCourtMayBeAcceptedAndTheRestIsALine) {
    entry(QDate(2016, 3, 5), 4, kKindAccounts.at(7), 100, 0,
          {{"FONGRUPO", "01"}, {"CDCATEC", "3.3.90.00.00"}});
    entry(QDate(2016, 3, 5), 4, kKindAccounts.at(7), 100, 0,
          {{"FONGRUPO", "01"}, {"CDCATEC", "3.3.91.00.00"}});
    schedule(month(3));
    // The class 3.3.90.00.00 is on the court's list and logs nothing. 3.3.91.00.00 is not, and
    // appears in the line without its dots.
    EXPECT_EQ(log.errors(), QStringList{"(12)CRONOGRAMA - ERRO: CLASSE 33910000 RECUSADA"});
}

TEST_F(Engine, AKindMayWordTheSolutionOfItsZeroDetailBlock) {
    // Source 01 holds a debit of 100.00 and source 02 a credit of 100.00, so the account closes at
    // zero while its details do not. That is the case the block reports, with source 02 at
    // -100.00; the link is missing from the printed key because the switch is off.
    scheduleEntry(QDate(2016, 3, 5), 10000, "01", "110");
    entry(QDate(2016, 3, 6), 4, kKindAccounts.at(7), 0, 10000,
          {{"FONGRUPO", "02"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}, {"CDCATEC", "3.3.90.00.00"}});
    schedule(month(14));
    EXPECT_TRUE(logged("SOLUÇÃO: NTRE NO MÓDULO DIÁRIO AUDESP")) << log.errors().join('\n').toStdString();
    EXPECT_TRUE(
        logged("CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811110100; FONTE: 02; CATEC: 3.3.90.00.00 == SALDO: "
               "-100.00"));
}

} // namespace
