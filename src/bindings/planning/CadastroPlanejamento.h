/*
 * Describes the element tree of the CadastroPlanejamento document as X-macro tables, declared from
 * the inside out so that a type stands above the one that holds it. A row gives the member, its
 * tag, the kind of value, the least and most occurrences and, for Complex and Repeated rows, the
 * type held. The order of the rows is the order of the elements in a sequence, so moving a row
 * changes the document. kCadastroPlanejamento ties the root's table to the planning namespaces and
 * schema folder, and is the value that functions such as structuralSchemas take.
 */
#pragma once

#include "bindings/planning/PlanningTypes.h"

// The planning register: the planning laws and decrees, the government programs with their
// indicators, the government actions and the indicator register per program.
namespace audesp::xml::cadastroplanejamento {

using planning::TXMLDescritor_t_gen;

// The cycle is left out for a plan that gives none.
#define AUDESP_CAD_DescritorPlanejamento_t_gen(X) X(CicloOrcamento, "gen:CicloOrcamento", Text, 0, 1)
// The structural schema lists inherited rows first, so CicloOrcamento comes after those of
// TXMLDescritor_t_gen. Its gen: prefix is looked up in the document's namespaces, whereas a bare
// tag would take the namespace of the element that holds it. The minimum of 0 lets a descriptor
// without a cycle validate.
AUDESP_XML_DERIVED_TYPE(TXMLDescritorPlanejamento_t_gen, TXMLDescritor_t_gen, "DescritorPlanejamento_t_gen",
                        AUDESP_CAD_DescritorPlanejamento_t_gen)

using shared::TXMLLegislacaoMunicipal_t_aux;
using shared::TXMLLegislacaoMunicipal_t_auxList;

// Both dates are required, and being Date rows they are checked as xs:date, so a blank element
// does not pass for a missing date. Their aux: prefix must be among the document's namespaces.
#define AUDESP_CAD_LegislacaoMunicipalComDatas_t_aux(X)                                                      \
    X(DataPublicacao, "aux:DataPublicacao", Date, 1, 1)                                                      \
    X(DataVigencia, "aux:DataVigencia", Date, 1, 1)
// Adds the two dates behind the rows of the plain legislation type and leaves that type as it is
// for its other users. In this document the Legislacao of LeisDecretos holds the dated type, so a
// row added to the base appears there too, ahead of the dates.
AUDESP_XML_DERIVED_TYPE(TXMLLegislacaoMunicipalComDatas_t_aux, TXMLLegislacaoMunicipal_t_aux,
                        "LegislacaoMunicipalComDatas_t_aux", AUDESP_CAD_LegislacaoMunicipalComDatas_t_aux)

#define AUDESP_CAD_LeisDecretos_t(X)                                                                         \
    X(Legislacao, "Legislacao", Complex, 1, 1, TXMLLegislacaoMunicipalComDatas_t_aux)                        \
    X(Descricao, "Descricao", Text, 1, 1)
AUDESP_XML_TYPE(TXMLLeisDecretos_t, "LeisDecretos_t", AUDESP_CAD_LeisDecretos_t)

// The indicators of a program, in the program and again in the indicator register; the
// placeholder of a program without indicators has no code.
#define AUDESP_CAD_Indicador_t(X)                                                                            \
    X(CodigoIndicador, "CodigoIndicador", Text, 0, 1)                                                        \
    X(NomeIndicador, "NomeIndicador", Text, 1, 1)                                                            \
    X(UnidadeMedida, "UnidadeMedida", Text, 1, 1)
AUDESP_XML_TYPE(TXMLIndicador_t, "Indicador_t", AUDESP_CAD_Indicador_t)

// A program missing from the program register has neither type nor classification.
#define AUDESP_CAD_Programa_t(X)                                                                             \
    X(NumeroPrograma, "NumeroPrograma", Text, 1, 1)                                                          \
    X(TipoPrograma, "TipoPrograma", Text, 0, 1)                                                              \
    X(ClassificacaoPrograma, "ClassificacaoPrograma", Text, 0, 1)                                            \
    X(NomePrograma, "NomePrograma", Text, 1, 1)                                                              \
    X(ObjetivoPrograma, "ObjetivoPrograma", Text, 1, 1)                                                      \
    X(JustificativaPrograma, "JustificativaPrograma", Text, 1, 1)                                            \
    X(Indicador, "Indicador", Repeated, 0, Unbounded, TXMLIndicador_t)
AUDESP_XML_TYPE(TXMLPrograma_t, "Programa_t", AUDESP_CAD_Programa_t)

#define AUDESP_CAD_AcaoGoverno_t_gen(X)                                                                      \
    X(NumeroAcao, "gen:NumeroAcao", Text, 1, 1)                                                              \
    X(TipoAcao, "gen:TipoAcao", Text, 1, 1)
AUDESP_XML_TYPE(TXMLAcaoGoverno_t_gen, "AcaoGoverno_t_gen", AUDESP_CAD_AcaoGoverno_t_gen)

#define AUDESP_CAD_AcaoCad_t(X)                                                                              \
    X(AcaoGoverno, "AcaoGoverno", Complex, 1, 1, TXMLAcaoGoverno_t_gen)                                      \
    X(NomeAcao, "NomeAcao", Text, 1, 1)                                                                      \
    X(MetaAcao, "MetaAcao", Text, 1, 1)                                                                      \
    X(UnidadeMedidaAcao, "UnidadeMedidaAcao", Text, 1, 1)
AUDESP_XML_TYPE(TXMLAcaoCad_t, "AcaoCad_t", AUDESP_CAD_AcaoCad_t)

#define AUDESP_CAD_CadastroIndicadores_t(X)                                                                  \
    X(NumeroPrograma, "NumeroPrograma", Text, 1, 1)                                                          \
    X(Indicador, "Indicador", Repeated, 0, Unbounded, TXMLIndicador_t)
AUDESP_XML_TYPE(TXMLCadastroIndicadores_t, "CadastroIndicadores_t", AUDESP_CAD_CadastroIndicadores_t)

#define AUDESP_CAD_CadastroPlanejamento(X)                                                                   \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorPlanejamento_t_gen)                                \
    X(LeisDecretos, "LeisDecretos", Repeated, 0, Unbounded, TXMLLeisDecretos_t)                              \
    X(Programa, "Programa", Repeated, 0, Unbounded, TXMLPrograma_t)                                          \
    X(Acao, "Acao", Repeated, 0, Unbounded, TXMLAcaoCad_t)                                                   \
    X(CadastroIndicadores, "CadastroIndicadores", Repeated, 0, Unbounded, TXMLCadastroIndicadores_t)
AUDESP_XML_TYPE(TXMLCadastroPlanejamento, "CadastroPlanejamento", AUDESP_CAD_CadastroPlanejamento)

inline constexpr DocumentDecl kCadastroPlanejamento{
    // The root tag has no prefix, so its namespace is the one planning::kNamespaces gives to the
    // empty prefix, and bare tags below it inherit that. The address of typeDecl is stored, and
    // the table is reached through it when the tree is walked.
    rootElement("CadastroPlanejamento", &TXMLCadastroPlanejamento::typeDecl), planning::kNamespaces,
    planning::kSchemaFolder};

// XSD_CADASTRO_PLANEJAMENTO for a layout year.
inline QString schemaBaseName(int layoutYear) {
    // The planning:: qualifier is needed: without it the name would find this one-argument
    // function first and the call would not compile. Used as the baseName of structuralSchemas,
    // the result names the root's file, and the other namespaces' files add "_" and their area or
    // position.
    return planning::schemaBaseName("CADASTRO_PLANEJAMENTO", layoutYear);
}

} // namespace audesp::xml::cadastroplanejamento
