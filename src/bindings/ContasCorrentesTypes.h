#pragma once

#include "bindings/DocumentTable.h"
#include "bindings/SharedTypes.h"

// The shapes that several kinds of the current-account detail document share: its header, the
// movement of an account, the creditor's identification, the budget unit and the numbers of a
// commitment, an agreement and a contract. Those that other documents have alike come from
// SharedTypes.h; the rest belong to this document's unit only.
namespace audesp::xml::contascorrentes {

using shared::yeartext::TXMLDescritor_t_gen;
using shared::yeartext::TXMLDescritor_t_genList;
using shared::yeartext::TXMLDescritorContabil_t_gen;
using shared::yeartext::TXMLDescritorContabil_t_genList;

// Balances are written as absolute values; the nature letters ("D" or "C") carry the sign.
using shared::TXMLMovimentoContabil_t;
using shared::TXMLMovimentoContabil_tList;

using shared::TXMLDespesaComLicitacao_t_aux;
using shared::TXMLDespesaComLicitacao_t_auxList;
using shared::TXMLEntidadeOrcamentaria_t_gen;
using shared::TXMLEntidadeOrcamentaria_t_genList;
using shared::TXMLLegislacaoMunicipal_t_aux;
using shared::TXMLLegislacaoMunicipal_t_auxList;

// The four ways of identifying a creditor share one shape. `Numero` is bare, so it takes the
// holder's prefix and is written "gen:Numero".
#define AUDESP_CC_DocumentoIdentificacao(X)                                                                  \
    X(Tipo, "Tipo", AttrText, 1, 1)                                                                          \
    X(Numero, "Numero", Text, 1, 1)
AUDESP_XML_TYPE(TXMLCNPJ_t_gen, "CNPJ_t_gen", AUDESP_CC_DocumentoIdentificacao)
AUDESP_XML_TYPE(TXMLCPF_t_gen, "CPF_t_gen", AUDESP_CC_DocumentoIdentificacao)
AUDESP_XML_TYPE(TXMLIdentificacaoEspecial_t_gen, "IdentificacaoEspecial_t_gen",
                AUDESP_CC_DocumentoIdentificacao)
AUDESP_XML_TYPE(TXMLIdentificacaoInscricaoGenerica_t_gen, "IdentificacaoInscricaoGenerica_t_gen",
                AUDESP_CC_DocumentoIdentificacao)

#define AUDESP_CC_Identificacao_t_gen(X)                                                                     \
    X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLCNPJ_t_gen)                                                       \
    X(CPF, "gen:CPF", Complex, 1, 1, TXMLCPF_t_gen)                                                          \
    X(IdentificacaoEspecial, "gen:IdentificacaoEspecial", Complex, 1, 1, TXMLIdentificacaoEspecial_t_gen)    \
    X(InscricaoGenerica, "gen:InscricaoGenerica", Complex, 1, 1, TXMLIdentificacaoInscricaoGenerica_t_gen)
AUDESP_XML_CHOICE_TYPE(TXMLIdentificacao_t_gen, "Identificacao_t_gen", AUDESP_CC_Identificacao_t_gen)

// A commitment, an agreement and a contract are numbered alike: number and year, both text.
AUDESP_XML_TYPE(TXMLNumeroEmpenho_t_gen, "NumeroEmpenho_t_gen", AUDESP_SHARED_NumeroAnoTexto)
AUDESP_XML_TYPE(TXMLNumeroConvenio_t_gen, "NumeroConvenio_t_gen", AUDESP_SHARED_NumeroAnoTexto)
AUDESP_XML_TYPE(TXMLNumeroContrato_t_gen, "NumeroContrato_t_gen", AUDESP_SHARED_NumeroAnoTexto)

// Row groups that recur across the kinds, written once.

// Every item ends with the accounting account it details and that account's movement.
#define AUDESP_CC_FECHO(X)                                                                                   \
    X(ContaContabil, "ContaContabil", Text, 1, 1)                                                            \
    X(MovimentoContabil, "MovimentoContabil", Complex, 1, 1, TXMLMovimentoContabil_t)

// The application code is left out when the item has none.
#define AUDESP_CC_FONTE_APLICACAO(X)                                                                         \
    X(FonteRecursos, "FonteRecursos", Text, 1, 1)                                                            \
    X(CodigoAplicacao, "CodigoAplicacao", Text, 0, 1)

#define AUDESP_CC_PROGRAMATICA(X)                                                                            \
    X(Funcao, "Funcao", Text, 1, 1)                                                                          \
    X(SubFuncao, "SubFuncao", Text, 1, 1)                                                                    \
    X(Programa, "Programa", Text, 1, 1)                                                                      \
    X(Acao, "Acao", Text, 1, 1)

#define AUDESP_CC_ENTIDADE(X) X(Entidade, "Entidade", Integer, 1, 1)
#define AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                   \
    X(EntidadeOrcamentaria, "EntidadeOrcamentaria", Complex, 1, 1, TXMLEntidadeOrcamentaria_t_gen)
#define AUDESP_CC_NUMERO_EMPENHO(X) X(NumeroEmpenho, "NumeroEmpenho", Complex, 1, 1, TXMLNumeroEmpenho_t_gen)
#define AUDESP_CC_CREDOR(X) X(Credor, "Credor", Complex, 1, 1, TXMLIdentificacao_t_gen)

// One event of a commitment on one date: the kinds differ only in the date's tag.
#define AUDESP_CC_EVENTO_EMPENHO(X, When)                                                                    \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_NUMERO_EMPENHO(X)                                                                              \
    X(When, #When, Date, 1, 1)                                                                               \
    AUDESP_CC_FECHO(X)

// An advance paid against a commitment to a creditor, on one date.
#define AUDESP_CC_ADIANTAMENTO(X, When)                                                                      \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_NUMERO_EMPENHO(X)                                                                              \
    X(When, #When, Date, 1, 1)                                                                               \
    AUDESP_CC_CREDOR(X)                                                                                      \
    AUDESP_CC_FECHO(X)

// One event of an agreement with a creditor, on one date.
#define AUDESP_CC_CONVENIO(X, When)                                                                          \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_CC_CREDOR(X)                                                                                      \
    X(NumeroConvenio, "NumeroConvenio", Complex, 1, 1, TXMLNumeroConvenio_t_gen)                             \
    X(When, #When, Date, 1, 1)                                                                               \
    AUDESP_CC_FECHO(X)

// A body of the entity that receives or grants a transfer.
#define AUDESP_CC_ORGAO(X)                                                                                   \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(Orgao, "Orgao", Integer, 1, 1)                                                                         \
    AUDESP_CC_FECHO(X)

} // namespace audesp::xml::contascorrentes
