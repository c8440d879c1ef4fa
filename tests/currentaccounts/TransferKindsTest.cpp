/*
 * Runs the generation of current-account kinds (27) to (35) against a test database and compares
 * the staged ADP_CCR rows, the XML written and the error log with exact expected values. A test
 * usually inserts journal entries built from a complete default detail plus a few changed columns,
 * runs a month or a single group, and then reads those three results back. Most tests loop over a
 * table of cases on one database, so they delete CONDIA_TCE between cases to keep earlier entries
 * out of the next run. Tests of opening balances also run the earlier month first, because the
 * March run compares its openings with what that month staged. The closing tests use periods 13
 * and 14 and need an extra entry on 31 December before the run.
 */
#include "KindsFixture.h"
#include "currentaccounts/Kinds.h"
#include "support/PackageValidity.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

using namespace audesp;
using namespace audesp::currentaccounts;
using namespace audesp::currentaccounts::test;

namespace {

// An account of each of kinds (27) to (35), all of debit nature.
const std::map<int, const char*> kTransferAccounts = {
    {27, "812270100"}, {28, "812280100"}, {29, "812290100"}, {30, "812300100"}, {31, "812310100"},
    {32, "812320100"}, {33, "812330100"}, {34, "812340100"}, {35, "812350100"},
};

// Log lines are compared as whole strings, so the length counts: the line that ends an inversion's
// message is exactly 101 asterisks.
const QString kStars(101, QLatin1Char('*'));

// Kinds (27) to (35) on KindsDb, with sources 1, 3 and 110 known to the accounts module (the journal's
// unknown sources become source 1 before any kind runs).
class TransferKinds : public KindsDb {
public:
    // The base fixture goes first, since the accounts and sources below are inserted into the
    // database it prepares. Every account gets nature "D", which is why a plain credit in the
    // inversion test leaves a balance on the wrong side.
    void SetUp() override {
        KindsDb::SetUp();
        // The account's name is its kind in brackets, such as "(27)". The temporary byte array
        // lives until the end of the full expression, so the pointer stays valid for the duration
        // of the call.
        for (const auto& [kind, balco] : kTransferAccounts)
            account(balco, "D", QStringLiteral("(%1)").arg(kind).toUtf8().constData());
        // These are the sources the cases put in FONGRUPO. The tests expect "1" and "3" to be
        // staged as "01" and "03", while "110" keeps its three digits.
        for (const char* fonte : {"1", "3", "110"})
            RowBuilder(db, "FONGRUPO").set("FONGRUPO", fonte).set("NOME", "OUTRA").insert();
    }

    // The detail an entry of `kind` carries: complete for the kind, with `changes` replacing or
    // adding columns (no value: NULL).
    static Detail transferDetail(int kind, const Detail& changes = {}) {
        // Starts empty. A kind the switch does not list would carry nothing but its changes, but
        // transferEntry rejects such a kind when it looks up the account.
        Detail d;
        const auto add = [&](const char* column, const char* value) {
            d << std::pair{QString::fromUtf8(column), std::optional<QString>(QString::fromUtf8(value))};
        };
        // Shared by (27) and (31), which both stage function, subfunction, programme and action.
        // Tests change CDPROJATIV to 2002 when they need a second key beside the default 2001.
        const auto programme = [&] {
            add("CDFUNCAO", "04");
            add("CDSUBFUNCAO", "122");
            add("CDPROGRAMA", "0001");
            add("CDPROJATIV", "2001");
        };
        // Source 1 is staged as "01", and group 110 followed by detail 000 gives the application
        // code 110000. Expected strings all through the tests rest on these three values.
        const auto source = [&] {
            add("FONGRUPO", "1");
            add("VINGRUPO", "110");
            add("VINCODIGO", "000");
        };
        switch (kind) {
        case 27:
            // The expected results show this code as UO 21 and UE 2101. The (29) case that uses
            // 990101 instead gets NULL for both.
            add("CODLO", "020101");
            programme();
            add("CDCATEC", "3.3.90.39.00");
            source();
            break;
        // (28) and (29) share a detail, but only the item of (29) shows DATA_XML, as its
        // liquidation date; the item of (28) goes straight from the commitment number to the
        // account.
        case 28:
        case 29:
            add("CODLO", "020101");
            add("NDOC", "7");
            add("ANO_DOC", "2016");
            add("DATA_XML", "2016-03-10");
            break;
        case 30:
            add("ORGAORECEBEDOR", "12");
            break;
        case 31:
            programme();
            source();
            break;
        case 32:
            add("ORGAOCONCESSOR", "7");
            break;
        // CODCONTRIBUICAO and ANO_DOC feed the contribution and competence checked for (34); the
        // results expected of (33) contain neither.
        case 33:
        case 34:
            add("ORGAOCONCESSOR", "7");
            add("ORGAORECEBEDOR", "12");
            source();
            // May differs from the month of the entries, which is February or March, so a run that
            // confused the reference month with the entry's month would fail the comparison.
            add("MES", "5");
            add("CODCONTRIBUICAO", "02");
            add("ANO_DOC", "2016");
            break;
        case 35:
            // The creditor type is a single digit here and is expected as "01" both in the table
            // and in the Tipo attribute.
            source();
            add("NUMCONTRATO", "3");
            add("ANO_CONTRATO", "2016");
            add("FORN_TIPO", "1");
            add("FORN_IDENT", "12345678000190");
            add("DATA_XML", "2016-03-10");
            break;
        }
        // The default is removed before the change is appended, so a column appears once and a
        // changed column moves to the end. If two changes name the same column, the later one
        // wins. Changing NDOC to no value, for example, leaves one NDOC that is NULL instead of a
        // "7" followed by a NULL.
        for (const auto& change : changes) {
            d.removeIf([&](const auto& c) { return c.first == change.first; });
            d << change;
        }
        return d;
    }

    // Amounts are in cents, so 10000 comes back as 100.00. The account is chosen by kind alone and
    // at() throws for a kind outside 27 to 35; changes affect the detail and never the account.
    void transferEntry(int kind, QDate date, std::int64_t debitCents, std::int64_t creditCents,
                       const Detail& changes = {}, int ie = 4) {
        entry(date, ie, kTransferAccounts.at(kind), debitCents, creditCents, transferDetail(kind, changes));
    }

    // A run of `month` with only group `part` ticked.
    generation::StepResult runPart(int month, std::size_t part) {
        // Groups are counted from 1 and the flags from 0, so group 7 is parts[6] and 0 is not a
        // valid argument. The flags are cleared first so that whatever choices(month) set cannot
        // bring in another group.
        generation::RunContext ctx = context(choices(month));
        ctx.choices.parts = {};
        ctx.choices.parts[part - 1] = true;
        return run(ctx);
    }
    // The file the last run of one group wrote.
    QByteArray writtenPart(std::size_t part) {
        // The name is built from the directory and month of the last run, so call this after the
        // run in question and before the next one. A file that cannot be opened gives an empty
        // array, which then fails the content checks instead of stopping the test.
        QFile f(lastContext.diretorioXml +
                nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-ISOLADO"), QStringLiteral("2016"),
                                           lastContext.choices.month) +
                QStringLiteral("_Parte%1").arg(part));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString compactPart(std::size_t part) {
        // Removes whitespace only where it stands between two tags, so expected fragments can be
        // written without indentation while text such as " 000" inside an element keeps its space.
        return QString::fromLatin1(writtenPart(part)).replace(QRegularExpression(">\\s+<"), "><");
    }
    // The lines of the error log that start with any of `prefixes`, in order.
    QStringList linesOf(const QStringList& prefixes) const {
        // A line that matches several prefixes is still added once. Passing both "**Campo" and the
        // kind's own prefix therefore returns the two sorts of line in the order they were logged.
        QStringList out;
        for (const QString& line : log.errors())
            if (std::any_of(prefixes.begin(), prefixes.end(),
                            [&](const QString& p) { return line.startsWith(p); }))
                out << line;
        return out;
    }
    // Returns the description of each log row, such as "(30)OrgaoRecebedor", whatever its outcome;
    // a caller interested in success has to look at the row's image.
    QStringList sections() const {
        QStringList out;
        for (const auto& row : log.rows())
            out << row.description;
        return out;
    }
};

// A macro and not a constant, because the cases join it to the text that follows as adjacent
// string literals, which the compiler does only with literals.
#define AUDESP_T27 "(27)DOTAÇÃOUTILIZADA - ERRO: "

// The code is normally group plus trimmed detail: "100" and " 003" give 100003. Group 001 is the
// exception, giving 11000 whatever its detail, yet its detail 005 is still reported. The class
// loses its points, so 3.3.90.39.00 becomes 33903900, and "..." becomes blank and is told like a
// blank class. Faulty rows are staged and written all the same, with NULL for what is missing.
TEST_F(TransferKinds, TheAppropriationUsedByItsClassSourceAndApplicationCode) {
    const struct {
        const char* name;
        int month;
        Detail changes;
        const char* staged; // CLASSIFICACAO|FONTERECURSOS|CODIGOAPLICACAO
        QStringList lines;  // the kind's own lines
        const char* code;   // the item's CodigoAplicacao, "" when it has none
    } cases[] = {
        {"group 001 is 11000, both checks still run",
         3,
         {{"VINGRUPO", "001"}, {"VINCODIGO", "005"}},
         "33903900|01|11000",
         {AUDESP_T27
          "VINCULO 001 005 NÃO PODE POSSUIR DESDOBRO DIFERENTE DE 000. Só é permitido desdobro p/ os "
          "códigos(100,130,131,200,210,220,230,240,300,400,500,600)."},
         "11000"},
        {"the group as read and the trimmed detail",
         3,
         {{"VINGRUPO", "100"}, {"VINCODIGO", " 003"}},
         "33903900|01|100003",
         {},
         "100003"},
        {"no application code",
         3,
         {{"VINGRUPO", std::nullopt}, {"VINCODIGO", std::nullopt}},
         "33903900|01|<null>",
         {AUDESP_T27 "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"},
         ""},
        {"no application code in January asks for the opening again",
         1,
         {{"VINGRUPO", std::nullopt}, {"VINCODIGO", std::nullopt}},
         "33903900|01|<null>",
         {AUDESP_T27 "CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO",
          "DOTACAOUTILIZADA(27): CÓDIGO DE APLICAÇÃO NÃO PODE SER VAZIO!!!",
          "EFETUE NOVAMENTE O LANÇAMENTO DE ABERTURA!!!"},
         ""},
        {"a class the court refuses is named with and without its points",
         3,
         {{"CDCATEC", "3.3.90.39"}},
         "339039|01|110000",
         {AUDESP_T27 "MÓDULO CONTAS->(3.3.90.39) CATEGORIA->339039 INVÁLIDA PARA AUDESP OU NECESSÁRIO O "
                     "DESDOBRO!)"},
         "110000"},
        {"a blank class is told once",
         3,
         {{"CDCATEC", " "}},
         "<null>|01|110000",
         {AUDESP_T27 "MÓDULO CONTAS->CATEGORIA NÃO PODE SER VAZIO"},
         "110000"},
        {"a class of points alone is blank once they are removed",
         3,
         {{"CDCATEC", "..."}},
         "<null>|01|110000",
         {AUDESP_T27 "MÓDULO CONTAS->CATEGORIA NÃO PODE SER VAZIO"},
         "110000"},
        {"a source of three digits stays", 3, {{"FONGRUPO", "110"}}, "33903900|110|110000", {}, "110000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        // The entry is dated in the month being run, since the same missing code is tried in March
        // and in January; only January adds the two lines that ask for the opening entry again.
        transferEntry(27, QDate(2016, c.month, 10), 10000, 0, c.changes);
        run(c.month);
        // The three prefixes catch the kind's own errors, the January line that names the kind the
        // other way round, and its follow-up, which carries no kind at all. Other sections may log
        // without disturbing the comparison.
        EXPECT_EQ(linesOf({"(27)", "DOTACAOUTILIZADA(27)", "EFETUE NOVAMENTE"}), c.lines)
            << log.errors().join('\n').toStdString();
        // MES holds two digits, so month 3 is looked up as "03". The filter is needed because the
        // cases run both January and March, and rows of the other month may still be staged.
        EXPECT_EQ(
            rows(Sql("SELECT CLASSIFICACAO, FONTERECURSOS, CODIGOAPLICACAO FROM ADP_CCR_DOTACAOUTILIZADA "
                     "WHERE MES = ?",
                     QStringLiteral("%1").arg(c.month, 2, 10, QLatin1Char('0')))),
            QStringList{c.staged});
        // The parts are class, source and application code, so staged[0] and staged[1] can be
        // reused to build the expected XML.
        const QStringList staged = QString::fromLatin1(c.staged).split('|');
        // An empty expected code means the element is absent altogether. Joined between source and
        // account below, the empty string then requires FonteRecursos to be followed directly by
        // ContaContabil.
        const QString code =
            *c.code ? QStringLiteral("<CodigoAplicacao>%1</CodigoAplicacao>").arg(c.code) : QString();
        const QString xml = compact();
        // The last tag is left open on purpose: "<ClassificacaoDespesa" matches an element with
        // text as well as an empty one, so the check also holds for the cases whose class is NULL.
        EXPECT_TRUE(xml.contains(
            "<DotacaoUtilizada><EntidadeOrcamentaria><gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101"
            "</gen:UE></EntidadeOrcamentaria><Funcao>04</Funcao><SubFuncao>122</SubFuncao><Programa>0001"
            "</Programa><Acao>2001</Acao><ClassificacaoDespesa"))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains("<FonteRecursos>" + staged[1] + "</FonteRecursos>" + code +
                                 "<ContaContabil>812270100"))
            << xml.toStdString();
        // "<null>" is how rows() shows a NULL column, not text that could occur in the XML, so the
        // class is compared only when there is one.
        if (staged[0] != "<null>") {
            EXPECT_EQ(values(written(), "ClassificacaoDespesa"), QStringList{staged[0]});
        }
        EXPECT_EQ(logRow("(27)DotacaoUtilizada").image,
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
    }
}

// Revenue code 11120200 is accepted and 11120000 refused; class 33903900 is accepted and 33900000
// refused. The class message shows the value both as entered, 3.3.90.00.00, and without its
// points, while the revenue message shows the code once.
TEST_F(TransferKinds, TheCourtsSyntheticCodesAreRefusedAndItsAnalyticOnesTakeEntries) {
    const struct {
        const char* name;
        int kind;
        const char* column;
        const char* code;
        const char* logLabel;
        QStringList lines;
    } cases[] = {
        {"an analytic revenue code", 18, "CODRE", "11120200", "(18)ArrecadacaoDiaria", {}},
        {"a synthetic revenue code",
         18,
         "CODRE",
         "11120000",
         "(18)ArrecadacaoDiaria",
         {"(18)ARRECADAÇÃODIARIA - ERRO: MÓDULO CONTAS -  CODIGO DE RECEITA 11120000 INVÁLIDO PARA AUDESP"}},
        {"an analytic expense class", 27, "CDCATEC", "3.3.90.39.00", "(27)DotacaoUtilizada", {}},
        {"a synthetic expense class",
         27,
         "CDCATEC",
         "3.3.90.00.00",
         "(27)DotacaoUtilizada",
         {AUDESP_T27 "MÓDULO CONTAS->(3.3.90.00.00) CATEGORIA->33900000 INVÁLIDA PARA AUDESP OU NECESSÁRIO O "
                     "DESDOBRO!)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        const Detail code{{QString::fromUtf8(c.column), QString::fromUtf8(c.code)}};
        // (18) is not among the accounts of this fixture, so its entry comes from the base
        // fixture's helper; transferEntry would throw for it.
        if (c.kind == 18)
            kindEntry(18, QDate(2016, 3, 10), 10000, 0, code);
        else
            transferEntry(27, QDate(2016, 3, 10), 10000, 0, code);
        // Group 5 contains both (18) and (27), so one group run serves all four cases, and its
        // result depends on nothing that other groups may log.
        EXPECT_EQ(runPart(3, 5), c.lines.isEmpty() ? generation::StepResult::Written
                                                   : generation::StepResult::WrittenWithProblems)
            << log.errors().join('\n').toStdString();
        EXPECT_EQ(linesOf({QStringLiteral("(%1)").arg(c.kind)}), c.lines);
        EXPECT_EQ(logRow(QString::fromUtf8(c.logLabel)).image,
                  c.lines.isEmpty() ? generation::LogImage::Generated : generation::LogImage::Incorrect);
    }
}

// A missing commitment number is told twice, once as a "**Campo" line and once in the kind's
// words, but the row is kept: NUMEROEMPENHO is NULL and the XML has an empty gen:Numero beside the
// year. An unknown budget unit likewise leaves UO and UE NULL while ORGAO stays 5.
TEST_F(TransferKinds, ACommitmentWithoutItsNumberAndTheLiquidationDate) {
    const struct {
        int kind;
        const char* table;
        const char* item;
        Detail changes;
        const char* staged; // ORGAO|UO|UE|NUMEROEMPENHO|ANOEMPENHO
        QStringList lines;
        QString rest; // the item after its budget entity
    } cases[] = {
        {28,
         "ADP_CCR_EMPENHOEMITIDO",
         "EmpenhoEmitido",
         {},
         "5|21|2101|7|2016",
         {},
         "<NumeroEmpenho><gen:Numero>7</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho>"
         "<ContaContabil>812280100"},
        {28,
         "ADP_CCR_EMPENHOEMITIDO",
         "EmpenhoEmitido",
         {{"NDOC", std::nullopt}},
         "5|21|2101|<null>|2016",
         {"**Campo Número do Empenho (NDOC) não pode ser vazio",
          "(28)EMPENHOEMITIDO  - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<NumeroEmpenho><gen:Numero/><gen:Ano>2016</gen:Ano></NumeroEmpenho><ContaContabil>812280100"},
        {29,
         "ADP_CCR_LIQUIDACAOEMPENHO",
         "LiquidacaoEmpenho",
         {{"DATA_XML", "2016-03-05"}},
         "5|21|2101|7|2016",
         {},
         "<NumeroEmpenho><gen:Numero>7</gen:Numero><gen:Ano>2016</gen:Ano></NumeroEmpenho><DataLiquidacao>"
         "2016-03-05</DataLiquidacao><ContaContabil>812290100"},
        {29,
         "ADP_CCR_LIQUIDACAOEMPENHO",
         "LiquidacaoEmpenho",
         {{"NDOC", std::nullopt}},
         "5|21|2101|<null>|2016",
         {"**Campo Número do Empenho (NDOC) não pode ser vazio",
          "(29)LIQUIDAÇÃOEMPENHO - ERRO: CAMPO \"NDOC\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "<NumeroEmpenho><gen:Numero/><gen:Ano>2016</gen:Ano></NumeroEmpenho><DataLiquidacao>2016-03-10"
         "</DataLiquidacao><ContaContabil>812290100"},
        {29,
         "ADP_CCR_LIQUIDACAOEMPENHO",
         "LiquidacaoEmpenho",
         {{"CODLO", "990101"}},
         "5|<null>|<null>|7|2016",
         {"**Campo Unidade Orçamentária (UO) não pode ser vazio",
          "**Campo Unidade Executora (UE) não pode ser vazio",
          "(29)LIQUIDAÇÃOEMPENHO - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO NAS "
          "CLASSIFICAÇÕES INICIAIS!!!",
          "(29)LIQUIDAÇÃOEMPENHO - ERRO: CAMPO \"COD. AUDESP\" DA UNIDADE EXECUTORA NÃO INFORMADO NAS "
          "CLASSIFICAÇÕES INICIAIS!!!"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.staged);
        exec("DELETE FROM CONDIA_TCE");
        transferEntry(c.kind, QDate(2016, 3, 10), 10000, 0, c.changes);
        run(3);
        // The "**Campo" lines do not carry the kind's number, so they need a prefix of their own;
        // without it half of the expected pair would go unnoticed.
        EXPECT_EQ(linesOf({"**Campo", QStringLiteral("(%1)").arg(c.kind)}), c.lines)
            << log.errors().join('\n').toStdString();
        // The table name comes from the case, so it is added as an identifier; a bound parameter
        // can stand for a value but not for a table.
        EXPECT_EQ(rows("SELECT ORGAO, UO, UE, NUMEROEMPENHO, ANOEMPENHO FROM " +
                       Sql::identifier(QString::fromUtf8(c.table)) + " WHERE MES = '03'"),
                  QStringList{c.staged});
        // The case with the unknown unit leaves rest empty because its budget entity differs from
        // the fixed 5, 21 and 2101 expected here; that case is judged by its lines and its staged
        // row.
        if (!c.rest.isEmpty()) {
            EXPECT_TRUE(compact().contains(QStringLiteral("<%1><EntidadeOrcamentaria>").arg(c.item) +
                                           "<gen:Orgao>5</gen:Orgao><gen:UO>21</gen:UO><gen:UE>2101</gen:UE>"
                                           "</EntidadeOrcamentaria>" +
                                           c.rest))
                << written().toStdString();
        }
    }
    // The query has no month filter, so a single value also shows that the rerun of March replaced
    // the rows of the earlier (29) cases, one of which was dated 2016-03-05. The last case keeps
    // the default date.
    EXPECT_EQ(rows("SELECT DATALIQUIDACAO FROM ADP_CCR_LIQUIDACAOEMPENHO"), QStringList{"2016-03-10"});
}

// A NULL body gets the "**Campo" line and the kind's own line, a blank one only the kind's. The
// body is read as a number: "012" is staged as 12, and "A1" is reported and staged as NULL. In the
// XML a NULL body appears as 0, so the Orgao element is present in every case.
TEST_F(TransferKinds, TheReceivingAndGrantingBodies) {
    const struct {
        int kind;
        const char* column;
        const char* value; // nullptr: NULL
        const char* staged;
        int orgao;
        QStringList lines;
    } cases[] = {
        {30, "ORGAORECEBEDOR", "12", "12", 12, {}},
        {30,
         "ORGAORECEBEDOR",
         " ",
         "<null>",
         0,
         {"(30)ORGÃRECEBEDOR - ERRO: CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}},
        {30,
         "ORGAORECEBEDOR",
         nullptr,
         "<null>",
         0,
         {"**Campo Orgão Recebedor (ORGAORECEBEDOR) não pode ser vazio",
          "(30)ORGÃRECEBEDOR - ERRO: CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}},
        // A body that is no number is this row's line; the document goes on.
        {30,
         "ORGAORECEBEDOR",
         "A1",
         "<null>",
         0,
         {"(30)ORGÃRECEBEDOR - ERRO: CAMPO \"ORGAORECEBEDOR\" DO DIÁRIO NÃO É NUMÉRICO: A1"}},
        {32, "ORGAOCONCESSOR", "012", "12", 12, {}},
        {32,
         "ORGAOCONCESSOR",
         nullptr,
         "<null>",
         0,
         {"**Campo Orgão Concessor (ORGAOCONCESSOR) não pode ser vazio",
          "(32)ORGÃOCONCESSOR - ERRO: CAMPO \"ORGAOCONCESSOR\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + (c.value ? c.value : "null"));
        exec("DELETE FROM CONDIA_TCE");
        transferEntry(c.kind, QDate(2016, 3, 10), 10000, 0,
                      {{QString::fromUtf8(c.column),
                        c.value ? std::optional<QString>(QString::fromUtf8(c.value)) : std::nullopt}});
        // A single line is enough to turn Written into WrittenWithProblems; the file is still
        // produced, as the XML check below needs.
        EXPECT_EQ(run(3), c.lines.isEmpty() ? generation::StepResult::Written
                                            : generation::StepResult::WrittenWithProblems);
        EXPECT_EQ(linesOf({"**Campo", QStringLiteral("(%1)").arg(c.kind)}), c.lines);
        const QString table = c.kind == 30 ? "ADP_CCR_ORGAORECEBEDOR" : "ADP_CCR_ORGAOCONCESSOR";
        // The balance is compared too: the 10000 cents must arrive as 100.00 even when the body
        // itself is refused.
        EXPECT_EQ(rows("SELECT ORGAO, SALDOFINAL FROM " + Sql::identifier(table) + " WHERE MES = '03'"),
                  QStringList{QString::fromUtf8(c.staged) + "|100.00"});
        EXPECT_TRUE(
            compact().contains(QStringLiteral("<%1><Entidade>5</Entidade><Orgao>%2</Orgao><ContaContabil>%3"
                                              "</ContaContabil>")
                                   .arg(c.kind == 30 ? "OrgaoRecebedor" : "OrgaoConcessor")
                                   .arg(c.orgao)
                                   .arg(kTransferAccounts.at(c.kind))))
            << written().toStdString();
    }
}

// The check of the detail sees the raw value and the code the trimmed one, so " 000" is refused
// with group 110 while the code is still 110000. A blank group beside detail 000 fails as a number
// and leaves " 000" as the code, with the group's blank kept in front.
TEST_F(TransferKinds, ThePensionTransferByProgrammeSourceAndApplicationCode) {
    const struct {
        const char* name;
        Detail changes;
        const char* staged; // FUNCAO|ACAO|FONTERECURSOS|CODIGOAPLICACAO
        QStringList lines;
        const char* code; // "" when the item has none
    } cases[] = {
        // The detail is trimmed for the code, not for the court's check of the group's details.
        {"group and trimmed detail",
         {{"VINGRUPO", "110"}, {"VINCODIGO", " 000"}},
         "04|2001|01|110000",
         {"(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: VINCULO 110  000 NÃO PODE POSSUIR DESDOBRO DIFERENTE DE "
          "000. "
          "Só é permitido desdobro p/ os códigos(100,130,131,200,210,220,230,240,300,400,500,600)."},
         "110000"},
        {"a refused group is still staged and written",
         {{"VINGRUPO", "999"}},
         "04|2001|01|999000",
         {"(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: GRUPO DO VINCULO 999INVÁLIDO PARA O AUDESP"},
         "999000"},
        {"no application code",
         {{"VINGRUPO", " "}, {"VINCODIGO", ""}},
         "04|2001|01|<null>",
         {"(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO "
          "PODE SER VAZIO"},
         ""},
        // The group is read as a number: a blank one beside a detail is this row's line.
        {"a detail without its group",
         {{"VINGRUPO", " "}, {"VINCODIGO", "000"}},
         "04|2001|01| 000",
         {"(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: CAMPO \"VINGRUPO\" DO DIÁRIO NÃO É NUMÉRICO:  "},
         " 000"},
        {"blank programme columns",
         {{"CDFUNCAO", " "}, {"CDPROJATIV", " "}, {"FONGRUPO", "3"}},
         "<null>|<null>|03|110000",
         {"(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: CAMPO \"FUNCAO\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!",
          "(31)TRANSFERENCIAPREVIDENCIARIA - ERRO: CAMPO \"PROJATIV\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO!!!"},
         "110000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        transferEntry(31, QDate(2016, 3, 10), 10000, 0, c.changes);
        run(3);
        EXPECT_EQ(linesOf({"(31)"}), c.lines) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT FUNCAO, ACAO, FONTERECURSOS, CODIGOAPLICACAO FROM ADP_CCR_TRANSFPREVIDENC"),
                  QStringList{c.staged});
        // Compares the list of values in the whole document, so an empty list proves that no
        // CodigoAplicacao was written, and a single one that there is no second item.
        EXPECT_EQ(values(written(), "CodigoAplicacao"), *c.code ? QStringList{c.code} : QStringList{});
    }
    // Two entries that differ only in their action are two items.
    exec("DELETE FROM CONDIA_TCE");
    // The action is part of the key. If it were left out, these two entries would merge into one
    // row of 120.00 and the document would hold a single Acao.
    transferEntry(31, QDate(2016, 3, 10), 10000, 0);
    transferEntry(31, QDate(2016, 3, 10), 2000, 0, {{"CDPROJATIV", "2002"}});
    // Written, and not WrittenWithProblems, shows that the unchanged default detail of (31) is
    // complete: it logs no error.
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(values(written(), "Acao"), (QStringList{"2001", "2002"}));
    EXPECT_TRUE(
        compact().contains("<TransferenciaPrevidenciaria><Entidade>5</Entidade><Funcao>04</Funcao>"
                           "<SubFuncao>122</SubFuncao><Programa>0001</Programa><Acao>2001</Acao>"
                           "<FonteRecursos>01</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao>"
                           "<ContaContabil>812310100</ContaContabil>"));
}

// Unlike (27), (31) and (35), this kind accepts a missing application code without a line, and
// treats group 999 with detail 999 as no code. A missing month or a granting body that is no
// number is reported; it is staged as NULL but written as 0.
TEST_F(TransferKinds, TheFinancialTransferSchedule) {
    const struct {
        const char* name;
        Detail changes;
        const char* staged; // ORGAOCONCESSOR|ORGAORECEBEDOR|FONTERECURSOS|CODIGOAPLICACAO|MESCROTRANFIN
        QStringList lines;
        QString item; // the item from its granting body to its account
    } cases[] = {
        {"complete",
         {},
         "7|12|01|110000|5",
         {},
         "<OrgaoConcessor>7</OrgaoConcessor><OrgaoRecebedor>12</OrgaoRecebedor><FonteRecursos>01"
         "</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao><Mes>5</Mes><ContaContabil>812330100"},
        {"no application code is no code",
         {{"VINGRUPO", std::nullopt}, {"VINCODIGO", std::nullopt}},
         "7|12|01|<null>|5",
         {},
         "<OrgaoConcessor>7</OrgaoConcessor><OrgaoRecebedor>12</OrgaoRecebedor><FonteRecursos>01"
         "</FonteRecursos><Mes>5</Mes><ContaContabil>812330100"},
        {"999/999 is no code",
         {{"VINGRUPO", "999"}, {"VINCODIGO", "999"}},
         "7|12|01|<null>|5",
         {},
         "<FonteRecursos>01</FonteRecursos><Mes>5</Mes>"},
        {"no month and a one-digit source",
         {{"MES", std::nullopt}, {"FONGRUPO", "3"}},
         "7|12|03|110000|<null>",
         {"**Campo Mês de Referência (MES) não pode ser vazio",
          "(33)CRONOGRAMATRANSFERENCIAFINANCEIRAS - ERRO: CAMPO \"MES\" DO DIÁRIO RAZÃO NÃO PODE SER VAZIO"},
         "<FonteRecursos>03</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao><Mes>0</Mes>"},
        {"a granting body that is no number",
         {{"ORGAOCONCESSOR", "X"}},
         "<null>|12|01|110000|5",
         {"(33)CRONOGRAMATRANSFERENCIAFINANCEIRAS - ERRO: CAMPO \"ORGAOCONCESSOR\" DO DIÁRIO NÃO É NUMÉRICO: "
          "X"},
         "<OrgaoConcessor>0</OrgaoConcessor><OrgaoRecebedor>12</OrgaoRecebedor>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        transferEntry(33, QDate(2016, 3, 10), 10000, 0, c.changes);
        run(3);
        // An empty expected list matters as much as a filled one here: three of the five cases
        // must leave neither a "**Campo" line nor one of the kind's own.
        EXPECT_EQ(linesOf({"**Campo", "(33)"}), c.lines) << log.errors().join('\n').toStdString();
        EXPECT_EQ(rows("SELECT ORGAOCONCESSOR, ORGAORECEBEDOR, FONTERECURSOS, CODIGOAPLICACAO, MESCROTRANFIN "
                       "FROM ADP_CCR_CROTRANFIN"),
                  QStringList{c.staged});
        // Some cases give only a fragment of the item, so this checks the changed elements and
        // their order, while the staged row above covers the remaining columns.
        EXPECT_TRUE(compact().contains(c.item)) << written().toStdString();
    }
}

// The contribution is staged with two digits but written as a number, so "02" becomes 2, and a
// missing one becomes 04, written as 4. The competence is "00" when the document's year is the
// 2016 of the run or is missing, and "01" for 2015. With VINC_AUDESP at "N" no application code is
// staged or written, not even for group 999.
TEST_F(TransferKinds, ThePensionTransferScheduleDerivesItsContributionAndCompetence) {
    const struct {
        const char* name;
        const char* vinc; // CADCLI.VINC_AUDESP
        Detail changes;
        const char* staged; // CODIGOAPLICACAO|CODIGOCONTRIBUICAO|EXERCICIOCOMPETENCIA|MESCROTRANPREV
        QString item;       // from the source to the month
    } cases[] = {
        {"the switch on",
         "S",
         {},
         "110000|02|00|5",
         "<FonteRecursos>01</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao><CodigoContribuicao>2"
         "</CodigoContribuicao><ExercicioCompetencia>00</ExercicioCompetencia><Mes>5</Mes>"},
        {"the switch off: no code anywhere",
         "N",
         {{"VINGRUPO", "999"}},
         "<null>|02|00|5",
         "<FonteRecursos>01</FonteRecursos><CodigoContribuicao>2</CodigoContribuicao>"},
        {"no contribution is 04",
         "S",
         {{"CODCONTRIBUICAO", std::nullopt}},
         "110000|04|00|5",
         "<CodigoContribuicao>4</CodigoContribuicao>"},
        {"another year's document",
         "S",
         {{"ANO_DOC", "2015"}},
         "110000|02|01|5",
         "<ExercicioCompetencia>01</ExercicioCompetencia>"},
        {"no document year",
         "S",
         {{"ANO_DOC", std::nullopt}},
         "110000|02|00|5",
         "<ExercicioCompetencia>00</ExercicioCompetencia>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM CONDIA_TCE");
        // The switch lives in the database and survives from one case to the next, so it is set
        // for every case; otherwise the cases after "N" would also lose their code.
        exec(Sql("UPDATE CADCLI SET VINC_AUDESP = ?", QString::fromUtf8(c.vinc)));
        transferEntry(34, QDate(2016, 3, 10), 10000, 0, c.changes);
        run(3);
        // Both prefixes must be absent: the errors of the kind start with "(34)", and its balance
        // messages start with the long name.
        EXPECT_EQ(linesOf({"(34)", "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS"}), QStringList{})
            << log.errors().join('\n').toStdString();
        EXPECT_EQ(
            rows("SELECT CODIGOAPLICACAO, CODIGOCONTRIBUICAO, EXERCICIOCOMPETENCIA, MESCROTRANPREV FROM "
                 "ADP_CCR_CROTRANPREV"),
            QStringList{c.staged});
        EXPECT_TRUE(
            compact().contains("<CronogramaTransferenciasPrevidenciarias><Entidade>5</Entidade>"
                               "<OrgaoConcessor>7</OrgaoConcessor><OrgaoRecebedor>12</OrgaoRecebedor>"))
            << written().toStdString();
        EXPECT_TRUE(compact().contains(c.item)) << written().toStdString();
        // The fragment for this case already has no code between source and contribution; this
        // extends the check to the whole document.
        if (*c.vinc == 'N') {
            EXPECT_EQ(values(written(), "CodigoAplicacao"), QStringList{});
        }
    }
}

// Entries of one key from two earlier years were once two rows with one opening between them.
TEST_F(TransferKinds, TwoEarlierYearsOfOnePensionScheduleAreOneRowWithBothOpenings) {
    // Years 2014 and 2015 both fall under competence "01", so the four entries share one key.
    // February gives an opening of 30.00 + 40.00 = 70.00, March adds 5.00 + 2.00 = 7.00, and the
    // closing balance is 77.00.
    transferEntry(34, QDate(2016, 2, 10), 3000, 0, {{"ANO_DOC", "2014"}});
    transferEntry(34, QDate(2016, 2, 11), 4000, 0, {{"ANO_DOC", "2015"}});
    transferEntry(34, QDate(2016, 3, 10), 500, 0, {{"ANO_DOC", "2015"}});
    transferEntry(34, QDate(2016, 3, 11), 200, 0, {{"ANO_DOC", "2014"}});
    // February has to be staged first, so that the March opening of 70.00 has an earlier balance
    // to agree with. Splitting the key by year would show up as two rows or as a partial opening.
    run(2);
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT EXERCICIOCOMPETENCIA, SALDOINICIAL, MOVIMENTODEBITO, SALDOFINAL FROM "
                   "ADP_CCR_CROTRANPREV WHERE MES = '03'"),
              QStringList{"01|70.00|7.00|77.00"});
    EXPECT_EQ(values(written(), "SaldoFinal"), QStringList{"77.00"});
}

// The creditor's type decides which element wraps its number: 1 gives gen:CNPJ, 2 gen:CPF, 3
// gen:IdentificacaoEspecial and 4 gen:InscricaoGenerica. The type is part of the key, so four
// entries that are otherwise equal make four rows.
TEST_F(TransferKinds, TheRevenueAnticipationsCreditorContractAndDate) {
    const struct {
        const char* tipo;
        const char* element;
    } creditors[] = {{"1", "gen:CNPJ"},
                     {"2", "gen:CPF"},
                     {"3", "gen:IdentificacaoEspecial"},
                     {"4", "gen:InscricaoGenerica"}};
    for (const auto& c : creditors)
        transferEntry(35, QDate(2016, 3, 31), 10000, 0,
                      {{"FORN_TIPO", c.tipo}, {"FORN_IDENT", "123"}, {"DATA_XML", "2016-03-31"}});
    EXPECT_EQ(run(3), generation::StepResult::Written) << log.errors().join('\n').toStdString();
    // Sorted by creditor type, because the order in which the rows were staged is not what is
    // being tested.
    EXPECT_EQ(
        rows("SELECT TIPOCREDOR, NUMEROCREDOR, FONTERECURSOS, CODIGOAPLICACAO, NUMEROCONTRATO, ANOCONTRATO, "
             "DATA FROM ADP_CCR_ANTECRECEITA ORDER BY TIPOCREDOR"),
        (QStringList{"01|123|01|110000|3|2016|2016-03-31", "02|123|01|110000|3|2016|2016-03-31",
                     "03|123|01|110000|3|2016|2016-03-31", "04|123|01|110000|3|2016|2016-03-31"}));
    const QString xml = compact();
    for (const auto& c : creditors)
        EXPECT_TRUE(xml.contains(
            QStringLiteral("<AntecipacaoReceitaOrcamentaria><Entidade>5</Entidade><Credor><%1 "
                           "Tipo=\"0%2\"><gen:Numero>123</gen:Numero></%1></Credor><FonteRecursos>"
                           "01</FonteRecursos><CodigoAplicacao>110000</CodigoAplicacao>"
                           "<NumeroContrato><gen:Numero>3</gen:Numero><gen:Ano>2016</gen:Ano>"
                           "</NumeroContrato><Data>2016-03-31</Data><ContaContabil>812350100")
                .arg(c.element, c.tipo)))
            << c.element << "\n"
            << xml.toStdString();

    // Neither group nor detail: the kind's "E/OU" line, and 000/000 is checked like any code.
    exec("DELETE FROM CONDIA_TCE");
    // The two entries have different contracts, 3 by default and 4, so they stay separate rows and
    // each result can be traced to its entry.
    transferEntry(35, QDate(2016, 3, 10), 10000, 0, {{"VINGRUPO", " "}, {"VINCODIGO", " "}});
    transferEntry(35, QDate(2016, 3, 10), 10000, 0,
                  {{"VINGRUPO", "000"}, {"VINCODIGO", "000"}, {"NUMCONTRATO", "4"}});
    run(3);
    EXPECT_EQ(
        linesOf({"(35)"}),
        (QStringList{"(35)ANTECRECEITAORC - ERRO: CAMPO \"VINGRUPO\" E/OU \"VINCODIGO\" DO DIÁRIO RAZÃO NÃO "
                     "PODE SER VAZIO",
                     "(35)ANTECRECEITAOR - ERRO: GRUPO DO VINCULO 000INVÁLIDO PARA O AUDESP"}));
    EXPECT_EQ(rows("SELECT NUMEROCONTRATO, CODIGOAPLICACAO FROM ADP_CCR_ANTECRECEITA ORDER BY CODIGO"),
              (QStringList{"3|<null>", "4|000000"}));
    // Only contract 4 has the element. Code 000000 is refused by the check yet still written,
    // whereas a missing code leaves the element out.
    EXPECT_EQ(values(written(), "CodigoAplicacao"), QStringList{"000000"});
}

// The journal gives an opening of 90.00, while the earlier month's staged balance is altered to
// 100.00, so each kind must log one line that lists its key. (34) appears twice because with the
// switch at "N" its line leaves out the application code.
TEST_F(TransferKinds, AnOpeningThatDiffersFromTheEarlierMonthIsToldInEachKindsWords) {
    const struct {
        int kind;
        const char* table;
        const char* vinc;
        QString line;
    } cases[] = {
        {27, "ADP_CCR_DOTACAOUTILIZADA", "S",
         "DOTACAOUTILIZADA(27): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA A "
         "DOTAÇÃO >= ORGAO: 5, UO: 21, UE: 2101, FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, "
         "CLASSIFICAÇÃO: 33903900, FONTE DE RECURSO: 01, CODIGO APLICAÇÃO: 110000, CONTA CONTABIL: "
         "812270100, ENTIDADE DURV: 1!"},
        {28, "ADP_CCR_EMPENHOEMITIDO", "S",
         "EMPENHOEMITIDO(28): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, CONTA CONTABIL: 812280100, ENTIDADE DURV: "
         "1!"},
        {29, "ADP_CCR_LIQUIDACAOEMPENHO", "S",
         "LIQUIDACAOEMPENHO(29): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA LIQUIDAÇÃO: 2016-03-10, CONTA "
         "CONTABIL: "
         "812290100, ENTIDADE DURV: 1!"},
        {30, "ADP_CCR_ORGAORECEBEDOR", "S",
         "ORGAORECEBEDOR(30): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "ORGÃO "
         "RECEBEDOR >= ORGÃO AUDESP: 12, CONTA CONTABIL: 812300100, ENTIDADE DURV: 1!"},
        {31, "ADP_CCR_TRANSFPREVIDENC", "S",
         "TRANSFERENCIAPREVIDENCIARIA(31): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) "
         "PARA A TRANSF. PREVIDÊNCIARIA >= FUNÇÃO: 04, SUBFUNÇÃO: 122, PROGRAMA: 0001, AÇÃO: 2001, CÓDIGO DE "
         "APLICAÇÃO: 110000,FONTE DE RECURSO: 01, CONTA CONTABIL: 812310100, ENTIDADE DURV: 1!"},
        {32, "ADP_CCR_ORGAOCONCESSOR", "S",
         "ORGAOCONCESSOR(32): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO (90,00) PARA O "
         "ORGÃO "
         "CONCESSOR >= ORGÃO: 7, CONTA CONTABIL: 812320100, ENTIDADE DURV: 1!"},
        {33, "ADP_CCR_CROTRANFIN", "S",
         "CRONOGRAMATRANSFERENCIASFINANCEIRAS(33): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO "
         "DIÁRIO "
         "(90,00) PARA O CRONOGRAMA TRANSF. FINANC. >= ORGÃO CONCESSOR: 7, ORGÃO RECEBEDOR: 12, CÓDIGO DE "
         "APLICAÇÃO: 110000, FONTE DE RECURSO: 01, MÊS REF.: 5, CONTA CONTABIL: 812330100, ENTIDADE DURV: "
         "1!"},
        {34, "ADP_CCR_CROTRANPREV", "S",
         "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO "
         "DIÁRIO (90,00) PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: 7, ORGÃO RECEBEDOR: 12, CÓDIGO "
         "DE "
         "APLICAÇÃO: 110000, FONTE DE RECURSO: 01, MÊS REF.: 5, EXERCICIO COMPETENCIA : 00, CONTA CONTABIL: "
         "812340100, ENTIDADE DURV: 1!"},
        {34, "ADP_CCR_CROTRANPREV", "N",
         "CRONOGRAMATRANSFERENCIASPREVIDENCIARIAS(34): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO "
         "DIÁRIO (90,00) PARA O CRONOGRAMA TRANSF. PREV. >= ORGÃO CONCESSOR: 7, ORGÃO RECEBEDOR: 12, FONTE "
         "DE "
         "RECURSO: 01, MÊS REF.: 5, EXERCICIO COMPETENCIA : 00, CONTA CONTABIL: 812340100, ENTIDADE DURV: "
         "1!"},
        {35, "ADP_CCR_ANTECRECEITA", "S",
         "ANTECIPACAORECEITAORCAMENTARIA(35): SALDO DO XML ANTERIOR (100,00) DIFERENTE DO SALDO DO DIÁRIO "
         "(90,00) PARA A ANTECIPAÇÃO RECEITA >= CONTRATO: 3/2016, FONTE DE RECURSO: 01, CÓDIGO DE APLICAÇÃO: "
         "110000, DATA: 2016-03-10, TIPO CREDOR: 01, NUMERO CREDOR: 12345678000190, CONTA CONTABIL: "
         "812350100, "
         "ENTIDADE DURV: 1!"},
    };
    for (const auto& c : cases) {
        // The start of the line identifies the kind, and the switch is added to tell the two cases
        // of (34) apart.
        SCOPED_TRACE(c.line.left(40).toStdString() + c.vinc);
        exec("DELETE FROM CONDIA_TCE");
        const Sql table = Sql::identifier(QString::fromUtf8(c.table));
        // Removes the rows of the previous case as well as its entries. This matters for (34),
        // whose first case stages rows with an application code and whose second one expects none.
        exec("DELETE FROM " + table);
        exec(Sql("UPDATE CADCLI SET VINC_AUDESP = ?", QString::fromUtf8(c.vinc)));
        // February's 9000 cents become the opening of 90,00 in the message. The March entry gives
        // the month a movement of its own, and its 10.00 does not enter the comparison.
        transferEntry(c.kind, QDate(2016, 2, 10), 9000, 0);
        transferEntry(c.kind, QDate(2016, 3, 10), 1000, 0);
        run(2);
        // Has to stand between the two runs: before run(2) there is no February row to alter, and
        // after run(3) the comparison has already been made.
        exec("UPDATE " + table + " SET SALDOFINAL = 100 WHERE MES = '02'");
        run(3);
        // The prefix is the line up to and including its first ": ", for example
        // "DOTACAOUTILIZADA(27): ". Comparing with a list of one also proves that the message is
        // logged only once.
        EXPECT_EQ(linesOf({c.line.left(c.line.indexOf(": ") + 2)}), QStringList{c.line})
            << log.errors().join('\n').toStdString();
    }
}

// (27) looks a row up in the earlier months only when it has an opening; the others always.
TEST_F(TransferKinds, AZeroOpeningIsComparedExceptForTheAppropriationUsed) {
    // February takes 100.00 in debit and 100.00 in credit, so the March opening is zero although
    // the key has earlier entries.
    for (const int kind : {27, 28, 29}) {
        transferEntry(kind, QDate(2016, 2, 10), 10000, 0);
        transferEntry(kind, QDate(2016, 2, 11), 0, 10000);
        transferEntry(kind, QDate(2016, 3, 10), 1000, 0);
    }
    run(2);
    // Only February is staged at this point, so no month filter is needed. A balance of 50.00
    // against an opening of 0,00 is a difference that (28) and (29) must report and (27) must pass
    // over.
    exec("UPDATE ADP_CCR_DOTACAOUTILIZADA SET SALDOFINAL = 50");
    exec("UPDATE ADP_CCR_EMPENHOEMITIDO SET SALDOFINAL = 50");
    exec("UPDATE ADP_CCR_LIQUIDACAOEMPENHO SET SALDOFINAL = 50");
    run(3);
    EXPECT_EQ(linesOf({"DOTACAOUTILIZADA(27)"}), QStringList{});
    EXPECT_EQ(
        linesOf({"EMPENHOEMITIDO(28): SALDO DO XML ANTERIOR (50,00) DIFERENTE DO SALDO DO DIÁRIO (0,00)"})
            .size(),
        1);
    EXPECT_EQ(
        linesOf({"LIQUIDACAOEMPENHO(29): SALDO DO XML ANTERIOR (50,00) DIFERENTE DO SALDO DO DIÁRIO (0,00)"})
            .size(),
        1);
}

// A cancel is confirmed by a question. On "no" the run carries on and replaces the old March rows
// with bodies 12 and 13; on "yes" nothing is written and the old row is still there afterwards.
// The entry of (33) shows whether the run reached a later kind.
TEST_F(TransferKinds, ACancelDuringTheReceivingBodysRows) {
    const struct {
        bool yes;
        generation::StepResult result;
        QStringList staged; // ADP_CCR_ORGAORECEBEDOR's March rows
    } cases[] = {
        {false, generation::StepResult::Written, {"12|100.00", "13|50.00"}},
        {true, generation::StepResult::NotWritten, {"99|1.00"}},
    };
    transferEntry(30, QDate(2016, 3, 10), 10000, 0);
    transferEntry(30, QDate(2016, 3, 11), 5000, 0, {{"ORGAORECEBEDOR", "13"}});
    transferEntry(33, QDate(2016, 3, 11), 5000, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes);
        // Both tables are emptied because the first case stages rows in them, which would
        // otherwise be mistaken for results of the cancelled run.
        exec("DELETE FROM ADP_CCR_ORGAORECEBEDOR");
        exec("DELETE FROM ADP_CCR_CROTRANFIN");
        // Plants a March row with body 99, which no entry produces. Its survival or disappearance
        // tells whether the run replaced the month's rows.
        exec("INSERT INTO ADP_CCR_ORGAORECEBEDOR (CODIGO, ENTIDADE_DURV, ENTIDADE_AUDESP, MES, EXERC, ORGAO, "
             "CONTACONTABIL, SALDOINICIAL, NATINICIAL, MOVIMENTOCREDITO, MOVIMENTODEBITO, SALDOFINAL, "
             "NATFINAL) "
             "VALUES (0, 1, 5, '03', '2016', 99, '812300100', 0, 'D', 0, 1, 1, 'D')");
        // The request is made when the log adds the row of (30), so it is pending while that
        // kind's rows are processed. Asking before the run would not test a cancel in the middle
        // of the document.
        const auto connection = QObject::connect(&log, &generation::RunLog::rowAdded, [this](int row) {
            if (log.rows()[static_cast<std::size_t>(row)].description == u"(30)OrgaoRecebedor")
                log.requestCancel();
        });
        // The list of questions keeps growing over the cases, so the check is for one more than
        // before. The answer must be queued before the run, which asks its question while it is
        // working.
        const std::size_t asked = ui.questions().size();
        ui.answer(c.yes);
        EXPECT_EQ(runPart(3, 7), c.result);
        // The connection and the request must not outlast the case: a handler left connected would
        // ask again in the next run, and a request left set would be seen before (30) starts.
        QObject::disconnect(connection);
        log.clearCancel();
        // Stops the test here if no question was asked, since back() on an empty list is
        // undefined.
        ASSERT_EQ(ui.questions().size(), asked + 1);
        EXPECT_EQ(ui.questions().back().text, "Cancelar?");
        EXPECT_EQ(
            rows("SELECT ORGAO, SALDOFINAL FROM ADP_CCR_ORGAORECEBEDOR WHERE MES = '03' ORDER BY ORGAO"),
            c.staged);
        // Yes also stops the document before the next kind.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ADP_CCR_CROTRANFIN"), QStringList{c.yes ? "0" : "1"});
        if (!c.yes) {
            // The entry of (33) goes to the same file, but its bodies are in OrgaoConcessor and
            // OrgaoRecebedor, so Orgao yields only the two items of (30).
            EXPECT_EQ(values(writtenPart(7), "Orgao"), (QStringList{"12", "13"}));
        }
    }
}

// A credit of 100.00 on a debit account ends on the wrong side. Only (29) adds an advice line,
// whose menu name depends on the period: "LANÇAMENTO ROTINA" in May and "LANÇAMENTO FINAL" in
// period 13. For both kinds the message then ends with the asterisks and two empty lines.
TEST_F(TransferKinds, AnInversionIsToldWithTheLiquidationsAdviceByPeriod) {
    const QString advice =
        "SOLUÇÃO: ENTRE NO MÓDULO DIÁRIO RAZÃO, CLIQUE NO MENU \"%1 > VERIFICAÇÃO E AJUSTE DE "
        "SALDOS <VENCIMENTO DE EMPENHO>\" E EFETUE OS DEVIDOS ACERTOS";
    transferEntry(29, QDate(2016, 5, 10), 0, 10000);
    transferEntry(30, QDate(2016, 5, 10), 0, 10000);
    // An entry of zero in both columns leaves the balance as it was, so the inversion reported for
    // period 13 is still the one created in May.
    transferEntry(29, QDate(2016, 12, 31), 0, 0, {}, 33);
    EXPECT_EQ(runPart(5, 7), generation::StepResult::WrittenWithProblems);
    // The whole log is compared, not a filtered part, so the order of the kinds, the empty lines
    // and the absence of advice for (30) are all fixed.
    EXPECT_EQ(
        log.errors(),
        (QStringList{"LIQUIDACAOEMPENHO(29): EMPENHO >= NUMERO: 7/2016, ORGÃO: 5, UO: 21, UE: 2101, DATA "
                     "LIQUIDAÇÃO: 2016-03-10, CONTA CONTABIL: 812290100, ENTIDADE DURV: 1 COM SALDO FINAL DE "
                     "100,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
                     advice.arg("LANÇAMENTO ROTINA"), kStars, QString(), QString(),
                     "ORGAORECEBEDOR(30): ORGÃO RECEBEDOR >= ORGÃO AUDESP: 12, CONTA CONTABIL: 812300100, "
                     "ENTIDADE DURV: 1 COM SALDO FINAL DE 100,00 INVERTIDO EM RELAÇÃO A SUA NATUREZA!",
                     kStars, QString(), QString()}));
    caixa(QDate(2016, 12, 31), 34, 0, 0); // the closing date
    EXPECT_EQ(runPart(13, 7), generation::StepResult::WrittenWithProblems);
    const QStringList errors = log.errors();
    const qsizetype at = errors.indexOf(advice.arg("LANÇAMENTO FINAL"));
    // Greater than zero, not just found, because the next check reads the line before the advice.
    ASSERT_GT(at, 0) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[at - 1].startsWith("LIQUIDACAOEMPENHO(29): EMPENHO >= NUMERO: 7/2016"));
    // value() returns an empty string past the end of the list, so a missing line fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(errors.value(at + 1), kStars);
}

// Each kind gets 100.00 in debit on one detail and 100.00 in credit on another, so the account
// closes at zero while its details stand at 100.00 and -100.00. Those details are listed for (27)
// to (33), with the values as entered: source 1 and class 3.3.90.39.00, not 01 and 33903900. (34)
// and (35) list nothing, though their items are written.
TEST_F(TransferKinds, TheFinalClosingNamesTheItemsAndListsDetailsLeftInZeroBalanceAccounts) {
    const struct {
        int kind;
        const char* item;
        Detail other;      // the detail that takes the credit
        QStringList lines; // the zero-detail block's lines; none for (34) and (35)
    } cases[] = {
        {27,
         "DotacaoUtilizada_14",
         {{"CDPROJATIV", "2002"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812270100; ORGÃO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: "
          "122; PROGRAMA: 0001; PROJATIV: 2001; CATEC: 3.3.90.39.00; FONTE: 1; VINCULO: 110.000 == SALDO: "
          "100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812270100; ORGÃO: 5; UO: 21; UE: 2101; FUNÇÃO: 04; "
          "SUBFUNÇÃO: "
          "122; PROGRAMA: 0001; PROJATIV: 2002; CATEC: 3.3.90.39.00; FONTE: 1; VINCULO: 110.000 == SALDO: "
          "-100.00"}},
        {28,
         "EmpenhoEmitido_14",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812280100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101 "
          "== SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812280100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101 "
          "== SALDO: -100.00"}},
        {29,
         "LiquidacaoEmpenho_14",
         {{"NDOC", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812290100; EMPENHO: 7; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812290100; EMPENHO: 8; ANO: 2016; ORGÃO.: 5; UO: 21; UE: "
          "2101; "
          "DATA: 10/03/2016 == SALDO: -100.00"}},
        {30,
         "OrgaoRecebedor_14",
         {{"ORGAORECEBEDOR", "13"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812300100; ORGÃO RECEBEDOR: 12 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812300100; ORGÃO RECEBEDOR: 13 == SALDO: -100.00"}},
        {31,
         "TransferenciaPrevidenciaria_14",
         {{"CDPROJATIV", "2002"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812310100; FUNÇÃO: 04; SUBFUNÇÃO: 122; PROGRAMA: 0001; "
          "PROJATIV: 2001; FONTE: 1; VINCULO: 110.000 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812310100; FUNÇÃO: 04; SUBFUNÇÃO: 122; PROGRAMA: 0001; "
          "PROJATIV: 2002; FONTE: 1; VINCULO: 110.000 == SALDO: -100.00"}},
        {32,
         "OrgaoConcessor_14",
         {{"ORGAOCONCESSOR", "8"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812320100; ORGÃO CONCESSOR: 7 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812320100; ORGÃO CONCESSOR: 8 == SALDO: -100.00"}},
        {33,
         "CronogramaTransferenciasFinanceiras_14",
         {{"MES", "6"}},
         {"CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812330100; ORGÃO CONCESSOR: 7; ORGÃO RECEBEDOR: 12; MÊS: "
          "5; "
          "FONTE: 1; VINCULO: 110.000 == SALDO: 100.00",
          "CONTA CORRENTE: UG: 1; CONTA CONTÁBIL: 812330100; ORGÃO CONCESSOR: 7; ORGÃO RECEBEDOR: 12; MÊS: "
          "6; "
          "FONTE: 1; VINCULO: 110.000 == SALDO: -100.00"}},
        {34, "CronogramaTransferenciasPrevidenciarias_14", {{"MES", "6"}}, {}},
        {35, "AntecipacaoReceitaOrcamentaria_14", {{"NUMCONTRATO", "4"}}, {}},
    };
    // The entries of all nine kinds go in before the single run, so the blocks of the seven kinds
    // that list details share one log and must be found by their tag.
    for (const auto& c : cases) {
        transferEntry(c.kind, QDate(2016, 3, 5), 10000, 0);
        transferEntry(c.kind, QDate(2016, 3, 6), 0, 10000, c.other);
    }
    caixa(QDate(2016, 12, 31), 34, 0, 0);
    run(14);
    const QString xml = QString::fromLatin1(written());
    const QStringList errors = log.errors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Two items, one for each detail: neither is dropped because the account's total is zero.
        // The item names end in _14 in this period.
        EXPECT_EQ(xml.count(QStringLiteral("<%1>").arg(c.item)), 2);
        const QString tag = QString::fromUtf8(findKind(c.kind)->errorTag) + QLatin1Char(' ');
        // Looks for a line equal to the kind's tag plus a space. The search is for the whole line,
        // so an error that merely begins with the tag is not mistaken for the heading of the
        // block.
        const qsizetype block = errors.indexOf(tag);
        if (c.lines.isEmpty()) {
            EXPECT_EQ(block, -1);
            continue;
        }
        ASSERT_GE(block, 0) << errors.join('\n').toStdString();
        EXPECT_EQ(errors.value(block + 1), "OBS: OS DETALHAMENTOS ABAIXO DEVEM SER ZERADOS ");
        // The two details start three lines below the heading, after the note and one line that is
        // not checked. They are sorted before the comparison, so the test does not depend on the
        // order in which they are listed.
        QStringList lines = errors.mid(block + 3, 2);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines);
    }
}

// Entries for the nine kinds are present in each run, so a kind missing from a group's file is
// missing because of the group, not for lack of data.
TEST_F(TransferKinds, EachGroupWritesItsOwnKinds) {
    for (const auto& [kind, balco] : kTransferAccounts)
        transferEntry(kind, QDate(2016, 3, 10), 10000, 0);
    const struct {
        std::size_t part;
        std::vector<int> kinds; // of (27) to (35)
    } cases[] = {{5, {27}}, {6, {28}}, {7, {29, 30, 31, 32, 33, 34, 35}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Written without problems also confirms that the default detail of each of the nine kinds
        // passes its checks unchanged.
        EXPECT_EQ(runPart(3, c.part), generation::StepResult::Written)
            << log.errors().join('\n').toStdString();
        const QByteArray xml = writtenPart(c.part);
        EXPECT_EQ(audesp::test::packageErrors(xml), QStringList{});
        // A kind counts only if its item is in the file and its section is in the log. The map is
        // walked in ascending order, so the result can be compared directly with the expected
        // list.
        std::vector<int> written;
        for (const auto& [kind, balco] : kTransferAccounts)
            if (xml.contains(QByteArray("<") + findKind(kind)->itemTag + ">") &&
                sections().contains(QString::fromUtf8(findKind(kind)->logLabel)))
                written.push_back(kind);
        EXPECT_EQ(written, c.kinds);
    }
}

} // namespace
