/*
 * Describes a small XML document as tables, from which macros make typed classes and the
 * declarations that the writer and the schema emitter work from. A table is a macro listing its
 * fields, and the type macro after it expands that list under a class name. Types are defined from
 * the leaves up to the root, because a Complex or Repeated entry names the class of its content.
 * The two document constants at the end join the same root type to different root names and
 * namespace sets, so one set of fill functions serves both.
 */
#pragma once

#include "bindings/CourtNamespace.h"
#include "bindings/DocumentTable.h"

// A small document in the shape of the court's: a generic-namespace header, values of every kind,
// a choice, a text list, and closing-period groups whose children share the groups' names.
namespace audesp::xml::toy {

// An entry gives the accessor's name, the XML name with its prefix, the kind, and the least and
// greatest number of occurrences. Some kinds take more after that, such as the content class. The
// order of entries is the order of the elements in the document, so moving a line changes what
// conforms.
#define AUDESP_Descritor_t_gen(X)                                                                            \
    X(AnoExercicio, "gen:AnoExercicio", Text, 1, 1)                                                          \
    X(Entidade, "gen:Entidade", Integer, 1, 1)
// Also the base of the accounting header below, whose own table adds just MesExercicio. Inherited
// elements come first, giving AnoExercicio, Entidade, MesExercicio. A required field added here
// would therefore be demanded of every document that uses the derived header, and the fill
// functions of the tests would have to set it.
AUDESP_XML_TYPE(TXMLDescritor_t_gen, "Descritor_t_gen", AUDESP_Descritor_t_gen)

#define AUDESP_DescritorContabil_t_gen(X) X(MesExercicio, "gen:MesExercicio", Integer, 1, 1)
AUDESP_XML_DERIVED_TYPE(TXMLDescritorContabil_t_gen, TXMLDescritor_t_gen, "DescritorContabil_t_gen",
                        AUDESP_DescritorContabil_t_gen)

#define AUDESP_Documento_t_gen(X)                                                                            \
    X(Tipo, "Tipo", AttrText, 1, 1)                                                                          \
    X(Numero, "Numero", Text, 1, 1)
AUDESP_XML_TYPE(TXMLDocumento_t_gen, "Documento_t_gen", AUDESP_Documento_t_gen)

#define AUDESP_Identificacao_t_gen(X)                                                                        \
    X(CNPJ, "gen:CNPJ", Complex, 1, 1, TXMLDocumento_t_gen)                                                  \
    X(CPF, "gen:CPF", Complex, 1, 1, TXMLDocumento_t_gen)
AUDESP_XML_CHOICE_TYPE(TXMLIdentificacao_t_gen, "Identificacao_t_gen", AUDESP_Identificacao_t_gen)

#define AUDESP_Valores_t(X)                                                                                  \
    X(Ordem, "Ordem", AttrInteger, 0, 1)                                                                     \
    X(Quantidade, "Quantidade", Integer, 0, 1)                                                               \
    X(Nome, "Nome", Text, 0, 1)                                                                              \
    X(Codigo, "Codigo", Text, 0, 1)                                                                          \
    X(Valor, "Valor", Decimal, 0, 1)                                                                         \
    X(Taxa, "Taxa", Decimal, 0, 1, 4)                                                                        \
    X(Data, "Data", Date, 0, 1)                                                                              \
    X(Credor, "Credor", Complex, 0, 1, TXMLIdentificacao_t_gen)                                              \
    X(CodigoPrograma, "CodigoPrograma", TextItems, 0, Unbounded)
AUDESP_XML_TYPE(TXMLValores_t, "Valores_t", AUDESP_Valores_t)

#define AUDESP_CC_OrgaoConcessor_t(X)                                                                        \
    X(Entidade, "Entidade", Integer, 1, 1)                                                                   \
    X(OrgaoRecebedor, "OrgaoRecebedor", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLCC_OrgaoConcessor_t, "CC_OrgaoConcessor_t", AUDESP_CC_OrgaoConcessor_t)

#define AUDESP_CC_OrgaoRecebedor_t(X)                                                                        \
    X(Entidade, "Entidade", Integer, 1, 1)                                                                   \
    X(OrgaoConcessor, "OrgaoConcessor", Integer, 1, 1)
AUDESP_XML_TYPE(TXMLCC_OrgaoRecebedor_t, "CC_OrgaoRecebedor_t", AUDESP_CC_OrgaoRecebedor_t)

#define AUDESP_ListaContasCorrentes_t(X)                                                                     \
    X(OrgaoRecebedor, "OrgaoRecebedor", Repeated, 0, Unbounded, TXMLCC_OrgaoRecebedor_t, FinalClosingSuffix) \
    X(OrgaoConcessor, "OrgaoConcessor", Repeated, 0, Unbounded, TXMLCC_OrgaoConcessor_t, FinalClosingSuffix)
AUDESP_XML_TYPE(TXMLListaContasCorrentes_t, "ListaContasCorrentes_t", AUDESP_ListaContasCorrentes_t)

#define AUDESP_Movimento_t(X)                                                                                \
    X(Descritor, "Descritor", Complex, 1, 1, TXMLDescritorContabil_t_gen)                                    \
    X(Valores, "Valores", Repeated, 0, Unbounded, TXMLValores_t)                                             \
    X(ContasCorrentes, "ContasCorrentes", Repeated, 0, Unbounded, TXMLListaContasCorrentes_t,                \
      FinalClosingSuffix)
AUDESP_XML_TYPE(TXMLMovimento_t, "Movimento_t", AUDESP_Movimento_t)

inline constexpr NamespaceDecl kNamespaces[] = {
    {"", "dadoscontabeis"}, {"aux", "auxiliar"}, {"gen", "generico"}};

// The root name has no prefix and so belongs to the default namespace, as do the unprefixed
// elements below it. The root carries ClosingSuffix while the groups in the tables carry
// FinalClosingSuffix, two separate marks for the period suffix. The prefix aux is declared
// although no table here uses it.
inline constexpr DocumentDecl kMovimento{
    rootElement("DetalheMovimentoMensal", &TXMLMovimento_t::typeDecl, ClosingSuffix), kNamespaces,
    "dadoscontabeis"};

// The same root under a prefix, with the default namespace declared with a trailing blank and
// again under that prefix, as the court's balance-sheet and reconciliation documents do.
inline constexpr NamespaceDecl kPrefixedNamespaces[] = {
    {"", "balancos "}, {"bal", "balancos"}, {"gen", "generico"}, {"xs", kXmlSchemaNamespace}};

// Shares the root type of kMovimento but has no suffix mark. Namespace names are compared
// character by character, so the trailing blank makes the default namespace differ from that of
// bal: the root is in one and its unprefixed children are in the other.
inline constexpr DocumentDecl kPrefixedMovimento{rootElement("bal:Movimento", &TXMLMovimento_t::typeDecl),
                                                 kPrefixedNamespaces, "balancos"};

} // namespace audesp::xml::toy
