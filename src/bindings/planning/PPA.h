/*
 * Binds the two PPA documents to trees of classes, from row macros that hold each shape once. The
 * row macros in ppa take the classes they hold as extra arguments; each document's namespace
 * closes them in a wrapper that takes X alone, and describes its own class from that. Classes run
 * from the leaves to the root, and a DocumentDecl then joins the root's typeDecl to its element
 * name, the planning namespaces and the schema folder. A change to a shared row reaches both
 * documents. The preprocessor ignores namespaces, so the PPA, PPAI and PPAA prefixes keep the
 * macro names apart.
 */
#pragma once

#include "bindings/planning/PlanningTypes.h"

// The two PPA documents: the multi-year plan as enacted (PPAInicial) and as in force at the end
// of a quadrimester (PPAAtualizado). Their contents have the same shapes under names of their own,
// so each shape below takes the classes it holds as arguments.
namespace audesp::xml::ppa {

// Each row gives X a member name, the XML name, the kind of value, the least and most occurrences
// and, for Complex and Repeated, the class of the content. So Integer, 1, 1 is a number that
// appears exactly once, while Repeated, 0, Unbounded is a list that may be empty. Member and XML
// names are separate because an element may carry a prefix, as in "gen:MesExercicio", which no C++
// identifier can hold. These rows serve both TXMLSumarioPPA_t and TXMLSumarioPPAAT_t, so a total
// added here appears in both summaries.
#define AUDESP_PPA_Sumario(X)                                                                                \
    X(QuantidadeProgramas, "QuantidadeProgramas", Integer, 1, 1)                                             \
    X(PrevisaoTotalReceitas, "PrevisaoTotalReceitas", Decimal, 1, 1)                                         \
    X(DespesaTotalProgramas, "DespesaTotalProgramas", Decimal, 1, 1)                                         \
    X(DespesaTotalAcoes, "DespesaTotalAcoes", Decimal, 1, 1)

// What an indicator adds to the yearly indicator: the quantities of the plan's four years.
#define AUDESP_PPA_IndicadorPlurianual(X)                                                                    \
    X(QuantidadeAno1, "QuantidadeAno1", Text, 1, 1)                                                          \
    X(QuantidadeAno2, "QuantidadeAno2", Text, 1, 1)                                                          \
    X(QuantidadeAno3, "QuantidadeAno3", Text, 1, 1)                                                          \
    X(QuantidadeAno4, "QuantidadeAno4", Text, 1, 1)

// Physical goal and financial cost of one year; the same class in both documents.
#define AUDESP_PPA_MFCF_t(X)                                                                                 \
    X(QuantidadeMetaFisica, "QuantidadeMetaFisica", Text, 1, 1)                                              \
    X(ValorCustoFinanceiro, "ValorCustoFinanceiro", Decimal, 1, 1)
// Described once and brought into both document namespaces by a using declaration, since neither
// document renames it. The rows of AUDESP_PPA_AcaoDoPrograma name it by its full path from the
// global namespace, so they resolve wherever the macro is expanded; the entity class, which
// differs per document, comes in as an argument instead. The rows MFCFAno1 to MFCFAno4 hold one
// object each, so an action carries four goals, kept as text, and four costs, kept as decimals.
AUDESP_XML_TYPE(TXMLMFCF_t, "MFCF_t", AUDESP_PPA_MFCF_t)

#define AUDESP_PPA_AcaoDoPrograma(X, EntidadeT)                                                              \
    X(EntidadeOrcamentaria, "EntidadeOrcamentaria", Complex, 1, 1, EntidadeT)                                \
    X(CodigoAcao, "CodigoAcao", Text, 1, 1)                                                                  \
    X(MFCFAno1, "MFCFAno1", Complex, 1, 1, ::audesp::xml::ppa::TXMLMFCF_t)                                   \
    X(MFCFAno2, "MFCFAno2", Complex, 1, 1, ::audesp::xml::ppa::TXMLMFCF_t)                                   \
    X(MFCFAno3, "MFCFAno3", Complex, 1, 1, ::audesp::xml::ppa::TXMLMFCF_t)                                   \
    X(MFCFAno4, "MFCFAno4", Complex, 1, 1, ::audesp::xml::ppa::TXMLMFCF_t)

#define AUDESP_PPA_ProgramaContinuado(X, EntidadeT, IndicadorT, AcaoT)                                       \
    X(CodigoPrograma, "CodigoPrograma", Text, 1, 1)                                                          \
    X(EntidadeOrcamentaria, "EntidadeOrcamentaria", Complex, 1, 1, EntidadeT)                                \
    X(CustoTotalPrograma, "CustoTotalPrograma", Decimal, 1, 1)                                               \
    X(IndicadorPlurianual, "IndicadorPlurianual", Repeated, 0, Unbounded, IndicadorT)                        \
    X(AcaoDoProgramaPPA, "AcaoDoProgramaPPA", Repeated, 0, Unbounded, AcaoT)

// The revenue: its administration ("DIRETA", "INDIRETA") on the start tag, its code inside.
#define AUDESP_PPA_Receita(X)                                                                                \
    X(Tipo, "Tipo", AttrText, 1, 1)                                                                          \
    X(Codigo, "Codigo", Text, 1, 1)

#define AUDESP_PPA_EstimativaReceitas(X, ReceitaT)                                                           \
    X(Receita, "Receita", Complex, 1, 1, ReceitaT)                                                           \
    X(ReceitaDeducao, "ReceitaDeducao", Text, 1, 1)                                                          \
    X(ValorAno1, "ValorAno1", Decimal, 1, 1)                                                                 \
    X(ValorAno2, "ValorAno2", Decimal, 1, 1)                                                                 \
    X(ValorAno3, "ValorAno3", Decimal, 1, 1)                                                                 \
    X(ValorAno4, "ValorAno4", Decimal, 1, 1)

#define AUDESP_PPA_Conteudo(X, LegislacaoT, SumarioT, ProgramaT, EstimativaT)                                \
    X(Legislacao, "Legislacao", Repeated, 0, Unbounded, LegislacaoT)                                         \
    X(SumarioPPA, "SumarioPPA", Complex, 1, 1, SumarioT)                                                     \
    X(ProgramaContinuado, "ProgramaContinuado", Repeated, 0, Unbounded, ProgramaT)                           \
    X(EstimativaReceitasPPA, "EstimativaReceitasPPA", Repeated, 0, Unbounded, EstimativaT)

} // namespace audesp::xml::ppa

// The initial PPA.
namespace audesp::xml::ppainicial {

using planning::TXMLDescritor_t_gen;
using planning::TXMLDescritorPPA_t_gen;
using planning::TXMLEntidadeOrcamentaria_t_gen;
using ppa::TXMLMFCF_t;

// A class must be declared before another class's rows name it, so the order below cannot be
// shuffled freely. The longest path from the root runs through TXMLPPAInicial_t,
// TXMLPPAConteudo_t, TXMLProgramaContinuadoPPAInicial_t, TXMLAcaoDoProgramaPPAInicial_t and
// TXMLMFCF_t. Each class name is "TXML" followed by the schema type name given as a string. The
// legal act and the yearly indicator take rows from outside the PPA, but under this document's own
// type names.
AUDESP_XML_TYPE(TXMLLegislacaoMunicipalPPAInicial_t_aux, "LegislacaoMunicipalPPAInicial_t_aux",
                AUDESP_SHARED_LegislacaoMunicipal)
AUDESP_XML_TYPE(TXMLSumarioPPA_t, "SumarioPPA_t", AUDESP_PPA_Sumario)
AUDESP_XML_TYPE(TXMLIndicadorAnual_t, "IndicadorAnual_t", AUDESP_PLAN_IndicadorAnual)
AUDESP_XML_DERIVED_TYPE(TXMLIndicadorPlurianual_t, TXMLIndicadorAnual_t, "IndicadorPlurianual_t",
                        AUDESP_PPA_IndicadorPlurianual)

#define AUDESP_PPAI_AcaoDoPrograma(X) AUDESP_PPA_AcaoDoPrograma(X, TXMLEntidadeOrcamentaria_t_gen)
AUDESP_XML_TYPE(TXMLAcaoDoProgramaPPAInicial_t, "AcaoDoProgramaPPAInicial_t", AUDESP_PPAI_AcaoDoPrograma)

#define AUDESP_PPAI_ProgramaContinuado(X)                                                                    \
    AUDESP_PPA_ProgramaContinuado(X, TXMLEntidadeOrcamentaria_t_gen, TXMLIndicadorPlurianual_t,              \
                                  TXMLAcaoDoProgramaPPAInicial_t)
AUDESP_XML_TYPE(TXMLProgramaContinuadoPPAInicial_t, "ProgramaContinuadoPPAInicial_t",
                AUDESP_PPAI_ProgramaContinuado)

AUDESP_XML_TYPE(TXMLReceita_t, "Receita_t", AUDESP_PPA_Receita)
#define AUDESP_PPAI_EstimativaReceitas(X) AUDESP_PPA_EstimativaReceitas(X, TXMLReceita_t)
AUDESP_XML_TYPE(TXMLEstimativaReceitasPPAInicial_t, "EstimativaReceitasPPAInicial_t",
                AUDESP_PPAI_EstimativaReceitas)

#define AUDESP_PPAI_Conteudo(X)                                                                              \
    AUDESP_PPA_Conteudo(X, TXMLLegislacaoMunicipalPPAInicial_t_aux, TXMLSumarioPPA_t,                        \
                        TXMLProgramaContinuadoPPAInicial_t, TXMLEstimativaReceitasPPAInicial_t)
AUDESP_XML_TYPE(TXMLPPAConteudo_t, "PPAConteudo_t", AUDESP_PPAI_Conteudo)

#define AUDESP_PPAI_PPAInicial_t(X)                                                                          \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorPPA_t_gen)                                         \
    X(PPAConteudo, "PPAConteudo", Complex, 1, 1, TXMLPPAConteudo_t)
AUDESP_XML_TYPE(TXMLPPAInicial_t, "PPAInicial_t", AUDESP_PPAI_PPAInicial_t)

inline constexpr DocumentDecl kPPAInicial{rootElement("PPAInicial", &TXMLPPAInicial_t::typeDecl),
                                          planning::kNamespaces, planning::kSchemaFolder};

// XSD_PPA_INICIAL for a layout year.
inline QString schemaBaseName(int layoutYear) {
    // For 2016 this gives "AUDESP_PPA_INICIAL_2016_A", with neither folder nor extension. The
    // planning:: qualifier is needed: this function's own name hides the one with two arguments,
    // so an unqualified call would not compile. The argument is the layout year, not the fiscal
    // year; anoLayout in DataModule.cpp turns the one into the other, for example 2009 into 2014.
    return planning::schemaBaseName("PPA_INICIAL", layoutYear);
}

} // namespace audesp::xml::ppainicial

// The updated PPA. Its root's negative declaration ("ppl:DeclaracaoNegativa") is left out: no
// namespace is known for its prefix and no document of the system carries it.
namespace audesp::xml::ppaatualizado {

using planning::TXMLDescritor_t_gen;
using planning::TXMLDescritorPPA_t_gen;
using ppa::TXMLMFCF_t;

// The same row as in the header of the updated LDO and LOA, under a macro of its own because the
// class below grows from the PPA header and not from the plain one. The "gen" prefix is one that
// planning::kNamespaces lists for the root; an element with an undeclared prefix would not be
// valid namespaced XML. Text keeps a leading zero, so April stays "04".
#define AUDESP_PPAA_DescritorPPAAtualizacao_t_gen(X) X(MesExercicio, "gen:MesExercicio", Text, 1, 1)
// The header builds up in two steps: TXMLDescritorPPA_t_gen adds AnoInicioPPA to the common
// header, and this class adds MesExercicio to that. A plan begun in 2014 and reported for the
// quadrimester ending in August thus carries "2014" and "08" beside the common fields. The initial
// document holds TXMLDescritorPPA_t_gen itself, so a row added to that class reaches the headers
// of both documents, while a row added here stays with the updated one.
AUDESP_XML_DERIVED_TYPE(TXMLDescritorPPAAtualizacao_t_gen, TXMLDescritorPPA_t_gen,
                        "DescritorPPAAtualizacao_t_gen", AUDESP_PPAA_DescritorPPAAtualizacao_t_gen)

AUDESP_XML_TYPE(TXMLLegislacaoMunicipal_t_auxPPAAT, "LegislacaoMunicipal_t_auxPPAAT",
                AUDESP_SHARED_LegislacaoMunicipal)
AUDESP_XML_TYPE(TXMLSumarioPPAAT_t, "SumarioPPAAT_t", AUDESP_PPA_Sumario)
AUDESP_XML_TYPE(TXMLEntidadeOrcamentaria_t_genPPAAT, "EntidadeOrcamentaria_t_genPPAAT",
                AUDESP_SHARED_EntidadeOrcamentaria)
AUDESP_XML_TYPE(TXMLIndicadorAnualPPAAT_t, "IndicadorAnualPPAAT_t", AUDESP_PLAN_IndicadorAnual)
AUDESP_XML_DERIVED_TYPE(TXMLIndicadorPlurianualPPAAT_t, TXMLIndicadorAnualPPAAT_t,
                        "IndicadorPlurianualPPAAT_t", AUDESP_PPA_IndicadorPlurianual)

#define AUDESP_PPAA_AcaoDoPrograma(X) AUDESP_PPA_AcaoDoPrograma(X, TXMLEntidadeOrcamentaria_t_genPPAAT)
AUDESP_XML_TYPE(TXMLAcaoDoProgramaPPAAt_t, "AcaoDoProgramaPPAAt_t", AUDESP_PPAA_AcaoDoPrograma)

#define AUDESP_PPAA_ProgramaContinuado(X)                                                                    \
    AUDESP_PPA_ProgramaContinuado(X, TXMLEntidadeOrcamentaria_t_genPPAAT, TXMLIndicadorPlurianualPPAAT_t,    \
                                  TXMLAcaoDoProgramaPPAAt_t)
AUDESP_XML_TYPE(TXMLProgramaContinuadoPPAAT_t, "ProgramaContinuadoPPAAT_t", AUDESP_PPAA_ProgramaContinuado)

AUDESP_XML_TYPE(TXMLReceitaPPAAT_t, "ReceitaPPAAT_t", AUDESP_PPA_Receita)
#define AUDESP_PPAA_EstimativaReceitas(X) AUDESP_PPA_EstimativaReceitas(X, TXMLReceitaPPAAT_t)
AUDESP_XML_TYPE(TXMLEstimativaReceitasPPA_t, "EstimativaReceitasPPA_t", AUDESP_PPAA_EstimativaReceitas)

#define AUDESP_PPAA_Conteudo(X)                                                                              \
    AUDESP_PPA_Conteudo(X, TXMLLegislacaoMunicipal_t_auxPPAAT, TXMLSumarioPPAAT_t,                           \
                        TXMLProgramaContinuadoPPAAT_t, TXMLEstimativaReceitasPPA_t)
AUDESP_XML_TYPE(TXMLPPAConteudoAtualizado_t, "PPAConteudoAtualizado_t", AUDESP_PPAA_Conteudo)

#define AUDESP_PPAA_PPAAtualizado_t(X)                                                                       \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorPPAAtualizacao_t_gen)                              \
    X(PPAConteudoAtualizado, "PPAConteudoAtualizado", Complex, 1, 1, TXMLPPAConteudoAtualizado_t)
AUDESP_XML_TYPE(TXMLPPAAtualizado_t, "PPAAtualizado_t", AUDESP_PPAA_PPAAtualizado_t)

inline constexpr DocumentDecl kPPAAtualizado{rootElement("PPAAtualizado", &TXMLPPAAtualizado_t::typeDecl),
                                             planning::kNamespaces, planning::kSchemaFolder};

// XSD_PPA_ATUALIZADO for a layout year.
inline QString schemaBaseName(int layoutYear) {
    // For 2016 the result is "AUDESP_PPA_ATUALIZADO_2016_A". The function has the same name and
    // signature as the one in ppainicial, so the caller picks the document by the namespace; using
    // directives for both namespaces would make a plain call ambiguous. The text before the year
    // must stay equal to the XSD_PPA_ATUALIZADO row of kXsdRows in DataModule.cpp, since the two
    // places build the name independently.
    return planning::schemaBaseName("PPA_ATUALIZADO", layoutYear);
}

} // namespace audesp::xml::ppaatualizado
