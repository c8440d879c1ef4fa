#include "planning/PpaDocuments.h"

#include "bindings/planning/PPA.h"
#include "core/app/SharedDataSets.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Decimal.h"
#include "core/text/Utils.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"
#include "planning/DocumentFrame.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanRules.h"
#include "planning/PlanSources.h"
#include "planning/PlanningLoaders.h"
#include "planning/PlanningRoutines.h"

#include <QHash>

namespace audesp::planning {

namespace {

QString text(ClientDataSet& row, const char* field) {
    return row.fieldByName(QString::fromLatin1(field)).asString();
}

Decimal decimal(ClientDataSet& row, const char* field) {
    return row.fieldByName(QString::fromLatin1(field)).asDecimal();
}

// A goal or index column as written: its shortest text, "0" when it is empty.
QString goalText(ClientDataSet& row, const char* field) {
    const Field f = row.fieldByName(QString::fromLatin1(field));
    return f.isNull() ? QStringLiteral("0") : ZEROS_ESQUERDA(1, shortestText(f.asDecimal()));
}

// The court codes of a program (UG, UO, UE) or an action line (ORGAO, UO, UE): all three or none.
template <class Entidade> bool fillEntidade(Entidade entidade, ClientDataSet& row, const char* orgao) {
    const Field o = row.fieldByName(QString::fromLatin1(orgao));
    const Field uo = row.fieldByName(QStringLiteral("UO"));
    const Field ue = row.fieldByName(QStringLiteral("UE"));
    const bool complete = !o.isNull() && !uo.isNull() && !ue.isNull();
    entidade.setOrgao(complete ? o.asInteger() : 0);
    entidade.setUO(complete ? uo.asInteger() : 0);
    entidade.setUE(complete ? ue.asInteger() : 0);
    return complete;
}

// ---------------------------------------------------------------- what the PPA reads

using generation::LeftOutReason;
using generation::RowColumn;
using generation::RowSource;
using load::Mode;
using sources::ReadTable;

// The PPA's mark on the program of alias `alias`, as the loaders take it.
Sql ppaFlag(const QString& alias) {
    return *load::moduleFlag(QStringLiteral("PPA"), alias);
}

// The four plan years' amounts of alias `alias`, added: how the log names a row's value.
Sql fourYears(const char* alias) {
    const QString a = QString::fromLatin1(alias);
    return load::planColumn(a, "ANO", 1) + Sql(" + ") + load::planColumn(a, "ANO", 2) + Sql(" + ") +
           load::planColumn(a, "ANO", 3) + Sql(" + ") + load::planColumn(a, "ANO", 4);
}

// A program (alias `p`) of the PPA that the document keeps out by its rule: as enacted, one a later
// law included; as amended up to `end`, one of a law that starts later.
Sql programOutByRule(Mode mode, const QString& p, const QDate& end) {
    const Sql included = Sql::identifier(p) + Sql(".TIPO_LANC = 'IN'");
    if (mode == Mode::Initial)
        return included;
    return included + Sql(" AND ") + rules::lawStartsAfter(p + QStringLiteral(".CODLEI"), end);
}

// Every program of the plan is one ProgramaContinuado, or out by the document's rule (another
// document's program, one of a later law), or named.
ReadTable programsRead(Mode mode, const QDate& end) {
    return {RowSource{QStringLiteral("Programa"),
                      Sql("PPA_PROGRAMA P"),
                      Sql("1 = 1"),
                      generation::countedWhen(
                          load::programListed(ppaFlag(QStringLiteral("P")), mode, QStringLiteral("P"), end)),
                      {Sql("P.PPA = 'N'"), programOutByRule(mode, QStringLiteral("P"), end)},
                      sources::programReasons(QStringLiteral("P"), QStringLiteral("PPA")),
                      {{QString(), Sql("P.PROGRAMA")},
                       {QStringLiteral("código"), Sql("P.CODPROG")},
                       {QStringLiteral("PPA"), Sql("P.PPA")},
                       {QStringLiteral("lançamento"), Sql("P.TIPO_LANC")}}},
            sources::programFlaws(QStringLiteral("P"))};
}

// How many times the document writes the action of alias A (program C): once in each program listed
// under its program's number, when the actions' loader takes it.
Sql actionPlacements(Mode mode, const QDate& end) {
    return generation::holds(
               load::actionListed(ppaFlag(QStringLiteral("C")), mode, QStringLiteral("A"), end)) +
           Sql(" * (SELECT COUNT(*) FROM PPA_PROGRAMA P WHERE P.PROGRAMA = C.PROGRAMA AND ") +
           load::programListed(ppaFlag(QStringLiteral("P")), mode, QStringLiteral("P"), end) + Sql(")");
}

// An action (alias A of program C) that the document keeps out by its rule: of another document's
// program, or of a program or a law that comes later, or excluded.
std::vector<Sql> actionOutByRule(Mode mode, const QDate& end) {
    std::vector<Sql> out{Sql("C.PPA = 'N'"), programOutByRule(mode, QStringLiteral("C"), end)};
    if (mode == Mode::Initial) {
        out.push_back(Sql("A.TIPO_LANC = 'IN'"));
    } else {
        out.push_back(Sql("A.TIPO_LANC = 'IN' AND ") +
                      rules::lawStartsAfter(QStringLiteral("A.CODLEI"), end));
        out.push_back(rules::excluded(rules::Item::Action, QStringLiteral("A"), end));
    }
    return out;
}

ReadTable actionsRead(Mode mode, const QDate& end) {
    std::vector<LeftOutReason> reasons{
        {Sql("C.CODPROG IS NULL"), QStringLiteral("ação de um programa que não existe")}};
    for (const LeftOutReason& reason :
         sources::programReasons(QStringLiteral("C"), QStringLiteral("PPA"), QStringLiteral(" da ação")))
        reasons.push_back(reason);
    reasons.push_back(
        {sources::notALaunch(QStringLiteral("A")), QStringLiteral("lançamento da ação que não é NV nem IN")});
    reasons.push_back({Sql("A.TIPO_LANC = 'IN' AND ") + rules::lawMissing(QStringLiteral("A.CODLEI")),
                       QStringLiteral("lei da ação não cadastrada")});
    reasons.push_back({Sql("A.TIPO_LANC = 'IN' AND ") + rules::lawUndated(QStringLiteral("A.CODLEI")),
                       QStringLiteral("lei da ação sem data de início")});
    reasons.push_back({sources::blank(QStringLiteral("A.PROJATIV")), QStringLiteral("ação sem código")});
    reasons.push_back({Sql("NOT EXISTS (SELECT 1 FROM TABPROJATIV J WHERE J.PROJATIV = A.PROJATIV)"),
                       QStringLiteral("código da ação que o cadastro de ações não tem")});
    return {RowSource{QStringLiteral("Ação do PPA"),
                      Sql("PPA_ACOES A LEFT JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG"),
                      Sql("1 = 1"),
                      actionPlacements(mode, end),
                      actionOutByRule(mode, end),
                      reasons,
                      {{QString(), Sql("A.CODACAO")},
                       {QStringLiteral("programa"), Sql("C.PROGRAMA")},
                       {QStringLiteral("ação"), Sql("A.PROJATIV")},
                       {QStringLiteral("lançamento"), Sql("A.TIPO_LANC")},
                       {QStringLiteral("valor"), fourYears("A"), RowColumn::As::Money}}},
            sources::codeFlaws(QStringLiteral("A.PROJATIV"), QStringLiteral("ação"))};
}

// The updated document's change rows: each adds to its action once, or is out with its action or
// by its kind or law, or named.
ReadTable changesRead(const QDate& end) {
    // A change of a later law is a later quadrimester's, whatever it says.
    std::vector<Sql> out{Sql("X.SITUACAO = 'EX'"), rules::lawStartsAfter(QStringLiteral("X.CODLEI"), end)};
    for (const Sql& action : actionOutByRule(Mode::Updated, end))
        out.push_back(action);
    return {
        RowSource{QStringLiteral("Alteração da ação do PPA"),
                  Sql("PPA_ACAOALT X LEFT JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO LEFT JOIN PPA_PROGRAMA C "
                      "ON C.CODPROG = A.CODPROG"),
                  Sql("1 = 1"),
                  generation::holds(load::changeAdded(QStringLiteral("X"), end)) + Sql(" * ") +
                      actionPlacements(Mode::Updated, end),
                  out,
                  {{Sql("X.SITUACAO IS NULL OR X.SITUACAO NOT IN ('AL', 'EX')"),
                    QStringLiteral("situação da alteração que não é AL nem EX")},
                   {rules::lawMissing(QStringLiteral("X.CODLEI")),
                    QStringLiteral("lei da alteração não cadastrada")},
                   {rules::lawUndated(QStringLiteral("X.CODLEI")),
                    QStringLiteral("lei da alteração sem data de início")},
                   {Sql("A.CODACAO IS NULL"), QStringLiteral("alteração de uma ação que não existe")},
                   {Sql("1 = 1"), QStringLiteral("a ação da alteração não está no documento")}},
                  {{QString(), Sql("X.CODACAO")},
                   {QStringLiteral("lei"), Sql("X.CODLEI")},
                   {QStringLiteral("situação"), Sql("X.SITUACAO")},
                   {QStringLiteral("valor"), fourYears("X"), RowColumn::As::Money}}},
        {}};
}

// A goal (alias M, of program P) that the document keeps out by its rule: of a program out by it, or
// brought by a law that starts after `d`, or excluded at `d`.
std::vector<Sql> goalOutByRule(Mode mode, const QDate& end, const QDate& d) {
    return {Sql("P.PPA = 'N'"), programOutByRule(mode, QStringLiteral("P"), end),
            Sql("M.TIPO_LANC = 'IN' AND ") + rules::lawStartsAfter(QStringLiteral("M.CODLEI"), d),
            rules::excluded(rules::Item::Goal, QStringLiteral("M"), d)};
}

// How many times the document writes the goal of alias M (program P): once, in its program, when
// the program is listed and the goal counts at `d` (the goals' loader's date).
Sql goalPlacements(Mode mode, const QDate& end, const QDate& d) {
    return generation::countedWhen(
        load::programListed(ppaFlag(QStringLiteral("P")), mode, QStringLiteral("P"), end) + Sql(" AND ") +
        rules::counts(rules::Item::Goal, QStringLiteral("M"), d));
}

// The programs' indicators and the changes of their goals: each in its program's indicator once, or
// out with its program or by its law, or named.
std::vector<ReadTable> goalsRead(Mode mode, const QDate& end, const QDate& d) {
    std::vector<LeftOutReason> reasons{
        {Sql("P.CODPROG IS NULL"), QStringLiteral("indicador de um programa que não existe")}};
    for (const LeftOutReason& reason :
         sources::programReasons(QStringLiteral("P"), QStringLiteral("PPA"), QStringLiteral(" do indicador")))
        reasons.push_back(reason);
    reasons.push_back({sources::notALaunch(QStringLiteral("M")),
                       QStringLiteral("lançamento do indicador que não é NV nem IN")});
    reasons.push_back({Sql("M.TIPO_LANC = 'IN' AND ") + rules::lawMissing(QStringLiteral("M.CODLEI")),
                       QStringLiteral("lei do indicador não cadastrada")});
    reasons.push_back({Sql("M.TIPO_LANC = 'IN' AND ") + rules::lawUndated(QStringLiteral("M.CODLEI")),
                       QStringLiteral("lei do indicador sem data de início")});
    std::vector<Sql> changesOut{rules::lawStartsAfter(QStringLiteral("Y.CODLEI"), d)};
    for (const Sql& goal : goalOutByRule(mode, end, d))
        changesOut.push_back(goal);
    return {
        {RowSource{QStringLiteral("Indicador do PPA"),
                   Sql("PPA_METAS M LEFT JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG"),
                   Sql("1 = 1"),
                   goalPlacements(mode, end, d),
                   goalOutByRule(mode, end, d),
                   reasons,
                   {{QString(), Sql("M.CODMETA")},
                    {QStringLiteral("programa"), Sql("P.PROGRAMA")},
                    {QStringLiteral("código do Tribunal"), Sql("M.CODTCE")},
                    {QStringLiteral("lançamento"), Sql("M.TIPO_LANC")}}},
         {}},
        {RowSource{
             QStringLiteral("Alteração do indicador do PPA"),
             Sql("PPA_METAALT Y LEFT JOIN PPA_METAS M ON M.CODMETA = Y.CODMETA LEFT JOIN PPA_PROGRAMA P ON "
                 "P.CODPROG = M.CODPROG"),
             Sql("1 = 1"),
             generation::holds(rules::lawInForce(QStringLiteral("Y.CODLEI"), d)) + Sql(" * ") +
                 goalPlacements(mode, end, d),
             changesOut,
             {{rules::lawMissing(QStringLiteral("Y.CODLEI")),
               QStringLiteral("lei da alteração não cadastrada")},
              {rules::lawUndated(QStringLiteral("Y.CODLEI")),
               QStringLiteral("lei da alteração sem data de início")},
              {Sql("M.CODMETA IS NULL"), QStringLiteral("alteração de um indicador que não existe")},
              {Sql("1 = 1"), QStringLiteral("o indicador da alteração não está no documento")}},
             {{QString(), Sql("Y.CODMETA")},
              {QStringLiteral("lei"), Sql("Y.CODLEI")},
              {QStringLiteral("situação"), Sql("Y.SITUACAO")}}},
         {}}};
}

// Every estimate of a plan code the court takes is one EstimativaReceitasPPA, or named; the
// estimates of other codes, and those of another type beside the estimate sent, are out by rule.
ReadTable revenueRead() {
    return {
        RowSource{QStringLiteral("Receita do PPA"),
                  Sql("PPA_RECEITA R"),
                  Sql("1 = 1"),
                  generation::countedWhen(load::revenueSent(QStringLiteral("R"))),
                  {Sql("R.CODIGO NOT IN (") + load::sentRevenueCodes() + Sql(")"),
                   Sql("R.TIPO <> 'C' AND R.TIPO SIMILAR TO '[A-Z]' AND EXISTS (SELECT 1 FROM PPA_RECEITA S "
                       "WHERE S.CODIGO = R.CODIGO AND S.ADM = R.ADM AND S.TIPO = 'C')")},
                  {{Sql("R.TIPO <> 'C'"), QStringLiteral("tipo de estimativa que não é C")},
                   {Sql("NOT EXISTS (SELECT 1 FROM PPA_CADREC C WHERE C.CODIGO = R.CODIGO)"),
                    QStringLiteral("código que o cadastro de receitas do PPA não tem")}},
                  {{QString(), Sql("R.CODIGO")},
                   {QStringLiteral("administração"), Sql("R.ADM")},
                   {QStringLiteral("tipo"), Sql("R.TIPO")},
                   {QStringLiteral("valor"), fourYears("R"), RowColumn::As::Money}}},
        {{Sql("R.ADM NOT IN ('D', 'I')"),
          QStringLiteral("administração que não é D nem I, escrita INDIRETA")},
         {Sql("NOT ") + load::revenueDeduction(QStringLiteral("R")) +
              Sql(" AND (R.ANO1 < 0 OR R.ANO2 < 0 OR R.ANO3 < 0 OR R.ANO4 < 0)"),
          QStringLiteral("estimativa negativa, escrita sem o sinal")}}};
}

// The updated document lists the plan's law and the amending laws in force at the cut-off; a change
// keyed under any other law in force (the LDO's own, one of no module) still counts by the loaders'
// rule. Each such row, of a program the PPA takes, is named by its kind, its key and its law.
struct UnlistedLawSource {
    const char* label;
    Sql::Literal from; // the row's table and its program P (PPA flag checked), the law L joined
    Sql::Literal key;
    Sql::Literal counted; // what makes the row count at all
};

constexpr UnlistedLawSource kUnlistedLawSources[] = {
    {"Programa incluído", "PPA_PROGRAMA P JOIN PPA_CADASTRO L ON L.CODLEI = P.CODLEI", "P.CODPROG",
     "P.TIPO_LANC = 'IN'"},
    {"Alteração do programa",
     "PPA_PROGALT G JOIN PPA_PROGRAMA P ON P.CODPROG = G.CODPROG JOIN PPA_CADASTRO L ON L.CODLEI = G.CODLEI",
     "G.CODPROG", "G.SITUACAO = 'EX'"},
    {"Ação incluída",
     "PPA_ACOES A JOIN PPA_PROGRAMA P ON P.CODPROG = A.CODPROG JOIN PPA_CADASTRO L ON L.CODLEI = A.CODLEI",
     "A.CODACAO", "A.TIPO_LANC = 'IN'"},
    {"Alteração da ação",
     "PPA_ACAOALT X JOIN PPA_ACOES A ON A.CODACAO = X.CODACAO JOIN PPA_PROGRAMA P ON P.CODPROG = A.CODPROG "
     "JOIN PPA_CADASTRO L ON L.CODLEI = X.CODLEI",
     "X.CODACAO", "X.SITUACAO IN ('AL', 'EX')"},
    {"Indicador incluído",
     "PPA_METAS M JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG JOIN PPA_CADASTRO L ON L.CODLEI = M.CODLEI",
     "M.CODMETA", "M.TIPO_LANC = 'IN'"},
    {"Alteração do indicador",
     "PPA_METAALT Y JOIN PPA_METAS M ON M.CODMETA = Y.CODMETA JOIN PPA_PROGRAMA P ON P.CODPROG = M.CODPROG "
     "JOIN PPA_CADASTRO L ON L.CODLEI = Y.CODLEI",
     "Y.CODMETA", "1 = 1"},
};

QStringList unlistedLawLines(FbAttachment& db, const QDate& end) {
    QStringList lines;
    for (const UnlistedLawSource& source : kUnlistedLawSources) {
        ClientDataSet rows;
        openQuery(rows, db,
                  Sql("SELECT ") + Sql(source.key) + Sql(" AS CHAVE, L.LEI, L.DTLEI, L.MODULO FROM ") +
                      Sql(source.from) + Sql(" WHERE ") + ppaFlag(QStringLiteral("P")) + Sql(" AND ") +
                      Sql(source.counted) +
                      Sql(" AND L.DTINIALT <= ? AND (L.MODULO IS NULL OR L.MODULO NOT IN ('ALT', 'PPA')) "
                          "ORDER BY 1, L.CODLEI",
                          end));
        for (rows.first(); !rows.eof(); rows.next()) {
            const QDate dtlei = rows.fieldByName(QStringLiteral("DTLEI")).asDate();
            const QString modulo = text(rows, "MODULO").trimmed();
            lines << QStringLiteral(
                         "ERRO: %1 %2 conta no PPA sob a lei %3/%4 (%5), que não está entre as leis "
                         "de alteração do PPA atualizado (Legislacao)! Entre no Módulo PPA/LDO e "
                         "registre a alteração sob uma lei de alteração do PPA.")
                         .arg(QString::fromUtf8(source.label), text(rows, "CHAVE").trimmed(),
                              text(rows, "LEI").trimmed(),
                              dtlei.isValid() ? QString::number(dtlei.year()) : QString(),
                              modulo.isEmpty() ? QStringLiteral("sem módulo")
                                               : QStringLiteral("módulo ") + modulo);
        }
    }
    return lines;
}

// One section's row: being filled, then marked when one of its problems says so.
class Section {
public:
    Section(generation::RunLog& log, const QString& description, int total) : m_log(log) {
        m_log.setSectionTotal(total);
        m_log.Insere(description);
        m_log.setCurrentImage(generation::LogImage::Filling);
    }
    // A problem line that marks the section.
    void problem(const QString& line) {
        m_log.addError(line);
        m_marked = true;
    }
    void end() {
        m_log.setCurrentImage(m_marked ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    }

private:
    generation::RunLog& m_log;
    bool m_marked = false;
};

// What tells the two documents apart while they are filled.
struct Version {
    bool updated = false;
    QString mes; // updated: the quadrimester's last month
};

// Fills the content of either document, whose classes differ only by name. The summary's totals are
// the sums of what the document lists: a program's cost is the sum of its actions' costs.
class Ppa {
public:
    Ppa(PlanningEnv& env, SharedDataSets& dm, Version version) : m_env(env), m_dm(dm), m_version(version) {
        if (version.updated)
            m_end = rules::quadrimester(version.mes, env.context.ano).end;
    }

    template <class Content> void fill(Content content) {
        laws(content);
        auto sumario = content.SumarioPPA();
        summary(sumario);
        programs(content);
        revenue(content);
        sumario.setPrevisaoTotalReceitas(m_revenue);
        sumario.setDespesaTotalProgramas(m_programs);
        sumario.setDespesaTotalAcoes(m_actions);
    }

private:
    PlanningData data() { return {m_env, m_dm}; }
    const QString& ano() const { return m_env.context.ano; }
    Mode mode() const { return m_version.updated ? Mode::Updated : Mode::Initial; }

    template <class Content> void laws(Content content);
    template <class Sumario> void summary(Sumario sumario);
    template <class Content> void programs(Content content);
    template <class Programa> void program(Programa item, Section& section);
    template <class Programa>
    void indicators(Programa item, Section& section, int codprog, const QString& code);
    template <class Programa> void actions(Programa item, Section& section, const QString& code);
    template <class Content> void revenue(Content content);
    void typeCheck(const QString& code);
    // Names in the section what the tables leave out or write with a flaw.
    void name(Section& section, std::span<const ReadTable> tables);

    PlanningEnv& m_env;
    SharedDataSets& m_dm;
    Version m_version;
    QDate m_end;                     // updated: the cut-off
    QHash<QString, QString> m_types; // TABPROGRAMA's TIPO by program, for the initial type check
    Decimal m_programs;              // the programs' costs written
    Decimal m_actions;               // the actions' costs written
    Decimal m_revenue;               // the revenue estimates written, deductions aside
    IndicatorCodes m_codes{m_env.db};
};

void Ppa::name(Section& section, std::span<const ReadTable> tables) {
    for (const QString& line : sources::linesOf(m_env.db, tables))
        section.problem(line);
}

template <class Content> void Ppa::laws(Content content) {
    ClientDataSet rows;
    if (m_version.updated)
        // The plan's law and every amending law in force at the cut-off, by law.
        openQuery(rows, m_env.db,
                  Sql("SELECT CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE MODULO = 'ALT' AND DTINIALT <= ? "
                      "UNION SELECT CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE MODULO = 'PPA' ORDER BY 1",
                      m_end));
    else
        openQuery(rows, m_env.db,
                  Sql("SELECT FIRST 1 CODLEI, LEI, DTLEI FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND MODULO "
                      "= 'PPA' ORDER BY CODLEI"));
    // The initial document names its law even when there is none.
    const int count = m_version.updated ? rows.recordCount() : 1;
    Section section(m_env.log, QStringLiteral("Legislacao"), count);
    for (int i = 0; i < count; ++i) {
        auto item = content.Legislacao().Add();
        item.setTipo(QStringLiteral("03"));
        const QString lei = rows.eof() ? QString() : text(rows, "LEI").trimmed();
        if (lei.isEmpty()) {
            section.problem(QStringLiteral("ERRO: O Numero da Lei de PPA não foi informada! Entre no módulo "
                                           "PPA/LDO no menu PPA > 02 - Lei do PPA e informe!"));
            item.setNumero(QStringLiteral("0/") + ano());
        } else {
            const QDate dtlei = rows.fieldByName(QStringLiteral("DTLEI")).asDate();
            item.setNumero(lei + QLatin1Char('/') +
                           (dtlei.isValid() ? QString::number(dtlei.year()) : QString()));
        }
        if (!rows.eof())
            rows.next();
        m_env.log.stepSection();
    }
    if (m_version.updated)
        for (const QString& line : unlistedLawLines(m_env.db, m_end))
            section.problem(line);
    section.end();
}

template <class Sumario> void Ppa::summary(Sumario sumario) {
    Section section(m_env.log, QStringLiteral("Sumario"), 1);
    resetSumario(m_dm.Sumario);
    const QString modo = m_version.updated ? QStringLiteral("A") : QStringLiteral("I");
    const QString mes = m_version.updated ? m_version.mes : QString();
    const QString year = m_version.updated ? ano() : QString();
    CARREGA_PROGRAMAS(data(), QStringLiteral("PPA"), modo, mes, year);
    CARREGA_DADOS_ACAO(data(), QStringLiteral("PPA"), modo, mes, year);
    CARREGA_RECEITAS_PPA(data());
    ClientDataSet& s = m_dm.Sumario;
    if (s.state() != ClientDataSet::State::Browse)
        s.post();
    sumario.setQuantidadeProgramas(m_dm.CdsPrograma.recordCount());
    m_env.log.stepSection();
    section.end();
}

template <class Content> void Ppa::programs(Content content) {
    ClientDataSet& cds = m_dm.CdsPrograma;
    Section section(m_env.log, QStringLiteral("ProgramaPPA"), cds.recordCount());
    if (!m_version.updated) {
        ClientDataSet find;
        openQuery(find, m_env.db, Sql("SELECT PROGRAMA, TIPO FROM TABPROGRAMA"));
        for (; !find.eof(); find.next())
            m_types.insert(text(find, "PROGRAMA").trimmed(), text(find, "TIPO"));
    } else {
        cds.setIndexFieldNames(QStringLiteral("PROGRAMA"));
    }
    for (cds.first(); !cds.eof(); cds.next()) {
        program(content.ProgramaContinuado().Add(), section);
        m_env.log.stepSection();
        if (m_version.updated)
            m_env.ui().keepResponsive();
    }
    if (m_version.updated)
        cds.setIndexFieldNames({});
    std::vector<ReadTable> tables{programsRead(mode(), m_end), actionsRead(mode(), m_end)};
    if (m_version.updated)
        tables.push_back(changesRead(m_end));
    // The goals count at the loader's date: 1 January as enacted, the cut-off as amended.
    const QDate goalsDate = m_version.updated ? m_end : rules::firstOfJanuary(m_env.db);
    for (ReadTable& goals : goalsRead(mode(), m_end, goalsDate))
        tables.push_back(std::move(goals));
    name(section, tables);
    section.end();
}

// The initial document's three type lines: logged, the section left as it is.
void Ppa::typeCheck(const QString& code) {
    const auto found = m_types.constFind(code.trimmed());
    if (found == m_types.constEnd())
        m_env.log.addError(QStringLiteral("Tipo do Programa n.º ") + code +
                           QStringLiteral(" não encontrado!!!"));
    else if (found->trimmed().isEmpty())
        m_env.log.addError(QStringLiteral("Tipo do Programa n.º ") + code + QStringLiteral(" inválido!!!"));
    else if (found->trimmed() == u"A")
        m_env.log.addError(QStringLiteral("O Programa n.º ") + code +
                           QStringLiteral(" não é válido para o PPA, pois é do tipo Anual!!!"));
}

// The action lines of program `code`, by their program number as the loaders keep it.
void filterActions(ClientDataSet& rows, const QString& code) {
    rows.setFilter(
        [code](const Record& r) { return r.fieldByName(QStringLiteral("PROGRAMA")).asString() == code; });
}

template <class Programa> void Ppa::program(Programa item, Section& section) {
    ClientDataSet& cds = m_dm.CdsPrograma;
    const QString code = text(cds, "PROGRAMA");
    if (!m_version.updated)
        typeCheck(code);
    item.setCodigoPrograma(code);
    if (!fillEntidade(item.EntidadeOrcamentaria(), cds, "UG"))
        section.problem(QStringLiteral("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:") + code +
                        QLatin1Char('-') + text(cds, "NOMEPROGRAMA"));
    // The program costs what its actions written below cost.
    ClientDataSet& rows = m_dm.CdsDadosAcao;
    Decimal cost;
    filterActions(rows, code);
    for (rows.first(); !rows.eof(); rows.next())
        for (const char* valor : {"VALOR1", "VALOR2", "VALOR3", "VALOR4"})
            cost += decimal(rows, valor);
    rows.clearFilter();
    item.setCustoTotalPrograma(cost);
    m_programs += cost;
    indicators(item, section, cds.fieldByName(QStringLiteral("CODPROG")).asInteger(), code);
    actions(item, section, code);
}

template <class Programa>
void Ppa::indicators(Programa item, Section& section, int codprog, const QString& code) {
    if (m_version.updated)
        CARREGA_METAS_PROGRAMA(data(), codprog, QStringLiteral("A"), m_version.mes, ano());
    else
        CARREGA_METAS_PROGRAMA(data(), codprog, QStringLiteral("I"), {}, {});
    ClientDataSet& metas = m_dm.CdsMetasPPA;
    if (metas.isEmpty()) {
        section.problem(
            m_version.updated
                ? QStringLiteral("ERRO: Não foi encontrado nenhum indicador para o Programa n.º ") + code +
                      QStringLiteral("! Entre no módulo PPA/LDO no menu PPA > 03 - Programas e informe!")
                : QStringLiteral("MÓDULO PPA: NÃO EXISTE INDICADOR CADASTRADO PARA O PROGRAMA ") + code);
        auto placeholder = item.IndicadorPlurianual().Add();
        placeholder.setCodigoIndicador({});
        placeholder.setIndiceRecente(m_version.updated ? QStringLiteral("0") : QString());
        placeholder.setIndiceFuturo(QStringLiteral("0"));
        placeholder.setQuantidadeAno1(QStringLiteral("0"));
        placeholder.setQuantidadeAno2(QStringLiteral("0"));
        placeholder.setQuantidadeAno3(QStringLiteral("0"));
        placeholder.setQuantidadeAno4(QStringLiteral("0"));
        return;
    }
    for (metas.first(); !metas.eof(); metas.next()) {
        auto indicador = item.IndicadorPlurianual().Add();
        const QString codmeta = text(metas, "codmeta");
        const QString nome = text(metas, "INDICADOR");
        if (const QString line = m_codes.problem(code, codmeta, nome, text(metas, "codtce")); !line.isEmpty())
            section.problem(line);
        if (const QString line = emptyGoalsLine(code, codmeta, nome, text(metas, "VAZIOS"),
                                                {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"});
            !line.isEmpty())
            section.problem(line);
        indicador.setCodigoIndicador(ZEROS_ESQUERDA(1, text(metas, "codtce")));
        indicador.setIndiceRecente(goalText(metas, "INDICER"));
        indicador.setIndiceFuturo(goalText(metas, "INDICEF"));
        indicador.setQuantidadeAno1(goalText(metas, "ANO1"));
        indicador.setQuantidadeAno2(goalText(metas, "ANO2"));
        indicador.setQuantidadeAno3(goalText(metas, "ANO3"));
        indicador.setQuantidadeAno4(goalText(metas, "ANO4"));
        if (m_version.updated)
            m_env.ui().keepResponsive();
    }
}

template <class Programa> void Ppa::actions(Programa item, Section& section, const QString& code) {
    ClientDataSet& rows = m_dm.CdsDadosAcao;
    filterActions(rows, code);
    for (rows.first(); !rows.eof(); rows.next()) {
        auto acao = item.AcaoDoProgramaPPA().Add();
        const QString projativ = text(rows, "PROJATIV");
        if (!fillEntidade(acao.EntidadeOrcamentaria(), rows, "ORGAO"))
            section.problem(QStringLiteral("MODULO PPA:UNIDADE EXECUTORA NÃO INFORMADA PARA O PROGRAMA:") +
                            code + QStringLiteral(" AÇÃO:") + projativ);
        acao.setCodigoAcao(VALIDA_ACAO(QStringLiteral("PPA - Programa:") + code, projativ));
        const auto year = [this, &rows](auto mfcf, int n) {
            const QByteArray meta = "META" + QByteArray::number(n);
            const QByteArray valor = "VALOR" + QByteArray::number(n);
            mfcf.setQuantidadeMetaFisica(shortestText(decimal(rows, meta.constData())));
            mfcf.setValorCustoFinanceiro(decimal(rows, valor.constData()));
            m_actions += decimal(rows, valor.constData());
        };
        year(acao.MFCFAno1(), 1);
        year(acao.MFCFAno2(), 2);
        year(acao.MFCFAno3(), 3);
        year(acao.MFCFAno4(), 4);
    }
    rows.clearFilter();
}

template <class Content> void Ppa::revenue(Content content) {
    ClientDataSet& rows = m_dm.CdsReceita;
    Section section(m_env.log, QStringLiteral("EstimativaReceitaPPA"), rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next()) {
        auto item = content.EstimativaReceitasPPA().Add();
        auto receita = item.Receita();
        receita.setTipo(text(rows, "TIPO"));
        receita.setCodigo(text(rows, "CODIGO"));
        item.setReceitaDeducao(text(rows, "RECEITADEDUCAO"));
        // Deductions are kept negative and written as their amount; the total is the revenue written.
        const bool deduction = text(rows, "RECEITADEDUCAO") != u"1";
        const auto year = [&](const char* field) {
            const Decimal value = decimal(rows, field).abs();
            if (!deduction)
                m_revenue += value;
            return value;
        };
        item.setValorAno1(year("ANO1"));
        item.setValorAno2(year("ANO2"));
        item.setValorAno3(year("ANO3"));
        item.setValorAno4(year("ANO4"));
        m_env.log.stepSection();
    }
    const ReadTable estimates[] = {revenueRead()};
    name(section, estimates);
    section.end();
}

// gen:AnoInicioPPA: the first year of the plan's law as first entered; empty without it.
QString planStart(FbAttachment& db) {
    return generation::query::firstText(
               db, Sql("SELECT FIRST 1 ANOINI FROM PPA_CADASTRO WHERE MODULO = 'PPA' AND TIPO_LANC = 'NV' "
                       "ORDER BY CODLEI"))
        .value_or(QString());
}

} // namespace

QString shortestText(const Decimal& value) {
    return value.toShortestString();
}

PpaDocuments::PpaDocuments(const DocumentFrame& frame, SharedDataSets& dm) : m_frame(frame), m_dm(dm) {}

generation::StepResult PpaDocuments::inicial(PlanningEnv& env) const {
    return m_frame.write<xml::ppainicial::TXMLPPAInicial_t>(
        env, PlanningStep::PpaInicial,
        [&env](generation::DescritorValues& values) {
            // The exercise as the client row keeps it.
            values.anoExercicio =
                generation::query::firstText(env.db, Sql("SELECT MEXER FROM CADCLI")).value_or(QString());
            values.anoInicioPPA = planStart(env.db);
        },
        [&](xml::ppainicial::TXMLPPAInicial_t root) { Ppa(env, m_dm, {}).fill(root.PPAConteudo()); });
}

generation::StepResult PpaDocuments::atual(const StepCall& call, PlanningEnv& env) const {
    return m_frame.write<xml::ppaatualizado::TXMLPPAAtualizado_t>(
        env, PlanningStep::PpaAtual,
        [&env](generation::DescritorValues& values) { values.anoInicioPPA = planStart(env.db); },
        [&](xml::ppaatualizado::TXMLPPAAtualizado_t root) {
            Ppa(env, m_dm, {true, call.mes}).fill(root.PPAConteudoAtualizado());
        });
}

} // namespace audesp::planning
