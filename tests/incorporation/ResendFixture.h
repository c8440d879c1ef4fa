#pragma once

#include "core/db/FbAttachment.h"

#include "support/DbRows.h"
#include "support/PackageValidity.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace audesp::incorporation::testing {

using audesp::test::RowBuilder;

inline const QString kCnpj = QStringLiteral("46123456000190");

// A year database of exercise 2016: the client row (main entity 1), the city hall, the chamber
// (which generates its own documents) and the institute (3, court code 12347, which does not), and
// AUDESP.INI with the output folder and the municipality code 6101.
class ResendDb : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI")
            .set("EMPRESA", 1)
            .set("MEXER", "2016")
            .set("CGC", kCnpj.toUtf8().constData())
            .insert();
        entity(1, "PREFEITURA", "S", 12345);
        entity(2, "CAMARA", "S", 12346);
        entity(3, "INSTITUTO", "N", 12347);
        writeIni(QStringLiteral("ADAMANTINA").leftJustified(29, QLatin1Char(' ')) + "6101");
    }

    QString outputFolder() const { return suite.dataFolder(); }

    void writeIni(const QString& siafi) const {
        QFile f(suite.programFolder() + "AUDESP.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            ("[" + kCnpj + "]\r\nDIR2016=" + outputFolder() + "\r\nSIAFI_CODIGO=" + siafi + "\r\n").toUtf8());
    }

    void entity(int empresa, const char* nome, const char* gera, int codaudesp) {
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", empresa)
            .set("NOME", nome)
            .set("GERA_AUDESP", gera)
            .set("CODAUDESP", codaudesp)
            .insert();
    }

    void exec(const Sql& sql) { audesp::test::exec(db, sql); }
    QStringList rows(const Sql& sql) { return audesp::test::rows(db, sql, {.trimTrailingBlanks = true}); }

    audesp::test::SuiteFixture suite{"2016"};
    FbAttachment db;
    audesp::test::ScriptedInteraction ui;
};

} // namespace audesp::incorporation::testing
