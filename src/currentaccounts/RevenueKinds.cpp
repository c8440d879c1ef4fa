/*
 * Describes the three revenue kinds as constant tables and works out the journal repairs kind (4)
 * asks for; no statement is run here. Data moves through a description by column name: a journal
 * expression gets an alias, a staged column takes that alias as its source, and an item element or
 * a placeholder such as {CLASSIFICACAO} takes the staged column. The names are plain strings, so a
 * rename has to reach every table that uses it. Only kind (4) sets repairsJournal, but what it
 * changes is the CODRE that kinds (5) and (6) read too.
 */
#include "currentaccounts/KindRows.h"

#include "bindings/ContasCorrentes.h"
#include "core/text/Utils.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/RunState.h"
#include "generation/MonthlyEnv.h"

#include <algorithm>
#include <array>
#include <vector>

// Kinds (4) to (6): revenue identifiers, revenue to collect and the revenue forecast, by the
// court's revenue code.
namespace audesp::currentaccounts {

namespace {

using namespace audesp::xml::contascorrentes;

// The revenue code as the kinds group it.
constexpr JournalColumn kCodre{"SUBSTRING(CONDIA_TCE.CODRE FROM 1 FOR 10)", "CODRE", "; RECEITA: "};
// Kinds (5) and (6) both start their journal columns with this one. Its alias is the source of
// FONTERECURSOS, where the value is padded to two characters.
constexpr JournalColumn kFonte{"CONDIA_TCE.FONGRUPO", "FONGRUPO", "; FONTE: "};
// The application code of an entry without one is "000"."000", which is no code.
constexpr std::array kVinculo{
    JournalColumn{"COALESCE(CONDIA_TCE.VINGRUPO, '000')", "VINGRUPO", "; VINCULO: ", true,
                  When::WithApplicationCode},
    JournalColumn{"COALESCE(CONDIA_TCE.VINCODIGO, '000')", "VINCODIGO", ".", true, When::WithApplicationCode},
};
// Tests the whole column, not the ten-character cut of kCodre. The three kinds share it, and each
// puts it first in its list.
constexpr RequiredColumn kCodreRequired{"CONDIA_TCE.CODRE",
                                        "**Campo Código da Receita (CODRE) não pode ser vazio"};
// An entry that lacks only its group or detail is not listed for them.
constexpr std::array kFonteVinculoRequired{
    RequiredColumn{"CONDIA_TCE.FONGRUPO", "**Campo Fonte de Recurso (FONGRUPO) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.VINGRUPO",
                   "**Campo Grupo do Código de Aplicação (VINGRUPO) não pode ser vazio",
                   When::WithApplicationCode, true},
    RequiredColumn{"CONDIA_TCE.VINCODIGO",
                   "**Campo Desdobro do Código de Aplicação (VINCODIGO) não pode ser vazio",
                   When::WithApplicationCode, true},
};
// Stages group and detail as one column. The journal expressions have already turned a null into
// "000", so the conversion has to recognise the pair "000" and "000" as no code. The condition
// must stay the same as that of kVinculo, which supplies both sources.
constexpr StagedColumn kAplicacao{.column = "CODIGOAPLICACAO",
                                  .source = "VINGRUPO",
                                  .conversion = Conversion::OptionalApplicationCode,
                                  .secondSource = "VINCODIGO",
                                  .when = When::WithApplicationCode};

// ---- (4) IdentificadorReceitas: by revenue code ----

// The journal's revenue codes written with points, or of ten characters or more, in the rows the
// period's document reads (`scope`, of its entities), become their first eight digits before
// anything reads them, with the driver's other repairs of the journal (generation::changeJournal).
// A code whose digits are those eight, written with points, loses nothing and is told; one with
// more digits or other characters loses them, and waits for the user's yes.
// Whether `code` is one the journal wrote with points and nothing else: with its blanks at either end
// and its points left out, one to eight digits. As kPointsOnly reads it in the journal.
bool onlyPoints(const QString& code) {
    // "11125000" stops here, since it has no point to lose; "1.1.1.2.50.00" goes on to the digit
    // test.
    if (!code.contains(QLatin1Char('.')))
        return false;
    // Only the blank is cut, as SQL's TRIM does by default. QString::trimmed would cut tabs too,
    // and a code accepted here but refused by the statement's SIMILAR TO would then be changed by
    // neither branch of revenueCodeChanges.
    qsizetype first = 0, end = code.size();
    while (first < end && code[first] == QLatin1Char(' '))
        ++first;
    while (end > first && code[end - 1] == QLatin1Char(' '))
        --end;
    QString digits = code.mid(first, end - first);
    digits.remove(QLatin1Char('.'));
    // The empty test is needed because all_of is true for no characters, so "..." would otherwise
    // pass. The range is spelled out because QChar::isDigit also accepts the digits of other
    // scripts, which [0-9] in the statement does not.
    return !digits.isEmpty() && digits.size() <= 8 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Builds one change for all the codes onlyPoints accepts, then one for each remaining code, and
// returns them without running anything. `scope` must be a bare condition, since the texts it is
// added to already end in AND.
std::vector<generation::JournalChange> revenueCodeChanges(const RunState& state, const Sql& scope) {
    std::vector<generation::JournalChange> out;
    // A list still unset counts as empty and yields no change, so the journal's first reading has
    // to come before this call.
    const QStringList codes = state.revenueCodesToNormalise.value_or(QStringList());
    // Every code written with points alone is one change, one statement however many codes: a large
    // journal writes thousands so.
    if (std::any_of(codes.begin(), codes.end(), onlyPoints)) {
        // LIKE keeps codes without a point out of the update. SIMILAR TO matches the whole text,
        // so a code of nine digits is left to the loop below. The second member, the fixed values,
        // stays empty because the new value differs from row to row; the closing false says that
        // nothing is lost.
        generation::JournalChange points{
            Sql("CODRE LIKE '%.%' AND REPLACE(TRIM(CODRE), '.', '') SIMILAR TO '[0-9]{1,8}' AND ") + scope,
            {},
            QStringLiteral("código de receita escrito com pontos"),
            false};
        // The database computes the value for each row, so one statement turns "1.1.1.2.50.00"
        // into "11125000" and "1.1" into "11". No cut to eight is needed, as the condition already
        // limits the length.
        points.computed.push_back({QStringLiteral("CODRE"), Sql("REPLACE(TRIM(CODRE), '.', '')"),
                                   QStringLiteral("os seus dígitos")});
        out.push_back(std::move(points));
    }
    for (const QString& code : codes) {
        // The statement above already covers these codes; a change of their own would tell the
        // same repair twice.
        if (onlyPoints(code))
            continue;
        const QString digits = APENAS_DIGITOS(code);
        // Takes out just the outer white space and the points, so that a difference from `digits`
        // shows that some other character was dropped.
        QString written = code.trimmed();
        written.remove(QLatin1Char('.'));
        // "1.1.1.2.50.0.0.00" has nine digits and loses one. "1112-50" loses its hyphen, since
        // "1112-50" differs from "111250". "11125000" followed by two blanks loses nothing: eight
        // digits, and the same text once trimmed.
        const bool loses = digits.size() > 8 || written != digits;
        // The code as written is a bound parameter, so its characters cannot disturb the
        // statement. left(8) turns "111250000" into "11125000"; a shorter code stays short, as
        // nothing pads it.
        out.push_back(
            {Sql("CODRE = ? AND ", code) + scope,
             {{QStringLiteral("CODRE"), digits.left(8)}},
             loses ? QStringLiteral("código de receita de mais de oito dígitos ou com outros caracteres")
                   : QStringLiteral("código de receita escrito com pontos"),
             loses});
    }
    return out;
}

// Neither source nor application code is a column here, so entries that differ only in those share
// one group.
constexpr JournalColumn kIdentificadorJournal[] = {kCodre};
// The entity comes before the account here, while kinds (5) and (6) put the account first.
constexpr const char* kIdentificadorOrder[] = {"UG", "BALCO"};
constexpr RequiredColumn kIdentificadorRequired[] = {kCodreRequired};
// There is no conversion: the code is staged as the journal column gives it, and the check's line
// shows that staged value.
constexpr StagedColumn kIdentificadorStaged[] = {
    {.column = "CLASSIFICACAO",
     .source = "CODRE",
     .check = Check::RevenueCode,
     .checkLine =
         "(4)IDENTIFICADORRECEITAS - ERRO: FICHA DA RECEITA - CODIGO DE RECEITA {CLASSIFICACAO} INVÁLIDO "
         "PARA AUDESP"},
};
// The item carries ENTIDADE_AUDESP, whereas the messages name ENTIDADE_DURV, the entity the rows
// are staged under; the two need not be the same number.
constexpr ItemElement kIdentificadorElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
};

// It has to be a macro: adjacent string literals are joined at compile time, and a constexpr
// pointer could not stand between them in the messages below.
#define AUDESP_CC_IDENTIFICADOR_GROUP                                                                        \
    "CLASSIFICAÇÃO: {CLASSIFICACAO}, CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// ---- (5) ReceitaArrecadar: by source, application code (switched) and revenue code ----

constexpr auto kArrecadarJournal = join(std::array{kFonte}, kVinculo, std::array{kCodre});
// The application code is not part of the order, so the list holds whether its columns are
// selected or not.
constexpr const char* kArrecadarOrder[] = {"BALCO", "UG", "FONGRUPO"};
// With the application code switched off, the last two checks fall away and only revenue code and
// source remain required.
constexpr auto kArrecadarRequired = join(std::array{kCodreRequired}, kFonteVinculoRequired);
// Designated initialisers must follow the order in which the members are declared, and a member
// left out takes its default. A blank source both writes its own line and marks an error.
constexpr StagedColumn kArrecadarStaged[] = {
    {.column = "CLASSIFICACAO",
     .source = "CODRE",
     .check = Check::RevenueCode,
     .checkLine = "(5)RECEITAARRECADAR - ERRO: FICHA DA RECEITA - CODIGO DE RECEITA {CLASSIFICACAO} INVÁLIDO "
                  "PARA AUDESP"},
    {.column = "FONTERECURSOS",
     .source = "FONGRUPO",
     .conversion = Conversion::PadTwo,
     .blankLine = "(5)RECEITAARRECADAR - ERRO: CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO",
     .blankMarksError = true},
    kAplicacao,
};
// CODIGOAPLICACAO has no condition here although its staged column has one; its own element kind
// sets it apart from the plain text elements.
constexpr ItemElement kArrecadarElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
    {"FonteRecursos", "FONTERECURSOS"},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
};

// The group text with and without the application code.
#define AUDESP_CC_RECEITA_GROUP "CLASSIFICAÇÃO: {CLASSIFICACAO}, FONTE DE RECURSO: {FONTERECURSOS}, "
// This piece and the group before it both end in a comma and a blank, so it can be left out and
// the text still reads on: source, then account.
#define AUDESP_CC_RECEITA_VINCULO "CODIGO DE APLICAÇÃO: {CODIGOAPLICACAO}, "
// Ends without a comma because "!" or " COM SALDO" follows it directly.
#define AUDESP_CC_RECEITA_TAIL "CONTA CONTABIL: {CONTACONTABIL}, ENTIDADE DURV: {ENTIDADE_DURV}"

// ---- (6) PrevisaoReceitaOrcamentaria: (5)'s detail and the month the revenue is forecast for ----

constexpr auto kPrevisaoJournal =
    join(std::array{kFonte}, kVinculo,
         std::array{JournalColumn{"CONDIA_TCE.MES", "MESPREVISTO", "; MÊS: "}, kCodre});
// MESPREVISTO is the alias given to the journal's MES. Being last, it puts the months in sequence
// within one account, entity and source.
constexpr const char* kPrevisaoOrder[] = {"BALCO", "UG", "FONGRUPO", "MESPREVISTO"};
// The month is required because it is part of the item's key: the same code and source may be
// forecast once for each month.
constexpr auto kPrevisaoRequired =
    join(std::array{kCodreRequired}, kFonteVinculoRequired,
         std::array{RequiredColumn{"CONDIA_TCE.MES",
                                   "**Campo Mês da Previsão de Receita (MES) não pode ser vazio"}});
// Beyond the columns of kind (5), the month is staged as a number, so "03" becomes 3. A blank
// month is treated like a blank source, with a line and an error mark.
constexpr StagedColumn kPrevisaoStaged[] = {
    {.column = "CLASSIFICACAO",
     .source = "CODRE",
     .check = Check::RevenueCode,
     .checkLine =
         "(6)PREVISAORECEITAORCAMENTARIA - ERRO: FICHA DA RECEITA- CODIGO DE RECEITA {CLASSIFICACAO} "
         "INVÁLIDO PARA AUDESP"},
    {.column = "FONTERECURSOS",
     .source = "FONGRUPO",
     .conversion = Conversion::PadTwo,
     .blankLine =
         "(6)PREVISAORECEITAORCAMENTARIA - ERRO: CAMPO \"FONGRUPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO",
     .blankMarksError = true},
    kAplicacao,
    {.column = "MESPREV",
     .source = "MESPREVISTO",
     .conversion = Conversion::Integer,
     .blankLine = "(6)PREVISAORECEITAORCAMENTARIA - ERRO: CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO",
     .blankMarksError = true},
};
// Mes reads the staged name MESPREV, not the journal alias MESPREVISTO.
constexpr ItemElement kPrevisaoElements[] = {
    {"Entidade", "ENTIDADE_AUDESP", ElementKind::Integer},
    {"ClassificacaoEconomicaReceita", "CLASSIFICACAO"},
    {"FonteRecursos", "FONTERECURSOS"},
    {"CodigoAplicacao", "CODIGOAPLICACAO", ElementKind::ApplicationCode},
    {"Mes", "MESPREV", ElementKind::Month},
};

} // namespace

// No switch and no plain messages are set, as nothing in this kind names an application code. The
// repair hook has to run before the journal is summed, or one revenue code written in two ways
// would give two groups.
const KindDescription kIdentificadorReceitas = {
    .number = 4,
    .itemTag = "IdentificadorReceitas",
    .itemType = &TXMLCC_IdentificadorReceitas_t::typeDecl,
    .table = "ADP_CCR_IDENTRECEITA",
    .logLabel = "(4)IdentificadorReceitas",
    .errorTag = "ERRO TAG: (4)IDENTIFICADORRECEITAS ",
    .fieldPrefix = "(4)IDENTIFICADORRECEITAS - ERRO: ",
    .journal = kIdentificadorJournal,
    .order = kIdentificadorOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kIdentificadorRequired,
    .staged = kIdentificadorStaged,
    .elements = kIdentificadorElements,
    .messages =
        {
            .inverted = "IDENTIFICADORRECEITAS(4): RECEITA >=  " AUDESP_CC_IDENTIFICADOR_GROUP
                        " COM SALDO FINAL INVERTIDO DE {SALDOFINAL} EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "IDENTIFICADORRECEITAS(4): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO "
                "DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= " AUDESP_CC_IDENTIFICADOR_GROUP "!",
            .notFound = "IDENTIFICADORRECEITAS(4): RECEITA >=  " AUDESP_CC_IDENTIFICADOR_GROUP
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "IDENTIFICADORRECEITAS(4): ERRO AO GRAVAR A TABELA DE IDENTIFICADOR DE RECEITAS "
                          "(ADP_CCR_IDENTRECEITA)!",
            .advice = "",
        },
    .repairsJournal = revenueCodeChanges,
};

// The plain messages are the same texts without the application code, for a run with the switch
// off. They give only the three that name the group; the write error names just the table and
// needs no second form. A change of wording has to be made in both sets.
const KindDescription kReceitaArrecadar = {
    .number = 5,
    .itemTag = "ReceitaArrecadar",
    .itemType = &TXMLCC_ReceitaArrecadar_t::typeDecl,
    .table = "ADP_CCR_ARRECRECEITA",
    .logLabel = "(5)ReceitaArrecadar",
    .errorTag = "ERRO TAG: (5)RECEITAARRECADAR ",
    .fieldPrefix = "(5)RECEITAARRECADAR - ERRO: ",
    .journal = kArrecadarJournal,
    .order = kArrecadarOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kArrecadarRequired,
    .staged = kArrecadarStaged,
    .elements = kArrecadarElements,
    .messages =
        {
            .inverted = "RECEITAARRECADAR(5): RECEITA >=  " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_VINCULO
                AUDESP_CC_RECEITA_TAIL
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "RECEITAARRECADAR(5): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                "({SALDOINICIAL}) PARA A RECEITA >= " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_VINCULO
                    AUDESP_CC_RECEITA_TAIL "!",
            .notFound = "RECEITAARRECADAR(5): RECEITA >=  " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_VINCULO
                AUDESP_CC_RECEITA_TAIL " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError =
                "RECEITAARRECADAR(5): ERRO AO GRAVAR A TABELA DE RECEITA ARRECADAR (ADP_CCR_ARRECRECEITA)!",
            .advice = "",
        },
    .plainMessages =
        {
            .inverted = "RECEITAARRECADAR(5): RECEITA >=  " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_TAIL
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "RECEITAARRECADAR(5): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO DO DIÁRIO "
                "({SALDOINICIAL}) PARA A RECEITA >= " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_TAIL "!",
            .notFound = "RECEITAARRECADAR(5): RECEITA >=  " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_TAIL
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
        },
    .appSwitch = AppSwitch::Vinc,
};

// Its switch is not the one of kind (5), so either kind may carry the application code while the
// other goes without. The messages do not name the month, so two months of one code and source
// read alike except for their amounts.
const KindDescription kPrevisaoReceita = {
    .number = 6,
    .itemTag = "PrevisaoReceitaOrcamentaria",
    .itemType = &TXMLCC_PrevisaoReceitaOrcamentaria_t::typeDecl,
    .table = "ADP_CCR_PREVRECORC",
    .logLabel = "(6)PrevisãoReceitaOrçamentária",
    .errorTag = "ERRO TAG: (6)PREVISAORECEITAORCAMENTARIA ",
    .fieldPrefix = "(6)PREVISAORECEITAORCAMENTARIA - ERRO: ",
    .journal = kPrevisaoJournal,
    .order = kPrevisaoOrder,
    .accountLabel = "; CONTA CONTÁBIL: ",
    .joins = "",
    .required = kPrevisaoRequired,
    .staged = kPrevisaoStaged,
    .elements = kPrevisaoElements,
    .messages =
        {
            .inverted = "PREVISÃORECEITAORÇAMENTÁRIA(6): RECEITA >= " AUDESP_CC_RECEITA_GROUP
                AUDESP_CC_RECEITA_VINCULO AUDESP_CC_RECEITA_TAIL
                        " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "PREVISÃORECEITAORÇAMENTÁRIA(6): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO "
                "DO DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= " AUDESP_CC_RECEITA_GROUP
                    AUDESP_CC_RECEITA_VINCULO AUDESP_CC_RECEITA_TAIL "!",
            .notFound = "PREVISÃORECEITAORÇAMENTÁRIA(6): RECEITA >= " AUDESP_CC_RECEITA_GROUP
                AUDESP_CC_RECEITA_VINCULO AUDESP_CC_RECEITA_TAIL
                        " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
            .writeError = "PREVISÃORECEITAORÇAMENTÁRIA(6): ERRO AO GRAVAR A TABELA DE PREVISÃO DE RECEITA "
                          "ORÇAMENTARIA (ADP_CCR_PREVRECORC)!",
            .advice = "",
        },
    .plainMessages =
        {
            .inverted =
                "PREVISÃORECEITAORÇAMENTÁRIA(6): RECEITA >= " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_TAIL
                " COM SALDO FINAL DE {SALDOFINAL} INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
            .difference =
                "PREVISÃORECEITAORÇAMENTÁRIA(6): SALDO DO XML ANTERIOR ({ANTERIOR}) DIFERENTE DO SALDO "
                "DO DIÁRIO ({SALDOINICIAL}) PARA A RECEITA >= " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_TAIL
                "!",
            .notFound =
                "PREVISÃORECEITAORÇAMENTÁRIA(6): RECEITA >= " AUDESP_CC_RECEITA_GROUP AUDESP_CC_RECEITA_TAIL
                " COM SALDO DE {SALDOINICIAL} E NÃO ENCONTRANDO NO XML ANTERIOR!",
        },
    .appSwitch = AppSwitch::VincPrevrecorc,
};

} // namespace audesp::currentaccounts
