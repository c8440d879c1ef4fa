#pragma once

#include "core/db/Sql.h"
#include "core/db/SqlFilters.h"
#include "core/text/FormatSettings.h"

#include <QDate>
#include <QString>

namespace audesp {

class FbAttachment;

// The pieces the lookup dialogs build their statements from. What the user typed travels as a
// bound value. In every LIKE the user's own "%" and "_" match themselves (they are escaped with
// "\"); the wildcards are the ones the dialog adds, and the blanks of masked codes, which stand
// for any one character.

// `text` with "\", "%" and "_" escaped for a LIKE ... ESCAPE '\' pattern.
QString escapeLike(const QString& text);

// `expression` LIKE the bound `pattern` (already escaped, wildcards placed). The pattern is cast
// to a long text so it may be longer than the column it is matched against.
Sql likePattern(const Sql& expression, const QString& pattern);

// `expression` starts with `text`.
Sql startsWith(const Sql& expression, const QString& text);
// `expression` starts with `text`, each blank of it matching any one character.
Sql maskedStartsWith(const Sql& expression, const QString& text);

// The word search: words separated by ";", the first must start the value and the others appear
// anywhere in it, without regard to the case of a to z (as FILTRO_LIKE_PALAVRAS, with the
// user's "%" and "_" taken literally).
Sql likeWords(const Sql& field, const QString& words);

// `expression` = `text` (as typed).
Sql equalsText(const Sql& expression, const QString& text);
// `expression` = the whole number `text` (trimmed); throws ConversionError naming `what` when the
// text is no whole number.
Sql equalsNumber(const Sql& expression, const QString& text);
Sql equalsDate(const Sql& expression, const QDate& date);

// The whole number of `text` (trimmed), or ConversionError.
qint64 wholeNumber(const QString& text);
// The date of `text` in the program's short date format ("dd/MM/yyyy"), or ConversionError.
QDate dateOf(const QString& text, const FormatSettings& settings = {});
// Whether a masked date edit is empty: nothing but blanks and its two "/".
bool dateEditEmpty(const QString& text);

// Whether the select, run in a transaction of its own, returns at least one row. Throws DbError.
bool hasRows(FbAttachment& db, const Sql& select);
// Whether `empresa` is the code of an entity of TABEMPRESA; ConversionError when it is no number.
bool entityExists(FbAttachment& db, const QString& empresa);

} // namespace audesp
