#pragma once

#include "bindings/CourtNamespace.h"
#include "bindings/DocumentTable.h"

#include <QString>

// The annual balance-sheets document: for each entity, the totals of the budget and financial
// balance sheets, of the balance sheet of assets and liabilities and of the statement of changes
// in net assets.
//
// Its root is the only prefixed one ("bal:Balancos"). The bare tags below take the prefix of the
// element that holds them, so every element is written with "bal:" except the header's values
// ("gen:"). The root declares the same area as its default namespace (with a trailing blank, or
// the "bal" declaration would be skipped as a repeat; the writer drops the blank) and under "bal".
namespace audesp::xml::balancos {

#define AUDESP_BAL_DescritorType(X)                                                                          \
    X(AnoExercicio, "gen:AnoExercicio", Integer, 1, 1)                                                       \
    X(TipoDocumento, "gen:TipoDocumento", Text, 1, 1)                                                        \
    X(Entidade, "gen:Entidade", Integer, 1, 1)                                                               \
    X(Municipio, "gen:Municipio", Text, 1, 1)                                                                \
    X(DataCriacaoXML, "gen:DataCriacaoXML", Date, 1, 1)                                                      \
    X(AnoReferencia, "gen:AnoReferencia", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLDescritorType, "DescritorType", AUDESP_BAL_DescritorType)

#define AUDESP_BAL_BalancoOrcamentarioType(X)                                                                \
    X(ReceitaPrevistaAtualizada, "ReceitaPrevistaAtualizada", Decimal, 1, 1)                                 \
    X(TotalReceitaArrecadada, "TotalReceitaArrecadada", Decimal, 1, 1)                                       \
    X(DotacaoAtualizada, "DotacaoAtualizada", Decimal, 1, 1)                                                 \
    X(TotalDespesaEmpenhada, "TotalDespesaEmpenhada", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLBalancoOrcamentarioType, "BalancoOrcamentarioType", AUDESP_BAL_BalancoOrcamentarioType)

#define AUDESP_BAL_BalancoFinanceiroType(X)                                                                  \
    X(SaldoExercAnterior, "SaldoExercAnterior", Decimal, 1, 1)                                               \
    X(TotalReceitaOrcamentaria, "TotalReceitaOrcamentaria", Decimal, 1, 1)                                   \
    X(TotalReceitaExtraOrcamentaria, "TotalReceitaExtraOrcamentaria", Decimal, 1, 1)                         \
    X(TotalDespesaOrcamentaria, "TotalDespesaOrcamentaria", Decimal, 1, 1)                                   \
    X(TotalDespesaExtraOrcamentaria, "TotalDespesaExtraOrcamentaria", Decimal, 1, 1)                         \
    X(SaldoExercAtual, "SaldoExercAtual", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLBalancoFinanceiroType, "BalancoFinanceiroType", AUDESP_BAL_BalancoFinanceiroType)

#define AUDESP_BAL_BalancoPatrimonialType(X)                                                                 \
    X(TotalAtivoFinanceiro, "TotalAtivoFinanceiro", Decimal, 1, 1)                                           \
    X(TotalAtivoPermanente, "TotalAtivoPermanente", Decimal, 1, 1)                                           \
    X(TotalPassivoFinanceiro, "TotalPassivoFinanceiro", Decimal, 1, 1)                                       \
    X(TotalPassivoPermanente, "TotalPassivoPermanente", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLBalancoPatrimonialType, "BalancoPatrimonialType", AUDESP_BAL_BalancoPatrimonialType)

#define AUDESP_BAL_DemVariacoesPatrimoniaisType(X)                                                           \
    X(TotalVariacoesAtivas, "TotalVariacoesAtivas", Decimal, 1, 1)                                           \
    X(TotalVariacoesPassivas, "TotalVariacoesPassivas", Decimal, 1, 1)                                       \
    X(ResultadoEconomico, "ResultadoEconomico", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLDemVariacoesPatrimoniaisType, "DemVariacoesPatrimoniaisType",
                AUDESP_BAL_DemVariacoesPatrimoniaisType)

#define AUDESP_BAL_BalancosEntidadeType(X)                                                                   \
    X(EntidadeCtb, "EntidadeCtb", Integer, 1, 1)                                                             \
    X(BalancoOrcamentario, "bal:BalancoOrcamentario", Complex, 1, 1, TXMLBalancoOrcamentarioType)            \
    X(BalancoFinanceiro, "bal:BalancoFinanceiro", Complex, 1, 1, TXMLBalancoFinanceiroType)                  \
    X(BalancoPatrimonial, "bal:BalancoPatrimonial", Complex, 1, 1, TXMLBalancoPatrimonialType)               \
    X(DemVariacoesPatrimoniais, "bal:DemVariacoesPatrimoniais", Complex, 1, 1,                               \
      TXMLDemVariacoesPatrimoniaisType)
AUDESP_XML_TYPE(TXMLBalancosEntidadeType, "BalancosEntidadeType", AUDESP_BAL_BalancosEntidadeType)

#define AUDESP_BAL_BalancosType(X)                                                                           \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorType)                                              \
    X(BalancosEntidade, "bal:BalancosEntidade", Repeated, 0, Unbounded, TXMLBalancosEntidadeType)
AUDESP_XML_TYPE(TXMLBalancosType, "BalancosType", AUDESP_BAL_BalancosType)

inline constexpr NamespaceDecl kNamespaces[] = {
    {"", "balancos "}, {"gen", "generico"}, {"bal", "balancos"}, {"xs", kXmlSchemaNamespace}};

inline constexpr DocumentDecl kBalancos{rootElement("bal:Balancos", &TXMLBalancosType::typeDecl), kNamespaces,
                                        "balancos"};

// XSD_BALANCOS: unlike every other schema, named after the year that follows the layout year.
inline QString schemaBaseName(int layoutYear) {
    return QStringLiteral("AUDESP_BALANCOS_%1_A").arg(layoutYear + 1);
}

} // namespace audesp::xml::balancos
