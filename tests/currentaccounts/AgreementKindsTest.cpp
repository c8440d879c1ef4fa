/*
 * Runs the generation for kinds 18 to 26 and compares what it leaves behind at three points: the
 * staging tables, the XML and the log. A test puts entries in the journal table CONDIA_TCE through
 * kindEntry, whose amounts are debit and credit in cents and whose last detail argument overrides
 * single columns, and then calls run for a month. The staged row shows how the journal's columns
 * were read, the XML how they were sent, and the log which lines were told. Openings depend on the
 * month before, so tests of continuity stage February before March.
 */
#include "KindsFixture.h"
#include "support/PackageValidity.h"

#include <algorithm>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// Kinds (18) to (26): the daily collection, the advances, the agreements, the contracts and the
// pre-commitments.
class AgreementKinds : public KindsDb {
public:
    // Runs group "Parte 5" alone, whose kinds see the journal's revenue codes as they are (group
    // "Parte 1" rewrites those with points), and gives its file's text without blanks between tags.
    generation::StepResult runPart5(int month, QString& xml) {
        generation::RunContext ctx = context(choices(month));
        // Clearing the choices first leaves index 4, the fifth part, as the only one switched on;
        // the file it writes bears the suffix _Parte5.
        ctx.choices.parts = {};
        ctx.choices.parts[4] = true;
        const generation::StepResult result = run(ctx);
        QFile f(
            ctx.diretorioXml +
            nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-ISOLADO"), QStringLiteral("2016"), month) +
            QStringLiteral("_Parte5"));
        xml = f.open(QIODevice::ReadOnly)
                  ? QString::fromLatin1(f.readAll()).replace(QRegularExpression(">\\s+<"), "><")
                  : QString();
        return result;
    }
};

// The line of asterisks that closes the block of inversions in the log.
const QString kStars(101, QLatin1Char('*'));

// Ties a kind's number to its staging table, so that tests running over several kinds can build
// their queries from the number alone.
struct KindTable {
    int kind;
    const char* table;
    const char* item;
};
const KindTable kTables[] = {
    {18, "ADP_CCR_ARRECADACAODIARIA", "ArrecadacaoDiaria"},
    {19, "ADP_CCR_CONCADIANTAMENTO", "ConcessaoAdiantamentos"},
    {20, "ADP_CCR_UTILADIANTAMENTO", "UtilizadoAdiantamentos"},
    {21, "ADP_CCR_DEVOLADIANTAMENTO", "DevolucaoAdiantamentos"},
    {22, "ADP_CCR_CONCESSAOCONVENIO", "ConcessaoConvenios"},
    {23, "ADP_CCR_RECEBCONVENIO", "RecebimentoConvenios"},
    {24, "ADP_CCR_QUITACAOCONVENIO", "QuitacaoConvenios"},
    {25, "ADP_CCR_CONTRATOS", "Contratos"},
    {26, "ADP_CCR_PREEMPENHO", "PreEmpenho"},
};
// The name is picked at run time, so it goes through Sql::identifier before being joined to the
// literal parts of a statement. A number that is not in the list gives an empty Sql, which would
// leave the statement without its table: add a kind to kTables before using it here.
Sql tableOf(int kind) {
    for (const KindTable& t : kTables)
        if (t.kind == kind)
            return Sql::identifier(QString::fromUtf8(t.table));
    return Sql();
}

TEST_F(AgreementKinds, DailyCollectionByDayRevenueCodeAndApplicationCode) {
    // A case changes only the columns it names; the rest keeps the fixture's values, which give
    // 11125001, source 01 and code 110000, the group 110 followed by the detail 000. Group 001
    // with 000 becomes 11000, not 001000. Group 264 with 003 is staged as 264003 and sent as
    // 2642003. A blank group with a blank detail stages null and sends no CodigoAplicacao, while a
    // blank group with detail 001 keeps its blank, as " 001".
    const struct {
        const char* name;
        Detail detail;
        const char* staged; // CLASSIFICACAO|FONTERECURSOS|CODIGOAPLICACAO|MESDIA
        const char* item;   // the item from ClassificacaoEconomicaReceita to MesDia
        QStringList lines;
    } cases[] = {
        {"group 001 is 11000 whatever its detail",
         {{"VINGRUPO", "001"}, {"VINCODIGO", "000"}},
         "11125001|01|11000|2016-03-10",
         "<ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita><FonteRecursos>01</"
         "FonteRecursos>"
         "<CodigoAplicacao>11000</CodigoAplicacao><MesDia>2016-03-10</MesDia>",
         {}},
        {"no group nor detail",
         {{"VINGRUPO", "  "}, {"VINCODIGO", ""}},
         "11125001|01|<null>|2016-03-10",
         "<ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita><FonteRecursos>01</"
         "FonteRecursos>"
         "<MesDia>2016-03-10</MesDia>",
         {"(18)ARRECADAÇÃODIARIA - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER "
          "VAZIO"}},
        {"a revenue code with points is staged as read",
         {{"CODRE", "1112.50.01"}},
         "1112.50.01|01|110000|2016-03-10",
         "<ClassificacaoEconomicaReceita>1112.50.01</ClassificacaoEconomicaReceita><FonteRecursos>01"
         "</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao><MesDia>2016-03-10</MesDia>",
         {}},
        {"a refused revenue code is told and sent as read",
         {{"CODRE", "19990000"}},
         "19990000|01|110000|2016-03-10",
         "<ClassificacaoEconomicaReceita>19990000</ClassificacaoEconomicaReceita><FonteRecursos>01"
         "</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao><MesDia>2016-03-10</MesDia>",
         {"(18)ARRECADAÇÃODIARIA - ERRO: MÓDULO CONTAS -  CODIGO DE RECEITA 19990000 INVÁLIDO PARA AUDESP"}},
        {"group 264 takes its 2 in the item only",
         {{"VINGRUPO", "264"}, {"VINCODIGO", "003"}},
         "11125001|01|264003|2016-03-10",
         "<ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita><FonteRecursos>01"
         "</FonteRecursos><CodigoAplicacao>2642003</CodigoAplicacao><MesDia>2016-03-10</MesDia>",
         {}},
        {"a blank group with a detail is this row's line",
         {{"VINGRUPO", " "}, {"VINCODIGO", "001"}},
         "11125001|01| 001|2016-03-10",
         "<ClassificacaoEconomicaReceita>11125001</ClassificacaoEconomicaReceita><FonteRecursos>01"
         "</FonteRecursos><CodigoAplicacao> 001</CodigoAplicacao><MesDia>2016-03-10</MesDia>",
         {"(18)ARRECADAÇÃODIARIA - ERRO: CAMPO \"VINGRUPO\" DO DIÁRIO NÃO É NUMÉRICO:  "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the journal is emptied between cases. That the query below still finds a single row
        // for March shows that a new run replaces the month's staged rows.
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(18, QDate(2016, 3, 10), 10000, 0, c.detail);
        QString xml;
        // A line in the log does not hold the file back: the result changes to
        // WrittenWithProblems, and the item is still looked for in the XML below.
        EXPECT_EQ(runPart5(3, xml), c.lines.isEmpty() ? generation::StepResult::Written
                                                      : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(linesStartingWith("(18)"), c.lines) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT CLASSIFICACAO, FONTERECURSOS, CODIGOAPLICACAO, MESDIA FROM "
                       "ADP_CCR_ARRECADACAODIARIA WHERE MES = '03'"),
                  QStringList{c.staged});
        // The text runs from the item's opening tag to its account without a gap, so an element
        // too many, or one out of order, breaks the match just as a wrong value does.
        EXPECT_TRUE(xml.contains("<ArrecadacaoDiaria><Entidade>5</Entidade>" + QString(c.item) +
                                 "<ContaContabil>811210100</ContaContabil>"))
            << xml.toStdString();
        // The log's row for the kind must agree with the lines: one line is enough to turn its
        // image from Generated to Incorrect.
        EXPECT_EQ(logRow("(18)ArrecadacaoDiaria").image,
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
    }
}

TEST_F(AgreementKinds, EachDayOfCollectionIsOneItem) {
    kindEntry(18, QDate(2016, 3, 10), 10000, 0);
    kindEntry(18, QDate(2016, 3, 10), 2500, 0);
    // The day of the item comes from DATA_XML, not from the date of the entry. The fixture leaves
    // it at 2016-03-10 whatever the entry's date, so a second day has to be given here as well.
    kindEntry(18, QDate(2016, 3, 11), 4000, 0, {{"DATA_XML", "2016-03-11"}});
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // The two entries of the 10th are summed into one row, 100.00 + 25.00 = 125.00, and the 11th
    // keeps its own 40.00.
    EXPECT_EQ(rows("SELECT MESDIA, MOVIMENTODEBITO FROM ADP_CCR_ARRECADACAODIARIA ORDER BY CODIGO"),
              (QStringList{"2016-03-10|125.00", "2016-03-11|40.00"}));
    EXPECT_EQ(values(written(), "MesDia"), (QStringList{"2016-03-10", "2016-03-11"}));
    // The package as a whole must also pass the package check, not just the values picked out
    // above.
    EXPECT_EQ(audesp::test::packageErrors(written()), QStringList{});
}

TEST_F(AgreementKinds, ACollectionTheAccountsModuleDoesNotHoldIsToldAfterTheItems) {
    // The accounts module's side of the comparison: a receipt of 150000 cents tied to its revenue
    // line through FICHA 1.
    RowBuilder(db, "RECDIS").set("FICHA", 1).set("EMPRESA", 1).set("EXTRA", "N").insert();
    RowBuilder(db, "RECEIT")
        .set("CODIGO", 1)
        .set("FICHA", 1)
        .set("DTLAN", FbValue(QDate(2016, 3, 10)))
        .set("VAREC", FbValue(Decimal::fromCents(150000)))
        .insert();
    account("621200000", "C", ""); // of no kind: the detail leaves it out
    // The journal's side: a credit of 100000 cents. The log then sets 1.500,00 against 1.000,00;
    // the 100.00 of the kind's own entry below is on another account and does not enter that
    // total.
    entry(QDate(2016, 3, 10), 4, "621200000", 0, 100000, {});
    kindEntry(18, QDate(2016, 3, 10), 10000, 0);
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    // The whole log is compared, so this block must be the only thing told. No line starts with
    // "(18)", yet the row of the kind is marked Incorrect further down.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"Receitas orçamentárias lançadas até o periodo não estão atualizadas no diário Razão. ",
                     "Efetue novamente no diário razão os lançamentos de rotina do periodo ! ",
                     "-----------------TOTAL ORÇAMENTÁRIO DE RECEITAS------------------------",
                     "MODULO CONTAS        =1.500,00", "MÓDULO DIÁRIO-AUDESP =1.000,00",
                     QString(71, QLatin1Char('-'))}));
    // The difference does not stop the item from being sent.
    EXPECT_EQ(values(written(), "MesDia"), QStringList{"2016-03-10"});
    EXPECT_EQ(logRow("(18)ArrecadacaoDiaria").image, generation::LogImage::Incorrect);
}

TEST_F(AgreementKinds, TheCreditorOfAnAdvanceByItsType) {
    // The type is one digit in the journal and two in the staged row and in the Tipo attribute,
    // and it alone picks the element that holds the number: the same fourteen digits go out under
    // each of the four.
    const struct {
        const char* tipo;
        const char* staged;
        const char* child;
    } types[] = {{"1", "01", "gen:CNPJ"},
                 {"2", "02", "gen:CPF"},
                 {"3", "03", "gen:IdentificacaoEspecial"},
                 {"4", "04", "gen:InscricaoGenerica"}};
    for (const int kind : {19, 20}) {
        for (const auto& t : types) {
            SCOPED_TRACE(QStringLiteral("(%1) %2").arg(kind).arg(t.tipo).toStdString());
            exec("DELETE FROM CONDIA_TCE");
            // UO is blanked in the entry, and 21 and 2101 are expected all the same: the units are
            // not read from that column. They are lost when CODLO changes, as the test of blank
            // details shows with 990101.
            kindEntry(kind, QDate(2016, 3, 10), 10000, 0, {{"FORN_TIPO", t.tipo}, {"UO", std::nullopt}});
            EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
            // Only kind 19 has an application period, so its column and its value are added
            // together, here and in the query, to keep the two lists in step.
            const QString period = kind == 19 ? QStringLiteral("|1") : QString();
            EXPECT_EQ(
                rows("SELECT ORGAO, UO, UE, NUMEROEMPENHO, ANOEMPENHO, TIPOCREDOR, NUMEROCREDOR" +
                     (kind == 19 ? Sql(", PERIODOAPLICACAO") : Sql()) + " FROM " + tableOf(kind) +
                     " WHERE MES = '03'"),
                QStringList{QStringLiteral("5|21|2101|7|2016|%1|12345678000190").arg(t.staged) + period});
            const QString credor =
                QStringLiteral("<Credor><%1 Tipo=\"%2\"><gen:Numero>12345678000190</gen:Numero></%1>"
                               "</Credor>")
                    .arg(t.child, t.staged);
            // Both kinds open with the same body, units and commitment number, and part only after
            // it: 19 goes on with the period and the payment date, 20 with the date of the
            // rendering of accounts.
            const QString head =
                "<EntidadeOrcamentaria><gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101"
                "</gen:UE></EntidadeOrcamentaria><NumeroEmpenho><gen:Numero>7</gen:Numero>"
                "<gen:Ano>2016</gen:Ano></NumeroEmpenho>";
            const QString item =
                kind == 19
                    ? "<ConcessaoAdiantamentos>" + head +
                          "<PeriodoAplicacao>1</PeriodoAplicacao><DataPagamento>2016-03-10</DataPagamento>" +
                          credor + "<ContaContabil>811220100</ContaContabil>"
                    : "<UtilizadoAdiantamentos>" + head +
                          "<DataPrestacaoContas>2016-03-10</DataPrestacaoContas>" + credor +
                          "<ContaContabil>811230100</ContaContabil>";
            EXPECT_TRUE(compact().contains(item)) << written().toStdString();
            // Validity is checked for each type, as each puts a different element under Credor.
            EXPECT_EQ(audesp::test::packageErrors(written()), QStringList{});
        }
    }
}

TEST_F(AgreementKinds, OneAdvanceInTwoApplicationPeriodsIsTwoCurrentAccounts) {
    // The two entries differ in AD_PERIODO and in nothing else of their detail. Were the period no
    // part of the key, they would merge into one balance of 150.00 instead of 100.00 and 50.00.
    kindEntry(19, QDate(2016, 3, 10), 10000, 0, {{"AD_PERIODO", "1"}});
    kindEntry(19, QDate(2016, 3, 10), 5000, 0, {{"AD_PERIODO", "2"}});
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT PERIODOAPLICACAO, SALDOFINAL FROM ADP_CCR_CONCADIANTAMENTO ORDER BY CODIGO"),
              (QStringList{"1|100.00", "2|50.00"}));
    EXPECT_EQ(values(written(), "PeriodoAplicacao"), (QStringList{"1", "2"}));
}

// The lines of a row whose detail is blank or no number, in the kind's order; the row is staged.
TEST_F(AgreementKinds, BlankAndUnreadableDetailsAreToldPerRow) {
    // The order of the lines is part of what is checked and changes with the kind: 19 and 23 tell
    // the creditor's number before its type, 20 and 22 the type before the number. A value that is
    // not a number is staged as null, like a blank one, but its line quotes what was read:
    // AD_PERIODO "A" ends in "NÃO É NUMÉRICO: A". The fields beside it are kept, so a type "X"
    // still leaves the creditor's number staged.
    const struct {
        int kind;
        Detail detail;
        QStringList lines; // the kind's own lines, after the completeness block
        const char* staged;
        // The columns this case looks at, in the order in which the staged values are written, so
        // the two must be changed together.
        Sql::Literal columns;
    } cases[] = {
        {19,
         {{"FORN_TIPO", std::nullopt}, {"FORN_IDENT", std::nullopt}, {"AD_PERIODO", "A"}},
         {"(19)CONCESSÃOADIANTAMENTO - ERRO: CAMPO \"AD_PERIODO\" DO DIÁRIO NÃO É NUMÉRICO: A",
          "(19)CONCESSÃOADIANTAMENTO - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(19)CONCESSÃOADIANTAMENTO - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<null>|<null>|<null>",
         "PERIODOAPLICACAO, TIPOCREDOR, NUMEROCREDOR"},
        {19,
         {{"AD_PERIODO", std::nullopt}},
         {"(19)CONCESSÃOADIANTAMENTO - ERRO: CAMPO \"ADP_PERIODO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<null>|01|12345678000190",
         "PERIODOAPLICACAO, TIPOCREDOR, NUMEROCREDOR"},
        {20,
         {{"FORN_TIPO", std::nullopt}, {"FORN_IDENT", std::nullopt}, {"CODLO", "990101"}},
         {"(20)ADIANTAMENTOUTILIZADO  - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO "
          "NAS "
          "CLASSIFICAÇÕES INICIAIS!!!",
          "(20)ADIANTAMENTOUTILIZADO  - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS "
          "CLASSIFICAÇÕES INICIAIS!!!",
          "(20)ADIANTAMENTOUTILIZADO - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(20)ADIANTAMENTOUTILIZADO - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<null>|<null>|<null>|<null>",
         "UO, UE, TIPOCREDOR, NUMEROCREDOR"},
        {21,
         {{"FORN_TIPO", "X"}},
         {"(21)DEVOLUÇÃOADIANTAMENTOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO NÃO É NUMÉRICO: X"},
         "<null>|12345678000190",
         "TIPOCREDOR, NUMEROCREDOR"},
        {22,
         {{"FORN_TIPO", std::nullopt}, {"FORN_IDENT", std::nullopt}},
         {"(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(22)CONCESSÃOCONVENIOS - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<null>|<null>|33",
         "TIPOCREDOR, NUMEROCREDOR, NUMEROCONVENIO"},
        {23,
         {{"FORN_TIPO", std::nullopt}, {"FORN_IDENT", std::nullopt}, {"ANO_CONV", std::nullopt}},
         {"(23)RECEBIMENTOCONVÊNIOS - ERRO: CAMPO \"FORN_IDENT\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(23)RECEBIMENTOCONVÊNIOS - ERRO: CAMPO \"FORN_TIPO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(23)RECEBIMENTOCONVÊNIOS - ERRO: CAMPO \"ANO_CONV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<null>|<null>|<null>",
         "TIPOCREDOR, NUMEROCREDOR, ANOCONVENIO"},
        {24,
         {{"DATA_XML", std::nullopt}},
         {"(24)QUITAÇÃOCONVÊNIOS - ERRO: CAMPO \"DATA_XML\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "33|2015|<null>",
         "NUMEROCONVENIO, ANOCONVENIO, DATAQUITACAO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(c.kind, QDate(2016, 3, 10), 10000, 0, c.detail);
        EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
        // Picking the lines by the kind's number in parentheses leaves the completeness block out
        // of the comparison, while the order and count of the kind's own lines still matter.
        EXPECT_EQ(linesStartingWith(QStringLiteral("(%1)").arg(c.kind)), c.lines)
            << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT " + Sql(c.columns) + " FROM " + tableOf(c.kind) + " WHERE MES = '03'"),
                  QStringList{c.staged});
    }
}

TEST_F(AgreementKinds, AnOpeningNoEarlierMonthHoldsIsToldInEachKindsWords) {
    // An opening is made of the balance that the journal brings into March, 90,00 here, and is
    // told when no staged row of an earlier month has the same key. The first two cases get there
    // by never running February; the last runs it and then changes the key. Kinds 22 and 24 quote
    // the balance in the line, kind 21 does not.
    const struct {
        int kind;
        Detail march; // March's detail, given when February went out with another
        QString line;
    } cases[] = {
        {21,
         {},
         "DEVOLUCAOADIANTAMENTOS(21): EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DA "
         "DEVOLUÇÃO: "
         "2016-03-10, TIPO DE CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: 811240100, ENTIDADE "
         "DURV: 1"},
        {22,
         {},
         "CONCESSÃOCONVENIOS(22): CONVÊNIO >= NUMERO: 33/2015, TIPO DE CREDOR: 01, NÚMERO DO CREDOR: "
         "12345678000190, DATA CONCESSÃO: 2016-03-10, CONTA CONTABIL: 811250100, ENTIDADE DURV: 1 COM SALDO "
         "DE "
         "90,00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
        // The settlement's date is part of its key: February's row is not March's.
        {24,
         {{"DATA_XML", "2016-03-31"}},
         "QUITACAOCONVENIO(24): CONVÊNIO >= NUMERO: 33/2015, TIPO DE CREDOR: 01, NÚMERO DO CREDOR: "
         "12345678000190, DATA QUITAÇÃO: 2016-03-31, CONTA CONTABIL: 811270100, ENTIDADE DURV: 1 COM SALDO "
         "DE "
         "90,00 E NÃO ENCONTRANDO NO XML ANTERIOR!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        exec("DELETE FROM CONDIA_TCE");
        // The staging table is emptied too, so that no row of a former run can answer for the
        // opening.
        exec("DELETE FROM " + tableOf(c.kind));
        kindEntry(c.kind, QDate(2016, 2, 10), 9000, 0);
        // February went out under the date its entry then had; the journal now gives another.
        if (!c.march.isEmpty()) {
            run(2);
            // Comes after the February run on purpose: the staged row keeps 2016-03-10 while the
            // journal now says 2016-03-31. March looks for its opening under the new date and
            // finds none. The March entry below gets the same date, so the journal holds a single
            // key.
            exec("UPDATE CONDIA_TCE SET DATA_XML = '2016-03-31'");
        }
        kindEntry(c.kind, QDate(2016, 3, 10), 1000, 0, c.march);
        EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
        // The search text is the line up to its first colon and blank, such as
        // "CONCESSÃOCONVENIOS(22): ". It gathers what was told for the kind, and the comparison
        // then asks for exactly one line with the full wording.
        EXPECT_EQ(linesStartingWith(c.line.left(c.line.indexOf(": ") + 2)), QStringList{c.line})
            << log.errors().join('\n').toStdString();
    }
}

TEST_F(AgreementKinds, AContractWithoutItsNumberIsToldTwiceAndStillSent) {
    // The number is blanks rather than null, which must be told as empty all the same. Type 2
    // makes the creditor go out as gen:CPF.
    kindEntry(25, QDate(2016, 3, 10), 10000, 0, {{"NUMCONTRATO", "  "}, {"FORN_TIPO", "2"}});
    EXPECT_EQ(run(3), generation::StepResult::WrittenWithProblems);
    const QStringList errors = log.errors();
    const qsizetype staging = errors.indexOf(
        QStringLiteral("(25)CONTRATOS - ERRO: CAMPO \"NUMCONTRATO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"));
    // Stops the test if the line is absent: indexOf would give -1, and the slice below would then
    // start at the head of the list and compare the wrong lines.
    ASSERT_GE(staging, 0) << errors.join('\n').toStdString();
    // What follows the staging line is compared to the end of the log, so the second telling and
    // its empty line must be the last things in it.
    EXPECT_EQ(
        errors.mid(staging + 1),
        (QStringList{"ERRO: NÚMERO DO CONTRATO NÃO ENCONTRADO NA TABELA DE CONTRATOS DAS ENTIDADES!!!", ""}));
    // The blanks are staged as null, and the contract's year stays, as it does not hang on the
    // number.
    EXPECT_EQ(rows("SELECT NUMEROCREDOR, TIPOCREDOR, NUMEROCONTRATO, ANOCONTRATO FROM ADP_CCR_CONTRATOS"),
              QStringList{"12345678000190|02|<null>|2016"});
    // The contract's number is still sent, as an empty element. The pattern takes both spellings
    // of one, the self-closed tag and the pair of tags, so the test does not depend on how the
    // writer closes it.
    EXPECT_TRUE(compact().contains(QRegularExpression(
        "<Contratos><Entidade>5</Entidade><Credor><gen:CPF "
        "Tipo=\"02\"><gen:Numero>12345678000190</gen:Numero></gen:CPF>"
        "</Credor><NumeroContrato><gen:Numero(/>|></gen:Numero>)<gen:Ano>2016</gen:Ano></NumeroContrato>"
        "<ContaContabil>811280100</ContaContabil><MovimentoContabil>")))
        << written().toStdString();
    EXPECT_EQ(logRow("(25)Contratos").image, generation::LogImage::Incorrect);
}

TEST_F(AgreementKinds, APreCommitmentsClassSourceAndApplicationCode) {
    const struct {
        const char* name;
        Detail detail;
        const char*
            staged;       // ORGAO|UO|UE|CLASSIFICACAO|FONTERECURSOS|CODIGOAPLICACAO|NUMPROCORGAO|DATAEMISSAO
        const char* item; // from ClassificacaoEconomicaDespesa to NumeroProcessoNoOrgao
        QStringList lines;
    } cases[] = {
        {"the class without its points",
         {{"CDCATEC", "3.3.90.39.00"}, {"FONGRUPO", "5"}},
         "5|21|2101|33903900|05|110000|123/2016|2016-03-10",
         "<ClassificacaoEconomicaDespesa>33903900</ClassificacaoEconomicaDespesa><FonteRecursos>05</"
         "FonteRecursos>"
         "<CodigoAplicacao>110000</CodigoAplicacao><NumeroProcessoNoOrgao>123/2016</NumeroProcessoNoOrgao>",
         {}},
        {"a class the court does not hold is told with the process and kept",
         {{"CDCATEC", "3.3.90.39"}, {"FONGRUPO", "123"}},
         "5|21|2101|339039|123|110000|123/2016|2016-03-10",
         "<ClassificacaoEconomicaDespesa>339039</ClassificacaoEconomicaDespesa><FonteRecursos>123</"
         "FonteRecursos>"
         "<CodigoAplicacao>110000</CodigoAplicacao><NumeroProcessoNoOrgao>123/2016</NumeroProcessoNoOrgao>",
         {"(26)PREEMPENHO - ERRO: MÓDULO CONTAS-EMPENHO->(123/2016) CATEGORIA->339039 INVÁLIDA PARA AUDESP "
          "OU "
          "NECESSÁRIO O DESDOBRO!)"}},
        {"group 001 and no unit of its own",
         {{"VINGRUPO", "001"}, {"VINCODIGO", "000"}, {"CODLO", "990101"}},
         "5|<null>|<null>|33903900|01|11000|123/2016|2016-03-10",
         "<ClassificacaoEconomicaDespesa>33903900</ClassificacaoEconomicaDespesa><FonteRecursos>01</"
         "FonteRecursos>"
         "<CodigoAplicacao>11000</CodigoAplicacao><NumeroProcessoNoOrgao>123/2016</NumeroProcessoNoOrgao>",
         {"(26)PREEMPENHO - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS "
          "CLASSIFICAÇÕES "
          "INICIAIS!!!",
          "(26)PREEMPENHO - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS "
          "CLASSIFICAÇÕES "
          "INICIAIS!!!"}},
        {"no application code",
         {{"VINGRUPO", std::nullopt}, {"VINCODIGO", std::nullopt}},
         "5|21|2101|33903900|01|<null>|123/2016|2016-03-10",
         "<ClassificacaoEconomicaDespesa>33903900</ClassificacaoEconomicaDespesa><FonteRecursos>01</"
         "FonteRecursos>"
         "<NumeroProcessoNoOrgao>123/2016</NumeroProcessoNoOrgao>",
         {"(26)PREEMPENHO - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"}},
    };
    // Sources the resource groups hold, which the journal's repair keeps.
    for (const char* fonte : {"5", "123"})
        RowBuilder(db, "FONGRUPO").set("FONGRUPO", fonte).set("NOME", "FONTE").insert();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        kindEntry(26, QDate(2016, 3, 10), 10000, 0, c.detail);
        run(3);
        // The result of the run is left unchecked; the lines themselves say whether the case had a
        // problem.
        EXPECT_EQ(linesStartingWith("(26)"), c.lines) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT ORGAO, UO, UE, CLASSIFICACAO, FONTERECURSOS, CODIGOAPLICACAO, NUMPROCORGAO, "
                       "DATAEMISSAO FROM ADP_CCR_PREEMPENHO WHERE MES = '03'"),
                  QStringList{c.staged});
        // The date and the account are the same in each case, so they are added here, which also
        // pins them right after the process number.
        EXPECT_TRUE(compact().contains(QString(c.item) +
                                       "<DataEmissao>2016-03-10</DataEmissao><ContaContabil>"
                                       "811290100</ContaContabil>"))
            << written().toStdString();
    }
}

// A pre-commitment is continued under another body; an advance, whose key holds it, is not.
TEST_F(AgreementKinds, APreCommitmentsContinuityLeavesTheBodyOut) {
    kindEntry(19, QDate(2016, 2, 10), 9000, 0);
    kindEntry(26, QDate(2016, 2, 10), 9000, 0);
    // February must be staged while the body is still 5. The change to 6 comes after it, so the
    // March rows of both kinds carry a body that February's do not.
    run(2);
    exec("UPDATE TABEMPRESA SET CODAUDESP = 6");
    kindEntry(19, QDate(2016, 3, 10), 1000, 0);
    kindEntry(26, QDate(2016, 3, 10), 1000, 0);
    run(3);
    // The pre-commitment opens with February's 90.00 although its staged body has gone from 5 to
    // 6, and so nothing is told for it below.
    EXPECT_EQ(rows("SELECT ORGAO, SALDOINICIAL FROM ADP_CCR_PREEMPENHO WHERE MES = '03'"),
              QStringList{"6|90.00"});
    EXPECT_EQ(linesStartingWith("PREEMPENHO(26)"), QStringList{}) << log.errors().join('\n').toStdString();
    // The advance has the same history, but its February row is not recognised under the new body,
    // which gives one line.
    EXPECT_EQ(linesStartingWith("CONCESSAOADIANTAMENTO(19)").size(), 1);
}

TEST_F(AgreementKinds, AnAllZeroPreCommitmentIsPurged) {
    // An entry with neither debit nor credit leaves opening, movement and final balance at zero.
    // The second entry, of another process and with 20.00, is there to show that the purge takes
    // the zero row and spares its neighbour.
    kindEntry(26, QDate(2016, 3, 10), 0, 0);
    kindEntry(26, QDate(2016, 3, 10), 2000, 0, {{"PROCESSO", "124/2016"}});
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT NUMPROCORGAO FROM ADP_CCR_PREEMPENHO"), QStringList{"124/2016"});
    // The purged process must be missing from the XML as well as from the staging table.
    EXPECT_EQ(values(written(), "NumeroProcessoNoOrgao"), QStringList{"124/2016"});
}

TEST_F(AgreementKinds, AnOpeningThatDiffersFromTheEarlierMonthIsToldInEachKindsWords) {
    // The wording is compared letter by letter, since each kind has its own label, its own noun
    // and its own list of key fields. The dates read 2016-03-10 even though the opening comes from
    // a February entry, because they are taken from DATA_XML.
    const struct {
        int kind;
        QString line;
    } cases[] = {
        {18,
         "ARRECADACAODIARIA(18): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA A "
         "RECEITA >= CLASSIFICAÇÃO: 11125001, FONTE DE RECURSO: 01, CÓDIGO DE APLICAÇÃO: 110000, MÊS/DIA: "
         "2016-03-10, CONTA CONTABIL: 811210100, ENTIDADE DURV: 1!"},
        {19,
         "CONCESSAOADIANTAMENTO(19): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) "
         "PARA "
         "O EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DE PAGAMENTO: 2016-03-10, PERÍODO DE "
         "APLICAÇÃO: 1, TIPO DE CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: 811220100, "
         "ENTIDADE DURV: 1!"},
        {20,
         "ADIANTAMENTOUTILIZADO(20): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) "
         "PARA "
         "O EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DA PRESTAÇÃO: 2016-03-10, TIPO DE "
         "CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: 811230100, ENTIDADE DURV: 1!"},
        {21,
         "DEVOLUCAOADIANTAMENTOS(21): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) "
         "PARA O EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA DA DEVOLUÇÃO: 2016-03-10, TIPO "
         "DE CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: 811240100, ENTIDADE DURV: 1!"},
        {22,
         "CONCESSÃOCONVENIOS(22): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "CONVÊNIO >= NUMERO: 33/2015, TIPO DE CREDOR: 01, NÚMERO DO CREDOR: 12345678000190, DATA CONCESSÃO: "
         "2016-03-10, CONTA CONTABIL: 811250100, ENTIDADE DURV: 1!"},
        {23,
         "RECEBIMENTOCONVENIOS(23): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA "
         "O CONVÊNIO >= NUMERO: 33/2015, TIPO DE CREDOR: 01, NÚMERO DO CREDOR: 12345678000190, DATA "
         "RECEBIMENTO: 2016-03-10, CONTA CONTABIL: 811260100, ENTIDADE DURV: 1!"},
        {24,
         "QUITACAOCONVENIO(24): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "CONVÊNIO >= NUMERO: 33/2015, TIPO DE CREDOR: 01, NÚMERO DO CREDOR: 12345678000190, DATA QUITAÇÃO: "
         "2016-03-10, CONTA CONTABIL: 811270100, ENTIDADE DURV: 1!"},
        {25,
         "CONTRATOS(25): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O CONTRATO "
         ">= NUMERO: 44/2016, TIPO CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: 811280100, "
         "ENTIDADE DURV: 1!"},
        {26,
         "PREEMPENHO(26): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "PREEMPENHO >= UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, "
         "CLASSIFICAÇÃO: 33903900, FONTE: 01, CÓDIGO APLICAÇÃO: 110000, PROCESSO: 123/2016, DATA DE EMISSÃO: "
         "2016-03-10, CONTA CONTABIL: 811290100, ENTIDADE DURV: 1!"},
    };
    // The nine kinds are entered together and share the two runs; the label at the head of each
    // line sorts them out afterwards.
    for (const auto& c : cases) {
        kindEntry(c.kind, QDate(2016, 2, 10), 9000, 0);
        kindEntry(c.kind, QDate(2016, 3, 10), 1000, 0);
    }
    // February has to be staged before its balances can be altered. The run leaves 90.00 as the
    // final balance of each kind, the update below turns it into 100, and March, opening with
    // 90.00 from the journal, finds the two apart: 100,00 against 90,00.
    run(2);
    for (const auto& c : cases)
        exec("UPDATE " + tableOf(c.kind) + " SET SALDOFINAL = 100 WHERE MES = '02'");
    run(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // One line per kind is expected: a second one with the same label would make the lists
        // differ.
        EXPECT_EQ(linesStartingWith(c.line.left(c.line.indexOf(": ") + 2)), QStringList{c.line})
            << log.errors().join('\n').toStdString();
    }
}

TEST_F(AgreementKinds, AnInversionIsToldWithTheAgreementsAndContractsAdviceByPeriod) {
    // An entry with a credit of 100.00 and no debit leaves the account with a balance on the side
    // opposite to its nature. Kinds 22, 23 and 25 add a line of advice to the inversion, and the
    // others have an empty text there. Kinds 21 and 25 give the whole line as its start, because
    // their wording departs from the others'.
    const struct {
        int kind;
        const char* inverted; // the line's start
        const char* advice;   // what the advice adjusts, "" for none
    } cases[] = {
        {18, "ARRECADACAODIARIA(18): CLASSIFICAÇÃO: 11125001, FONTE DE RECURSO: 01, ", ""},
        {19, "CONCESSAOADIANTAMENTO(19): EMPENHO >= NUMERO: 7/2016, ", ""},
        {20, "ADIANTAMENTOUTILIZADO(20): EMPENHO >= NUMERO: 7/2016, ", ""},
        {21,
         "DEVOLUCAOADIANTAMENTOS(21): AGRUPAMENTO (NÚMERO DO EMPENHO : 7/2016, ORGÃO: 5, UO: 21, UE: 2101, "
         "DATA DA "
         "DEVOLUÇÃO: 2016-03-10, TIPO DE CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: "
         "811240100, "
         "ENTIDADE DURV: 1 COM SALDO FINAL DE 100,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
         ""},
        {22, "CONCESSÃOCONVENIOS(22): CONVÊNIO >= NUMERO: 33/2015, ", "CONVÊNIOS CONCEDIDOS"},
        {23, "RECEBIMENTOCONVENIOS(23): CONVÊNIO >= NUMERO: 33/2015, ", "CONVÊNIOS RECEBIDOS"},
        {24, "QUITACAOCONVENIO(24): CONVÊNIO >= NUMERO: 33/2015, ", ""},
        {25,
         "CONTRATO(25): CONTRATO >= NUMERO: 44/2016, TIPO CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA "
         "CONTABIL: 811280100, ENTIDADE DURV: 1 COM SALDO FINAL DE 100,00 INVERTIDO EM RELAÇÃO A SUA "
         "NATUREZA!",
         "CONTRATOS"},
        {26, "PREEMPENHO(26): PREEMPENHO >= UO: 21, UE: 2101, FUNÇÃO: 04, ", ""},
    };
    // An ordinary month and month 13 are both tried because the advice names another menu in each.
    for (const int month : {5, 13}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("(%1) in %2").arg(c.kind).arg(month).toStdString());
            exec("DELETE FROM CONDIA_TCE");
            // Without this, the row staged for month 5 would still be there when the same kind is
            // run for month 13 and could take part in its opening balance.
            exec("DELETE FROM " + tableOf(c.kind));
            if (month == 13) {
                // Month 13 has no date of its own, so its entry is placed on 31 December with one
                // more argument, and a caixa row of zero amounts goes with it.
                kindEntry(c.kind, QDate(2016, 12, 31), 0, 10000, {}, 33);
                caixa(QDate(2016, 12, 31), 34, 0, 0);
            } else {
                kindEntry(c.kind, QDate(2016, 5, 10), 0, 10000);
            }
            run(month);
            const QStringList errors = log.errors();
            // The checks below read the first line, which an empty list does not have.
            ASSERT_FALSE(errors.isEmpty());
            EXPECT_TRUE(errors.front().startsWith(QString::fromUtf8(c.inverted)))
                << errors.front().toStdString();
            EXPECT_TRUE(
                errors.front().endsWith(" COM SALDO FINAL DE 100,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!"));
            QStringList tail;
            // Tests the first character, so an empty advice adds no line and the block goes
            // straight to its closing. The menu is LANÇAMENTO FINAL for month 13 and LANÇAMENTO
            // ROTINA otherwise. The replacement at the end drops the blank between the closing
            // angle bracket and the quotation mark: "SALDOS <CONTRATOS> " becomes "SALDOS
            // <CONTRATOS>". The bracket after the menu's name is followed by a letter, so it is
            // left alone.
            if (*c.advice)
                tail << QStringLiteral(
                            "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"%1 > VERIFICAÇÃO E "
                            "AJUSTE DE SALDOS <%2> \" E EFETUE OS DEVIDOS ACERTOS")
                            .arg(month == 13 ? "LANÇAMENTO FINAL" : "LANÇAMENTO ROTINA", c.advice)
                            .replace("> \"", ">\"");
            tail << kStars << QString() << QString();
            // Everything after the first line is compared, so the block must hold one inversion,
            // its advice if it has one, the asterisks and two empty lines, and nothing else.
            EXPECT_EQ(errors.mid(1), tail);
        }
    }
}

TEST_F(AgreementKinds, TheFinalClosingNamesTheItemsAndListsDetailsLeftInZeroBalanceAccounts) {
    // Each kind gets two details that cancel out, so its account closes at zero while the details
    // keep 100.00 and -100.00, which is what the block lists. The second detail changes one field,
    // such as the contract 45 beside 44. These lines have their own formats: the date as
    // 10/03/2016, the application code as 110.000, the class with its points and the balance with
    // a decimal point. The pairs are written in sorted order to match the sort below.
    const struct {
        int kind;
        const char* item;
        const char* tag;
        Detail other; // the detail that takes the credit
        QStringList lines;
        const char* solution; // the solution line's start
    } cases[] = {
        {18,
         "ArrecadacaoDiaria_14",
         "ERRO TAG: (18)ARRECADACAODIARIA ",
         {{"CODRE", "11120200"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811210100; RECEITA: 11120200; FONTE: 01; VINCULO: 110.000; "
          "DATA: "
          "10/03/2016 == SALDO: -100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811210100; RECEITA: 11125001; FONTE: 01; VINCULO: 110.000; "
          "DATA: "
          "10/03/2016 == SALDO: 100.00"},
         "SOLUÇÃO: ENTRE "},
        {19,
         "ConcessaoAdiantamentos_14",
         "ERRO TAG: (19)CONCESSAOADIANTAMENTO ",
         {{"AD_PERIODO", "2"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811220100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "PERIODO: 1; TIPO FORNEC: 1; FORNEC.: 12345678000190; DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811220100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "PERIODO: 2; TIPO FORNEC: 1; FORNEC.: 12345678000190; DATA: 10/03/2016 == SALDO: -100.00"},
         "SOLUÇÃO: ENTRE "},
        // Two details that differ only by creditor print alike.
        {20,
         "UtilizadoAdiantamentos_14",
         "ERRO TAG: (20)ADIANTAMENTOUTILIZADO ",
         {{"FORN_IDENT", "98765432000110"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811230100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811230100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00"},
         "SOLUÇÃO: ENTRE "},
        {21,
         "DevolucaoAdiantamentos_14",
         "ERRO TAG: (21)DEVOLUCAOADIANTAMENTO ",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811240100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "TIPO FORNEC: 1; FORNEC.: 12345678000190; DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811240100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "TIPO FORNEC: 1; FORNEC.: 12345678000190; DATA: 10/03/2016 == SALDO: -100.00"},
         "SOLUÇÃO: ENTRE "},
        {22,
         "ConcessaoConvenios_14",
         "ERRO TAG: (22)CONCESSAOCONVENIO ",
         {{"NUMCONV", "34"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811250100; CONVÊNIO: 33; ANO: 2015; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190; DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811250100; CONVÊNIO: 34; ANO: 2015; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190; DATA: 10/03/2016 == SALDO: -100.00"},
         "SOLUÇÃO: ENTRE "},
        {23,
         "RecebimentoConvenios_14",
         "ERRO TAG: (23)RECEBIMENTOCONVENIO ",
         {{"NUMCONV", "34"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811260100; CONVÊNIO: 33; ANO: 2015; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190; DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811260100; CONVÊNIO: 34; ANO: 2015; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190; DATA: 10/03/2016 == SALDO: -100.00"},
         "SOLUÇÃO: NTRE NO MÓDULO DIÁRIO AUDESP"},
        {24,
         "QuitacaoConvenios_14",
         "ERRO TAG: (24)QUITACAOCONVENIO ",
         {{"NUMCONV", "34"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811270100; CONVÊNIO: 33; ANO: 2015; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190; DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811270100; CONVÊNIO: 34; ANO: 2015; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190; DATA: 10/03/2016 == SALDO: -100.00"},
         "SOLUÇÃO: ENTRE "},
        {25,
         "Contratos_14",
         "ERRO TAG: (25)CONTRATOS ",
         {{"NUMCONTRATO", "45"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811280100; CONTRATO: 44; ANO: 2016; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811280100; CONTRATO: 45; ANO: 2016; TIPO FORNEC.: 1; "
          "FORNEC.: "
          "12345678000190 == SALDO: -100.00"},
         "SOLUÇÃO: ENTRE "},
        {26,
         "PreEmpenho_14",
         "ERRO TAG: (26)PREEMPENHO ",
         {{"PROCESSO", "124/2016"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811290100; PROCESSO: 123/2016; ORGÃO: 5; UO: 21; UE: 2101; "
          "FUNÇÃO: 04; SUBFUNÇÃO: 122; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39.00; FONTE: 01; "
          "VINCULO: "
          "110.000; DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 811290100; PROCESSO: 124/2016; ORGÃO: 5; UO: 21; UE: 2101; "
          "FUNÇÃO: 04; SUBFUNÇÃO: 122; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39.00; FONTE: 01; "
          "VINCULO: "
          "110.000; DATA: 10/03/2016 == SALDO: -100.00"},
         "SOLUÇÃO: ENTRE "},
    };
    for (const auto& c : cases) {
        // The entries fall on the 5th and the 6th, yet the expected lines show the 10th: once more
        // the date printed is the one in DATA_XML.
        kindEntry(c.kind, QDate(2016, 3, 5), 10000, 0);
        kindEntry(c.kind, QDate(2016, 3, 6), 0, 10000, c.other);
    }
    // The closing is set up with the same caixa row on 31 December as month 13 in the test before;
    // the entries of the kinds themselves stay in March.
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    run(14);
    const QString xml = QString::fromLatin1(written());
    const QStringList errors = log.errors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Counts opening tags, one for each of the two details. Neither is left out for cancelling
        // the other, and the names carry the suffix _14.
        EXPECT_EQ(xml.count(QStringLiteral("<%1>").arg(c.item)), 2);
        const qsizetype block = errors.indexOf(c.tag);
        // The offsets below are counted from the block's heading, so the test stops if it is not
        // found. The heading is matched whole, with its trailing blank.
        ASSERT_GE(block, 0) << errors.join('\n').toStdString();
        EXPECT_EQ(errors.value(block + 1), "OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ");
        QStringList lines = errors.mid(block + 3, 2);
        // The test does not settle which of the two details is listed first, so they are sorted
        // before comparing. For kind 20, where both lines are alike up to the balance, the minus
        // sign sorts before the digit and puts -100.00 first.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines);
        // The solution comes three places after the first detail. Reading with value gives an
        // empty text past the end of the list, so a block cut short fails the expectation instead
        // of going out of bounds.
        EXPECT_TRUE(errors.value(block + 6).startsWith(QString::fromUtf8(c.solution)))
            << errors.value(block + 6).toStdString();
    }
}

} // namespace
