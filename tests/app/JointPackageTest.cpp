#include "bindings/DocumentWriter.h"
#include "bindings/SchemaPackage.h"
#include "core/db/FbAttachment.h"
#include "currentaccounts/Driver.h"
#include "currentaccounts/TrialBalanceTie.h"
#include "generation/RunLog.h"
#include "incorporation/CurrentAccountLoaders.h"
#include "incorporation/IncorporationRun.h"
#include "incorporation/LoadTables.h"
#include "incorporation/XmlIntake.h"
#include "monthly/BalanceteComputation.h"
#include "monthly/ContasContabeis.h"
#include "monthly/MonthlyRun.h"
#include "monthly/PreparaDocumentos.h"

#include "support/DbRows.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SqlScript.h"
#include "support/SuiteFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// The joint package of the demo's March after the other entities' documents of the demo's
// entidades/ are loaded as a user loads them ("Carrega XML Entidades": the program's own intake,
// its preparation and the schema package's validation), each case on a fresh demo year with one
// file edited or one change made after the loads. Whatever the case, every line and item the
// loads left is in the joint documents once, or the run names it and writes no such document; the
// all-entities lines of the trial balance are the sums of the entities'.

using namespace audesp;
using incorporation::TipoArquivo;

namespace {

const QString kCnpj = QStringLiteral("46123456000190");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the demo's entidades/ as the README loads it.
struct DemoFile {
    const char* name;
    TipoArquivo tipo;
    const char* entidade;
};
constexpr DemoFile kReadmeLoads[] = {
    {"INSTITUTO_CADASTROS_MARCO_2016.xml", TipoArquivo::CadastrosContabeis, "3"},
    {"INSTITUTO_BALANCETE_MARCO_2016.xml", TipoArquivo::ContasContabeis, "3"},
    {"INSTITUTO_CONTACORRENTE_MARCO_2016.xml", TipoArquivo::ContasCorrentes, "3"},
    {"CAMARA_BALANCETE_MARCO_2016.xml", TipoArquivo::ContasContabeis, "2"},
    {"CAMARA_CONTACORRENTE_MARCO_2016.xml", TipoArquivo::ContasCorrentes, "2"},
};

// A file's text changed as a case wants it; a case that leaves a file out gives it no text.
struct FileEdit {
    const char* file;
    std::function<void(QByteArray&)> edit; // none: the file is not loaded
};

// `what` replaced by `with` at its `nth` place (from 0).
std::function<void(QByteArray&)> replace(QByteArray what, QByteArray with, int nth = 0) {
    return [what, with, nth](QByteArray& text) {
        qsizetype at = text.indexOf(what);
        for (int n = 0; n < nth && at >= 0; ++n)
            at = text.indexOf(what, at + 1);
        ASSERT_GE(at, 0) << what.toStdString();
        text.replace(at, what.size(), with);
    };
}

struct JointCase {
    const char* name;
    std::vector<FileEdit> edits;
    // How the one refused load's message begins (places in the user's file, as the user has it);
    // null: every load is taken.
    const char* refusal = nullptr;
    // A change made after the loads, before the joint package.
    std::function<void(FbAttachment&)> afterLoads = {};
    // What the joint run's error log holds (each a piece of one line); none: the run is clean.
    std::vector<QString> named = {};
    // A piece of the refused line as the message shows it: the user's line, not the program's copy.
    const char* shown = nullptr;
    // The joint trial balance is refused too: no file stands under the name the collector takes.
    bool balanceteRefused = false;
    // A change made before the loads.
    std::function<void(FbAttachment&)> beforeLoads = {};
};

void PrintTo(const JointCase& c, std::ostream* os) {
    *os << c.name;
}

// One line of the joint trial balance, or one item of the joint detail: its figures signed by
// their natures (debit positive).
struct Figures {
    QString tag; // the item's element; "MovimentoMensal" for a line
    QString conta;
    qint64 entidade = -1;
    Decimal saldoInicial, credito, debito, saldoFinal;

    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << f.tag.toStdString() << " " << f.conta.toStdString() << " entidade " << f.entidade << " "
              << f.saldoInicial.toString().toStdString() << " C " << f.credito.toString().toStdString()
              << " D " << f.debito.toString().toStdString() << " " << f.saldoFinal.toString().toStdString();
}

Decimal signedBy(const QString& amount, const QString& nature) {
    const Decimal value = Decimal::parse(amount).value_or(Decimal());
    return nature == QLatin1String("C") ? -value : value;
}

// The trial-balance lines or the detail's items of a written document.
std::vector<Figures> figuresOf(const QByteArray& document) {
    std::vector<Figures> out;
    QXmlStreamReader xml(document);
    int depth = 0;
    int itemDepth = -1;
    Figures current;
    QString natInicial, natFinal, saldoInicial, saldoFinal;
    bool holdsEntidade = false;
    bool inList = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString name = xml.name().toString();
            if (depth == 2)
                inList = name == QLatin1String("ContasCorrentes");
            // A line is a child of the root; an item a child of ContasCorrentes.
            if (itemDepth < 0 &&
                ((depth == 2 && name == QLatin1String("MovimentoMensal")) || (depth == 3 && inList))) {
                itemDepth = depth;
                current = Figures{};
                current.tag = name;
                holdsEntidade = false;
                continue;
            }
            if (itemDepth < 0 || xml.tokenType() != QXmlStreamReader::StartElement)
                continue;
            const bool generic = xml.namespaceUri().endsWith(QLatin1String("generico"));
            const auto text = [&xml] { return xml.readElementText(QXmlStreamReader::SkipChildElements); };
            if (name == QLatin1String("Entidade") || name == QLatin1String("EntidadeCtb")) {
                current.entidade = text().toLongLong();
                holdsEntidade = true;
                --depth;
            } else if (generic && name == QLatin1String("Orgao") && !holdsEntidade) {
                current.entidade = text().toLongLong();
                --depth;
            } else if (name == QLatin1String("ContaContabil")) {
                current.conta = text();
                --depth;
            } else if (name == QLatin1String("SaldoInicial")) {
                saldoInicial = text();
                --depth;
            } else if (name == QLatin1String("NatInicial")) {
                natInicial = text();
                --depth;
            } else if (name == QLatin1String("MovimentoCredito")) {
                current.credito = Decimal::parse(text()).value_or(Decimal());
                --depth;
            } else if (name == QLatin1String("MovimentoDebito")) {
                current.debito = Decimal::parse(text()).value_or(Decimal());
                --depth;
            } else if (name == QLatin1String("SaldoFinal")) {
                saldoFinal = text();
                --depth;
            } else if (name == QLatin1String("NatFinal")) {
                natFinal = text();
                --depth;
            }
        } else if (xml.isEndElement()) {
            if (depth == itemDepth) {
                current.saldoInicial = signedBy(saldoInicial, natInicial);
                current.saldoFinal = signedBy(saldoFinal, natFinal);
                out.push_back(current);
                itemDepth = -1;
            }
            --depth;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// A user who confirms every load, keeps the month's stored trial balance and does not go on
// without an entity's lines.
class JointUser : public test::ScriptedInteraction {
public:
    bool askYesNo(const QString& title, const QString& text, bool defaultYes) override {
        asked << text;
        (void)defaultYes;
        if (text.endsWith(QLatin1String("Deseja realmente continuar?")) ||
            text.startsWith(QLatin1String("Deseja realmente carregar os dados de ")))
            return true;
        if (title == QLatin1String("Recalcular Balancete?") ||
            text.endsWith(QLatin1String("Deseja continuar mesmo assim?")))
            return false;
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    QStringList asked;
};

class JointPackage : public ::testing::TestWithParam<JointCase> {
protected:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(test::SuiteFixture::params(suite.yearDatabasePath()));
        test::loadDemoYear(db);
        suite.createTcePcasp();
        pcasp.open(test::SuiteFixture::params(suite.tcePcaspPath(), QStringLiteral("WIN1252")));
        test::runScript(pcasp, test::scriptFolder() + QStringLiteral("demo/tce_pcasp.sql"));
        output = suite.dataFolder() + QStringLiteral("xml/");
        ASSERT_TRUE(QDir().mkpath(output));
        QFile ini(suite.programFolder() + QStringLiteral("AUDESP.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[" + kCnpj + "]\r\nDIR2016=" + output +
                   "\r\nSIAFI_CODIGO=ADAMANTINA                   6101\r\nSIAFI_ITEM=0\r\n")
                      .toUtf8());
        ini.close();
        // The intake's installation: the schema package its AUDESP.INI names.
        xml::writeSchemaPackage(files.file(QStringLiteral("xsd")), QStringLiteral("2016"));
        files.write(QStringLiteral("AUDESP.INI"),
                    "[PATH]\r\nXSDOFICIAL=" + files.file(QStringLiteral("xsd")).toUtf8() + "\r\n");
        intakeSettings.iniFolder = files.path();
        intakeSettings.nomesXsd = buildNomesXsd(QStringLiteral("2016"), QStringLiteral("2016"));
        intakeSettings.exercicio = 2016;
        intakeSettings.hoje = QDate(2016, 4, 10);

        monthly::addContaContabilStep(steps, computation, writer, [] {
            return monthly::ContasContabeisSettings{QStringLiteral("2016"), QDate(2016, 4, 10), {}};
        });
        monthly::addContaCorrenteStep(steps, {{},
                                              [this](generation::MonthlyEnv& env) {
                                                  currentaccounts::DriverServices services(writer);
                                                  services.pcasp = &pcasp;
                                                  services.today = QDate(2016, 4, 10);
                                                  return currentaccounts::contasCorrentes(env, services);
                                              },
                                              {},
                                              currentaccounts::prepareJournal});
        steps.setPackageTie(
            currentaccounts::packageTie(test::scriptFolder() + QStringLiteral("demo/PLANO_AUDESP.XML")));
    }

    // Loads `text` as the file `name` of entity `entidade`, through the intake; what the user was
    // told last.
    QString load(const char* name, const QByteArray& text, TipoArquivo tipo, const char* entidade) {
        const QString path = files.file(QString::fromLatin1(name));
        files.write(QString::fromLatin1(name), text);
        incorporation::XmlIntake intake(user, validator, intakeSettings);
        incorporation::IncorporationRun run(
            incorporation::IncorporationServices{
                .db = db,
                .ui = user,
                .loaders = incorporation::recordLoaders(),
                .validaXml = [&intake](const QString& p, TipoArquivo t) { return intake.Valida_xml(p, t); },
                .texto = [&intake] { return intake.texto(); },
                .posicoes = [&intake] { return &intake.posicoes(); }},
            incorporation::ModoCarga::Normal);
        const qsizetype before = user.texts().size();
        if (intake.carregaArquivo(path))
            run.BtnOkClick(
                {incorporation::Operacao::Inclusao, int(tipo), 2, QString::fromLatin1(entidade), path});
        return user.texts().mid(before).join(QLatin1Char('|'));
    }

    // The loaded trial-balance lines of March (the other entities'), as the joint document must
    // write them: under each entity's court code of today.
    std::vector<Figures> loadedLines() {
        std::vector<Figures> out;
        for (const QString& row : test::rows(
                 db, "SELECT M.BALCO, COALESCE(E.CODAUDESP, -1), M.SALDO_INICIAL, M.CREDI, M.DEBIT, "
                     "M.SALDO_INICIAL + M.DEBIT - M.CREDI FROM CONPLA_TCE_MES M LEFT JOIN TABEMPRESA E "
                     "ON E.EMPRESA = M.UG WHERE M.MES = 3 AND M.UG <> 1")) {
            const QStringList c = row.split(QLatin1Char('|'));
            out.push_back({QStringLiteral("MovimentoMensal"), c[0], c[1].toLongLong(), *Decimal::parse(c[2]),
                           *Decimal::parse(c[3]), *Decimal::parse(c[4]), *Decimal::parse(c[5])});
        }
        return out;
    }

    // The loaded items of March (the other entities'), as they were loaded.
    std::vector<Figures> loadedItems() {
        std::vector<Figures> out;
        for (const incorporation::CurrentAccountLoad& load : incorporation::currentAccountLoads()) {
            const incorporation::RecordKind* kind = incorporation::recordKind(
                incorporation::fileType(TipoArquivo::ContasCorrentes), load.record());
            const Sql select = Sql("SELECT CONTACONTABIL, COALESCE(ENTIDADE_AUDESP, -1), "
                                   "IIF(NATINICIAL = 'C', -SALDOINICIAL, SALDOINICIAL), MOVIMENTOCREDITO, "
                                   "MOVIMENTODEBITO, IIF(NATFINAL = 'C', -SALDOFINAL, SALDOFINAL) FROM ") +
                               Sql(kind->table) +
                               " WHERE MES = '03' AND EXERC = '2016' AND ENTIDADE_DURV <> 1";
            for (const QString& row : test::rows(db, select)) {
                const QStringList c = row.split(QLatin1Char('|'));
                out.push_back({QString::fromLatin1(load.record().tag), c[0], c[1].toLongLong(),
                               *Decimal::parse(c[2]), *Decimal::parse(c[3]), *Decimal::parse(c[4]),
                               *Decimal::parse(c[5])});
            }
        }
        return out;
    }

    test::SuiteFixture suite{"2016"};
    test::TempDir files;
    xml::SchemaValidator validator;
    incorporation::IntakeSettings intakeSettings;
    FbAttachment db;
    FbAttachment pcasp;
    JointUser user;
    generation::RunLog log{user};
    QString output;
    monthly::BalanceteComputation computation{db, user};
    const xml::CourtDocumentWriter writer{QStringLiteral("8.21.16.42"), nullptr};
    monthly::MonthlyDocuments steps;
};

TEST_P(JointPackage, EveryLoadedLineAndItemIsInTheJointDocumentsOnceOrNamed) {
    const JointCase& c = GetParam();
    if (c.beforeLoads)
        c.beforeLoads(db);
    // The loads of the README, in its order, each file as the case has it.
    QStringList refusals;
    for (const DemoFile& file : kReadmeLoads) {
        QByteArray text = readFile(test::scriptFolder() + QStringLiteral("demo/entidades/") +
                                   QString::fromLatin1(file.name));
        ASSERT_FALSE(text.isEmpty()) << file.name;
        bool leftOut = false;
        for (const FileEdit& e : c.edits)
            if (QLatin1String(e.file) == QLatin1String(file.name)) {
                if (!e.edit)
                    leftOut = true;
                else
                    e.edit(text);
            }
        if (leftOut)
            continue;
        const QString told = load(file.name, text, file.tipo, file.entidade);
        if (told != QLatin1String("Registros do XML Gravados com Sucesso!!!"))
            refusals << told;
    }
    if (c.refusal) {
        ASSERT_EQ(refusals.size(), 1) << refusals.join('\n').toStdString();
        EXPECT_TRUE(refusals[0].startsWith(QString::fromUtf8(c.refusal))) << refusals[0].toStdString();
        if (c.shown) {
            EXPECT_TRUE(refusals[0].contains(QString::fromUtf8(c.shown))) << refusals[0].toStdString();
        }
    } else {
        EXPECT_EQ(refusals, QStringList());
    }
    if (c.afterLoads)
        c.afterLoads(db);

    const std::vector<Figures> lines = loadedLines();
    const std::vector<Figures> items = loadedItems();

    generation::MonthlyChoices choices;
    choices.package = generation::Package::Conjunto;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
    choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    const QStringList locksBefore = test::rows(db, "SELECT EMPRESA, TRAVA FROM TABEMPRESA ORDER BY EMPRESA");
    const monthly::RunOutcome outcome = monthly::MonthlyRun(db, log, steps, kCnpj).execute(choices);
    const QStringList errors = log.errors();
    for (const QString& piece : c.named)
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&piece](const QString& e) { return e.contains(piece); }))
            << piece.toStdString() << " not in:\n"
            << errors.join('\n').toStdString();
    if (c.named.empty()) {
        EXPECT_EQ(outcome, monthly::RunOutcome::Recorded);
        EXPECT_EQ(errors, QStringList());
    } else {
        // A package with problems is neither recorded nor locked: nothing says it went out whole.
        EXPECT_EQ(outcome, monthly::RunOutcome::WithProblems);
        EXPECT_EQ(test::rows(db, "SELECT TIPO FROM DESCRITOR WHERE ENTIDADE_DURV = '1' AND MES = '03' AND "
                                 "EXERC = '2016' AND TIPO IN ('CONTABIL', 'CORRENTE')"),
                  QStringList());
        EXPECT_EQ(test::rows(db, "SELECT EMPRESA, TRAVA FROM TABEMPRESA ORDER BY EMPRESA"), locksBefore);
    }

    const QByteArray balancete = readFile(
        output + monthly::balanceteFileName(generation::Package::Conjunto, QStringLiteral("2016"), 3));
    const QByteArray detalhe =
        readFile(output + currentaccounts::nomeArquivoContasCorrentes(QStringLiteral("BALANCETE-CONJUNTO"),
                                                                      QStringLiteral("2016"), 3));
    if (outcome == monthly::RunOutcome::Recorded) {
        EXPECT_FALSE(balancete.isEmpty());
        EXPECT_FALSE(detalhe.isEmpty());
    }
    // A joint package that does not go out whole leaves no document under the collector's names,
    // whatever kept it back.
    if (c.balanceteRefused || outcome != monthly::RunOutcome::Recorded) {
        EXPECT_TRUE(balancete.isEmpty());
        EXPECT_TRUE(detalhe.isEmpty());
    }
    // A document that stands in the folder holds every loaded line or item exactly once.
    if (!balancete.isEmpty()) {
        EXPECT_EQ(test::packageErrors(balancete), QStringList());
        const std::vector<Figures> written = figuresOf(balancete);
        for (const Figures& line : lines)
            EXPECT_EQ(std::count(written.begin(), written.end(), line), 1) << line;
        // Each all-entities line (code 0) is the sum of its account's entity lines; no entity line
        // goes out without its entity's code.
        std::map<QString, Figures> sums;
        std::map<QString, Figures> totals;
        for (const Figures& line : written) {
            EXPECT_NE(line.entidade, -1) << line;
            Figures& sum = line.entidade == 0 ? totals[line.conta] : sums[line.conta];
            EXPECT_TRUE(line.entidade != 0 || sum.tag.isEmpty()) << line;
            sum.tag = line.tag;
            sum.conta = line.conta;
            sum.saldoInicial += line.saldoInicial;
            sum.credito += line.credito;
            sum.debito += line.debito;
            sum.saldoFinal += line.saldoFinal;
        }
        for (const auto& [conta, total] : totals) {
            Figures sum = sums[conta];
            sum.entidade = total.entidade;
            EXPECT_EQ(total, sum) << conta.toStdString();
        }
        EXPECT_EQ(totals.size(), sums.size());
    }
    if (!detalhe.isEmpty()) {
        EXPECT_EQ(test::packageErrors(detalhe), QStringList());
        const std::vector<Figures> written = figuresOf(detalhe);
        for (const Figures& item : items)
            EXPECT_EQ(std::count(written.begin(), written.end(), item), 1) << item;
    }
}

const char* const kCamaraBalancete = "CAMARA_BALANCETE_MARCO_2016.xml";
const char* const kCamaraDetalhe = "CAMARA_CONTACORRENTE_MARCO_2016.xml";
const char* const kInstitutoDetalhe = "INSTITUTO_CONTACORRENTE_MARCO_2016.xml";
const QString kSemBalanceteDaCamara = QStringLiteral("XML Conta-Contábil Isolado da Entidade 2-");
const QString kSemDetalheDaCamara = QStringLiteral("XML Conta-Corrente Isolado da Entidade 2-");

// The institute's first item given again, after itself.
void repeatFirstItem(QByteArray& text) {
    const qsizetype from = text.indexOf("    <DisponibilidadeFinanceira>");
    const qsizetype to = text.indexOf('\n', text.indexOf("</DisponibilidadeFinanceira>", from)) + 1;
    ASSERT_GT(from, 0);
    text.insert(to, text.mid(from, to - from));
}

// The chamber's files typed joint, with a line or an item of a court code no entity has.
void jointWithAnUnknownEntity(QByteArray& text) {
    if (text.contains("<BalanceteContabilGeral")) {
        text.replace("BALANCETE-ISOLADO", "BALANCETE-CONJUNTO");
        text.replace(
            "</BalanceteContabilGeral>",
            "<MovimentoMensal><CodigoContabil><ContaContabil>111110100</ContaContabil><EntidadeCtb>"
            "99999</EntidadeCtb></CodigoContabil><MovimentoContabil><SaldoInicial>5.00</SaldoInicial>"
            "<NatInicial>D</NatInicial><MovimentoCredito>0.00</MovimentoCredito><MovimentoDebito>0.00"
            "</MovimentoDebito><SaldoFinal>5.00</SaldoFinal><NatFinal>D</NatFinal>"
            "</MovimentoContabil></MovimentoMensal></BalanceteContabilGeral>");
    } else {
        text.replace("BALANCETE-ISOLADO", "BALANCETE-CONJUNTO");
        text.replace("<CredorFornecedor>",
                     "<DisponibilidadeFinanceira><Entidade>99999</Entidade><FonteRecursos>01</FonteRecursos>"
                     "<CodigoAplicacao>110000</CodigoAplicacao><ContaContabil>111110100</ContaContabil>"
                     "<MovimentoContabil><SaldoInicial>5.00</SaldoInicial><NatInicial>D</NatInicial>"
                     "<MovimentoCredito>0.00</MovimentoCredito><MovimentoDebito>0.00</MovimentoDebito>"
                     "<SaldoFinal>5.00</SaldoFinal><NatFinal>D</NatFinal></MovimentoContabil>"
                     "</DisponibilidadeFinanceira><CredorFornecedor>");
    }
}

// The chamber's trial balance with 120 more lines, on accounts 111110900 to 111111019 the chart lacks.
void linesTheChartLacks(QByteArray& text) {
    QByteArray lines;
    for (int i = 0; i < 120; ++i)
        lines += "<MovimentoMensal><CodigoContabil><ContaContabil>" + QByteArray::number(111110900 + i) +
                 "</ContaContabil><EntidadeCtb>12346</EntidadeCtb></CodigoContabil><MovimentoContabil>"
                 "<SaldoInicial>0.00</SaldoInicial><NatInicial>D</NatInicial><MovimentoCredito>0.00"
                 "</MovimentoCredito><MovimentoDebito>0.00</MovimentoDebito><SaldoFinal>0.00</SaldoFinal>"
                 "<NatFinal>D</NatFinal></MovimentoContabil></MovimentoMensal>";
    ASSERT_TRUE(text.contains("</BalanceteContabilGeral>"));
    text.replace("</BalanceteContabilGeral>", lines + "</BalanceteContabilGeral>");
}

const JointCase kCases[] = {
    // What the README has a user load: the joint March carries every entity's lines and items.
    {"TheReadmeLoadsGoOutWhole", {}},
    // The chart's type read by one rule: synthetic accounts typed in lower case are synthetic to the
    // loader's balance check as to the trial balance.
    {"AChartTypedInLowerCaseLoadsAsTyped",
     {},
     nullptr,
     {},
     {},
     nullptr,
     false,
     [](FbAttachment& db) { test::exec(db, "UPDATE CONPLA_TCE SET TIPO = LOWER(TIPO)"); }},
    // Refused at loading, naming the line in the user's file (the chamber's is one line long after
    // its declaration, whatever the preparation made of it).
    {"AnAccountTheChartLacksIsRefused",
     {{kCamaraBalancete, replace("<ContaContabil>111110100<", "<ContaContabil>111110199<")}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, ContaContabil: a conta 111110199 não está no plano "
     "de contas",
     {},
     {kSemBalanceteDaCamara}},
    // Every refused line is named, so that one attempt mends them all; past a hundred, their count.
    {"EveryAccountTheChartLacksIsNamed",
     {{kCamaraBalancete, replace("<ContaContabil>111110100<", "<ContaContabil>111110199<")},
      {kCamaraBalancete, replace("<ContaContabil>213110100<", "<ContaContabil>213110199<")}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, ContaContabil: a conta 111110199 não está no plano "
     "de contas",
     {},
     {kSemBalanceteDaCamara},
     "\rLinha 2, ContaContabil: a conta 213110199 não está no plano de contas"},
    {"PastAHundredRefusedLinesTheirCountIsGiven",
     {{kCamaraBalancete, linesTheChartLacks}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, ContaContabil: a conta 111110900 não está no plano "
     "de contas",
     {},
     {kSemBalanceteDaCamara},
     "\rLinha 2, ContaContabil: a conta 111110999 não está no plano de contas\r120 linhas recusadas ao "
     "todo; acima, as 100 primeiras."},
    // Lines each consistent, analytic lines that do not balance: refused at the load with their
    // totals, rather than blamed on the city hall's journal by the joint run.
    {"AnUnbalancedTrialBalanceIsRefusedWithItsTotals",
     {{kCamaraBalancete, replace("<MovimentoDebito>250.25</MovimentoDebito><SaldoFinal>1150.75<",
                                 "<MovimentoDebito>300.25</MovimentoDebito><SaldoFinal>1200.75<", 1)}},
     "Erro ao Gravar os Registros do XML!!!\rO balancete não fecha nas contas analíticas: saldo inicial "
     "0,00 D, débitos 400,25, créditos 350,25, saldo final 50,00 D",
     {},
     {kSemBalanceteDaCamara}},
    {"AnAccountWithALeadingZeroIsRefused",
     {{kCamaraBalancete, replace("<ContaContabil>213110100<", "<ContaContabil>0213110100<")}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, ContaContabil: a conta 0213110100 não está no plano "
     "de contas",
     {},
     {kSemBalanceteDaCamara}},
    {"ALongAccountIsRefusedNeverCut",
     {{kCamaraBalancete, replace("<ContaContabil>213110100<", "<ContaContabil>2131101001234567890<")}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, ContaContabil: a conta 2131101001234567890 tem 19 "
     "caracteres, mais que os 18 de uma conta",
     {},
     {kSemBalanceteDaCamara}},
    {"AClosingBalanceThatDoesNotFollowIsRefused",
     {{kCamaraBalancete, replace("<SaldoFinal>1150.75</SaldoFinal><NatFinal>C",
                                 "<SaldoFinal>9999.99</SaldoFinal><NatFinal>C")}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, SaldoFinal: o saldo final 9999.99 C não é o saldo "
     "inicial 1000.50 C mais os débitos 100.00 menos os créditos 250.25, que dão 1150.75 C",
     {},
     {kSemBalanceteDaCamara}},
    {"ARepeatedItemIsRefused",
     {{kInstitutoDetalhe, repeatFirstItem}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 33, DisponibilidadeFinanceira: o item da conta 111110200 "
     "se repete no arquivo (linha 19)",
     {},
     {QStringLiteral("XML Conta-Corrente Isolado da Entidade 3-")}},
    {"ANegativeItemAmountIsRefused",
     {{kCamaraDetalhe, replace("<MovimentoCredito>100.00", "<MovimentoCredito>-100.00")}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, MovimentoCredito: \"-100.00\" não é um valor sem sinal",
     {},
     {kSemDetalheDaCamara}},
    {"ALineOfACodeNoEntityHasIsRefused",
     {{kCamaraBalancete, jointWithAnUnknownEntity}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, MovimentoMensal: o código Audesp 99999 não é de "
     "nenhuma "
     "entidade",
     {},
     {kSemBalanceteDaCamara}},
    {"AnItemOfACodeNoEntityHasIsRefused",
     {{kCamaraDetalhe, jointWithAnUnknownEntity}},
     "Erro ao Gravar os Registros do XML!!!\rLinha 2, DisponibilidadeFinanceira: o código Audesp 99999 não é "
     "de nenhuma entidade",
     {},
     {kSemDetalheDaCamara}},
    // Each loaded entity's detail is compared with its own trial balance, in every kind: a contract
    // item (of the entity) and a commitment item (of its budget body) that their lines do not carry.
    {"ALoadedDetailThatDoesNotTieWithItsTrialBalanceIsNamed",
     {{kInstitutoDetalhe, replace("<MovimentoCredito>36000.00</MovimentoCredito>\n        "
                                  "<MovimentoDebito>0.00</MovimentoDebito>\n        <SaldoFinal>36000.00",
                                  "<MovimentoCredito>35000.00</MovimentoCredito>\n        "
                                  "<MovimentoDebito>0.00</MovimentoDebito>\n        <SaldoFinal>35000.00")},
      {kInstitutoDetalhe,
       replace("<MovimentoDebito>2500.00</MovimentoDebito>\n        <SaldoFinal>2500.00",
               "<MovimentoDebito>2000.00</MovimentoDebito>\n        <SaldoFinal>2000.00")}},
     nullptr,
     {},
     {QStringLiteral("na conta 812500000, entidade 12347, Contratos: os itens somam saldo inicial 0,00 D, "
                     "débitos 0,00, créditos 35.000,00, saldo final 35.000,00 C; o balancete traz saldo "
                     "inicial 0,00 D, débitos 0,00, créditos 36.000,00, saldo final 36.000,00 C."),
      QStringLiteral("na conta 522910100, entidade 12347, EmissaoEmpenho: os itens somam saldo inicial "
                     "0,00 D, débitos 2.000,00, créditos 0,00, saldo final 2.000,00 D; o balancete traz "
                     "saldo inicial 0,00 D, débitos 2.500,00, créditos 0,00, saldo final 2.500,00 D.")},
     nullptr,
     true},
    // Whatever the previous exercise's setting (the demo's is "N"), an entity's detail is required.
    {"AnEntityWithoutItsDetailKeepsTheJointDetailBack",
     {{kInstitutoDetalhe, {}}},
     nullptr,
     {},
     {QStringLiteral(
         "XML Conta-Corrente Isolado da Entidade 3-INSTITUTO DE PREVIDÊNCIA DE VILA ESPERANÇA não "
         "foi carregado para o Mês de Referência")}},
    // The previous exercise considered and its final closing never loaded: the detail is not
    // written, and the run says so instead of recording the trial balance alone.
    {"APreviousExerciseNotLoadedKeepsTheDetailBack",
     {},
     nullptr,
     [](FbAttachment& db) { test::exec(db, "UPDATE CADCLI SET CONSIDERA_ANOANT = 'S'"); },
     {QStringLiteral(
         "ERRO: O XML Conta-Corrente não foi gerado: a Entidade 1 não tem XML do mês 14 de 2015")}},
    // Changed after the loads: named by the joint run, and no document stands without them.
    {"ACourtCodeChangedAfterTheLoadsIsNamed",
     {},
     nullptr,
     [](FbAttachment& db) { test::exec(db, "UPDATE TABEMPRESA SET CODAUDESP = 22347 WHERE EMPRESA = 3"); },
     // The trial balance's lines as the detail's items: never under a code that is not the file's;
     // the detail, behind those lines, is named as not written.
     {QStringLiteral("ERRO: Linha carregada do balancete da entidade 3 (código Audesp 12347, código da "
                     "entidade 22347, conta 237110100, saldo inicial -243.000,00, débito 0,00, crédito "
                     "7.000,00) não está no documento: carregada com outro código Audesp que o da entidade."),
      QStringLiteral("ERRO: O XML Conta-Corrente marcado não foi gerado: o Log Erros já tinha erros.")},
     nullptr,
     true},
    {"ADeletedEntitysLinesAreNamed",
     {},
     nullptr,
     [](FbAttachment& db) { test::exec(db, "DELETE FROM TABEMPRESA WHERE EMPRESA = 2"); },
     {QStringLiteral(
         "ERRO: Linha carregada do balancete da entidade 2 (código Audesp 12346, código da entidade em "
         "branco, conta 111110100, saldo inicial 1.000,50, "
         "débito 250,25, crédito 100,00) não está no documento: entidade que não está cadastrada; exclua o "
         "que foi carregado dela em \"Carrega XML Entidades\", Excluir, com o código dela.")}},
    // The schema's refusal too is placed in the user's file.
    {"AnInvalidValueIsPlacedInTheUsersFile",
     {{kCamaraBalancete, replace("<SaldoInicial>1000.50", "<SaldoInicial>1000,50")}},
     "Arquivo inválido! \rLINHA:2\rCARACTER NA POSIÇÃO:611\rCAUSA DO ERRO:o valor do elemento SaldoInicial "
     "não "
     "segue o formato que o esquema pede",
     {},
     {kSemBalanceteDaCamara},
     "<EntidadeCtb>12346</EntidadeCtb></CodigoContabil><MovimentoContabil><SaldoInicial>1000,50</"
     "SaldoInicial>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JointPackage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<JointCase>& param) {
                             return std::string(param.param.name);
                         });

// The city hall's joint March that went out before is at the trial balance's name; the package is
// made again while the detail is kept back (the previous exercise considered, never loaded). The
// refused run takes its trial balance back: the file that went out is at its name again, as it
// was, and no copy of it is left beside; the run's own goes beside as unsent.
TEST_F(JointPackage, ARefusedRunPutsBackTheFileThatWentOut) {
    for (const DemoFile& file : kReadmeLoads)
        ASSERT_EQ(load(file.name,
                       readFile(test::scriptFolder() + QStringLiteral("demo/entidades/") +
                                QString::fromLatin1(file.name)),
                       file.tipo, file.entidade),
                  QStringLiteral("Registros do XML Gravados com Sucesso!!!"))
            << file.name;
    test::exec(db, "UPDATE CADCLI SET CONSIDERA_ANOANT = 'S'");
    const QString name = monthly::balanceteFileName(generation::Package::Conjunto, QStringLiteral("2016"), 3);
    const QByteArray wentOut =
        "<?xml version=\"1.0\"?><BalanceteContabilGeral><Descritor><Entidade>12345</Entidade>"
        "</Descritor></BalanceteContabilGeral>\n";
    QFile earlier(output + name);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    ASSERT_EQ(earlier.write(wentOut), wentOut.size());
    earlier.close();

    generation::MonthlyChoices choices;
    choices.package = generation::Package::Conjunto;
    choices.month = 3;
    choices.entity = QStringLiteral("1");
    choices.items[static_cast<int>(generation::Item::ContaContabil)] = true;
    choices.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
    EXPECT_EQ(monthly::MonthlyRun(db, log, steps, kCnpj).execute(choices), monthly::RunOutcome::WithProblems);
    EXPECT_EQ(readFile(output + name), wentOut);
    EXPECT_EQ(QDir(output).entryList({QStringLiteral("*_SUBSTITUIDO_*")}, QDir::Files), QStringList());
    // The run's own trial balance stays beside, under a name the collector never takes.
    const QStringList unsent = QDir(output).entryList({QStringLiteral("*_NAO_ENVIADO_*")}, QDir::Files);
    ASSERT_EQ(unsent.size(), 1) << unsent.join(' ').toStdString();
    EXPECT_NE(readFile(output + unsent.first()), wentOut);
    const QStringList errors = log.errors();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("O arquivo ") + name +
                        QStringLiteral(" que estava na pasta de saída antes desta geração voltou ao seu "
                                       "nome; o gravado por esta geração, que não foi registrado como "
                                       "enviado, ficou como ") +
                        unsent.first() + QLatin1Char('.')))
        << errors.join('\n').toStdString();
    EXPECT_TRUE(
        user.texts().contains(QStringLiteral("Nenhum arquivo do pacote conjunto ficou com seu nome na pasta "
                                             "de saída, verifique os erros encontrados na aba \"Log "
                                             "Erros\"!")))
        << user.texts().join('\n').toStdString();
}

} // namespace
