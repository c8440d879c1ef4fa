/*
 * Describes nine kinds of current-account rows as constant tables, and ends by gathering each
 * kind's tables into one KindDescription. Data passes through them by name: a journal column reads
 * an expression under an alias, a staged column converts that alias into a column of the kind's
 * table, and an element or a message placeholder takes the staged column. CONDIA_TCE.FONGRUPO thus
 * becomes FONGRUPO, then FONTERECURSOS, then the tag FonteRecursos. These links are plain strings
 * that the compiler does not match, so a rename must be followed through every table of the kind.
 * The only code run for each row is the stage hook of (27).
 */
#include "currentaccounts/KindRows.h"

#include "bindings/ContasCorrentes.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/KindParts.h"
#include "currentaccounts/RunState.h"

#include <array>

// Kinds (27) to (35): the appropriation used, the commitments issued and liquidated, the receiving
// and granting bodies, the pension transfers, the schedules of financial and pension transfers and
// the budget-revenue anticipations.
namespace audesp::currentaccounts {

namespace {

using namespace audesp::xml::contascorrentes;

// The court codes of the budget entity of an entry, from its entity, its own units or its location.
constexpr std::array<JournalColumn, 3> unitColumns(const char* orgaoLabel) {
    // The label is a parameter because (27) and (28) word it differently. COALESCE takes the
    // entry's own unit code first and the code of its location only when that is null; the entity
    // code has no such fallback. The three TAB tables are not named in a kind's joins text, so a
    // kind that uses these columns must set unitJoins, as (27) to (29) do.
    return {JournalColumn{"TABEMPRESA.CODAUDESP", "ORGAO", orgaoLabel},
            JournalColumn{"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "UO", "; UO: "},
            JournalColumn{"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)", "UE", "; UE: "}};
}
// The expressions repeat those of unitColumns word for word, so a unit is judged after the
// fallback: an entry with a null UO whose location has a code is not blank. Change both places
// together, or the check and the key will look at different values.
constexpr std::array<RequiredColumn, 3> kUnitsRequired{
    RequiredColumn{"TABEMPRESA.CODAUDESP", "**Campo Orgão (UG) não pode ser vazio"},
    RequiredColumn{"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)",
                   "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
    RequiredColumn{"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)",
                   "**Campo Unidade Executora (UE) não pode ser vazio"},
};
// The programme of an expense: function, subfunction, programme and action.
constexpr std::array<JournalColumn, 4> kProgrammeJournal{
    JournalColumn{"CONDIA_TCE.CDFUNCAO", "FUNCAO", "; FUNÇÃO: "},
    JournalColumn{"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "; SUBFUNÇÃO: "},
    JournalColumn{"CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "; PROGRAMA: "},
    JournalColumn{"CONDIA_TCE.CDPROJATIV", "PROJATIV", "; PROJATIV: "},
};
// These are the same four expressions as in kProgrammeJournal, paired with the line that names the
// blank field. (27) and (31) share both tables, so an edit here shows in the logs of both kinds.
constexpr std::array<RequiredColumn, 4> kProgrammeRequired{
    RequiredColumn{"CONDIA_TCE.CDFUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDSUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDPROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDPROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"},
};
// Takes the prefix as a macro argument so that it stays a string literal and each kind can build
// its own lines at compile time. The names given are the journal aliases, since a blank is told
// about the column that was read.
#define AUDESP_CC_PROGRAMME(PREFIX)                                                                          \
    programatica(AUDESP_CC_VAZIO(PREFIX, "FUNCAO"), AUDESP_CC_VAZIO(PREFIX, "SUBFUNCAO"),                    \
                 AUDESP_CC_VAZIO(PREFIX, "PROGRAMA"), AUDESP_CC_VAZIO(PREFIX, "PROJATIV"))
// The fourth element reads ACAO, while the journal's alias for the same value is PROJATIV. From
// staging onward the value goes by ACAO, in the elements as well as in the detail lines.
constexpr std::array<ItemElement, 4> kProgrammeElements{
    ItemElement{"Funcao", "FUNCAO"},
    ItemElement{"SubFuncao", "SUBFUNCAO"},
    ItemElement{"Programa", "PROGRAMA"},
    ItemElement{"Acao", "ACAO"},
};

// The resource source and the application code as the zero-detail lines name them.
constexpr std::array<JournalColumn, 3> kSourceJournal{
    JournalColumn{"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    JournalColumn{"CONDIA_TCE.VINGRUPO", "VINGRUPO", "; VINCULO: "},
    JournalColumn{"CONDIA_TCE.VINCODIGO", "VINCODIGO", "."},
};
// The requirements of the source and the application code are single constants, not an array,
// since their position varies: (27) and (31) put the source first, while (33), (34) and (35) put
// it after the two parts of the code.
constexpr RequiredColumn kFonteRequired{"CONDIA_TCE.FONGRUPO",
                                        "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"};
// (33) and (34) take only the expression and the line from this constant and from the next, and
// add their own condition and flag. An edit to either text therefore reaches them too.
constexpr RequiredColumn kVingrupoRequired{
    "CONDIA_TCE.VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"};
// The second half of the application code is checked apart from the group, so an entry with a
// group but no detail can be told exactly which half is blank.
constexpr RequiredColumn kVincodigoRequired{
    "CONDIA_TCE.VINCODIGO", "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"};
// The month belongs to the key of the two schedules, (33) and (34), and only they ask for it. Both
// read MES under an alias of their own.
constexpr RequiredColumn kMesRequired{"CONDIA_TCE.MES", "**Campo Mês de Referência (MES) não pode ser vazio"};
// The group and its detail; a blank pair is told by the kind's "E/OU" line.
constexpr StagedColumn kApplicationCode{.column = "CODIGOAPLICACAO",
                                        .source = "VINGRUPO",
                                        .conversion = Conversion::ApplicationCode,
                                        .secondSource = "VINCODIGO"};
// The order matters here: the schedules and (35) pick these by index, [0] for the source and [1]
// for the application code. Swapping them would compile and exchange the two in those kinds.
constexpr std::array<ItemElement, 2> kSourceElements{
    ItemElement{"FonteRecursos", "FONTERECURSOS"},
    ItemElement{"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
};
// Kinds (30) to (35) open their item with this plain entity, while (27) to (29) open theirs with
// kBudget. None of the kinds' own staged lists fills ENTIDADE_AUDESP; it is not read from an alias
// declared here.
constexpr ItemElement kEntidade{"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer};
// One element takes three staged columns, in the order entity, budget unit, executing unit. A kind
// that lists it must therefore stage ORGAO, UO and UE, which the shared unit columns do for (27)
// to (29).
constexpr ItemElement kBudget{"EntidadeOrcamentaria", "ORGAO", ElementKind::Budget, "UO", "UE"};

// Closes the detail of all nine kinds. It has no final punctuation because the balance lines go on
// after it, either with "!" or with the balance that was found.
#define AUDESP_CC_TAIL "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"
// The three balance lines of a kind: its prefix, the head its detail starts with (and the one the
// difference line uses) and the detail.
#define AUDESP_CC_BALANCE_LINES(PREFIX, HEAD, DIFFERENCE_HEAD, DETAIL)                                       \
    .inverted = PREFIX HEAD DETAIL " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",  \
    .difference = PREFIX                                                                                     \
        "SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) " DIFFERENCE_HEAD  \
            DETAIL "!",                                                                                      \
    .notFound = PREFIX HEAD DETAIL " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!"

// ---- (27) DotacaoUtilizada: by the full budget classification of the expense ----

#define AUDESP_CC_DOTACAO_PREFIX "(27)DOTAÇÃOUTILIZADA - ERRO: "
// Eleven columns make up the key: three for the units, four for the programme, the category and
// three for the source. Each label carries its own separator, so the values can be strung together
// as they come; a group 110 with detail 000 reads "; VINCULO: 110.000" because the label of
// VINCODIGO is just a dot.
constexpr auto kDotacaoJournal =
    join(unitColumns("; ORGÃO: "), kProgrammeJournal,
         std::array{JournalColumn{"CONDIA_TCE.CDCATEC", "CATEC", "; CATEC: "}}, kSourceJournal);
// Names the aliases of the journal, not table columns, between UG and BALCO, which are not in the
// kind's own journal list. The sequence differs from the journal's: the application code comes
// before the source. A column added to the journal does not enter this order by itself.
constexpr const char* kDotacaoOrder[] = {"UG",        "ORGAO",    "UO",       "UE",    "FUNCAO",
                                         "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CATEC", "VINGRUPO",
                                         "VINCODIGO", "FONGRUPO", "BALCO"};
// Holds one requirement for each of the eleven journal columns. The source and the application
// code lead here although the journal reads them last; the position in this list is independent of
// the position in the key.
constexpr auto kDotacaoRequired = join(
    std::array{kFonteRequired, kVingrupoRequired, kVincodigoRequired}, kUnitsRequired, kProgrammeRequired,
    std::array{
        RequiredColumn{"CONDIA_TCE.CDCATEC", "**Campo Categoria Econômica (CDCATEC) não pode ser vazio"}});
// The category is staged under another name, CLASSIFICACAO, and its check line prints both forms:
// the one read from the journal in parentheses and the converted one after the arrow. The class is
// also checked for being an analytic one, so a code that is filled in can still be refused.
// CODIGOAPLICACAO has to stay in this list, because askForOpening reads it from the staged values.
constexpr auto kDotacaoStaged =
    join(AUDESP_CC_UNIDADES(AUDESP_CC_DOTACAO_PREFIX), AUDESP_CC_PROGRAMME(AUDESP_CC_DOTACAO_PREFIX),
         std::array{
             StagedColumn{.column = "CLASSIFICACAO",
                          .source = "CATEC",
                          .conversion = Conversion::NoDots,
                          .blankLine = AUDESP_CC_DOTACAO_PREFIX "MÓDULO CONTAS->CATEGORIA NÃO PODE SER VAZIO",
                          .blankMarksError = true,
                          .check = Check::AnalyticExpenseClass,
                          .checkLine =
                              AUDESP_CC_DOTACAO_PREFIX "MÓDULO CONTAS->({CATEC}) CATEGORIA->{CLASSIFICACAO} "
                                                       "INVÁLIDA PARA AUDESP OU NECESSÁRIO O DESDOBRO!)"},
             staged("FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits,
                    AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "FONGRUPO")),
             kApplicationCode,
         });
// Eight elements consume ten staged columns, as kBudget alone takes three. The classification
// stands between the programme and the source, so it cannot simply be appended to the shared
// lists.
constexpr auto kDotacaoElements =
    join(std::array{kBudget}, kProgrammeElements,
         std::array{ItemElement{"ClassificacaoDespesa", "CLASSIFICACAO"}}, kSourceElements);
// The placeholders use staged names, hence ACAO and CLASSIFICACAO instead of PROJATIV and CATEC.
// The text starts directly with the first field because each balance line puts its own head before
// it, "DOTAÇÃO >= " or "PARA A DOTAÇÃO >= ".
#define AUDESP_CC_DOTACAO_DETAIL                                                                                \
    "ORGAO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, "  \
    "AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO APLICAÇÃO: " \
    "{CODIGOAPLICACAO}, " AUDESP_CC_TAIL

// In January an appropriation used without its application code asks for the opening to be made
// again; the line is advice and leaves the kind's state alone.
bool askForOpening(RowContext& row) {
    // Looks at the staged value, not at VINGRUPO or VINCODIGO, so it depends on the conversion of
    // the pair having been done for this row. The month is that of the run: for month 1 an empty
    // code writes the line, and from month 2 on the same empty code passes without it.
    if (row.env.state.month == 1 && row.staged.value(QStringLiteral("CODIGOAPLICACAO")).isEmpty())
        row.log(QStringLiteral("DOTACAOUTILIZADA(27): CÓDIGO DE APLICAÇÃO NÃO PODE SER VAZIO!!!\r"
                               "EFETUE NOVAMENTE O LANÇAMENTO DE ABERTURA!!!"));
    // Both paths give the same answer, so the caller cannot learn from it whether the line was
    // written. Returning false for a blank code would turn advice into an outcome of the hook.
    return true;
}

// ---- (28) EmpenhoEmitido and (29) LiquidacaoEmpenho: by budget entity and commitment ----

constexpr auto kEmpenhoJournal = join(std::array{JournalColumn{"CONDIA_TCE.NDOC", "NDOC", "; EMPENHO: "},
                                                 JournalColumn{"CONDIA_TCE.ANO_DOC", "ANO_DOC", "; ANO: "}},
                                      unitColumns("; ORGÃO.: "));
// Extends the key of (28) by the liquidation date. A commitment 15 of 2023 liquidated on two dates
// thus forms two groups here, where the key of (28) has a single one for the same entity and
// units. A change to kEmpenhoJournal changes this kind as well.
constexpr auto kLiquidacaoJournal =
    join(kEmpenhoJournal, std::array{JournalColumn{"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "}});
// Shared by (28) and (29), which both identify a commitment by its number together with its year;
// neither is enough for the key alone.
constexpr RequiredColumn kNdocRequired{"CONDIA_TCE.NDOC",
                                       "**Campo Número do Empenho (NDOC) não pode ser vazio"};
// (34) checks the same ANO_DOC column but calls it the reference year, so it has a line of its own
// and does not use this one.
constexpr RequiredColumn kAnoDocRequired{"CONDIA_TCE.ANO_DOC",
                                         "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"};
// Five requirements for the five journal columns, with the units before the commitment although
// the journal reads the commitment first.
constexpr auto kEmpenhoRequired = join(kUnitsRequired, std::array{kNdocRequired, kAnoDocRequired});
// Cannot be built by appending to kEmpenhoRequired as the journal is, since the date is asked for
// between the units and the commitment.
constexpr auto kLiquidacaoRequired = join(
    kUnitsRequired, std::array{RequiredColumn{"CONDIA_TCE.DATA_XML",
                                              "**Campo Data de Liquidação (DATA_XML) não pode ser vazio"},
                               kNdocRequired, kAnoDocRequired});
// The commitment, each blank column told with `PREFIX`.
#define AUDESP_CC_COMMITMENT(PREFIX)                                                                         \
    std::array {                                                                                             \
        staged("NUMEROEMPENHO", "NDOC", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "NDOC")),              \
            staged("ANOEMPENHO", "ANO_DOC", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "ANO_DOC"))        \
    }
// The blank-commitment lines of (28) have two blanks before the dash, its unit lines one.
constexpr auto kEmpenhoStaged = join(AUDESP_CC_UNIDADES("(28)EMPENHOEMITIDO - ERRO: "),
                                     AUDESP_CC_COMMITMENT("(28)EMPENHOEMITIDO  - ERRO: "));
// Serves the unit lines, the commitment lines and the date line alike, as well as the kind's
// fieldPrefix. (28) cannot share one constant this way because its spacing varies.
#define AUDESP_CC_LIQUIDACAO_PREFIX "(29)LIQUIDAÇÃOEMPENHO - ERRO: "
// The date changes its name on the way from DATA_XML to DATALIQUIDACAO, and it is put into ISO
// form here. What is stored in the table, printed in the detail line and handed to the element is
// therefore the same converted value.
constexpr auto kLiquidacaoStaged =
    join(AUDESP_CC_UNIDADES(AUDESP_CC_LIQUIDACAO_PREFIX), AUDESP_CC_COMMITMENT(AUDESP_CC_LIQUIDACAO_PREFIX),
         std::array{staged("DATALIQUIDACAO", "DATA_XML", Conversion::IsoDate,
                           AUDESP_CC_VAZIO(AUDESP_CC_LIQUIDACAO_PREFIX, "DATA_XML"))});
// Number and year are staged as two columns and joined into a single element. The first column is
// the number and the last argument the year, so their order must be kept.
constexpr ItemElement kNumeroEmpenho{"NumeroEmpenho", "NUMEROEMPENHO", ElementKind::NumberYear, "ANOEMPENHO"};
// Two elements cover the whole key of five columns: three go into the budget entity and two into
// the commitment.
constexpr ItemElement kEmpenhoElements[] = {kBudget, kNumeroEmpenho};
// The date follows the same two elements that (28) uses. It names no element kind, as its form was
// already settled when it was staged.
constexpr ItemElement kLiquidacaoElements[] = {kBudget, kNumeroEmpenho, {"DataLiquidacao", "DATALIQUIDACAO"}};
// Although it is called a head, it is passed as part of the detail, so it appears in all three
// balance lines; the head argument of (28) and (29) is empty. Commitment 15 of 2023 prints as
// "EMPENHO >= NUMERO: 15/2023". It ends without a comma because (28) goes on with the tail and
// (29) with the date.
#define AUDESP_CC_EMPENHO_HEAD                                                                               \
    "EMPENHO >= NUMERO: {NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}"

// ---- (30) OrgaoRecebedor and (32) OrgaoConcessor: by the receiving or granting body ----

constexpr JournalColumn kRecebedorJournal[] = {
    {"CONDIA_TCE.ORGAORECEBEDOR", "ORGAORECEBEDOR", "; ORGÃO RECEBEDOR: "}};
// The body is the whole key of this kind, so a blank one leaves nothing else to tell the entry by.
constexpr RequiredColumn kRecebedorRequired[] = {
    {"CONDIA_TCE.ORGAORECEBEDOR", "**Campo Orgão Recebedor (ORGAORECEBEDOR) não pode ser vazio"}};
// Used for the blank-body line and again as the kind's fieldPrefix, so both start alike in the
// log.
#define AUDESP_CC_RECEBEDOR_PREFIX "(30)ORGÃRECEBEDOR - ERRO: "
// The receiving body is staged as plain ORGAO, and (32) does the same with the granting body. That
// common name is what lets both kinds share their elements and their detail. It is not the ORGAO
// of (27) to (29), which holds the entity's own code.
constexpr StagedColumn kRecebedorStaged[] = {
    staged("ORGAO", "ORGAORECEBEDOR", Conversion::Integer,
           AUDESP_CC_VAZIO(AUDESP_CC_RECEBEDOR_PREFIX, "ORGAORECEBEDOR"))};

// Mirrors the tables of (30) with the granting body in place of the receiving one. The alias keeps
// the full column name, and the two kinds only meet in the staged name ORGAO.
constexpr JournalColumn kConcessorJournal[] = {
    {"CONDIA_TCE.ORGAOCONCESSOR", "ORGAOCONCESSOR", "; ORGÃO CONCESSOR: "}};
// A single requirement again, as the granting body is the only column this kind adds to the key.
constexpr RequiredColumn kConcessorRequired[] = {
    {"CONDIA_TCE.ORGAOCONCESSOR", "**Campo Orgão Concessor (ORGAOCONCESSOR) não pode ser vazio"}};
// Besides the blank-body line, the fieldPrefix of (32) takes this text.
#define AUDESP_CC_CONCESSOR_PREFIX "(32)ORGÃOCONCESSOR - ERRO: "
// Renames ORGAOCONCESSOR to ORGAO; keeping the original name here would leave the shared element
// and the shared detail without their column.
constexpr StagedColumn kConcessorStaged[] = {
    staged("ORGAO", "ORGAOCONCESSOR", Conversion::Integer,
           AUDESP_CC_VAZIO(AUDESP_CC_CONCESSOR_PREFIX, "ORGAOCONCESSOR"))};

// Shared by (30) and (32), which differ only in the journal column behind ORGAO. A change meant
// for one of them needs a list of its own.
constexpr ItemElement kOrgaoElements[] = {kEntidade, {"Orgao", "ORGAO", ElementKind::Integer}};
// Begins with the bare value because the heads already end in a label: "ORGÃO AUDESP: " for (30)
// and "ORGÃO: " for (32).
#define AUDESP_CC_ORGAO_DETAIL "{ORGAO}, " AUDESP_CC_TAIL

// ---- (31) TransferenciaPrevidenciaria: by programme, source and application code ----

#define AUDESP_CC_TRANSFPREV_PREFIX "(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: "
// The key of (27) without the units and the category, which leaves seven columns. Entries of
// different units with the same programme, source and application code therefore share a group,
// and the kind needs no unit joins.
constexpr auto kTransfPrevJournal = join(kProgrammeJournal, kSourceJournal);
// The seven aliases stand between UG and BALCO, with the application code before the source as in
// (27), though the journal reads the source first.
constexpr const char* kTransfPrevOrder[] = {"UG",       "FUNCAO",    "SUBFUNCAO", "PROGRAMA", "PROJATIV",
                                            "VINGRUPO", "VINCODIGO", "FONGRUPO",  "BALCO"};
// One requirement for each of the seven columns, in the sequence of (27) less the units and the
// category.
constexpr auto kTransfPrevRequired =
    join(std::array{kFonteRequired, kVingrupoRequired, kVincodigoRequired}, kProgrammeRequired);
// Reuses the programme columns with this kind's prefix. kApplicationCode comes as it is, without a
// blank line of its own, and unlike (27) the kind has no stage hook that looks at the code
// afterwards.
constexpr auto kTransfPrevStaged =
    join(AUDESP_CC_PROGRAMME(AUDESP_CC_TRANSFPREV_PREFIX),
         std::array{staged("FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits,
                           AUDESP_CC_VAZIO(AUDESP_CC_TRANSFPREV_PREFIX, "FONGRUPO")),
                    kApplicationCode});
// The plain entity takes the place that kBudget has in (27), since no unit is staged for this
// kind.
constexpr auto kTransfPrevElements = join(std::array{kEntidade}, kProgrammeElements, kSourceElements);
// Prints the application code before the source, the reverse of the element order; the
// placeholders are found by name, so the two need not agree.
#define AUDESP_CC_TRANSFPREV_DETAIL                                                                                \
    "FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, CÓDIGO DE APLICAÇÃO: " \
    "{CODIGOAPLICACAO},FONTE DE RECURSO: {FONTERECURSOS}, " AUDESP_CC_TAIL

// ---- (33) and (34): the schedules of transfers from a granting to a receiving body ----

// The body codes, the source and the schedule's month (the journal's MES), in the order the
// zero-detail line names them; an entry without application code reads "000"."000", which is no code.
constexpr JournalColumn kCronogramaBodies[] = {
    {"CONDIA_TCE.ORGAOCONCESSOR", "ORGAOCONCESSOR", "; ORGÃO CONCESSOR: "},
    {"CONDIA_TCE.ORGAORECEBEDOR", "ORGAORECEBEDOR", "; ORGÃO RECEBEDOR: "},
};
// COALESCE puts entries with a null code in the same group as those that hold '000', and the line
// then reads "; VINCULO: 000.000". Only null is replaced; an empty text stays empty. As these
// expressions do not yield null, a check for a missing code has to look at the raw columns, which
// is what the requirements of (33) and (34) do.
constexpr JournalColumn kCronogramaVinculo[] = {
    {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", "; VINCULO: "},
    {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", "."},
};
// MES gets the alias MESCROTRANFIN, the name the order list, the staged column and the element go
// by. The bodies and the code are taken by index from the shared arrays, so reordering those
// arrays would change this line too.
constexpr JournalColumn kCroTranFinJournal[] = {
    kCronogramaBodies[0],
    kCronogramaBodies[1],
    {"CONDIA_TCE.MES", "MESCROTRANFIN", "; MÊS: "},
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    kCronogramaVinculo[0],
    kCronogramaVinculo[1],
};
// Sorts by application code and source before the bodies and the month, almost the reverse of the
// journal's sequence. The six aliases again stand between UG and BALCO.
constexpr const char* kCroTranFinOrder[] = {
    "UG", "VINGRUPO", "VINCODIGO", "FONGRUPO", "ORGAOCONCESSOR", "ORGAORECEBEDOR", "MESCROTRANFIN", "BALCO"};
// Only the bodies, the source and the month list an entry; the application code is printed for an
// entry listed for another column.
constexpr RequiredColumn kCronogramaBodiesRequired[] = {
    {"CONDIA_TCE.ORGAOCONCESSOR", "**Campo Orgão Concessor (ORGAOCONCESSOR) não pode ser vazio"},
    {"CONDIA_TCE.ORGAORECEBEDOR", "**Campo Orgão Recebedor (ORGAORECEBEDOR) não pode ser vazio"},
};
// The two application-code lines carry the flag that makes them secondary. An entry lacking only
// its code is not listed, while an entry lacking both month and code gets the month's line and the
// code's lines. They use the raw columns, because the journal's own expressions turn null into
// '000'.
constexpr RequiredColumn kCroTranFinRequired[] = {
    kCronogramaBodiesRequired[0],
    kCronogramaBodiesRequired[1],
    {kVingrupoRequired.expression, kVingrupoRequired.line, When::Always, true},
    {kVincodigoRequired.expression, kVincodigoRequired.line, When::Always, true},
    kFonteRequired,
    kMesRequired,
};
// Starts the lines for the blank fields and serves as fieldPrefix; the balance lines of the kind
// start with a different text that ends in "(33): ".
#define AUDESP_CC_CROTRANFIN_PREFIX "(33)CRONOGRAMATRANSFERENCIAFINANCEIRAS - ERRO: "
// Differs from kApplicationCode only in its conversion, which accepts a pair that stands for no
// code. With the other conversion the '000' and '000' supplied by the journal would be handled as
// a real code. (34) writes the same column out again because it needs a condition on it.
constexpr StagedColumn kOptionalApplicationCode{.column = "CODIGOAPLICACAO",
                                                .source = "VINGRUPO",
                                                .conversion = Conversion::OptionalApplicationCode,
                                                .secondSource = "VINCODIGO"};
// The bodies and the source, each blank one told with `PREFIX`.
#define AUDESP_CC_CRONOGRAMA(PREFIX)                                                                         \
    std::array {                                                                                             \
        staged("ORGAOCONCESSOR", "ORGAOCONCESSOR", Conversion::Integer,                                      \
               AUDESP_CC_VAZIO(PREFIX, "ORGAOCONCESSOR")),                                                   \
            staged("ORGAORECEBEDOR", "ORGAORECEBEDOR", Conversion::Integer,                                  \
                   AUDESP_CC_VAZIO(PREFIX, "ORGAORECEBEDOR")),                                               \
            staged("FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits, AUDESP_CC_VAZIO(PREFIX, "FONGRUPO"))  \
    }
// The month's blank line is written out to name MES, the field the user knows in the journal, and
// not the alias MESCROTRANFIN that is staged.
constexpr auto kCroTranFinStaged =
    join(AUDESP_CC_CRONOGRAMA(AUDESP_CC_CROTRANFIN_PREFIX),
         std::array{kOptionalApplicationCode,
                    staged("MESCROTRANFIN", "MESCROTRANFIN", Conversion::Integer,
                           AUDESP_CC_CROTRANFIN_PREFIX "CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO")});
// The five elements common to both schedules. (33) adds the month and (34) the contribution, the
// exercise and the month, so anything placed here appears in both, before their own elements.
constexpr ItemElement kCronogramaElements[] = {
    kEntidade,
    {"OrgaoConcessor", "ORGAOCONCESSOR", ElementKind::Integer},
    {"OrgaoRecebedor", "ORGAORECEBEDOR", ElementKind::Integer},
    kSourceElements[0],
    kSourceElements[1],
};
// std::to_array turns the plain array into a std::array, which carries its length by value and can
// be joined with another one.
constexpr auto kCroTranFinElements = join(
    std::to_array(kCronogramaElements), std::array{ItemElement{"Mes", "MESCROTRANFIN", ElementKind::Month}});
// Starts with the value of the granting body, as the heads of (33) and (34) end in "ORGÃO
// CONCESSOR: ". The comma and blank at the end let the next field follow directly.
#define AUDESP_CC_CRONOGRAMA_BODIES "{ORGAOCONCESSOR}, ORGÃO RECEBEDOR: {ORGAORECEBEDOR}, "
// Names the application code without any condition, since (33) stages that column for each row
// even when the pair holds no code.
#define AUDESP_CC_CROTRANFIN_DETAIL                                                                          \
    AUDESP_CC_CRONOGRAMA_BODIES                                                                              \
    "CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, "                         \
    "MÊS REF.: {MESCROTRANFIN}, " AUDESP_CC_TAIL

// (34) keys the application code only with VINC_AUDESP, and adds the contribution (none is "04")
// and whether the entry's document year is another exercise ("01") or not ("00"; no year is "00").
// The exercise is the client's, joined as a one-row table: Firebird groups by no expression that
// holds a query of its own.
#define AUDESP_CC_EXERCICIO_JOIN "LEFT JOIN (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI) CLIENTE ON 1 = 1 "
// Only the first two columns depend on the switch, so without it entries that differ just in their
// application code fall into one group. For a client exercise of 2023, a document year of 2022
// gives '01' and 2023 gives '00'; a null on either side makes the comparison unknown and also ends
// in '00'. The left join keeps the entries even if CADCLI has no row. CLIENTE exists only through
// the kind's joins text.
constexpr JournalColumn kCroTranPrevJournal[] = {
    {kCronogramaVinculo[0].expression, "VINGRUPO", "; VINCULO: ", true, When::WithApplicationCode},
    {kCronogramaVinculo[1].expression, "VINCODIGO", ".", true, When::WithApplicationCode},
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    kCronogramaBodies[0],
    kCronogramaBodies[1],
    {"CONDIA_TCE.MES", "MESCROTRANPREV", "; MÊS: "},
    {"COALESCE(CONDIA_TCE.CODCONTRIBUICAO, '04')", "CODCONTRIBUICAO", "; CONTRIBUIÇÃO: "},
    {"CASE WHEN CONDIA_TCE.ANO_DOC <> CLIENTE.MEXER THEN '01' ELSE '00' END", "EXERC_COMPET",
     "; EXERCÍCIO: "},
};
// ANO_DOC is checked in its raw form because the journal's EXERC_COMPET hides a missing year
// behind '00'. The contribution is not asked for, as null becomes '04'. The application code is
// asked for under the same condition that puts it in the key, and then only as a secondary line.
constexpr RequiredColumn kCroTranPrevRequired[] = {
    kCronogramaBodiesRequired[0],
    kCronogramaBodiesRequired[1],
    {kVingrupoRequired.expression, kVingrupoRequired.line, When::WithApplicationCode, true},
    {kVincodigoRequired.expression, kVincodigoRequired.line, When::WithApplicationCode, true},
    kFonteRequired,
    kMesRequired,
    {"CONDIA_TCE.ANO_DOC", "**Campo Ano de Referência (ANO_DOC) não pode ser vazio"},
};
// Has two blanks before the dash in all its uses, the fieldPrefix included. Text searched for in
// the log must match that spacing.
#define AUDESP_CC_CROTRANPREV_PREFIX "(34)CRONOGRAMATRANSFPREV  - ERRO: "
// The application code is staged under the same condition as its two journal columns; without it
// the aliases VINGRUPO and VINCODIGO are not there to convert. The contribution still has a blank
// line although the journal defaults it, because COALESCE replaces null but lets an empty text
// through.
constexpr auto kCroTranPrevStaged =
    join(AUDESP_CC_CRONOGRAMA(AUDESP_CC_CROTRANPREV_PREFIX),
         std::array{
             StagedColumn{.column = "CODIGOAPLICACAO",
                          .source = "VINGRUPO",
                          .conversion = Conversion::OptionalApplicationCode,
                          .secondSource = "VINCODIGO",
                          .when = When::WithApplicationCode},
             staged("CODIGOCONTRIBUICAO", "CODCONTRIBUICAO", Conversion::NotBlank,
                    AUDESP_CC_VAZIO(AUDESP_CC_CROTRANPREV_PREFIX, "CODCONTRIBUICAO")),
             staged("EXERCICIOCOMPETENCIA", "EXERC_COMPET", Conversion::NotBlank,
                    AUDESP_CC_VAZIO(AUDESP_CC_CROTRANPREV_PREFIX, "EXERC_COMPET")),
             staged("MESCROTRANPREV", "MESCROTRANPREV", Conversion::Integer,
                    AUDESP_CC_VAZIO(AUDESP_CC_CROTRANPREV_PREFIX, "MES")),
         });
// Adds three elements to the five shared ones. The exercise is passed on as staged, '00' or '01',
// without an element kind, while the contribution is given as an integer.
constexpr auto kCroTranPrevElements =
    join(std::to_array(kCronogramaElements),
         std::array{ItemElement{"CodigoContribuicao", "CODIGOCONTRIBUICAO", ElementKind::Integer},
                    ItemElement{"ExercicioCompetencia", "EXERCICIOCOMPETENCIA"},
                    ItemElement{"Mes", "MESCROTRANPREV", ElementKind::Month}});
// Leaves out the application code so that the detail with it and the detail without it can end in
// the same text.
#define AUDESP_CC_CROTRANPREV_TAIL                                                                           \
    "FONTE DE RECURSO: {FONTERECURSOS}, MÊS REF.: {MESCROTRANPREV}, EXERCICIO COMPETENCIA : "               \
    "{EXERCICIOCOMPETENCIA}, " AUDESP_CC_TAIL
// The detail for when the application code is part of the key; it places the code between the
// bodies and the shared tail.
#define AUDESP_CC_CROTRANPREV_DETAIL                                                                         \
    AUDESP_CC_CRONOGRAMA_BODIES "CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, " AUDESP_CC_CROTRANPREV_TAIL
// The detail for when the application code is not keyed. CODIGOAPLICACAO is not staged then, so
// its placeholder must not occur here.
#define AUDESP_CC_CROTRANPREV_PLAIN_DETAIL AUDESP_CC_CRONOGRAMA_BODIES AUDESP_CC_CROTRANPREV_TAIL
// Shared by both sets of balance lines and by the write error, so the lines of (34) begin alike
// whether or not the application code is in use.
#define AUDESP_CC_CROTRANPREV "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): "

// ---- (35) AntecipacaoReceitaOrcamentaria: by contract, creditor, date, source and application code ----

constexpr auto kAntecipacaoJournal =
    join(std::array{kSourceJournal[1], kSourceJournal[2], kSourceJournal[0]},
         std::array{JournalColumn{"CONDIA_TCE.NUMCONTRATO", "NUMCONTRATO", "; CONTRATO: "},
                    JournalColumn{"CONDIA_TCE.ANO_CONTRATO", "ANO_CONTRATO", "; ANO: "},
                    JournalColumn{"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; CREDOR: "},
                    JournalColumn{"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO CREDOR: "},
                    JournalColumn{"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "}});
// One requirement for each of the eight journal columns. The journal of this kind takes the source
// columns by index, group, detail and then source, so a reordering of kSourceJournal would
// silently change it.
constexpr RequiredColumn kAntecipacaoRequired[] = {
    {"CONDIA_TCE.NUMCONTRATO", "**Campo Número do Contrato (NUMCONTRATO) não pode ser vazio"},
    {"CONDIA_TCE.ANO_CONTRATO", "**Campo Ano do contrato (ANO_CONTRATO) não pode ser vazio"},
    kVingrupoRequired,
    kVincodigoRequired,
    kFonteRequired,
    {"CONDIA_TCE.FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
    {"CONDIA_TCE.FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"},
    {"CONDIA_TCE.DATA_XML", "**Campo Data da Antecipação (DATA_XML) não pode ser vazio"},
};
// The field lines name the kind "ANTECRECEITAOR", its "E/OU" line "ANTECRECEITAORC".
#define AUDESP_CC_ANTECIPACAO_PREFIX "(35)ANTECRECEITAOR - ERRO: "
// The application code is written out here, and not taken from kApplicationCode, in order to carry
// its own blank line. Creditor type and number are staged as separate columns, as are contract
// number and year; they come together only in the elements.
constexpr StagedColumn kAntecipacaoStaged[] = {
    staged("NUMEROCREDOR", "FORN_IDENT", Conversion::AsRead,
           AUDESP_CC_VAZIO(AUDESP_CC_ANTECIPACAO_PREFIX, "FORN_IDENT")),
    staged("TIPOCREDOR", "FORN_TIPO", Conversion::TwoDigits,
           AUDESP_CC_VAZIO(AUDESP_CC_ANTECIPACAO_PREFIX, "FORN_TIPO")),
    staged("FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits,
           AUDESP_CC_VAZIO(AUDESP_CC_ANTECIPACAO_PREFIX, "FONGRUPO")),
    {.column = "CODIGOAPLICACAO",
     .source = "VINGRUPO",
     .conversion = Conversion::ApplicationCode,
     .secondSource = "VINCODIGO",
     .blankLine =
         "(35)ANTECRECEITAORC - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER "
         "VAZIO"},
    staged("NUMEROCONTRATO", "NUMCONTRATO", Conversion::AsRead,
           AUDESP_CC_VAZIO(AUDESP_CC_ANTECIPACAO_PREFIX, "NUMCONTRATO")),
    staged("ANOCONTRATO", "ANO_CONTRATO", Conversion::AsRead,
           AUDESP_CC_VAZIO(AUDESP_CC_ANTECIPACAO_PREFIX, "ANO_CONTRATO")),
    staged("DATA", "DATA_XML", Conversion::IsoDate,
           AUDESP_CC_VAZIO(AUDESP_CC_ANTECIPACAO_PREFIX, "DATA_XML")),
};
// Two elements take a pair of columns each, and the order within the pair counts: the creditor
// gives its type first and its number second, the contract its number first and its year second.
constexpr ItemElement kAntecipacaoElements[] = {
    kEntidade,
    {"Credor", "TIPOCREDOR", ElementKind::Credor, "NUMEROCREDOR"},
    kSourceElements[0],
    kSourceElements[1],
    {"NumeroContrato", "NUMEROCONTRATO", ElementKind::NumberYear, "ANOCONTRATO"},
    {"Data", "DATA"},
};
// Opens with the contract because the heads end in "CONTRATO: ", so contract 12 of 2023 reads
// "CONTRATO: 12/2023". The creditor's type and number are printed as two fields, as they are
// staged.
#define AUDESP_CC_ANTECIPACAO_DETAIL                                                                         \
    "{NUMEROCONTRATO}/{ANOCONTRATO}, FONTE DE RECURSO: {FONTERECURSOS}, CÓDIGO DE APLICAÇÃO: "            \
    "{CODIGOAPLICACAO}, DATA: {DATA}, TIPO CREDOR: {TIPOCREDOR}, NUMERO CREDOR: "                            \
    "{NUMEROCREDOR}, " AUDESP_CC_TAIL

} // namespace

// The only kind here with a stage hook and with continuityNeedsOpening. Designated initializers
// must follow the order in which the fields are declared, and fields left out keep their defaults.
// A const at namespace scope has internal linkage unless an extern declaration comes first, so the
// included headers matter for its use elsewhere. The table's name is repeated in the write error
// and must be changed there too.
const KindDescription kDotacaoUtilizada = {
    .number = 27,
    .itemTag = "DotacaoUtilizada",
    .itemType = &TXMLCC_DotacaoUtilizada_t::typeDecl,
    .table = "ADP_CCR_DOTACAOUTILIZADA",
    .logLabel = "(27)DotacaoUtilizada",
    .errorTag = "ERRO TAG: (27)DOTACAOUTILIZADA",
    .fieldPrefix = AUDESP_CC_DOTACAO_PREFIX,
    .journal = kDotacaoJournal,
    .order = kDotacaoOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kDotacaoRequired,
    .staged = kDotacaoStaged,
    .elements = kDotacaoElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES(
                "DOTACAOUTILIZADA(27): ", "DOTAÇÃO >= ", "PARA A DOTAÇÃO >= ", AUDESP_CC_DOTACAO_DETAIL),
            .writeError = "DOTACAOUTILIZADA(27): ERRO AO GRAVAR A TABELA DE DOTAÇÃO UTILIZADA "
                          "(ADP_CCR_DOTACAOUTILIZADA)!",
            .advice = "",
        },
    .unitJoins = true,
    .chainsKey = true,
    .loopAsks = true,
    .continuityNeedsOpening = true,
    .stageHook = askForOpening,
};

// The fieldPrefix is the one with a single blank, as in the unit lines. The head is empty because
// the detail itself begins with "EMPENHO >= ", and only the difference line puts "PARA O " before
// it.
const KindDescription kEmpenhoEmitido = {
    .number = 28,
    .itemTag = "EmpenhoEmitido",
    .itemType = &TXMLCC_EmpenhoEmitido_t::typeDecl,
    .table = "ADP_CCR_EMPENHOEMITIDO",
    .logLabel = "(28)EmpenhoEmitido",
    .errorTag = "ERRO TAG: (28)EMPENHOEMITIDO",
    .fieldPrefix = "(28)EMPENHOEMITIDO - ERRO: ",
    .journal = kEmpenhoJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kEmpenhoRequired,
    .staged = kEmpenhoStaged,
    .elements = kEmpenhoElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES("EMPENHOEMITIDO(28): ", "", "PARA O ",
                                    AUDESP_CC_EMPENHO_HEAD ", " AUDESP_CC_TAIL),
            .writeError =
                "EMPENHOEMITIDO(28): ERRO AO GRAVAR A TABELA DE EMPENHO EMITIDO (ADP_CCR_EMPENHOEMITIDO)!",
            .advice = "",
        },
    .unitJoins = true,
    .chainsKey = true,
    .loopAsks = true,
};

// The only kind here with advice, which sends the user to the journal's adjustment of balances by
// commitment due date. Its {LANCAMENTO} is not a staged column of the kind, unlike the
// placeholders of the balance lines. The date is inserted between the shared commitment text and
// the tail.
const KindDescription kLiquidacaoEmpenho = {
    .number = 29,
    .itemTag = "LiquidacaoEmpenho",
    .itemType = &TXMLCC_LiquidacaoEmpenho_t::typeDecl,
    .table = "ADP_CCR_LIQUIDACAOEMPENHO",
    .logLabel = "(29)LiquidacaoEmpenho",
    .errorTag = "ERRO TAG: (29)LIQUIDACAOEMPENHO",
    .fieldPrefix = AUDESP_CC_LIQUIDACAO_PREFIX,
    .journal = kLiquidacaoJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kLiquidacaoRequired,
    .staged = kLiquidacaoStaged,
    .elements = kLiquidacaoElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES("LIQUIDACAOEMPENHO(29): ", "", "PARA O ",
                                    AUDESP_CC_EMPENHO_HEAD
                                    ", DATA LIQUIDAÇÃO: {DATALIQUIDACAO}, " AUDESP_CC_TAIL),
            .writeError = "LIQUIDACAOEMPENHO(29): ERRO AO GRAVAR A TABELA DE LIQUIDAÇÃO DE EMPENHO "
                          "(ADP_CCR_LIQUIDACAOEMPENHO)!",
            .advice =
                "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"{LANCAMENTO} > VERIFICAÇÃO E AJUSTE "
                "DE SALDOS <VENCIMENTO DE EMPENHO>\" E EFETUE OS DEVIDOS ACERTOS",
        },
    .unitJoins = true,
    .chainsKey = true,
    .loopAsks = true,
};

// Has no unitJoins, since nothing in its key touches the unit tables. The elements and the detail
// are those of (32); the journal, the requirement, the staging and the heads are its own.
const KindDescription kOrgaoRecebedor = {
    .number = 30,
    .itemTag = "OrgaoRecebedor",
    .itemType = &TXMLCC_OrgaoRecebedor_t::typeDecl,
    .table = "ADP_CCR_ORGAORECEBEDOR",
    .logLabel = "(30)OrgaoRecebedor",
    .errorTag = "ERRO TAG: (30)ORGAORECEBEDOR",
    .fieldPrefix = AUDESP_CC_RECEBEDOR_PREFIX,
    .journal = kRecebedorJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kRecebedorRequired,
    .staged = kRecebedorStaged,
    .elements = kOrgaoElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES("ORGAORECEBEDOR(30): ", "ORGÃO RECEBEDOR >= ORGÃO AUDESP: ",
                                    "PARA O ORGÃO RECEBEDOR >= ORGÃO AUDESP: ", AUDESP_CC_ORGAO_DETAIL),
            .writeError =
                "ORGAORECEBEDOR(30): ERRO AO GRAVAR A TABELA DE ORGÃO RECEBEDOR (ADP_CCR_ORGAORECEBEDOR)!",
            .advice = "",
        },
    .chainsKey = true,
    .loopAsks = true,
};

// Takes an explicit order like (27) and (33), whose keys also hold the source and the application
// code. Unlike (27) it sets neither unitJoins nor a stage hook.
const KindDescription kTransferenciaPrevidenciaria = {
    .number = 31,
    .itemTag = "TransferenciaPrevidenciaria",
    .itemType = &TXMLCC_TransferenciaPrevidenciaria_t::typeDecl,
    .table = "ADP_CCR_TRANSFPREVIDENC",
    .logLabel = "(31)TransferenciaPrevidenciaria",
    .errorTag = "ERRO TAG: (31)TRANSFERENCIAPREVIDENCIARIA",
    .fieldPrefix = AUDESP_CC_TRANSFPREV_PREFIX,
    .journal = kTransfPrevJournal,
    .order = kTransfPrevOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kTransfPrevRequired,
    .staged = kTransfPrevStaged,
    .elements = kTransfPrevElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES("TRANSFERENCIAPREVIDENCIARIA(31): ", "TRANSF. PREVIDÊNCIARIA >= ",
                                    "PARA A TRANSF. PREVIDÊNCIARIA >= ", AUDESP_CC_TRANSFPREV_DETAIL),
            .writeError =
                "TRANSFERENCIAPREVIDENCIARIA(31): ERRO AO GRAVAR A TABELA DE TRANSF. PREVIDÊNCIARIA "
                "(ADP_CCR_TRANSFPREVIDENC)!",
            .advice = "",
        },
    .chainsKey = true,
    .loopAsks = true,
};

// The counterpart of (30) for the granting body, with the same flags. A change in the behaviour of
// one of the two usually has to be weighed for the other, since they share elements and detail.
const KindDescription kOrgaoConcessor = {
    .number = 32,
    .itemTag = "OrgaoConcessor",
    .itemType = &TXMLCC_OrgaoConcessor_t::typeDecl,
    .table = "ADP_CCR_ORGAOCONCESSOR",
    .logLabel = "(32)OrgaoConcessor",
    .errorTag = "ERRO TAG: (32)ORGAOCONCESSOR",
    .fieldPrefix = AUDESP_CC_CONCESSOR_PREFIX,
    .journal = kConcessorJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kConcessorRequired,
    .staged = kConcessorStaged,
    .elements = kOrgaoElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES("ORGAOCONCESSOR(32): ", "ORGÃO CONCESSOR >= ORGÃO: ",
                                    "PARA O ORGÃO CONCESSOR >= ORGÃO: ", AUDESP_CC_ORGAO_DETAIL),
            .writeError =
                "ORGAOCONCESSOR(32): ERRO AO GRAVAR A TABELA DE ORGÃO CONCESSOR (ADP_CCR_ORGAOCONCESSOR)!",
            .advice = "",
        },
    .chainsKey = true,
    .loopAsks = true,
};

// Has one set of messages, without a plain variant, because its application code is in the key
// unconditionally and is merely allowed to be absent.
const KindDescription kCronogramaTransferenciasFinanceiras = {
    .number = 33,
    .itemTag = "CronogramaTransferenciasFinanceiras",
    .itemType = &TXMLCC_CronogramaTransferenciasFinanceiras_t::typeDecl,
    .table = "ADP_CCR_CROTRANFIN",
    .logLabel = "(33)CronogramaTransferenciasFinanceiras",
    .errorTag = "ERRO TAG: (33)CRONOGRAMATRANSFERENCIASFINANCEIRAS",
    .fieldPrefix = AUDESP_CC_CROTRANFIN_PREFIX,
    .journal = kCroTranFinJournal,
    .order = kCroTranFinOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kCroTranFinRequired,
    .staged = kCroTranFinStaged,
    .elements = kCroTranFinElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES(
                "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): ",
                "CRONOGRAMA TRANSF. FINANC. >= ORGÃO CONCESSOR: ",
                "PARA O CRONOGRAMA TRANSF. FINANC. >= ORGÃO CONCESSOR: ", AUDESP_CC_CROTRANFIN_DETAIL),
            .writeError = "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE "
                          "TRANSF. FINANCEIRA (ADP_CCR_CROTRANFIN)!",
            .advice = "",
        },
    .chainsKey = true,
    .loopAsks = true,
};

// The joins text is required by the journal, which compares with CLIENTE.MEXER. The appSwitch goes
// with the columns marked WithApplicationCode, and the plain messages supply balance lines that do
// not mention the code. Those plain messages hold only the three balance lines; the write error is
// given once, in the main set.
const KindDescription kCronogramaTransferenciasPrevidenciarias = {
    .number = 34,
    .itemTag = "CronogramaTransferenciasPrevidenciarias",
    .itemType = &TXMLCC_CronogramaTransferenciasPrevidenciarias_t::typeDecl,
    .table = "ADP_CCR_CROTRANPREV",
    .logLabel = "(34)CronogramaTransferenciasPrevidenciarias",
    .errorTag = "ERRO TAG: (34)CRONOGRAMATRANSFERENCIAPREVIDENCIARIA",
    .fieldPrefix = AUDESP_CC_CROTRANPREV_PREFIX,
    .journal = kCroTranPrevJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = AUDESP_CC_EXERCICIO_JOIN,
    .required = kCroTranPrevRequired,
    .staged = kCroTranPrevStaged,
    .elements = kCroTranPrevElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES(
                AUDESP_CC_CROTRANPREV, "CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: ",
                "PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: ", AUDESP_CC_CROTRANPREV_DETAIL),
            .writeError = AUDESP_CC_CROTRANPREV "ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE TRANSF. "
                                                "PREVID.(ADP_CCR_CROTRANPREV)!",
            .advice = "",
        },
    .plainMessages =
        {
            AUDESP_CC_BALANCE_LINES(
                AUDESP_CC_CROTRANPREV, "CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: ",
                "PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: ", AUDESP_CC_CROTRANPREV_PLAIN_DETAIL),
        },
    .appSwitch = AppSwitch::Vinc,
    .chainsKey = true,
    .noZeroDetailCheck = true,
    .loopAsks = true,
};

// Sets noZeroDetailCheck, as (34) does, and leaves the order empty. Its logLabel is accented while
// the itemTag is not, so the one cannot be derived from the other.
const KindDescription kAntecipacaoReceitaOrcamentaria = {
    .number = 35,
    .itemTag = "AntecipacaoReceitaOrcamentaria",
    .itemType = &TXMLCC_AntecipacaoReceitaOrcamentaria_t::typeDecl,
    .table = "ADP_CCR_ANTECRECEITA",
    .logLabel = "(35)AntecipaçãoReceitaOrçamentária",
    .errorTag = "ERRO TAG: (35)ANTECIPACAORECEITAORCAMENTARIA",
    .fieldPrefix = AUDESP_CC_ANTECIPACAO_PREFIX,
    .journal = kAntecipacaoJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kAntecipacaoRequired,
    .staged = kAntecipacaoStaged,
    .elements = kAntecipacaoElements,
    .messages =
        {
            AUDESP_CC_BALANCE_LINES(
                "ANTECIPACAORECEITAORCAMENTARIA(35): ", "ANTECIPAÇÃO RECEITA >= CONTRATO: ",
                "PARA A ANTECIPAÇÃO RECEITA >= CONTRATO: ", AUDESP_CC_ANTECIPACAO_DETAIL),
            .writeError =
                "ANTECIPACAORECEITAORCAMENTARIA(35): ERRO AO GRAVAR A TABELA DE ANTECIPAÇÃO DE RECEITA "
                "(ADP_CCR_ANTECRECEITA)!",
            .advice = "",
        },
    .chainsKey = true,
    .noZeroDetailCheck = true,
    .loopAsks = true,
};

} // namespace audesp::currentaccounts
