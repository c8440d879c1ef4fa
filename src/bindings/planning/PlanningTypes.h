#pragma once

#include "bindings/DocumentTable.h"
#include "bindings/SharedTypes.h"

#include <QString>

// What the planning documents (register, PPA, LDO, LOA) have in common: the namespaces their roots
// declare, the schema folder, the header types and the shapes that several documents give under
// names of their own.
//
// A class whose name and elements are the same in several documents is described once here; a
// shape that documents name differently is a row macro here, and each document describes its own
// class from it.
namespace audesp::xml::planning {

// The default namespace, then "aux" and "gen", as every planning root declares them.
inline constexpr NamespaceDecl kNamespaces[] = {
    {"", "planejamento"}, {"aux", "auxiliar"}, {"gen", "generico"}};
inline constexpr char kSchemaFolder[] = "pecasplanejamento";

// The schema base name of a planning document: "AUDESP_" + document + "_" + layout year + "_A".
inline QString schemaBaseName(const char* document, int layoutYear) {
    return QStringLiteral("AUDESP_%1_%2_A").arg(QLatin1String(document)).arg(layoutYear);
}

// ---- Header types ----

using shared::yearnumber::TXMLDescritor_t_gen;
using shared::yearnumber::TXMLDescritor_t_genList;

// The header of the PPA documents: the first year of the plan's four years.
#define AUDESP_PLAN_DescritorPPA_t_gen(X) X(AnoInicioPPA, "gen:AnoInicioPPA", Text, 1, 1)
AUDESP_XML_DERIVED_TYPE(TXMLDescritorPPA_t_gen, TXMLDescritor_t_gen, "DescritorPPA_t_gen",
                        AUDESP_PLAN_DescritorPPA_t_gen)

// The header of the updated LDO and LOA: the month that closes the quadrimester, two digits.
#define AUDESP_PLAN_DescritorPlanejamentoAtualizacao_t_gen(X) X(MesExercicio, "gen:MesExercicio", Text, 1, 1)
AUDESP_XML_DERIVED_TYPE(TXMLDescritorPlanejamentoAtualizacao_t_gen, TXMLDescritor_t_gen,
                        "DescritorPlanejamentoAtualizacao_t_gen",
                        AUDESP_PLAN_DescritorPlanejamentoAtualizacao_t_gen)

// ---- Shapes named per document ----

// A legal act (AUDESP_SHARED_LegislacaoMunicipal) is named per document; the register's is the
// shared LegislacaoMunicipal_t_aux. A budget entity is named per document too; the plain one is
// the shared type.
using shared::TXMLEntidadeOrcamentaria_t_gen;
using shared::TXMLEntidadeOrcamentaria_t_genList;

// An indicator of a program for one year.
#define AUDESP_PLAN_IndicadorAnual(X)                                                                        \
    X(CodigoIndicador, "CodigoIndicador", Text, 1, 1)                                                        \
    X(IndiceRecente, "IndiceRecente", Text, 1, 1)                                                            \
    X(IndiceFuturo, "IndiceFuturo", Text, 1, 1)

} // namespace audesp::xml::planning
