#include "monthly/CadastrosRules.h"

#include "core/text/ConversionError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace audesp;
using namespace audesp::monthly;

namespace {

TEST(CadastrosRules, NumberWithItsYear) {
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
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("264", "005"), "2642005");
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("265", "000"), "265000");
    EXPECT_EQ(FORMATA_CODIGO_APLICACAO("110", "000"), "110000");
    EXPECT_THROW(FORMATA_CODIGO_APLICACAO("264", "A"), ConversionError);
    EXPECT_EQ(TIPO_MOVIMENTO_CADASTRO(), "INCLUSAO");
}

TEST(CadastrosRules, TaxpayerNumbersPunctuatedOnlyWhenWhole) {
    const struct {
        const char* in;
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
    EXPECT_EQ(cadastrosOlderFileNames(Package::Isolado, "2016", 3, false),
              (QStringList{"BALANCETE-ISOLADO_CadastrosContabeis_A_2016_Março.XML",
                           "BALANCETE-ISOLADO_2016_Março_Cadastros-Contabeis_A.XML"}));
    EXPECT_EQ(cadastrosOlderFileNames(Package::Isolado, "2016", 3, true),
              (QStringList{"BALANCETE-ISOLADO_CadastrosContabeis_A_Reenvio_2016_Março.XML",
                           "BALANCETE-ISOLADO_Reenvio_2016_Março_Cadastros-Contabeis_A.XML"}));
    EXPECT_EQ(cadastrosSchemaName("2016"), "AUDESP_CADASTROSCONTABEIS_2016_A");
}

} // namespace
