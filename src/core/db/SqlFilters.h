#pragma once

#include "core/db/Sql.h"

#include <QString>

#include <vector>

// The pieces of the search dialogs' conditions: statement text of our own, the user's text only
// ever in the values.
namespace audesp {

// One item of a check list: its text and whether it is checked.
struct CheckItem {
    QString text;
    bool checked = false;
};

// The checked items as alternatives on `field`: «(  TIPO = ? or   TIPO IS NULL)» binding "FM"
// for the items "FM" and "" checked; empty when nothing is checked. At most the first 15
// checked items count.
Sql MONTA_FILTRO_CHECKLIST(const std::vector<CheckItem>& items, const Sql& field);

// A case-insensitive word search on `field`: the words are separated by ";", the first must
// start the value and the others appear anywhere in it:
// « (Upper(NOME) like ?) AND  (Upper(NOME) like ?)» binding "CASA%" and "%AZUL%".
Sql FILTRO_LIKE_PALAVRAS(const Sql& field, const QString& words);

} // namespace audesp
