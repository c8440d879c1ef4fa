/*
 * Builds the XML types of the document from field-list macros: a list such as
 * `AUDESP_CC_Contratos_t(X)` calls whatever macro it is handed as X once for each field, and
 * `AUDESP_XML_TYPE` binds that list to a C++ type and its schema type name. The lists share
 * fragments for the entity, the funding source, the creditor and the closing part, so a change to
 * a fragment reaches every item type that uses it. `AUDESP_CC_KINDS` is the single table of kinds;
 * it is expanded once into the fields of `TXMLListaContasCorrentes_t` and once into
 * `kContaCorrenteKinds`, which keeps the two in step. The item types must come before that list,
 * since its rows name them, and the list before the root type that `kDetalheMovimentoMensal`
 * points to.
 */
#pragma once

#include "bindings/ContasCorrentesTypes.h"

// The court's current-account detail document (unit AUDESP_CONTASCORRENTES_2014_A): the root
// `DetalheMovimentoMensal` with its header and one `ContasCorrentes` element holding the month's
// current accounts in 34 kinds, each kind a repeated item of its own type that ends with the
// account and its movement. In the file of the final closing the root, `ContasCorrentes` and the
// item elements take "_14" (the root alone takes "_13" in the partial closing); the elements inside
// the items keep their names, including `OrgaoConcessor` and `OrgaoRecebedor` of the transfer
// schedules, which share their names with the items of kinds 30 and 32.
namespace audesp::xml::contascorrentes {

// ---- kinds 1 to 17 ----

#define AUDESP_CC_DisponibilidadeFinanceira_t(X)                                                             \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    AUDESP_CC_FECHO(X)
// The pattern here holds for the item types below. The field-list macro is passed by its bare
// name, without parentheses, so it stays unexpanded until `AUDESP_XML_TYPE` applies it to a macro
// of its own. The C++ name has to be `TXMLCC_`, the item tag and `_t`, because the table of kinds
// builds it by token pasting: the row with the tag `DisponibilidadeFinanceira` asks for
// `TXMLCC_DisponibilidadeFinanceira_t`. A type that is missing or spelled differently from its tag
// stops the build at `TXMLListaContasCorrentes_t`, not here. The order of the fields is the order
// in which the list hands them over, so `AUDESP_CC_FECHO` has to stay last.
AUDESP_XML_TYPE(TXMLCC_DisponibilidadeFinanceira_t, "CC_DisponibilidadeFinanceira_t",
                AUDESP_CC_DisponibilidadeFinanceira_t)

// The check digits are left out when the bank has none.
#define AUDESP_CC_DomicilioBancario_t(X)                                                                     \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_SHARED_ContaCorrenteBancaria(X) AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_DomicilioBancario_t, "CC_DomicilioBancario_t", AUDESP_CC_DomicilioBancario_t)

#define AUDESP_CC_CredorFornecedor_t(X)                                                                      \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_CC_CREDOR(X)                                                                                      \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_CredorFornecedor_t, "CC_CredorFornecedor_t", AUDESP_CC_CredorFornecedor_t)

#define AUDESP_CC_IdentificadorReceitas_t(X)                                                                 \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita", Text, 1, 1)                            \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_IdentificadorReceitas_t, "CC_IdentificadorReceitas_t",
                AUDESP_CC_IdentificadorReceitas_t)

#define AUDESP_CC_ReceitaArrecadar_t(X)                                                                      \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita", Text, 1, 1)                            \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_ReceitaArrecadar_t, "CC_ReceitaArrecadar_t", AUDESP_CC_ReceitaArrecadar_t)

#define AUDESP_CC_PrevisaoReceitaOrcamentaria_t(X)                                                           \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita", Text, 1, 1)                            \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(Mes, "Mes", Integer, 1, 1)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_PrevisaoReceitaOrcamentaria_t, "CC_PrevisaoReceitaOrcamentaria_t",
                AUDESP_CC_PrevisaoReceitaOrcamentaria_t)

#define AUDESP_CC_DotacaoOrcamentaria_t(X)                                                                   \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_PROGRAMATICA(X)                                                                                \
    X(ClassificacaoEconomicaDespesa, "ClassificacaoEconomicaDespesa", Text, 1, 1)                            \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_DotacaoOrcamentaria_t, "CC_DotacaoOrcamentaria_t", AUDESP_CC_DotacaoOrcamentaria_t)

#define AUDESP_CC_AlteracaoDotacaoOrcamentaria_t(X)                                                          \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_PROGRAMATICA(X)                                                                                \
    X(ClassificacaoEconomicaDespesa, "ClassificacaoEconomicaDespesa", Text, 1, 1)                            \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(Ato, "Ato", Complex, 1, 1, TXMLLegislacaoMunicipal_t_aux)                                              \
    X(DataPublicacaoAto, "DataPublicacaoAto", Date, 1, 1)                                                    \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_AlteracaoDotacaoOrcamentaria_t, "CC_AlteracaoDotacaoOrcamentaria_t",
                AUDESP_CC_AlteracaoDotacaoOrcamentaria_t)

// A commitment is made with or without a bidding: one of the two is written.
#define AUDESP_CC_EmissaoEmpenho_t(X)                                                                        \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_PROGRAMATICA(X)                                                                                \
    X(ClassificacaoDespesa, "ClassificacaoDespesa", Text, 1, 1)                                              \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    AUDESP_CC_NUMERO_EMPENHO(X)                                                                              \
    X(TipoEmpenho, "TipoEmpenho", Text, 1, 1)                                                                \
    AUDESP_CC_CREDOR(X)                                                                                      \
    X(RegimeDespesa, "RegimeDespesa", Text, 1, 1)                                                            \
    X(DespesaComLicitacao, "DespesaComLicitacao", Complex, 0, 1, TXMLDespesaComLicitacao_t_aux)              \
    X(DespesaSemLicitacao, "DespesaSemLicitacao", Text, 0, 1)                                                \
    X(DataEmissao, "DataEmissao", Date, 1, 1)                                                                \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_EmissaoEmpenho_t, "CC_EmissaoEmpenho_t", AUDESP_CC_EmissaoEmpenho_t)

#define AUDESP_CC_ReforcoEmpenho_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataEmissaoReforco)
AUDESP_XML_TYPE(TXMLCC_ReforcoEmpenho_t, "CC_ReforcoEmpenho_t", AUDESP_CC_ReforcoEmpenho_t)

#define AUDESP_CC_AnulacaoEmpenho_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataEmissaoAnulacao)
AUDESP_XML_TYPE(TXMLCC_AnulacaoEmpenho_t, "CC_AnulacaoEmpenho_t", AUDESP_CC_AnulacaoEmpenho_t)

#define AUDESP_CC_CronogramaDesembolsoMensal_t(X)                                                            \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(GrupoDespesa, "GrupoDespesa", Integer, 1, 1)                                                           \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(Mes, "Mes", Integer, 1, 1)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_CronogramaDesembolsoMensal_t, "CC_CronogramaDesembolsoMensal_t",
                AUDESP_CC_CronogramaDesembolsoMensal_t)

#define AUDESP_CC_VencimentoEmpenho_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataVencimento)
AUDESP_XML_TYPE(TXMLCC_VencimentoEmpenho_t, "CC_VencimentoEmpenho_t", AUDESP_CC_VencimentoEmpenho_t)

#define AUDESP_CC_InscricaoRPNaoProcessado_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataInscricao)
AUDESP_XML_TYPE(TXMLCC_InscricaoRPNaoProcessado_t, "CC_InscricaoRPNaoProcessado_t",
                AUDESP_CC_InscricaoRPNaoProcessado_t)

#define AUDESP_CC_PagamentoEmpenho_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataPagamento)
AUDESP_XML_TYPE(TXMLCC_PagamentoEmpenho_t, "CC_PagamentoEmpenho_t", AUDESP_CC_PagamentoEmpenho_t)

#define AUDESP_CC_CancelamentoRP_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataCancelamento)
AUDESP_XML_TYPE(TXMLCC_CancelamentoRP_t, "CC_CancelamentoRP_t", AUDESP_CC_CancelamentoRP_t)

// ---- kinds 18 to 35 ----

#define AUDESP_CC_ArrecadacaoDiaria_t(X)                                                                     \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(ClassificacaoEconomicaReceita, "ClassificacaoEconomicaReceita", Text, 1, 1)                            \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(MesDia, "MesDia", Text, 1, 1)                                                                          \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_ArrecadacaoDiaria_t, "CC_ArrecadacaoDiaria_t", AUDESP_CC_ArrecadacaoDiaria_t)

#define AUDESP_CC_ConcessaoAdiantamentos_t(X)                                                                \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_NUMERO_EMPENHO(X)                                                                              \
    X(PeriodoAplicacao, "PeriodoAplicacao", Integer, 1, 1)                                                   \
    X(DataPagamento, "DataPagamento", Date, 1, 1)                                                            \
    AUDESP_CC_CREDOR(X)                                                                                      \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_ConcessaoAdiantamentos_t, "CC_ConcessaoAdiantamentos_t",
                AUDESP_CC_ConcessaoAdiantamentos_t)

#define AUDESP_CC_UtilizadoAdiantamentos_t(X) AUDESP_CC_ADIANTAMENTO(X, DataPrestacaoContas)
AUDESP_XML_TYPE(TXMLCC_UtilizadoAdiantamentos_t, "CC_UtilizadoAdiantamentos_t",
                AUDESP_CC_UtilizadoAdiantamentos_t)

#define AUDESP_CC_DevolucaoAdiantamentos_t(X) AUDESP_CC_ADIANTAMENTO(X, DataDevolucao)
AUDESP_XML_TYPE(TXMLCC_DevolucaoAdiantamentos_t, "CC_DevolucaoAdiantamentos_t",
                AUDESP_CC_DevolucaoAdiantamentos_t)

#define AUDESP_CC_ConcessaoConvenios_t(X) AUDESP_CC_CONVENIO(X, DataConcessao)
AUDESP_XML_TYPE(TXMLCC_ConcessaoConvenios_t, "CC_ConcessaoConvenios_t", AUDESP_CC_ConcessaoConvenios_t)

#define AUDESP_CC_RecebimentoConvenios_t(X) AUDESP_CC_CONVENIO(X, DataRecebimento)
AUDESP_XML_TYPE(TXMLCC_RecebimentoConvenios_t, "CC_RecebimentoConvenios_t", AUDESP_CC_RecebimentoConvenios_t)

#define AUDESP_CC_QuitacaoConvenios_t(X) AUDESP_CC_CONVENIO(X, DataQuitacao)
AUDESP_XML_TYPE(TXMLCC_QuitacaoConvenios_t, "CC_QuitacaoConvenios_t", AUDESP_CC_QuitacaoConvenios_t)

#define AUDESP_CC_Contratos_t(X)                                                                             \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_CC_CREDOR(X)                                                                                      \
    X(NumeroContrato, "NumeroContrato", Complex, 1, 1, TXMLNumeroContrato_t_gen)                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_Contratos_t, "CC_Contratos_t", AUDESP_CC_Contratos_t)

#define AUDESP_CC_PreEmpenho_t(X)                                                                            \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_PROGRAMATICA(X)                                                                                \
    X(ClassificacaoEconomicaDespesa, "ClassificacaoEconomicaDespesa", Text, 1, 1)                            \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(NumeroProcessoNoOrgao, "NumeroProcessoNoOrgao", Text, 1, 1)                                            \
    X(DataEmissao, "DataEmissao", Date, 1, 1)                                                                \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_PreEmpenho_t, "CC_PreEmpenho_t", AUDESP_CC_PreEmpenho_t)

#define AUDESP_CC_DotacaoUtilizada_t(X)                                                                      \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_PROGRAMATICA(X)                                                                                \
    X(ClassificacaoDespesa, "ClassificacaoDespesa", Text, 1, 1)                                              \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_DotacaoUtilizada_t, "CC_DotacaoUtilizada_t", AUDESP_CC_DotacaoUtilizada_t)

#define AUDESP_CC_EmpenhoEmitido_t(X)                                                                        \
    AUDESP_CC_ENTIDADE_ORCAMENTARIA(X)                                                                       \
    AUDESP_CC_NUMERO_EMPENHO(X)                                                                              \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_EmpenhoEmitido_t, "CC_EmpenhoEmitido_t", AUDESP_CC_EmpenhoEmitido_t)

#define AUDESP_CC_LiquidacaoEmpenho_t(X) AUDESP_CC_EVENTO_EMPENHO(X, DataLiquidacao)
AUDESP_XML_TYPE(TXMLCC_LiquidacaoEmpenho_t, "CC_LiquidacaoEmpenho_t", AUDESP_CC_LiquidacaoEmpenho_t)

#define AUDESP_CC_OrgaoRecebedor_t(X) AUDESP_CC_ORGAO(X)
AUDESP_XML_TYPE(TXMLCC_OrgaoRecebedor_t, "CC_OrgaoRecebedor_t", AUDESP_CC_OrgaoRecebedor_t)

#define AUDESP_CC_TransferenciaPrevidenciaria_t(X)                                                           \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_CC_PROGRAMATICA(X)                                                                                \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_TransferenciaPrevidenciaria_t, "CC_TransferenciaPrevidenciaria_t",
                AUDESP_CC_TransferenciaPrevidenciaria_t)

#define AUDESP_CC_OrgaoConcessor_t(X) AUDESP_CC_ORGAO(X)
AUDESP_XML_TYPE(TXMLCC_OrgaoConcessor_t, "CC_OrgaoConcessor_t", AUDESP_CC_OrgaoConcessor_t)

// The codes of the granting and the receiving body are plain values here, not items.
#define AUDESP_CC_CronogramaTransferenciasFinanceiras_t(X)                                                   \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(OrgaoConcessor, "OrgaoConcessor", Integer, 1, 1)                                                       \
    X(OrgaoRecebedor, "OrgaoRecebedor", Integer, 1, 1)                                                       \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(Mes, "Mes", Integer, 1, 1)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_CronogramaTransferenciasFinanceiras_t, "CC_CronogramaTransferenciasFinanceiras_t",
                AUDESP_CC_CronogramaTransferenciasFinanceiras_t)

#define AUDESP_CC_CronogramaTransferenciasPrevidenciarias_t(X)                                               \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    X(OrgaoConcessor, "OrgaoConcessor", Integer, 1, 1)                                                       \
    X(OrgaoRecebedor, "OrgaoRecebedor", Integer, 1, 1)                                                       \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(CodigoContribuicao, "CodigoContribuicao", Integer, 1, 1)                                               \
    X(ExercicioCompetencia, "ExercicioCompetencia", Text, 1, 1)                                              \
    X(Mes, "Mes", Integer, 1, 1)                                                                             \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_CronogramaTransferenciasPrevidenciarias_t,
                "CC_CronogramaTransferenciasPrevidenciarias_t",
                AUDESP_CC_CronogramaTransferenciasPrevidenciarias_t)

#define AUDESP_CC_AntecipacaoReceitaOrcamentaria_t(X)                                                        \
    AUDESP_CC_ENTIDADE(X)                                                                                    \
    AUDESP_CC_CREDOR(X)                                                                                      \
    AUDESP_CC_FONTE_APLICACAO(X)                                                                             \
    X(NumeroContrato, "NumeroContrato", Complex, 1, 1, TXMLNumeroContrato_t_gen)                             \
    X(Data, "Data", Date, 1, 1)                                                                              \
    AUDESP_CC_FECHO(X)
AUDESP_XML_TYPE(TXMLCC_AntecipacaoReceitaOrcamentaria_t, "CC_AntecipacaoReceitaOrcamentaria_t",
                AUDESP_CC_AntecipacaoReceitaOrcamentaria_t)

// ---- the list of kinds and the document ----

// The kinds in the order of `ContasCorrentes`: number (no kind is 13), item tag and the group of
// the run that writes it. K(X, number, tag, group).
#define AUDESP_CC_KINDS(K, X)                                                                                \
    K(X, 1, DisponibilidadeFinanceira, "Parte 1")                                                            \
    K(X, 2, DomicilioBancario, "Parte 1")                                                                    \
    K(X, 3, CredorFornecedor, "Parte 1")                                                                     \
    K(X, 4, IdentificadorReceitas, "Parte 1")                                                                \
    K(X, 5, ReceitaArrecadar, "Parte 1")                                                                     \
    K(X, 6, PrevisaoReceitaOrcamentaria, "Parte 1")                                                          \
    K(X, 7, DotacaoOrcamentaria, "Parte 1")                                                                  \
    K(X, 8, AlteracaoDotacaoOrcamentaria, "Parte 1")                                                         \
    K(X, 9, EmissaoEmpenho, "Parte 2")                                                                       \
    K(X, 10, ReforcoEmpenho, "Parte 3")                                                                      \
    K(X, 11, AnulacaoEmpenho, "Parte 3")                                                                     \
    K(X, 12, CronogramaDesembolsoMensal, "Parte 3")                                                          \
    K(X, 14, VencimentoEmpenho, "Parte 3")                                                                   \
    K(X, 15, InscricaoRPNaoProcessado, "Parte 3")                                                            \
    K(X, 16, PagamentoEmpenho, "Parte 4")                                                                    \
    K(X, 17, CancelamentoRP, "Parte 4")                                                                      \
    K(X, 18, ArrecadacaoDiaria, "Parte 5")                                                                   \
    K(X, 19, ConcessaoAdiantamentos, "Parte 5")                                                              \
    K(X, 20, UtilizadoAdiantamentos, "Parte 5")                                                              \
    K(X, 21, DevolucaoAdiantamentos, "Parte 5")                                                              \
    K(X, 22, ConcessaoConvenios, "Parte 5")                                                                  \
    K(X, 23, RecebimentoConvenios, "Parte 5")                                                                \
    K(X, 24, QuitacaoConvenios, "Parte 5")                                                                   \
    K(X, 25, Contratos, "Parte 5")                                                                           \
    K(X, 26, PreEmpenho, "Parte 5")                                                                          \
    K(X, 27, DotacaoUtilizada, "Parte 5")                                                                    \
    K(X, 28, EmpenhoEmitido, "Parte 6")                                                                      \
    K(X, 29, LiquidacaoEmpenho, "Parte 7")                                                                   \
    K(X, 30, OrgaoRecebedor, "Parte 7")                                                                      \
    K(X, 31, TransferenciaPrevidenciaria, "Parte 7")                                                         \
    K(X, 32, OrgaoConcessor, "Parte 7")                                                                      \
    K(X, 33, CronogramaTransferenciasFinanceiras, "Parte 7")                                                 \
    K(X, 34, CronogramaTransferenciasPrevidenciarias, "Parte 7")                                             \
    K(X, 35, AntecipacaoReceitaOrcamentaria, "Parte 7")

#define AUDESP_CC_KIND_ROW_(X, Number, Kind, Group)                                                          \
    X(Kind, #Kind, Repeated, 0, Unbounded, TXMLCC_##Kind##_t, FinalClosingSuffix)
#define AUDESP_CC_ListaContasCorrentes_t(X) AUDESP_CC_KINDS(AUDESP_CC_KIND_ROW_, X)
AUDESP_XML_TYPE(TXMLListaContasCorrentes_t, "ListaContasCorrentes_t", AUDESP_CC_ListaContasCorrentes_t)

// The run writes one `ContasCorrentes` and adds every item to it.
#define AUDESP_CC_DetalheMovimentoMensal_t(X)                                                                \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorContabil_t_gen)                                    \
    X(ContasCorrentes, "ContasCorrentes", Repeated, 1, Unbounded, TXMLListaContasCorrentes_t,                \
      FinalClosingSuffix)
AUDESP_XML_TYPE(TXMLDetalheMovimentoMensal_t, "DetalheMovimentoMensal_t", AUDESP_CC_DetalheMovimentoMensal_t)

// One kind of current account, as the run's log and check boxes name it.
struct ContaCorrenteKind {
    // This is an identifier, not a position in `kContaCorrenteKinds`. Kinds 1 to 12 stand at index
    // number - 1, but the gap at 13 shifts the rest, so kinds 14 to 35 stand at index number - 2:
    // kind 12 is at index 11, kind 14 at index 12 and kind 35 at index 33. Code that has a number
    // and needs its entry should search for the number instead of using it as an index. The three
    // members are filled by position from the table, so their order here must match the order in
    // `AUDESP_CC_KIND_ENTRY_`.
    int number;        // 1 to 35, without 13
    // The text comes from the same token that names the field in `TXMLListaContasCorrentes_t` and
    // completes the name of the item type, so the three cannot drift apart. It is the plain name
    // without the suffix of the final closing, so in such a file it is not the whole element name.
    // It identifies a kind only among the direct children of `ContasCorrentes`: "OrgaoRecebedor"
    // is the tag of kind 30, but also a plain integer field inside the items of kinds 33 and 34.
    // It points to a string literal, which lives as long as the program and must not be freed.
    const char* tag;   // the item tag in `ContasCorrentes`: "VencimentoEmpenho"
    // Several kinds share one group, and the kinds of a group stand next to each other in the
    // table: "Parte 1" covers kinds 1 to 8, "Parte 3" covers 10, 11, 12, 14 and 15, while "Parte
    // 2" and "Parte 6" hold one kind each, 9 and 28. The text is repeated in each row, and the
    // language does not promise that equal literals share an address, so two groups have to be
    // compared by their characters, not by their pointers. A row with a group spelled differently
    // still compiles, but it no longer matches its neighbours.
    const char* group; // the run's check box: "Parte 3"
};

// Turns one row of the table into one array element: the row of kind 14 becomes
// `ContaCorrenteKind{14, "VencimentoEmpenho", "Parte 3"},`. `#Kind` makes a string of the bare
// tag, whereas `Group` is already a literal in the table and is passed on as it stands; applying
// `#` to it would put the quotation marks into the text. X is not used, but the parameter has to
// stay, because `AUDESP_CC_KINDS` calls its row macro with the same four arguments whether it is
// building fields or entries. The comma at the end separates the elements, and a braced
// initializer accepts the one left after the last row.
#define AUDESP_CC_KIND_ENTRY_(X, Number, Kind, Group) ContaCorrenteKind{Number, #Kind, Group},
// The `~` only fills the place of X, which the entry macro drops, so it never reaches the compiled
// code. The size of the array follows from the number of rows, 34 at present, so loops should take
// it from the array and not from the highest number, 35. The entries have the order of the fields
// in `TXMLListaContasCorrentes_t`, because both come from the same rows: the entry at index 0 and
// the first field are both `DisponibilidadeFinanceira`. To add a kind, declare its item type above
// the list and add one row to `AUDESP_CC_KINDS`; the field and the entry follow from it. Being
// `inline constexpr`, the table is one constant object shared by all the sources that include this
// header.
inline constexpr ContaCorrenteKind kContaCorrenteKinds[] = {AUDESP_CC_KINDS(AUDESP_CC_KIND_ENTRY_, ~)};

// "cadc" is declared on the root although no element of this document uses it.
inline constexpr NamespaceDecl kDetalheMovimentoMensalNamespaces[] = {
    {"", "dadoscontabeis"}, {"aux", "auxiliar"}, {"cadc", "cadastroscontabeis"}, {"gen", "generico"}};

// Schema base names: "AUDESP_CONTASCORRENTES_" (months), "AUDESP_CONTASCORRENTES_13_" or
// "AUDESP_CONTASCORRENTES_14_" followed by the layout year and "_A".
inline constexpr DocumentDecl kDetalheMovimentoMensal{
    rootElement("DetalheMovimentoMensal", &TXMLDetalheMovimentoMensal_t::typeDecl, ClosingSuffix),
    kDetalheMovimentoMensalNamespaces, "dadoscontabeis"};

} // namespace audesp::xml::contascorrentes
