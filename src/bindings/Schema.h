#pragma once

#include <span>

// The data that describes a court document: one row per element or attribute of every complex
// type, in the order of the type's sequence. The node classes of DocumentTable.h are generated
// from these rows, the tree engine creates and finds elements by them, and the structural test
// schemas are emitted from them, so a document is described exactly once.
namespace audesp::xml {

enum class ValueKind {
    Integer,     // 32-bit signed integer, written in decimal
    Text,        // text as given
    Decimal,     // exact decimal, written with a point and the row's scale
    Date,        // date, written "YYYY-MM-DD"
    Complex,     // a child element of a described type
    Repeated,    // items of a described type, direct children under the item tag
    TextItems,   // repeated text elements under one tag
    AttrText,    // unqualified attribute holding text
    AttrInteger, // unqualified attribute holding an integer
};

// How a type's rows combine: in order (sequence), exactly one of them (choice), or any of them in
// any order and number (the mixed register lists).
enum class Compositor { Sequence, Choice, AnyOrder };

inline constexpr int Unbounded = -1;

// Elements whose name takes the period suffix when a closing-period document is written:
// ClosingSuffix for any suffix ("_13" or "_14"), FinalClosingSuffix for "_14" only.
enum SuffixMark : unsigned { NoSuffix = 0, ClosingSuffix = 1, FinalClosingSuffix = 2 };

struct TypeDecl;
using TypeOf = const TypeDecl& (*)();

// The scale of a decimal row whose value the generator may write with fewer places, as its own text
// ("0", "12.5"): up to two decimals; a Decimal is still written with two.
inline constexpr int kUpToTwoDecimals = -2;

struct ElementDecl {
    const char* tag = nullptr; // as written: "gen:Numero", "Historico"; an attribute's name
    ValueKind kind = ValueKind::Text;
    int minOccurs = 1;
    int maxOccurs = 1;     // Unbounded for no limit
    TypeOf type = nullptr; // the described type of a complex or repeated row
    int scale = 0;         // decimals of a decimal row; negative: up to that many (kUpToTwoDecimals)
    unsigned marks = NoSuffix;

    bool isAttribute() const { return kind == ValueKind::AttrText || kind == ValueKind::AttrInteger; }
    bool hasType() const { return kind == ValueKind::Complex || kind == ValueKind::Repeated; }
};

struct TypeDecl {
    const char* name = nullptr; // the schema's type name: "EventoAjuste_t"
    TypeOf base = nullptr;      // the extended type, whose rows come first
    std::span<const ElementDecl> rows;
    Compositor compositor = Compositor::Sequence;

    // The row of `tag` in this type or its bases; null when there is none.
    const ElementDecl* find(const char* tag) const;
    // Position of `row` in the base-first sequence; -1 when the row is not this type's.
    int positionOf(const ElementDecl* row) const;
    // Rows of the bases, then this type's own.
    int rowCount() const;
};

// A namespace declared on the root: prefix (empty for the default namespace) and the court area
// as declared, which courtNamespace() turns into the URI.
struct NamespaceDecl {
    const char* prefix;
    const char* area;
};

// The root's row: `tag` as written ("bal:Balancos"), its type and the period suffixes it takes.
constexpr ElementDecl rootElement(const char* tag, TypeOf type, unsigned marks = NoSuffix) {
    return ElementDecl{tag, ValueKind::Complex, 1, 1, type, 0, marks};
}

struct DocumentDecl {
    ElementDecl root;                          // made by rootElement()
    std::span<const NamespaceDecl> namespaces; // in the order the root declares them
    const char* schemaFolder;                  // folder of the schema location: "conciliacoes"
};

} // namespace audesp::xml
