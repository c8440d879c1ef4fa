/*
 * Describes, as constant tables, how ten kinds of current-account balance are read from the
 * accounting journal, staged, checked and written as XML items. In each KindDescription a journal
 * list gives the SQL expressions and their aliases, a required list names what may not be blank, a
 * staged list derives columns from the aliases, and an element list maps staged columns to XML
 * tags. The message templates take the same column names as {placeholders}. These links are plain
 * strings, so a renamed alias or column has to be followed through every list and template that
 * uses it. Kinds 9, 14 and 15 also plug in functions that fill columns, leave rows out or raise
 * the error flag, which is shared through the row and kind contexts.
 */
#include "currentaccounts/KindRows.h"

#include "bindings/ContasCorrentes.h"
#include "core/app/UserInteraction.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/KindParts.h"
#include "currentaccounts/RunState.h"
#include "currentaccounts/SharedChecks.h"
#include "generation/MonthlyEnv.h"
#include "generation/RunEnv.h"

#include <array>

// Kinds (7) to (17): the budget appropriation and its changes by the full budget classification,
// the commitments issued, reinforced and annulled, the disbursement schedule, and the commitments'
// due dates, unprocessed payables, payments and cancellations.
namespace audesp::currentaccounts {

namespace {

using namespace audesp::xml::contascorrentes;

// The budget classification of an expense entry, in the kinds' select order, with the expense
// class whole or cut to its first 9 characters in the sums by the journal's conversion, and in the
// closings' zero-detail check in the forms `whole` and `cut` name; the application code of an
// entry without one is "000"."000", which is no code.
constexpr std::array<JournalColumn, 12> dotacaoJournal(When whole, When cut) {
    return {
        JournalColumn{"TABEMPRESA.CODAUDESP", "ORGAO", "; ORGAO: "},
        JournalColumn{"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "UO", "; UO: "},
        JournalColumn{"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)", "UE", "; UE: "},
        JournalColumn{"CONDIA_TCE.CDFUNCAO", "FUNCAO", "; FUNÇÃO: "},
        JournalColumn{"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "; SUBFUNÇÃO: "},
        JournalColumn{"CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "; PROGRAMA: "},
        JournalColumn{"CONDIA_TCE.CDPROJATIV", "PROJATIV", "; PROJATIV: "},
        JournalColumn{"CONDIA_TCE.CDCATEC", "CATEC", "; CATEC: ", true, When::ConversionOn, whole},
        JournalColumn{"SUBSTRING(CONDIA_TCE.CDCATEC FROM 1 FOR 9)", "CATEC", "; CATEC: ", true,
                      When::ConversionOff, cut},
        JournalColumn{"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
        JournalColumn{"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", "; VINCULO: ", true,
                      When::WithApplicationCode},
        JournalColumn{"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", ".", true,
                      When::WithApplicationCode},
    };
}
// The appropriation's zero-detail check takes the whole class with the application code.
constexpr auto kDotacaoJournal = dotacaoJournal(When::WithApplicationCode, When::WithoutApplicationCode);

// The lines of an entry that lacks a classification column, up to the expense class.
constexpr auto kDotacaoRequired = join(
    std::array{
        RequiredColumn{"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
        RequiredColumn{"CONDIA_TCE.VINGRUPO",
                       "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio",
                       When::WithApplicationCode, true},
        RequiredColumn{"CONDIA_TCE.VINCODIGO",
                       "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio",
                       When::WithApplicationCode, true},
    },
    kClassificacaoRequired);

// The appropriation's class, source and application code, with the kind's lines for the first two
// and the line of a class the court's list lacks (any level: an appropriation may stop above the
// detail), so that no class goes out as typed.
constexpr std::array<StagedColumn, 3> dotacao(const char* classificacao, const char* fonte,
                                              const char* classeInvalida) {
    // CLASSIFICACAO is the one column here with both a blank line and a list check, so an absent
    // class and an unlisted one give different messages. CODIGOAPLICACAO joins VINGRUPO and
    // VINCODIGO and carries the same When::WithApplicationCode as their rows in dotacaoJournal.
    // The two conditions must stay equal, or staging would read aliases that the select did not
    // bring.
    return {StagedColumn{.column = "CLASSIFICACAO",
                         .source = "CATEC",
                         .conversion = Conversion::ExpenseClass,
                         .blankLine = classificacao,
                         .blankMarksError = true,
                         .check = Check::ExpenseClass,
                         .checkLine = classeInvalida},
            staged("FONTERECURSOS", "FONGRUPO", Conversion::PadTwo, fonte),
            StagedColumn{.column = "CODIGOAPLICACAO",
                         .source = "VINGRUPO",
                         .conversion = Conversion::OptionalApplicationCode,
                         .secondSource = "VINCODIGO",
                         .when = When::WithApplicationCode}};
}

// ORGAO, UO and UE go into one EntidadeOrcamentaria element, while the other rows take one staged
// column each. Kind (8) joins its own elements after this array, so an entry added or moved here
// changes the items of both (7) and (8).
constexpr std::array kDotacaoElements{
    ItemElement{"EntidadeOrcamentaria", "ORGAO", ElementKind::Budget, "UO", "UE"},
    ItemElement{"Funcao", "FUNCAO"},
    ItemElement{"SubFuncao", "SUBFUNCAO"},
    ItemElement{"Programa", "PROGRAMA"},
    ItemElement{"Acao", "ACAO"},
    ItemElement{"ClassificacaoEconomicaDespesa", "CLASSIFICACAO"},
    ItemElement{"FonteRecursos", "FONTERECURSOS"},
    ItemElement{"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
};

// These texts are macros because the templates are built by joining adjacent string literals,
// which a constexpr pointer cannot take part in. The head ends in ", " so that the next field can
// follow directly.
#define AUDESP_CC_DOTACAO_HEAD                                                                                  \
    "ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, " \
    "AÇÃO: {ACAO}, "
// It ends without punctuation, since the templates continue either with " COM SALDO..." or with a
// closing "!".
#define AUDESP_CC_DOTACAO_TAIL "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// ---- (7) DotacaoOrcamentaria ----

#define AUDESP_CC_DOTACAO_PREFIX "(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: "
// The list is joined in three parts: the units, the functional programme and then the class,
// source and application code. The last argument is a single literal, the prefix and its text with
// no comma between them; a comma there would make it two arguments. Its text shows {CATEC} beside
// {CLASSIFICACAO}, so the user sees the class as the journal has it next to the converted one that
// failed the check.
constexpr auto kDotacaoStaged =
    join(AUDESP_CC_UNIDADES(AUDESP_CC_DOTACAO_PREFIX),
         programatica(AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "FUNÇÃO"),
                      AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "SUBFUNÇÃO"),
                      AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "PROGRAMA"),
                      AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "PROJATIV")),
         dotacao(AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "CATEC"),
                 AUDESP_CC_VAZIO(AUDESP_CC_DOTACAO_PREFIX, "FONGRUPO"),
                 AUDESP_CC_DOTACAO_PREFIX
                 "MÓDULO CONTAS->({CATEC}) CATEGORIA->{CLASSIFICACAO} INVÁLIDA PARA AUDESP!"));

// Without the application code the group text also leaves the class out.
#define AUDESP_CC_DOTACAO_GROUP                                                                              \
    AUDESP_CC_DOTACAO_HEAD "CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO DE " \
                           "APLICAÇÃO: {CODIGOAPLICACAO}, " AUDESP_CC_DOTACAO_TAIL
// Serves the plainMessages of kind (7). CODIGOAPLICACAO is staged only under
// When::WithApplicationCode, so this text must not hold its placeholder: there would be no column
// to fill it.
#define AUDESP_CC_DOTACAO_PLAIN_GROUP                                                                        \
    AUDESP_CC_DOTACAO_HEAD "FONTE DE RECURSO: {FONTERECURSOS}, " AUDESP_CC_DOTACAO_TAIL

// ---- (8) AlteracaoDotacaoOrcamentaria: (7)'s classification and the act of the change ----

// Its zero-detail check always cuts the class to 9 characters.
constexpr auto kAlteracaoJournal =
    join(dotacaoJournal(When::Never, When::Always),
         std::array{
             JournalColumn{"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "},
             JournalColumn{"CONDIA_TCE.NUMEROATO", "NUMEROATO", "; NUMERO ATO: "},
             JournalColumn{"CONDIA_TCE.TIPOATO", "TIPOATO", "; TIPO ATO: "},
         });
// The conditions in kDotacaoRequired come along with the join, so the application code stays
// conditional here too. The three columns of the act carry no condition and are required with or
// without the application code.
constexpr auto kAlteracaoRequired =
    join(kDotacaoRequired,
         std::array{
             RequiredColumn{"CONDIA_TCE.DATA_XML", "**Campo Data da Alteração (DATA_XML) não pode ser vazio"},
             RequiredColumn{"CONDIA_TCE.NUMEROATO", "**Campo Numero do Ato (NUMEROATO) não pode ser vazio"},
             RequiredColumn{"CONDIA_TCE.TIPOATO", "**Campo Tipo do Ato (TIPOATO) não pode ser vazio"},
         });
// The same macro opens the staged lines below and is the fieldPrefix of kAlteracaoDotacao, which
// keeps the two spellings equal.
#define AUDESP_CC_ALTERACAO_PREFIX "(8)ALTERAÇÃODOTAÇÃOORÇAMENTÁRIA - ERRO: "
// The first three parts follow kDotacaoStaged, with this kind's prefix. The act's number and type
// are trimmed and, unlike the other columns written out here, have a fill value: ten zeros for the
// number and "0" for the type. A blank one therefore has its line, marks the error and still has
// something to stage. The journal's DATA_XML changes its name to DATAPUBLICACAOATO here, and that
// is the name the elements and messages must use.
constexpr auto kAlteracaoStaged =
    join(AUDESP_CC_UNIDADES(AUDESP_CC_ALTERACAO_PREFIX),
         programatica(AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "FUNCAO"),
                      AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "SUBFUNCAO"),
                      AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "PROGRAMA"),
                      AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "PROJATIV")),
         dotacao(AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "CATEC"),
                 AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "FONGRUPO"),
                 AUDESP_CC_ALTERACAO_PREFIX
                 "MÓDULO CONTAS->({CATEC}) CATEGORIA->{CLASSIFICACAO} INVÁLIDA PARA AUDESP!"),
         std::array{
             staged("DATAPUBLICACAOATO", "DATA_XML", Conversion::IsoDate,
                    AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "DATA_XML")),
             StagedColumn{.column = "NUMEROATO",
                          .source = "NUMEROATO",
                          .conversion = Conversion::Trimmed,
                          .blankLine = AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "NUMEROATO"),
                          .blankMarksError = true,
                          .fill = "0000000000"},
             StagedColumn{.column = "TIPOATO",
                          .source = "TIPOATO",
                          .conversion = Conversion::Trimmed,
                          .blankLine = AUDESP_CC_VAZIO(AUDESP_CC_ALTERACAO_PREFIX, "TIPOATO"),
                          .blankMarksError = true,
                          .fill = "0"},
         });
// The Ato element takes two columns, the number and the type, so both must be staged even when the
// journal had them blank; the fill values in kAlteracaoStaged provide for that.
constexpr auto kAlteracaoElements =
    join(kDotacaoElements, std::array{
                               ItemElement{"Ato", "NUMEROATO", ElementKind::Act, "TIPOATO"},
                               ItemElement{"DataPublicacaoAto", "DATAPUBLICACAOATO"},
                           });

// Shared by the full and the plain group and also used directly by both .difference templates,
// which put their own wording of the act after it. It names the class, so the plain lines of (8)
// keep it while those of (7) do not.
#define AUDESP_CC_ALTERACAO_GROUP_HEAD                                                                       \
    AUDESP_CC_DOTACAO_HEAD "CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, "
#define AUDESP_CC_ALTERACAO_ATO                                                                              \
    "DATA PUBL.: {DATAPUBLICACAOATO}, NUMERO DO ATO: {NUMEROATO}, TIPO DO ATO: {TIPOATO}, "
// The application code comes after the act here, while in the full .difference template it stands
// before the publication date.
#define AUDESP_CC_ALTERACAO_GROUP                                                                            \
    AUDESP_CC_ALTERACAO_GROUP_HEAD AUDESP_CC_ALTERACAO_ATO                                                   \
        "CODIGO APLICAÇÃO: {CODIGOAPLICACAO}, " AUDESP_CC_DOTACAO_TAIL
// The same text without the application code, for the plainMessages of kind (8), where
// CODIGOAPLICACAO is not staged.
#define AUDESP_CC_ALTERACAO_PLAIN_GROUP                                                                      \
    AUDESP_CC_ALTERACAO_GROUP_HEAD AUDESP_CC_ALTERACAO_ATO AUDESP_CC_DOTACAO_TAIL
// The zero-detail line names the act's number before its date, and not its type.
#define AUDESP_CC_ALTERACAO_ZERO_HEAD                                                                        \
    "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; ORGAO: {ORGAO}; UO: {UO}; UE: {UE}; FUNÇÃO: "     \
    "{FUNCAO}; "                                                                                             \
    "SUBFUNÇÃO: {SUBFUNCAO}; PROGRAMA: {PROGRAMA}; PROJATIV: {PROJATIV}; CATEC: {CATEC}; FONTE: {FONGRUPO}"
// The zero-detail texts use the journal's aliases, such as DATA_XML, PROJATIV and CATEC, and not
// staged names such as DATAPUBLICACAOATO or ACAO. The head ends without a separator and this tail
// begins with "; ", so the application code can be put between them, as the full message does, or
// left out, as the plain one does.
#define AUDESP_CC_ALTERACAO_ZERO_TAIL "; NUMERO ATO: {NUMEROATO}; DATA: {DATA_XML} == SALDO: {SALDO}"

// ---- (9) EmissaoEmpenho: by classification, commitment, creditor, regime and bidding ----

// A commitment is made with a bidding when its code is none of blank, 5, 6 and 9.
#define AUDESP_CC_SEM_LICITACAO "TRIM(COALESCE(CONDIA_TCE.LICIT, '')) IN ('', '5', '6', '9')"
// This is the C++ twin of AUDESP_CC_SEM_LICITACAO, and the two lists of codes must change
// together. If they differed, the SQL could blank or stop requiring the bidding number of a
// commitment that stageBidding then treats as having one. Traced: "1" gives true; "", " 5 " and
// "9" give false.
bool withBidding(const QString& licit) {
    const QString code = licit.trimmed();
    return !code.isEmpty() && code != u"5" && code != u"6" && code != u"9";
}

// Used by the staged lines, by stageBidding and as the kind's fieldPrefix, so the errors of kind
// (9) open alike wherever they arise.
#define AUDESP_CC_EMISSAO_PREFIX "(9)EMISSÃOEMPENHO - ERRO: "

// The bidding columns: the code of a commitment without bidding (blank is "5"), or the code and
// number of one with bidding (a blank number is "0/0000", and its line).
bool stageBidding(RowContext& row) {
    // Runs as the stageHook of kEmissaoEmpenho and fills the three columns that kEmissaoStaged
    // marks as Conversion::Hook. Each row gets exactly one of DESPESASEMLICITACAO and
    // DESPESACOMLICITACAO, and NUMEROLICITACAO only beside the latter. The code is read once, so
    // the test and the stored value come from the same text.
    const QString licit = row.journalText("LICIT");
    if (!withBidding(licit)) {
        // A blank code is replaced here without a log line, because kEmissaoRequired already has a
        // line for an empty LICIT. For example, "  " is staged as "5" and "6" stays "6".
        row.staged.insert(QStringLiteral("DESPESASEMLICITACAO"),
                          licit.trimmed().isEmpty() ? QStringLiteral("5") : licit);
        // True keeps the row. NUMEROLICITACAO is left out of the staged values on this path, since
        // there is no bidding to number.
        return true;
    }
    row.staged.insert(QStringLiteral("DESPESACOMLICITACAO"), licit);
    // The journal select turns NUMLIC into NULL only for commitments without bidding, and those
    // have already returned. A blank at this point is therefore a number that is really absent
    // from the entry.
    QString numero = row.journalText("NUMLIC");
    // Traced with LICIT "1" and a blank NUMLIC: the line is logged, comErro becomes true, and the
    // row is staged with DESPESACOMLICITACAO "1" and NUMEROLICITACAO "0/0000".
    if (numero.trimmed().isEmpty()) {
        row.log(QStringLiteral(AUDESP_CC_VAZIO(AUDESP_CC_EMISSAO_PREFIX, "NUMLIC")));
        // The flag records the error without dropping the row: the function still goes on to
        // return true.
        row.comErro = true;
        numero = QStringLiteral("0/0000");
    }
    row.staged.insert(QStringLiteral("NUMEROLICITACAO"), numero);
    return true;
}

// The month's commitments in the accounts module against the journal.
void confereDespesa(KindContext& kind) {
    // The kind runs this as its afterPurge step. The flag is only ever raised here, so a
    // successful comparison does not clear an error found earlier.
    if (!CONFERE_DESPESA_DIARIO(kind.env.run, kind.env.state))
        kind.comErro = true;
}

// Unlike dotacaoJournal, these rows have no conditions: the class is whole and the application
// code is selected whatever the settings, with no '000' standing in for NULL. The CASE gives NULL
// for every commitment without bidding, so two entries with LICIT '5' and the stray numbers
// '10/2020' and '11/2020' do not part on NUMLIC. The conditional text comes from
// AUDESP_CC_SEM_LICITACAO, which the required list uses as well.
constexpr JournalColumn kEmissaoJournal[] = {
    {"CONDIA_TCE.NDOC", "NDOC", "; EMPENHO: "},
    {"CONDIA_TCE.ANO_DOC", "ANO_DOC", "; ANO: "},
    {"CONDIA_TCE.TPEM_NDOC", "TPEM_NDOC", "; TIPO EMP.: "},
    {"CONDIA_TCE.LICIT", "LICIT", "; LICIT: "},
    // Only a commitment with bidding is told apart by its bidding number.
    {"CASE WHEN " AUDESP_CC_SEM_LICITACAO " THEN NULL ELSE CONDIA_TCE.NUMLIC END", "NUMLIC", "; NUMLIC: "},
    {"CONDIA_TCE.REGIMEDESPESA", "REGIMEDESPESA", "; REGIME: "},
    {"CONDIA_TCE.FORN_TIPO", "FORN_TIPO", "; TIPO FORNEC: "},
    {"CONDIA_TCE.FORN_IDENT", "FORN_IDENT", "; FORNECEDOR: "},
    {"TABEMPRESA.CODAUDESP", "ORGAO", "; ORGÃO: "},
    {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "UO", "; UO: "},
    {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)", "UE", "; UE: "},
    {"CONDIA_TCE.CDFUNCAO", "FUNCAO", "; FUNÇÃO: "},
    {"CONDIA_TCE.CDSUBFUNCAO", "SUBFUNCAO", "; SUBFUNÇÃO: "},
    {"CONDIA_TCE.CDPROGRAMA", "PROGRAMA", "; PROGRAMA: "},
    {"CONDIA_TCE.CDPROJATIV", "PROJATIV", "; PROJATIV: "},
    {"CONDIA_TCE.CDCATEC", "CATEC", "; CATEC: "},
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    {"CONDIA_TCE.VINGRUPO", "VINGRUPO", "; VINCULO: "},
    {"CONDIA_TCE.VINCODIGO", "VINCODIGO", "."},
    {"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "},
};
// LICIT is an alias from kEmissaoJournal and the only sort key, so commitments with the same
// bidding code come together.
constexpr const char* kEmissaoOrder[] = {"LICIT"};
// The tests repeat the expressions of the select, so a unit counts as present when either the
// entry or the registered unit supplies it. For the bidding number, the CASE returns '-' when none
// is needed: LICIT '6' with a NULL number gives '-' and passes, while LICIT '1' with a NULL number
// gives NULL and is told. None of the rows depends on the application code switch.
constexpr RequiredColumn kEmissaoRequired[] = {
    {"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
    {"CONDIA_TCE.VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio"},
    {"CONDIA_TCE.VINCODIGO", "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio"},
    {"TABEMPRESA.CODAUDESP", "**Campo Orgão (UG) não pode ser vazio"},
    {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
    {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)", "**Campo Unidade Executora (UE) não pode ser vazio"},
    {"CONDIA_TCE.CDFUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"},
    {"CONDIA_TCE.CDSUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"},
    {"CONDIA_TCE.CDPROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"},
    {"CONDIA_TCE.CDPROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"},
    {"CONDIA_TCE.CDCATEC", "**Campo Categoria Econômica (CDCATEC) não pode ser vazio"},
    {"CONDIA_TCE.DATA_XML", "**Campo Data de Emissão (DATA_XML) não pode ser vazio"},
    {"CONDIA_TCE.NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"},
    {"CONDIA_TCE.ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"},
    {"CONDIA_TCE.LICIT", "**Campo Código da Licitação (LICIT) não pode ser vazio"},
    // Blank only for a commitment with bidding that lacks its number.
    {"CASE WHEN " AUDESP_CC_SEM_LICITACAO " THEN '-' ELSE CONDIA_TCE.NUMLIC END",
     "**Campo Número da Licitação (NUMLIC) não pode ser vazio"},
    {"CONDIA_TCE.FORN_TIPO", "**Campo Tipo do Fornecedor (FORN_TIPO) não pode ser vazio"},
    {"CONDIA_TCE.FORN_IDENT", "**Campo Número do Fornecedor (FORN_IDENT) não pode ser vazio"},
    {"CONDIA_TCE.REGIMEDESPESA", "**Campo Regime da Despesa (REGIMEDESPESA) não pode ser vazio"},
    {"CONDIA_TCE.TPEM_NDOC", "**Campo Código do Tipo do Empenho (TPEM_NDOC) não pode ser vazio"},
};
// Binds the prefix of kind (9), so the entries below give only the column's name as it should
// appear in the line.
#define AUDESP_CC_EMISSAO_VAZIO(NAME) AUDESP_CC_VAZIO(AUDESP_CC_EMISSAO_PREFIX, NAME)
// The class loses its dots and goes through the analytic check, so a class that stops above the
// detail level is told here, while the appropriation kinds accept one. The application code uses
// the unconditional conversion, in step with kEmissaoJournal, which selects both of its parts in
// any case. The three Hook columns have no line of their own in this list; stageBidding gives them
// their values and logs the blank number.
constexpr auto kEmissaoStaged = join(
    AUDESP_CC_UNIDADES(AUDESP_CC_EMISSAO_PREFIX),
    programatica(AUDESP_CC_EMISSAO_VAZIO("FUNÇÃO"), AUDESP_CC_EMISSAO_VAZIO("SUBFUNCAO"),
                 AUDESP_CC_EMISSAO_VAZIO("PROGRAMA"), AUDESP_CC_EMISSAO_VAZIO("PROJATIV")),
    std::array{
        StagedColumn{.column = "CLASSIFICACAO",
                     .source = "CATEC",
                     .conversion = Conversion::NoDots,
                     .check = Check::AnalyticExpenseClass,
                     .checkLine =
                         AUDESP_CC_EMISSAO_PREFIX "MÓDULO CONTAS-EMPENHO->({NDOC}) CATEGORIA->"
                                                  "{CLASSIFICACAO} INVÁLIDA PARA AUDESP OU NECESSÁRIO O "
                                                  "DESDOBRO!)"},
        staged("FONTERECURSOS", "FONGRUPO", Conversion::PadTwo, AUDESP_CC_EMISSAO_VAZIO("FONGRUPO")),
        StagedColumn{.column = "CODIGOAPLICACAO",
                     .source = "VINGRUPO",
                     .conversion = Conversion::ApplicationCode,
                     .secondSource = "VINCODIGO"},
        staged("NUMEROEMPENHO", "NDOC", Conversion::NotBlank, AUDESP_CC_EMISSAO_VAZIO("NDOC")),
        staged("ANOEMPENHO", "ANO_DOC", Conversion::NotBlank, AUDESP_CC_EMISSAO_VAZIO("ANO_DOC")),
        staged("TIPOEMPENHO", "TPEM_NDOC", Conversion::TwoDigits, AUDESP_CC_EMISSAO_VAZIO("TPEM_NDOC")),
        staged("TIPOCREDOR", "FORN_TIPO", Conversion::TwoDigits, AUDESP_CC_EMISSAO_VAZIO("FORN_TIPO")),
        staged("NUMEROCREDOR", "FORN_IDENT", Conversion::NotBlank, AUDESP_CC_EMISSAO_VAZIO("FORN_IDENT")),
        staged("REGIMEDESPESA", "REGIMEDESPESA", Conversion::NotBlank,
               AUDESP_CC_EMISSAO_VAZIO("REGIMEDESPESA")),
        StagedColumn{.column = "DESPESASEMLICITACAO", .source = "LICIT", .conversion = Conversion::Hook},
        StagedColumn{.column = "DESPESACOMLICITACAO", .source = "LICIT", .conversion = Conversion::Hook},
        StagedColumn{.column = "NUMEROLICITACAO", .source = "NUMLIC", .conversion = Conversion::Hook},
        staged("DATAEMISSAO", "DATA_XML", Conversion::IsoDate, AUDESP_CC_EMISSAO_VAZIO("DATA_XML")),
    });
// The two bidding elements are alternatives: stageBidding fills the column of only one of them for
// a row. That is why DespesaSemLicitacao is OptionalText, and why DespesaComLicitacao has the
// Bidding kind, which takes the code and its number together. Making either of them a plain
// element would ask for a value that half of the cases do not have.
constexpr ItemElement kEmissaoElements[] = {
    {"EntidadeOrcamentaria", "ORGAO", ElementKind::Budget, "UO", "UE"},
    {"Funcao", "FUNCAO"},
    {"SubFuncao", "SUBFUNCAO"},
    {"Programa", "PROGRAMA"},
    {"Acao", "ACAO"},
    {"ClassificacaoDespesa", "CLASSIFICACAO"},
    {"FonteRecursos", "FONTERECURSOS"},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
    {"NumeroEmpenho", "NUMEROEMPENHO", ElementKind::NumberYear, "ANOEMPENHO"},
    {"TipoEmpenho", "TIPOEMPENHO"},
    {"Credor", "TIPOCREDOR", ElementKind::Credor, "NUMEROCREDOR"},
    {"RegimeDespesa", "REGIMEDESPESA"},
    {"DespesaComLicitacao", "DESPESACOMLICITACAO", ElementKind::Bidding, "NUMEROLICITACAO"},
    {"DespesaSemLicitacao", "DESPESASEMLICITACAO", ElementKind::OptionalText},
    {"DataEmissao", "DATAEMISSAO"},
};

// The text names neither the expense regime nor the bidding, although the journal select tells
// rows apart by both. Two rows that differ only there are described with the same words, apart
// from their amounts.
#define AUDESP_CC_EMISSAO_GROUP                                                                                   \
    "ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, FUNÇÃO: {FUNCAO}, SUBFUNÇÃO: {SUBFUNCAO}, PROGRAMA: {PROGRAMA}, "   \
    "AÇÃO: {ACAO}, CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, CODIGO APLICACAÇÃO: " \
    "{CODIGOAPLICACAO}, EMPENHO: {NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, TIPO CREDOR: {TIPOCREDOR}, "         \
    "NUMERO CREDOR: {NUMEROCREDOR}, TIPO EMPENHO: {TIPOEMPENHO}, DATA EMPENHO: {DATAEMISSAO}, "                   \
    "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// ---- (10) ReforcoEmpenho and (11) AnulacaoEmpenho: by commitment and the date of the event ----

constexpr JournalColumn kEventoJournal[] = {
    {"CONDIA_TCE.NDOC", "NDOC", "; EMPENHO: "},
    {"CONDIA_TCE.ANO_DOC", "ANO_DOC", "; ANO: "},
    {"CONDIA_TCE.DATA_XML", "DATA_XML", "; DATA: "},
    {"TABEMPRESA.CODAUDESP", "ORGAO", "; ORGÃO.: "},
    {"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)", "UO", "; UO: "},
    {"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)", "UE", "; UE: "},
};
// For kinds (10) and (11). Kinds (14) to (17) read the same kEventoJournal but sort with
// kRestosOrder.
constexpr const char* kEventoOrder[] = {"NDOC"};
// eventoRequired receives only the wording for a blank DATA_XML, the one text that changes between
// the event kinds. Reinforcements and annulments share this result, as both call the date the date
// of issue.
constexpr auto kEventoRequired = eventoRequired("**Campo Data de Emissão (DATA_XML) não pode ser vazio");
// The commitment and the date of its event, each blank one told with the kind's `prefix` (the year
// and the date with `LATE_PREFIX`, which one kind spells otherwise).
#define AUDESP_CC_EVENTO_STAGED(PREFIX, LATE_PREFIX, DATE_COLUMN)                                            \
    join(                                                                                                    \
        AUDESP_CC_UNIDADES(PREFIX),                                                                          \
        std::array{                                                                                          \
            staged("NUMEROEMPENHO", "NDOC", Conversion::NotBlank, AUDESP_CC_VAZIO(PREFIX, "NDOC")),          \
            staged("ANOEMPENHO", "ANO_DOC", Conversion::NotBlank, AUDESP_CC_VAZIO(LATE_PREFIX, "ANO_DOC")),  \
            staged(DATE_COLUMN, "DATA_XML", Conversion::IsoDate, AUDESP_CC_VAZIO(LATE_PREFIX, "DATA_XML"))})
// The third argument names the staged date column. It has to match the column given to
// eventoElements below and the one passed to AUDESP_CC_EVENTO_GROUP in the kind's messages.
constexpr auto kReforcoStaged = AUDESP_CC_EVENTO_STAGED(
    "(10)REFORÇOEMPENHO - ERRO: ", "(10)REFORÇOEMPENHO - ERRO: ", "DATAEMISSAOREFORCO");
// The same journal aliases as the reinforcement, but the date goes to DATAEMISSAOANULACAO, so the
// rows of (11) need their own elements and message placeholders.
constexpr auto kAnulacaoStaged = AUDESP_CC_EVENTO_STAGED(
    "(11)ANULAÇÃOEMPENHO - ERRO: ", "(11)ANULAÇÃOEMPENHO - ERRO: ", "DATAEMISSAOANULACAO");
// The first argument is the XML tag and the second the staged column it is read from; only this
// date differs between the element lists of the event kinds.
constexpr auto kReforcoElements = eventoElements("DataEmissaoReforco", "DATAEMISSAOREFORCO");
constexpr auto kAnulacaoElements = eventoElements("DataEmissaoAnulacao", "DATAEMISSAOANULACAO");

// DATE_COLUMN must be a string literal, because the braces are joined around it:
// "DATAEMISSAOREFORCO" gives "{DATAEMISSAOREFORCO}". A constant or a variable would not compile in
// this place.
#define AUDESP_CC_EVENTO_GROUP(DATE_COLUMN)                                                                  \
    "ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, EMPENHO: {NUMEROEMPENHO}, ANO EMPENHO: {ANOEMPENHO}, DATA: "       \
    "{" DATE_COLUMN "}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// ---- (12) CronogramaDesembolsoMensal: by expense group, source, application code and month ----

// In the order of the zero-detail line; the journal's MES is the schedule month.
constexpr JournalColumn kCrodesJournal[] = {
    {"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "},
    {"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", "; VINCULO: ", true, When::WithApplicationCode},
    {"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", ".", true, When::WithApplicationCode},
    {"CONDIA_TCE.GRUPO_DES", "GRUPO_DES", "; GRUPO DES.: "},
    {"CONDIA_TCE.MES", "MESCRODES", "; MÊS: "},
};
// These are the aliases of the select, not the journal's own column names, hence MESCRODES where
// the table has MES. Rows come by account first, then application code, source, expense group and
// month, which is not the order of kCrodesJournal.
constexpr const char* kCrodesOrder[] = {"BALCO",    "VINGRUPO",  "VINCODIGO",
                                        "FONGRUPO", "GRUPO_DES", "MESCRODES"};
// The tests name the table's columns, so the month is CONDIA_TCE.MES here and not its alias
// MESCRODES. The two parts of the application code are required under the same condition that
// selects them in kCrodesJournal.
constexpr RequiredColumn kCrodesRequired[] = {
    {"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
    {"CONDIA_TCE.VINGRUPO", "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio",
     When::WithApplicationCode, true},
    {"CONDIA_TCE.VINCODIGO", "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio",
     When::WithApplicationCode, true},
    {"CONDIA_TCE.GRUPO_DES", "**Campo Grupo da Despesa (GRUPO_DES) não pode ser vazio"},
    {"CONDIA_TCE.MES", "**Campo Mês de Referência (MES) não pode ser vazio"},
};
// Also the fieldPrefix of kCronogramaDesembolso, so this one definition serves both uses.
#define AUDESP_CC_CRODES_PREFIX "(12)CRONOGRAMADESEMBOLSOMENSAL - ERRO: "
// There are no ORGAO, UO or UE columns: a schedule row belongs to the entity as a whole. The
// expense group and the month are staged as integers, and the elements below read them with
// numeric and month kinds. As in the appropriation, CODIGOAPLICACAO exists only with the
// application code, under the same condition as its two sources.
constexpr StagedColumn kCrodesStaged[] = {
    staged("GRUPODESPESA", "GRUPO_DES", Conversion::Integer,
           AUDESP_CC_VAZIO(AUDESP_CC_CRODES_PREFIX, "GRUPO_DES")),
    staged("FONTERECURSOS", "FONGRUPO", Conversion::PadTwo,
           AUDESP_CC_VAZIO(AUDESP_CC_CRODES_PREFIX, "FONGRUPO")),
    {.column = "CODIGOAPLICACAO",
     .source = "VINGRUPO",
     .conversion = Conversion::OptionalApplicationCode,
     .secondSource = "VINCODIGO",
     .when = When::WithApplicationCode},
    staged("MESCRODES", "MESCRODES", Conversion::Integer, AUDESP_CC_VAZIO(AUDESP_CC_CRODES_PREFIX, "MES")),
};
// The item is identified by the entity alone, read from ENTIDADE_AUDESP, which is not among the
// columns of kCrodesStaged. The other elements follow the staged list.
constexpr ItemElement kCrodesElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"GrupoDespesa", "GRUPODESPESA", ElementKind::Integer},
    {"FonteRecursos", "FONTERECURSOS"},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
    {"Mes", "MESCRODES", ElementKind::Month},
};
// Opens the check and write lines of kind (12). It already ends in ": ", so the text that follows
// must not add a separator.
#define AUDESP_CC_CRODES "CRONOGRAMADESEMBOLSOMENSAL(12): "
// Names the account, the expense group and the source, then ends in ", " so that the application
// code can follow in the full messages and be skipped in the plain ones.
#define AUDESP_CC_CRODES_HEAD                                                                                \
    AUDESP_CC_CRODES "CRONOGRAMA >={CONTACONTABIL} GRUPO DESPESA: {GRUPODESPESA}, FONTE DE RECURSO: "        \
                     "{FONTERECURSOS}, "
// First half of the difference line. The line is split at this point because the application code
// stands in the middle of the sentence and is present only in the full message.
#define AUDESP_CC_CRODES_DIFFERENCE                                                                          \
    AUDESP_CC_CRODES                                                                                         \
    "SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) PARA "                \
    "O CRONOGRAMA >= GRUPO DESPESA: {GRUPODESPESA}, FONTE DE RECURSO: {FONTERECURSOS}, "
// Second half of the difference line. It carries its own "!", so the templates that use it add
// nothing after it.
#define AUDESP_CC_CRODES_DIFFERENCE_TAIL                                                                     \
    "MÊS DE REF.: {MESCRODES}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}!"
// It does not repeat the account, because AUDESP_CC_CRODES_HEAD has already named it in the same
// line.
#define AUDESP_CC_CRODES_INVERTED_TAIL                                                                       \
    "MÊS DE REF.: {MESCRODES} COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!"

// ---- (14) to (17): a commitment of an entity, its units and the date of its event ----

// Rows by commitment year, then number.
constexpr const char* kRestosOrder[] = {"ANO_DOC", "NDOC"};
// For this and the three lists below, the second argument must be the date column given to
// AUDESP_CC_EVENTO_STAGED for the same kind. If the names differed, the element would look for a
// column that the staging does not fill.
constexpr auto kVencimentoElements = eventoElements("DataVencimento", "DATAVENCIMENTO");
constexpr auto kInscricaoElements = eventoElements("DataInscricao", "DATAINSCRICAO");
constexpr auto kPagamentoElements = eventoElements("DataPagamento", "DATAPAGAMENTO");
constexpr auto kCancelamentoElements = eventoElements("DataCancelamento", "DATACANCELAMENTO");

// Used for both prefix arguments of the staged list and as the fieldPrefix of kVencimentoEmpenho.
#define AUDESP_CC_VENCIMENTO_PREFIX "(14)VENCIMENTOEMPENHO - ERRO: "
// The journal keeps the dates of all the event kinds in DATA_XML, so the kind is recognised only
// by this wording: the same column is a due date here and a payment date in (16).
constexpr auto kVencimentoRequired =
    eventoRequired("**Campo Data de Vencimento (DATA_XML) não pode ser vazio");
// The prefix is passed twice because the macro has a separate argument for the year and date
// lines; in this kind all the lines open alike.
constexpr auto kVencimentoStaged =
    AUDESP_CC_EVENTO_STAGED(AUDESP_CC_VENCIMENTO_PREFIX, AUDESP_CC_VENCIMENTO_PREFIX, "DATAVENCIMENTO");
// Opens the lines of kind (14) in its messages. It is kept apart from AUDESP_CC_VENCIMENTO_PREFIX,
// which belongs to the lines about blank columns.
#define AUDESP_CC_VENCIMENTO "VENCIMENTOEMPENHO (14): "
// Kept separate from the units so that the inversion line can put the account between the two,
// while the not-found line joins them directly.
#define AUDESP_CC_VENCIMENTO_KEY "VENCIMENTO DO EMPENHO N.º {NUMEROEMPENHO}/{ANOEMPENHO}"
// Begins with a space because it is put straight after a closing brace, either of the year or of
// the account.
#define AUDESP_CC_VENCIMENTO_UNITS " ORGÃO:{ORGAO} UO:{UO} UE:{UE} VENCIMENTO {DATAVENCIMENTO}"

// An entry without its commitment cannot be told apart: it was typed into the journal's opening.
// The box comes once per run, and each such row leaves its "NDOC" line.
bool leaveOutManualOpening(RowContext& row) {
    // Runs as the stageHook of kVencimentoEmpenho, where true keeps the row and false leaves it
    // out. Only the commitment number is looked at; the year and the date do not matter here.
    if (!row.journalText("NDOC").isEmpty())
        return true;
    // rowsLeftOut is read here and not changed, so the box appears once only if the count has
    // risen by the time the next such row arrives. With three rows lacking a number, the count is
    // 0, 1 and 2, and only the first of them warns the user.
    if (row.rowsLeftOut == 0)
        row.env.run.ui().warning(
            QStringLiteral("Existem lançamentos de restos a pagar inscritos manualmente na "
                           "abertura do diário, isso não é permitido! Verifique!"));
    // Left out without touching comErro: the hook itself does not turn the row into an error.
    return false;
}

// A payable without its commitment number is passed over; its "NDOC" line tells it.
bool leaveOutWithoutCommitment(RowContext& row) {
    // Despite the name, true means that the row stays. It is the same test as in
    // leaveOutManualOpening, without the message box.
    return !row.journalText("NDOC").isEmpty();
}

// A payable of an isolated package whose entity, as the journal writes it, is not the chosen one as
// typed is told (and still staged); grouped entities and joint packages are not compared.
void checkPayableEntity(RowContext& row) {
    // Runs as the beforeColumns step of kind (15). It returns nothing, so it can report a row but
    // not drop it; dropping is left to leaveOutWithoutCommitment.
    const RunState& s = row.env.state;
    // A row without a number is skipped because the stage hook will leave it out anyway, and the
    // message below would have no commitment to name. An empty chosen entity gives nothing to
    // compare with.
    if (row.journalText("NDOC").isEmpty() || s.pacoteConjunto || s.entity.isEmpty() || s.geraCodigoAudesp)
        return;
    const QString ug = row.journalText("UG");
    // The comparison is exact text, with no trimming or conversion to a number: a UG of "01"
    // against a chosen entity of "1" counts as different and is told.
    if (ug == s.entity)
        return;
    // The line gives the row's own unit, commitment and entity, which is what the user needs to
    // find the payable's record. The chosen entity is not shown.
    row.log(QStringLiteral("ERRO:InscricaoRPNaoProcessado - MÓDULO CONTAS -  CODIGO LOCAL ") +
            row.journalText("UO") + QStringLiteral("  ") + row.journalText("UE") +
            QStringLiteral("  DO EMPENHO DE RESTOS A PAGAR NUMERO ") + row.journalText("NDOC") +
            QStringLiteral(" DE ") + row.journalText("ANO_DOC") +
            QStringLiteral(" NÃO PERTENCE A ENTIDADE ") + ug +
            QStringLiteral(" DEFINIDA NA FICHA DE RESTOS A PAGAR EM QUE O EMPENHO ESTÁ LANÇADO!"));
    // The row goes on to be staged; only the error flag records that its entity did not match.
    row.comErro = true;
}

// BODY has to end with the label of ORGAO, because {ORGAO} follows it at once, and DATE_LABEL
// likewise comes just before the date. For kind (16) the expansion begins
// "{NUMEROEMPENHO}/{ANOEMPENHO}, ORGÃO: {ORGAO}, UO: {UO}, UE: {UE}, DATA DE PAGAMENTO:
// {DATAPAGAMENTO}". All the arguments must be string literals.
#define AUDESP_CC_RESTOS_DETAIL(BODY, DATE_LABEL, DATE_COLUMN)                                               \
    "{NUMEROEMPENHO}/{ANOEMPENHO}" BODY "{ORGAO}, UO: {UO}, UE: {UE}" DATE_LABEL "{" DATE_COLUMN             \
    "}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"
// The check and write lines of kinds (15) to (17), from the kind's card.
#define AUDESP_CC_RESTOS_MESSAGES(PREFIX, OPENING, BODY, DATE_LABEL, DATE_COLUMN, TABLE_TEXT, TABLE)         \
    KindMessages {                                                                                           \
        .inverted = PREFIX OPENING AUDESP_CC_RESTOS_DETAIL(                                                  \
            BODY, DATE_LABEL,                                                                                \
            DATE_COLUMN) " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",            \
        .difference =                                                                                        \
            PREFIX "SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO ({SALDOINICIAL}) "      \
                   "PARA O " OPENING                                                                         \
                   AUDESP_CC_RESTOS_DETAIL(BODY, DATE_LABEL, DATE_COLUMN) "!",                               \
        .notFound = PREFIX OPENING AUDESP_CC_RESTOS_DETAIL(                                                  \
            BODY, DATE_LABEL,                                                                                \
            DATE_COLUMN) " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",                  \
        .writeError = PREFIX "ERRO AO GRAVAR A TABELA DE " TABLE_TEXT " (" TABLE ")!", .advice = "",         \
        .zeroDetailLine = AUDESP_CC_EVENTO_ZERO_LINE,                                                        \
    }

// This list and the next two differ only in what they call the date. The tests themselves come
// from eventoRequired, so a new required column for the event kinds belongs there.
constexpr auto kInscricaoRequired = eventoRequired("**Campo Data de Inscrição (DATA_XML) não pode ser vazio");
constexpr auto kPagamentoRequired = eventoRequired("**Campo Data de Pagamento (DATA_XML) não pode ser vazio");
constexpr auto kCancelamentoRequired =
    eventoRequired("**Campo Data de Cancelamento (DATA_XML) não pode ser vazio");
// The prefix literal is repeated in the fieldPrefix of kInscricaoRPNaoProcessado, so a change of
// spelling has to be made in both places.
constexpr auto kInscricaoStaged = AUDESP_CC_EVENTO_STAGED(
    "(15)INSCRICAORPNAOPROCESSADO - ERRO: ", "(15)INSCRICAORPNAOPROCESSADO - ERRO: ", "DATAINSCRICAO");
// Its date column, DATAPAGAMENTO, is named again in kPagamentoElements and in the messages of
// kPagamentoEmpenho; the three must agree.
constexpr auto kPagamentoStaged = AUDESP_CC_EVENTO_STAGED(
    "(16)PAGAMENTOEMPENHO - ERRO: ", "(16)PAGAMENTOEMPENHO - ERRO: ", "DATAPAGAMENTO");
// The year and date lines of (17) spell the kind "CANCELAMENTORR".
constexpr auto kCancelamentoStaged =
    AUDESP_CC_EVENTO_STAGED("(17)CANCELAMENTORP - ERRO: ", "(17)CANCELAMENTORR - ERRO: ", "DATACANCELAMENTO");

} // namespace

// Designated initialisers must follow the order in which KindDescription declares its members,
// here and in the kinds below. The journal columns name TABEMPRESA, TABORGAO and TABUNIDADE while
// .joins is empty, so unitJoins has to be set; the same holds for the other kinds that select
// units. plainMessages gives only the three balance lines, which are the ones that would otherwise
// name the application code. The fieldPrefix repeats the text of AUDESP_CC_DOTACAO_PREFIX and must
// stay equal to it.
const KindDescription kDotacaoOrcamentaria = {
    .number = 7,
    .itemTag = "DotacaoOrcamentaria",
    .itemType = &TXMLCC_DotacaoOrcamentaria_t::typeDecl,
    .table = "ADP_CCR_DOTACAOORC",
    .logLabel = "(7)DotaçãoOrçamentária",
    .errorTag = "ERRO TAG: (7)DOTACAOORCAMENTÁRIA",
    .fieldPrefix = "(7)DOTAÇÃOORÇAMENTÁRIA - ERRO: ",
    .journal = kDotacaoJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kDotacaoRequired,
    .staged = kDotacaoStaged,
    .elements = kDotacaoElements,
    .messages =
        {
            .inverted = "DOTACAOORCAMENTARIA(7): DOTAÇÃO >= " AUDESP_CC_DOTACAO_GROUP
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference = "DOTACAOORCAMENTARIA(7): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                          "DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= " AUDESP_CC_DOTACAO_GROUP "!",
            .notFound = "DOTACAOORCAMENTARIA(7): DOTAÇÃO >= " AUDESP_CC_DOTACAO_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "DOTACAOORCAMENTARIA(7): ERRO AO GRAVAR A TABELA DE DOTAÇÃO ORÇAMENTÁRIA "
                          "(ADP_CCR_DOTACAOORC)!",
            .advice = "",
        },
    .plainMessages =
        {
            .inverted = "DOTACAOORCAMENTARIA(7): DOTAÇÃO >= " AUDESP_CC_DOTACAO_PLAIN_GROUP
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference = "DOTACAOORCAMENTARIA(7): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                          "DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= " AUDESP_CC_DOTACAO_PLAIN_GROUP "!",
            .notFound = "DOTACAOORCAMENTARIA(7): DOTAÇÃO >= " AUDESP_CC_DOTACAO_PLAIN_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
        },
    .appSwitch = AppSwitch::Vinc,
    .unitJoins = true,
};

const KindDescription kAlteracaoDotacao = {
    .number = 8,
    .itemTag = "AlteracaoDotacaoOrcamentaria",
    .itemType = &TXMLCC_AlteracaoDotacaoOrcamentaria_t::typeDecl,
    .table = "ADP_CCR_ALTERACAODOTACAO",
    .logLabel = "(8)AlteraçãoDotaçãoOrçamentária",
    .errorTag = "ERRO TAG: (8)ALTERACAODOTACAOORCAMENTARIA",
    .fieldPrefix = AUDESP_CC_ALTERACAO_PREFIX,
    .journal = kAlteracaoJournal,
    .order = {},
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kAlteracaoRequired,
    .staged = kAlteracaoStaged,
    .elements = kAlteracaoElements,
    .messages =
        {
            .inverted = "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= " AUDESP_CC_ALTERACAO_GROUP
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference = "ALTERACAODOTACAOORCAMENTARIA(8): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
                          "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= " AUDESP_CC_ALTERACAO_GROUP_HEAD
                          "CODIGO APLICAÇÃO: {CODIGOAPLICACAO}, DATA PUBL.: "
                          "{DATAPUBLICACAOATO}, " AUDESP_CC_DOTACAO_TAIL "!",
            .notFound = "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= " AUDESP_CC_ALTERACAO_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "ALTERACAODOTACAOORCAMENTARIA(8): ERRO AO GRAVAR A TABELA DE ALTERAÇÃO DE DOTAÇÃO "
                          "(ADP_CCR_ALTERACAODOTACAO)!",
            .advice = "",
            .zeroDetailLine = AUDESP_CC_ALTERACAO_ZERO_HEAD
            "; VINCULO: {VINGRUPO}.{VINCODIGO}" AUDESP_CC_ALTERACAO_ZERO_TAIL,
        },
    .plainMessages =
        {
            .inverted = "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= " AUDESP_CC_ALTERACAO_PLAIN_GROUP
                        " COM SALDO FINAL INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference = "ALTERACAODOTACAOORCAMENTARIA(8): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO "
                          "SALDO DO DIÁRIO ({SALDOINICIAL}) PARA A DOTAÇÃO >= " AUDESP_CC_ALTERACAO_GROUP_HEAD
                          "DATA PUBL.: {DATAPUBLICACAOATO}, NUMERO DO ATO.: {NUMEROATO}, TIPO DO ATO.: "
                          "{TIPOATO}, " AUDESP_CC_DOTACAO_TAIL "!",
            .notFound = "ALTERACAODOTACAOORCAMENTARIA(8): DOTAÇÃO >= " AUDESP_CC_ALTERACAO_PLAIN_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .zeroDetailLine = AUDESP_CC_ALTERACAO_ZERO_HEAD AUDESP_CC_ALTERACAO_ZERO_TAIL,
        },
    .appSwitch = AppSwitch::Vinc,
    .unitJoins = true,
    .chainsKey = true,
};

// There is no appSwitch and no plainMessages, because the application code is selected, required
// and staged in every case. The stageHook is not optional: without stageBidding nothing would fill
// the three Hook columns that the bidding elements read. Of the kinds here it is the only one with
// an afterPurge step, the comparison of the month's expense with the journal.
const KindDescription kEmissaoEmpenho = {
    .number = 9,
    .itemTag = "EmissaoEmpenho",
    .itemType = &TXMLCC_EmissaoEmpenho_t::typeDecl,
    .table = "ADP_CCR_EMISSAOEMPENHO",
    .logLabel = "(9)EmissãoEmpenho",
    .errorTag = "ERRO TAG: (9)EMISSAOEMPENHO",
    .fieldPrefix = AUDESP_CC_EMISSAO_PREFIX,
    .journal = kEmissaoJournal,
    .order = kEmissaoOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kEmissaoRequired,
    .staged = kEmissaoStaged,
    .elements = kEmissaoElements,
    .messages =
        {
            .inverted = "EMISSAOEMPENHO(9): EMPENHO >= " AUDESP_CC_EMISSAO_GROUP
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "EMISSAOEMPENHO(9): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                "({SALDOINICIAL}) PARA O EMPENHO >= " AUDESP_CC_EMISSAO_GROUP "!",
            .notFound = "EMISSAOEMPENHO(9): EMPENHO >= " AUDESP_CC_EMISSAO_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "EMISSAOEMPENHO(9): ERRO AO GRAVAR A TABELA DE EMISSÃO DE EMPENHO "
                          "(ADP_CCR_EMISSAOEMPENHO)!",
            .advice = "",
        },
    .unitJoins = true,
    .chainsKey = true,
    .cancelAt = CancelAt::First,
    .stageHook = stageBidding,
    .afterPurge = confereDespesa,
};

// Reads the same journal rows, order and required list as kind (11); the two part at the staged
// date column, the elements, the target table and the cancel point, AfterBothChecks here and
// AfterCompleteness there. An edit to kEventoJournal reaches both, and kinds (14) to (17) too.
const KindDescription kReforcoEmpenho = {
    .number = 10,
    .itemTag = "ReforcoEmpenho",
    .itemType = &TXMLCC_ReforcoEmpenho_t::typeDecl,
    .table = "ADP_CCR_REFORCOEMPENHO",
    .logLabel = "(10)ReforçoEmpenho",
    .errorTag = "ERRO TAG: (10)REFORCOEMPENHO",
    .fieldPrefix = "(10)REFORÇOEMPENHO - ERRO: ",
    .journal = kEventoJournal,
    .order = kEventoOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kEventoRequired,
    .staged = kReforcoStaged,
    .elements = kReforcoElements,
    .messages =
        {
            .inverted = "REFORCOEMPENHO(10): REFORÇO >= " AUDESP_CC_EVENTO_GROUP(
                "DATAEMISSAOREFORCO") " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "REFORCOEMPENHO(10): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                "({SALDOINICIAL}) PARA O REFORÇO >= " AUDESP_CC_EVENTO_GROUP("DATAEMISSAOREFORCO") "!",
            .notFound = "REFORCOEMPENHO(10): REFORÇO >= " AUDESP_CC_EVENTO_GROUP(
                "DATAEMISSAOREFORCO") " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "REFORÇOEMPENHO(10): ERRO AO GRAVAR A TABELA DE REFORÇO DE EMPENHO "
                          "(ADP_CCR_REFORCOEMPENHO)!",
            .advice = "",
            .zeroDetailLine = AUDESP_CC_EVENTO_ZERO_LINE,
        },
    .unitJoins = true,
    .chainsKey = true,
    .cancelAt = CancelAt::AfterBothChecks,
};

// Its continuity lines call the annulment a reinforcement.
const KindDescription kAnulacaoEmpenho = {
    .number = 11,
    .itemTag = "AnulacaoEmpenho",
    .itemType = &TXMLCC_AnulacaoEmpenho_t::typeDecl,
    .table = "ADP_CCR_ANULACAOEMPENHO",
    .logLabel = "(11)AnulaçãoEmpenho",
    .errorTag = "ERRO TAG: (11)ANULACAOEMPENHO",
    .fieldPrefix = "(11)ANULAÇÃOEMPENHO - ERRO: ",
    .journal = kEventoJournal,
    .order = kEventoOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kEventoRequired,
    .staged = kAnulacaoStaged,
    .elements = kAnulacaoElements,
    .messages =
        {
            .inverted = "ANULACAOEMPENHO(11): ANULAÇÃO >= " AUDESP_CC_EVENTO_GROUP(
                "DATAEMISSAOANULACAO") " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA "
                                       "NATUREZA!",
            .difference =
                "ANULACAOEMPENHO(11): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                "({SALDOINICIAL}) PARA O REFORÇO >= " AUDESP_CC_EVENTO_GROUP("DATAEMISSAOANULACAO") "!",
            .notFound = "ANULACAOEMPENHO(11): REFORÇO >= " AUDESP_CC_EVENTO_GROUP(
                "DATAEMISSAOANULACAO") " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "ANULACAOEMPENHO(11): ERRO AO GRAVAR A TABELA DE ANULAÇÃO DE EMPENHO "
                          "(ADP_CCR_ANULACAOEMPENHO)!",
            .advice = "",
            .zeroDetailLine = AUDESP_CC_EVENTO_ZERO_LINE,
        },
    .unitJoins = true,
    .chainsKey = true,
    .cancelAt = CancelAt::AfterCompleteness,
};

// The advice after an inversion names the routine menu whatever the period.
const KindDescription kCronogramaDesembolso = {
    .number = 12,
    .itemTag = "CronogramaDesembolsoMensal",
    .itemType = &TXMLCC_CronogramaDesembolsoMensal_t::typeDecl,
    .table = "ADP_CCR_CRODES",
    .logLabel = "(12)CronogramaDesembolsoMensal",
    .errorTag = "ERRO TAG: (12)CRONOGAMADESEMBOLSOMENSAL",
    .fieldPrefix = AUDESP_CC_CRODES_PREFIX,
    .journal = kCrodesJournal,
    .order = kCrodesOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kCrodesRequired,
    .staged = kCrodesStaged,
    .elements = kCrodesElements,
    .messages =
        {
            .inverted =
                AUDESP_CC_CRODES_HEAD "CÓD. APLICAÇÃO: {CODIGOAPLICACAO}, " AUDESP_CC_CRODES_INVERTED_TAIL,
            .difference = AUDESP_CC_CRODES_DIFFERENCE "CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, "
                                                      "" AUDESP_CC_CRODES_DIFFERENCE_TAIL,
            .notFound = AUDESP_CC_CRODES_HEAD "MÊS DE REF.: {MESCRODES} COM SALDO DE {SALDOINICIAL} E NÃO "
                                              "ENCONTRANDO NO XML ANTERIOR!",
            .writeError = AUDESP_CC_CRODES "ERRO AO GRAVAR A TABELA DE CRONOGRAMA DE DESEMBOLSO MENSAL "
                                           "(ADP_CCR_CRODES)!",
            .advice =
                "ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"LANÇAMENTO ROTINA > VERIFICAÇÃO E AJUSTE "
                "DE SALDOS <CRONOGRAMA DE DESEMBOLSO>\" E EFETUE OS DEVIDOS ACERTOS",
        },
    .plainMessages =
        {
            .inverted = AUDESP_CC_CRODES_HEAD AUDESP_CC_CRODES_INVERTED_TAIL,
            .difference = AUDESP_CC_CRODES_DIFFERENCE AUDESP_CC_CRODES_DIFFERENCE_TAIL,
        },
    .appSwitch = AppSwitch::VincCrodes,
    .chainsKey = true,
};

// Its continuity lines show the amounts as the columns hold them.
const KindDescription kVencimentoEmpenho = {
    .number = 14,
    .itemTag = "VencimentoEmpenho",
    .itemType = &TXMLCC_VencimentoEmpenho_t::typeDecl,
    .table = "ADP_CCR_VENCIMENTOEMPENHO",
    .logLabel = "(14)VencimentoEmpenho",
    .errorTag = "ERRO TAG: (14)VENCIMENTOEMPENHO",
    .fieldPrefix = AUDESP_CC_VENCIMENTO_PREFIX,
    .journal = kEventoJournal,
    .order = kRestosOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kVencimentoRequired,
    .staged = kVencimentoStaged,
    .elements = kVencimentoElements,
    .messages =
        {
            .inverted = AUDESP_CC_VENCIMENTO AUDESP_CC_VENCIMENTO_KEY
            " CONTA CONTÁBIL: {CONTACONTABIL}" AUDESP_CC_VENCIMENTO_UNITS
            " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                AUDESP_CC_VENCIMENTO "SALDO DO XML ANTERIOR ({ANTERIOR_COLUNA}) DIFERENTE DO SALDO DO DIÁRIO "
                                     "({SALDOINICIAL_COLUNA}) >= EMPENHO N.º {NUMEROEMPENHO}/{ANOEMPENHO} "
                                     "VENCIMENTO {DATAVENCIMENTO}!",
            .notFound = AUDESP_CC_VENCIMENTO AUDESP_CC_VENCIMENTO_KEY AUDESP_CC_VENCIMENTO_UNITS
            " COM SALDO: {SALDOINICIAL_COLUNA} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = AUDESP_CC_VENCIMENTO "ERRO AO GRAVAR A TABELA DE VENCIMENTO DE EMPENHO "
                                               "(ADP_CCR_VENCIMENTOEMPENHO)!",
            .advice =
                "ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"LANÇAMENTO ROTINA > VERIFICAÇÃO E AJUSTE "
                "DE SALDOS <VENCIMENTO DE EMPENHO>\" E EFETUE OS DEVIDOS ACERTOS",
            .zeroDetailLine = AUDESP_CC_EVENTO_ZERO_LINE,
        },
    .unitJoins = true,
    .chainsKey = true,
    .continuityNeedsOpening = true,
    .stageHook = leaveOutManualOpening,
};

// The two functions work on the same row from different sides: checkPayableEntity reports an
// entity that does not match, and leaveOutWithoutCommitment drops a row without a number. Since
// the first ignores rows without a number, a dropped row gets no entity message as well. The date
// column and the table name are given again as macro arguments, and must match kInscricaoStaged
// and .table.
const KindDescription kInscricaoRPNaoProcessado = {
    .number = 15,
    .itemTag = "InscricaoRPNaoProcessado",
    .itemType = &TXMLCC_InscricaoRPNaoProcessado_t::typeDecl,
    .table = "ADP_CCR_RPNPROCESSADO",
    .logLabel = "(15)InscricaoRPNaoProcessado",
    .errorTag = "ERRO TAG: (15)INSCRICAORPNAOPROCESSADO",
    .fieldPrefix = "(15)INSCRICAORPNAOPROCESSADO - ERRO: ",
    .journal = kEventoJournal,
    .order = kRestosOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kInscricaoRequired,
    .staged = kInscricaoStaged,
    .elements = kInscricaoElements,
    .messages =
        AUDESP_CC_RESTOS_MESSAGES("INSCRICAORPNAOPROCESSADO(15): ", "EMPENHO DE RESTOS >= NUMERO: ",
                                  ", ORGAO: ", ", DATA DE INSCRIÇÃO: ", "DATAINSCRICAO",
                                  "INSCRIÇÃO DE RESTOS À PAGAR NÃO PROCESSADOS", "ADP_CCR_RPNPROCESSADO"),
    .unitJoins = true,
    .chainsKey = true,
    .beforeColumns = checkPayableEntity,
    .stageHook = leaveOutWithoutCommitment,
};

// No hook is set, so a payment without a commitment number is not left out the way it is in (14)
// and (15); it is staged and told by the blank "NDOC" line. No cancelAt is given either, which
// leaves the member at its default.
const KindDescription kPagamentoEmpenho = {
    .number = 16,
    .itemTag = "PagamentoEmpenho",
    .itemType = &TXMLCC_PagamentoEmpenho_t::typeDecl,
    .table = "ADP_CCR_PAGEMPENHO",
    .logLabel = "(16)PagamentoEmpenho",
    .errorTag = "ERRO TAG: (16)PAGAMENTOEMPENHO",
    .fieldPrefix = "(16)PAGAMENTOEMPENHO - ERRO: ",
    .journal = kEventoJournal,
    .order = kRestosOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kPagamentoRequired,
    .staged = kPagamentoStaged,
    .elements = kPagamentoElements,
    .messages = AUDESP_CC_RESTOS_MESSAGES("PAGAMENTOEMPENHO(16): ", "EMPENHO >= NUMERO: ", ", ORGÃO: ",
                                          ", DATA DE PAGAMENTO: ", "DATAPAGAMENTO", "PAGAMENTO DE EMPENHO",
                                          "ADP_CCR_PAGEMPENHO"),
    .unitJoins = true,
    .chainsKey = true,
};

// The name DATACANCELAMENTO ties together the staged list, the elements and the messages, and the
// table name stands both in .table and in the write error, so each has to be changed everywhere at
// once. The fieldPrefix keeps the "CANCELAMENTORP" spelling used for the unit and number lines.
const KindDescription kCancelamentoRP = {
    .number = 17,
    .itemTag = "CancelamentoRP",
    .itemType = &TXMLCC_CancelamentoRP_t::typeDecl,
    .table = "ADP_CCR_CANCELRP",
    .logLabel = "(17)CancelamentoRP",
    .errorTag = "ERRO TAG: (17)CANCELAMENTORP",
    .fieldPrefix = "(17)CANCELAMENTORP - ERRO: ",
    .journal = kEventoJournal,
    .order = kRestosOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kCancelamentoRequired,
    .staged = kCancelamentoStaged,
    .elements = kCancelamentoElements,
    .messages = AUDESP_CC_RESTOS_MESSAGES("CANCELAMENTORP(17): ", "EMPENHO >= NUMERO: ", ", ORGÃO: ",
                                          ", DATA DE CANCELAMENTO: ", "DATACANCELAMENTO",
                                          "CANCELAMENTO DE RESTOS À PAGAR", "ADP_CCR_CANCELRP"),
    .unitJoins = true,
    .chainsKey = true,
};

} // namespace audesp::currentaccounts
