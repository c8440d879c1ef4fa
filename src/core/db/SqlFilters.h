#pragma once

#include "core/db/Sql.h"

#include <QString>

#include <vector>

// The pieces of the search dialogs' conditions: statement text of our own, the user's text only
// ever in the values. In every LIKE the user's own "%" and "_" match themselves (they are escaped
// with "\"); the wildcards are the ones the program adds.
namespace audesp {

// `text` with "\", "%" and "_" escaped for a LIKE ... ESCAPE '\' pattern.
QString escapeLike(const QString& text);

// `expression` as the searches compare it, upper-cased and its accented letters plain, as
// foldedForSearch gives the typed text: "JOÃO DA CONCEIÇÃO" reads "JOAO DA CONCEICAO" whatever the
// database's character set makes of UPPER.
Sql foldedColumn(const Sql& expression);

// `expression` LIKE the bound `pattern` (already escaped, wildcards placed). The pattern is cast
// to a long text so it may be longer than the column it is matched against.
Sql likePattern(const Sql& expression, const QString& pattern);

// One item of a check list: its text and whether it is checked.
struct CheckItem {
    QString text;
    bool checked = false;
};

// The checked items as alternatives on `field`: «(  TIPO = ? or   TIPO IS NULL)» binding "FM"
// for the items "FM" and "" checked; empty when nothing is checked. At most the first 15
// checked items count.
Sql MONTA_FILTRO_CHECKLIST(const std::vector<CheckItem>& items, const Sql& field);

// A word search on `field`, without regard to case or accents (foldedColumn and foldedForSearch):
// the words are separated by ";", the first must start the value and the others appear anywhere in
// it; « (<NOME folded> LIKE ...) AND  (<NOME folded> LIKE ...)» binding "CASA%" and "%AZUL%".
// Blanks around a word count, except the last word's; an empty text matches every value but NULL.
Sql FILTRO_LIKE_PALAVRAS(const Sql& field, const QString& words);

} // namespace audesp
