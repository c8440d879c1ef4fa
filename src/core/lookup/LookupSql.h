#pragma once

#include "core/db/Sql.h"
#include "core/db/SqlFilters.h"
#include "core/text/FormatSettings.h"

#include <QDate>
#include <QString>

namespace audesp {

class FbAttachment;

// The pieces the lookup dialogs build their statements from, beside those of SqlFilters.h. What
// the user typed travels as a bound value; besides the dialog's own wildcards, the blanks of
// masked codes stand for any one character.

// `expression` starts with `text`.
Sql startsWith(const Sql& expression, const QString& text);
// `expression` starts with `text`, each blank of it matching any one character.
Sql maskedStartsWith(const Sql& expression, const QString& text);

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
