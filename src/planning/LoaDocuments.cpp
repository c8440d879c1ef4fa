#include "planning/LoaDocuments.h"

#include "bindings/planning/LOA.h"
#include "core/app/SharedDataSets.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "planning/DocumentFrame.h"
#include "planning/LoaAnnex.h"
#include "planning/LoaIndicators.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanRules.h"
#include "planning/PlanSources.h"
#include "planning/PlanningLoaders.h"
#include "planning/PlanningRoutines.h"

#include <QHash>

#include <vector>

namespace audesp::planning {

namespace {

using generation::LogImage;
using loa::IndexColumns;

// What the silent abort says when a handler shows it.
const QString kAborted = QStringLiteral("Operação abortada");

// One LOA document being filled: its run, its sets, and whether it said already that the LDO's
// year is outside the plan.
struct Filling {
    PlanningEnv& env;
    SharedDataSets& dm;
    bool outsidePlanSaid = false;
    // What the actions written so far cost.
    Decimal actions = Decimal();
    IndicatorCodes codes{env.db};

    generation::RunLog& log() const { return env.log; }
    PlanningData data() const { return {env, dm}; }
    // Logs the line once a document; true, as the section has a problem either way.
    bool outsidePlan() {
        if (!outsidePlanSaid)
            env.log.addError(QString::fromUtf8(loa::kLdoOutsidePlan));
        outsidePlanSaid = true;
        return true;
    }
};

QString textOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asString().trimmed();
}
// A program's code as stored, without the blanks that pad a CHAR column: it is read back by this
// text, and the database compares codes so. A blank inside it is the code's own.
QString codeOf(ClientDataSet& row, const char* column) {
    QString code = row.fieldByName(QString::fromLatin1(column)).asString();
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return code;
}
int wholeOf(ClientDataSet& row, const char* column) {
    const Field field = row.fieldByName(QString::fromLatin1(column));
    return field.isNull() ? 0 : field.asInteger();
}
Decimal amountOf(ClientDataSet& row, const char* column) {
    return load::decimalOf(row, column);
}

// The lines of a program whose indicators are missing or have no code; empty: not checked.
struct IndicatorLines {
    QString none;
    QString noCode;
};

QString emptyIndicator(const QString& program, bool other) {
    return QStringLiteral(
               "ERRO: Indicador da meta não pode ser vazio! Entre no Módulo PPA/LDO > Menu PPA > 03 - "
               "Programas e informe%1!(Programa %2)")
        .arg(other ? QStringLiteral(" outro indicador") : QString(), program);
}

// The program's indicators at `date`, by the columns given (none: the LDO's year is outside the
// plan, and the indexes are "0"). True when a problem was logged.
template <class Program>
bool writeIndicators(Filling& doc, Program& program, const QString& code, const QDate& date,
                     std::optional<IndexColumns> columns, const IndicatorLines& lines) {
    CARREGA_METAS_LOA(doc.data(), code, date);
    ClientDataSet& goals = doc.dm.CdsMetasPPA;
    bool problem = !columns && doc.outsidePlan();
    if (goals.isEmpty()) {
        auto item = program.IndicadorAnual().Add();
        item.setCodigoIndicador(QString());
        item.setIndiceRecente(QStringLiteral("0"));
        item.setIndiceFuturo(QStringLiteral("0"));
        doc.log().addError(lines.none);
        return true;
    }
    const auto index = [&](const char* column) {
        return columns ? loa::shortestText(goals.fieldByName(QString::fromLatin1(column)).value())
                       : QStringLiteral("0");
    };
    for (goals.first(); !goals.eof(); goals.next()) {
        const QString indicator = textOf(goals, "CODTCE");
        auto item = program.IndicadorAnual().Add();
        item.setCodigoIndicador(indicator);
        item.setIndiceRecente(index(columns ? columns->recent : nullptr));
        item.setIndiceFuturo(index(columns ? columns->future : nullptr));
        // The initial LOA words a missing code its own way; every LOA names a code shared or missing.
        const QString codmeta = textOf(goals, "codmeta");
        const QString nome = textOf(goals, "INDICADOR");
        QStringList faults;
        if (!lines.noCode.isEmpty() && IndicatorCodes::missing(indicator))
            faults << lines.noCode << doc.codes.shared(indicator);
        else
            faults << doc.codes.problem(code, codmeta, nome, indicator);
        if (columns)
            faults << emptyGoalsLine(
                code, codmeta, nome, textOf(goals, "VAZIOS"),
                {QString::fromLatin1(columns->recent), QString::fromLatin1(columns->future)});
        for (const QString& line : faults) {
            if (line.isEmpty())
                continue;
            doc.log().addError(line);
            problem = true;
        }
    }
    return problem;
}

// The register's program types (TABPROGRAMA.TIPO, trimmed) by program code as stored.
QHash<QString, QString> programTypes(FbAttachment& db) {
    QHash<QString, QString> types;
    ClientDataSet register_;
    openQuery(register_, db, Sql("SELECT PROGRAMA, TIPO FROM TABPROGRAMA"));
    for (register_.first(); !register_.eof(); register_.next())
        types.insert(codeOf(register_, "PROGRAMA"), textOf(register_, "TIPO"));
    return types;
}

// Where both documents put a program: type "A" among the non-continued programs, any other among
// the continued ones. A type the register does not give ("P", "A", "F"), or a program missing from
// it, is also a line of the log.
struct Placement {
    bool annual = false;
    QString line; // empty: nothing to say
};
Placement placementOf(const QHash<QString, QString>& types, const QString& code) {
    const auto type = types.constFind(code);
    if (type == types.cend())
        return {false, QStringLiteral("Tipo do Programa n.º %1 não encontrado!!!").arg(code)};
    if (*type == u"A")
        return {true, {}};
    if (*type == u"P" || *type == u"F")
        return {false, {}};
    return {false, QStringLiteral("Tipo do Programa n.º %1 inválido!!!").arg(code)};
}

void setEntity(auto entity, int orgao, int uo, int ue) {
    entity.setOrgao(orgao);
    entity.setUO(uo);
    entity.setUE(ue);
}

// The program's annual cost; one below zero is written as it is, and named. True when it is.
template <class Program>
bool setCost(Filling& doc, Program& program, const QString& code, const Decimal& cost) {
    program.setCustoAnualPrograma(cost);
    if (!cost.isNegative())
        return false;
    doc.log().addError(QStringLiteral("ERRO: O custo anual do programa %1 é negativo (%2)! Entre no Módulo "
                                      "Orçamento e verifique as dotações e as alterações orçamentárias do "
                                      "programa.")
                           .arg(code, cost.toString(2)));
    return true;
}

// An action's cost below zero is written as it is, and named by its functional classification.
// True when it is.
bool negativeAction(Filling& doc, ClientDataSet& action, const Decimal& cost) {
    if (!cost.isNegative())
        return false;
    const QString functional = QStringList{textOf(action, "FUNCAO"), textOf(action, "SUBFUNCAO"),
                                           codeOf(action, "PROGRAMA"), textOf(action, "PROJATIV")}
                                   .join(QLatin1Char('.'));
    doc.log().addError(QStringLiteral("ERRO: O custo da ação %1 é negativo (%2)! Entre no Módulo Orçamento e "
                                      "verifique as dotações e as alterações orçamentárias da ação.")
                           .arg(functional, cost.toString(2)));
    return true;
}

// The fichas of the program without a code (their lines have none, or a blank one), which both
// documents write with their actions as any program's: each is named all the same. True when one is.
bool fichasWithoutProgram(Filling& doc, const Sql& fichas) {
    ClientDataSet rows;
    openQuery(rows, doc.env.db, fichas);
    for (rows.first(); !rows.eof(); rows.next())
        doc.log().addError(
            QStringLiteral("ERRO: Dotação orçamentária da ficha %1 sem programa! Entre no Módulo "
                           "Orçamento e informe o programa da ficha.")
                .arg(textOf(rows, "FICHA")));
    return !rows.isEmpty();
}

// ---------------------------------------------------------------- what both LOAs read

using generation::LeftOutReason;
using generation::RowColumn;
using generation::RowSource;
using sources::ReadTable;

// The flaws of a budget line or an appropriation of alias `a` (with the court codes' joins E, O, U)
// that the document writes with the codes it has: a program's code as stored, a code with blanks or
// tabs around it without them, any other code as it is, a unit without a court code as 0. The initial
// document's function is named by VALIDA_FUNCAO when it is blank or outside the court's list.
std::vector<LeftOutReason> lineFlaws(const QString& a, bool functionValidated) {
    const auto code = [&a](const char* column) { return a + QLatin1Char('.') + QString::fromLatin1(column); };
    const auto paddedCode = [&](const char* column, const char* what) {
        return LeftOutReason{sources::padded(code(column)) + Sql(" AND NOT ") + sources::blank(code(column)),
                             QString::fromUtf8(what) + QStringLiteral(" com espaço ou tabulação em volta do "
                                                                      "código, escrita sem eles")};
    };
    std::vector<LeftOutReason> flaws = sources::codeFlaws(code("PROGRAMA"), QStringLiteral("programa"));
    flaws.push_back(paddedCode("FUNCAO", "função"));
    if (!functionValidated)
        flaws.push_back({sources::notAFunction(code("FUNCAO")),
                         QStringLiteral("função em branco ou fora da lista de funções de governo")});
    flaws.push_back(paddedCode("SUBFUNCAO", "subfunção"));
    flaws.push_back({sources::notDigits(code("SUBFUNCAO")),
                     QStringLiteral("subfunção em branco ou com mais que algarismos")});
    flaws.push_back(paddedCode("PROJATIV", "ação"));
    flaws.push_back({sources::notDigits(code("PROJATIV")),
                     QStringLiteral("código da ação em branco ou com mais que algarismos")});
    for (const LeftOutReason& flaw : sources::courtCodeFlaws())
        flaws.push_back(flaw);
    return flaws;
}

// How the log names a budget line or an appropriation of alias `a`.
std::vector<RowColumn> lineColumns(const QString& a) {
    const Sql alias = Sql::identifier(a);
    return {{QString(), alias + Sql(".FICHA")},
            {QStringLiteral("entidade"), alias + Sql(".EMPRESA")},
            {QStringLiteral("unidade"),
             alias + Sql(".PODER || ") + alias + Sql(".ORGAO || ") + alias + Sql(".UNIDADE")},
            {QStringLiteral("função"), alias + Sql(".FUNCAO")},
            {QStringLiteral("subfunção"), alias + Sql(".SUBFUNCAO")},
            {QStringLiteral("programa"), alias + Sql(".PROGRAMA")},
            {QStringLiteral("ação"), alias + Sql(".PROJATIV")},
            {QStringLiteral("dotação"), alias + Sql(".DOTAC"), RowColumn::As::Money}};
}

// The initial document counts every budget line once, by its functional classification.
ReadTable budgetLinesRead() {
    return {RowSource{QStringLiteral("Ficha do orçamento"),
                      Sql("DESORC D") + load::courtCodesOf(QStringLiteral("D")),
                      Sql("1 = 1"),
                      Sql("1"),
                      {},
                      {},
                      lineColumns(QStringLiteral("D"))},
            lineFlaws(QStringLiteral("D"), true)};
}

// Logs the lines of `tables` and marks the current row when there is one; true then.
bool nameRows(Filling& doc, std::span<const ReadTable> tables) {
    const QStringList lines = sources::linesOf(doc.env.db, tables);
    for (const QString& line : lines)
        doc.log().addError(line);
    if (!lines.isEmpty())
        doc.log().setCurrentImage(LogImage::Incorrect);
    return !lines.isEmpty();
}

// ---------------------------------------------------------------- initial

// A program of the budget with its actions of CdsDadosAcao. True when a problem was logged.
template <class Program>
bool writeInitialProgram(Filling& doc, Program program, bool continued, std::optional<IndexColumns> plan,
                         const QDate& january) {
    ClientDataSet& programs = doc.dm.CdsPrograma;
    const QString code = codeOf(programs, "PROGRAMA");
    bool problem =
        code.isEmpty() && fichasWithoutProgram(doc, Sql("SELECT DISTINCT D.FICHA FROM DESORC D WHERE "
                                                        "COALESCE(D.PROGRAMA, '') = '' ORDER BY D.FICHA"));
    program.setCodigoPrograma(code);
    setEntity(program.EntidadeOrcamentaria(), wholeOf(programs, "ORGAO"), wholeOf(programs, "UO"),
              wholeOf(programs, "UE"));
    problem = setCost(doc, program, code, amountOf(programs, "TOTALPROG")) || problem;
    problem = (continued ? writeIndicators(doc, program, code, january, plan,
                                           {emptyIndicator(code, false), emptyIndicator(code, true)})
                         : writeIndicators(doc, program, code, january, loa::kAnnualIndexColumns,
                                           {emptyIndicator(code, false), emptyIndicator(code, false)})) ||
              problem;

    ClientDataSet& actions = doc.dm.CdsDadosAcao;
    for (actions.first(); !actions.eof(); actions.next()) {
        if (codeOf(actions, "PROGRAMA") != code)
            continue;
        auto action = program.AcaoDoProgramaLOA().Add();
        setEntity(action.EntidadeOrcamentaria(), wholeOf(actions, "ORGAO"), wholeOf(actions, "UO"),
                  wholeOf(actions, "UE"));
        action.setFuncaoGoverno(VALIDA_FUNCAO(doc.log(), QStringLiteral("LOA"), textOf(actions, "FUNCAO")));
        action.setSubfuncaoGoverno(textOf(actions, "SUBFUNCAO"));
        action.setCodigoAcao(VALIDA_ACAO(QStringLiteral("LOA"), textOf(actions, "PROJATIV")));
        auto goal = action.MFCFAno();
        goal.setQuantidadeMetaFisica(amountOf(actions, "META1"));
        goal.setValorCustoFinanceiro(amountOf(actions, "VALOR1"));
        problem = negativeAction(doc, actions, amountOf(actions, "VALOR1")) || problem;
    }
    return problem;
}

// The budget lines whose functional classification no action of an LDO program has.
void budgetLinesOutsideLdo(Filling& doc) {
    ClientDataSet lines;
    openQuery(
        lines, doc.env.db,
        Sql("SELECT D.FICHA, D.EMPRESA, D.CODLO, D.CFPRO, D.CATEC FROM DESORC D WHERE NOT EXISTS (SELECT 1 "
            "FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA P ON P.CODPROG = A.CODPROG WHERE P.LDO = 'S' AND "
            "A.EMPRESA = D.EMPRESA AND A.PODER = D.PODER AND A.ORGAO = D.ORGAO AND A.UNIDADE = D.UNIDADE "
            "AND A.PROJATIV = D.PROJATIV AND P.PROGRAMA = D.PROGRAMA AND A.FUNCAO = D.FUNCAO AND "
            "A.SUBFUNCAO = D.SUBFUNCAO) ORDER BY D.FICHA"));
    for (lines.first(); !lines.eof(); lines.next())
        doc.log().addError(
            QStringLiteral("ERRO: Funcional da Ficha: %1 (Empresa: %2, CODLO: %3, CFPRO: %4) não "
                           "consta na LDO do exercício!!! ")
                .arg(textOf(lines, "FICHA"), textOf(lines, "EMPRESA"), textOf(lines, "CODLO"),
                     textOf(lines, "CFPRO")));
}

void writeInitial(Filling& doc, xml::loainicial::TXMLLOAInicial_t root) {
    generation::RunLog& log = doc.log();
    auto content = root.LOAConteudo();

    if (const std::optional<QString> lei =
            initialLawRow(doc.env, Sql("SELECT lei||'/'||extract(year from dtlei) as lei FROM PARAMORC "),
                          QStringLiteral("ERRO: Lei da LOA não cadastrada!"))) {
        auto item = content.Legislacao().Add();
        item.setTipo(QStringLiteral("03"));
        item.setNumero(*lei);
    }

    ClientDataSet& sumario = doc.dm.Sumario;
    resetSumario(sumario);
    load::setSumario(sumario, "TOTALACAO", Decimal());
    try {
        CARREGA_PROGRAMAS_LOA(doc.data());
    } catch (const generation::RunCancelled&) {
        // This document's own handler shows the abort as it shows any error; the run then reports
        // the cancel.
        log.setCurrentImage(LogImage::Incorrect);
        log.addError(QStringLiteral("ERRO: ") + kAborted);
        doc.env.ui().warning(kAborted);
        throw;
    }
    CARREGA_DADOS_ACAO_LOA(doc.data());
    if (sumario.state() == ClientDataSet::State::Edit || sumario.state() == ClientDataSet::State::Insert)
        sumario.post();
    log.setSectionTotal(1);
    log.Insere(QStringLiteral("SumarioLOA"));
    auto summary = content.SumarioLOA();
    summary.setQuantidadeProgramas(wholeOf(sumario, "QTDPROGRAMAS"));
    summary.setDespesaTotalProgramas(amountOf(sumario, "TOTALPROGRAMA"));
    summary.setDespesaTotalAcoes(amountOf(sumario, "TOTALACAO"));
    log.stepSection();
    log.setCurrentImage(LogImage::Generated);

    ClientDataSet& programs = doc.dm.CdsPrograma;
    log.setSectionTotal(programs.recordCount());
    log.Insere(QStringLiteral("ProgramaLOA"));
    bool problem = false;
    if (const std::optional<int> planYear = load::ldoPlanYear(doc.dm))
        for (const QString& line :
             load::goalChangesLeftOut(doc.env.db, *planYear, rules::firstOfJanuary(doc.env.db, 1))) {
            log.addError(line);
            problem = true;
        }
    ClientDataSet outside;
    openQuery(
        outside, doc.env.db,
        Sql("SELECT DISTINCT DESORC.PROGRAMA FROM DESORC WHERE  NOT EXISTS (select PPA_PROGRAMA.PROGRAMA "
            "from ppa_programa where PPA_PROGRAMA.LDO='S' AND PPA_PROGRAMA.PROGRAMA = DESORC.PROGRAMA)"));
    for (outside.first(); !outside.eof(); outside.next()) {
        const QString code = codeOf(outside, "PROGRAMA");
        log.addError(
            QStringLiteral("LOA->PROGRAMA %1 NÃO CADASTRADO NA LDO! ENTRE NO MÓDULO PPA/LDO E CADASTRE NOS "
                           "PROGRAMAS DO PPA E IMPORTE PARA A LDO!(PROGRAMA %1)")
                .arg(code));
        problem = true;
    }

    const QHash<QString, QString> types = programTypes(doc.env.db);
    const QDate january(doc.env.context.ano.toInt(), 1, 1);
    const std::optional<IndexColumns> plan = loa::planIndexColumns(load::ldoPlanYear(doc.dm));
    for (programs.first(); !programs.eof(); programs.next()) {
        const Placement placement = placementOf(types, codeOf(programs, "PROGRAMA"));
        if (!placement.line.isEmpty()) {
            log.addError(placement.line);
            problem = true;
        }
        const bool annual = placement.annual;
        const int position = programs.recNo();
        problem = (annual ? writeInitialProgram(doc, content.ProgramaNaoContinuado().AddInOrder(), false,
                                                plan, january)
                          : writeInitialProgram(doc, content.ProgramaContinuadoAnual().AddInOrder(), true,
                                                plan, january)) ||
                  problem;
        programs.setRecNo(position);
        log.stepSection();
        log.setCurrentImage(problem ? LogImage::Incorrect : LogImage::Generated);
    }
    const ReadTable lines[] = {budgetLinesRead()};
    nameRows(doc, lines);
    budgetLinesOutsideLdo(doc);
}

// ---------------------------------------------------------------- updated

// The budgetary appropriation lines that count at the cut-off (a non-zero appropriation, or a change
// up to it), each with its appropriation plus its changes up to the cut-off. An appropriation
// without an amount is one of zero, one without a program a line of the program without a code (as
// in the initial document); the changes of a ficha given to two appropriations go to one of them.
// The lines these leave out are named with the changes.
// The appropriation of alias `a` counts at the cut-off.
Sql countedAppropriation(const QString& a, const QDate& cutoff) {
    const Sql alias = Sql::identifier(a);
    return alias + Sql(".EXTRA = 'N' AND (COALESCE(") + alias + Sql(".DOTAC, 0) <> 0 OR (") +
           takesItsFichasChanges(a) + Sql(" AND EXISTS (SELECT 1 FROM DESALD Z WHERE Z.FICHA = ") + alias +
           Sql(".FICHA AND Z.DTLAN <= ?)))", cutoff);
}

Sql countedLines(const QDate& cutoff) {
    const Sql takes = takesItsFichasChanges(QStringLiteral("A"));
    return Sql("(SELECT A.FICHA, COALESCE(A.PROGRAMA, '') AS PROGRAMA, A.EMPRESA, A.PODER, A.ORGAO, "
               "A.UNIDADE, A.FUNCAO, A.SUBFUNCAO, A.PROJATIV, COALESCE(A.DOTAC, 0) + CASE WHEN ") +
           takes +
           Sql(" THEN COALESCE((SELECT SUM(Z.VALOR) FROM DESALD Z WHERE Z.FICHA = A.FICHA AND Z.DTLAN <= ?), "
               "0) ELSE 0 END AS SALDO FROM DESDIS A WHERE ",
               cutoff) +
           countedAppropriation(QStringLiteral("A"), cutoff) + Sql(") L");
}

// The updated document counts every appropriation that counts at the cut-off once, in its action.
ReadTable appropriationsRead(const QDate& cutoff) {
    return {RowSource{QStringLiteral("Dotação da ficha"),
                      Sql("DESDIS L") + load::courtCodesOf(QStringLiteral("L")),
                      countedAppropriation(QStringLiteral("L"), cutoff),
                      Sql("1"),
                      {},
                      {},
                      lineColumns(QStringLiteral("L"))},
            lineFlaws(QStringLiteral("L"), false)};
}

// The decrees registered up to the cut-off: each with a number is in the law list once; one
// without is none, and named. A listed decree is named when the document writes it short of what
// the register should give: its number without the blanks around it, its law missing from the list,
// its purpose blank in the annex.
ReadTable decreesRead(const QDate& cutoff) {
    return {
        RowSource{QStringLiteral("Decreto"),
                  Sql("CADDECRETO B"),
                  Sql("B.DTLAN <= ?", cutoff),
                  generation::countedWhen(decreeNamed(QStringLiteral("B"))),
                  {},
                  {{Sql("1 = 1"), QStringLiteral("decreto sem número: ele e suas alterações orçamentárias "
                                                 "ficam fora da lista de leis e decretos e do Anexo 18")}},
                  {{QString(), Sql("B.DECRETO")},
                   {QStringLiteral("data"), Sql("B.DTLAN"), RowColumn::As::Date},
                   {QStringLiteral("lei"), Sql("B.LEI")}}},
        {{sources::padded(QStringLiteral("B.DECRETO")),
          QStringLiteral("número do decreto com espaço ou tabulação em volta, escrito sem eles")},
         {sources::blank(QStringLiteral("B.LEI")) + Sql(" OR B.DTLEI IS NULL"),
          QStringLiteral("decreto sem a lei que o autoriza, que fica fora da lista de leis")},
         {sources::blank(QStringLiteral("B.HISTORICO")) +
              Sql(" AND EXISTS (SELECT 1 FROM DESALD Z WHERE TRIM(Z.DECRETO) = TRIM(B.DECRETO) AND Z.DTLAN "
                  "<= ?)",
                  cutoff),
          QStringLiteral("decreto sem histórico: sua finalidade no Anexo 18 fica em branco")}}};
}

// The updated actions' functional key columns.
constexpr load::GoalKeyColumns kActionKey{"UG", "UO", "UE", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV"};

template <class Program>
bool writeUpdatedProgram(Filling& doc, Program program, ClientDataSet& row, const QDate& cutoff,
                         std::optional<IndexColumns> plan,
                         const std::optional<QHash<QString, Decimal>>& goals) {
    generation::RunLog& log = doc.log();
    const QString code = codeOf(row, "PROGRAMA");
    bool problem = false;
    if (textOf(row, "UG").isEmpty() || textOf(row, "UO").isEmpty() || textOf(row, "UE").isEmpty()) {
        log.addError(
            QStringLiteral("Classificação da Unidade Gestora e/ou Unidade Orçamentária não pode ser vazia"));
        problem = true;
    }
    if (code.isEmpty())
        problem = fichasWithoutProgram(doc, Sql("SELECT DISTINCT L.FICHA FROM ") + countedLines(cutoff) +
                                                Sql(" WHERE L.PROGRAMA = '' ORDER BY 1")) ||
                  problem;
    program.setCodigoPrograma(code);
    setEntity(program.EntidadeOrcamentaria(), wholeOf(row, "UG"), wholeOf(row, "UO"), wholeOf(row, "UE"));
    problem = setCost(doc, program, code, amountOf(row, "SALDO")) || problem;
    problem =
        writeIndicators(doc, program, code, cutoff, plan,
                        {QStringLiteral("MODULO CONTAS:(PROGRAMA) %1 NÃO POSSUI INDICADOR NA LDO.").arg(code),
                         QString()}) ||
        problem;

    ClientDataSet actions;
    openQuery(actions, doc.env.db,
              Sql("SELECT E.CODAUDESP AS UG, O.CODAUDESP AS UO, U.CODAUDESP AS UE, L.FUNCAO, L.SUBFUNCAO, "
                  "L.PROGRAMA, L.PROJATIV, CAST(SUM(L.SALDO) AS NUMERIC(14,2)) AS SALDO FROM ") +
                  countedLines(cutoff) + load::courtCodesOf(QStringLiteral("L")) +
                  Sql(" WHERE L.PROGRAMA = ? GROUP BY E.CODAUDESP, O.CODAUDESP, U.CODAUDESP, L.FUNCAO, "
                      "L.SUBFUNCAO, "
                      "L.PROGRAMA, L.PROJATIV ORDER BY 1, 2, 3, 4, 5, 7",
                      code));
    for (actions.first(); !actions.eof(); actions.next()) {
        auto action = program.AcaoDoProgramaLOA().Add();
        setEntity(action.EntidadeOrcamentaria(), wholeOf(actions, "UG"), wholeOf(actions, "UO"),
                  wholeOf(actions, "UE"));
        action.setFuncaoGoverno(textOf(actions, "FUNCAO"));
        action.setSubfuncaoGoverno(textOf(actions, "SUBFUNCAO"));
        action.setCodigoAcao(textOf(actions, "PROJATIV"));
        auto goal = action.MFCFAno();
        const std::optional<QString> key = load::goalKey(actions, kActionKey);
        const auto found = goals && key ? goals->constFind(*key) : QHash<QString, Decimal>::const_iterator();
        const bool planned = goals && key && found != goals->cend();
        goal.setQuantidadeMetaFisicaText(planned ? loa::shortestText(FieldValue(*found))
                                                 : QStringLiteral("0"));
        // A line reclassified away from the plan's functional key of its action finds no goal: named,
        // as the initial LOA names a budget line outside the LDO. An action the plan does not have
        // (one a special credit created) has no goal to give, and a line without court codes is named
        // by them.
        if (goals && key && !planned &&
            generation::query::hasRow(
                doc.env.db, Sql("SELECT 1 FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA C ON C.CODPROG = "
                                "A.CODPROG WHERE C.PROGRAMA = ? AND A.PROJATIV = ?",
                                code, textOf(actions, "PROJATIV")))) {
            log.addError(
                QStringLiteral("ERRO: A funcional %1.%2.%3.%4 (Órgão %5, UO %6, UE %7) não tem ação no "
                               "PPA: sua meta física é escrita 0! Entre no Módulo Orçamento e verifique "
                               "a classificação das fichas, ou no Módulo PPA/LDO e cadastre a ação.")
                    .arg(textOf(actions, "FUNCAO"), textOf(actions, "SUBFUNCAO"), code,
                         textOf(actions, "PROJATIV"), textOf(actions, "UG"), textOf(actions, "UO"),
                         textOf(actions, "UE")));
            problem = true;
        }
        goal.setValorCustoFinanceiro(amountOf(actions, "SALDO"));
        doc.actions += amountOf(actions, "SALDO");
        problem = negativeAction(doc, actions, amountOf(actions, "SALDO")) || problem;
    }
    return problem;
}

// The programs the updated document counts, with the court codes of their budgetary line with the
// lowest ficha, and their balance.
void openUpdatedPrograms(ClientDataSet& programs, Filling& doc, const QDate& cutoff) {
    openQuery(programs, doc.env.db,
              Sql("SELECT G.PROGRAMA, E.CODAUDESP AS UG, O.CODAUDESP AS UO, U.CODAUDESP AS UE, G.SALDO FROM "
                  "(SELECT L.PROGRAMA, CAST(SUM(L.SALDO) AS NUMERIC(14,2)) AS SALDO FROM ") +
                  countedLines(cutoff) +
                  Sql(" GROUP BY L.PROGRAMA) G LEFT JOIN DESDIS F ON F.CODIGO = (SELECT FIRST 1 F2.CODIGO "
                      "FROM DESDIS F2 WHERE COALESCE(F2.PROGRAMA, '') = G.PROGRAMA AND F2.EXTRA = 'N' "
                      "ORDER BY F2.FICHA, F2.CODIGO)") +
                  load::courtCodesOf(QStringLiteral("F")) + Sql(" ORDER BY G.PROGRAMA"));
}

// "ProgramaContinuadoLOA" or "ProgramaNaoContinuadoLOA": the programs placed there by their type.
template <class Add>
void writeUpdatedPrograms(Filling& doc, ClientDataSet& programs, const QHash<QString, QString>& types,
                          bool annual, const QDate& cutoff, std::optional<IndexColumns> plan,
                          const std::optional<QHash<QString, Decimal>>& goals, Add&& add) {
    generation::RunLog& log = doc.log();
    std::vector<int> placed;
    for (programs.first(); !programs.eof(); programs.next())
        if (placementOf(types, codeOf(programs, "PROGRAMA")).annual == annual)
            placed.push_back(programs.recNo());
    log.setSectionTotal(static_cast<int>(placed.size()));
    log.Insere(annual ? QStringLiteral("ProgramaNaoContinuadoLOA") : QStringLiteral("ProgramaContinuadoLOA"));
    bool problem = false;
    for (const int position : placed) {
        programs.setRecNo(position);
        log.setCurrentImage(LogImage::Filling);
        const Placement placement = placementOf(types, codeOf(programs, "PROGRAMA"));
        if (!placement.line.isEmpty()) {
            log.addError(placement.line);
            problem = true;
        }
        problem = writeUpdatedProgram(doc, add(), programs, cutoff, plan, goals) || problem;
        log.stepSection();
    }
    log.setCurrentImage(problem ? LogImage::Incorrect : LogImage::Generated);
}

void writeUpdated(Filling& doc, xml::loaatualizada::TXMLLOAAtualizada_t root, const QDate& cutoff) {
    generation::RunLog& log = doc.log();
    ClientDataSet decrees;
    openQuery(decrees, doc.env.db,
              Sql("SELECT * FROM CADDECRETO B WHERE B.DTLAN <= ? AND ", cutoff) +
                  decreeNamed(QStringLiteral("B")));
    const ReadTable decreeTable[] = {decreesRead(cutoff)};
    if (decrees.isEmpty()) {
        log.setSectionTotal(1);
        log.Insere(QStringLiteral("DeclaracaoNegativa"));
        root.setDeclaracaoNegativa(QStringLiteral("Nenhum dado a declarar"));
        log.stepSection();
        // Nothing to declare is not said clean while a change of the quadrimester is left out.
        nameChangesLeftOut(doc.env, cutoff, LeftOutOf::Document);
        nameRows(doc, decreeTable);
        return;
    }
    auto content = root.LOAConteudoAtualizado();

    ClientDataSet laws;
    openQuery(
        laws, doc.env.db,
        Sql("SELECT DISTINCT A.LEI,EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, '03' AS TIPO FROM CADDECRETO A "
            "WHERE "
            "A.LEI||'/'||EXTRACT(YEAR FROM A.DTLEI) <> (select paramorc.lei||'/'||extract(year from "
            "paramorc.dtlei) from paramorc) AND TRIM(A.LEI) <> '' AND A.dtlan <= ? AND ",
            cutoff) +
            decreeNamed(QStringLiteral("A")) +
            Sql(" UNION select paramorc.lei,extract(year from "
                "paramorc.dtlei), '03' AS TIPO from paramorc UNION SELECT A.DECRETO,EXTRACT(YEAR FROM "
                "A.DTLAN) "
                "AS "
                "ANOLEI, '06' AS TIPO FROM CADDECRETO A WHERE A.dtlan <= ? AND ",
                cutoff) +
            decreeNamed(QStringLiteral("A")) + Sql(" order by 2,1 "));
    log.setSectionTotal(laws.recordCount());
    log.Insere(QStringLiteral("Legislacao"));
    for (laws.first(); !laws.eof(); laws.next()) {
        auto law = content.Legislacao().Add();
        law.setTipo(textOf(laws, "TIPO"));
        law.setNumero(textOf(laws, "LEI") + QLatin1Char('/') + textOf(laws, "ANOLEI"));
        log.stepSection();
    }
    log.setCurrentImage(LogImage::Generated);
    nameRows(doc, decreeTable);

    log.setSectionTotal(1);
    log.Insere(QStringLiteral("SumarioLOA"));
    // The summary counts what the body holds: its programs, their costs and, once written, their
    // actions' costs. A change the programs leave out is named here.
    ClientDataSet programs;
    openUpdatedPrograms(programs, doc, cutoff);
    Decimal total;
    for (programs.first(); !programs.eof(); programs.next())
        total += amountOf(programs, "SALDO");
    auto summary = content.SumarioLOA();
    summary.setQuantidadeProgramas(programs.recordCount());
    summary.setDespesaTotalProgramas(total);
    log.stepSection();
    nameChangesLeftOut(doc.env, cutoff, LeftOutOf::Programs);
    const ReadTable appropriations[] = {appropriationsRead(cutoff)};
    nameRows(doc, appropriations);

    const std::optional<int> planYear = load::ldoPlanYear(doc.dm);
    const std::optional<IndexColumns> plan = loa::planIndexColumns(planYear);
    std::optional<QHash<QString, Decimal>> goals;
    if (planYear)
        goals = load::physicalGoals(doc.env.db, *planYear, cutoff, load::GoalChanges::EveryInForce);
    if (planYear)
        for (const QString& line : load::goalChangesLeftOut(doc.env.db, *planYear, cutoff))
            log.addError(line);
    const QHash<QString, QString> types = programTypes(doc.env.db);
    writeUpdatedPrograms(doc, programs, types, false, cutoff, plan, goals,
                         [&] { return content.ProgramaContinuadoAnual().Add(); });
    writeUpdatedPrograms(doc, programs, types, true, cutoff, plan, goals,
                         [&] { return content.ProgramaNaoContinuado().Add(); });
    summary.setDespesaTotalAcoes(doc.actions);
    writeBudgetChangeAnnex(doc.env, content, cutoff);
}

} // namespace

generation::StepResult LOA_INICIAL(PlanningEnv& env, const LoaSources& sources) {
    using xml::loainicial::TXMLLOAInicial_t;
    return sources.frame.write<TXMLLOAInicial_t>(
        env, PlanningStep::LoaInicial, [](generation::DescritorValues&) {},
        [&](TXMLLOAInicial_t root) {
            Filling doc{env, sources.dm};
            writeInitial(doc, root);
        });
}

generation::StepResult LOA_ATUAL(PlanningEnv& env, const LoaSources& sources, const QString& mes) {
    using xml::loaatualizada::TXMLLOAAtualizada_t;
    const int year = env.context.ano.toInt();
    const int month = mes.toInt();
    const QDate cutoff(year, month, ULTIMO_DIA_MES(month, year));
    return sources.frame.write<TXMLLOAAtualizada_t>(
        env, PlanningStep::LoaAtual, [](generation::DescritorValues&) {},
        [&](TXMLLOAAtualizada_t root) {
            Filling doc{env, sources.dm};
            writeUpdated(doc, root, cutoff);
        });
}

} // namespace audesp::planning
