/*
 * Describes, as constant tables, how nine kinds of current-account rows are taken from the
 * journal, checked, stored and turned into XML items. Data is linked by column names: a journal
 * entry gives a database expression an alias, a staged entry names that alias as its source and
 * gives the stored column, and an element entry names the stored column for its tag. Texts in
 * braces use the same names, so a renamed column must be followed through the tables and messages
 * of its kind. Each KindDescription at the end gathers the tables of one kind; ArrecadacaoDiaria
 * also adds a check of its own.
 */
#include "currentaccounts/KindRows.h"

#include "bindings/ContasCorrentes.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/KindParts.h"
#include "currentaccounts/SharedChecks.h"

#include <array>

// Kinds (18) to (26): the daily revenue collection, the advances granted, used and returned, the
// agreements granted, received and settled, the contracts and the pre-commitments.
namespace audesp::currentaccounts {

namespace {

using namespace audesp::xml::contascorrentes;

// The rows of every statement are in the order of their GROUP BY.
constexpr std::array<const char*, 0> kGroupOrder{};

// These pieces are macros because only string literals written side by side join into one at
// compile time; a const char* constant could not be used this way. This one and the next begin
// with a blank since they directly follow a group text, which ends in a placeholder.
#define AUDESP_CC_INVERTIDO " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!"
#define AUDESP_CC_NAO_ENCONTRADO " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!"
// Stands between a kind's prefix and "PARA O ..." or "PARA A ...", hence the blank at its end.
// With 100 and 80 filled in, it reads "SALDO DO XML ANTERIOR (100) DIFERENTE DO SALDO DO DIÁRIO
// (80) ".
#define AUDESP_CC_DIFERENTE                                                                                  \
    "SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) "
// Closes the group text of every kind here. It ends without punctuation, so that the message using
// it can go on with "!" or with a clause that starts with a blank.
#define AUDESP_CC_TAIL "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// Shared by the advances, the agreements and the contracts. A required entry names the database
// expression, as the journal tables do, and not the stored column, which for this one is
// TIPOCREDOR.
constexpr RequiredColumn kFornTipoRequired{"CONDIA_TCE.FORN_TIPO",
                                           "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"};
constexpr RequiredColumn kFornIdentRequired{"CONDIA_TCE.FORN_IDENT",
                                            "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"};
// One element filled from two stored columns, the type first and the number second. A kind that
// lists it must stage both TIPOCREDOR and NUMEROCREDOR, as the advances, agreements and contracts
// do.
constexpr ItemElement kCredor{"Credor", "TIPOCREDOR", ElementKind::Credor, "NUMEROCREDOR"};
// Reads ENTIDADE_AUDESP, which none of the staged tables written out here fills. The collection,
// the agreements and the contracts use it, while (19) and (26) name a budget entity built from
// ORGAO, UO and UE instead.
constexpr ItemElement kEntidade{"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer};

// The creditor's type and number, each blank one told with the kind's `prefix`, in the kind's order.
#define AUDESP_CC_TIPO_CREDOR(PREFIX)                                                                        \
    staged("TIPOCREDOR", "FORN_TIPO", Conversion::TwoDigits, AUDESP_CC_VAZIO(PREFIX, "FORN_TIPO"))
// Type and number stay two separate entries because the kinds differ in which comes first: (19)
// and (25) put the number first, (20) and (22) the type. The number is only required not to be
// blank, whereas the type is converted to two digits.
#define AUDESP_CC_NUMERO_CREDOR(PREFIX)                                                                      \
    staged("NUMEROCREDOR", "FORN_IDENT", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "FORN_IDENT"))

// ---- (18) ArrecadacaoDiaria: by revenue code, source, application code and day of collection ----

#define AUDESP_CC_ARRECADACAO_PREFIX "(18)ARRECADAÇÃODIARIA - ERRO: "
// Each entry holds the database expression, its alias and the label shown before its value. The
// label of VINCODIGO is a bare ".", so it must stay right after VINGRUPO: a group 11 with a code
// 22 reads "; VINCULO: 11.22".
constexpr JournalColumn kArrecadacaoJournal[] = {
    {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "; VINCULO: "}, {"CONDIA_TCE.VINCODIGO", "VINCODIGO", "."},
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},   {"CONDIA_TCE.CODRE", "CODRE", "; RECEITA: "},
    {"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "},
};
// Covers the same five columns as the journal table, in an order of its own. A column added to the
// journal that may not be blank needs its entry here as well.
constexpr RequiredColumn kArrecadacaoRequired[] = {
    {"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
    {"CONDIA_TCE.VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
    {"CONDIA_TCE.VINCODIGO", "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
    {"CONDIA_TCE.CODRE", "**Campo Código da Receita (CODRE) não pode ser vazio"},
    {"CONDIA_TCE.DATA_XML", "**Campo Data da Arrecadação (DATA_XML) não pode ser vazio"},
};
// The lines of a blank source and of a blank date name no exclamation marks.
constexpr StagedColumn kArrecadacaoStaged[] = {
    {.column = "CLASSIFICACAO",
     .source = "CODRE",
     .check = Check::RevenueCode,
     .checkLine =
         AUDESP_CC_ARRECADACAO_PREFIX "MÓDULO CONTAS -  CODIGO DE RECEITA {CODRE} INVÁLIDO PARA AUDESP"},
    staged("FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits,
           AUDESP_CC_ARRECADACAO_PREFIX "CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"),
    {.column = "CODIGOAPLICACAO",
     .source = "VINGRUPO",
     .conversion = Conversion::ApplicationCode,
     .secondSource = "VINCODIGO"},
    staged("MESDIA", "DATA_XML", Conversion::IsoDate,
           AUDESP_CC_ARRECADACAO_PREFIX "CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"),
};
// The names in the second place are stored columns: CLASSIFICACAO comes from CODRE, FONTERECURSOS
// from FONGRUPO, and CODIGOAPLICACAO from VINGRUPO together with VINCODIGO. MESDIA is filled from
// DATA_XML through the same IsoDate conversion that the dates of the other kinds use.
constexpr ItemElement kArrecadacaoElements[] = {
    kEntidade,
    {"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
    {"FonteRecursos", "FONTERECURSOS"},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
    {"MesDia", "MESDIA"},
};

// Begins with the bare classification because each message using it ends its own opening words
// with "CLASSIFICAÇÃO: ".
#define AUDESP_CC_ARRECADACAO_GROUP                                                                             \
    "{CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CÓDIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, MÊS/DIA: " \
    "{MESDIA}, " AUDESP_CC_TAIL

// The budget revenue of the accounts module up to the period's end against the journal's.
void confereReceita(KindContext& kind) {
    // A false result marks the kind as having an error. A true one changes nothing, so an error
    // noted earlier is never cleared here.
    if (!CONFERE_RECEITA_DIARIO(kind.env.run, kind.env.state))
        kind.comErro = true;
}

// ---- (19) to (21): an advance of a commitment to a creditor, on one date ----

// The advance's commitment, units and creditor in the select order; (19) adds its period.
#define AUDESP_CC_ADIANTAMENTO_JOURNAL(...)                                                                  \
    {                                                                                                        \
        JournalColumn{"CONDIA_TCE.NDOC", "NDOC", "; EMPENHO: "},                                             \
            JournalColumn{"CONDIA_TCE.ANO_DOC", "ANO_DOC", "; ANO: "},                                       \
            JournalColumn{"TABEMPRESA.CODAUDESP", "ORGAO", "; ORGÃO.: "},                                    \
            JournalColumn{"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "UO", "; UO: "},                    \
            JournalColumn{"COALESCE(CONDIA_TCE.UE, TABUNIDADE.CODAUDESP)", "UE", "; UE: "},                  \
            JournalColumn{"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO FORNEC: "},                           \
            JournalColumn{"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; FORNEC.: "},                             \
            JournalColumn{"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "} __VA_OPT__(, ) __VA_ARGS__          \
    }
// The extra argument makes nine columns, the period last. The units are read with COALESCE: the
// journal's own UO or UE when it has one, else the code from TABORGAO or TABUNIDADE. Since the
// expressions name tables beside CONDIA_TCE, the kinds using this list set unitJoins.
constexpr JournalColumn kConcessaoAdiantamentoJournal[] =
    AUDESP_CC_ADIANTAMENTO_JOURNAL(JournalColumn{"CONDIA_TCE.AD_PERIODO", "AD_PERIODO", "; PERIODO: "});
// Without an argument __VA_OPT__ drops its comma too, which leaves the eight common columns.
// Shared by (20) and (21), which have no period.
constexpr JournalColumn kAdiantamentoJournal[] = AUDESP_CC_ADIANTAMENTO_JOURNAL();

// The commitment, units and date of an advance, then its creditor.
constexpr std::array<RequiredColumn, 8> adiantamentoRequired(const char* dateLine) {
    // The first six entries of the shared list are taken one by one, in their order, and the
    // creditor's two are appended, which makes the eight. If the shared list grows or is
    // reordered, the indexes and the size here must follow.
    const auto evento = eventoRequired(dateLine);
    return {evento[0], evento[1], evento[2],         evento[3],
            evento[4], evento[5], kFornTipoRequired, kFornIdentRequired};
}
// The eight common entries and the period, nine in all; the period is the one column that (19)
// requires beyond the other two advances.
constexpr auto kConcessaoAdiantamentoRequired =
    join(adiantamentoRequired("**Campo Data da Concessão (DATA_XML) não pode ser vazio"),
         std::array{RequiredColumn{"CONDIA_TCE.AD_PERIODO",
                                   "**Campo Período do Adiantamento (AD_PERIODO) não pode ser vazio"}});
// The three advances read their date from the same column, DATA_XML, so only the wording tells the
// user which date is missing: that of the grant, of the rendering of accounts or of the return.
constexpr auto kUtilizadoAdiantamentoRequired =
    adiantamentoRequired("**Campo Data da Prestação (DATA_XML) não pode ser vazio");
constexpr auto kDevolucaoAdiantamentoRequired =
    adiantamentoRequired("**Campo Data da Devolução (DATA_XML) não pode ser vazio");

// The commitment of an advance, each blank column told with `PREFIX`.
#define AUDESP_CC_EMPENHO_STAGED(PREFIX)                                                                     \
    std::array {                                                                                             \
        staged("NUMEROEMPENHO", "NDOC", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "NDOC")),              \
            staged("ANOEMPENHO", "ANO_DOC", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "ANO_DOC"))        \
    }

// This form, number first and "ERRO" after the name, opens the lines about blank columns and is
// also the kind's fieldPrefix. The balance checks open with another form,
// "CONCESSAOADIANTAMENTO(19): ", so changing one leaves the other as it is.
#define AUDESP_CC_CONCADIANTAMENTO_PREFIX "(19)CONCESSÃOADIANTAMENTO - ERRO: "
// Units first, then the commitment, then what belongs to this kind alone. The order of the entries
// is also that of the lines about blank columns, so moving an entry changes the order in which the
// user reads them. PERIODOAPLICACAO and DATAPAGAMENTO are the names that the elements and the
// group text must repeat.
constexpr auto kConcessaoAdiantamentoStaged =
    join(AUDESP_CC_UNIDADES(AUDESP_CC_CONCADIANTAMENTO_PREFIX),
         AUDESP_CC_EMPENHO_STAGED(AUDESP_CC_CONCADIANTAMENTO_PREFIX),
         std::array{
             // The line names the column otherwise than the journal does.
             staged("PERIODOAPLICACAO", "AD_PERIODO", Conversion::Integer,
                    AUDESP_CC_VAZIO(AUDESP_CC_CONCADIANTAMENTO_PREFIX, "ADP_PERIODO")),
             staged("DATAPAGAMENTO", "DATA_XML", Conversion::IsoDate,
                    AUDESP_CC_VAZIO(AUDESP_CC_CONCADIANTAMENTO_PREFIX, "DATA_XML")),
             AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_CONCADIANTAMENTO_PREFIX),
             AUDESP_CC_TIPO_CREDOR(AUDESP_CC_CONCADIANTAMENTO_PREFIX),
         });

// Its lines of a blank unit have two blanks before the dash; that of a blank entity one.
#define AUDESP_CC_UTILADIANTAMENTO_PREFIX "(20)ADIANTAMENTOUTILIZADO - ERRO: "
// The three units are given one by one, because AUDESP_CC_UNIDADES, used by (19) and (21), takes a
// single prefix for all of them and these lines need two spellings of it. From the commitment on,
// the common prefix serves again.
constexpr auto kUtilizadoAdiantamentoStaged =
    join(unidades(AUDESP_CC_CODAUDESP(AUDESP_CC_UTILADIANTAMENTO_PREFIX, "ENTIDADE {UG}"),
                  AUDESP_CC_CODAUDESP("(20)ADIANTAMENTOUTILIZADO  - ERRO: ", "UNIDADE ORÇAMENTÁRIA"),
                  AUDESP_CC_CODAUDESP("(20)ADIANTAMENTOUTILIZADO  - ERRO: ", "UNIDADE EXECUTORA")),
         AUDESP_CC_EMPENHO_STAGED(AUDESP_CC_UTILADIANTAMENTO_PREFIX),
         std::array{
             staged("DATAPRESTACAOCONTAS", "DATA_XML", Conversion::IsoDate,
                    AUDESP_CC_VAZIO(AUDESP_CC_UTILADIANTAMENTO_PREFIX, "DATA_XML")),
             AUDESP_CC_TIPO_CREDOR(AUDESP_CC_UTILADIANTAMENTO_PREFIX),
             AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_UTILADIANTAMENTO_PREFIX),
         });

#define AUDESP_CC_DEVOLADIANTAMENTO_PREFIX "(21)DEVOLUÇÃOADIANTAMENTOS - ERRO: "
// Laid out as (20) is, with the date before the creditor and the type before the number, but
// storing DATA_XML as DATADEVOLUCAO. The units share one prefix here, so the macro is enough.
constexpr auto kDevolucaoAdiantamentoStaged =
    join(AUDESP_CC_UNIDADES(AUDESP_CC_DEVOLADIANTAMENTO_PREFIX),
         AUDESP_CC_EMPENHO_STAGED(AUDESP_CC_DEVOLADIANTAMENTO_PREFIX),
         std::array{
             staged("DATADEVOLUCAO", "DATA_XML", Conversion::IsoDate,
                    AUDESP_CC_VAZIO(AUDESP_CC_DEVOLADIANTAMENTO_PREFIX, "DATA_XML")),
             AUDESP_CC_TIPO_CREDOR(AUDESP_CC_DEVOLADIANTAMENTO_PREFIX),
             AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_DEVOLADIANTAMENTO_PREFIX),
         });

// Written out in full because the period stands between the commitment and the date; (20) and (21)
// get everything before the creditor from eventoElements(). NumeroEmpenho is one element made of
// two stored columns, the number and its year.
constexpr auto kConcessaoAdiantamentoElements =
    join(std::array{ItemElement{"EntidadeOrcamentaria", "ORGAO", ElementKind::Budget, "UO", "UE"},
                    ItemElement{"NumeroEmpenho", "NUMEROEMPENHO", ElementKind::NumberYear, "ANOEMPENHO"},
                    ItemElement{"PeriodoAplicacao", "PERIODOAPLICACAO", ElementKind::Integer},
                    ItemElement{"DataPagamento", "DATAPAGAMENTO"}, kCredor});
// The second argument has to be the stored column of the kind's staged date, DATAPRESTACAOCONTAS
// here and DATADEVOLUCAO for (21). The first is the tag written to the XML, and the creditor comes
// last in both.
constexpr auto kUtilizadoAdiantamentoElements =
    join(eventoElements("DataPrestacaoContas", "DATAPRESTACAOCONTAS"), std::array{kCredor});
constexpr auto kDevolucaoAdiantamentoElements =
    join(eventoElements("DataDevolucao", "DATADEVOLUCAO"), std::array{kCredor});

// Begins with the bare number, since the label comes from the message: commitment 150 of 2024
// gives "EMPENHO >= NUMERO: 150/2024, ORGÃO: ...". It ends in a comma and a blank, so another
// piece has to follow.
#define AUDESP_CC_ADIANTAMENTO_UNITS "{NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, "
#define AUDESP_CC_ADIANTAMENTO_CREDOR "TIPO DE CREDOR: {TIPOCREDOR}, NUMERO CREDOR: {NUMEROCREDOR}, "
// Its placeholders are stored columns, such as {DATAPAGAMENTO}, not journal aliases such as
// {DATA_XML}. Each name must therefore match a column of kConcessaoAdiantamentoStaged or one that
// the units add.
#define AUDESP_CC_CONCADIANTAMENTO_GROUP                                                                     \
    AUDESP_CC_ADIANTAMENTO_UNITS "DATA DE PAGAMENTO: {DATAPAGAMENTO}, PERÍODO DE APLICAÇÃO: "             \
                                 "{PERIODOAPLICACAO}, " AUDESP_CC_ADIANTAMENTO_CREDOR AUDESP_CC_TAIL
#define AUDESP_CC_UTILADIANTAMENTO_GROUP                                                                     \
    AUDESP_CC_ADIANTAMENTO_UNITS                                                                             \
    "DATA DA PRESTAÇÃO: {DATAPRESTACAOCONTAS}, " AUDESP_CC_ADIANTAMENTO_CREDOR AUDESP_CC_TAIL
// Spells out the text of AUDESP_CC_ADIANTAMENTO_UNITS instead of using it, so a change to the
// wording of the units has to be made in both places.
#define AUDESP_CC_DEVOLADIANTAMENTO_GROUP                                                                       \
    "{NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, DATA DA DEVOLUÇÃO: {DATADEVOLUCAO}, " \
    "" AUDESP_CC_ADIANTAMENTO_CREDOR AUDESP_CC_TAIL

// The checks' lines of an advance: `PREFIX` + "EMPENHO >= NUMERO: " + the advance's `GROUP`.
#define AUDESP_CC_ADIANTAMENTO_MESSAGES(PREFIX, GROUP, TABLE_TEXT, TABLE, ZERO_LINE)                         \
    KindMessages {                                                                                           \
        .inverted = PREFIX "EMPENHO >= NUMERO: " GROUP AUDESP_CC_INVERTIDO,                                  \
        .difference = PREFIX AUDESP_CC_DIFERENTE "PARA O EMPENHO >= NUMERO: " GROUP "!",                     \
        .notFound = PREFIX "EMPENHO >= NUMERO: " GROUP AUDESP_CC_NAO_ENCONTRADO,                             \
        .writeError = PREFIX "ERRO AO GRAVAR A TABELA DE " TABLE_TEXT " (" TABLE ")!", .advice = "",         \
        .zeroDetailLine = ZERO_LINE                                                                          \
    }

// ---- (22) to (24): an agreement with a creditor, on one date ----

constexpr JournalColumn kConvenioJournal[] = {
    {"CONDIA_TCE.NUMCONV", "NUMCONV", "; CONVÊNIO: "},
    {"CONDIA_TCE.ANO_CONV", "ANO_CONV", "; ANO: "},
    {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO FORNEC.: "},
    {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; FORNEC.: "},
    {"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "},
};
// Requires the five columns of kConvenioJournal, the date first. The three agreement kinds differ
// only in `dateLine`, as their date always comes from DATA_XML; the line is a string literal in
// each call, which lets the tables be built at compile time.
constexpr std::array<RequiredColumn, 5> convenioRequired(const char* dateLine) {
    return {RequiredColumn{"CONDIA_TCE.DATA_XML", dateLine},
            RequiredColumn{"CONDIA_TCE.NUMCONV", "**Campo Número do Convênio (NUMCONV) não pode ser vazio"},
            RequiredColumn{"CONDIA_TCE.ANO_CONV", "**Campo Ano do Convênio (ANO_CONV) não pode ser vazio"},
            kFornTipoRequired, kFornIdentRequired};
}
constexpr auto kConcessaoConvenioRequired =
    convenioRequired("**Campo Data da Concessão (DATA_XML) não pode ser vazio");
constexpr auto kRecebimentoConvenioRequired =
    convenioRequired("**Campo Data do Recebimento (DATA_XML) não pode ser vazio");
constexpr auto kQuitacaoConvenioRequired =
    convenioRequired("**Campo Data da Quitação (DATA_XML) não pode ser vazio");

// The agreement and its date, after the creditor.
#define AUDESP_CC_CONVENIO_STAGED(PREFIX, DATE_COLUMN)                                                       \
    std::array {                                                                                             \
        staged("NUMEROCONVENIO", "NUMCONV", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "NUMCONV")),       \
            staged("ANOCONVENIO", "ANO_CONV", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "ANO_CONV")),    \
            staged(DATE_COLUMN, "DATA_XML", Conversion::IsoDate, AUDESP_CC_VAZIO(PREFIX, "DATA_XML"))        \
    }
#define AUDESP_CC_CONCESSAOCONVENIO_PREFIX "(22)CONCESSÃOCONVENIOS - ERRO: "
// Each agreement kind stores DATA_XML under a name of its own: DATACONCESSAO, DATARECEBIMENTO or
// DATAQUITACAO. The same name is given again to convenioElements() and to the messages, and the
// three must agree. Here the creditor's type comes before its number, unlike in (23) and (24).
constexpr auto kConcessaoConvenioStaged =
    join(std::array{AUDESP_CC_TIPO_CREDOR(AUDESP_CC_CONCESSAOCONVENIO_PREFIX),
                    AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_CONCESSAOCONVENIO_PREFIX)},
         AUDESP_CC_CONVENIO_STAGED(AUDESP_CC_CONCESSAOCONVENIO_PREFIX, "DATACONCESSAO"));
// The number of the creditor comes before its type, which orders their lines.
#define AUDESP_CC_RECEBCONVENIO_PREFIX "(23)RECEBIMENTOCONVÊNIOS - ERRO: "
constexpr auto kRecebimentoConvenioStaged =
    join(std::array{AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_RECEBCONVENIO_PREFIX),
                    AUDESP_CC_TIPO_CREDOR(AUDESP_CC_RECEBCONVENIO_PREFIX)},
         AUDESP_CC_CONVENIO_STAGED(AUDESP_CC_RECEBCONVENIO_PREFIX, "DATARECEBIMENTO"));
#define AUDESP_CC_QUITACAOCONVENIO_PREFIX "(24)QUITAÇÃOCONVÊNIOS - ERRO: "
// Keeps the order of (23), with the creditor's number before its type; only the prefix and the
// stored name of the date differ.
constexpr auto kQuitacaoConvenioStaged =
    join(std::array{AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_QUITACAOCONVENIO_PREFIX),
                    AUDESP_CC_TIPO_CREDOR(AUDESP_CC_QUITACAOCONVENIO_PREFIX)},
         AUDESP_CC_CONVENIO_STAGED(AUDESP_CC_QUITACAOCONVENIO_PREFIX, "DATAQUITACAO"));

// The order of the elements is independent of the staged order: entity, creditor, agreement and
// date here, against creditor, agreement and date there. The agreement's number and year go into
// one element, while the date's tag and column are all that changes between the kinds.
constexpr std::array<ItemElement, 4> convenioElements(const char* dateTag, const char* dateColumn) {
    return {kEntidade, kCredor,
            ItemElement{"NumeroConvenio", "NUMEROCONVENIO", ElementKind::NumberYear, "ANOCONVENIO"},
            ItemElement{dateTag, dateColumn}};
}
constexpr auto kConcessaoConvenioElements = convenioElements("DataConcessao", "DATACONCESSAO");
constexpr auto kRecebimentoConvenioElements = convenioElements("DataRecebimento", "DATARECEBIMENTO");
constexpr auto kQuitacaoConvenioElements = convenioElements("DataQuitacao", "DATAQUITACAO");

// The braces are added around DATE_COLUMN here, so the argument is the bare name. "DATA CONCESSÃO:
// " with "DATACONCESSAO" gives "DATA CONCESSÃO: {DATACONCESSAO}, CONTA CONTABIL: ...". Both
// arguments must be string literals, or the pieces would not join.
#define AUDESP_CC_CONVENIO_GROUP(DATE_LABEL, DATE_COLUMN)                                                    \
    "{NUMEROCONVENIO}/{ANOCONVENIO}, TIPO DE CREDOR: {TIPOCREDOR}, NÚMERO DO CREDOR: "                      \
    "{NUMEROCREDOR}, " DATE_LABEL "{" DATE_COLUMN "}, " AUDESP_CC_TAIL
// The checks' lines of an agreement: `PREFIX` + "CONVÊNIO >= NUMERO: " + its group.
#define AUDESP_CC_CONVENIO_CHECKS(PREFIX, DATE_LABEL, DATE_COLUMN)                                           \
    .inverted =                                                                                              \
        PREFIX "CONVÊNIO >= NUMERO: " AUDESP_CC_CONVENIO_GROUP(DATE_LABEL, DATE_COLUMN) AUDESP_CC_INVERTIDO, \
    .difference = PREFIX AUDESP_CC_DIFERENTE                                                                 \
        "PARA O CONVÊNIO >= NUMERO: " AUDESP_CC_CONVENIO_GROUP(DATE_LABEL, DATE_COLUMN) "!",                 \
    .notFound = PREFIX "CONVÊNIO >= NUMERO: " AUDESP_CC_CONVENIO_GROUP(DATE_LABEL, DATE_COLUMN)              \
        AUDESP_CC_NAO_ENCONTRADO
// WHAT goes between "<" and ">", so "CONTRATOS" ends the menu path with "<CONTRATOS>".
// {LANCAMENTO} stays in the text as a placeholder. Used by (22), (23) and (25); the other kinds
// give an empty advice.
#define AUDESP_CC_ADVICE(WHAT)                                                                                      \
    "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"{LANCAMENTO} > VERIFICAÇÃO E AJUSTE DE SALDOS " \
    "<" WHAT ">\" E EFETUE OS DEVIDOS ACERTOS"

// ---- (25) Contratos: by contract and creditor ----

constexpr JournalColumn kContratoJournal[] = {
    {"CONDIA_TCE.NUMCONTRATO", "NUMCONTRATO", "; CONTRATO: "},
    {"CONDIA_TCE.ANO_CONTRATO", "ANO_CONTRATO", "; ANO: "},
    {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO FORNEC.: "},
    {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; FORNEC.: "},
};
// A contract has no date in any of its tables: not in the journal, here, in the staged columns, in
// the elements or in the group text. Its rows are told apart by contract and creditor alone.
constexpr RequiredColumn kContratoRequired[] = {
    {"CONDIA_TCE.NUMCONTRATO", "**Campo Número do Contrato (NUMCONTRATO) não pode ser vazio"},
    {"CONDIA_TCE.ANO_CONTRATO", "**Campo Ano do Contrato (ANO_CONTRATO) não pode ser vazio"},
    kFornTipoRequired,
    kFornIdentRequired,
};
#define AUDESP_CC_CONTRATO_PREFIX "(25)CONTRATOS - ERRO: "
// The creditor's number comes before its type, as in (23) and (24). NUMEROCONTRATO and ANOCONTRATO
// are stored separately and meet again in the single NumeroContrato element.
constexpr StagedColumn kContratoStaged[] = {
    AUDESP_CC_NUMERO_CREDOR(AUDESP_CC_CONTRATO_PREFIX),
    AUDESP_CC_TIPO_CREDOR(AUDESP_CC_CONTRATO_PREFIX),
    staged("NUMEROCONTRATO", "NUMCONTRATO", Conversion::NotBlank,
           AUDESP_CC_VAZIO(AUDESP_CC_CONTRATO_PREFIX, "NUMCONTRATO")),
    staged("ANOCONTRATO", "ANO_CONTRATO", Conversion::NotBlank,
           AUDESP_CC_VAZIO(AUDESP_CC_CONTRATO_PREFIX, "ANO_CONTRATO")),
};
// NumeroContrato is the one element written out in these tables that brings a line of its own for
// an empty value. The fields are named because that line comes after a second column, which makes
// a positional list hard to read.
constexpr ItemElement kContratoElements[] = {
    kEntidade,
    kCredor,
    {.tag = "NumeroContrato",
     .column = "NUMEROCONTRATO",
     .kind = ElementKind::NumberYear,
     .secondColumn = "ANOCONTRATO",
     .emptyLine = "ERRO: NÚMERO DO CONTRATO NÃO ENCONTRADO NA TABELA DE CONTRATOS DAS ENTIDADES!!!"},
};
// Has no date, and writes "TIPO CREDOR" and "NUMERO CREDOR" where the agreements write "TIPO DE
// CREDOR" and "NÚMERO DO CREDOR". The two texts are therefore not interchangeable.
#define AUDESP_CC_CONTRATO_GROUP                                                                             \
    "{NUMEROCONTRATO}/{ANOCONTRATO}, TIPO CREDOR: {TIPOCREDOR}, NUMERO CREDOR: "                             \
    "{NUMEROCREDOR}, " AUDESP_CC_TAIL

// ---- (26) PreEmpenho: by process, issue date, budget classification, source and application code ----

constexpr JournalColumn kPreEmpenhoJournal[] = {
    {"CONDIA_TCE.PROCESSO", "PROCESSO", "; PROCESSO: "},
    {"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "},
    {"TABEMPRESA.CODAUDESP", "ORGAO", "; ORGÃO: "},
    {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "UO", "; UO: "},
    {"COALESCE(CONDIA_TCE.UE, TABUNIDADE.CODAUDESP)", "UE", "; UE: "},
    {"CONDIA_TCE.CDFUNCAO", "FUNCAO", "; FUNÇÃO: "},
    {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "; SUBFUNÇÃO: "},
    {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "; PROGRAMA: "},
    {"CONDIA_TCE.CDPROJATIV", "PROJATIV", "; PROJATIV: "},
    {"CONDIA_TCE.CDCATEC", "CATEC", "; CATEC: "},
    {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "; VINCULO: "},
    {"CONDIA_TCE.VINCODIGO", "VINCODIGO", "."},
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
};
// The shared classification entries are placed between the three of source and application code
// and the two of date and process. The date is worded as that of issue, because DATA_XML is stored
// as DATAEMISSAO for this kind.
constexpr auto kPreEmpenhoRequired = join(
    std::array{
        RequiredColumn{"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
        RequiredColumn{"CONDIA_TCE.VINGRUPO",
                       "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
        RequiredColumn{"CONDIA_TCE.VINCODIGO",
                       "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
    },
    kClassificacaoRequired,
    std::array{
        RequiredColumn{"CONDIA_TCE.DATA_XML", "**Campo Data de Emissão (DATA_XML) não pode ser vazio"},
        RequiredColumn{"CONDIA_TCE.PROCESSO", "**Campo Processo (PROCESSO) não pode ser vazio"},
    });
#define AUDESP_CC_PREEMPENHO_PREFIX "(26)PREEMPENHO - ERRO: "
#define AUDESP_CC_PREEMPENHO_VAZIO(NAME) AUDESP_CC_VAZIO(AUDESP_CC_PREEMPENHO_PREFIX, NAME)
// Built once so that its entries can be picked by index. The second and third are used whole,
// while the first lends only its blank line: ORGAO needs continuityKey = false and is therefore
// written out in the staged table. The indexes rely on the order entity, budget unit, executing
// unit.
constexpr auto kPreEmpenhoUnidades = AUDESP_CC_UNIDADES(AUDESP_CC_PREEMPENHO_PREFIX);
// Two pre-commitments that differ only in the body continue one another.
constexpr StagedColumn kPreEmpenhoStaged[] = {
    {.column = "ORGAO",
     .source = "ORGAO",
     .conversion = Conversion::Integer,
     .continuityKey = false,
     .blankLine = kPreEmpenhoUnidades[0].blankLine,
     .blankMarksError = true},
    kPreEmpenhoUnidades[1],
    kPreEmpenhoUnidades[2],
    staged("FUNCAO", "FUNCAO", Conversion::NotBlank, AUDESP_CC_PREEMPENHO_VAZIO("FUNCAO")),
    staged("SUBFUNCAO", "SUBFUNCAO", Conversion::NotBlank, AUDESP_CC_PREEMPENHO_VAZIO("SUBFUNCAO")),
    staged("PROGRAMA", "PROGRAMA", Conversion::NotBlank, AUDESP_CC_PREEMPENHO_VAZIO("PROGRAMA")),
    staged("ACAO", "PROJATIV", Conversion::NotBlank, AUDESP_CC_PREEMPENHO_VAZIO("PROJATIV")),
    // A blank class is refused by the check, which says so.
    {.column = "CLASSIFICACAO",
     .source = "CATEC",
     .conversion = Conversion::NoDots,
     .check = Check::ExpenseClass,
     .checkLine =
         AUDESP_CC_PREEMPENHO_PREFIX "MÓDULO CONTAS-EMPENHO->({PROCESSO}) CATEGORIA->{CLASSIFICACAO} "
                                     "INVÁLIDA PARA AUDESP OU NECESSÁRIO O DESDOBRO!)"},
    staged("FONTERECURSOS", "FONGRUPO", Conversion::TwoDigits, AUDESP_CC_PREEMPENHO_VAZIO("FONGRUPO")),
    {.column = "CODIGOAPLICACAO",
     .source = "VINGRUPO",
     .conversion = Conversion::ApplicationCode,
     .secondSource = "VINCODIGO"},
    staged("NUMPROCORGAO", "PROCESSO", Conversion::NotBlank, AUDESP_CC_PREEMPENHO_VAZIO("PROCESSO")),
    staged("DATAEMISSAO", "DATA_XML", Conversion::IsoDate, AUDESP_CC_PREEMPENHO_VAZIO("DATA_XML")),
};
// Several stored names differ from the journal's: ACAO comes from PROJATIV, CLASSIFICACAO from
// CATEC, NUMPROCORGAO from PROCESSO and DATAEMISSAO from DATA_XML. ORGAO is still written, in the
// first element, though it takes no part in matching one pre-commitment to the previous one.
constexpr ItemElement kPreEmpenhoElements[] = {
    {"EntidadeOrcamentaria", "ORGAO", ElementKind::Budget, "UO", "UE"},
    {"Funcao", "FUNCAO"},
    {"SubFuncao", "SUBFUNCAO"},
    {"Programa", "PROGRAMA"},
    {"Acao", "ACAO"},
    {"ClassificacaoEconomicaDespesa", "CLASSIFICACAO"},
    {"FonteRecursos", "FONTERECURSOS"},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
    {"NumeroProcessoNoOrgao", "NUMPROCORGAO"},
    {"DataEmissao", "DATAEMISSAO"},
};
// Begins with the bare UO, as the messages end their opening with "UO: ". ORGAO is not named, in
// keeping with its being left out of the continuity key.
#define AUDESP_CC_PREEMPENHO_GROUP                                                                           \
    "{UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, AÇÃO: {ACAO}, "   \
    "CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE: {FONTERECURSOS}, CÓDIGO APLICAÇÃO: {CODIGOAPLICACAO}, "     \
    "PROCESSO: {NUMPROCORGAO}, DATA DE EMISSÃO: {DATAEMISSAO}, " AUDESP_CC_TAIL

} // namespace

// The group texts fill in stored columns, such as {CLASSIFICACAO} and {FONTERECURSOS}, but the
// zero-detail line uses journal aliases, such as {CODRE} and {FONGRUPO}; a name from the wrong set
// would not belong to that line. The table's name also stands inside the write error and must be
// changed with it. This is the only kind that sets afterPurge, to run confereReceita().
const KindDescription kArrecadacaoDiaria = {
    .number = 18,
    .itemTag = "ArrecadacaoDiaria",
    .itemType = &TXMLCC_ArrecadacaoDiaria_t::typeDecl,
    .table = "ADP_CCR_ARRECADACAODIARIA",
    .logLabel = "(18)ArrecadacaoDiaria",
    .errorTag = "ERRO TAG: (18)ARRECADACAODIARIA",
    .fieldPrefix = AUDESP_CC_ARRECADACAO_PREFIX,
    .journal = kArrecadacaoJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kArrecadacaoRequired,
    .staged = kArrecadacaoStaged,
    .elements = kArrecadacaoElements,
    .messages =
        {
            .inverted =
                "ARRECADACAODIARIA(18): CLASSIFICAÇÃO: " AUDESP_CC_ARRECADACAO_GROUP AUDESP_CC_INVERTIDO,
            .difference = "ARRECADACAODIARIA(18): " AUDESP_CC_DIFERENTE
                          "PARA A RECEITA >= CLASSIFICAÇÃO: " AUDESP_CC_ARRECADACAO_GROUP "!",
            .notFound =
                "ARRECADACAODIARIA(18): CLASSIFICAÇÃO: " AUDESP_CC_ARRECADACAO_GROUP AUDESP_CC_NAO_ENCONTRADO,
            .writeError = "ARRECADACAODIARIA(18): ERRO AO GRAVAR A TABELA DE ARRECADAÇÃO DIÁRIA "
                          "(ADP_CCR_ARRECADACAODIARIA)!",
            .advice = "",
            .zeroDetailLine =
                "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; RECEITA: {CODRE}; FONTE: "
                "{FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}; DATA: {DATA_XML} == SALDO: {SALDO}",
        },
    .chainsKey = true,
    .afterPurge = confereReceita,
};

// The macro builds all the messages from the prefix, the group, the table's title and name and the
// zero-detail line, so the table is named twice here and both must agree. It also sets an empty
// advice. unitJoins is set because the journal expressions name TABEMPRESA, TABORGAO and
// TABUNIDADE; the kinds that read CONDIA_TCE alone leave it out.
const KindDescription kConcessaoAdiantamentos = {
    .number = 19,
    .itemTag = "ConcessaoAdiantamentos",
    .itemType = &TXMLCC_ConcessaoAdiantamentos_t::typeDecl,
    .table = "ADP_CCR_CONCADIANTAMENTO",
    .logLabel = "(19)ConcessaoAdiantamento",
    .errorTag = "ERRO TAG: (19)CONCESSAOADIANTAMENTO",
    .fieldPrefix = AUDESP_CC_CONCADIANTAMENTO_PREFIX,
    .journal = kConcessaoAdiantamentoJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kConcessaoAdiantamentoRequired,
    .staged = kConcessaoAdiantamentoStaged,
    .elements = kConcessaoAdiantamentoElements,
    // The zero-detail line names the period before the creditor.
    .messages = AUDESP_CC_ADIANTAMENTO_MESSAGES(
        "CONCESSAOADIANTAMENTO(19): ", AUDESP_CC_CONCADIANTAMENTO_GROUP, "CONCESSÃO DE ADIANTAMENTO",
        "ADP_CCR_CONCADIANTAMENTO",
        "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: "
        "{ORGAO}; "
        "UO: {UO}; UE: {UE}; PERIODO: {AD_PERIODO}; TIPO FORNEC: {FORN_TIPO}; FORNEC.: {FORN_IDENT}; DATA: "
        "{DATA_XML} == SALDO: {SALDO}"),
    .unitJoins = true,
    .chainsKey = true,
};

// Reads the journal list without the period, which (21) shares. The messages come from the same
// macro as those of (19), with another group text and the shared zero-detail line of the events.
const KindDescription kUtilizadoAdiantamentos = {
    .number = 20,
    .itemTag = "UtilizadoAdiantamentos",
    .itemType = &TXMLCC_UtilizadoAdiantamentos_t::typeDecl,
    .table = "ADP_CCR_UTILADIANTAMENTO",
    .logLabel = "(20)UtilizadoAdiantamento",
    .errorTag = "ERRO TAG: (20)ADIANTAMENTOUTILIZADO",
    .fieldPrefix = AUDESP_CC_UTILADIANTAMENTO_PREFIX,
    .journal = kAdiantamentoJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kUtilizadoAdiantamentoRequired,
    .staged = kUtilizadoAdiantamentoStaged,
    .elements = kUtilizadoAdiantamentoElements,
    // The zero-detail line leaves the creditor out.
    .messages = AUDESP_CC_ADIANTAMENTO_MESSAGES(
        "ADIANTAMENTOUTILIZADO(20): ", AUDESP_CC_UTILADIANTAMENTO_GROUP, "ADIANTAMENTO UTILIZADO",
        "ADP_CCR_UTILADIANTAMENTO", AUDESP_CC_EVENTO_ZERO_LINE),
    .unitJoins = true,
    .chainsKey = true,
};

// Its not-found line ends with the entity.
const KindDescription kDevolucaoAdiantamentos = {
    .number = 21,
    .itemTag = "DevolucaoAdiantamentos",
    .itemType = &TXMLCC_DevolucaoAdiantamentos_t::typeDecl,
    .table = "ADP_CCR_DEVOLADIANTAMENTO",
    .logLabel = "(21)DevolucaoAdiantamentos",
    .errorTag = "ERRO TAG: (21)DEVOLUCAOADIANTAMENTO",
    .fieldPrefix = AUDESP_CC_DEVOLADIANTAMENTO_PREFIX,
    .journal = kAdiantamentoJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kDevolucaoAdiantamentoRequired,
    .staged = kDevolucaoAdiantamentoStaged,
    .elements = kDevolucaoAdiantamentoElements,
    .messages =
        {
            .inverted = "DEVOLUCAOADIANTAMENTOS(21): AGRUPAMENTO (NÚMERO DO EMPENHO "
                        ": " AUDESP_CC_DEVOLADIANTAMENTO_GROUP AUDESP_CC_INVERTIDO,
            .difference = "DEVOLUCAOADIANTAMENTOS(21): " AUDESP_CC_DIFERENTE
                          "PARA O EMPENHO >= NUMERO: " AUDESP_CC_DEVOLADIANTAMENTO_GROUP "!",
            .notFound = "DEVOLUCAOADIANTAMENTOS(21): EMPENHO >= NUMERO: " AUDESP_CC_DEVOLADIANTAMENTO_GROUP,
            .writeError = "DEVOLUCAOADIANTAMENTOS(21): ERRO AO GRAVAR A TABELA DE DEVOLUÇÃO DE ADIANTAMENTOS "
                          "(ADP_CCR_DEVOLADIANTAMENTO)!",
            .advice = "",
        },
    .unitJoins = true,
    .chainsKey = true,
};

// Its lines spell the kind "CONCESSÃOCONVENIOS", but for the write error.
const KindDescription kConcessaoConvenios = {
    .number = 22,
    .itemTag = "ConcessaoConvenios",
    .itemType = &TXMLCC_ConcessaoConvenios_t::typeDecl,
    .table = "ADP_CCR_CONCESSAOCONVENIO",
    .logLabel = "(22)ConcessaoConvenios",
    .errorTag = "ERRO TAG: (22)CONCESSAOCONVENIO",
    .fieldPrefix = AUDESP_CC_CONCESSAOCONVENIO_PREFIX,
    .journal = kConvenioJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kConcessaoConvenioRequired,
    .staged = kConcessaoConvenioStaged,
    .elements = kConcessaoConvenioElements,
    .messages =
        {
            AUDESP_CC_CONVENIO_CHECKS("CONCESSÃOCONVENIOS(22): ", "DATA CONCESSÃO: ", "DATACONCESSAO"),
            .writeError = "CONCESSAOCONVENIOS(22): ERRO AO GRAVAR A TABELA DE CONCESSÃO DE CONVÊNIOS "
                          "(ADP_CCR_CONCESSAOCONVENIO)!",
            .advice = AUDESP_CC_ADVICE("CONVÊNIOS CONCEDIDOS"),
        },
    .chainsKey = true,
};

// The solution line of its zero-detail block begins "NTRE".
const KindDescription kRecebimentoConvenios = {
    .number = 23,
    .itemTag = "RecebimentoConvenios",
    .itemType = &TXMLCC_RecebimentoConvenios_t::typeDecl,
    .table = "ADP_CCR_RECEBCONVENIO",
    .logLabel = "(23)RecebimentoConvenios",
    .errorTag = "ERRO TAG: (23)RECEBIMENTOCONVENIO",
    .fieldPrefix = AUDESP_CC_RECEBCONVENIO_PREFIX,
    .journal = kConvenioJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kRecebimentoConvenioRequired,
    .staged = kRecebimentoConvenioStaged,
    .elements = kRecebimentoConvenioElements,
    .messages =
        {
            AUDESP_CC_CONVENIO_CHECKS("RECEBIMENTOCONVENIOS(23): ", "DATA RECEBIMENTO: ", "DATARECEBIMENTO"),
            .writeError = "RECEBIMENTOCONVENIOS(23): ERRO AO GRAVAR A TABELA DE RECEBIMENTO DE CONVENIOS "
                          "(ADP_CCR_RECEBCONVENIO)!",
            .advice = AUDESP_CC_ADVICE("CONVÊNIOS RECEBIDOS"),
            .zeroDetailSolution =
                "SOLUÇÃO: NTRE NO MÓDULO DIÁRIO AUDESP, CLIQUE NO MENU \"LANÇAMENTO FINAL\", "
                "\rEM SEGUIDA NA OPÇÃO \"AJUSTE DE DETALHAMENTO NO 13º <TODOS>\" \rE EFETUE OS "
                "ACERTOS",
        },
    .chainsKey = true,
};

// The checks macro sets inverted, difference and notFound, and has to come first, since designated
// initializers must follow the order in which the members are declared. The comma after it belongs
// to the caller. No zero-detail line or solution is given, so those members keep their defaults,
// as do unitJoins and afterPurge.
const KindDescription kQuitacaoConvenios = {
    .number = 24,
    .itemTag = "QuitacaoConvenios",
    .itemType = &TXMLCC_QuitacaoConvenios_t::typeDecl,
    .table = "ADP_CCR_QUITACAOCONVENIO",
    .logLabel = "(24)QuitacaoConvenios",
    .errorTag = "ERRO TAG: (24)QUITACAOCONVENIO",
    .fieldPrefix = AUDESP_CC_QUITACAOCONVENIO_PREFIX,
    .journal = kConvenioJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kQuitacaoConvenioRequired,
    .staged = kQuitacaoConvenioStaged,
    .elements = kQuitacaoConvenioElements,
    .messages =
        {
            AUDESP_CC_CONVENIO_CHECKS("QUITACAOCONVENIO(24): ", "DATA QUITAÇÃO: ", "DATAQUITACAO"),
            .writeError = "QUITACAOCONVENIO(24): ERRO AO GRAVAR A TABELA DE QUITAÇÃO DE CONVENIOS "
                          "(ADP_CCR_QUITACAOCONVENIO)!",
            .advice = "",
        },
    .chainsKey = true,
};

// Only its continuity difference spells the kind "CONTRATOS".
const KindDescription kContratos = {
    .number = 25,
    .itemTag = "Contratos",
    .itemType = &TXMLCC_Contratos_t::typeDecl,
    .table = "ADP_CCR_CONTRATOS",
    .logLabel = "(25)Contratos",
    .errorTag = "ERRO TAG: (25)CONTRATOS",
    .fieldPrefix = AUDESP_CC_CONTRATO_PREFIX,
    .journal = kContratoJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kContratoRequired,
    .staged = kContratoStaged,
    .elements = kContratoElements,
    .messages =
        {
            .inverted = "CONTRATO(25): CONTRATO >= NUMERO: " AUDESP_CC_CONTRATO_GROUP AUDESP_CC_INVERTIDO,
            .difference = "CONTRATOS(25): " AUDESP_CC_DIFERENTE
                          "PARA O CONTRATO >= NUMERO: " AUDESP_CC_CONTRATO_GROUP "!",
            .notFound =
                "CONTRATO(25): CONTRATO >= NUMERO: " AUDESP_CC_CONTRATO_GROUP AUDESP_CC_NAO_ENCONTRADO,
            .writeError = "CONTRATO(25): ERRO AO GRAVAR A TABELA DE CONTRATOS (ADP_CCR_CONTRATOS)!",
            .advice = AUDESP_CC_ADVICE("CONTRATOS"),
        },
    .chainsKey = true,
};

// Sets unitJoins as the advances do, because its journal also takes ORGAO, UO and UE from the unit
// tables. The zero-detail line does name ORGAO, unlike the group text, and lists the journal's
// aliases, with VINGRUPO and VINCODIGO joined by a point. A new journal column therefore has to be
// added to that line by hand if the user is to see it.
const KindDescription kPreEmpenho = {
    .number = 26,
    .itemTag = "PreEmpenho",
    .itemType = &TXMLCC_PreEmpenho_t::typeDecl,
    .table = "ADP_CCR_PREEMPENHO",
    .logLabel = "(26)PreEmpenho",
    .errorTag = "ERRO TAG: (26)PREEMPENHO",
    .fieldPrefix = AUDESP_CC_PREEMPENHO_PREFIX,
    .journal = kPreEmpenhoJournal,
    .order = kGroupOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kPreEmpenhoRequired,
    .staged = kPreEmpenhoStaged,
    .elements = kPreEmpenhoElements,
    .messages =
        {
            .inverted = "PREEMPENHO(26): PREEMPENHO >= UO: " AUDESP_CC_PREEMPENHO_GROUP AUDESP_CC_INVERTIDO,
            .difference = "PREEMPENHO(26): " AUDESP_CC_DIFERENTE
                          "PARA O PREEMPENHO >= UO: " AUDESP_CC_PREEMPENHO_GROUP "!",
            .notFound =
                "PREEMPENHO(26): PREEMPENHO >= UO: " AUDESP_CC_PREEMPENHO_GROUP AUDESP_CC_NAO_ENCONTRADO,
            .writeError = "PREEMPENHO(26): ERRO AO GRAVAR A TABELA DE PRÉ-EMPENHO (ADP_CCR_PREEMPENHO)!",
            .advice = "",
            .zeroDetailLine = "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; PROCESSO: {PROCESSO}; "
                              "ORGÃO: {ORGAO}; UO: {UO}; "
                              "UE: {UE}; FUNÇÃO: {FUNCAO}; SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; "
                              "PROJATIV: {PROJATIV}; "
                              "CATEC: {CATEC}; FONTE: {FONGRUPO}; VINCULO: {VINGRUPO}.{VINCODIGO}; DATA: "
                              "{DATA_XML} == SALDO: "
                              "{SALDO}",
        },
    .unitJoins = true,
    .chainsKey = true,
};

} // namespace audesp::currentaccounts
