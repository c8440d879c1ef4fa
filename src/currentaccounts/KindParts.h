#pragma once

#include "currentaccounts/KindDescription.h"

#include <array>

// Pieces of rows that several kinds' descriptions share: the staged columns of a budget entity and
// of the programme of an expense, the completeness lines and items of an event of a commitment, and
// the texts they are told with.
namespace audesp::currentaccounts {

// A column whose blank source is the kind's line `line`.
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

// The lines of an expense entry that lacks its budget entity or classification, in their order.
inline constexpr std::array kClassificacaoRequired{
    RequiredColumn{"TABEMPRESA.CODAUDESP", "**Campo Orgão (UG) não pode ser vazio"},
    RequiredColumn{"COALESCE(CONDIA_TCE.UO, TABORGAO.CODAUDESP)",
                   "**Campo Unidade Orçamentária (UO) não pode ser vazio"},
    RequiredColumn{"COALESCE(CONDIA_TCE.UE,TABUNIDADE.CODAUDESP)",
                   "**Campo Unidade Executora (UE) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDFUNCAO", "**Campo Função (CDFUNCAO) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDSUBFUNCAO", "**Campo SubFunção (CDSUBFUNCAO) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDPROGRAMA", "**Campo Programa (CDPROGRAMA) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDPROJATIV", "**Campo Programa (CDPROJATIV) não pode ser vazio"},
    RequiredColumn{"CONDIA_TCE.CDCATEC", "**Campo Categoria Econômica (CDCATEC) não pode ser vazio"},
};

// The commitment of an event, its units and the event's date named by `dateLine`.
constexpr std::array<RequiredColumn, 6> eventoRequired(const char* dateLine) {
    return {kClassificacaoRequired[0],
            kClassificacaoRequired[1],
            kClassificacaoRequired[2],
            RequiredColumn{"CONDIA_TCE.DATA_XML", dateLine},
            RequiredColumn{"CONDIA_TCE.NDOC", "**Campo Número do Empenho (NDOC) não pode ser vazio"},
            RequiredColumn{"CONDIA_TCE.ANO_DOC", "**Campo Ano do Empenho (ANO_DOC) não pode ser vazio"}};
}

// The item of an event of a commitment: its budget entity, the commitment and the event's date.
constexpr std::array<ItemElement, 3> eventoElements(const char* dateTag, const char* dateColumn) {
    return {ItemElement{"EntidadeOrcamentaria", "ORGAO", ElementKind::Budget, "UO", "UE"},
            ItemElement{"NumeroEmpenho", "NUMEROEMPENHO", ElementKind::NumberYear, "ANOEMPENHO"},
            ItemElement{dateTag, dateColumn}};
}

#define AUDESP_CC_EVENTO_ZERO_LINE                                                                            \
    "CONTA CORRENTE: UG: {UG}; CONTA CONTÁBIL: {BALCO}; EMPENHO: {NDOC}; ANO: {ANO_DOC}; ORGÃO.: {ORGAO}; " \
    "UO: {UO}; UE: {UE}; DATA: {DATA_XML} == SALDO: {SALDO}"

} // namespace audesp::currentaccounts
