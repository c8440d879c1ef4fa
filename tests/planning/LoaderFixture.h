/*
 * Gives planning tests an in-memory view of a small four-year plan: helpers insert laws, programs,
 * actions and changes as rows, and the datasets in `dm` read the same database. SetUp lays down
 * the organs, units and two base laws that the helpers refer to by code. A test then adds
 * programs, the actions that point at them by `codprog`, and changes that point at an action and a
 * law. Results are compared as plain text through `rowsOf` and `sumario`.
 */
#pragma once

#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "generation/RunEnv.h"
#include "planning/PlanningLoaders.h"

#include "monthly/MonthlyFixture.h"

#include <QDate>
#include <QStringList>

#include <array>

namespace audesp::planning::test {

// The data module's connections, all on the test's year database.
inline DataModuleConnections connectionsOn(FbAttachment& db) {
    // Captures `db` by reference, so the attachment must outlive every copy of this function.
    const auto attach = [&db]() -> FbAttachment& { return db; };
    return {attach, attach, attach, attach};
}

// An action's goals (META1..META4) and costs (ANO1..ANO4) of the plan's four years.
struct Amounts {
    // Index 0 is META1. With the plan starting in 2014, exercise 2016 is its third year, index 2.
    // A default `Amounts` writes zeros, not NULL.
    std::array<int, 4> metas{};
    std::array<int, 4> anos{};
};

// A year database of exercise 2016 (entity 1, court code 5) with its budget and executing units,
// the PPA law of 2014 and the LDO law of 2016, and the data module's planning datasets over it.
class LoaderDb : public monthly::test::MonthlyDb {
public:
    // The base SetUp runs first because the inserts below need the database it prepares.
    void SetUp() override {
        MonthlyDb::SetUp();
        // Organs 01 and 02, each with a unit 01, are the ones `action` can name and still find
        // registered here.
        exec("INSERT INTO TABORGAO (PODER, ORGAO, CODAUDESP) VALUES ('02', '01', 21)");
        exec("INSERT INTO TABORGAO (PODER, ORGAO, CODAUDESP) VALUES ('02', '02', 22)");
        exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODAUDESP) VALUES ('02', '01', '01', 211)");
        exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODAUDESP) VALUES ('02', '02', '01', 221)");
        law(1, "PPA", "NV", "2014-01-01", 2014);
        law(2, "LDO", "NV", "2016-01-01", 2016);
        resetSumario(dm.Sumario);
    }

    // Expects yyyy-MM-dd; other text yields an invalid QDate rather than an error.
    static QDate date(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

    // `anoini` is the last parameter but is bound before the start date, following the column
    // list. Amendments keep its default, 2016.
    void law(int codlei, const char* modulo, const char* tipoLanc, const char* start, int anoini = 2016) {
        exec(Sql(
            "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, ANOINI, DTINIALT) VALUES (?, ?, ?, ?, ?)",
            codlei, QString::fromLatin1(modulo), QString::fromLatin1(tipoLanc), anoini, date(start)));
    }
    // An amending law ("AL") starting on `start`.
    void amendment(int codlei, const char* start) { law(codlei, "ALT", "AL", start); }

    // `codprog` is the key that actions refer to, while `programa` is the printed number: "0001"
    // gives the justification "J0001" and the name "PROGRAMA 0001".
    void program(int codprog, const char* programa, int codlei, const char* tipoLanc, const char* ppa = "S",
                 const char* ldo = "S", const char* tipo = "P") {
        exec(Sql("INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, CODLEI, TIPO_LANC, PPA, LDO, JUSTIF) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 codprog, QString::fromLatin1(programa), codlei, QString::fromLatin1(tipoLanc),
                 QString::fromLatin1(ppa), QString::fromLatin1(ldo), QStringLiteral("J") + programa));
        // UPDATE OR INSERT matches on the table's primary key, so a program already registered is
        // updated instead of failing as a duplicate.
        exec(Sql("UPDATE OR INSERT INTO TABPROGRAMA (PROGRAMA, NOME, TIPO) VALUES (?, ?, ?)",
                 QString::fromLatin1(programa), QStringLiteral("PROGRAMA ") + programa,
                 QString::fromLatin1(tipo)));
    }

    // An action of program `codprog` in entity 1, unit 02.01.01 (or 02.`orgao`.01).
    void action(int codacao, int codprog, const char* projativ, const char* tipoLanc, int codlei,
                Amounts a = {}, const char* orgao = "01") {
        exec(Sql(
            "UPDATE OR INSERT INTO TABPROJATIV (PROJATIV, TIPO, NOME, INDICADOR, UNIDADE) VALUES (?, '2', ?, "
            "'INDICADOR', 'UNIDADE')",
            QString::fromLatin1(projativ), QStringLiteral("ACAO ") + projativ));
        // The organ's placeholder comes before those of the program and action, so the bound
        // values must keep this order.
        exec(Sql(
            "INSERT INTO PPA_ACOES (CODACAO, EMPRESA, PODER, ORGAO, UNIDADE, CODPROG, PROJATIV, FUNCAO, "
            "SUBFUNCAO, TIPO_LANC, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4) VALUES (?, 1, "
            "'02', ?, '01', ?, ?, '04', '122', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            codacao, QString::fromLatin1(orgao), codprog, QString::fromLatin1(projativ),
            QString::fromLatin1(tipoLanc), codlei, a.metas[0], a.metas[1], a.metas[2], a.metas[3], a.anos[0],
            a.anos[1], a.anos[2], a.anos[3]));
    }
    // Adds only the change row; the law's start date comes from a `law` or `amendment` call with
    // the same `codlei`.
    void actionChange(int codacao, int codlei, const char* situacao, Amounts a = {}) {
        exec(
            Sql("INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, SITUACAO, META1, META2, META3, META4, ANO1, ANO2, "
                "ANO3, ANO4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                codacao, codlei, QString::fromLatin1(situacao), a.metas[0], a.metas[1], a.metas[2],
                a.metas[3], a.anos[0], a.anos[1], a.anos[2], a.anos[3]));
    }

    PlanningData data() { return {env, dm}; }

    // The rows of `ds` in its order, each as the named fields' text joined by "|".
    static QStringList rowsOf(ClientDataSet& ds, const QStringList& fields) {
        // Fields "CODPROG" and "PROGRAMA" of one row could give "1|0001"; an empty dataset gives
        // an empty list.
        QStringList out;
        for (int i = 0; i < ds.recordCount(); ++i) {
            QStringList values;
            for (const QString& field : fields)
                values << ds.recordAt(i).fieldByName(field).asString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    QString sumario(const char* field) {
        return dm.Sumario.fieldByName(QString::fromLatin1(field)).asString();
    }

    // `db` and `log` come from the base class, so they exist before these members are built and
    // outlive them.
    generation::RunEnv env{db, log};
    // Built before SetUp runs, which is why it receives functions that return the attachment when
    // called.
    SharedDataSets dm{connectionsOn(db), {}};
};

} // namespace audesp::planning::test
