#pragma once

#include "bindings/DocumentTable.h"
#include "bindings/SharedTypes.h"

// The monthly trial balance by accounting account ("CONTA-CONTABIL"): a header and one line per
// account with its six figures of the period. The closing periods write the root as
// "BalanceteContabilGeral_13" and "_14" against their own schemas; nothing else is renamed.
namespace audesp::xml::contascontabeis {

// In this document the exercise year is text, the entity and the period whole numbers: the rows of
// the monthly header, in one type of this document's own name.
#define AUDESP_BCG_DescritorContabil_t(X)                                                                    \
    AUDESP_SHARED_DescritorAnoTexto_t_gen(X) AUDESP_SHARED_DescritorContabil_t_gen(X)
AUDESP_XML_TYPE(TXMLDescritorContabil_t, "DescritorContabil_t", AUDESP_BCG_DescritorContabil_t)

#define AUDESP_BCG_CodigoContabil_t(X)                                                                       \
    X(ContaContabil, "ContaContabil", Text, 1, 1)                                                            \
    X(EntidadeCtb, "EntidadeCtb", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLCodigoContabil_t, "CodigoContabil_t", AUDESP_BCG_CodigoContabil_t)

// Balances are absolute values with their nature letter ("D" or "C"); the movements keep their sign.
using shared::TXMLMovimentoContabil_t;
using shared::TXMLMovimentoContabil_tList;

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
