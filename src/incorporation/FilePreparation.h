#pragma once

#include <QByteArray>
#include <QString>

// What the loader does to the text of another entity's document before it validates it. All of
// it works on the copy in memory: the user's file is never written.
namespace audesp::incorporation {

class SourcePositions;

// Whether the text was written by this system: its fourth line carries the maker word.
bool arquivoProprio(const QByteArray& text);

// Replaces the root start tag of a document another program wrote by the court's namespace
// declarations and schema location, one item per line, the location naming today's `year` (the
// year before for a "_14" root). Only the start tag changes: what shares its lines stays. A root
// that is none of the loader's documents leaves the text unchanged. False when nothing changed.
// Each of these three records in `positions`, when given, what it moved.
bool ALTERA_TOPO_XML(QByteArray& text, int year, SourcePositions* positions = nullptr);

// Puts all markup that follows other markup directly on a line of its own ("><" becomes ">" CR LF
// "<"), except inside an element that holds no element: an empty one, or one with only text,
// comments, CDATA sections or processing instructions keeps its content as it was. A ">" in a
// comment, a CDATA section or an attribute value is text.
void ALTERA_CONTEUDO_XML(QByteArray& text, SourcePositions* positions = nullptr);

// Removes every empty default-namespace declaration and turns every "&" that starts no entity or
// character reference into "E".
void LIMPA_ARQUIVO(QByteArray& text, SourcePositions* positions = nullptr);

} // namespace audesp::incorporation
