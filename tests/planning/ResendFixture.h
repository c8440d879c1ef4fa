#pragma once

#include "core/db/FbAttachment.h"

#include "support/DbRows.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <gtest/gtest.h>

namespace audesp::planning::test {

// A year database with planning registers to mark: programs 0001 and 0002 of the plan and 0009
// without a plan row, the actions of the first two, one indicator per program of the plan and an
// orphan indicator, and two laws, one of them numbered with an apostrophe. Texts with "%", "_"
// and an apostrophe are among the names. Nothing is marked.
class ResendDb : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(audesp::test::SuiteFixture::params(suite.yearDatabasePath()));
        exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'GESTÃO 100% DIGITAL')");
        exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0002', 'ÁGUA D''ÁGUA_LIMPA')");
        exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0009', 'SEM PLANO')");
        exec("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001')");
        exec("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (2, '0002')");
        exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('2001', 'MANUTENÇÃO 10X')");
        exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('1001', 'OBRAS D''ÁGUA 10%')");
        exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('9001', 'FORA DO PLANO')");
        exec("INSERT INTO PPA_ACOES (CODACAO, EMPRESA, CODPROG, PROJATIV) VALUES (1, 1, 1, '2001')");
        exec("INSERT INTO PPA_ACOES (CODACAO, EMPRESA, CODPROG, PROJATIV) VALUES (2, 1, 2, '1001')");
        exec("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, DESCRICAO, UNIDADE) "
             "VALUES (1, 101, 1, 'ATENDIMENTOS_DIA', 'UNIDADE')");
        exec("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, DESCRICAO, UNIDADE) "
             "VALUES (2, 102, 2, 'APROVAÇÃO 90%', 'PERCENTUAL')");
        exec("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, DESCRICAO, UNIDADE) "
             "VALUES (3, 103, 99, 'SEM PROGRAMA', 'UNIDADE')");
        exec("INSERT INTO LEGIS_AUDESP (TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO) "
             "VALUES ('03 - LEI', '3.310', '2016', '2016-06-13', '2016-06-15', 'ALTERA O PLANO')");
        exec("INSERT INTO LEGIS_AUDESP (TIPO, NUMERO, ANO, DTPUBL, DTVIGE, DESCRICAO) "
             "VALUES ('06 - DECRETO', '45''A', '2015', '2015-03-16', '2015-03-16', 'DECRETO')");
    }

    void exec(const Sql& sql) { audesp::test::exec(db, sql); }
    QStringList rows(const Sql& sql) { return audesp::test::rows(db, sql, {QStringLiteral("-"), true}); }
    // Every program as "PROGRAMA|REENVIO|TIPOREENVIO", marked or not.
    QStringList programMarks() {
        return rows("SELECT PROGRAMA, REENVIO, TIPOREENVIO FROM TABPROGRAMA ORDER BY PROGRAMA");
    }

    audesp::test::SuiteFixture suite;
    FbAttachment db;
    audesp::test::ScriptedInteraction ui;
};

} // namespace audesp::planning::test
