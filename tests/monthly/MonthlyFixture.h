#pragma once

#include "core/db/FbAttachment.h"
#include "generation/RunLog.h"

#include "support/DbRows.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace audesp::monthly::test {

using audesp::test::RowBuilder;
using audesp::test::ScriptedInteraction;
using audesp::test::SuiteFixture;

inline const QString kCnpj = QStringLiteral("12345678000190");

// A year database of exercise 2016 with the client row (main entity 1) and the main entity,
// AUDESP.INI with an existing output folder and the municipality code, a scripted user and a log.
class MonthlyDb : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI")
            .set("EMPRESA", 1)
            .set("MEXER", "2016")
            .set("CGC", "12.345.678/0001-90")
            .insert();
        addEntity(1, "PREFEITURA", 1, 5, "S");
        writeIni(outputFolder(), QStringLiteral("SAO PAULO").leftJustified(29, QLatin1Char(' ')) + "7107");
    }

    QString outputFolder() const { return suite.dataFolder(); }

    void writeIni(const QString& dir, const QString& siafi) const {
        QFile f(suite.programFolder() + "AUDESP.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[" + kCnpj + "]\r\nDIR2016=" + dir + "\r\nSIAFI_CODIGO=" + siafi + "\r\n").toUtf8());
    }

    void addEntity(int empresa, const char* nome, int tipo, int codaudesp, const char* gera) {
        RowBuilder row(db, "TABEMPRESA");
        row.set("EMPRESA", empresa).set("NOME", nome).set("TIPO", tipo).set("GERA_AUDESP", gera);
        if (codaudesp)
            row.set("CODAUDESP", codaudesp);
        row.insert();
    }

    void exec(const Sql& sql) { audesp::test::exec(db, sql); }
    // The rows of a one-column select, as text.
    QStringList column(const Sql& sql) { return audesp::test::rows(db, sql); }

    QString entityLock(int empresa) {
        return column(Sql("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?", empresa)).value(0);
    }

    SuiteFixture suite{"2016"};
    FbAttachment db;
    ScriptedInteraction ui;
    generation::RunLog log{ui};
};

} // namespace audesp::monthly::test
