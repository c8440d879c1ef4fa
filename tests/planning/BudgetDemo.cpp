/*
 * Checks planning documents by moving one amount at a time in the database, writing the document
 * again and looking at what moved. The caller hands in a document that has just been written, so
 * the log still holds its error lines; these are copied first, because every rewrite clears the
 * log. The checks of whole documents describe their amounts as tables made of a query, an update,
 * the start of the log line that names a row, and the paths where the amount may stand. A shared
 * check receives these tables together with a function that writes the document again.
 */
#include "BudgetDemo.h"

#include <QRegularExpression>

// The shared checks of the planning documents written from the demo's year.
namespace audesp::planning::test {

namespace {

// Elements holding sums of other amounts, so they move along with a cost; the shared check
// receives them apart from the paths where an amount has its place.
const QStringList kCostTotals{QStringLiteral("CustoTotalPrograma"), QStringLiteral("CustoAnualPrograma"),
                              QStringLiteral("DespesaTotalProgramas"), QStringLiteral("DespesaTotalAcoes"),
                              QStringLiteral("PrevisaoTotalReceitas")};
const QString kActionCost = QStringLiteral("/ValorCustoFinanceiro");

// The law in column `law` starts after `d`.
Sql later(const Sql& law, const QDate& d) {
    // The law is spliced in as SQL text while d is bound, so it has to be a column of the outer
    // query under an alias other than L. A law starting on d itself is not later, and a null
    // column or a law missing from PPA_CADASTRO gives false.
    return Sql("EXISTS (SELECT 1 FROM PPA_CADASTRO L WHERE L.CODLEI = ") + law +
           Sql(" AND L.DTINIALT > ?)", d);
}

// 1 when `condition` holds, else 0, as a column.
Sql flag(const Sql& condition) {
    // A condition that SQL leaves unknown, for example a comparison with a null column, gives 0.
    return Sql("CASE WHEN ") + condition + Sql(" THEN 1 ELSE 0 END");
}

// What the log's lines that name a change (by its lançamento, else by its decree, else by its
// ficha) say of it: left out of the whole document, or of the annex. A line that names it without
// saying so leaves it in its place.
struct Said {
    bool outOfDocument = false;
    bool outOfAnnex = false;
};
Said saidOf(const QStringList& lines, const QString& nlanc, const QString& ficha, const QString& decree) {
    const QRegularExpression byChange(QStringLiteral("lançamento (\\d+)"));
    const QRegularExpression byDecree(QStringLiteral("Decreto \"([^\"]*)\""));
    const QRegularExpression byFicha(QStringLiteral("ficha:? (\\d+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    Said said;
    for (const QString& line : lines) {
        const QRegularExpressionMatch change = byChange.match(line);
        const QRegularExpressionMatch decreeMatch = byDecree.match(line);
        const QRegularExpressionMatch fichaMatch = byFicha.match(line);
        // The most specific reference decides alone. A line with lançamento 12 and ficha 5 names
        // change 12 and not the other changes of ficha 5; a line with just ficha 5 names them all.
        const bool names = change.hasMatch() ? change.captured(1) == nlanc
                           : decreeMatch.hasMatch()
                               ? decreeMatch.captured(1) == decree
                               : fichaMatch.hasMatch() && fichaMatch.captured(1) == ficha;
        if (!names)
            continue;
        said.outOfDocument = said.outOfDocument || line.contains(u"fora da LOA atualizada");
        said.outOfAnnex = said.outOfAnnex || line.contains(u"fora do Anexo 18");
    }
    return said;
}

} // namespace

// Each change is nudged a cent away from zero and the document written again: what moves is where
// the change is. One dated up to the cut-off moves exactly one action's cost by that cent and, unless
// the annex has no column for it (the annulled side of an annulment, an extraordinary credit), one
// cell of one decree's statement; one dated later in the exercise moves nothing; one without a date,
// or dated after the exercise, moves nothing and is named. A change the log says is left out of the
// document (or of the annex) moves nothing there; one the log names without saying so is in its
// place all the same; none is ever in two places.
void BudgetDemo::expectEveryChangeInOnePlaceOrNamed(int q, const QByteArray& loa) {
    const QStringList lines = log.errors();
    const std::vector<Leaf> before = leavesOf(loa);
    // The quadrimester ends in month 4 * q, whose length differs: q = 1 gives 30 April, 2 gives 31
    // August and 3 gives 31 December. q = 0 would give no valid date.
    const QDate month(2016, 4 * q, 1);
    // The third date class also takes changes without a date, since a comparison with null is
    // never true. For q = 3 the cut-off is the year's end, so DEPOIS DO CORTE does not occur. The
    // last column counts the ficha's extraordinary credit rows in DESDIS.
    const QStringList changes = audesp::test::rows(
        db,
        Sql("SELECT Z.NLANC, Z.FICHA, Z.DECRETO, Z.IE, Z.VALOR, CASE WHEN Z.DTLAN <= ? THEN 'ATE O CORTE' "
            "WHEN Z.DTLAN <= ? THEN 'DEPOIS DO CORTE' ELSE 'SEM LUGAR' END, (SELECT COUNT(*) FROM DESDIS Y "
            "WHERE Y.FICHA = Z.FICHA AND Y.CREDITO = 'EX') FROM DESALD Z WHERE Z.VALOR <> 0 ORDER BY "
            "Z.NLANC",
            QDate(2016, 4 * q, month.daysInMonth()), QDate(2016, 12, 31)));
    for (const QString& row : changes) {
        SCOPED_TRACE(row.toStdString());
        const QStringList c = row.split(u'|');
        const QString &nlanc = c[0], &ficha = c[1], &decree = c[2], &ie = c[3];
        const QString when = c[5].trimmed();
        const Decimal valor = Decimal::parse(c[4]).value();
        const Said said = saidOf(lines, nlanc, ficha, decree);
        const Decimal cent = Decimal::fromCents(1);
        // 10.00 becomes 10.01 and -10.00 becomes -10.01, so the step never brings an amount to
        // zero or changes its sign.
        const Decimal nudge = valor.isNegative() ? -cent : cent;
        exec(Sql("UPDATE DESALD SET VALOR = VALOR + ? WHERE NLANC = ?", nudge, nlanc.toInt()));
        log.clear();
        const generation::StepResult result = loaAtual(q);
        const QByteArray moved = written(atual(q));
        // Undone before the first assertion: a failing ASSERT leaves the method at once and would
        // otherwise keep the changed amount in the database for the checks that follow.
        exec(Sql("UPDATE DESALD SET VALOR = VALOR - ? WHERE NLANC = ?", nudge, nlanc.toInt()));
        ASSERT_NE(result, generation::StepResult::NotWritten);
        expectAddsUp(moved);
        const std::vector<Leaf> after = leavesOf(moved);
        ASSERT_EQ(after.size(), before.size());
        int actions = 0;
        int statements = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(after[i].path, before[i].path);
            if (after[i].value == before[i].value)
                continue;
            const Decimal moves =
                Decimal::parse(after[i].value).value() - Decimal::parse(before[i].value).value();
            // Leaves that change under neither path, such as totals, are not counted; they are
            // left to expectAddsUp above.
            if (before[i].path.endsWith(u"/ValorCustoFinanceiro")) {
                ++actions;
                EXPECT_EQ(moves.toString(2), nudge.toString(2)) << before[i].path.toStdString();
            } else if (before[i].path.contains(u"/DemonstrativoAltOrcam/")) {
                ++statements;
                // The statement shows amounts without their sign: -10.00 moving to -10.01 adds a
                // cent here, while the action's cost above falls by one.
                EXPECT_EQ(moves.toString(2), cent.toString(2)) << before[i].path.toStdString();
            }
        }
        EXPECT_LE(actions, 1);
        EXPECT_LE(statements, 1);
        const std::string logText = lines.join(u'\n').toStdString();
        if (when == u"SEM LUGAR") {
            EXPECT_TRUE(said.outOfDocument) << logText;
        }
        // Both counters are zero or more, so a sum of 0 means that neither the cost nor the
        // statement moved.
        if (when != u"ATE O CORTE" || said.outOfDocument) {
            EXPECT_EQ(actions + statements, 0) << logText;
            continue;
        }
        EXPECT_EQ(actions, 1) << logText;
        // The statement is not required to move for an annulled amount or for a ficha with an EX
        // credit; then just the limit of one from above applies.
        const bool annulled = ie == u"1" && valor.isNegative();
        if (said.outOfAnnex) {
            EXPECT_EQ(statements, 0) << logText;
        } else if (!annulled && c[6] == u"0") {
            EXPECT_EQ(statements, 1) << logText;
        }
    }
}

void BudgetDemo::expectUpdatedAddsUp(int q, const QByteArray& loa) {
    const QStringList lines = log.errors();
    expectAddsUp(loa);
    expectEveryChangeInOnePlaceOrNamed(q, loa);
    // Without a decree the document declares nothing, and holds none of the budget.
    if (loa.contains("<DeclaracaoNegativa>"))
        return;
    const QDate d = cutoff(q);
    // The query returns the key columns first and then two codes: whether the document leaves the
    // amount out, and 1 when the amount is zero or null. The update goes by CODIGO, while the log
    // line names the ficha.
    std::vector<AmountTable> tables{
        {Sql("SELECT Y.CODIGO, Y.FICHA, ") + flag(Sql("Y.EXTRA = 'S'")) + Sql(", ") +
             flag(Sql("COALESCE(Y.DOTAC, 0) = 0")) + Sql(" FROM DESDIS Y ORDER BY Y.CODIGO"),
         [](const QStringList& key, const Decimal& by) {
             // There is no COALESCE here, so a null DOTAC stays null; the query has marked such a
             // row with 1.
             return Sql("UPDATE DESDIS SET DOTAC = DOTAC + ? WHERE CODIGO = ?", by, key[0].toInt());
         },
         [](const QStringList& key) {
             // The closing blank keeps ficha 1 from matching the line of ficha 12.
             return QStringLiteral("ERRO: Dotação da ficha ") + shownInLog(key[1]) + QLatin1Char(' ');
         },
         {kActionCost}}};
    // The revenue side is checked just when the document has the annex. RECDIS is left-joined to
    // the changes, so a change whose ficha has no revenue row stays in the list; neither the
    // missing row nor a missing date marks it as left out, so it has to be placed or named in the
    // log.
    if (loa.contains("<QuadroAnexo18>")) {
        tables.push_back(
            {Sql("SELECT R.FICHA, ") + flag(Sql("R.EXTRA = 'S'")) + Sql(", ") +
                 flag(Sql("COALESCE(R.TOTOR, 0) = 0")) + Sql(" FROM RECDIS R ORDER BY R.FICHA"),
             [](const QStringList& key, const Decimal& by) {
                 return Sql("UPDATE RECDIS SET TOTOR = TOTOR + ? WHERE FICHA = ?", by, key[0].toInt());
             },
             [](const QStringList& key) {
                 return QStringLiteral("ERRO: Receita da ficha ") + key[0] + QStringLiteral(" (");
             },
             {QStringLiteral("QuadroAnexo18/ReceitaPrevista")}});
        // A change dated later in the exercise is a later quadrimester's.
        tables.push_back(
            {Sql("SELECT Z.NLANC, ") +
                 flag(Sql("R.EXTRA = 'S' OR Z.DTLAN BETWEEN ? AND ?", d.addDays(1), QDate(2016, 12, 31))) +
                 Sql(", 0 FROM RECALP Z LEFT JOIN RECDIS R ON R.FICHA = Z.FICHA ORDER BY Z.NLANC"),
             [](const QStringList& key, const Decimal& by) {
                 return Sql("UPDATE RECALP SET VALOR = COALESCE(VALOR, 0) + ? WHERE NLANC = ?", by,
                            key[0].toInt());
             },
             [](const QStringList& key) {
                 return QStringLiteral("ERRO: Alteração da receita prevista ") + key[0] +
                        QStringLiteral(" (");
             },
             {QStringLiteral("QuadroAnexo18/ReceitaPrevista")}});
    }
    expectEveryAmountInOnePlaceOrNamed(
        db, tables, lines, loa,
        [&] {
            log.clear();
            loaAtual(q);
            return written(atual(q));
        },
        kCostTotals, expectAddsUp);
}

void BudgetDemo::expectInitialAddsUp(const QByteArray& loa) {
    const QStringList lines = log.errors();
    expectAddsUp(loa);
    // Both codes are the constant 0, so no row is excused: each DESORC amount has to be in an
    // action's cost or named in the log.
    const AmountTable budget[] = {
        {Sql("SELECT D.CODIGO, D.FICHA, 0, 0 FROM DESORC D ORDER BY D.CODIGO"),
         [](const QStringList& key, const Decimal& by) {
             return Sql("UPDATE DESORC SET DOTAC = COALESCE(DOTAC, 0) + ? WHERE CODIGO = ?", by,
                        key[0].toInt());
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Ficha do orçamento ") + shownInLog(key[1]) + QStringLiteral(" (");
         },
         {kActionCost}}};
    expectEveryAmountInOnePlaceOrNamed(
        db, budget, lines, loa,
        [&] {
            log.clear();
            LOA_INICIAL(planningEnv, {frame, dm});
            return written(QString::fromLatin1(kLoaInicial));
        },
        kCostTotals, expectAddsUp);
}

void BudgetDemo::expectPpaAddsUp(int q, const QByteArray& xml) {
    const QStringList lines = log.errors();
    // Qualified because the member of the same name hides the namespace's function from an
    // unqualified call.
    test::expectPpaAddsUp(xml);
    const QDate d = cutoff(q);
    // What the document keeps out by its rule: another document's program, as enacted what a later
    // law brought, as amended what a law brings after the cut-off or excluded up to it.
    const Sql programOut =
        q == 0 ? Sql("C.PPA = 'N' OR C.TIPO_LANC = 'IN'")
               : Sql("C.PPA = 'N' OR (C.TIPO_LANC = 'IN' AND ") + later(Sql("C.CODLEI"), d) + Sql(")");
    // programOut is a chain of ORs without outer brackets. More can be added with OR, as here, but
    // an AND would bind to its last term alone. It also expects the query to call PPA_PROGRAMA C,
    // and this one PPA_ACOES A.
    const Sql actionOut =
        q == 0 ? programOut + Sql(" OR A.TIPO_LANC = 'IN'")
               : programOut + Sql(" OR (A.TIPO_LANC = 'IN' AND ") + later(Sql("A.CODLEI"), d) +
                     Sql(") OR EXISTS (SELECT 1 FROM PPA_ACAOALT E INNER JOIN PPA_CADASTRO L ON L.CODLEI = "
                         "E.CODLEI WHERE E.CODACAO = A.CODACAO AND E.SITUACAO = 'EX' AND L.DTINIALT <= ?)",
                         d);
    expectEveryProgramListedOrNamed(
        db, Sql("SELECT C.PROGRAMA, ") + flag(programOut) + Sql(" FROM PPA_PROGRAMA C"), lines, xml,
        "CodigoPrograma");

    // An action whose program is missing stays in the list through the left join and is not marked
    // out on the program's account. In the revenue table a row of another letter is marked out
    // when a row of type C exists for the same code and administration: with types A and C for
    // code 2, C is the one that counts.
    std::vector<AmountTable> tables{
        {Sql("SELECT A.CODACAO, ") + flag(actionOut) +
             Sql(", 0 FROM PPA_ACOES A LEFT JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG ORDER BY A.CODACAO"),
         [](const QStringList& key, const Decimal& by) {
             return Sql("UPDATE PPA_ACOES SET ANO1 = COALESCE(ANO1, 0) + ? WHERE CODACAO = ?", by,
                        key[0].toInt());
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Ação do PPA ") + key[0] + QStringLiteral(" (");
         },
         {QStringLiteral("MFCFAno1/ValorCustoFinanceiro")}},
        {Sql("SELECT R.CODIGO, R.ADM, R.TIPO, ") +
             flag(Sql(
                 "R.CODIGO NOT IN (2, 6, 9, 14, 15, 16, 17, 39, 45, 49, 50, 51, 58, 59, 68, 69, 70, 71, 72, "
                 "73, "
                 "74, 75, 76, 78, 79, 80, 81, 82) OR (R.TIPO <> 'C' AND R.TIPO SIMILAR TO '[A-Z]' AND EXISTS "
                 "(SELECT 1 FROM PPA_RECEITA S WHERE S.CODIGO = R.CODIGO AND S.ADM = R.ADM AND S.TIPO = "
                 "'C'))")) +
             Sql(", 0 FROM PPA_RECEITA R ORDER BY R.CODIGO, R.ADM, R.TIPO"),
         [](const QStringList& key, const Decimal& by) {
             // The document writes an estimate without its sign: it moves away from zero.
             return Sql(
                 "UPDATE PPA_RECEITA SET ANO1 = CASE WHEN ANO1 < 0 THEN ANO1 - ? ELSE COALESCE(ANO1, 0) + ? "
                 "END WHERE CODIGO = ? AND ADM = ? AND TIPO = ?",
                 by, by, key[0].toInt(), key[1], key[2]);
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Receita do PPA %1 (administração %2, tipo %3,")
                 .arg(key[0], shownInLog(key[1]), shownInLog(key[2]));
         },
         {QStringLiteral("ValorAno1")}}};
    // The goals of the programs' indicators count at the same date as the actions (1 January as
    // enacted), with their changes in force then.
    const Sql goalOut =
        programOut + Sql(" OR (M.TIPO_LANC = 'IN' AND ") + later(Sql("M.CODLEI"), d) +
        Sql(") OR EXISTS (SELECT 1 FROM PPA_METAALT E INNER JOIN PPA_CADASTRO L ON L.CODLEI = "
            "E.CODLEI WHERE E.CODMETA = M.CODMETA AND E.SITUACAO = 'EX' AND L.DTINIALT <= ?)",
            d);
    // Unlike actionOut, goalOut compares the goal's own law with the cut-off even for q = 0, so a
    // goal brought by a law already in force then has to appear, unless its program is left out.
    tables.push_back(
        {Sql("SELECT M.CODMETA, ") + flag(goalOut) +
             Sql(", 0 FROM PPA_METAS M LEFT JOIN PPA_PROGRAMA C ON C.CODPROG = M.CODPROG ORDER BY M.CODMETA"),
         [](const QStringList& key, const Decimal& by) {
             return Sql("UPDATE PPA_METAS SET INDICER = COALESCE(INDICER, 0) + ? WHERE CODMETA = ?", by,
                        key[0].toInt());
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Indicador do PPA ") + key[0] + QStringLiteral(" (");
         },
         {QStringLiteral("IndicadorPlurianual/IndiceRecente")}});
    // A change is marked out when its law is later than the cut-off or the goal itself is out. A
    // row with SITUACAO EX whose law is dated in PPA_CADASTRO falls under one of the two: a law up
    // to d puts the goal in goalOut, and a later one is caught by later().
    tables.push_back(
        {Sql("SELECT Y.CODMETA, Y.CODLEI, ") + flag(later(Sql("Y.CODLEI"), d) + Sql(" OR ") + goalOut) +
             Sql(", 0 FROM PPA_METAALT Y LEFT JOIN PPA_METAS M ON M.CODMETA = Y.CODMETA LEFT JOIN "
                 "PPA_PROGRAMA C "
                 "ON C.CODPROG = M.CODPROG ORDER BY Y.CODMETA, Y.CODLEI"),
         [](const QStringList& key, const Decimal& by) {
             return Sql(
                 "UPDATE PPA_METAALT SET INDICER = COALESCE(INDICER, 0) + ? WHERE CODMETA = ? AND CODLEI = ?",
                 by, key[0].toInt(), key[1].toInt());
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Alteração do indicador do PPA %1 (lei %2,").arg(key[0], key[1]);
         },
         {QStringLiteral("IndicadorPlurianual/IndiceRecente")}});
    // Changes to actions belong to the amended documents; for q = 0 the table is not added, so
    // nothing is asked of them. Rows with SITUACAO EX are marked out whatever their law's date.
    if (q > 0)
        tables.push_back(
            {Sql("SELECT X.CODACAO, X.CODLEI, ") +
                 flag(Sql("X.SITUACAO = 'EX' OR ") + later(Sql("X.CODLEI"), d) + Sql(" OR ") + actionOut) +
                 Sql(", 0 FROM PPA_ACAOALT X LEFT JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO LEFT JOIN "
                     "PPA_PROGRAMA C ON C.CODPROG = A.CODPROG ORDER BY X.CODACAO, X.CODLEI"),
             [](const QStringList& key, const Decimal& by) {
                 return Sql(
                     "UPDATE PPA_ACAOALT SET ANO1 = COALESCE(ANO1, 0) + ? WHERE CODACAO = ? AND CODLEI = ?",
                     by, key[0].toInt(), key[1].toInt());
             },
             [](const QStringList& key) {
                 return QStringLiteral("ERRO: Alteração da ação do PPA %1 (lei %2,").arg(key[0], key[1]);
             },
             {QStringLiteral("MFCFAno1/ValorCustoFinanceiro")}});
    expectEveryAmountInOnePlaceOrNamed(
        db, tables, lines, xml,
        [&] {
            log.clear();
            ppa(q);
            return written(ppaName(q));
        },
        kCostTotals, [](const QByteArray& moved) { test::expectPpaAddsUp(moved); });
}

void BudgetDemo::expectLdoAddsUp(int q, const QByteArray& xml) {
    const QStringList lines = log.errors();
    test::expectLdoAddsUp(xml);
    const QDate d = cutoff(q);
    // Exclusion by a law in force at the cut-off counts for q = 0 alone. For later quadrimesters
    // an excluded program is not marked out on that ground, so it still has to be listed or named.
    const Sql out =
        q == 0 ? Sql("C.LDO = 'N' OR (C.TIPO_LANC = 'IN' AND ") + later(Sql("C.CODLEI"), d) +
                     Sql(") OR EXISTS (SELECT 1 FROM PPA_PROGALT E INNER JOIN PPA_CADASTRO L ON "
                         "L.CODLEI = E.CODLEI WHERE E.CODPROG = C.CODPROG AND E.SITUACAO = 'EX' AND "
                         "L.DTINIALT <= ?)",
                         d)
               : Sql("C.LDO = 'N' OR (C.TIPO_LANC = 'IN' AND ") + later(Sql("C.CODLEI"), d) + Sql(")");
    expectEveryProgramListedOrNamed(db, Sql("SELECT C.PROGRAMA, ") + flag(out) + Sql(" FROM PPA_PROGRAMA C"),
                                    lines, xml, "CodigoPrograma");
    // A goal or a debt of another number is one the document does not send; one without its value
    // one it cannot hold, named.
    const AmountTable tables[] = {
        {Sql("SELECT G.COD, ") +
             flag(Sql("TRIM(TRAILING FROM G.COD) SIMILAR TO '[1-9][0-9]*' AND G.COD NOT IN ('1', '3', '5', "
                      "'6')")) +
             Sql(", CASE WHEN G.VCRRA IS NULL THEN 2 ELSE 0 END FROM LDO_META G ORDER BY G.COD"),
         [](const QStringList& key, const Decimal& by) {
             // A null VCRRA stays null under this update; the query gives such a row code 2.
             // Numbers other than 1, 3, 5 and 6 are marked out: 2 is, while a text such as X or 01
             // is not and has to be placed or named. TRIM drops the blanks at the end before the
             // pattern is tried.
             return Sql("UPDATE LDO_META SET VCRRA = VCRRA + ? WHERE COD = ?", by, key[0]);
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Meta fiscal da LDO ") + shownInLog(key[0]) + QStringLiteral(" (");
         },
         {QStringLiteral("MetasFiscais/MetasReceitasAnuais"),
          QStringLiteral("MetasFiscais/MetasDespesasAnuais"),
          QStringLiteral("MetasFiscais/ResultadoPrimario"), QStringLiteral("MetasFiscais/ResultadoNominal")}},
        {Sql("SELECT G.CODIGO, ") +
             flag(Sql(
                 "TRIM(TRAILING FROM G.CODIGO) SIMILAR TO '[1-9][0-9]*' AND G.CODIGO NOT IN ('1', '2')")) +
             Sql(", CASE WHEN G.VALOR IS NULL THEN 2 ELSE 0 END FROM LDO_AUDESP G ORDER BY G.CODIGO"),
         [](const QStringList& key, const Decimal& by) {
             // Same scheme, with 1 and 2 as the codes the document sends: 3 is marked out, 03 is
             // not.
             return Sql("UPDATE LDO_AUDESP SET VALOR = VALOR + ? WHERE CODIGO = ?", by, key[0]);
         },
         [](const QStringList& key) {
             return QStringLiteral("ERRO: Dívida da LDO ") + shownInLog(key[0]) + QStringLiteral(" (");
         },
         {QStringLiteral("MetasFiscais/MontanteDaDividaFlutuante"),
          QStringLiteral("MetasFiscais/MontanteDaDividaFundada")}}};
    expectEveryAmountInOnePlaceOrNamed(
        db, tables, lines, xml,
        [&] {
            log.clear();
            ldo(q);
            return written(ldoName(q));
        },
        {}, [](const QByteArray& moved) { test::expectLdoAddsUp(moved); });
}

} // namespace audesp::planning::test
