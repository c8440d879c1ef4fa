#pragma once

#include "bindings/DocumentTable.h"

// Types that several document units describe alike: the same schema type name, the same
// elements with the same kinds and occurs. Each is described once here, and every unit that has
// it names it with a `using` in its own namespace, so generators keep reaching it as
// contascorrentes::TXMLMovimentoContabil_t, contascontabeis::TXMLMovimentoContabil_t and so on.
//
// A type that differs in anything (a year written as text in one unit and as a number in another,
// a bare tag against a prefixed one, another order) stays in its own unit. Where only the name
// differs, the rows are a shape macro here and each unit names its own class from it.
namespace audesp::xml::shared {

// ---- Headers ----

// The header of the documents whose exercise year is a number: the planning documents and the
// registers of layout 2014.
namespace yearnumber {
#define AUDESP_SHARED_DescritorAnoNumero_t_gen(X)                                                            \
    X(AnoExercicio, "gen:AnoExercicio", Integer, 1, 1)                                                       \
    X(TipoDocumento, "gen:TipoDocumento", Text, 1, 1)                                                        \
    X(Entidade, "gen:Entidade", Integer, 1, 1)                                                               \
    X(Municipio, "gen:Municipio", Text, 1, 1)                                                                \
    X(DataCriacaoXML, "gen:DataCriacaoXML", Date, 1, 1)
AUDESP_XML_TYPE(TXMLDescritor_t_gen, "Descritor_t_gen", AUDESP_SHARED_DescritorAnoNumero_t_gen)
} // namespace yearnumber

// The header of the monthly documents whose exercise year is text (the current-account detail and
// the bank reconciliations), and its monthly extension. The trial balance has the same rows in one
// type of its own name (DescritorContabil_t).
namespace yeartext {
#define AUDESP_SHARED_DescritorAnoTexto_t_gen(X)                                                             \
    X(AnoExercicio, "gen:AnoExercicio", Text, 1, 1)                                                          \
    X(TipoDocumento, "gen:TipoDocumento", Text, 1, 1)                                                        \
    X(Entidade, "gen:Entidade", Integer, 1, 1)                                                               \
    X(Municipio, "gen:Municipio", Text, 1, 1)                                                                \
    X(DataCriacaoXML, "gen:DataCriacaoXML", Date, 1, 1)
AUDESP_XML_TYPE(TXMLDescritor_t_gen, "Descritor_t_gen", AUDESP_SHARED_DescritorAnoTexto_t_gen)

#define AUDESP_SHARED_DescritorContabil_t_gen(X) X(MesExercicio, "gen:MesExercicio", Integer, 1, 1)
AUDESP_XML_DERIVED_TYPE(TXMLDescritorContabil_t_gen, TXMLDescritor_t_gen, "DescritorContabil_t_gen",
                        AUDESP_SHARED_DescritorContabil_t_gen)
} // namespace yeartext

// ---- Types ----

// An account's movement of the period (current-account detail, trial balance). The balances carry
// their sign in the nature letters ("D" or "C").
#define AUDESP_SHARED_MovimentoContabil_t(X)                                                                 \
    X(SaldoInicial, "SaldoInicial", Decimal, 1, 1)                                                           \
    X(NatInicial, "NatInicial", Text, 1, 1)                                                                  \
    X(MovimentoCredito, "MovimentoCredito", Decimal, 1, 1)                                                   \
    X(MovimentoDebito, "MovimentoDebito", Decimal, 1, 1)                                                     \
    X(SaldoFinal, "SaldoFinal", Decimal, 1, 1)                                                               \
    X(NatFinal, "NatFinal", Text, 1, 1)
AUDESP_XML_TYPE(TXMLMovimentoContabil_t, "MovimentoContabil_t", AUDESP_SHARED_MovimentoContabil_t)

// A budget body, unit and executing unit, by their court codes (current-account detail, planning).
#define AUDESP_SHARED_EntidadeOrcamentaria(X)                                                                \
    X(Orgao, "gen:Orgao", Integer, 1, 1)                                                                     \
    X(UO, "gen:UO", Integer, 1, 1)                                                                           \
    X(UE, "gen:UE", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLEntidadeOrcamentaria_t_gen, "EntidadeOrcamentaria_t_gen",
                AUDESP_SHARED_EntidadeOrcamentaria)

// A legal act: its kind (a two-digit code, kept as text) on the start tag, its number inside
// (current-account detail, planning register; the other planning documents name the shape
// their own way).
#define AUDESP_SHARED_LegislacaoMunicipal(X)                                                                 \
    X(Tipo, "Tipo", AttrText, 1, 1)                                                                          \
    X(Numero, "aux:Numero", Text, 1, 1)
AUDESP_XML_TYPE(TXMLLegislacaoMunicipal_t_aux, "LegislacaoMunicipal_t_aux", AUDESP_SHARED_LegislacaoMunicipal)

// The bidding a contract's expense came from (current-account detail, registers of layout 2014).
#define AUDESP_SHARED_DespesaComLicitacao_t_aux(X)                                                           \
    X(CodigoComLicitacao, "aux:CodigoComLicitacao", Text, 1, 1)                                              \
    X(NumeroLicitacao, "aux:NumeroLicitacao", Text, 1, 1)
AUDESP_XML_TYPE(TXMLDespesaComLicitacao_t_aux, "DespesaComLicitacao_t_aux",
                AUDESP_SHARED_DespesaComLicitacao_t_aux)

// ---- Shapes named per unit ----

// An identification document: its kind as a text attribute (leading zeros kept) and its number
// (registers of layout 2014 as CNPJ_t_gen ..., registers re-send as CNPJ_t ...).
#define AUDESP_SHARED_DocumentoIdentificacaoGen(X)                                                           \
    X(Tipo, "Tipo", AttrText, 1, 1)                                                                          \
    X(Numero, "gen:Numero", Text, 1, 1)

// A number with its year, both text (current-account detail as NumeroEmpenho_t_gen ..., registers
// re-send as NumeroEmpenho_t ...).
#define AUDESP_SHARED_NumeroAnoTexto(X)                                                                      \
    X(Numero, "gen:Numero", Text, 1, 1)                                                                      \
    X(Ano, "gen:Ano", Text, 1, 1)

// The act that authorises an agreement: its kind a whole number here (registers of layout 2014 as
// Legislacao_t_aux, registers re-send as Legislacao_t).
#define AUDESP_SHARED_LegislacaoTipoNumero(X)                                                                \
    X(Tipo, "Tipo", AttrInteger, 1, 1)                                                                       \
    X(Numero, "aux:Numero", Text, 1, 1)

// A bank account: bank, branch and account, the check digits left out when the account has none
// (registers of layout 2014 as ContaCorrenteBancaria_t_gen, current-account detail inside its
// bank-domicile items).
#define AUDESP_SHARED_ContaCorrenteBancaria(X)                                                               \
    X(Banco, "Banco", Text, 1, 1)                                                                            \
    X(Agencia, "Agencia", Text, 1, 1)                                                                        \
    X(DVAgencia, "DVAgencia", Text, 0, 1)                                                                    \
    X(ContaCorrente, "ContaCorrente", Text, 1, 1)                                                            \
    X(DVContaCorrente, "DVContaCorrente", Text, 0, 1)

// The same with every part generic-prefixed; the check digits are left out when the
// account has none (bank reconciliations as ContaCorrenteBancaria_t_gen, registers re-send as
// ContaCorrenteBancaria_t).
#define AUDESP_SHARED_ContaCorrenteBancariaGen(X)                                                            \
    X(Banco, "gen:Banco", Text, 1, 1)                                                                        \
    X(Agencia, "gen:Agencia", Text, 1, 1)                                                                    \
    X(DVAgencia, "gen:DVAgencia", Text, 0, 1)                                                                \
    X(ContaCorrente, "gen:ContaCorrente", Text, 1, 1)                                                        \
    X(DVContaCorrente, "gen:DVContaCorrente", Text, 0, 1)

} // namespace audesp::xml::shared
