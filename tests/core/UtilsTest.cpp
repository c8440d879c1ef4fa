/*
 * Pins the results of the text, number, date and folder helpers, mostly through tables of input
 * and expected output. Amounts go through Decimal so that halves are exact, and separators come
 * from a FormatSettings object passed to each call. Bad input is reported in different ways:
 * integerOf throws, the code adjustment returns an error text, date parsing returns an empty
 * optional, and several routines give an empty string or a fixed value.
 */
#include "core/text/Utils.h"

#include "core/text/ConversionError.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace audesp;

namespace {

// The parse result is dereferenced without a check, so pass only literals that are valid numbers.
Decimal dec(const char* text) {
    return *Decimal::parse(std::string_view(text));
}

TEST(Utils, FormataValorExchangesTheSeparators) {
    // Amounts are rounded to cents before grouping: 999.999 carries over into 1.000,00 and
    // -1234567.005 moves away from zero to ,01. An amount that rounds to zero loses its minus
    // sign, as -0.001 does.
    const struct {
        const char* amount;
        const char* expected;
    } cases[] = {{"0", "0,00"},     {"1234567.891", "1.234.567,89"},   {"1234.5", "1.234,50"},
                 {"-0.5", "-0,50"}, {"-1234567.005", "-1.234.567,01"}, {"999.999", "1.000,00"},
                 {"-0.001", "0,00"}};
    for (const auto& c : cases)
        EXPECT_EQ(FORMATA_VALOR(dec(c.amount)), c.expected) << c.amount;
}

TEST(Utils, FormatFloatFollowsThePatterns) {
    // Default settings use a point for decimals. In a pattern, 0 forces a digit and # shows one
    // only when needed, so 0.5 prints as .5, and digits beyond the pattern's width are kept. A
    // third section replaces the text for zero.
    const FormatSettings program;
    EXPECT_EQ(formatFloat(dec("-1234.567"), u"0.00", program), "-1234.57");
    EXPECT_EQ(formatFloat(Decimal(7), u"00", program), "07");
    EXPECT_EQ(formatFloat(Decimal(123), u"00", program), "123");
    EXPECT_EQ(formatFloat(dec("0.5"), u"#.##", program), ".5");
    EXPECT_EQ(formatFloat(Decimal(0), u"0.00;-0.00;zero", program), "zero");
    FormatSettings comma;
    comma.decimalSeparator = QLatin1Char(',');
    comma.thousandSeparator = QLatin1Char('.');
    // Comma and point in the pattern are placeholders; the characters printed come from the
    // settings, here the other way round.
    EXPECT_EQ(formatFloat(dec("1234.5"), u"#,0.00", comma), "1.234,50");
    EXPECT_EQ(currencyToText(dec("1234.5000"), program), "1234.5");
    EXPECT_EQ(currencyToText(dec("-3.00"), program), "-3");
}

TEST(Utils, ShortDateFormatSwitchesToPointsAndBack) {
    FormatSettings settings;
    const QDate date(2016, 4, 30);
    EXPECT_EQ(dateToText(date, settings), "30/04/2016");
    {
        // Changes the shared settings for as long as it lives, for parsing as well as printing;
        // the end of the block brings the slashes back.
        ShortDateWithPoints points(settings);
        EXPECT_EQ(dateToText(date, settings), "30.04.2016");
        EXPECT_EQ(textToDate("01.02.2016", settings), QDate(2016, 2, 1));
    }
    EXPECT_EQ(dateToText(date, settings), "30/04/2016");
    // An impossible day gives no date instead of running on into March.
    EXPECT_FALSE(textToDate("31/02/2016", settings).has_value());
}

TEST(Utils, AjustaCodigo264_265) {
    // For codes that start with 264 or 265, a 2 goes in after the prefix, followed by up to four
    // characters of the rest: 2650013999 becomes 265, 2 and 0013. A rest of zero leaves the code
    // as it is, and so does a leading blank, because the prefix no longer matches.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {{"265000", "265000"},
                 {"264012", "2642012"},
                 {"110001", "110001"},
                 {"264 12", "264212"},
                 {"", ""},
                 {"   ", "   "},
                 {"2650013999", "26520013"},
                 {" 264012", " 264012"}};
    for (const auto& c : cases) {
        const AdjustedCode result = AJUSTA_CODIGO_264_265(c.code);
        EXPECT_TRUE(result.ok()) << c.code << ": " << result.error.toStdString();
        EXPECT_EQ(result.code, c.expected) << c.code;
    }
    // After the prefix these have letters, nothing, blanks or a fraction, none of which reads as a
    // whole number. The error has to quote the code.
    for (const char* bad : {"264AB", "264", "265   ", "2641.5"}) {
        const AdjustedCode result = AJUSTA_CODIGO_264_265(bad);
        EXPECT_FALSE(result.ok()) << bad;
        EXPECT_TRUE(result.error.contains(bad)) << result.error.toStdString();
    }
}

TEST(Utils, TextRoutines) {
    EXPECT_EQ(REMOVE_ACENTOS(u"São João & Cia, nº 5"_qs), "Sao Joao E Cia  no 5");
    // Besides the accents, the degree sign becomes o and the double dagger becomes c. The 23
    // characters after it each turn into one blank, so the text keeps its length.
    EXPECT_EQ(REMOVE_ACENTOS(u"ÁÉÍÓÚ àèìòù ÄËÏÖ äëïöü ÇçÜ ª° ‡*?!@#´`¨^~\"><§¢¬£³²¹'\f,"_qs),
              "AEIOU aeiou AEIO aeiou CcU ao c" + QString(23, ' '));
    // Outside Windows-1252: arrives as '?' and becomes a blank; other characters stay.
    EXPECT_EQ(REMOVE_ACENTOS(u"a\u4E2Db-Ñ"_qs), "a b-Ñ");
    EXPECT_EQ(TROCA_BRANCO_SUBLINHADO("A B  C"), "A_B__C");
    EXPECT_EQ(ZEROS_ESQUERDA(4, "7"), "0007");
    // The width is a minimum: longer text is returned whole, not cut.
    EXPECT_EQ(ZEROS_ESQUERDA(2, "123"), "123");
    EXPECT_EQ(ZEROS_ESQUERDA(1, ""), "0");
    // The last character is also put in upper case.
    EXPECT_EQ(ULTIMO_CARACTER("abc"), "C");
    EXPECT_EQ(ULTIMO_CARACTER(""), "");
    EXPECT_EQ(APENAS_DIGITOS("12.345-6/7a"), "1234567");
    EXPECT_EQ(APENAS_DIGITOS("abc"), "");
}

TEST(Utils, IntegerOfReadsWholeNumbersOnly) {
    EXPECT_EQ(integerOf(" 264 "), 264);
    EXPECT_EQ(integerOf("007"), 7);
    EXPECT_EQ(integerOf("-12"), -12);
    // Blanks around the number are accepted but not inside it, and 99999999999 is refused because
    // it exceeds the range of a 32-bit integer.
    for (const char* bad : {"", "   ", "12a", "1.5", "2 64", "99999999999"})
        EXPECT_THROW(integerOf(QString::fromLatin1(bad)), ConversionError) << bad;
}

TEST(Utils, UltimoDiaMes) {
    // Months outside 1 to 12 are not an error and give 31; February follows the leap year.
    const struct {
        int month, year, days;
    } cases[] = {{2, 2016, 29},  {2, 2014, 28},  {12, 2015, 31}, {4, 2015, 30}, {1, 2015, 31},
                 {13, 2015, 31}, {14, 2015, 31}, {0, 2015, 31},  {99, 2015, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(ULTIMO_DIA_MES(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Utils, ArredondaHalvesAwayFromZero) {
    EXPECT_EQ(ARREDONDA(2, dec("0.125")), dec("0.13"));
    EXPECT_EQ(ARREDONDA(2, dec("-0.125")), dec("-0.13"));
    // In binary floating point 1.005 lies just below the half and would round to 1.00, so this
    // case depends on decimal arithmetic.
    EXPECT_EQ(ARREDONDA(2, dec("1.005")), dec("1.01"));
    EXPECT_EQ(ARREDONDA(0, dec("2.5")), Decimal(3));
}

TEST(Utils, CampoAnoPpa) {
    // CAMPO and META number the year within the plan: 2016 - 2014 + 1 = 3. In 2019 that would be
    // 6, past the plan's four years, and gives an empty text. A missing plan gives 0000 for CAMPO
    // but nothing for META, and a missing budget year reads as 1900.
    const PpaLaws ldo2016ppa2014{2016, QStringLiteral("7"), 2014};
    const PpaLaws noPpa{2016, QStringLiteral("7"), std::nullopt};
    const PpaLaws outside{2019, QStringLiteral("7"), 2014};
    const PpaLaws noLdo{std::nullopt, QString(), 2014};
    const struct {
        const PpaLaws* laws;
        const char* item;
        const char* expected;
    } cases[] = {
        {&ldo2016ppa2014, "CAMPO", "ANO3"},
        {&ldo2016ppa2014, "META", "META3"},
        {&ldo2016ppa2014, "EXERC", "2016"},
        {&ldo2016ppa2014, "LEI", "7"},
        {&noPpa, "CAMPO", "0000"},
        {&noPpa, "META", ""},
        {&outside, "CAMPO", ""},
        {&outside, "META", ""},
        {&noLdo, "CAMPO", ""},
        {&noLdo, "EXERC", "1900"},
        {&ldo2016ppa2014, "OUTRO", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAMPO_ANO_PPA(c.item, *c.laws), c.expected) << c.item;
    for (int year = 2014; year <= 2017; ++year)
        EXPECT_EQ(CAMPO_ANO_PPA("CAMPO", {year, {}, 2014}), "ANO" + QString::number(year - 2013));
}

TEST(Utils, DiretorioExisteCreatesOnRequest) {
    test::TempDir dir;
    const QString nested = dir.file("a/b/c");
    EXPECT_FALSE(DIRETORIO_EXISTE(nested, false));
    EXPECT_FALSE(QDir(nested).exists());
    // The missing parents a and a/b have to be made as well.
    EXPECT_TRUE(DIRETORIO_EXISTE(nested, true));
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_TRUE(DIRETORIO_EXISTE(nested, false));
    // A folder that cannot be made (a file stands in its path) is not reported as there.
    QFile blocker(nested + "/file");
    // Must succeed, because without the blocking file the folder below could be created and the
    // next check would prove nothing.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(DIRETORIO_EXISTE(nested + "/file/sub", true));
    EXPECT_FALSE(DIRETORIO_EXISTE(QString(), false)); // not the working folder
}

TEST(Utils, VersaoExeHasFourNumbers) {
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)").match(VERSAO_EXE()).hasMatch())
        << VERSAO_EXE().toStdString();
    // Ties the test to major version 8, so raising that number means changing this line too.
    EXPECT_TRUE(VERSAO_EXE().startsWith("8."));
}

} // namespace
