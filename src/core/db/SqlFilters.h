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

// A word search on `field`, without regard to the case of a to z: the words are separated by
// ";", the first must start the value and the others appear anywhere in it; « (Upper(NOME) LIKE
// ...) AND  (Upper(NOME) LIKE ...)» binding "CASA%" and "%AZUL%". Blanks around a word count,
// except the last word's; an empty text matches every value but NULL.
Sql FILTRO_LIKE_PALAVRAS(const Sql& field, const QString& words);

} // namespace audesp
