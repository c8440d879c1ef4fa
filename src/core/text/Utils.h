#pragma once

#include "core/text/Decimal.h"
#include "core/text/FormatSettings.h"

#include <QString>

#include <vector>

#include <optional>

// The plain routines every part of the program shares: text and number conversions, dates, the
// program version and folders.
namespace audesp {

// An amount as the user reads it: `pattern` (see formatFloat) under `settings`, then every "."
// and "," exchanged, so the program's separators print as the Brazilian ones: «1.234,50».
QString shownAmount(const Money& amount, QStringView pattern, const FormatSettings& settings = {});

// An amount as the user reads it: "#,0.00;-#,0.00" with the separators exchanged, «1.234,50».
QString FORMATA_VALOR(const Money& amount, const FormatSettings& settings = {});

// The outcome of AJUSTA_CODIGO_264_265: the code to write, or why the code could not be adjusted
// (for the caller's error log; the document goes on).
struct AdjustedCode {
    QString code;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The application code to write in a CodigoAplicacao element: a "264"/"265" code whose
// characters 4 to 7, trimmed, read as a non-zero whole number gains a "2" after its third
// character («264012» gives «2642012»); any other code is returned unchanged. Characters 4 to 7
// that are no whole number give an error text instead of a code.
AdjustedCode AJUSTA_CODIGO_264_265(const QString& code);

// Every blank becomes "_" (the single-character wildcard of LIKE, for masked codes).
QString TROCA_BRANCO_SUBLINHADO(const QString& text);

// The planning laws that tell which year of the current PPA the current LDO stands in.
struct PpaLaws {
    // ANOINI and CODLEI of the LDO law (TIPO_LANC 'NV', MODULO 'LDO'), when there is one.
    std::optional<int> ldoStartYear;
    QString ldoLawCode;
    // ANOINI of the PPA law (TIPO_LANC 'NV', MODULO 'PPA'), when there is one.
    std::optional<int> ppaStartYear;
};

// "CAMPO": the plan's year column of the LDO's year, "ANO1" to "ANO4" ("" outside the plan's
// four years, "0000" without a PPA law); "META": "META1" to "META4" (else ""); "EXERC": the LDO's
// year (1900 without an LDO law); "LEI": the LDO law's code. Any other item gives "".
QString CAMPO_ANO_PPA(const QString& item, const PpaLaws& laws);

// Whether `folder` exists; with `create`, a missing folder is created with its parents first,
// and false says it could not be.
bool DIRETORIO_EXISTE(const QString& folder, bool create);

// The running program's version: major, minor, release and build joined by ".".
QString VERSAO_EXE();

// `value` rounded to `decimals` places, halves away from zero.
Decimal ARREDONDA(int decimals, const Decimal& value);

// The last character, upper-cased; "" for "".
QString ULTIMO_CARACTER(const QString& text);

// `text` with "0" put in front until it is `width` long; longer texts are unchanged.
QString ZEROS_ESQUERDA(int width, const QString& text);

// The number of days of `month` in `year`; any month outside 1 to 12 (the closing periods 13 and
// 14 among them) counts as 31.
int ULTIMO_DIA_MES(int month, int year);

// The text in Windows-1252 with accented letters made plain and marks made blanks, one character
// for one; characters Windows-1252 lacks become blanks too.
QString REMOVE_ACENTOS(const QString& text);

// The whole number `text` holds, blanks around it allowed; anything else (an empty text too)
// throws ConversionError, as the conversions of stored codes did.
int integerOf(const QString& text);

// Only the characters "0" to "9" of the text, in their order.
QString APENAS_DIGITOS(const QString& text);

// `text` with the letters a to z upper-cased and every other character kept (accented letters
// too), as the system's case-insensitive comparisons see it.
QString upperAscii(QString text);

// An accented letter the searches fold and the plain upper-case letter it stands for there.
struct SearchFold {
    char16_t accented;
    char16_t plain;
};
// Every letter the searches fold, both cases.
const std::vector<SearchFold>& searchFolds();
// `text` as the searches compare it: the letters of searchFolds() plain and a to z upper-cased
// ("d'ávila" reads "D'AVILA"), the way the database side folds a column.
QString foldedForSearch(QString text);

} // namespace audesp
