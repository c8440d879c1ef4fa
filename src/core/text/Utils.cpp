/*
 * Holds free functions that convert and check text, amounts, codes, dates and folders. They work
 * on their arguments, and apart from DIRETORIO_EXISTE(), which may create folders, they change
 * nothing outside. Amounts go through formatFloat() and then have their separators exchanged. The
 * two character tables, for REMOVE_ACENTOS() and for the searches, are built on first use and kept
 * for the rest of the run; they are separate, so a letter added to one does not reach the other.
 */
#include "core/text/Utils.h"

#include "core/text/ConversionError.h"
#include "core/text/Cp1252.h"

#include <QDate>
#include <QDir>
#include <QHash>

namespace audesp {
namespace {

// Whether `text` reads as a whole number (an optional sign and digits), and its value.
std::optional<long long> wholeNumber(const QString& text) {
    bool ok = false;
    // Base 10 keeps leading zeros harmless ("012" is 12); a number too large for long long also
    // counts as not whole.
    const long long value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString shownAmount(const Money& amount, QStringView pattern, const FormatSettings& settings) {
    QString out = formatFloat(amount, pattern, settings);
    // One pass decides each character once. Two replacements in a row would merge the separators:
    // "1,234.50" would become "1,234,50" and then "1.234.50". The exchange is blind to the
    // settings, so it expects '.' as their decimal separator, and it also reaches literal text of
    // the pattern.
    for (QChar& c : out) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return out;
}

QString FORMATA_VALOR(const Money& amount, const FormatSettings& settings) {
    // The '-' is literal text of the second section: -1234.5 gives "-1.234,50".
    return shownAmount(amount, u"#,0.00;-#,0.00", settings);
}

AdjustedCode AJUSTA_CODIGO_264_265(const QString& code) {
    if (code.trimmed().isEmpty() || !(code.startsWith(u"264") || code.startsWith(u"265")))
        return {code, {}};
    const QString digits = code.mid(3, 4).trimmed();
    const auto number = wholeNumber(digits);
    // Tested before the value is read, because an empty optional must not be dereferenced. The
    // code goes back unchanged beside the error, so callers have to ask ok(). A bare "264" ends
    // here too, its digits being empty.
    if (!number)
        return {code, QStringLiteral("Código de aplicação \"%1\" inválido: \"%2\" não é um número inteiro.")
                          .arg(code, digits)};
    if (*number == 0)
        return {code, {}};
    // Built from the text and not from the number, so the zeros of "012" survive.
    return {code.left(3) + QLatin1Char('2') + digits, {}};
}

QString TROCA_BRANCO_SUBLINHADO(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(' '), QLatin1Char('_'));
    return out;
}

QString CAMPO_ANO_PPA(const QString& item, const PpaLaws& laws) {
    const int ldoYear = laws.ldoStartYear.value_or(1900);
    if (item == u"EXERC")
        return QString::number(ldoYear);
    if (item == u"LEI")
        return laws.ldoLawCode;
    const bool isColumn = item == u"CAMPO";
    // An unknown item leaves here, so below this point the item is either "CAMPO" or "META".
    if (!isColumn && item != u"META")
        return {};
    if (!laws.ppaStartYear)
        return isColumn ? QStringLiteral("0000") : QString();
    // Counted from 1: a PPA starting in 2022 and an LDO of 2024 give 2024 - 2022 + 1 = 3, hence
    // "ANO3" or "META3". Without an LDO law the 1900 put in its place falls far before the plan
    // and gives "".
    const int position = ldoYear - *laws.ppaStartYear + 1;
    if (position < 1 || position > 4)
        return {};
    return (isColumn ? QStringLiteral("ANO") : QStringLiteral("META")) + QString::number(position);
}

bool DIRETORIO_EXISTE(const QString& folder, bool create) {
    // An empty name is no folder (QDir would take it for the working folder).
    if (folder.isEmpty())
        return false;
    if (QDir(folder).exists())
        return true;
    // Without `create` nothing is written to disk; with it, the folder is looked up once more
    // after mkpath() reports success.
    return create && QDir().mkpath(folder) && QDir(folder).exists();
}

QString VERSAO_EXE() {
    // QStringLiteral needs a string literal, so AUDESP_FILE_VERSION must be defined as quoted text
    // when this is compiled.
    return QStringLiteral(AUDESP_FILE_VERSION);
}

Decimal ARREDONDA(int decimals, const Decimal& value) {
    // rounded() never raises the scale: 1.5 rounded to 2 places keeps scale 1.
    return value.rounded(decimals);
}

QString ULTIMO_CARACTER(const QString& text) {
    return text.isEmpty() ? QString() : text.right(1).toUpper();
}

QString ZEROS_ESQUERDA(int width, const QString& text) {
    return text.rightJustified(width, QLatin1Char('0'));
}

int ULTIMO_DIA_MES(int month, int year) {
    // QDate has no such month and would report 0 days, so these are answered first.
    if (month < 1 || month > 12)
        return 31;
    return QDate(year, month, 1).daysInMonth();
}

QString REMOVE_ACENTOS(const QString& text) {
    // "These characters" and "become these", one for one; a single replacement serves them all.
    static const QHash<QChar, QChar> replacements = [] {
        const struct {
            const char16_t* from;
            const char16_t* to;
        } table[] = {
            {u"*?!@", u" "},
            {u"\u2021", u"c"},
            {u"&", u"E"},
            {u"âêîôû", u"aeiou"},
            {u"ãõ", u"ao"},
            {u"áéíóú", u"aeiou"},
            {u"àèìòù", u"aeiou"},
            {u"ç", u"c"},
            {u"ÀÂÊÔÛ", u"AAEOU"},
            {u"ÃÕ", u"AO"},
            {u"ÁÉÍÓÚ", u"AEIOU"},
            {u"ÈÌÒÙ", u"EIOU"},
            {u"Ç", u"C"},
            {u"Ü", u"U"},
            {u"º°", u"oo"},
            {u"ª", u"a"},
            {u"äëïöü", u"aeiou"},
            {u"ÄËÏÖ", u"AEIO"},
            {u"#´`¨^~\"><§¢¬£³²¹'\f,", u" "},
        };
        QHash<QChar, QChar> map;
        for (const auto& row : table) {
            const QString from = QString::fromUtf16(row.from);
            const QString to = QString::fromUtf16(row.to);
            // A one-character `to` serves its whole row; otherwise both texts must be equally
            // long, as `to` is read at the same index.
            for (qsizetype i = 0; i < from.size(); ++i)
                map.insert(from[i], to.size() == 1 ? to[0] : to[i]);
        }
        return map;
    }();
    // Through the code page first: what it cannot hold arrives as "?" and so becomes a blank.
    QString out = fromCp1252(toCp1252(text));
    for (QChar& c : out)
        c = replacements.value(c, c);
    return out;
}

QString upperAscii(QString text) {
    // Code arithmetic instead of toUpper(), which would also change accented letters.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

const std::vector<SearchFold>& searchFolds() {
    static const std::vector<SearchFold> folds = [] {
        const std::pair<const char16_t*, char16_t> letters[] = {
            {u"ÁÀÂÃÄÅáàâãäå", u'A'}, {u"ÉÈÊËéèêë", u'E'}, {u"ÍÌÎÏíìîï", u'I'}, {u"ÓÒÔÕÖóòôõö", u'O'},
            {u"ÚÙÛÜúùûü", u'U'},     {u"Çç", u'C'},       {u"Ññ", u'N'},       {u"Ýýÿ", u'Y'}};
        std::vector<SearchFold> out;
        for (const auto& [accented, plain] : letters)
            for (const char16_t* c = accented; *c; ++c)
                out.push_back({*c, plain});
        return out;
    }();
    return folds;
}

QString foldedForSearch(QString text) {
    for (QChar& c : text)
        for (const SearchFold& fold : searchFolds())
            if (c.unicode() == fold.accented) {
                // The plain letters are upper-case already, so upperAscii() has only the
                // unaccented ones left to raise: "São" becomes "SAo" here and "SAO" below.
                c = QChar(fold.plain);
                break;
            }
    return upperAscii(std::move(text));
}

int integerOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // toInt() gives 0 on failure, so only `ok` tells a bad text from "0"; values outside the range
    // of int fail as well. The message quotes the text untrimmed.
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString APENAS_DIGITOS(const QString& text) {
    QString out;
    // An explicit range, since QChar::isDigit() would also accept the digits of other scripts.
    // "12.345-6" gives "123456".
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

} // namespace audesp
