#pragma once

#include "bindings/DocumentWriter.h"
#include "generation/StepResult.h"
#include "planning/PlanningSteps.h"
#include "support/PackageValidity.h"

#include "LoaderFixture.h"

#include <QDir>
#include <QFile>

namespace audesp::planning::test {

// The loaders' year database (exercise 2016, entity 1 with court code 5) with a small plan that
// every planning document reads: the budget law of 2015, the PPA law of 2013 for 2014-2017 and
// the LDO law of 2015 (both with their numbers and dates), and
// - program 0001 "GESTÃO PÚBLICA" (type P, classification 1) with two indicators, the first
//   still without its court code, and its action 2001;
// - program 0002 "PREVIDÊNCIA" (type A, classification 2) without indicators, and its action
//   1001;
// - in the 3rd quadrimester the amending law 1.610/2016 (from 1 October) that includes program
//   0003 with its indicator and action 1002, a supplementary law 1.620/2016 with decree 78 of
//   November, decree 77 of October under the budget law and decree 12 of March.
// Documents are written into the output folder, dated 2 May 2016.
class PlanDb : public LoaderDb {
public:
    void SetUp() override {
        LoaderDb::SetUp();
        exec("INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, DTVIGENCIA) VALUES ('1.500', '2015-11-20', "
             "'2015-11-23', '2016-01-01')");
        exec("UPDATE PPA_CADASTRO SET LEI = '1.200', DTLEI = '2013-10-01', DTPUBL = '2013-10-03', VIGINI = "
             "'2014-01-01' WHERE CODLEI = 1");
        exec("UPDATE PPA_CADASTRO SET LEI = '1.450', DTLEI = '2015-06-10', DTPUBL = '2015-06-12', VIGINI = "
             "'2016-01-01' WHERE CODLEI = 2");

        program(1, "0001", 1, "NV");
        exec("UPDATE TABPROGRAMA SET NOME = 'GESTÃO PÚBLICA', CLASSIF = '1', OBJETIVO = 'ATENDER O CIDADÃO' "
             "WHERE PROGRAMA = '0001'");
        exec("UPDATE PPA_PROGRAMA SET JUSTIF = 'SERVIÇOS À POPULAÇÃO' WHERE CODPROG = 1");
        goal(7, std::nullopt, 1, 1, "NV", "ÍNDICE DE SATISFAÇÃO", "PERCENTUAL");
        goal(8, 108, 1, 1, "NV", "ATENDIMENTOS", "UNIDADE");
        action(1, 1, "2001", "NV", 1);
        actionRegister("2001", "2", "MANUTENÇÃO DA GESTÃO", "SERVIÇOS MANTIDOS", "UNIDADE");

        program(2, "0002", 1, "NV", "S", "S", "A");
        exec(
            "UPDATE TABPROGRAMA SET NOME = 'PREVIDÊNCIA', CLASSIF = '2', OBJETIVO = 'PAGAR BENEFÍCIOS' WHERE "
            "PROGRAMA = '0002'");
        exec("UPDATE PPA_PROGRAMA SET JUSTIF = 'APOSENTADOS' WHERE CODPROG = 2");
        action(2, 2, "1001", "NV", 1);
        actionRegister("1001", "1", "CONSTRUÇÃO DE ESCOLA", "ESCOLAS CONSTRUÍDAS", "UNIDADE");

        exec("INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT, LEI, DTLEI, DTPUBL, "
             "JUSTIFICA) VALUES (3, 'ALT', 'AL', 2016, '2016-10-01', '1.610', '2016-09-20', '2016-09-22', "
             "'INCLUI O PROGRAMA DE SANEAMENTO')");
        program(3, "0003", 3, "IN");
        exec(
            "UPDATE TABPROGRAMA SET NOME = 'SANEAMENTO BÁSICO', CLASSIF = '1', OBJETIVO = 'LEVAR ÁGUA' WHERE "
            "PROGRAMA = '0003'");
        exec("UPDATE PPA_PROGRAMA SET JUSTIF = 'BAIRROS SEM REDE' WHERE CODPROG = 3");
        goal(9, 109, 3, 3, "IN", "DOMICÍLIOS ATENDIDOS", "DOMICÍLIO");
        action(3, 3, "1002", "IN", 3);
        actionRegister("1002", "1", "REDE DE ESGOTO", "REDES CONSTRUÍDAS", "METRO");

        decree("12", "2016-03-10", "2016-03-11", "1.500", "2015-11-20", "SUPLEMENTAÇÃO DE MARÇO");
        decree("77", "2016-10-05", "2016-10-06", "1.500", "2015-11-20", "SUPLEMENTAÇÃO DE OUTUBRO");
        decree("78", "2016-11-10", "2016-11-11", "1.620", "2016-11-01", "CRÉDITO ESPECIAL");
    }

    void goal(int codmeta, std::optional<int> codtce, int codprog, int codlei, const char* tipoLanc,
              const char* descricao, const char* unidade) {
        exec(Sql("INSERT INTO PPA_METAS (CODMETA, CODTCE, CODPROG, CODLEI, TIPO_LANC, DESCRICAO, UNIDADE, "
                 "INDICER, INDICEF, ANO1, ANO2, ANO3, ANO4) VALUES (?, ?, ?, ?, ?, ?, ?, 60, 80, 65, 70, 75, "
                 "80)",
                 codmeta, codtce ? FbValue(*codtce) : FbValue(), codprog, codlei,
                 QString::fromLatin1(tipoLanc), QString::fromUtf8(descricao), QString::fromUtf8(unidade)));
    }
    void actionRegister(const char* projativ, const char* tipo, const char* nome, const char* indicador,
                        const char* unidade) {
        exec(Sql("UPDATE TABPROJATIV SET TIPO = ?, NOME = ?, INDICADOR = ?, UNIDADE = ? WHERE PROJATIV = ?",
                 QString::fromLatin1(tipo), QString::fromUtf8(nome), QString::fromUtf8(indicador),
                 QString::fromUtf8(unidade), QString::fromLatin1(projativ)));
    }
    void decree(const char* decreto, const char* dtlan, const char* datapub, const char* lei,
                const char* dtlei, const char* historico) {
        exec(
            Sql("INSERT INTO CADDECRETO (DECRETO, DTLAN, DATAPUB, LEI, DTLEI, HISTORICO) VALUES (?, ?, ?, ?, "
                "?, ?)",
                QString::fromLatin1(decreto), date(dtlan), date(datapub), QString::fromLatin1(lei),
                date(dtlei), QString::fromUtf8(historico)));
    }

    // The run's context: exercise 2016, entity 5, municipality 7107, the quadrimester chosen.
    PlanningContext context(Package package = Package::Inicial, int quadrimester = 0) const {
        PlanningContext c;
        c.choices.package = package;
        c.choices.quadrimester = quadrimester;
        c.ano = QStringLiteral("2016");
        c.diretorioXml = outputFolder();
        c.codigoMunicipio = QStringLiteral("7107");
        c.codigoEntidade = QStringLiteral("5");
        c.creationDate = QDate(2016, 5, 2);
        return c;
    }

    QString path(const QString& name) const { return QDir(outputFolder()).filePath(name); }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return audesp::test::validated(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), name);
    }
    // The file log as "description|image" rows.
    QStringList rowStates() const {
        QStringList out;
        for (const generation::FileLogRow& r : log.rows())
            out << r.description + "|" + QString::number(static_cast<int>(r.image));
        return out;
    }

    xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
};

} // namespace audesp::planning::test
