/*
 * Checks the text rules behind the monthly registers by calling their functions directly with
 * literal values, so no database or file takes part. Where a rule has many inputs, a table of
 * cases feeds one loop, and the input or the case name goes into the failure message. Some
 * functions return the new text, while others rewrite their argument and return whether it was
 * valid, so there both results are checked.
 */
#include "monthly/CadastrosRules.h"

#include "core/text/ConversionError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace audesp;
using namespace audesp::monthly;

namespace {

TEST(CadastrosRules, NumberWithItsYear) {
    // A short year gets its century from the cases here: 30 still becomes 2030, while 31 becomes
    // 1931. Without a slash the last two digits serve as the year and the number stays whole, so
    // 123 gives 123/2023. An unreadable year, as in 15/A, takes the year passed in, and a number
    // without digits gives 0/0000.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"12/15", "12/2015"},     {"7/2014", "7/2014"}, {"45/98", "45/1998"},     {"123", "123/2023"},
        {"PROC", "0/0000"},       {"15/A", "15/2016"},  {"0031/31", "0031/1931"}, {"5/30", "5/2030"},
        {"", "0/0000"},           {"  ", "0/0000"},     {"12/5", "12/2005"},      {"7", "7/2007"},
        {" 33/2016 ", "33/2016"}, {"A/B", "0/0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FORMATA_NUMERO_ANO(QString::fromUtf8(c.in), QStringLiteral("2016")),
                  QString::fromUtf8(c.out))
            << '"' << c.in << '"';
}

TEST(CadastrosRules, ApplicationCodeAsText) {
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("001", "005"), "11000");
    // Group 264 moves its split up by 2000, so 005 is joined to the group as 2005. That needs the
    // split as a number, hence the ConversionError for a letter below.
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("264", "005"), "2642005");
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("265", "000"), "265000");
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("110", "000"), "110000");
    EXPECT_THROW(FORMATA_CODIGO_APLICACAO("264", "A"), ConversionError);
    EXPECT_EQ(TIPO_MOVIMENTO_CADASTRO(), "INCLUSAO");
}

TEST(CadastrosRules, TaxpayerNumbersPunctuatedOnlyWhenWhole) {
    const struct {
        const char* in;
        // Empty unless 11 or 14 digits remain once the punctuation is dropped; 12 or 13 digits are
        // neither cut nor padded.
        std::optional<QString> out;
    } cases[] = {
        {"12345678909", QStringLiteral("123.456.789-09")},
        {"12345678000190", QStringLiteral("12.345.678/0001-90")},
        {"12.345.678/0001-90", QStringLiteral("12.345.678/0001-90")},
        {"123", std::nullopt},
        {"1234567890", std::nullopt},
        {"123456789012", std::nullopt},
        {"1234567890123", std::nullopt},
        {"123456789012345", std::nullopt}, // cut to 14 it would be another supplier's number
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FORMATA_CPF_CNPJ(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(CadastrosRules, PostalCodeAndState) {
    // FORMATA_CEP rewrites its argument when it holds eight digits and otherwise leaves it alone:
    // 1001-000 has seven.
    QString cep = QStringLiteral("01001-000");
    EXPECT_TRUE(FORMATA_CEP(cep));
    EXPECT_EQ(cep, "01.001-000");
    cep = QStringLiteral("1001-000");
    EXPECT_FALSE(FORMATA_CEP(cep));
    EXPECT_EQ(cep, "1001-000");

    const struct {
        const char* in;
        bool valid;
        const char* out;
    } states[] = {{"", true, "SP"},  {"mg", true, "MG"}, {"XX", false, "XX"},
                  {"S", false, "S"}, {"C ", false, "C"}, {"- ", false, "-"}};
    for (const auto& c : states) {
        QString uf = QString::fromUtf8(c.in);
        // VALIDA_UF changes uf, so it must run before the text is compared. An empty state is
        // valid and becomes SP; a refused one still comes back trimmed.
        EXPECT_EQ(VALIDA_UF(uf), c.valid) << c.in;
        EXPECT_EQ(uf, c.out) << c.in;
    }
}

TEST(CadastrosRules, FileNames) {
    using generation::Package;
    EXPECT_EQ(cadastrosFileName(Package::Isolado, "2014", 3, false),
              "BALANCETE-ISOLADO_2014_03_Março_Cadastros-Contabeis_A.XML");
    EXPECT_EQ(cadastrosFileName(Package::Isolado, "2016", 13, true),
              "BALANCETE-ISOLADO_Reenvio_2016_13_13º Encerramento Parcial_Cadastros-Contabeis_A.XML");
    // The older names carry the month's name without its number, and their order in the list is
    // checked too.
    EXPECT_EQ(cadastrosOlderFileNames(Package::Isolado, "2016", 3, false),
              (QStringList{"BALANCETE-ISOLADO_CadastrosContabeis_A_2016_Março.XML",
                           "BALANCETE-ISOLADO_2016_Março_Cadastros-Contabeis_A.XML"}));
    EXPECT_EQ(cadastrosOlderFileNames(Package::Isolado, "2016", 3, true),
              (QStringList{"BALANCETE-ISOLADO_CadastrosContabeis_A_Reenvio_2016_Março.XML",
                           "BALANCETE-ISOLADO_Reenvio_2016_Março_Cadastros-Contabeis_A.XML"}));
    EXPECT_EQ(cadastrosSchemaName("2016"), "AUDESP_CADASTROSCONTABEIS_2016_A");
}

TEST(CadastrosRules, BiddingCodeFromTheBiddingModesText) {
    const struct {
        const char* modali;
        int code;
        bool without; // DespesaSemLicitacao
    } cases[] = {
        {"Pregão presencial", 7, false},
        {"Dispensa de licitação", 5, true},
        {"DISPENSA ART. 24", 5, true},
        {"Concorrência", 4, false},
        {"Convite", 2, false},
        {"Inexigibilidade", 6, true},
        {"Leilão", 0, false},
        {"", 9, true},
        {"   ", 9, true},
        {"Concurso", 1, false},
        {"Tomada de preços", 3, false},
        {"bec", 8, false},
        {"Outros", 9, true},
        // The first part found decides, in the list's order, not in the text's.
        {"Pregão por convite", 2, false},
        // Only a to z change case: an accented letter is no part of a search.
        {"ÍNEX", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modali);
        EXPECT_EQ(codigoLicitacao(QString::fromUtf8(c.modali)), c.code);
        // Derived from the code and not from the text: 5, 6 and 9 mean no bidding. A blank text
        // yields 9, but a filled one that matches nothing yields 0, which counts as bidding.
        EXPECT_EQ(semLicitacao(codigoLicitacao(QString::fromUtf8(c.modali))), c.without);
    }
}

TEST(CadastrosRules, PartiesOfAgreementsAndContracts) {
    using K = IdentificacaoKind;
    // The agreement's fallbacks: the supplier code's digits, or the code as stored.
    const ParteCadastro convenio{
        .documento = {}, .codtip = {}, .docXml = {}, .especial = "123", .generica = "A-123"};
    // The contract's: the document's digits, nothing for a generic inscription.
    const ParteCadastro contrato{
        .documento = {}, .codtip = {}, .docXml = {}, .especial = "98", .generica = ""};
    // The document's digits are tried first: 14 make a CNPJ even in XML mode with codtip 05, and
    // 10, 11 or 13 make a CPF, while 9 are too few. After that XML mode follows codtip, where 03
    // is special and 05, 06 or 07 are kept as the generic type. A docXml that is not blank
    // replaces the fallback number.
    const struct {
        const char* name;
        ParteCadastro parte;
        const char* documento;
        const char* codtip;
        const char* docXml;
        bool xmlMode;
        K kind;
        const char* tipo;
        const char* numero;
    } cases[] = {
        {"agreement CNPJ", convenio, "12.345.678/0001-90", "05", "", true, K::CNPJ, "01", "12345678000190"},
        {"agreement CPF", convenio, "123.456.789-09", "05", "", false, K::CPF, "02", "12345678909"},
        {"agreement 10 digits", convenio, "1234567890", "", "", false, K::CPF, "02", "1234567890"},
        {"agreement special", convenio, "123456789", "", "", false, K::Especial, "03", "123"},
        {"agreement XML 03", convenio, "", "03", "", true, K::Especial, "03", "123"},
        {"agreement XML 03 court number", convenio, "", "03", "X9", true, K::Especial, "03", "X9"},
        {"agreement XML generic", convenio, "", "05", "", true, K::InscricaoGenerica, "05", "A-123"},
        {"agreement XML generic court number", convenio, "", "07", "77", true, K::InscricaoGenerica, "07",
         "77"},
        {"contract CNPJ", contrato, "12345678000190", "01", "", false, K::CNPJ, "01", "12345678000190"},
        {"contract CPF", contrato, "1234567890123", "02", "", false, K::CPF, "02", "1234567890123"},
        {"contract special", contrato, "98", "", "", false, K::Especial, "03", "98"},
        {"contract XML 03", contrato, "98", "03", " ", true, K::Especial, "03", "98"},
        {"contract XML generic", contrato, "98", "06", "", true, K::InscricaoGenerica, "06", ""},
        {"contract XML generic court number", contrato, "98", "06", "6006", true, K::InscricaoGenerica, "06",
         "6006"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParteCadastro parte = c.parte;
        parte.documento = QString::fromUtf8(c.documento);
        parte.codtip = QString::fromUtf8(c.codtip);
        parte.docXml = QString::fromUtf8(c.docXml);
        const Identificacao id = identificacaoParte(parte, c.xmlMode);
        EXPECT_EQ(id.kind, c.kind);
        EXPECT_EQ(id.tipo, c.tipo);
        EXPECT_EQ(id.numero, c.numero);
    }
}

TEST(CadastrosRules, NumbersOfContractsAndAgreements) {
    // The process of a contract carries the year its code gives, written short or long.
    EXPECT_EQ(numeroProcessoContrato("0007", "0007/2014", "2014", false, "2016"), "0007/2014");
    EXPECT_EQ(numeroProcessoContrato("0007", "0007/14", "2014", false, "2016"), "0007/2014");
    // A code without a slash gives its last two digits as the year, so 0007 leads to 2007 and not
    // to the 2014 passed beside it. With the flag set, as in the next call, the year passed in
    // wins.
    EXPECT_EQ(numeroProcessoContrato("0007 ", "0007", "2014", false, "2016"), "0007/2007");
    EXPECT_EQ(numeroProcessoContrato("0007", "0007/14", "2013", true, "2016"), "0007/2013");

    EXPECT_EQ(numeroContrato("0012", "C-12/2014", true), "C-12/2014");
    EXPECT_EQ(numeroContrato("0012", " ", true), "0012");
    EXPECT_EQ(numeroContrato("0012 ", "C-12/2014", false), "0012");

    // Without the flag only the digits are kept, unless there are none: S/N would end up empty, so
    // it stays as written.
    EXPECT_EQ(numeroConvenio("01/2016", false), "012016");
    EXPECT_EQ(numeroConvenio("01/2016", true), "01/2016");
    EXPECT_EQ(numeroConvenio("S/N", false), "S/N");

    // Empty text counts as zero, but a number with a letter after it is an error and is not read
    // as 7.
    EXPECT_EQ(numeroOuZero(""), 0);
    EXPECT_EQ(numeroOuZero(" 7 "), 7);
    EXPECT_THROW(numeroOuZero("7A"), ConversionError);
}

} // namespace
