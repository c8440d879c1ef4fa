#pragma once

#include "bindings/planning/PlanningTypes.h"

// The two documents of the annual budget law: the initial LOA and the LOA updated at the end of a
// quadrimester, which adds annex 18 and can carry a negative declaration instead of its content.
// Their programs have the same shapes under names of their own, so each shape below takes the
// classes it holds as arguments.
namespace audesp::xml::loa {

#define AUDESP_LOA_SumarioLOA_t(X)                                                                           \
    X(QuantidadeProgramas, "QuantidadeProgramas", Integer, 1, 1)                                             \
    X(DespesaTotalProgramas, "DespesaTotalProgramas", Decimal, 1, 1)                                         \
    X(DespesaTotalAcoes, "DespesaTotalAcoes", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLSumarioLOA_t, "SumarioLOA_t", AUDESP_LOA_SumarioLOA_t)

// Physical goal and financial cost of the year; unlike the PPA's, the goal is a decimal.
#define AUDESP_LOA_MFCF(X)                                                                                   \
    X(QuantidadeMetaFisica, "QuantidadeMetaFisica", Decimal, 1, 1)                                           \
    X(ValorCustoFinanceiro, "ValorCustoFinanceiro", Decimal, 1, 1)

#define AUDESP_LOA_AcaoDoPrograma(X, MFCFT)                                                                  \
    X(EntidadeOrcamentaria, "EntidadeOrcamentaria", Complex, 1, 1,                                           \
      ::audesp::xml::planning::TXMLEntidadeOrcamentaria_t_gen)                                               \
    X(FuncaoGoverno, "FuncaoGoverno", Text, 1, 1)                                                            \
    X(SubfuncaoGoverno, "SubfuncaoGoverno", Text, 1, 1)                                                      \
    X(CodigoAcao, "CodigoAcao", Text, 1, 1)                                                                  \
    X(MFCFAno, "MFCFAno", Complex, 1, 1, MFCFT)

// A program, continued or not: the two groups have the same rows.
#define AUDESP_LOA_Programa(X, IndicadorT, AcaoT)                                                            \
    X(CodigoPrograma, "CodigoPrograma", Text, 1, 1)                                                          \
    X(EntidadeOrcamentaria, "EntidadeOrcamentaria", Complex, 1, 1,                                           \
      ::audesp::xml::planning::TXMLEntidadeOrcamentaria_t_gen)                                               \
    X(CustoAnualPrograma, "CustoAnualPrograma", Decimal, 1, 1)                                               \
    X(IndicadorAnual, "IndicadorAnual", Repeated, 0, Unbounded, IndicadorT)                                  \
    X(AcaoDoProgramaLOA, "AcaoDoProgramaLOA", Repeated, 0, Unbounded, AcaoT)

#define AUDESP_LOA_Conteudo(X, LegislacaoT, ContinuadoT, NaoContinuadoT)                                     \
    X(Legislacao, "Legislacao", Repeated, 0, Unbounded, LegislacaoT)                                         \
    X(SumarioLOA, "SumarioLOA", Complex, 1, 1, ::audesp::xml::loa::TXMLSumarioLOA_t)                         \
    X(ProgramaContinuadoAnual, "ProgramaContinuadoAnual", Repeated, 0, Unbounded, ContinuadoT)               \
    X(ProgramaNaoContinuado, "ProgramaNaoContinuado", Repeated, 0, Unbounded, NaoContinuadoT)

} // namespace audesp::xml::loa

// The initial LOA.
namespace audesp::xml::loainicial {

using loa::TXMLSumarioLOA_t;
using planning::TXMLDescritor_t_gen;
using planning::TXMLEntidadeOrcamentaria_t_gen;

AUDESP_XML_TYPE(TXMLLegislacaoMunicipal_t_auxLOA, "LegislacaoMunicipal_t_auxLOA",
                AUDESP_SHARED_LegislacaoMunicipal)
using TXMLLegislacaoMunicipal_t_auxListLOA = TXMLNodeCollection<TXMLLegislacaoMunicipal_t_auxLOA>;

AUDESP_XML_TYPE(TXMLIndicadorAnualLoaIni_t, "IndicadorAnualLoaIni_t", AUDESP_PLAN_IndicadorAnual)
AUDESP_XML_TYPE(TXMLMFCF_t, "MFCF_t", AUDESP_LOA_MFCF)

#define AUDESP_LOAI_AcaoDoPrograma(X) AUDESP_LOA_AcaoDoPrograma(X, TXMLMFCF_t)
AUDESP_XML_TYPE(TXMLAcaoDoProgramaLOA_t, "AcaoDoProgramaLOA_t", AUDESP_LOAI_AcaoDoPrograma)

#define AUDESP_LOAI_Programa(X) AUDESP_LOA_Programa(X, TXMLIndicadorAnualLoaIni_t, TXMLAcaoDoProgramaLOA_t)
AUDESP_XML_TYPE(TXMLProgramaContinuadoAnual_t, "ProgramaContinuadoAnual_t", AUDESP_LOAI_Programa)
AUDESP_XML_TYPE(TXMLProgramaNaoContinuado_t, "ProgramaNaoContinuado_t", AUDESP_LOAI_Programa)

#define AUDESP_LOAI_Conteudo(X)                                                                              \
    AUDESP_LOA_Conteudo(X, TXMLLegislacaoMunicipal_t_auxLOA, TXMLProgramaContinuadoAnual_t,                  \
                        TXMLProgramaNaoContinuado_t)
AUDESP_XML_TYPE(TXMLLOAConteudo_t, "LOAConteudo_t", AUDESP_LOAI_Conteudo)

#define AUDESP_LOAI_LOAInicial_t(X)                                                                          \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritor_t_gen)                                            \
    X(LOAConteudo, "LOAConteudo", Complex, 1, 1, TXMLLOAConteudo_t)
AUDESP_XML_TYPE(TXMLLOAInicial_t, "LOAInicial_t", AUDESP_LOAI_LOAInicial_t)

inline constexpr DocumentDecl kLOAInicial{rootElement("LOAInicial", &TXMLLOAInicial_t::typeDecl),
                                          planning::kNamespaces, planning::kSchemaFolder};

// XSD_LOA_INICIAL for a layout year.
inline QString schemaBaseName(int layoutYear) {
    return planning::schemaBaseName("LOA_INICIAL", layoutYear);
}

} // namespace audesp::xml::loainicial

// The updated LOA.
namespace audesp::xml::loaatualizada {

using loa::TXMLSumarioLOA_t;
using planning::TXMLDescritor_t_gen;
using planning::TXMLDescritorPlanejamentoAtualizacao_t_gen;
using planning::TXMLEntidadeOrcamentaria_t_gen;

// A legal act: an item of the content, and the single act of each statement of annex 18.
AUDESP_XML_TYPE(TXMLLegislacaoMunicipal_t_auxLOAAT, "LegislacaoMunicipal_t_auxLOAAT",
                AUDESP_SHARED_LegislacaoMunicipal)

AUDESP_XML_TYPE(TXMLIndicadorAnualLOAAT_t, "IndicadorAnualLOAAT_t", AUDESP_PLAN_IndicadorAnual)
// The updated LOA writes its physical goal as the shortest decimal text.
#define AUDESP_LOAA_MFCF(X)                                                                                  \
    X(QuantidadeMetaFisica, "QuantidadeMetaFisica", Decimal, 1, 1, ::audesp::xml::kUpToTwoDecimals)          \
    X(ValorCustoFinanceiro, "ValorCustoFinanceiro", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLMFCFLOAAT_t, "MFCFLOAAT_t", AUDESP_LOAA_MFCF)

#define AUDESP_LOAA_AcaoDoPrograma(X) AUDESP_LOA_AcaoDoPrograma(X, TXMLMFCFLOAAT_t)
AUDESP_XML_TYPE(TXMLAcaoDoProgramaLOA_t, "AcaoDoProgramaLOA_t", AUDESP_LOAA_AcaoDoPrograma)

#define AUDESP_LOAA_Programa(X) AUDESP_LOA_Programa(X, TXMLIndicadorAnualLOAAT_t, TXMLAcaoDoProgramaLOA_t)
AUDESP_XML_TYPE(TXMLProgramaContinuadoAnualLOAAT_t, "ProgramaContinuadoAnualLOAAT_t", AUDESP_LOAA_Programa)
AUDESP_XML_TYPE(TXMLProgramaNaoContinuadoLOAAT_t, "ProgramaNaoContinuadoLOAAT_t", AUDESP_LOAA_Programa)

// One budget-alteration act with its supplementary and special credits by source of funds.
#define AUDESP_LOAA_DemonstrativoAltOrcam_t(X)                                                               \
    X(Legislacao, "Legislacao", Complex, 1, 1, TXMLLegislacaoMunicipal_t_auxLOAAT)                           \
    X(Finalidade, "Finalidade", Text, 1, 1)                                                                  \
    X(SuplementacaoAnulacao, "SuplementacaoAnulacao", Decimal, 1, 1)                                         \
    X(SuplementacaoExcesso, "SuplementacaoExcesso", Decimal, 1, 1)                                           \
    X(SuplementacaoSuperavit, "SuplementacaoSuperavit", Decimal, 1, 1)                                       \
    X(EspecialAnulacao, "EspecialAnulacao", Decimal, 1, 1)                                                   \
    X(EspecialExcesso, "EspecialExcesso", Decimal, 1, 1)                                                     \
    X(EspecialSuperavit, "EspecialSuperavit", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLDemonstrativoAltOrcam_t, "DemonstrativoAltOrcam_t", AUDESP_LOAA_DemonstrativoAltOrcam_t)

// Annex 18: the statements stand between the percentage and the totals, so a generator appends
// them all before it sets the first total. A document without a change of the counted kinds has
// no annex.
#define AUDESP_LOAA_QuadroAnexo18_t(X)                                                                       \
    X(ReceitaPrevista, "ReceitaPrevista", Decimal, 1, 1)                                                     \
    X(PercentualAutorizadoSuplementacao, "PercentualAutorizadoSuplementacao", Decimal, 1, 1,                 \
      ::audesp::xml::kUpToTwoDecimals)                                                                       \
    X(DemonstrativoAltOrcam, "DemonstrativoAltOrcam", Repeated, 0, Unbounded, TXMLDemonstrativoAltOrcam_t)   \
    X(TotalSuplementacaoAnulacao, "TotalSuplementacaoAnulacao", Decimal, 1, 1)                               \
    X(TotalSuplementacaoExcesso, "TotalSuplementacaoExcesso", Decimal, 1, 1)                                 \
    X(TotalSuplementacaoSuperavit, "TotalSuplementacaoSuperavit", Decimal, 1, 1)                             \
    X(TotalEspecialAnulacao, "TotalEspecialAnulacao", Decimal, 1, 1)                                         \
    X(TotalEspecialExcesso, "TotalEspecialExcesso", Decimal, 1, 1)                                           \
    X(TotalEspecialSuperavit, "TotalEspecialSuperavit", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLQuadroAnexo18_t, "QuadroAnexo18_t", AUDESP_LOAA_QuadroAnexo18_t)

#define AUDESP_LOAA_Conteudo(X)                                                                              \
    AUDESP_LOA_Conteudo(X, TXMLLegislacaoMunicipal_t_auxLOAAT, TXMLProgramaContinuadoAnualLOAAT_t,           \
                        TXMLProgramaNaoContinuadoLOAAT_t)                                                    \
        X(QuadroAnexo18, "QuadroAnexo18", Complex, 0, 1, TXMLQuadroAnexo18_t)
AUDESP_XML_TYPE(TXMLLOAConteudoAtualizado_t, "LOAConteudoAtualizado_t", AUDESP_LOAA_Conteudo)

// The negative declaration stands in place of the content: a document holds one or the other.
#define AUDESP_LOAA_LOAAtualizada_t(X)                                                                       \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorPlanejamentoAtualizacao_t_gen)                     \
    X(DeclaracaoNegativa, "DeclaracaoNegativa", Text, 0, 1)                                                  \
    X(LOAConteudoAtualizado, "LOAConteudoAtualizado", Complex, 0, 1, TXMLLOAConteudoAtualizado_t)
AUDESP_XML_TYPE(TXMLLOAAtualizada_t, "LOAAtualizada_t", AUDESP_LOAA_LOAAtualizada_t)

inline constexpr DocumentDecl kLOAAtualizada{rootElement("LOAAtualizada", &TXMLLOAAtualizada_t::typeDecl),
                                             planning::kNamespaces, planning::kSchemaFolder};

// XSD_LOA_ATUALIZADA for a layout year.
inline QString schemaBaseName(int layoutYear) {
    return planning::schemaBaseName("LOA_ATUALIZADA", layoutYear);
}

} // namespace audesp::xml::loaatualizada
