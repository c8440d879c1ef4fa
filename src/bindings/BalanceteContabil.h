#pragma once

#include "bindings/DocumentTable.h"

// The monthly trial balance by accounting account ("CONTA-CONTABIL"): a header and one line per
// account with its six figures of the period. The closing periods write the root as
// "BalanceteContabilGeral_13" and "_14" against their own schemas; nothing else is renamed.
namespace audesp::xml::contascontabeis {

// In this document the exercise year is text, the entity and the period whole numbers.
#define AUDESP_BCG_DescritorContabil_t(X)                                                                    \
    X(AnoExercicio, "gen:AnoExercicio", Text, 1, 1)                                                          \
    X(TipoDocumento, "gen:TipoDocumento", Text, 1, 1)                                                        \
    X(Entidade, "gen:Entidade", Integer, 1, 1)                                                               \
    X(Municipio, "gen:Municipio", Text, 1, 1)                                                                \
    X(DataCriacaoXML, "gen:DataCriacaoXML", Date, 1, 1)                                                      \
    X(MesExercicio, "gen:MesExercicio", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLDescritorContabil_t, "DescritorContabil_t", AUDESP_BCG_DescritorContabil_t)

#define AUDESP_BCG_CodigoContabil_t(X)                                                                       \
    X(ContaContabil, "ContaContabil", Text, 1, 1)                                                            \
    X(EntidadeCtb, "EntidadeCtb", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLCodigoContabil_t, "CodigoContabil_t", AUDESP_BCG_CodigoContabil_t)

// Balances are absolute values with their nature letter ("D" or "C"); the movements keep their sign.
#define AUDESP_BCG_MovimentoContabil_t(X)                                                                    \
    X(SaldoInicial, "SaldoInicial", Decimal, 1, 1)                                                           \
    X(NatInicial, "NatInicial", Text, 1, 1)                                                                  \
    X(MovimentoCredito, "MovimentoCredito", Decimal, 1, 1)                                                   \
    X(MovimentoDebito, "MovimentoDebito", Decimal, 1, 1)                                                     \
    X(SaldoFinal, "SaldoFinal", Decimal, 1, 1)                                                               \
    X(NatFinal, "NatFinal", Text, 1, 1)
AUDESP_XML_TYPE(TXMLMovimentoContabil_t, "MovimentoContabil_t", AUDESP_BCG_MovimentoContabil_t)

#define AUDESP_BCG_MovimentoMensal_t(X)                                                                      \
    X(CodigoContabil, "CodigoContabil", Complex, 1, 1, TXMLCodigoContabil_t)                                 \
    X(MovimentoContabil, "MovimentoContabil", Complex, 1, 1, TXMLMovimentoContabil_t)
AUDESP_XML_TYPE(TXMLMovimentoMensal_t, "MovimentoMensal_t", AUDESP_BCG_MovimentoMensal_t)

#define AUDESP_BCG_BalanceteContabilGeral_t(X)                                                               \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorContabil_t)                                        \
    X(MovimentoMensal, "MovimentoMensal", Repeated, 0, Unbounded, TXMLMovimentoMensal_t)
AUDESP_XML_TYPE(TXMLBalanceteContabilGeral_t, "BalanceteContabilGeral_t", AUDESP_BCG_BalanceteContabilGeral_t)

// "aux" and "cadc" are declared although no element uses them; "cadc" is "cadcontabeis" here,
// unlike in the current-account detail document.
inline constexpr NamespaceDecl kBalanceteNamespaces[] = {
    {"", "dadoscontabeis"}, {"aux", "auxiliar"}, {"cadc", "cadcontabeis"}, {"gen", "generico"}};

inline constexpr DocumentDecl kBalanceteContabilGeral{
    rootElement("BalanceteContabilGeral", &TXMLBalanceteContabilGeral_t::typeDecl, ClosingSuffix),
    kBalanceteNamespaces, "dadoscontabeis"};

} // namespace audesp::xml::contascontabeis
