#pragma once

#include "currentaccounts/KindDescription.h"

#include <array>

// Pieces of kind rows that several groups of kinds share: the lines of a blank journal column and
// of a unit without its court code, the budget entity and the programme of an expense.
namespace audesp::currentaccounts {

// A column whose blank source is the kind's line `line`, which marks the kind's error.
constexpr StagedColumn staged(const char* column, const char* source, Conversion conversion,
                              const char* line) {
    return {.column = column,
            .source = source,
            .conversion = conversion,
            .blankLine = line,
            .blankMarksError = true};
}

#define AUDESP_CC_VAZIO(PREFIX, NAME) PREFIX "CAMPO \"" NAME "\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"
#define AUDESP_CC_CODAUDESP(PREFIX, OF)                                                                      \
    PREFIX "CAMPO \"COD. AUDESP\" DA " OF " NÃO INFORMADO NAS CLASSIFICAÇÕES INICIAIS!!!"

// The court codes of the budget entity, each blank one told with the kind's `prefix`.
#define AUDESP_CC_UNIDADES(PREFIX)                                                                           \
    unidades(AUDESP_CC_CODAUDESP(PREFIX, "ENTIDADE {UG}"),                                                   \
             AUDESP_CC_CODAUDESP(PREFIX, "UNIDADE ORÇAMENTÁRIA"),                                            \
             AUDESP_CC_CODAUDESP(PREFIX, "UNIDADE EXECUTORA"))
constexpr std::array<StagedColumn, 3> unidades(const char* orgao, const char* uo, const char* ue) {
    return {staged("ORGAO", "ORGAO", Conversion::Integer, orgao), staged("UO", "UO", Conversion::Integer, uo),
            staged("UE", "UE", Conversion::Integer, ue)};
}

// The programme of an expense, with the kind's lines for its blank columns.
constexpr std::array<StagedColumn, 4> programatica(const char* funcao, const char* subfuncao,
                                                   const char* programa, const char* acao) {
    return {staged("FUNCAO", "FUNCAO", Conversion::NotBlank, funcao),
            staged("SUBFUNCAO", "SUBFUNCAO", Conversion::NotBlank, subfuncao),
            staged("PROGRAMA", "PROGRAMA", Conversion::NotBlank, programa),
            staged("ACAO", "PROJATIV", Conversion::NotBlank, acao)};
}

} // namespace audesp::currentaccounts
