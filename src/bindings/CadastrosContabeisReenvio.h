/*
 * Builds the classes of the re-send document from row tables, going from the leaf types up to the
 * root declaration, since a row can only name a class already declared. Within a register the row
 * order fixes the order of creation, so the operation has to be set before anything else. The list
 * of registers is the exception: it is an any-order type whose rows are single nested elements
 * that may recur, not repeated lists. Many class names, and the root declaration's own name, also
 * exist in the monthly layout with different rows, so code that uses both must qualify them by
 * namespace.
 */
#pragma once

#include "bindings/DocumentTable.h"
#include "bindings/SharedTypes.h"

// The accounting registers in their older layout, used only for the entity re-send document:
// every register carries its operation first, the list of registers takes any kind in any order,
// years are text and the telephone and bank-account elements are generic-prefixed. The monthly
// document of layout 2014 is CadastrosContabeis.h; the two never share classes.
namespace audesp::xml::cadastroscontabeis_reenvio {

// In this layout the exercise year is text and the entity a whole number; there is no month.
#define AUDESP_CCR_Descritor_t(X)                                                                            \
    X(AnoExercicio, "gen:AnoExercicio", Text, 1, 1)                                                          \
    X(TipoDocumento, "gen:TipoDocumento", Text, 1, 1)                                                        \
    X(Entidade, "gen:Entidade", Integer, 1, 1)                                                               \
    X(Municipio, "gen:Municipio", Text, 1, 1)                                                                \
    X(DataCriacaoXML, "gen:DataCriacaoXML", Date, 1, 1)
// This header has its own table because it mixes kinds: the exercise year is text, given as a
// string such as "2014", while the entity stays a whole number. Changing either kind would change
// what the filling code has to pass. All five rows are required, so a complete header has every
// element, created from the year down to the creation date. The "gen:" tags depend on that prefix
// being declared in kCadastrosNamespaces below, since an undeclared prefix is a binding error; the
// Descritor element that holds them is itself written without prefix and belongs to the document's
// default namespace.
AUDESP_XML_TYPE(TXMLDescritor_t, "Descritor_t", AUDESP_CCR_Descritor_t)

// An application code is sent either by its plain parts or by its FUNDEB parts.
#define AUDESP_CCR_CodigoAplicacao_t(X)                                                                      \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(CodigoAplicacaoFixo, "CodigoAplicacaoFixo", Integer, 0, 1)                                             \
    X(CodigoAplicacaoVariavel, "CodigoAplicacaoVariavel", Integer, 0, 1)                                     \
    X(CodigoAplicacaoFixoFundeb, "CodigoAplicacaoFixoFundeb", Integer, 0, 1)                                 \
    X(CodigoAplicacaoVariavelFundeb, "CodigoAplicacaoVariavelFundeb", Integer, 0, 1)                         \
    X(NomeCodigoAplicacao, "NomeCodigoAplicacao", Text, 1, 1)
AUDESP_XML_TYPE(TXMLCodigoAplicacao_t, "CodigoAplicacao_t", AUDESP_CCR_CodigoAplicacao_t)

// Blank check digits and application codes are left out; the bank's name is not sent.
#define AUDESP_CCR_DomicilioBancario_t(X)                                                                    \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(CodigoBanco, "CodigoBanco", Text, 1, 1)                                                                \
    X(NomeBanco, "NomeBanco", Text, 0, 1)                                                                    \
    X(CodigoAgencia, "CodigoAgencia", Text, 1, 1)                                                            \
    X(DVCodigoAgencia, "DVCodigoAgencia", Text, 0, 1)                                                        \
    X(NomeAgencia, "NomeAgencia", Text, 1, 1)                                                                \
    X(ContaCorrente, "ContaCorrente", Text, 1, 1)                                                            \
    X(DVContaCorrente, "DVContaCorrente", Text, 0, 1)                                                        \
    X(TipoContaCorrente, "TipoContaCorrente", Integer, 1, 1)                                                 \
    X(NomeContaCorrente, "NomeContaCorrente", Text, 1, 1)                                                    \
    X(CodigoFonteRecursos, "CodigoFonteRecursos", Text, 1, 1)                                                \
    X(CodigoAplicacao, "CodigoAplicacao", Text, 0, 1)
AUDESP_XML_TYPE(TXMLDomicilioBancario_t, "DomicilioBancario_t", AUDESP_CCR_DomicilioBancario_t)

// The identifications share one shape.
AUDESP_XML_TYPE(TXMLCNPJ_t, "CNPJ_t", AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLCPF_t, "CPF_t", AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLIdentificacaoEspecial_t, "IdentificacaoEspecial_t",
                AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLInscricaoGenericaDoc_t, "InscricaoGenericaDoc_t", AUDESP_SHARED_DocumentoIdentificacaoGen)
AUDESP_XML_TYPE(TXMLIdentificacaoInscricaoGenerica_t, "IdentificacaoInscricaoGenerica_t",
                AUDESP_SHARED_DocumentoIdentificacaoGen)

// The generic inscription of an identification is written without prefix, as the re-send
// document has always sent it.
#define AUDESP_CCR_IdentificacaoCadastral_t(X)                                                               \
    X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLCNPJ_t)                                                           \
    X(CPF, "gen:CPF", Complex, 1, 1, TXMLCPF_t)                                                              \
    X(IdentificacaoEspecial, "gen:IdentificacaoEspecial", Complex, 1, 1, TXMLIdentificacaoEspecial_t)        \
    X(InscricaoGenerica, "InscricaoGenerica", Complex, 1, 1, TXMLInscricaoGenericaDoc_t)
AUDESP_XML_CHOICE_TYPE(TXMLIdentificacaoCadastral_t, "IdentificacaoCadastral_t",
                       AUDESP_CCR_IdentificacaoCadastral_t)

// Blank address parts are left out.
#define AUDESP_CCR_Endereco_t(X)                                                                             \
    X(Logradouro, "gen:Logradouro", Text, 0, 1)                                                              \
    X(Bairro, "gen:Bairro", Text, 0, 1)                                                                      \
    X(Cidade, "gen:Cidade", Text, 0, 1)                                                                      \
    X(UF, "gen:UF", Text, 0, 1)                                                                              \
    X(CEP, "gen:CEP", Text, 0, 1)
AUDESP_XML_TYPE(TXMLEndereco_t, "Endereco_t", AUDESP_CCR_Endereco_t)

#define AUDESP_CCR_Telefone_t(X)                                                                             \
    X(DDD, "gen:DDD", Text, 1, 1)                                                                            \
    X(Numero, "gen:Numero", Text, 1, 1)
AUDESP_XML_TYPE(TXMLTelefone_t, "Telefone_t", AUDESP_CCR_Telefone_t)

AUDESP_XML_TYPE(TXMLContaCorrenteBancaria_t, "ContaCorrenteBancaria_t",
                AUDESP_SHARED_ContaCorrenteBancariaGen)

#define AUDESP_CCR_CredorFornecedorDevedor_t(X)                                                              \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(Identificacao, "Identificacao", Complex, 1, 1, TXMLIdentificacaoCadastral_t)                           \
    X(InscricaoGenerica, "InscricaoGenerica", Complex, 0, 1, TXMLIdentificacaoInscricaoGenerica_t)           \
    X(Nome, "Nome", Text, 1, 1)                                                                              \
    X(Endereco, "Endereco", Complex, 0, 1, TXMLEndereco_t)                                                   \
    X(Telefone, "Telefone", Complex, 0, 1, TXMLTelefone_t)                                                   \
    X(Fornecimento, "Fornecimento", Text, 0, 1)                                                              \
    X(ContaCorrente, "ContaCorrente", Repeated, 0, Unbounded, TXMLContaCorrenteBancaria_t)
AUDESP_XML_TYPE(TXMLCredorFornecedorDevedor_t, "CredorFornecedorDevedor_t",
                AUDESP_CCR_CredorFornecedorDevedor_t)

#define AUDESP_CCR_InscricaoGenerica_t(X)                                                                    \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(InscricaoGenerica, "InscricaoGenerica", Complex, 1, 1, TXMLIdentificacaoInscricaoGenerica_t)           \
    X(Nome, "Nome", Text, 1, 1)
AUDESP_XML_TYPE(TXMLInscricaoGenerica_t, "InscricaoGenerica_t", AUDESP_CCR_InscricaoGenerica_t)

// Numbers of commitments and agreements: the number and its year, both text.
AUDESP_XML_TYPE(TXMLNumeroEmpenho_t, "NumeroEmpenho_t", AUDESP_SHARED_NumeroAnoTexto)
AUDESP_XML_TYPE(TXMLNumeroConvenio_t, "NumeroConvenio_t", AUDESP_SHARED_NumeroAnoTexto)

// A contract number of a commitment history keeps only its non-blank parts, so either may be
// missing.
#define AUDESP_CCR_NumeroContrato_t(X)                                                                       \
    X(Numero, "gen:Numero", Text, 0, 1)                                                                      \
    X(Ano, "gen:Ano", Text, 0, 1)
AUDESP_XML_TYPE(TXMLNumeroContrato_t, "NumeroContrato_t", AUDESP_CCR_NumeroContrato_t)

// A commitment without contract has no NumeroContrato; the process number is not sent.
#define AUDESP_CCR_HistoricoEmpenho_t(X)                                                                     \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(NumeroEmpenho, "NumeroEmpenho", Complex, 1, 1, TXMLNumeroEmpenho_t)                                    \
    X(UnidadeOrcamentaria, "UnidadeOrcamentaria", Integer, 1, 1)                                             \
    X(UnidadeExecutora, "UnidadeExecutora", Integer, 1, 1)                                                   \
    X(NumeroContrato, "NumeroContrato", Complex, 0, 1, TXMLNumeroContrato_t)                                 \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 0, 1)                                            \
    X(Historico, "Historico", Text, 1, 1)
AUDESP_XML_TYPE(TXMLHistoricoEmpenho_t, "HistoricoEmpenho_t", AUDESP_CCR_HistoricoEmpenho_t)

// The kind of act is a whole number here, unlike the kind of an identification.
AUDESP_XML_TYPE(TXMLLegislacao_t, "Legislacao_t", AUDESP_SHARED_LegislacaoTipoNumero)

// The beneficiary's own generic inscription is not sent.
#define AUDESP_CCR_ConvenioInicial_t(X)                                                                      \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(Numero, "Numero", Complex, 1, 1, TXMLNumeroConvenio_t)                                                 \
    X(TipoConvenio, "TipoConvenio", Text, 1, 1)                                                              \
    X(OrgaoConcedente, "OrgaoConcedente", Text, 1, 1)                                                        \
    X(FonteRecursos, "FonteRecursos", Text, 1, 1)                                                            \
    X(CodigoAplicacao, "CodigoAplicacao", Text, 1, 1)                                                        \
    X(IdentificacaoFavorecido, "IdentificacaoFavorecido", Complex, 1, 1, TXMLIdentificacaoCadastral_t)       \
    X(InscricaoGenerica, "InscricaoGenerica", Complex, 0, 1, TXMLIdentificacaoInscricaoGenerica_t)           \
    X(Legislacao, "Legislacao", Complex, 1, 1, TXMLLegislacao_t)                                             \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 1, 1)                                            \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)                                                          \
    X(DataTermino, "DataTermino", Date, 1, 1)                                                                \
    X(Objeto, "Objeto", Text, 1, 1)
AUDESP_XML_TYPE(TXMLConvenioInicial_t, "ConvenioInicial_t", AUDESP_CCR_ConvenioInicial_t)

#define AUDESP_CCR_TermosAditivosConvenio_t(X)                                                               \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(NumeroTermo, "NumeroTermo", Text, 1, 1)                                                                \
    X(AnoEmissao, "AnoEmissao", Text, 1, 1)                                                                  \
    X(NumeroConvenio, "NumeroConvenio", Complex, 1, 1, TXMLNumeroConvenio_t)                                 \
    X(DescricaoAlteracao, "DescricaoAlteracao", Text, 1, 1)                                                  \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)
AUDESP_XML_TYPE(TXMLTermosAditivosConvenio_t, "TermosAditivosConvenio_t", AUDESP_CCR_TermosAditivosConvenio_t)

// The guarantee is the only amount of a contract in this layout, and it is not sent.
#define AUDESP_CCR_ContratoInicial_t(X)                                                                      \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(Numero, "Numero", Complex, 1, 1, TXMLNumeroContrato_t)                                                 \
    X(TipoContratacao, "TipoContratacao", Integer, 1, 1)                                                     \
    X(IdentificacaoContratado, "IdentificacaoContratado", Complex, 1, 1, TXMLIdentificacaoCadastral_t)       \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 1, 1)                                            \
    X(Objeto, "Objeto", Text, 1, 1)                                                                          \
    X(ValorGarantia, "ValorGarantia", Decimal, 0, 1)                                                         \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)                                                          \
    X(DataTermino, "DataTermino", Date, 1, 1)
AUDESP_XML_TYPE(TXMLContratoInicial_t, "ContratoInicial_t", AUDESP_CCR_ContratoInicial_t)

#define AUDESP_CCR_TermosAditivosContrato_t(X)                                                               \
    X(OperacaoCadastro, "OperacaoCadastro", Text, 1, 1)                                                      \
    X(NumeroTermo, "NumeroTermo", Text, 1, 1)                                                                \
    X(AnoEmissao, "AnoEmissao", Text, 1, 1)                                                                  \
    X(NumeroContrato, "NumeroContrato", Complex, 1, 1, TXMLNumeroContrato_t)                                 \
    X(DescricaoAlteracao, "DescricaoAlteracao", Text, 1, 1)                                                  \
    X(DataAssinatura, "DataAssinatura", Date, 1, 1)
AUDESP_XML_TYPE(TXMLTermosAditivosContrato_t, "TermosAditivosContrato_t", AUDESP_CCR_TermosAditivosContrato_t)

// One child per register, any kind in any order: the getters reach the first register of their
// kind, and every further one is added with AddChild under the kind's tag.
#define AUDESP_CCR_ListaCadastros_t(X)                                                                       \
    X(CodigoAplicacao, "CodigoAplicacao", Complex, 0, Unbounded, TXMLCodigoAplicacao_t)                      \
    X(DomicilioBancario, "DomicilioBancario", Complex, 0, Unbounded, TXMLDomicilioBancario_t)                \
    X(CredorFornecedorDevedor, "CredorFornecedorDevedor", Complex, 0, Unbounded,                             \
      TXMLCredorFornecedorDevedor_t)                                                                         \
    X(InscricaoGenerica, "InscricaoGenerica", Complex, 0, Unbounded, TXMLInscricaoGenerica_t)                \
    X(HistoricoEmpenho, "HistoricoEmpenho", Complex, 0, Unbounded, TXMLHistoricoEmpenho_t)                   \
    X(ConvenioInicial, "ConvenioInicial", Complex, 0, Unbounded, TXMLConvenioInicial_t)                      \
    X(TermosAditivosConvenio, "TermosAditivosConvenio", Complex, 0, Unbounded, TXMLTermosAditivosConvenio_t) \
    X(ContratoInicial, "ContratoInicial", Complex, 0, Unbounded, TXMLContratoInicial_t)                      \
    X(TermosAditivosContrato, "TermosAditivosContrato", Complex, 0, Unbounded, TXMLTermosAditivosContrato_t)
AUDESP_XML_ANY_ORDER_TYPE(TXMLListaCadastros_t, "ListaCadastros_t", AUDESP_CCR_ListaCadastros_t)

// ListaCadastros is created with the first register: a month without any has the header alone.
#define AUDESP_CCR_CadastrosContabeis_t(X)                                                                   \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritor_t)                                                \
    X(ListaCadastros, "ListaCadastros", Complex, 0, 1, TXMLListaCadastros_t)
AUDESP_XML_TYPE(TXMLCadastrosContabeis_t, "CadastrosContabeis_t", AUDESP_CCR_CadastrosContabeis_t)

inline constexpr NamespaceDecl kCadastrosNamespaces[] = {
    {"", "cadastroscontabeis"}, {"aux", "auxiliar"}, {"gen", "generico"}};

// The schema folder is "cadcontabeis", not the namespace's area; the schema base name carries the
// exercise year, which the re-send window composes itself.
inline constexpr DocumentDecl kCadastrosContabeis{
    rootElement("CadastrosContabeis", &TXMLCadastrosContabeis_t::typeDecl), kCadastrosNamespaces,
    "cadcontabeis"};

} // namespace audesp::xml::cadastroscontabeis_reenvio
