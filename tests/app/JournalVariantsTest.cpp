// Variants of the demo's March, each one change of the demo's year, against the identities the
// month's documents must keep: the trial balance's debits equal its credits, the current-account
// detail equals the trial balance per kind and account, every journal row of the month is counted
// or named in the error log, and every register the month names is in the registers once or named.
// Rows 25 and 26 of the demo's journal are a 1,000.00 cash withdrawal of 05/03/2016 (debit
// 111110100, credit 111110200, entity 1, type 4).

#include "DemoYearFixture.h"

#include "core/db/SqlScript.h"
#include "core/text/Decimal.h"
#include "currentaccounts/Kinds.h"
#include "monthly/Cadastros.h"
#include "monthly/CadastrosRules.h"
#include "monthly/MonthlyRun.h"

#include "support/DbRows.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <set>

using namespace audesp;

namespace {

// Debits and credits, shown as text in a failure.
struct Amounts {
    Decimal debit;
    Decimal credit;
    void add(const Amounts& other) {
        debit += other.debit;
        credit += other.credit;
    }
    friend bool operator==(const Amounts&, const Amounts&) = default;
    friend void PrintTo(const Amounts& a, std::ostream* os) {
        *os << "D " << a.debit.toString(2).toStdString() << " C " << a.credit.toString(2).toStdString();
    }
};

// An item of a document: the element under `list`, its account and entity, its movement.
struct Item {
    QString tag;
    QString conta;
    QString entidade;
    Amounts movimento;
};

std::vector<Item> itemsOf(const QByteArray& xml, const QString& list) {
    std::vector<Item> items;
    QXmlStreamReader reader(xml);
    int listDepth = -1;
    int depth = 0;
    Item current;
    QString field;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.name().toString();
            if (listDepth < 0 && name == list)
                listDepth = depth;
            else if (listDepth > 0 && depth == listDepth + 1)
                current = Item{name, {}, {}, {}};
            field = name;
        } else if (reader.isEndElement()) {
            if (listDepth > 0 && depth == listDepth + 1)
                items.push_back(current);
            if (depth == listDepth)
                listDepth = -1;
            --depth;
            field.clear();
        } else if (reader.isCharacters() && !reader.isWhitespace() && listDepth > 0) {
            const QString text = reader.text().toString();
            if (field == u"ContaContabil")
                current.conta = text;
            else if (field == u"EntidadeCtb")
                current.entidade = text;
            else if (field == u"MovimentoDebito")
                current.movimento.debit = *Decimal::parse(text.toStdString());
            else if (field == u"MovimentoCredito")
                current.movimento.credit = *Decimal::parse(text.toStdString());
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return items;
}

// What one run of March wrote: its outcome, its error log and its document.
struct MarchRun {
    monthly::RunOutcome outcome = monthly::RunOutcome::Refused;
    QStringList errors;
    QStringList warnings; // the rows with nothing at stake the log names
    QStringList fileLog;  // the descriptions of the file log's rows
    QByteArray document;
    QStringList boxes; // the texts of the boxes the run showed

    // The journal rows its log names, as errors or warnings, by their codes.
    std::set<QString> namedRows() const {
        static const QRegularExpression named(QStringLiteral("Lançamento (\\d+) "));
        std::set<QString> out;
        for (const QString& line : errors + warnings)
            if (const QRegularExpressionMatch m = named.match(line); m.hasMatch())
                out.insert(m.captured(1));
        return out;
    }
    bool names(const QString& codigo) const {
        const QString key = QStringLiteral("Lançamento ") + codigo + QLatin1Char(' ');
        const QStringList lines = errors + warnings;
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return line.contains(key); });
    }
    bool hasLine(const char* part) const {
        return std::any_of(errors.cbegin(), errors.cend(),
                           [&](const QString& line) { return line.contains(QString::fromUtf8(part)); });
    }
};

// A variant: one change of the demo's year, and the parts of the lines the error logs must then
// hold (each part in one line at least): of both documents, of the trial balance's alone, of the
// detail's alone. A document with none is recorded.
struct Variant {
    const char* name;
    std::vector<Sql::Literal> change;
    std::vector<const char*> both;
    std::vector<const char*> trialBalance = {};
    std::vector<const char*> detail = {};
    // Parts of the warnings both documents' logs must hold: a document with warnings alone is
    // recorded.
    std::vector<const char*> warned = {};
    friend void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }
};

const char* const kUnbalanced =
    "ERRO: O total do movimento de crédito não confere com o total de movimento de débito!";
const char* const kUnknownType = "não está no documento: tipo de lançamento (IE) em branco ou desconhecido.";

class JournalVariants : public test::DemoYear {
public:
    void change(const std::vector<Sql::Literal>& statements) {
        FbTransaction tr = db.begin();
        for (const Sql::Literal& statement : statements)
            FbStatement(tr, statement).execute();
        tr.commit();
    }

    // March of the city hall with one of its documents.
    MarchRun runMarch(generation::Item item) {
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = 3;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(item)] = true;
        if (item == generation::Item::ContaContabil)
            ui.answer(true); // the demo's March is computed again
        MarchRun run;
        const qsizetype shown = ui.texts().size();
        run.outcome = monthly::MonthlyRun(db, log, steps, test::kCnpj).execute(choices);
        run.boxes = ui.texts().mid(shown);
        run.errors = log.errors();
        run.warnings = log.warnings();
        for (const generation::FileLogRow& row : log.rows())
            run.fileLog << row.description;
        QString name;
        switch (item) {
        case generation::Item::Cadastros:
            name = monthly::cadastrosFileName(generation::Package::Isolado, QStringLiteral("2016"), 3, false);
            break;
        case generation::Item::ContaContabil:
            name = monthly::balanceteFileName(generation::Package::Isolado, QStringLiteral("2016"), 3);
            break;
        default:
            name = currentaccounts::nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-ISOLADO"),
                                                               QStringLiteral("2016"), 3);
        }
        QFile file(output + name);
        if (file.open(QIODevice::ReadOnly)) {
            run.document = file.readAll();
            EXPECT_EQ(test::packageErrors(run.document), QStringList()) << name.toStdString();
            file.close();
            file.remove();
        }
        return run;
    }

    // The chart's accounts with the kinds their ESPECIFIC names; only the analytic ones when asked.
    std::map<QString, std::set<int>> chartAccounts(bool analytic = true) {
        FbTransaction tr = db.begin();
        FbStatement st(
            tr, analytic ? Sql("SELECT BALCO, ESPECIFIC FROM CONPLA_TCE WHERE TIPO IS DISTINCT FROM 'S'")
                         : Sql("SELECT BALCO, ESPECIFIC FROM CONPLA_TCE"));
        FbResultSet rs = st.open();
        std::map<QString, std::set<int>> out;
        static const QRegularExpression kind(QStringLiteral("\\((\\d+)\\)"));
        while (rs.next()) {
            std::set<int>& kinds = out[rs.asString(0).trimmed()];
            for (const auto& m : kind.globalMatch(rs.isNull(1) ? QString() : rs.asString(1)))
                kinds.insert(m.captured(1).toInt());
        }
        return out;
    }

    // The movement of March's journal per account over the rows that `run` does not name: the rows
    // of the city hall, of no entity or of an unknown one, dated in March, undated or dated outside
    // the exercise. A row on an account `lines` does not hold, not named, is lost without a word,
    // but for those of the accounts `outByRule` leaves out of the document.
    std::map<QString, Amounts> unnamedJournal(const MarchRun& run, const std::map<QString, Amounts>& lines,
                                              const std::set<QString>& outByRule = {}) {
        std::map<QString, Amounts> out;
        FbTransaction tr = db.begin();
        FbStatement st(tr, "SELECT CODIGO, TRIM(TRAILING FROM BALCO), DEBIT, CREDI FROM CONDIA_TCE "
                           "WHERE (DATAE IS NULL OR DATAE BETWEEN '2016-03-01' AND '2016-03-31' OR "
                           "DATAE < '2016-01-01' OR DATAE > '2016-12-31') AND (UG IS NULL OR UG = 1 "
                           "OR UG NOT IN (SELECT EMPRESA FROM TABEMPRESA))");
        FbResultSet rs = st.open();
        while (rs.next()) {
            if (run.names(rs.asString(0)))
                continue;
            const QString conta = rs.asString(1);
            if (outByRule.count(conta))
                continue;
            EXPECT_TRUE(lines.count(conta)) << "row " << rs.asString(0).toStdString() << " of "
                                            << conta.toStdString() << " is in no line and not named";
            out[conta].add(
                {rs.isNull(2) ? Decimal() : rs.asDecimal(2), rs.isNull(3) ? Decimal() : rs.asDecimal(3)});
        }
        return out;
    }

    // The trial balance's analytic lines by account, checked against the journal: its debits
    // equal its credits (or the totals check says they do not), and each account's movement is
    // that of the rows the run does not name.
    std::map<QString, Amounts> expectTrialBalanceIdentities(const MarchRun& run) {
        const auto accounts = chartAccounts();
        std::map<QString, Amounts> lines;
        Amounts total;
        for (const Item& line : itemsOf(run.document, QStringLiteral("BalanceteContabilGeral"))) {
            if (!accounts.count(line.conta))
                continue;
            lines[line.conta].add(line.movimento);
            total.add(line.movimento);
        }
        if (total.debit != total.credit) {
            EXPECT_TRUE(run.hasLine("ERRO: O total do ")) << ::testing::PrintToString(total);
        }
        const std::map<QString, Amounts> journal = unnamedJournal(run, lines);
        for (const auto& [conta, amounts] : lines) {
            const auto found = journal.find(conta);
            EXPECT_EQ(amounts, found == journal.end() ? Amounts{} : found->second) << conta.toStdString();
        }
        return lines;
    }

    // The detail per kind and account equals the journal's rows its own run does not name, and the
    // trial balance's line of the account when both runs name the same rows.
    void expectDetailIdentities(const MarchRun& run, const std::map<QString, Amounts>& trialBalance,
                                bool sameRowsNamed) {
        std::map<std::pair<QString, QString>, Amounts> detail;
        std::map<QString, Amounts> anyKind;
        for (const Item& item : itemsOf(run.document, QStringLiteral("ContasCorrentes"))) {
            detail[{item.tag, item.conta}].add(item.movimento);
            anyKind[item.conta];
        }
        std::set<QString> withoutKind;
        for (const auto& [conta, kinds] : chartAccounts(false))
            if (kinds.empty())
                withoutKind.insert(conta);
        const std::map<QString, Amounts> journal = unnamedJournal(run, anyKind, withoutKind);
        for (const auto& [conta, kinds] : chartAccounts())
            for (const int number : kinds) {
                const currentaccounts::KindDescription* kind = currentaccounts::findKind(number);
                ASSERT_NE(kind, nullptr) << number;
                const auto inDetail = detail.find({QString::fromLatin1(kind->itemTag), conta});
                const Amounts amounts = inDetail == detail.end() ? Amounts{} : inDetail->second;
                const auto line = trialBalance.find(conta);
                if (sameRowsNamed) {
                    EXPECT_EQ(amounts, line == trialBalance.end() ? Amounts{} : line->second)
                        << kind->itemTag << " " << conta.toStdString();
                }
                const auto rows = journal.find(conta);
                EXPECT_EQ(amounts, rows == journal.end() ? Amounts{} : rows->second)
                    << kind->itemTag << " " << conta.toStdString();
            }
    }

    // The court keys a line by its account and entity: one line each, whose closing balance follows
    // from its own opening and movement.
    static void expectOneLinePerAccountAndEntity(const QByteArray& document) {
        std::set<std::pair<QString, QString>> keys;
        QXmlStreamReader reader(document);
        std::map<QString, QString> line;
        while (!reader.atEnd()) {
            reader.readNext();
            static const QSet<QString> leaves{"ContaContabil", "EntidadeCtb",     "SaldoInicial",
                                              "NatInicial",    "MovimentoDebito", "MovimentoCredito",
                                              "SaldoFinal",    "NatFinal"};
            if (reader.isStartElement() && reader.name() == u"MovimentoMensal") {
                line.clear();
            } else if (reader.isStartElement() && leaves.contains(reader.name().toString())) {
                const QString name = reader.name().toString();
                line[name] = reader.readElementText();
            } else if (reader.isEndElement() && reader.name() == u"MovimentoMensal") {
                const QString conta = line["ContaContabil"];
                EXPECT_TRUE(keys.emplace(conta, line["EntidadeCtb"]).second)
                    << "account " << conta.toStdString() << " twice";
                const auto amount = [&](const char* tag) {
                    return Decimal::parse(line[QString::fromLatin1(tag)].toStdString()).value_or(Decimal());
                };
                const auto balance = [&](const char* value, const char* nature) {
                    return line[QString::fromLatin1(nature)] == u"C" ? -amount(value) : amount(value);
                };
                EXPECT_EQ(balance("SaldoInicial", "NatInicial") + amount("MovimentoDebito") -
                              amount("MovimentoCredito"),
                          balance("SaldoFinal", "NatFinal"))
                    << "account " << conta.toStdString();
            }
        }
        EXPECT_FALSE(keys.empty());
    }

    static void expectNamed(const MarchRun& run, std::vector<const char*> named,
                            const std::vector<const char*>& own,
                            const std::vector<const char*>& warned = {}) {
        named.insert(named.end(), own.begin(), own.end());
        EXPECT_EQ(run.outcome,
                  named.empty() ? monthly::RunOutcome::Recorded : monthly::RunOutcome::WithProblems);
        for (const char* part : named)
            EXPECT_TRUE(run.hasLine(part)) << part << "\n"
                                           << run.errors.join(QLatin1Char('\n')).toStdString();
        // A warning says so, and a run that records with one says where it is.
        for (const char* part : warned)
            EXPECT_TRUE(std::any_of(run.warnings.cbegin(), run.warnings.cend(),
                                    [&](const QString& line) {
                                        return line.startsWith(QStringLiteral("AVISO: ")) &&
                                               line.contains(QString::fromUtf8(part));
                                    }))
                << part << "\n"
                << run.warnings.join(QLatin1Char('\n')).toStdString();
        if (warned.empty()) {
            EXPECT_EQ(run.warnings, QStringList());
        } else if (run.outcome == monthly::RunOutcome::Recorded) {
            EXPECT_TRUE(run.boxes.contains(generation::succeededWithWarnings()))
                << run.boxes.join('\n').toStdString();
        }
    }

    // The trial balance and the detail of March, each run on its own: each names what the variant
    // says (or records the month when it says nothing) and keeps its identities.
    void expectMarch(const Variant& v) {
        const MarchRun trialBalance = runMarch(generation::Item::ContaContabil);
        const MarchRun detail = runMarch(generation::Item::ContaCorrente);
        {
            SCOPED_TRACE("trial balance");
            expectNamed(trialBalance, v.both, v.trialBalance, v.warned);
        }
        {
            SCOPED_TRACE("current-account detail");
            expectNamed(detail, v.both, v.detail, v.warned);
        }
        // No box about the totals that no error line backs.
        if (!trialBalance.hasLine("ERRO: O total")) {
            for (const test::ScriptedInteraction::Message& box : ui.messages())
                EXPECT_NE(box.title, QStringLiteral("BALANCETE COM ERROS!!!")) << box.text.toStdString();
        }
        ASSERT_FALSE(trialBalance.document.isEmpty());
        ASSERT_FALSE(detail.document.isEmpty());
        for (const MarchRun* run : {&trialBalance, &detail}) {
            static const QRegularExpression signedAmount(QStringLiteral("<[A-Za-z_0-9]+>-[0-9]"));
            EXPECT_FALSE(QString::fromLatin1(run->document).contains(signedAmount));
        }
        expectOneLinePerAccountAndEntity(trialBalance.document);
        expectDetailIdentities(detail, expectTrialBalanceIdentities(trialBalance),
                               trialBalance.namedRows() == detail.namedRows());
        m_trialBalance = trialBalance;
    }

protected:
    MarchRun m_trialBalance; // the last expectMarch's
};

TEST_F(JournalVariants, TheDemosMarchKeepsEveryIdentity) {
    expectMarch({"demo", {}, {}});
}

// A balanced withdrawal the documents cannot take: both rows are named, nothing is recorded.
const Variant kBalancedPairs[] = {
    {"NoEntity",
     {"UPDATE CONDIA_TCE SET UG = NULL WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 (conta 111110100, data 05/03/2016, tipo 4, entidade em branco, débito 1.000,00, "
      "crédito 0,00) não está no documento: lançamento sem entidade.",
      "Lançamento 26 "},
     {},
     {"**Campo Unidade Gestora (UG) não pode ser vazio"}},
    {"AnEntityTheTableLacks",
     {"UPDATE CONDIA_TCE SET UG = 99 WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 (conta 111110100, data 05/03/2016, tipo 4, entidade 99, débito 1.000,00, "
      "crédito 0,00) não está no documento: entidade que a tabela de entidades não tem."}},
    {"NoDate",
     {"UPDATE CONDIA_TCE SET DATAE = NULL WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 (conta 111110100, data em branco", "lançamento sem data."}},
    {"DatedInTheNextExercise",
     {"UPDATE CONDIA_TCE SET DATAE = '2017-03-05' WHERE CODIGO IN (25, 26)"},
     {"Lançamento 26 (conta 111110200, data 05/03/2017", "data fora do exercício de 2016."}},
    {"NoType",
     {"UPDATE CONDIA_TCE SET IE = NULL WHERE CODIGO IN (25, 26)"},
     {"Lançamento 26 ", kUnknownType}},
    {"AnUnknownType",
     {"UPDATE CONDIA_TCE SET IE = 40 WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 ", kUnknownType}},
    // Types the ordinary entries' range holds that the journal does not have.
    {"TypeThree",
     {"UPDATE CONDIA_TCE SET IE = 3 WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 ", kUnknownType}},
    // In no trial balance ever: March does not take it, nor does the partial closing off its date.
    {"APartialClosingsTypeInMarch",
     {"UPDATE CONDIA_TCE SET IE = 32 WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 ", "lançamento de encerramento fora da data de encerramento."}},
    {"AccountsTheChartLacks",
     {"UPDATE CONDIA_TCE SET BALCO = '999999998' WHERE CODIGO = 25",
      "UPDATE CONDIA_TCE SET BALCO = '999999999' WHERE CODIGO = 26"},
     {"Lançamento 25 (conta 999999998", "conta que o plano de contas não tem."}},
    {"NoAccount",
     {"UPDATE CONDIA_TCE SET BALCO = NULL WHERE CODIGO IN (25, 26)"},
     {"Lançamento 25 (conta em branco", "lançamento sem conta."},
     {},
     {"**Campo Código do Plano de Contas (BALCO) não pode ser vazio"}},
    // No document writes a signed amount: the rows are named and left out, in both documents.
    {"SignedAmounts",
     {"UPDATE CONDIA_TCE SET DEBIT = -1000 WHERE CODIGO = 25",
      "UPDATE CONDIA_TCE SET CREDI = -1000 WHERE CODIGO = 26"},
     {"Lançamento 25 (conta 111110100, data 05/03/2016, tipo 4, entidade 1, débito -1.000,00",
      "Lançamento 26 (conta 111110200", "lançamento com valor negativo."}},
    // A posting to a synthetic account is in no document: each names it, the detail sent alone too.
    {"PostedToSyntheticAccounts",
     {"UPDATE CONDIA_TCE SET BALCO = '111000000' WHERE CODIGO = 25",
      "UPDATE CONDIA_TCE SET BALCO = '110000000' WHERE CODIGO = 26"},
     {"Lançamento 25 (conta 111000000", "Lançamento 26 (conta 110000000",
      "conta sintética do plano de contas."}},
};

class BalancedPair : public JournalVariants, public ::testing::WithParamInterface<Variant> {};

TEST_P(BalancedPair, IsNamedAndNothingIsRecorded) {
    change(GetParam().change);
    expectMarch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Demo, BalancedPair, ::testing::ValuesIn(kBalancedPairs),
                         [](const ::testing::TestParamInfo<Variant>& p) { return p.param.name; });

// The withdrawal's debit alone the documents cannot take: it is named, and the trial balance says
// its debits differ from its credits.
const Variant kOneLeg[] = {
    {"AnAccountTheChartLacks",
     {"UPDATE CONDIA_TCE SET BALCO = '999999999' WHERE CODIGO = 25"},
     {"Lançamento 25 (conta 999999999", "conta que o plano de contas não tem."},
     {kUnbalanced}},
    {"NoAccount",
     {"UPDATE CONDIA_TCE SET BALCO = NULL WHERE CODIGO = 25"},
     {"Lançamento 25 ", "lançamento sem conta."},
     {kUnbalanced}},
    {"ABlankAccount",
     {"UPDATE CONDIA_TCE SET BALCO = '' WHERE CODIGO = 25"},
     {"Lançamento 25 (conta \"\"", "lançamento sem conta."},
     {kUnbalanced}},
    {"NoEntity",
     {"UPDATE CONDIA_TCE SET UG = NULL WHERE CODIGO = 25"},
     {"Lançamento 25 ", "lançamento sem entidade."},
     {kUnbalanced}},
    {"AnEntityTheTableLacks",
     {"UPDATE CONDIA_TCE SET UG = 99 WHERE CODIGO = 25"},
     {"Lançamento 25 ", "entidade que a tabela de entidades não tem."},
     {kUnbalanced}},
    {"NoType",
     {"UPDATE CONDIA_TCE SET IE = NULL WHERE CODIGO = 25"},
     {"Lançamento 25 ", kUnknownType},
     {kUnbalanced}},
    {"AnUnknownType",
     {"UPDATE CONDIA_TCE SET IE = 40 WHERE CODIGO = 25"},
     {"Lançamento 25 ", kUnknownType},
     {kUnbalanced}},
    // No ordinary entry: the journal's types are 1, 2, 4, 10 and 32 to 34.
    {"TypeZero",
     {"UPDATE CONDIA_TCE SET IE = 0 WHERE CODIGO = 25"},
     {"Lançamento 25 (conta 111110100, data 05/03/2016, tipo 0, ", kUnknownType},
     {kUnbalanced}},
    {"TypeThree",
     {"UPDATE CONDIA_TCE SET IE = 3 WHERE CODIGO = 25"},
     {"Lançamento 25 (conta 111110100, data 05/03/2016, tipo 3, ", kUnknownType},
     {kUnbalanced}},
    {"TypeSeventeen",
     {"UPDATE CONDIA_TCE SET IE = 17 WHERE CODIGO = 25"},
     {"Lançamento 25 (conta 111110100, data 05/03/2016, tipo 17, ", kUnknownType},
     {kUnbalanced}},
    {"ANegativeType",
     {"UPDATE CONDIA_TCE SET IE = -4 WHERE CODIGO = 25"},
     {"Lançamento 25 ", kUnknownType},
     {kUnbalanced}},
    {"APartialClosingsType",
     {"UPDATE CONDIA_TCE SET IE = 32 WHERE CODIGO = 25"},
     {"Lançamento 25 ", "lançamento de encerramento fora da data de encerramento."},
     {kUnbalanced}},
    {"NoDate",
     {"UPDATE CONDIA_TCE SET DATAE = NULL WHERE CODIGO = 25"},
     {"Lançamento 25 ", "lançamento sem data."},
     {kUnbalanced}},
    {"DatedInTheNextExercise",
     {"UPDATE CONDIA_TCE SET DATAE = '2017-03-05' WHERE CODIGO = 25"},
     {"Lançamento 25 ", "data fora do exercício de 2016."},
     {kUnbalanced}},
    // Before the exercise it would otherwise count in the opening of every month.
    {"DatedInThePreviousExercise",
     {"UPDATE CONDIA_TCE SET DATAE = '2015-03-05' WHERE CODIGO = 25"},
     {"Lançamento 25 ", "data fora do exercício de 2016."},
     {kUnbalanced}},
    {"ASyntheticAccount",
     {"UPDATE CONDIA_TCE SET BALCO = '111000000' WHERE CODIGO = 25"},
     {"Lançamento 25 ", "conta sintética do plano de contas."},
     {kUnbalanced}},
    // One rule for how a code matches the chart: the engine's, which ignores trailing blanks only.
    {"TheChartsCodeWithALeadingBlank",
     {"UPDATE CONDIA_TCE SET BALCO = ' 111110100' WHERE CODIGO = 25"},
     {"Lançamento 25 (conta \" 111110100\"", "conta que o plano de contas não tem."},
     {kUnbalanced}},
    {"TheChartsCodeWithATrailingTab",
     {"UPDATE CONDIA_TCE SET BALCO = '111110100' || ASCII_CHAR(9) WHERE CODIGO = 25"},
     {"Lançamento 25 ", "conta que o plano de contas não tem."},
     {kUnbalanced}},
};

class OneLeg : public JournalVariants, public ::testing::WithParamInterface<Variant> {};

TEST_P(OneLeg, IsNamedAndTheUnbalancedTotalsAreAnErrorLine) {
    change(GetParam().change);
    expectMarch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Demo, OneLeg, ::testing::ValuesIn(kOneLeg),
                         [](const ::testing::TestParamInfo<Variant>& p) { return p.param.name; });

// A row the documents cannot take with nothing at stake (debit and credit zero or NULL) changes
// no figure: each names it as a warning and the month is recorded. A cent at stake is an error.
const Variant kNothingAtStake[] = {
    {"ZeroOnAnAccountTheChartLacks",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (900, 1, 1, "
      "4, "
      "3, '2016-03-10', '999999999', 0.00, 0.00)"},
     {},
     {},
     {},
     {"Lançamento 900 (conta 999999999, data 10/03/2016, tipo 4, entidade 1, débito 0,00, crédito 0,00) não "
      "está no documento: conta que o plano de contas não tem (sem valor: débito e crédito zerados ou em "
      "branco)."}},
    {"NullsOfATypeTheJournalLacks",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (900, 1, 1, "
      "3, "
      "3, '2016-03-10', '111110100', NULL, NULL)"},
     {},
     {},
     {},
     {"Lançamento 900 (conta 111110100, data 10/03/2016, tipo 3, entidade 1, débito em branco",
      "tipo de lançamento (IE) em branco ou desconhecido (sem valor"}},
    // No entity on the cash: the trial balance leaves it out, the detail's field check passes it, each
    // with a warning.
    {"ZeroWithoutAnEntityOnTheCash",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, SEQUENCIA) VALUES "
      "(900, 1, NULL, 4, 3, '2016-03-10', '111110100', 0.00, NULL, 900)"},
     {},
     {},
     {},
     {"(sem valor: débito e crédito zerados ou em branco)."}},
    {"ACentWithoutAnEntityOnTheCash",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, SEQUENCIA) VALUES "
      "(900, 1, NULL, 4, 3, '2016-03-10', '111110100', 0.01, 0.00, 900)"},
     {},
     {"ERRO: Lançamento 900 (conta 111110100", "lançamento sem entidade."},
     {"**Campo Unidade Gestora (UG) não pode ser vazio"}},
    {"ACentOnAnAccountTheChartLacks",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI) VALUES (900, 1, 1, "
      "4, "
      "3, '2016-03-10', '999999999', 0.00, 0.01)"},
     {"ERRO: Lançamento 900 (conta 999999999", "conta que o plano de contas não tem."}},
};

class NothingAtStake : public JournalVariants, public ::testing::WithParamInterface<Variant> {};

TEST_P(NothingAtStake, IsAWarningAndTheMonthIsRecorded) {
    change(GetParam().change);
    expectMarch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Demo, NothingAtStake, ::testing::ValuesIn(kNothingAtStake),
                         [](const ::testing::TestParamInfo<Variant>& p) { return p.param.name; });

// The chart as each document reads it: an account whose levels do not reach its ancestors, one
// whose detail is not said or not readable, a type or a nature spelt otherwise.
const Variant kCharts[] = {
    {"LevelsTwoAndThreeMissing",
     {"UPDATE CONPLA_TCE SET N2 = NULL, N3 = NULL WHERE BALCO = '111110100'"},
     {},
     {"Lançamento 25 (conta 111110100", "conta com os níveis do plano de contas incompletos."}},
    {"ALevelTheChartLacks",
     {"UPDATE CONPLA_TCE SET N2 = '119999999' WHERE BALCO = '111110100'"},
     {},
     {"Lançamento 25 (conta 111110100", "conta com os níveis do plano de contas incompletos."}},
    {"NoDetailSaid",
     {"UPDATE CONPLA_TCE SET ESPECIFIC = NULL WHERE BALCO = '111110100'"},
     {},
     {},
     {"Lançamento 25 (conta 111110100",
      "conta sem a especificação do detalhamento (ESPECIFIC) no plano de contas."}},
    {"ADetailNotReadable",
     {"UPDATE CONPLA_TCE SET ESPECIFIC = '( 1)' WHERE BALCO = '111110100'"},
     {},
     {},
     {"Lançamento 25 (conta 111110100",
      "especificação do detalhamento (ESPECIFIC) da conta inválida no plano de contas."}},
    // The computation and the totals read the type one way: neither is synthetic.
    {"TypeInLowerCase", {"UPDATE CONPLA_TCE SET TIPO = 'a' WHERE BALCO = '111110100'"}, {}},
    {"NoType", {"UPDATE CONPLA_TCE SET TIPO = NULL WHERE BALCO = '111110100'"}, {}},
    {"NaturesInLowerCase",
     {"UPDATE CONPLA_TCE SET D_C = LOWER(D_C)"},
     {},
     {"ERRO: CONTA CONTÁBIL 521110100: NATUREZA \"d\" DO PLANO DE CONTAS NÃO É \"D\" NEM \"C\""}},
    // What the detail would write as typed.
    {"APaddedSupplierNumber",
     {"UPDATE CONDIA_TCE SET FORN_IDENT = ' 46123459000125' WHERE CODIGO = 30"},
     {},
     {},
     {"\" 46123459000125\" COM BRANCOS EM VOLTA"}},
    {"ACommitmentNumberWithALetter",
     {"UPDATE CONDIA_TCE SET NDOC = '6a' WHERE CODIGO = 226"},
     {},
     {},
     {"NumeroEmpenho \"6a\" NÃO É UM NÚMERO"}},
    {"AClassTheCourtLacksOnACommitment",
     {"UPDATE CONDIA_TCE SET CDCATEC = '9.9.99.99.99' WHERE CODIGO = 226"},
     {},
     {},
     {"CATEGORIA->99999999 INVÁLIDA PARA AUDESP"}},
    {"AClassTheCourtLacksOnAnAppropriationChange",
     {"UPDATE CONDIA_TCE SET CDCATEC = '9.9.99.99.99' WHERE CODIGO = 230"},
     {},
     {},
     {"(8)ALTERAÇÃODOTAÇÃOORÇAMENTÁRIA - ERRO: MÓDULO CONTAS->(9.9.99.99) CATEGORIA->99999900 INVÁLIDA"}},
    {"ABankNotSaid",
     {"UPDATE CONDIA_TCE SET BANCO = NULL WHERE CODIGO = 27"},
     {},
     {},
     {"MÓDULO CONTAS - CONTA CORRENTE - 12345 BANCO NÃO INFORMADO"}},
    {"AForecastForMonthThirteen",
     {"UPDATE CONDIA_TCE SET MES = 13 WHERE CODIGO = 228"},
     {},
     {},
     {"Mes \"13\" NÃO É UM MÊS"}},
};

class Chart : public JournalVariants, public ::testing::WithParamInterface<Variant> {};

TEST_P(Chart, IsReadOneWayAndWhatTheDocumentsCannotTakeIsNamed) {
    change(GetParam().change);
    expectMarch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Demo, Chart, ::testing::ValuesIn(kCharts),
                         [](const ::testing::TestParamInfo<Variant>& p) { return p.param.name; });

// The check a written document passes before it is recorded is the loader's own: what it refuses
// from another entity it names, with the line and the element, in the run's own documents too.
TEST_F(JournalVariants, WrittenDocumentsMeetTheLoadersChecks) {
    const MarchRun run = runMarch(generation::Item::ContaContabil);
    ASSERT_EQ(run.outcome, monthly::RunOutcome::Recorded);
    const QString text = QString::fromLatin1(run.document);
    const qsizetype start = text.indexOf(QLatin1String("<MovimentoMensal>"));
    const qsizetype end = text.indexOf(QLatin1String("</MovimentoMensal>"), start) + 18;
    ASSERT_GT(start, 0);
    const QString line = text.mid(start, end - start);
    static const QRegularExpression debit(QStringLiteral("<MovimentoDebito>([0-9.]+)</MovimentoDebito>"));
    const struct {
        const char* name;
        QString document;
        const char* refusal;
    } cases[] = {
        {"as written", text, nullptr},
        {"an account twice", QString(text).insert(end, line), "ContaContabil: a conta "},
        {"a signed amount",
         QString(text).replace(start, line.size(),
                               QString(line).replace(debit, "<MovimentoDebito>-\\1</MovimentoDebito>")),
         "MovimentoDebito: \""},
        {"a closing balance that does not follow",
         QString(text).replace(start, line.size(),
                               QString(line).replace(debit, "<MovimentoDebito>9\\1</MovimentoDebito>")),
         "SaldoFinal: "},
    };
    const generation::IntakeCheck check = incorporation::writtenDocumentCheck(incorporation::recordLoaders());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList refusals = check(db, ui, c.document.toLatin1());
        if (!c.refusal) {
            EXPECT_EQ(refusals, QStringList());
            continue;
        }
        ASSERT_EQ(refusals.size(), 1) << refusals.join('\n').toStdString();
        EXPECT_TRUE(refusals[0].startsWith("Linha ")) << refusals[0].toStdString();
        EXPECT_TRUE(refusals[0].contains(c.refusal)) << refusals[0].toStdString();
    }
}

// An indicator other than the chart's splits the account's stored rows, never its line: the
// document's line of an account and entity carries the sums over the indicators.
const Variant kIndicators[] = {
    {"Permanent", {"UPDATE CONDIA_TCE SET ISF = 'P' WHERE CODIGO = 25"}, {}},
    {"FinancialInLowerCase", {"UPDATE CONDIA_TCE SET ISF = 'f' WHERE CODIGO = 25"}, {}},
    {"Unknown", {"UPDATE CONDIA_TCE SET ISF = 'X' WHERE CODIGO = 25"}, {}},
};

class Indicator : public JournalVariants, public ::testing::WithParamInterface<Variant> {};

TEST_P(Indicator, GivesOneLinePerAccountAndEntity) {
    change(GetParam().change);
    expectMarch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Demo, Indicator, ::testing::ValuesIn(kIndicators),
                         [](const ::testing::TestParamInfo<Variant>& p) { return p.param.name; });

// The suite's journal changes only on the user's yes, and only in the run's entities and period;
// the file log keeps every old value.
class JournalChange : public JournalVariants {
public:
    QString scalar(const Sql& select) {
        FbTransaction tr = db.begin();
        FbStatement st(tr, select);
        FbResultSet rs = st.open();
        return rs.next() ? (rs.isNull(0) ? QStringLiteral("<null>") : rs.asString(0).trimmed()) : QString();
    }
    // The run of `month` with `item` alone, the user answering `answers` in order.
    monthly::RunOutcome run(int month, generation::Item item, std::initializer_list<bool> answers) {
        for (const bool yes : answers)
            ui.answer(yes);
        generation::MonthlyChoices choices;
        choices.package = generation::Package::Isolado;
        choices.month = month;
        choices.entity = QStringLiteral("1");
        choices.items[static_cast<int>(item)] = true;
        return monthly::MonthlyRun(db, log, steps, test::kCnpj).execute(choices);
    }
    QStringList fileLog() const {
        QStringList out;
        for (const generation::FileLogRow& row : log.rows())
            out << row.description;
        return out;
    }
    const test::ScriptedInteraction::Question& lastQuestion() const { return ui.questions().back(); }
};

// A final-closing entry dated in March is no entry of the month: deleted on the user's yes and told.
TEST_F(JournalChange, AFinalClosingEntryInMarchIsDeletedOnTheUsersYesAndTold) {
    change({"UPDATE CONDIA_TCE SET IE = 34 WHERE CODIGO = 25"});
    ui.answer(true);
    expectMarch({"deleted", {}, {}, {kUnbalanced}});
    EXPECT_TRUE(
        m_trialBalance.fileLog.contains("Lançamento 25 (conta 111110100, data 05/03/2016, tipo 34, "
                                        "entidade 1, débito 1.000,00, crédito 0,00) "
                                        "excluído: lançamento de encerramento fora de 31/12/2016 (para "
                                        "devolvê-lo ao diário, dê-lhe a data de 31/12/2016)"))
        << m_trialBalance.fileLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONDIA_TCE WHERE CODIGO = 25"), "0");
}

// Every row a run deletes or rewrites is kept with its values before, where no later run clears it,
// with the statement that puts it back; the question says where, and what the closings lack
// without a deleted row. Run, each kept statement brings the journal back as it was.
TEST_F(JournalChange, EveryRowChangedIsKeptAndCanBePutBack) {
    change({"UPDATE CONDIA_TCE SET IE = 34 WHERE CODIGO = 25",
            "UPDATE CONDIA_TCE SET FONGRUPO = '05' WHERE CODIGO IN (131, 132)"});
    const auto row = [&](int codigo) {
        return audesp::test::rows(db, Sql("SELECT * FROM CONDIA_TCE WHERE CODIGO = ?", codigo)).join(u'|');
    };
    const QString before25 = row(25);
    const QString before131 = row(131);
    ASSERT_FALSE(before25.isEmpty());
    EXPECT_EQ(run(3, generation::Item::ContaCorrente, {true, true}), monthly::RunOutcome::Recorded)
        << log.errors().join('\n').toStdString();
    const auto asked = [&](const char* text) {
        return std::any_of(ui.questions().begin(), ui.questions().end(),
                           [&](const auto& q) { return q.text.contains(QString::fromUtf8(text)); });
    };
    EXPECT_TRUE(asked("nem nos encerramentos (períodos 13 e 14), que ficam sem a sua movimentação"));
    EXPECT_TRUE(asked("fica guardado, com os valores de antes, na tabela ADP_DIARIO_ALTERADO"));
    // The rows filled without a question (a source group left empty) are kept too.
    EXPECT_EQ(audesp::test::rows(db, "SELECT CODIGO || ' ' || OPERACAO FROM ADP_DIARIO_ALTERADO WHERE CODIGO "
                                     "IN (25, 131, 132) ORDER BY CODIGO"),
              (QStringList{"25 EXCLUSAO", "131 ALTERACAO", "132 ALTERACAO"}));
    const QString kept = scalar("SELECT COUNT(*) FROM ADP_DIARIO_ALTERADO");
    EXPECT_TRUE(audesp::test::rows(db, "SELECT VALORES FROM ADP_DIARIO_ALTERADO WHERE CODIGO = 25")
                    .value(0)
                    .contains(u"\nDEBIT=1000.00\n"));

    // A later run clears nothing of it.
    EXPECT_EQ(run(3, generation::Item::ContaCorrente, {}), monthly::RunOutcome::Recorded);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ADP_DIARIO_ALTERADO"), kept);

    // The kept statements, run as a script with the journal unlocked, put the rows back.
    audesp::test::exec(db, "UPDATE CADCLI SET TRAVADIARIO = NULL");
    audesp::test::exec(db, "UPDATE TABEMPRESA SET TRAVADIARIO = NULL");
    QTemporaryDir folder;
    QFile script(folder.filePath(QStringLiteral("desfazer.sql")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(audesp::test::rows(db, "SELECT DESFAZER FROM ADP_DIARIO_ALTERADO").join(u'\n').toUtf8());
    script.close();
    runScript(db, script.fileName());
    EXPECT_EQ(row(25), before25);
    EXPECT_EQ(row(131), before131);
}

// No (the default): the run stops before any document, and the journal is as it was. Another
// month's run is not asked about March's rows.
TEST_F(JournalChange, AClosingEntryOffItsDateStaysOnNo) {
    const struct {
        const char* name;
        std::vector<Sql::Literal> change;
        int month;
        bool asked;
        Sql::Literal rows; // what must still be there
    } cases[] = {
        {"March's closing type in March",
         {"UPDATE CONDIA_TCE SET IE = 34 WHERE CODIGO = 25"},
         3,
         true,
         "SELECT COUNT(*) FROM CONDIA_TCE WHERE CODIGO = 25 AND IE = 34"},
        {"the year-end pair a day off, period 13",
         {"UPDATE CONDIA_TCE SET DATAE = '2016-12-30' WHERE CODIGO IN (125, 126)"},
         13,
         true,
         "SELECT COUNT(*) - 1 FROM CONDIA_TCE WHERE CODIGO IN (125, 126) AND DATAE = '2016-12-30'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        change(c.change);
        const std::size_t asked = ui.questions().size();
        EXPECT_EQ(run(c.month, generation::Item::Cadastros, {false}), monthly::RunOutcome::Refused);
        ASSERT_EQ(ui.questions().size(), asked + 1);
        EXPECT_FALSE(lastQuestion().defaultYes);
        EXPECT_TRUE(lastQuestion().text.contains("excluído: lançamento de encerramento fora de 31/12/2016"))
            << lastQuestion().text.toStdString();
        EXPECT_EQ(ui.texts().last(), "O diário não foi alterado: os arquivos não foram gerados.");
        EXPECT_EQ(scalar(Sql(c.rows)), "1");
        EXPECT_FALSE(
            QFile::exists(output + monthly::cadastrosFileName(generation::Package::Isolado,
                                                              QStringLiteral("2016"), c.month, false)));
    }
    // May's run neither asks about March's row nor touches it.
    const std::size_t asked = ui.questions().size();
    EXPECT_NE(run(5, generation::Item::Cadastros, {}), monthly::RunOutcome::Refused);
    EXPECT_EQ(ui.questions().size(), asked);
    EXPECT_EQ(scalar("SELECT IE FROM CONDIA_TCE WHERE CODIGO = 25"), "34");
}

// A source group the installation's table lacks is rewritten to group 1 by the detail only in the
// run's period, on the user's yes, its old group kept in the file log; two such rows are each
// rewritten and told.
TEST_F(JournalChange, AnUnknownSourceGroupIsRewrittenOnlyInItsPeriodAndOnYes) {
    change({"UPDATE CONDIA_TCE SET FONGRUPO = '05' WHERE CODIGO IN (131, 132)"});
    EXPECT_EQ(run(1, generation::Item::ContaCorrente, {}), monthly::RunOutcome::Recorded);
    EXPECT_EQ(scalar("SELECT FONGRUPO FROM CONDIA_TCE WHERE CODIGO = 131"), "05");

    EXPECT_EQ(run(3, generation::Item::ContaCorrente, {false}), monthly::RunOutcome::Refused);
    EXPECT_TRUE(lastQuestion().text.contains("Lançamento 131 ")) << lastQuestion().text.toStdString();
    EXPECT_EQ(scalar("SELECT FONGRUPO FROM CONDIA_TCE WHERE CODIGO = 131"), "05");

    log.clear();
    EXPECT_EQ(run(3, generation::Item::ContaCorrente, {true}), monthly::RunOutcome::Recorded)
        << log.errors().join('\n').toStdString();
    for (const int codigo : {131, 132}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(scalar(Sql("SELECT FONGRUPO FROM CONDIA_TCE WHERE CODIGO = ?", codigo)), "01");
        const QStringList told = fileLog().filter(QStringLiteral("Lançamento %1 ").arg(codigo));
        ASSERT_EQ(told.size(), 1) << fileLog().join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(
            "FONGRUPO 05 alterado para 01: fonte de recurso que a tabela de fontes de recurso não tem"))
            << told[0].toStdString();
    }
    // "Log Erros" counts them, one line per entity, month and change; the rows are in the file log.
    // Told, not warned: the run ends as it would without them.
    const QStringList counted = log.notes().filter(QStringLiteral("Diário, "));
    EXPECT_TRUE(
        counted.contains("Diário, entidade 1, 03/2016: 2 lançamento(s) alterado(s) (FONGRUPO para 01): "
                         "fonte de recurso que a tabela de fontes de recurso não tem. Cada lançamento "
                         "está no Log Arquivos e, com os valores de antes, na tabela "
                         "ADP_DIARIO_ALTERADO."))
        << counted.join('\n').toStdString();
    EXPECT_TRUE(log.warnings().filter(QStringLiteral("Diário, ")).isEmpty());
    EXPECT_EQ(counted.filter(QStringLiteral("fonte de recurso que a tabela")).size(), 1);
}

// A row that comes to need a change that loses its value after the user said yes to the list is
// not changed on that yes: the run stops with the journal, the rows listed included, as it was.
TEST_F(JournalChange, ARowThatCameToMatchAfterTheQuestionStopsTheRunWithNothingChanged) {
    change({"UPDATE CONDIA_TCE SET FONGRUPO = '05' WHERE CODIGO = 131"});
    FbAttachment other(test::SuiteFixture::params(suite.yearDatabasePath()));
    ui.onQuestion([&](const test::ScriptedInteraction::Question&) {
        FbTransaction tr = other.begin();
        FbStatement(tr, "UPDATE CONDIA_TCE SET FONGRUPO = '05' WHERE CODIGO = 132").execute();
        tr.commit();
    });
    const QString kept = scalar("SELECT COUNT(*) FROM ADP_DIARIO_ALTERADO");
    log.clear();
    EXPECT_EQ(run(3, generation::Item::ContaCorrente, {true}), monthly::RunOutcome::Refused);
    ui.onQuestion({});
    EXPECT_TRUE(lastQuestion().text.contains("Lançamento 131 ")) << lastQuestion().text.toStdString();
    EXPECT_FALSE(lastQuestion().text.contains("Lançamento 132 ")) << lastQuestion().text.toStdString();
    EXPECT_TRUE(std::any_of(log.errors().begin(), log.errors().end(), [](const QString& line) {
        return line.startsWith(u"ERRO: O diário mudou depois da pergunta: 1 lançamento(s)") &&
               line.contains(u"Lançamento 132 ");
    })) << log.errors().join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT LIST(FONGRUPO) FROM CONDIA_TCE WHERE CODIGO IN (131, 132)"), "05,05");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ADP_DIARIO_ALTERADO"), kept);
    EXPECT_TRUE(fileLog().filter(QStringLiteral("Lançamento 13")).isEmpty())
        << fileLog().join('\n').toStdString();
}

// Rows listed together are rewritten together; one that another workstation changed while the
// user read the question no longer matches and stays as it was saved there, untold, while the
// others are rewritten and told.
TEST_F(JournalChange, ARowChangedElsewhereWhileTheUserIsAskedStaysAsItWasSaved) {
    change({"UPDATE CONDIA_TCE SET FONGRUPO = '05' WHERE CODIGO IN (131, 132)"});
    FbAttachment other(test::SuiteFixture::params(suite.yearDatabasePath()));
    ui.onQuestion([&](const test::ScriptedInteraction::Question&) {
        FbTransaction tr = other.begin();
        FbStatement(tr, "UPDATE CONDIA_TCE SET FONGRUPO = '01', DISCRI = 'outra estação' WHERE CODIGO = 132")
            .execute();
        tr.commit();
    });
    log.clear();
    EXPECT_EQ(run(3, generation::Item::ContaCorrente, {true}), monthly::RunOutcome::Recorded)
        << log.errors().join('\n').toStdString();
    ui.onQuestion({});
    EXPECT_TRUE(lastQuestion().text.contains("Lançamento 132 ")) << lastQuestion().text.toStdString();
    EXPECT_EQ(scalar("SELECT FONGRUPO FROM CONDIA_TCE WHERE CODIGO = 131"), "01");
    EXPECT_EQ(scalar("SELECT FONGRUPO || '|' || DISCRI FROM CONDIA_TCE WHERE CODIGO = 132"),
              "01|outra estação");
    EXPECT_EQ(fileLog().filter(QStringLiteral("Lançamento 131 ")).size(), 1)
        << fileLog().join('\n').toStdString();
    EXPECT_TRUE(fileLog().filter(QStringLiteral("Lançamento 132 ")).isEmpty())
        << fileLog().join('\n').toStdString();
}

// The registers of March, run on their own: every commitment of the month is in them once, out by
// the registers' rules or named; every code the month's rows name that no register holds is named.
class Registers : public JournalVariants, public ::testing::WithParamInterface<Variant> {
public:
    // The commitments dated in March, each with how many times the document holds its history,
    // but those the registers leave out by their rules: kind "RD" or derived from one, no positive
    // value, an extra-budgetary appropriation outside 3211, another entity's.
    void expectEveryCommitmentOnceOrNamed(const MarchRun& run) {
        std::map<QString, int> held;
        QXmlStreamReader reader(run.document);
        bool inHistory = false;
        bool inNumber = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                if (reader.name() == u"HistoricoEmpenho")
                    inHistory = true;
                else if (inHistory && reader.name() == u"NumeroEmpenho")
                    inNumber = true;
                else if (inNumber && reader.name() == u"Numero")
                    ++held[reader.readElementText()];
            } else if (reader.isEndElement()) {
                if (reader.name() == u"NumeroEmpenho")
                    inNumber = false;
                else if (reader.name() == u"HistoricoEmpenho")
                    inHistory = false;
            }
        }
        FbTransaction tr = db.begin();
        FbStatement st(
            tr, "SELECT CAST(P.NEMPG AS VARCHAR(20)) FROM DESPES P WHERE P.DATAE BETWEEN '2016-03-01' "
                "AND '2016-03-31' AND P.TPEM IS DISTINCT FROM 'RD' AND NOT EXISTS (SELECT 1 FROM DESPES "
                "RD WHERE RD.PKEMP = P.PKEMPA AND RD.TPEM = 'RD') AND (P.VADEM IS NULL OR P.VADEM > 0) "
                "AND NOT EXISTS (SELECT 1 FROM DESDIS D WHERE D.FICHA = P.FICHA AND D.EXTRA = 'S' AND "
                "D.BALCO NOT LIKE '3211%') AND NOT EXISTS (SELECT 1 FROM DESDIS D JOIN TABEMPRESA E ON "
                "E.EMPRESA = D.EMPRESA WHERE D.FICHA = P.FICHA AND D.EMPRESA <> 1)");
        FbResultSet rs = st.open();
        while (rs.next()) {
            const QString numero = rs.asString(0);
            const bool named = run.hasLine(("ERRO: Empenho " + numero + " ").toUtf8().constData());
            EXPECT_EQ(held[numero], named ? 0 : 1) << "commitment " << numero.toStdString();
        }
    }
};

const Variant kRegisters[] = {
    {"TheDemo", {}, {}},
    {"ACommitmentWithoutItsKind",
     {"UPDATE DESPES SET TPEM = NULL WHERE PKEMP = 6"},
     {"ERRO: Empenho 6 (tipo em branco, ficha 10, data 08/03/2016, valor 2.500,00) não está no documento: "
      "empenho sem tipo."}},
    {"ACommitmentWithoutItsValue",
     {"UPDATE DESPES SET VADEM = NULL WHERE PKEMP = 6"},
     {"ERRO: Empenho 6 ", "empenho sem valor."}},
    {"ASheetWithoutItsBudgetFlag",
     {"UPDATE DESDIS SET EXTRA = NULL WHERE FICHA = 10"},
     {"ERRO: Empenho 6 ", "ficha sem a indicação de dotação orçamentária ou extraorçamentária (EXTRA)."}},
    {"ASheetsBudgetFlagInLowerCase",
     {"UPDATE DESDIS SET EXTRA = 'n' WHERE FICHA = 10"},
     {"ERRO: Empenho 6 ", "ficha sem a indicação de dotação orçamentária ou extraorçamentária (EXTRA)."}},
    {"ASheetOfAnEntityTheTableLacks",
     {"UPDATE DESDIS SET EMPRESA = 9 WHERE FICHA = 10"},
     {"ERRO: Empenho 6 ", "entidade da ficha que a tabela de entidades não tem."}},
    // Written once each before, for the join on the sheet: neither is the commitment's own.
    {"ASheetOfTwoRecords",
     {"INSERT INTO DESDIS (CODIGO, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA, BALCO, FICHA, CODLO) SELECT 99, "
      "EMPRESA, "
      "PODER, ORGAO, UNIDADE, EXTRA, BALCO, FICHA, CODLO FROM DESDIS WHERE FICHA = 10"},
     {"ERRO: Empenho 6 ", "ficha com mais de um registro na tabela de dotações."}},
    // Codes that differ from the register's only in form.
    {"AnApplicationCodeWithoutItsZeros",
     {"UPDATE CONDIA_TCE SET VINCODIGO = '1' WHERE VINCODIGO = '001'"},
     {"ERRO: Código de aplicação 220 1 (entidade 1, lançamento 131, data 28/03/2016",
      "código de aplicação que a tabela de códigos de aplicação não tem."}},
    {"AnApplicationCodeWithoutItsGroup",
     {"UPDATE CONDIA_TCE SET VINGRUPO = NULL WHERE CODIGO = 131"},
     {"ERRO: Código de aplicação em branco 001 (entidade 1, lançamento 131",
      "código de aplicação que a tabela de códigos de aplicação não tem."}},
    // A blank register is no register for a NULL part.
    {"AnApplicationCodeWithoutItsGroupBesideABlankOne",
     {"INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('', '001', 'EM BRANCO')",
      "UPDATE CONDIA_TCE SET VINGRUPO = NULL WHERE CODIGO = 131"},
     {"ERRO: Código de aplicação em branco 001 (entidade 1, lançamento 131",
      "código de aplicação que a tabela de códigos de aplicação não tem."}},
    {"AnApplicationCodesRowWithoutEntity",
     {"UPDATE CONDIA_TCE SET UG = NULL WHERE CODIGO = 131"},
     {"ERRO: Código de aplicação 220 001 (entidade em branco", "lançamento sem entidade."}},
    {"AnAccountWithALeadingBlank",
     {"UPDATE CONDIA_TCE SET CONTA = ' 5555-0' WHERE CONTA = '5555-0'"},
     {"ERRO: Conta bancária \" 5555-0\" (lançamento 131",
      "conta que o cadastro de contas correntes não tem."}},
    {"AnAccountsCheckDigitInLowerCase",
     {"UPDATE DESCON SET CONTA = '5555-X' WHERE CODIGO = 2",
      "UPDATE CONDIA_TCE SET CONTA = '5555-x' WHERE CONTA = '5555-0'"},
     {"ERRO: Conta bancária 5555-x ", "conta que o cadastro de contas correntes não tem."}},
    {"AContractWithALeadingBlank",
     {"UPDATE CONDIA_TCE SET CONTRATO = ' 0002/1' WHERE CODIGO = 29"},
     {"ERRO: Contrato \" 0002/1\" (lançamento 29", "contrato que o cadastro de contratos não tem."}},
    // Codes that name no register.
    {"ASupplierTheRegisterLacks",
     {"UPDATE CONDIA_TCE SET CODIF = 9 WHERE CODIGO = 30"},
     {"ERRO: Fornecedor 9 (lançamento 30", "fornecedor que o cadastro de fornecedores não tem."}},
    // Hundreds of suppliers in the month, one of them missing: the register is looked up whole.
    {"ASupplierTheRegisterLacksAmongHundreds",
     {"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
      "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (:I + 1000, 'FORNECEDOR NUMERO ' || :I, "
      "'12345678909'); "
      "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, CODIF) "
      "VALUES (:I + 5000, 1, 1, 1, 3, '2016-03-10', '111110100', 0, 0, :I + 1000); I = I + 1; END END",
      "DELETE FROM DESFOR WHERE CODIF = 1100"},
     {"ERRO: Fornecedor 1100 (lançamento 5100", "fornecedor que o cadastro de fornecedores não tem."}},
    {"AnApplicationCodeTheRegisterLacks",
     {"UPDATE CONDIA_TCE SET VINCODIGO = '009' WHERE CODIGO = 131"},
     {"ERRO: Código de aplicação 220 009 ",
      "código de aplicação que a tabela de códigos de aplicação não tem."}},
    {"AnAccountTheRegisterLacks",
     {"UPDATE CONDIA_TCE SET CONTA = '5555-9' WHERE CODIGO = 131"},
     {"ERRO: Conta bancária 5555-9 ", "conta que o cadastro de contas correntes não tem."}},
    {"AContractTheRegisterLacks",
     {"UPDATE CONDIA_TCE SET CONTRATO = '0009/16' WHERE CODIGO = 29"},
     {"ERRO: Contrato 0009/16 ", "contrato que o cadastro de contratos não tem."}},
    {"AnAgreementTheRegisterLacks",
     {"UPDATE DESPES SET CONVENIO = 99 WHERE PKEMP = 2"},
     {"ERRO: Convênio 99 (empenho 2, data 20/03/2016, empenhos 1) não está no documento: convênio que o "
      "cadastro "
      "de convênios não tem."}},
    // A row no month reads names registers that would go out in no month: the registers name the
    // row as the trial balance does, whatever registers it names.
    {"AnUndatedRowOfAnApplicationCodeAndAnAccount",
     {"UPDATE CONDIA_TCE SET DATAE = NULL WHERE CODIGO = 131"},
     {"ERRO: Lançamento 131 (conta ", "data em branco, tipo ", "lançamento sem data."}},
    // Such a row with nothing at stake changes no figure: a warning, and the registers are recorded.
    {"AnUndatedRowOfASupplierWithNothingAtStake",
     {"INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, DEBIT, CREDI, CODIF) VALUES "
      "(9301, 1, 1, 4, 3, NULL, '111110100', 0.00, 0.00, 1)"},
     {},
     {},
     {},
     {"Lançamento 9301 (conta 111110100, data em branco", "lançamento sem data (sem valor"}},
    {"ARowOfAContractDatedInTheYearBefore",
     {"UPDATE CONDIA_TCE SET CONTRATO = '0002/16', DATAE = '2015-03-20' WHERE CODIGO = 29"},
     {"ERRO: Lançamento 29 (conta ", "data fora do exercício de 2016."}},
    // Years the registers would otherwise lose the file over, or send as 0.
    {"AContractWithoutItsYear",
     {"UPDATE CONTRATOS SET ANO = '' WHERE CODIGO = '0002/16'"},
     {"ERRO:CADASTRO DE CONTRATOS - COD:0002/ COM O ANO DO CONTRATO INVÁLIDO"}},
    {"AnAgreementWithoutItsYear",
     {"UPDATE CADCONV SET ANO = NULL WHERE CONVENIO = 3"},
     {"ERRO:CADASTRO DE CONVÊNIOS - COD:3 SEM ANO DO CONVÊNIO.",
      "ERRO:CADASTRO DE CONVÊNIOS - COD:05/2016 SEM O ANO DO CONVENIO DO TERMO ADITIVO."}},
    // A bank account's register without its bank, as the detail's journal row without it.
    {"ABankAccountWithoutItsBank",
     {"UPDATE DESCON SET BANCO = NULL WHERE CODIGO = 2"},
     {"ERRO: MÓDULO CONTAS - CONTA CORRENTE - 5555 FUNDEB BANCO NÃO INFORMADO"}},
};

TEST_P(Registers, HoldEveryRegisterTheMonthNamesOnceOrNameIt) {
    change(GetParam().change);
    const MarchRun run = runMarch(generation::Item::Cadastros);
    expectNamed(run, GetParam().both, {}, GetParam().warned);
    ASSERT_FALSE(run.document.isEmpty());
    expectEveryCommitmentOnceOrNamed(run);
}

INSTANTIATE_TEST_SUITE_P(Demo, Registers, ::testing::ValuesIn(kRegisters),
                         [](const ::testing::TestParamInfo<Variant>& p) { return p.param.name; });

} // namespace
