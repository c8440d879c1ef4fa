#pragma once

#include "bindings/CourtNamespace.h"
#include "bindings/Document.h"
#include "bindings/Node.h"
#include "bindings/Schema.h"

/*
How to describe a court document
================================

A document is a set of complex types, each described once as a table of rows in the order of
the type's schema sequence (attributes first). From one table come the node class with its
accessors, the rows the tree engine works by, and the structural test schema. Nothing is
written by hand per element.

1. One table per complex type, as a macro of rows:

       #define AUDESP_EventoAjuste_t(X)                        \
           X(Historico, "Historico", Text,    1, 1)             \
           X(Data,      "Data",      Date,    1, 1)             \
           X(Valor,     "Valor",     Decimal, 1, 1)
       AUDESP_XML_TYPE(TXMLEventoAjuste_t, "EventoAjuste_t", AUDESP_EventoAjuste_t)

   A row is X(Name, "tag as written", Kind, minOccurs, maxOccurs [, extra]):
     Name    the accessor: the tag without its prefix. Value rows give Name() to read (never
             creates the element) and setName(value) to write; complex and repeated rows give
             Name() only, which creates the element on first use (complex) or returns the
             collection (repeated).
     tag     "gen:AnoExercicio" is in the namespace the root declares for "gen"; a bare tag
             takes the prefix and namespace of the element that holds it.
     Kind    Integer (qint32), Text (QString), Decimal (audesp::Decimal, written with a point
             and `extra` decimals, 2 when omitted; setNameText(text) writes a text of the
             generator's own), Date (QDate or text "YYYY-MM-DD"),
             Complex (extra: the node class), Repeated (extra: the item class; the items are
             direct children under the tag, Name().Add() appends one), TextItems (a repeated
             text element: Name().Add("01")), AttrText / AttrInteger (an unqualified attribute,
             occurs 0 or 1: optional or required).
     occurs  1, 1 for a required single element; 0 for optional; Unbounded for no limit.
   Complex and Repeated rows take, after the class, the mark FinalClosingSuffix for elements
   whose name gets "_14" in the file of the final closing (or ClosingSuffix for "_13" and
   "_14"); the root's marks go in the DocumentDecl.

2. Describe types bottom-up: a type's table can name only classes already described. A type
   used by several elements (or several documents of the same layout) is described once and
   named in every row that uses it; put such shared types in a header of their own. A type that
   documents of different units give alike (same schema name, elements, kinds and occurs) lives
   once in SharedTypes.h and each unit names it with a `using` in its own namespace. Where two
   documents give a type of the same name different elements, describe each in its document's
   own namespace (one C++ namespace per document unit), as the class names must stay the
   court's; where only the name differs, share the rows as a shape macro.

3. Variants of a table:
     AUDESP_XML_DERIVED_TYPE(TXMLDescritorContabil_t_gen, TXMLDescritor_t_gen,
                             "DescritorContabil_t_gen", AUDESP_DescritorContabil_t_gen)
         an extension: the base's rows come first, the class derives from the base's class.
     AUDESP_XML_CHOICE_TYPE(...)    exactly one of the rows (an identification by CNPJ, CPF...).
     AUDESP_XML_ANY_ORDER_TYPE(...) any rows in any order and number (a mixed list of items).
   Each also defines the collection alias Class##List (TXMLEventoAjuste_tList); an irregular
   collection name is a plain `using` of TXMLNodeCollection<Item>.

4. The document itself is data:

       inline constexpr audesp::xml::NamespaceDecl kConciliacoesNamespaces[] = {
           {"", "conciliacoes "}, {"cb", "conciliacoes"}, {"gen", "generico"},
           {"xs", audesp::xml::kXmlSchemaNamespace}};
       inline constexpr audesp::xml::DocumentDecl kConciliacoesBancarias{
           audesp::xml::rootElement("ConciliacoesBancarias", &TXMLConciliacoesBancarias_t::typeDecl),
           kConciliacoesNamespaces, "conciliacoes"};

   Namespaces are listed as the root declares them, the area after URI_BASE_AUDESP (a
   trailing blank as declared; the writer removes it). A generator then writes

       TXMLDocument doc;
       auto root = doc.Create<TXMLConciliacoesBancarias_t>(kConciliacoesBancarias, baseName);
       root.Descritor().setAnoExercicio("2014");
       auto item = root.Conciliacao().Add();
       item.setSaldoBanco(Decimal::fromCents(-500));
       writer.SALVA_XML(doc, path, suffix);

   and creates the elements in the table's order: the order of creation is the written order,
   and tests (AUDESP_XML_CHECK_ORDER=1) reject an element created before a later sibling.
   A generator that must declare namespaces itself uses GetDocBinding<Root>(decl), then
   DeclareNamespace and SetAttributeNS on the root.

5. Every row also gives a static handle, Class::NameRow() (TXMLCC_EmissaoEmpenho_t::TipoEmpenhoRow()):
   the row a document read back is reached by (ReverseBinder.h).

6. What every node offers besides its accessors: HasChild("tag") (never creates),
   AddChild<Class>("tag") (a new described child as the last one, typed; an item so made belongs
   to its tag's collection). Collections: Add(), Insert(position among the holder's child
   elements), AddInOrder() (at the item's place in the holder's sequence, for writers that fill
   the kinds of a list in another order than the schema's), Item(index from 0), Count(), Clear(),
   Delete(index). Errors are BindingError: an
   integer or decimal read from an absent or empty element, a child reached as the wrong class,
   an undeclared prefix, an element out of order when checked, item out of range.

7. Tests of a generator check the written bytes (StructuralSchema.h) with
   audesp::xml::schemaErrors(bytes, kDocument, suffix): the structural schema emitted
   from these tables checks order, namespaces, value kinds and occurs (so give the occurs the
   court's schema gives).
*/

#define AUDESP_XML_TYPE(Class, SchemaName, ROWS)                                                             \
    AUDESP_XML_DEFINE_(Class, ::audesp::xml::TXMLNode, nullptr, SchemaName, Sequence, ROWS)
#define AUDESP_XML_CHOICE_TYPE(Class, SchemaName, ROWS)                                                      \
    AUDESP_XML_DEFINE_(Class, ::audesp::xml::TXMLNode, nullptr, SchemaName, Choice, ROWS)
#define AUDESP_XML_ANY_ORDER_TYPE(Class, SchemaName, ROWS)                                                   \
    AUDESP_XML_DEFINE_(Class, ::audesp::xml::TXMLNode, nullptr, SchemaName, AnyOrder, ROWS)
#define AUDESP_XML_DERIVED_TYPE(Class, Base, SchemaName, ROWS)                                               \
    AUDESP_XML_DEFINE_(Class, Base, &Base::typeDecl, SchemaName, Sequence, ROWS)

// ---- machinery below: nothing to edit when describing a document ----

#define AUDESP_XML_DEFINE_(Class, Base, BaseType, SchemaName, Order, ROWS)                                   \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        static const ::audesp::xml::TypeDecl& typeDecl() {                                                   \
            static constexpr ::audesp::xml::ElementDecl rows[] = {ROWS(AUDESP_XML_ROW_)};                    \
            static constexpr ::audesp::xml::TypeDecl type{SchemaName, BaseType, rows,                        \
                                                          ::audesp::xml::Compositor::Order};                 \
            return type;                                                                                     \
        }                                                                                                    \
        Class() = default;                                                                                   \
        explicit Class(xmlNode* element) : Base(element) {}                                                  \
        ROWS(AUDESP_XML_ACCESSORS_)                                                                          \
    };                                                                                                       \
    using Class##List = ::audesp::xml::TXMLNodeCollection<Class>;

#define AUDESP_XML_ROW_(Name, Tag, Kind, Min, Max, ...)                                                      \
    AUDESP_XML_ROW_##Kind(Tag, Min, Max __VA_OPT__(, ) __VA_ARGS__),
#define AUDESP_XML_ACCESSORS_(Name, Tag, Kind, Min, Max, ...)                                                \
    AUDESP_XML_ACC_##Kind(Name, Tag __VA_OPT__(, ) __VA_ARGS__) AUDESP_XML_ROW_HANDLE_(Name, Tag)

// Name##Row(): the row itself, the handle by which a document read back is reached element by
// element (ReverseBinder) without naming the element again.
#define AUDESP_XML_ROW_HANDLE_(Name, Tag)                                                                    \
    static const ::audesp::xml::ElementDecl& Name##Row() {                                                   \
        static const ::audesp::xml::ElementDecl* const row = typeDecl().find(Tag);                           \
        return *row;                                                                                         \
    }

#define AUDESP_XML_PLAIN_ROW_(Tag, Kind, Min, Max)                                                           \
    ::audesp::xml::ElementDecl {                                                                             \
        Tag, ::audesp::xml::ValueKind::Kind, Min, Max, nullptr, 0, ::audesp::xml::NoSuffix                   \
    }
#define AUDESP_XML_ROW_Integer(Tag, Min, Max) AUDESP_XML_PLAIN_ROW_(Tag, Integer, Min, Max)
#define AUDESP_XML_ROW_Text(Tag, Min, Max) AUDESP_XML_PLAIN_ROW_(Tag, Text, Min, Max)
#define AUDESP_XML_ROW_Date(Tag, Min, Max) AUDESP_XML_PLAIN_ROW_(Tag, Date, Min, Max)
#define AUDESP_XML_ROW_TextItems(Tag, Min, Max) AUDESP_XML_PLAIN_ROW_(Tag, TextItems, Min, Max)
#define AUDESP_XML_ROW_AttrText(Tag, Min, Max) AUDESP_XML_PLAIN_ROW_(Tag, AttrText, Min, Max)
#define AUDESP_XML_ROW_AttrInteger(Tag, Min, Max) AUDESP_XML_PLAIN_ROW_(Tag, AttrInteger, Min, Max)
// The scale defaults to 2 (amounts); a row may give another.
#define AUDESP_XML_ROW_Decimal(Tag, Min, Max, ...)                                                           \
    ::audesp::xml::ElementDecl {                                                                             \
        Tag, ::audesp::xml::ValueKind::Decimal, Min, Max, nullptr, (2 __VA_OPT__(*0 + __VA_ARGS__)),         \
            ::audesp::xml::NoSuffix                                                                          \
    }
#define AUDESP_XML_ROW_Complex(Tag, Min, Max, Type, ...)                                                     \
    ::audesp::xml::ElementDecl {                                                                             \
        Tag, ::audesp::xml::ValueKind::Complex, Min, Max, &Type::typeDecl, 0,                                \
            ::audesp::xml::NoSuffix __VA_OPT__(| ::audesp::xml::__VA_ARGS__)                                 \
    }
#define AUDESP_XML_ROW_Repeated(Tag, Min, Max, Type, ...)                                                    \
    ::audesp::xml::ElementDecl {                                                                             \
        Tag, ::audesp::xml::ValueKind::Repeated, Min, Max, &Type::typeDecl, 0,                               \
            ::audesp::xml::NoSuffix __VA_OPT__(| ::audesp::xml::__VA_ARGS__)                                 \
    }

#define AUDESP_XML_ACC_Text(Name, Tag)                                                                       \
    QString Name() const {                                                                                   \
        return readText(Tag);                                                                                \
    }                                                                                                        \
    void set##Name(const QString& value) {                                                                   \
        writeText(Tag, value);                                                                               \
    }
#define AUDESP_XML_ACC_Integer(Name, Tag)                                                                    \
    qint32 Name() const {                                                                                    \
        return readInteger(Tag);                                                                             \
    }                                                                                                        \
    void set##Name(qint32 value) {                                                                           \
        writeInteger(Tag, value);                                                                            \
    }
#define AUDESP_XML_ACC_Decimal(Name, Tag, ...)                                                               \
    ::audesp::Decimal Name() const {                                                                         \
        return readDecimal(Tag);                                                                             \
    }                                                                                                        \
    void set##Name(const ::audesp::Decimal& value) {                                                         \
        writeDecimal(Tag, value);                                                                            \
    }                                                                                                        \
    /* The generator's own text, where a document writes an amount its own way ("0", 12.5). */               \
    void set##Name##Text(const QString& text) {                                                              \
        writeText(Tag, text);                                                                                \
    }
#define AUDESP_XML_ACC_Date(Name, Tag)                                                                       \
    QString Name() const {                                                                                   \
        return readText(Tag);                                                                                \
    }                                                                                                        \
    void set##Name(const QDate& value) {                                                                     \
        writeDate(Tag, value);                                                                               \
    }                                                                                                        \
    void set##Name(const QString& value) {                                                                   \
        writeText(Tag, value);                                                                               \
    }
#define AUDESP_XML_ACC_Complex(Name, Tag, Type, ...)                                                         \
    Type Name() {                                                                                            \
        return complexChild<Type>(Tag);                                                                      \
    }
#define AUDESP_XML_ACC_Repeated(Name, Tag, Type, ...)                                                        \
    ::audesp::xml::TXMLNodeCollection<Type> Name() const {                                                   \
        return collection<Type>(Tag);                                                                        \
    }
#define AUDESP_XML_ACC_TextItems(Name, Tag)                                                                  \
    ::audesp::xml::TXMLTextItemList Name() const {                                                           \
        return textItems(Tag);                                                                               \
    }
#define AUDESP_XML_ACC_AttrText(Name, Tag)                                                                   \
    QString Name() const {                                                                                   \
        return readAttribute(Tag);                                                                           \
    }                                                                                                        \
    void set##Name(const QString& value) {                                                                   \
        writeAttribute(Tag, value);                                                                          \
    }
#define AUDESP_XML_ACC_AttrInteger(Name, Tag)                                                                \
    qint32 Name() const {                                                                                    \
        return readIntegerAttribute(Tag);                                                                    \
    }                                                                                                        \
    void set##Name(qint32 value) {                                                                           \
        writeAttribute(Tag, QString::number(value));                                                         \
    }
