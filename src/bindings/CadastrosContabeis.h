/*
 * Describes the monthly accounting-registers document as a set of tables, from which the macros
 * build one class per schema type. Each row gives a member, its tag, its kind of value, the least
 * and greatest number of occurrences and, for nested elements, the child's class. The types
 * therefore stand leaves first: a class must be declared before a row can name it, and the root
 * type comes last. The order of the rows is also the order in which elements have to be created.
 * The closing declaration ties the root type to its tag, its namespaces and its schema folder, and
 * is the entry point for producing the document.
 */
#pragma once

#include "bindings/DocumentTable.h"
#include "bindings/SharedTypes.h"

// The accounting registers of a month, layout 2014: a header and the list of registers, nine
// kinds of item in the schema's order. The entity re-send document has an older layout of its own
// (CadastrosContabeisReenvio.h); the two never share classes.
namespace audesp::xml::cadastroscontabeis2014 {

// In this layout the exercise year and the entity are whole numbers; there is no month.
using shared::yearnumber::TXMLDescritor_t_gen;
using shared::yearnumber::TXMLDescritor_t_genList;

// An application code is sent either by its plain parts or by its FUNDEB parts.
#define AUDESP_CC14_CodigoAplicacao_t(X)                                                                     \
    X(CodigoAplicacaoFixo, "CodigoAplicacaoFixo", Integer, 0, 1)                                             \
    X(CodigoAplicacaoVariavel, "CodigoAplicacaoVariavel", Integer, 0, 1)                                     \
    X(CodigoAplicacaoFixoFUNDEB, "CodigoAplicacaoFixoFUNDEB", Integer, 0, 1)                                 \
    X(CodigoAplicacaoVariavelFUNDEB, "CodigoAplicacaoVariavelFUNDEB", Integer, 0, 1)                         \
    X(NomeCodigoAplicacao, "NomeCodigoAplicacao", Text, 1, 1)                                                \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
// The four code parts are optional because only one pair is filled, but nothing in the rows ties
// the two parts of a pair together or excludes the other pair: the code that fills the item has to
// choose. A plain code thus has four elements, CodigoAplicacaoFixo, CodigoAplicacaoVariavel,
// NomeCodigoAplicacao and OperacaoCadastro, created in that order with the operation last. The
// re-send layout puts the operation first and spells the second pair "Fundeb" instead of "FUNDEB";
// XML names are case-sensitive, so neither the tags nor the filling order can be carried over from
// one layout to the other.
AUDESP_XML_TYPE(TXMLCodigoAplicacao_t, "CodigoAplicacao_t", AUDESP_CC14_CodigoAplicacao_t)

// An unknown bank and an absent check digit leave their element out.
#define AUDESP_CC14_DomicilioBancario_t(X)                                                                   \
    X(CodigoBanco, "CodigoBanco", Text, 0, 1)                                                                \
    X(CodigoAgencia, "CodigoAgencia", Text, 1, 1)                                                            \
    X(DVCodigoAgencia, "DVCodigoAgencia", Text, 0, 1)                                                        \
    X(NomeAgencia, "NomeAgencia", Text, 1, 1)                                                                \
    X(ContaCorrente, "ContaCorrente", Text, 1, 1)                                                            \
    X(DVContaCorrente, "DVContaCorrente", Text, 0, 1)                                                        \
    X(TipoContaCorrente, "TipoContaCorrente", Integer, 1, 1)                                                 \
    X(NomeContaCorrente, "NomeContaCorrente", Text, 1, 1)                                                    \
    X(CodigoFonteRecursos, "CodigoFonteRecursos", Text, 1, 1)                                                \
    X(CodigoAplicacao, "CodigoAplicacao", Text, 1, 1)                                                        \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLDomicilioBancario_t, "DomicilioBancario_t", AUDESP_CC14_DomicilioBancario_t)

// The identifications share one shape.
AUDESP_XML_TYPE(TXMLCNPJ_t_gen, "CNPJ_t_gen", AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLCPF_t_gen, "CPF_t_gen", AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLIdentificacaoEspecial_t_gen, "IdentificacaoEspecial_t_gen",
                AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLIdentificacaoInscricaoGenerica_t_gen, "IdentificacaoInscricaoGenerica_t_gen",
                AUDESP_SHARED_DocumentoIdentificacaoGen)

#define AUDESP_CC14_IdentificacaoIndividual_t_gen(X)                                                         \
    X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLCNPJ_t_gen)                                                       \
    X(CPF, "gen:CPF", Complex, 1, 1, TXMLCPF_t_gen)                                                          \
    X(IdentificacaoEspecial, "gen:IdentificacaoEspecial", Complex, 1, 1, TXMLIdentificacaoEspecial_t_gen)
AUDESP_XML_CHOICE_TYPE(TXMLIdentificacaoIndividual_t_gen, "IdentificacaoIndividual_t_gen",
                       AUDESP_CC14_IdentificacaoIndividual_t_gen)

// A party of an agreement or a contract may also be identified by a generic inscription.
#define AUDESP_CC14_Identificacao_t_gen(X)                                                                   \
    X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLCNPJ_t_gen)                                                       \
    X(CPF, "gen:CPF", Complex, 1, 1, TXMLCPF_t_gen)                                                          \
    X(IdentificacaoEspecial, "gen:IdentificacaoEspecial", Complex, 1, 1, TXMLIdentificacaoEspecial_t_gen)    \
    X(InscricaoGenerica, "gen:InscricaoGenerica", Complex, 1, 1, TXMLIdentificacaoInscricaoGenerica_t_gen)
AUDESP_XML_CHOICE_TYPE(TXMLIdentificacao_t_gen, "Identificacao_t_gen", AUDESP_CC14_Identificacao_t_gen)

// An invalid state leaves gen:UF out.
#define AUDESP_CC14_Endereco_t_gen(X)                                                                        \
    X(Logradouro, "gen:Logradouro", Text, 1, 1)                                                              \
    X(Bairro, "gen:Bairro", Text, 1, 1)                                                                      \
    X(Cidade, "gen:Cidade", Text, 1, 1)                                                                      \
    X(UF, "gen:UF", Text, 0, 1)                                                                              \
    X(CEP, "gen:CEP", Text, 1, 1)
AUDESP_XML_TYPE(TXMLEndereco_t_gen, "Endereco_t_gen", AUDESP_CC14_Endereco_t_gen)

// The telephone and the bank accounts of a creditor are never sent; their children stand without
// prefix, although the types are the generic schema's.
#define AUDESP_CC14_Telefone_t_gen(X)                                                                        \
    X(DDD, "DDD", Text, 1, 1)                                                                                \
    X(Numero, "Numero", Text, 1, 1)
AUDESP_XML_TYPE(TXMLTelefone_t_gen, "Telefone_t_gen", AUDESP_CC14_Telefone_t_gen)

AUDESP_XML_TYPE(TXMLContaCorrenteBancaria_t_gen, "ContaCorrenteBancaria_t_gen",
                AUDESP_SHARED_ContaCorrenteBancaria)

#define AUDESP_CC14_Credor_t(X)                                                                              \
    X(Identificacao, "Identificacao", Complex, 1, 1, TXMLIdentificacaoIndividual_t_gen)                      \
    X(Nome, "Nome", Text, 1, 1)                                                                              \
    X(Endereco, "Endereco", Complex, 1, 1, TXMLEndereco_t_gen)                                               \
    X(Telefone, "Telefone", Complex, 0, 1, TXMLTelefone_t_gen)                                               \
    X(Fornecimento, "Fornecimento", Text, 1, 1)                                                              \
    X(ContaCorrente, "ContaCorrente", Repeated, 0, Unbounded, TXMLContaCorrenteBancaria_t_gen)               \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLCredor_t, "Credor_t", AUDESP_CC14_Credor_t)

#define AUDESP_CC14_InscricaoGenerica_t(X)                                                                   \
    X(InscricaoGenerica, "InscricaoGenerica", Complex, 1, 1, TXMLIdentificacaoInscricaoGenerica_t_gen)       \
    X(Nome, "Nome", Text, 1, 1)                                                                              \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLInscricaoGenerica_t, "InscricaoGenerica_t", AUDESP_CC14_InscricaoGenerica_t)

// Numbers of commitments, contracts and agreements: the number as text and its year as a whole
// number.
#define AUDESP_CC14_NumeroAno_t_gen(X)                                                                       \
    X(Numero, "gen:Numero", Text, 1, 1)                                                                      \
    X(Ano, "gen:Ano", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLNumeroEmpenho_t_gen, "NumeroEmpenho_t_gen", AUDESP_CC14_NumeroAno_t_gen)
AUDESP_XML_TYPE(TXMLNumeroContrato_t_gen, "NumeroContrato_t_gen", AUDESP_CC14_NumeroAno_t_gen)
AUDESP_XML_TYPE(TXMLNumeroConvenio_t_gen, "NumeroConvenio_t_gen", AUDESP_CC14_NumeroAno_t_gen)

// A commitment without contract has no NumeroContrato; the process number is not sent.
#define AUDESP_CC14_HistoricoEmpenho_t(X)                                                                    \
    X(NumeroEmpenho, "NumeroEmpenho", Complex, 1, 1, TXMLNumeroEmpenho_t_gen)                                \
    X(UnidadeOrcamentaria, "UnidadeOrcamentaria", Integer, 1, 1)                                             \
    X(UnidadeExecutora, "UnidadeExecutora", Integer, 1, 1)                                                   \
    X(NumeroContrato, "NumeroContrato", Complex, 0, 1, TXMLNumeroContrato_t_gen)                             \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 0, 1)                                            \
    X(Historico, "Historico", Text, 1, 1)                                                                    \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLHistoricoEmpenho_t, "HistoricoEmpenho_t", AUDESP_CC14_HistoricoEmpenho_t)

// The kind of act is a whole number here, unlike the kind of an identification.
AUDESP_XML_TYPE(TXMLLegislacao_t_aux, "Legislacao_t_aux", AUDESP_SHARED_LegislacaoTipoNumero)

#define AUDESP_CC14_ConvenioInicial_t(X)                                                                     \
    X(Numero, "Numero", Complex, 1, 1, TXMLNumeroConvenio_t_gen)                                             \
    X(TipoConvenio, "TipoConvenio", Text, 1, 1)                                                              \
    X(OrgaoConcedente, "OrgaoConcedente", Text, 1, 1)                                                        \
    X(FonteRecursos, "FonteRecursos", Text, 1, 1)                                                            \
    X(CodigoAplicacao, "CodigoAplicacao", Text, 1, 1)                                                        \
    X(IdentificacaoFavorecido, "IdentificacaoFavorecido", Complex, 1, 1, TXMLIdentificacao_t_gen)            \
    X(Legislacao, "Legislacao", Complex, 1, 1, TXMLLegislacao_t_aux)                                         \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 1, 1)                                            \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)                                                          \
    X(DataTermino, "DataTermino", Date, 1, 1)                                                                \
    X(Objeto, "Objeto", Text, 1, 1)                                                                          \
    X(ValorConvenioInicial, "ValorConvenioInicial", Decimal, 1, 1)                                           \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLConvenioInicial_t, "ConvenioInicial_t", AUDESP_CC14_ConvenioInicial_t)

#define AUDESP_CC14_TermosAditivosConvenio_t(X)                                                              \
    X(NumeroTermo, "NumeroTermo", Text, 1, 1)                                                                \
    X(AnoEmissao, "AnoEmissao", Integer, 1, 1)                                                               \
    X(NumeroConvenio, "NumeroConvenio", Complex, 1, 1, TXMLNumeroConvenio_t_gen)                             \
    X(DescricaoAlteracao, "DescricaoAlteracao", Text, 1, 1)                                                  \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)                                                          \
    X(ValorTermoAditivoConvenio, "ValorTermoAditivoConvenio", Decimal, 1, 1)                                 \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLTermosAditivosConvenio_t, "TermosAditivosConvenio_t",
                AUDESP_CC14_TermosAditivosConvenio_t)

using shared::TXMLDespesaComLicitacao_t_aux;
using shared::TXMLDespesaComLicitacao_t_auxList;

// A contract carries the bidding it came from or the reason it had none (or neither when the
// bidding number is missing); the guarantee is not sent.
#define AUDESP_CC14_ContratoInicial_t(X)                                                                     \
    X(Numero, "Numero", Complex, 1, 1, TXMLNumeroContrato_t_gen)                                             \
    X(TipoContratacao, "TipoContratacao", Integer, 1, 1)                                                     \
    X(IdentificacaoContratado, "IdentificacaoContratado", Complex, 1, 1, TXMLIdentificacao_t_gen)            \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 1, 1)                                            \
    X(Objeto, "Objeto", Text, 1, 1)                                                                          \
    X(ValorGarantia, "ValorGarantia", Decimal, 0, 1)                                                         \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)                                                          \
    X(DataTermino, "DataTermino", Date, 1, 1)                                                                \
    X(ValorContratoInicial, "ValorContratoInicial", Decimal, 1, 1)                                           \
    X(DespesaComLicitacao, "DespesaComLicitacao", Complex, 0, 1, TXMLDespesaComLicitacao_t_aux)              \
    X(DespesaSemLicitacao, "DespesaSemLicitacao", Text, 0, 1)                                                \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
// Nine of the twelve rows are required, so a contract has ten elements with either
// DespesaComLicitacao or DespesaSemLicitacao and nine with neither. Both are optional rows of an
// ordinary type, not of a choice type, so the table itself does not express that they exclude each
// other; the filling code must create at most one. They also differ in kind: the first is a nested
// element with its own class, the second plain text. A contract numbered 12 of 2014 is split
// inside Numero into the text "12" and the whole number 2014. OperacaoCadastro still comes last,
// after whichever of the two was created.
AUDESP_XML_TYPE(TXMLContratoInicial_t, "ContratoInicial_t", AUDESP_CC14_ContratoInicial_t)

#define AUDESP_CC14_TermosAditivosContrato_t(X)                                                              \
    X(NumeroTermo, "NumeroTermo", Text, 1, 1)                                                                \
    X(AnoEmissao, "AnoEmissao", Integer, 1, 1)                                                               \
    X(NumeroContrato, "NumeroContrato", Complex, 1, 1, TXMLNumeroContrato_t_gen)                             \
    X(DescricaoAlteracao, "DescricaoAlteracao", Text, 1, 1)                                                  \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)                                                          \
    X(ValorTermoAditivoContrato, "ValorTermoAditivoContrato", Decimal, 1, 1)                                 \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)
AUDESP_XML_TYPE(TXMLTermosAditivosContrato_t, "TermosAditivosContrato_t",
                AUDESP_CC14_TermosAditivosContrato_t)

// The kinds in the schema's order, each kind's items together: agreements and their amendments
// come before contracts.
#define AUDESP_CC14_ListaCadastros_t(X)                                                                      \
    X(CodigoAplicacao, "CodigoAplicacao", Repeated, 0, Unbounded, TXMLCodigoAplicacao_t)                     \
    X(DomicilioBancario, "DomicilioBancario", Repeated, 0, Unbounded, TXMLDomicilioBancario_t)               \
    X(CredorFornecedorDevedor, "CredorFornecedorDevedor", Repeated, 0, Unbounded, TXMLCredor_t)              \
    X(InscricaoGenerica, "InscricaoGenerica", Repeated, 0, Unbounded, TXMLInscricaoGenerica_t)               \
    X(HistoricoEmpenho, "HistoricoEmpenho", Repeated, 0, Unbounded, TXMLHistoricoEmpenho_t)                  \
    X(ConvenioInicial, "ConvenioInicial", Repeated, 0, Unbounded, TXMLConvenioInicial_t)                     \
    X(TermosAditivosConvenio, "TermosAditivosConvenio", Repeated, 0, Unbounded,                              \
      TXMLTermosAditivosConvenio_t)                                                                          \
    X(ContratoInicial, "ContratoInicial", Repeated, 0, Unbounded, TXMLContratoInicial_t)                     \
    X(TermosAditivosContrato, "TermosAditivosContrato", Repeated, 0, Unbounded, TXMLTermosAditivosContrato_t)
AUDESP_XML_TYPE(TXMLListaCadastros_t, "ListaCadastros_t", AUDESP_CC14_ListaCadastros_t)

// A month without registers has no ListaCadastros.
#define AUDESP_CC14_CadastrosContabeis_t(X)                                                                  \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritor_t_gen)                                            \
    X(ListaCadastros, "ListaCadastros", Complex, 0, 1, TXMLListaCadastros_t)
AUDESP_XML_TYPE(TXMLCadastrosContabeis_t, "CadastrosContabeis_t", AUDESP_CC14_CadastrosContabeis_t)

inline constexpr NamespaceDecl kCadastrosNamespaces[] = {
    {"", "cadastroscontabeis"}, {"aux", "auxiliar"}, {"gen", "generico"}};

// The schema folder is "cadcontabeis", not the namespace's area.
inline constexpr DocumentDecl kCadastrosContabeis{
    rootElement("CadastrosContabeis", &TXMLCadastrosContabeis_t::typeDecl), kCadastrosNamespaces,
    "cadcontabeis"};

} // namespace audesp::xml::cadastroscontabeis2014
