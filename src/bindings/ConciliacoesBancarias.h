#pragma once

#include "bindings/CourtNamespace.h"
#include "bindings/DocumentTable.h"
#include "bindings/SharedTypes.h"

// The monthly bank reconciliations: a header, then either the negative declaration or one
// reconciliation per bank account with its balances and four lists of reconciling items.
namespace audesp::xml::conciliacoes {

// In this document the exercise year is text; the entity and the month are whole numbers.
using shared::yeartext::TXMLDescritor_t_gen;
using shared::yeartext::TXMLDescritor_t_genList;
using shared::yeartext::TXMLDescritorContabil_t_gen;
using shared::yeartext::TXMLDescritorContabil_t_genList;

// The check digits are left out when the account has none.
AUDESP_XML_TYPE(TXMLContaCorrenteBancaria_t_gen, "ContaCorrenteBancaria_t_gen",
                AUDESP_SHARED_ContaCorrenteBancariaGen)

#define AUDESP_CB_EventoAjuste_t(X)                                                                          \
    X(Historico, "Historico", Text, 1, 1)                                                                    \
    X(Data, "Data", Date, 1, 1)                                                                              \
    X(Valor, "Valor", Decimal, 1, 1)
AUDESP_XML_TYPE(TXMLEventoAjuste_t, "EventoAjuste_t", AUDESP_CB_EventoAjuste_t)

// The four kinds of reconciling item share one item type; each kind is its own list of items
// standing directly in the reconciliation.
#define AUDESP_CB_Conciliacao_t(X)                                                                           \
    X(DomicilioBancario, "DomicilioBancario", Complex, 1, 1, TXMLContaCorrenteBancaria_t_gen)                \
    X(SaldoBanco, "SaldoBanco", Decimal, 1, 1)                                                               \
    X(SaldoContabil, "SaldoContabil", Decimal, 1, 1)                                                         \
    X(ValoresCredContabNaoBanco, "ValoresCredContabNaoBanco", Repeated, 0, Unbounded, TXMLEventoAjuste_t)    \
    X(ValoresDebContabNaoBanco, "ValoresDebContabNaoBanco", Repeated, 0, Unbounded, TXMLEventoAjuste_t)      \
    X(ValoresCredBancoNaoContab, "ValoresCredBancoNaoContab", Repeated, 0, Unbounded, TXMLEventoAjuste_t)    \
    X(ValoresDebBancoNaoContab, "ValoresDebBancoNaoContab", Repeated, 0, Unbounded, TXMLEventoAjuste_t)
AUDESP_XML_TYPE(TXMLConciliacao_t, "Conciliacao_t", AUDESP_CB_Conciliacao_t)

// A month carries either the negative declaration or its reconciliations.
#define AUDESP_CB_ConciliacoesBancarias_t(X)                                                                 \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorContabil_t_gen)                                    \
    X(DeclaracaoNegativa, "DeclaracaoNegativa", Text, 0, 1)                                                  \
    X(Conciliacao, "Conciliacao", Repeated, 0, Unbounded, TXMLConciliacao_t)
AUDESP_XML_TYPE(TXMLConciliacoesBancarias_t, "ConciliacoesBancarias_t", AUDESP_CB_ConciliacoesBancarias_t)

// The area is declared twice: as the default namespace with a trailing blank (so that the
// declaration under "cb" is not taken for the same one) and under "cb"; the file shows both
// without the blank. "cb" and "xs" are declared although no element uses them.
inline constexpr NamespaceDecl kConciliacoesNamespaces[] = {
    {"", "conciliacoes "}, {"cb", "conciliacoes"}, {"gen", "generico"}, {"xs", kXmlSchemaNamespace}};

inline constexpr DocumentDecl kConciliacoesBancarias{
    rootElement("ConciliacoesBancarias", &TXMLConciliacoesBancarias_t::typeDecl), kConciliacoesNamespaces,
    "conciliacoes"};

} // namespace audesp::xml::conciliacoes
