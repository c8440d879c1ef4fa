/*
 * Builds two documents from one content table: AUDESP_LDO_Conteudo leaves the legislation class as
 * a parameter, and each document's namespace fills it with a class of its own, then puts the
 * content under its root beside a header. The shared macro spells its other types with full
 * namespaces because it is expanded outside ldo. A change to the shared rows therefore reaches
 * both documents. In the updated one the content is required even when DeclaracaoNegativa is
 * present.
 */
#pragma once

#include "bindings/planning/PlanningTypes.h"

// The two documents of the budget guidelines law: the initial LDO and the updated LDO of a
// quadrimester. Their contents have the same summary, fiscal goals and prioritised programs.
namespace audesp::xml::ldo {

// Integer becomes xs:int in the structural schema: 12 is accepted, 12.0 is not, and the largest
// value is 2147483647.
#define AUDESP_LDO_SumarioLDO_t(X) X(QuantidadeProgramas, "QuantidadeProgramas", Integer, 1, 1)
// Declared once in ldo and brought into both document namespaces by using-declarations, so the two
// documents share this very class.
AUDESP_XML_TYPE(TXMLSumarioLDO_t, "SumarioLDO_t", AUDESP_LDO_SumarioLDO_t)

#define AUDESP_LDO_MetasFiscais_t(X)                                                                         \
    X(MetasReceitasAnuais, "MetasReceitasAnuais", Decimal, 1, 1)                                             \
    X(MetasDespesasAnuais, "MetasDespesasAnuais", Decimal, 1, 1)                                             \
    X(ResultadoPrimario, "ResultadoPrimario", Decimal, 1, 1)                                                 \
    X(ResultadoNominal, "ResultadoNominal", Decimal, 1, 1)                                                   \
    X(MontanteDaDividaFlutuante, "MontanteDaDividaFlutuante", Decimal, 1, 1)                                 \
    X(MontanteDaDividaFundada, "MontanteDaDividaFundada", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLMetasFiscais_t, "MetasFiscais_t", AUDESP_LDO_MetasFiscais_t)

// One "CodigoPrograma" child per prioritised program: ListaProgramasPriorizados().CodigoPrograma().Add.
#define AUDESP_LDO_ListaProgramasPriorizados_t(X) X(CodigoPrograma, "CodigoPrograma", TextItems, 0, Unbounded)
AUDESP_XML_TYPE(TXMLListaProgramasPriorizados_t, "ListaProgramasPriorizados_t",
                AUDESP_LDO_ListaProgramasPriorizados_t)

#define AUDESP_LDO_Conteudo(X, LegislacaoT)                                                                  \
    X(Legislacao, "Legislacao", Repeated, 0, Unbounded, LegislacaoT)                                         \
    X(SumarioLDO, "SumarioLDO", Complex, 1, 1, ::audesp::xml::ldo::TXMLSumarioLDO_t)                         \
    X(MetasFiscais, "MetasFiscais", Complex, 1, 1, ::audesp::xml::ldo::TXMLMetasFiscais_t)                   \
    X(ListaProgramasPriorizados, "ListaProgramasPriorizados", Complex, 1, 1,                                 \
      ::audesp::xml::ldo::TXMLListaProgramasPriorizados_t)

} // namespace audesp::xml::ldo

// The initial LDO.
namespace audesp::xml::ldoinicial {

using ldo::TXMLListaProgramasPriorizados_t;
using ldo::TXMLMetasFiscais_t;
using ldo::TXMLSumarioLDO_t;
using planning::TXMLDescritor_t_gen;

// Takes its rows from the shared legislation macro but is a class distinct from
// TXMLLegislacaoMunicipal_t_auxLDOAT, so code written for the items of one document does not
// accept those of the other.
AUDESP_XML_TYPE(TXMLLegislacaoMunicipal_t_auxLDO, "LegislacaoMunicipal_t_auxLDO",
                AUDESP_SHARED_LegislacaoMunicipal)
using TXMLLegislacaoMunicipal_t_auxListLDO = TXMLNodeCollection<TXMLLegislacaoMunicipal_t_auxLDO>;

// AUDESP_XML_TYPE is given a table macro that takes X alone, so this wrapper fixes the second
// argument of the shared table.
#define AUDESP_LDOI_Conteudo(X) AUDESP_LDO_Conteudo(X, TXMLLegislacaoMunicipal_t_auxLDO)
// Legislacao may be missing altogether, but the other three elements must each appear once. With
// no prioritised program, ListaProgramasPriorizados still stands, empty, because only its
// CodigoPrograma rows have a minimum of 0.
AUDESP_XML_TYPE(TXMLLDOConteudo_t, "LDOConteudo_t", AUDESP_LDOI_Conteudo)

#define AUDESP_LDOI_LDOInicial_t(X)                                                                          \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritor_t_gen)                                            \
    X(LDOConteudo, "LDOConteudo", Complex, 1, 1, TXMLLDOConteudo_t)
AUDESP_XML_TYPE(TXMLLDOInicial_t, "LDOInicial_t", AUDESP_LDOI_LDOInicial_t)

inline constexpr DocumentDecl kLDOInicial{rootElement("LDOInicial", &TXMLLDOInicial_t::typeDecl),
                                          planning::kNamespaces, planning::kSchemaFolder};

// XSD_LDO_INICIAL for a layout year.
inline QString schemaBaseName(int layoutYear) {
    // ldoatualizada has a function of the same name and signature, so the namespace alone decides
    // which document's name is returned.
    return planning::schemaBaseName("LDO_INICIAL", layoutYear);
}

} // namespace audesp::xml::ldoinicial

// The updated LDO: the header carries the month; a negative declaration may stand between the
// header and the content (present only when set).
namespace audesp::xml::ldoatualizada {

using ldo::TXMLListaProgramasPriorizados_t;
using ldo::TXMLMetasFiscais_t;
using ldo::TXMLSumarioLDO_t;
using planning::TXMLDescritor_t_gen;
using planning::TXMLDescritorPlanejamentoAtualizacao_t_gen;

// Expands the same rows as the initial LDO's legislation class; a row added to the shared macro
// shows up in both documents.
AUDESP_XML_TYPE(TXMLLegislacaoMunicipal_t_auxLDOAT, "LegislacaoMunicipal_t_auxLDOAT",
                AUDESP_SHARED_LegislacaoMunicipal)

#define AUDESP_LDOA_Conteudo(X) AUDESP_LDO_Conteudo(X, TXMLLegislacaoMunicipal_t_auxLDOAT)
AUDESP_XML_TYPE(TXMLLDOConteudoAtualizado_t, "LDOConteudoAtualizado_t", AUDESP_LDOA_Conteudo)

#define AUDESP_LDOA_LDOAtualizada_t(X)                                                                       \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorPlanejamentoAtualizacao_t_gen)                     \
    X(DeclaracaoNegativa, "DeclaracaoNegativa", Text, 0, 1)                                                  \
    X(LDOConteudoAtualizado, "LDOConteudoAtualizado", Complex, 1, 1, TXMLLDOConteudoAtualizado_t)
AUDESP_XML_TYPE(TXMLLDOAtualizada_t, "LDOAtualizada_t", AUDESP_LDOA_LDOAtualizada_t)

inline constexpr DocumentDecl kLDOAtualizada{rootElement("LDOAtualizada", &TXMLLDOAtualizada_t::typeDecl),
                                             planning::kNamespaces, planning::kSchemaFolder};

// XSD_LDO_ATUALIZADA for a layout year.
inline QString schemaBaseName(int layoutYear) {
    // Differs from the initial LDO's function only in the document name it passes on; the layout
    // year is handed over unchanged.
    return planning::schemaBaseName("LDO_ATUALIZADA", layoutYear);
}

} // namespace audesp::xml::ldoatualizada
