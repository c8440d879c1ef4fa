// Times the monthly package of a large municipality through MonthlyRun, headless: December of the
// city hall alone, then the final closing (period 14) as the joint package of the three entities.
// Each document passes the loader's checks before it is recorded, as in the program.
// Prints, per document and per current-account kind, the time, the rows staged or written and the
// statements run, for the first round and the last; then per package the floor (one bare aggregate
// scan per source table the package reads), warmed until it settles, then sampled around the
// rounds, with its spread, and the first round and the later ones apart against its lowest sample,
// and the peak memory.
// Usage: bench_monthly_package [data folder] [journal rows] [rounds] [--variants | --variants-only]
// With --variants, times afterwards, on the same data, the query shapes that tell where the gap
// between the current accounts and the floor lies (see printVariants).
// The year database (the demo's year, the generated volume and the run of January to November) is
// made into the folder on first use and copied from there on every later start.

#include "core/app/UserInteraction.h"
#include "core/db/DbStatistics.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "currentaccounts/GeneratorSteps.h"
#include "currentaccounts/Kinds.h"
#include "currentaccounts/RunState.h"
#include "generation/OwnTables.h"
#include "generation/RunContext.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
#include "incorporation/RecordLoader.h"
#include "incorporation/WrittenDocumentCheck.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/MonthlyRun.h"
#include "scale/PackageJournal.h"
#include "scale/WriteLargeMunicipality.h"
#include "support/MonthlyPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace audesp;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The user of a headless run: every message is kept, a question takes its default, but the one
// that offers to recompute a stored trial balance, which a benchmark always wants.
class BenchInteraction : public AbsentUser {
public:
    void showMessage(MessageIcon, const QString&, const QString& text) override { messages << text; }
    bool askYesNo(const QString& title, const QString& text, bool defaultYes) override {
        questions << text;
        // January to November go out as the demo's months do: the trial balance recomputed, and
        // the negative reconciliation where no account was chosen for the month.
        if (title == QLatin1String("Recalcular Balancete?") ||
            text.contains(QStringLiteral("declaração negativa")))
            return true;
        return defaultYes;
    }
    int askChoice(MessageIcon, const QString&, const QString& text, const QStringList&) override {
        questions << text;
        return -1;
    }

    QStringList messages;
    QStringList questions;
};

// One line of the table: a document or a kind, with what it cost in one run.
struct Cost {
    double seconds = 0;
    DbStatistics db;
    long long rows = 0;
};

// The documents of the run, timed as the run calls them.
class TimedSteps : public monthly::MonthlyDocumentSteps {
public:
    explicit TimedSteps(monthly::MonthlyDocumentSteps& steps) : m_steps(steps) {}
    generation::StepResult run(monthly::MonthlyStep step, generation::MonthlyEnv& env) override {
        const DbStatistics before = dbStatistics();
        const auto start = Clock::now();
        const generation::StepResult result = m_steps.run(step, env);
        Cost& cost = costs[step];
        cost.seconds += since(start);
        cost.db = cost.db + (dbStatistics() - before);
        return result;
    }
    generation::JournalPreparation prepareJournal(generation::MonthlyEnv& env) override {
        return m_steps.prepareJournal(env);
    }
    // What the program checks of each document it writes before recording it, as it runs.
    const generation::IntakeCheck* intakeCheck() const override { return &m_intakeCheck; }
    std::map<monthly::MonthlyStep, Cost> costs;

private:
    monthly::MonthlyDocumentSteps& m_steps;
    const generation::IntakeCheck m_intakeCheck =
        incorporation::writtenDocumentCheck(incorporation::recordLoaders());
};

const char* stepName(monthly::MonthlyStep step) {
    switch (step) {
    case monthly::MonthlyStep::Cadastros:
        return "registers";
    case monthly::MonthlyStep::CadastrosReenvio:
        return "registers re-send";
    case monthly::MonthlyStep::ContaContabil:
        return "trial balance";
    case monthly::MonthlyStep::ContaCorrente:
        return "current accounts";
    case monthly::MonthlyStep::Conciliacao:
        return "reconciliations";
    case monthly::MonthlyStep::SaldoEncerramento13:
        return "period-13 check";
    }
    return "?";
}

long long count(FbAttachment& db, const Sql& sql) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, sql);
    FbResultSet rs = st.open();
    const long long n = rs.next() ? rs.asInt64(0) : 0;
    rs.close();
    tr.commit();
    return n;
}

// The tables the package reads besides the journal: registers, reconciliations, chart.
constexpr const char* kSourceTables[] = {"CONPLA_TCE",   "DESPES",
                                         "DESPESAD",     "DESFOR",
                                         "CONTRATOS",    "CONTRATOSADITAMENTO",
                                         "CADCONV",      "CADCONVADITAMENTO",
                                         "DESCON",       "VINCODIGO",
                                         "ADP_CONCILIA", "ADP_CONCILIAMOV",
                                         "RECEIT",       "RECDIS",
                                         "TABEMPRESA"};

// The floor: the journal summed per account up to the period's end for the run's entities, as the
// trial balance's own floor, and one count over each other source table. Every value is read.
double floorScan(FbAttachment& db, const QDate& end, bool joint) {
    const auto start = Clock::now();
    FbTransaction tr = db.begin();
    {
        FbStatement st(tr, joint ? Sql("SELECT BALCO, ISF, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE "
                                       "WHERE UG <> 0 AND DATAE <= ? GROUP BY BALCO, ISF",
                                       end)
                                 : Sql("SELECT BALCO, ISF, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE "
                                       "WHERE UG = 1 AND DATAE <= ? GROUP BY BALCO, ISF",
                                       end));
        FbResultSet rs = st.open();
        Decimal total;
        while (rs.next()) {
            total += rs.asDecimal(2) - rs.asDecimal(3);
            rs.asString(0);
            rs.asString(1);
        }
    }
    for (const char* table : kSourceTables) {
        FbStatement st(tr, "SELECT COUNT(*) FROM " + Sql::identifier(QString::fromLatin1(table)));
        FbResultSet rs = st.open();
        rs.next();
    }
    tr.commit();
    return since(start);
}

// The median of values sorted ascending.
double median(const std::vector<double>& sorted) {
    const std::size_t mid = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// The large municipality's installation, with the per-document and per-kind figures of its runs.
class Package {
public:
    Package(BenchInteraction& ui, const QString& cachedDatabase, int journalRows)
        : m_ui(ui), m_package(prepare(ui, cachedDatabase, journalRows)) {
        m_package->kindObserver = [this](const char* kind, const char* table, bool ended) {
            observeKind(kind, table, ended);
        };
    }

    monthly::RunOutcome run(int month, generation::Package package, const QString& entity) {
        m_ui.messages.clear();
        m_ui.questions.clear();
        kinds.clear();
        timed.costs.clear();
        return m_package->run(month, package, entity, &timed);
    }

    // The rows each kind left staged for the month.
    void countStagedRows(int month) {
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        for (KindCost& kind : kinds)
            kind.cost.rows =
                count(db(), "SELECT COUNT(*) FROM " + Sql::identifier(QString::fromLatin1(kind.table)) +
                                Sql(" WHERE MES = ?", mm));
    }

    FbAttachment& db() { return m_package->db(); }
    generation::RunLog& log() { return m_package->log(); }
    const QString& outputFolder() const { return m_package->outputFolder(); }
    void recordSent(const QString& entity, int first, int last) {
        m_package->recordSent(entity, first, last);
    }

    struct KindCost {
        QString label;
        const char* table;
        Cost cost;
    };
    std::vector<KindCost> kinds;

private:
    // The cached year database: the demo's year, the large municipality's chart and journal, and
    // the city hall's January to November sent, as December's continuity needs them.
    static std::unique_ptr<test::MonthlyPackage> prepare(BenchInteraction& ui, const QString& cached,
                                                         int journalRows) {
        if (!QFileInfo::exists(cached)) {
            const auto start = Clock::now();
            test::MonthlyPackage fresh(ui);
            bench::Scale scale;
            scale.journalRows = journalRows;
            bench::writeChart(fresh.db(), bench::chart());
            bench::writePackageJournal(fresh.db(), scale);
            std::printf("generated %d journal rows in %.1f s\n", journalRows, since(start));
            for (int month = 1; month <= 11; ++month) {
                const auto monthStart = Clock::now();
                ui.messages.clear();
                ui.questions.clear();
                const monthly::RunOutcome outcome =
                    fresh.run(month, generation::Package::Isolado, QStringLiteral("1"));
                std::printf("  month %2d sent in %.1f s (%s, %lld error lines)\n", month, since(monthStart),
                            outcome == monthly::RunOutcome::Recorded ? "recorded" : "NOT RECORDED",
                            static_cast<long long>(fresh.log().errors().size()));
                // A month not recorded says why: what the run told or asked the user.
                if (outcome != monthly::RunOutcome::Recorded)
                    for (const QString& text : ui.messages + ui.questions)
                        std::printf("    %s\n", qPrintable(text));
                std::fflush(stdout);
            }
            fresh.db().close();
            QDir().mkpath(QFileInfo(cached).absolutePath());
            if (!QFile::copy(fresh.suite().yearDatabasePath(), cached))
                throw std::runtime_error("cannot keep the year database in the data folder");
        }
        auto package = std::make_unique<test::MonthlyPackage>(ui, cached);
        // As the program's start-up does: a year database kept from an earlier version of the
        // program gets the tables this one adds.
        generation::ensureOwnTables(package->db(), ui);
        return package;
    }

    void observeKind(const char* kind, const char* table, bool ended) {
        if (!ended) {
            m_kindStart = Clock::now();
            m_kindBefore = dbStatistics();
            return;
        }
        kinds.push_back({kind, table, Cost{since(m_kindStart), dbStatistics() - m_kindBefore, 0}});
    }

    BenchInteraction& m_ui;
    std::unique_ptr<test::MonthlyPackage> m_package;
    Clock::time_point m_kindStart;
    DbStatistics m_kindBefore;

public:
    TimedSteps timed{m_package->steps()};
};

void printRun(Package& p, int month, monthly::RunOutcome outcome) {
    std::printf("  %-38s %9s %8s %10s %10s\n", "document / kind", "seconds", "rows", "statements", "fetched");
    for (const auto& [step, cost] : p.timed.costs) {
        // Rows written: the month's trial-balance rows; the kinds' staged rows are on their lines.
        QString rows = QStringLiteral("-");
        if (step == monthly::MonthlyStep::ContaContabil)
            rows = QString::number(
                count(p.db(), Sql("SELECT COUNT(*) FROM CONPLA_TCE_MES WHERE MES = ?", month)));
        else if (step == monthly::MonthlyStep::ContaCorrente) {
            long long staged = 0;
            for (const auto& kind : p.kinds)
                staged += kind.cost.rows;
            rows = QString::number(staged);
        }
        std::printf("  %-38s %9.3f %8s %10llu %10llu\n", stepName(step), cost.seconds, qPrintable(rows),
                    static_cast<unsigned long long>(cost.db.executed),
                    static_cast<unsigned long long>(cost.db.fetched));
        if (step == monthly::MonthlyStep::ContaCorrente)
            for (const auto& kind : p.kinds)
                std::printf("    %-36s %9.3f %8lld %10llu %10llu\n", qPrintable(kind.label),
                            kind.cost.seconds, kind.cost.rows,
                            static_cast<unsigned long long>(kind.cost.db.executed),
                            static_cast<unsigned long long>(kind.cost.db.fetched));
    }
    // The current-account detail's size as written.
    for (const QFileInfo& file :
         QDir(p.outputFolder()).entryInfoList({QStringLiteral("*CONTAS-CORRENTES*")}, QDir::Files))
        std::printf("  %s: %lld bytes\n", qPrintable(file.fileName()), static_cast<long long>(file.size()));
    std::printf("  outcome: %s; error log: %lld lines\n",
                outcome == monthly::RunOutcome::Recorded ? "recorded" : "NOT RECORDED",
                static_cast<long long>(p.log().errors().size()));
    for (qsizetype n = 0; n < std::min<qsizetype>(p.log().errors().size(), 10); ++n)
        std::printf("    | %s\n", qPrintable(p.log().errors()[n]));
}

// The floor is a short scan the machine's other work only ever slows, so its lowest sample is its
// cost; samples are taken before the first round and after each, as steadily as the rounds run.
constexpr int kFloorSamplesPerGap = 2;

// Read cold, the floor reads slower for a while (the engine's cache and the machine's clocks warm
// up): it is read again before the first round until it settles, the last three samples each
// within 5% of the lowest of them (samples that keep falling never settle; one low sample that
// stands below all the rest does not hold the warming back, since the three after it agree), at
// most 40 times. The settled level is the lowest of those three. What the warming read is told,
// not counted.
struct Warming {
    int samples = 0;
    double first = 0;
    double settled = 0;
    bool steady = false;
};

// Whether the last `count` of `samples` each lie within `within` of the lowest of them; that
// lowest, when they do.
std::optional<double> settledAt(const std::vector<double>& samples, std::size_t count, double within) {
    if (samples.size() < count)
        return std::nullopt;
    const auto last = samples.end() - static_cast<long>(count);
    const double lowest = *std::min_element(last, samples.end());
    if (std::any_of(last, samples.end(), [&](double s) { return s > lowest * within; }))
        return std::nullopt;
    return lowest;
}

Warming warmFloor(const std::function<double()>& sample) {
    constexpr std::size_t kInARow = 3;
    constexpr int kMost = 40;
    constexpr double kWithin = 1.05;
    Warming w;
    std::vector<double> samples;
    std::optional<double> settled;
    while (w.samples < kMost && !settled) {
        const double seconds = sample();
        if (w.samples++ == 0)
            w.first = seconds;
        samples.push_back(seconds);
        settled = settledAt(samples, kInARow, kWithin);
    }
    w.steady = settled.has_value();
    w.settled = settled.value_or(*std::min_element(samples.begin(), samples.end()));
    return w;
}

struct Round {
    double seconds = 0;
    DbStatistics statements;
};

struct Series {
    std::vector<Round> rounds;
    std::vector<double> floors;
    Warming warming;
};

Series timeRounds(Package& p, int rounds, int month, generation::Package package, const QString& entity,
                  const QDate& floorEnd) {
    Series series;
    const auto floorOnce = [&] {
        return floorScan(p.db(), floorEnd, package == generation::Package::Conjunto);
    };
    const auto sampleFloor = [&] {
        for (int n = 0; n < kFloorSamplesPerGap; ++n)
            series.floors.push_back(floorOnce());
    };
    series.warming = warmFloor(floorOnce);
    std::printf(" floor warmed: %d samples, the first %.3f s, %s at %.3f s\n", series.warming.samples,
                series.warming.first, series.warming.steady ? "settled" : "NOT SETTLED",
                series.warming.settled);
    sampleFloor();
    for (int round = 0; round < rounds; ++round) {
        // A round marks the month's reconciled accounts as sent and records its document; the next
        // one starts as the first.
        if (month <= 12) {
            const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            FbTransaction tr = p.db().begin();
            FbStatement(tr, Sql("UPDATE DESCON_CONCILIA SET SIT = 'S' WHERE MES = ?", mm)).execute();
            FbStatement(tr, Sql("DELETE FROM ADP_CONCILIA_ENVIO WHERE MES = ?", mm)).execute();
            tr.commit();
        }
        const DbStatistics before = dbStatistics();
        const auto start = Clock::now();
        const monthly::RunOutcome outcome = p.run(month, package, entity);
        series.rounds.push_back({since(start), dbStatistics() - before});
        p.countStagedRows(month);
        const Round& done = series.rounds.back();
        std::printf(" round %d: total %.3f s, statements %llu, write transactions %llu\n", round + 1,
                    done.seconds, static_cast<unsigned long long>(done.statements.executed),
                    static_cast<unsigned long long>(done.statements.writeTransactions));
        // The first round does once what the later ones find done (December's revenue codes are
        // rewritten then); the last shows the steady run.
        if (round == 0 || round == rounds - 1)
            printRun(p, month, outcome);
        std::fflush(stdout);
        sampleFloor();
    }
    return series;
}

void printRound(const char* name, const Round& round, double floor) {
    std::printf("  %s %.3f s, %.2fx the floor, statements %llu, write transactions %llu\n", name,
                round.seconds, round.seconds / floor,
                static_cast<unsigned long long>(round.statements.executed),
                static_cast<unsigned long long>(round.statements.writeTransactions));
}

// The first round, which alone does what the later ones find done, and the later rounds apart
// (their best and their worst), each divided by the lowest floor sample taken once the floor had
// settled: the least disturbed figure against the least disturbed floor.
void summary(const char* name, const Series& s) {
    std::vector<double> floors = s.floors;
    std::sort(floors.begin(), floors.end());
    const double lowest = floors.front();
    QStringList samples;
    for (const double floor : s.floors)
        samples << QString::number(floor, 'f', 3);
    std::printf("%s: floor %.3f s, the lowest of %zu samples (median %.3f s, highest %.3f s, spread %.0f%%: "
                "%s), after %d warming samples (%s at %.3f s); peak memory %ld MB\n",
                name, lowest, floors.size(), median(floors), floors.back(),
                (floors.back() / lowest - 1) * 100, qPrintable(samples.join(QLatin1Char(' '))),
                s.warming.samples, s.warming.steady ? "settled" : "not settled", s.warming.settled,
                peakRssMb());
    printRound("first round", s.rounds.front(), lowest);
    if (s.rounds.size() < 2)
        return;
    const auto [best, worst] =
        std::minmax_element(s.rounds.begin() + 1, s.rounds.end(),
                            [](const Round& a, const Round& b) { return a.seconds < b.seconds; });
    const std::string later = " (of " + std::to_string(s.rounds.size() - 1) + ")";
    printRound(("later rounds' best" + later).c_str(), *best, lowest);
    printRound(("later rounds' worst" + later).c_str(), *worst, lowest);
}

// ---- Query variants: where the current accounts' time goes against the floor ----

// Runs `select` and reads every value of every row; the best of three runs, in seconds.
std::pair<double, long long> timeQuery(FbAttachment& db, const Sql& select) {
    double best = 1e9;
    long long rows = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        FbTransaction tr = db.begin();
        FbStatement st(tr, select);
        FbResultSet rs = st.open();
        rows = 0;
        while (rs.next()) {
            ++rows;
            for (int c = 0; c < rs.columnCount(); ++c)
                rs.value(c);
        }
        rs.close();
        tr.commit();
        best = std::min(best, since(start));
    }
    return {best, rows};
}

void printVariant(const char* name, const std::pair<double, long long>& timed, double floor) {
    std::printf("  %-82s %7.4f s %5.2fx %8lld rows\n", name, timed.first, timed.first / floor, timed.second);
}

// December of the city hall as the current-account driver settles it.
currentaccounts::RunState december() {
    currentaccounts::RunState s;
    s.exercicio = QStringLiteral("2016");
    s.year = 2016;
    s.month = 12;
    s.mm = QStringLiteral("12");
    s.entity = QStringLiteral("1");
    s.stagingEntity = 1;
    s.dataInicial = QDate(2016, 12, 1);
    s.dataFinal = QDate(2016, 12, 31);
    s.filtroData = Sql(" AND CONDIA_TCE.DATAE + 0 >= ? ", s.dataInicial) +
                   Sql(" AND CONDIA_TCE.DATAE + 0 <= ? ", s.dataFinal);
    s.filtroEntidade = Sql(" AND CONDIA_TCE.UG + 0 = ? ", std::int32_t(1));
    s.filtroIeAnterior = Sql(" AND CONDIA_TCE.IE < 32 ");
    s.filtroIePeriodo = Sql(" AND CONDIA_TCE.IE < 32 ");
    s.filtroVerific = Sql(" AND CONDIA_TCE.IE NOT IN (32, 33, 34) ") + s.filtroEntidade;
    return s;
}

// The opening and period sums of December for the city hall, grouped by `group` over the rows
// of `from` (which ends in a WHERE).
Sql decemberSums(const Sql& group, const Sql& from) {
    const Sql opening = Sql("(CONDIA_TCE.DATAE + 0 < ? AND CONDIA_TCE.IE < 32)", QDate(2016, 12, 1));
    const Sql period = Sql("(CONDIA_TCE.DATAE + 0 >= ? ", QDate(2016, 12, 1)) +
                       Sql("AND CONDIA_TCE.DATAE + 0 <= ? AND CONDIA_TCE.IE < 32)", QDate(2016, 12, 31));
    return "SELECT " + group + ", SUM(CASE WHEN " + period + " THEN CONDIA_TCE.CREDI END), SUM(CASE WHEN " +
           period + " THEN CONDIA_TCE.DEBIT END), SUM(CASE WHEN " + opening +
           " THEN CONDIA_TCE.CREDI END), SUM(CASE WHEN " + opening + " THEN CONDIA_TCE.DEBIT END)" + from +
           " AND CONDIA_TCE.UG + 0 = 1 AND (" + opening + " OR " + period + ") GROUP BY " + group;
}

const Sql kUnitJoins =
    "LEFT JOIN TABORGAO ON TABORGAO.PODER = SUBSTRING(CONDIA_TCE.CODLO FROM 1 FOR 2) AND TABORGAO.ORGAO = "
    "SUBSTRING(CONDIA_TCE.CODLO FROM 3 FOR 2) LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO "
    "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG ";

// Every kind's detail columns (of the kinds that join no table of their own) grouped once: the
// shared pass each kind would re-aggregate in memory.
Sql unionOfDetails(int& kindsCovered) {
    Sql group = "CONDIA_TCE.UG, CONDIA_TCE.BALCO";
    QStringList seen{group.text()};
    kindsCovered = 0;
    for (const currentaccounts::KindDescription* kind : currentaccounts::kinds()) {
        if (Sql(kind->joins).text().trimmed().size() > 0)
            continue;
        ++kindsCovered;
        for (const auto& c : kind->journal) {
            const Sql expression(c.expression);
            if (seen.contains(expression.text()))
                continue;
            seen << expression.text();
            group += ", " + expression;
        }
    }
    return group;
}

void printVariants(FbAttachment& db) {
    std::printf("Query variants, December of the city hall (best of 3 runs each; ratio to the floor)\n");
    const auto floorQuery = Sql("SELECT BALCO, ISF, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE WHERE UG = 1 AND "
                                "DATAE <= ? GROUP BY BALCO, ISF",
                                QDate(2016, 12, 31));
    const auto floor = timeQuery(db, floorQuery);
    printVariant("(a) floor: the journal summed per account", floor, floor.first);
    printVariant("(a) bare scan: SELECT COUNT(*) FROM CONDIA_TCE",
                 timeQuery(db, "SELECT COUNT(*) FROM CONDIA_TCE"), floor.first);
    printVariant("(a) bare scan of the entity's rows with their amounts, nothing grouped",
                 timeQuery(db, "SELECT SUM(CREDI), SUM(DEBIT), COUNT(*) FROM CONDIA_TCE WHERE UG + 0 = 1"),
                 floor.first);

    int covered = 0;
    const Sql group = unionOfDetails(covered);
    const QByteArray sharedIndex =
        QStringLiteral("(b) shared pass, %1 kinds' details, through the account index").arg(covered).toUtf8();
    printVariant(
        sharedIndex.constData(),
        timeQuery(db, decemberSums(group, "FROM CONPLA_TCE LEFT JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = "
                                          "CONPLA_TCE.BALCO " +
                                              kUnitJoins + "WHERE CONPLA_TCE.ESPECIFIC LIKE '%(%)%'")),
        floor.first);
    const QByteArray sharedNatural =
        QStringLiteral("(b) shared pass, %1 kinds' details, natural scan of the journal")
            .arg(covered)
            .toUtf8();
    printVariant(
        sharedNatural.constData(),
        timeQuery(db, decemberSums(group, "FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = "
                                          "CONDIA_TCE.BALCO || '' " +
                                              kUnitJoins + "WHERE CONPLA_TCE.ESPECIFIC LIKE '%(%)%'")),
        floor.first);
    printVariant(
        "(b) shared pass keyed by account only, natural scan",
        timeQuery(db, decemberSums("CONDIA_TCE.UG, CONDIA_TCE.BALCO",
                                   "FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = "
                                   "CONDIA_TCE.BALCO || '' WHERE CONPLA_TCE.ESPECIFIC LIKE '%(%)%'")),
        floor.first);

    // What the engine alone spends reaching the kinds' entries, before any column is read.
    printVariant(
        "(b) the kinds' accounts' entries through the account index, only counted",
        timeQuery(db, Sql("SELECT COUNT(*) FROM CONPLA_TCE INNER JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = "
                          "CONPLA_TCE.BALCO WHERE CONPLA_TCE.ESPECIFIC LIKE '%(%)%' AND "
                          "CONDIA_TCE.UG + 0 = 1 AND CONDIA_TCE.DATAE + 0 <= ?",
                          QDate(2016, 12, 31))),
        floor.first);

    const currentaccounts::RunState s = december();
    for (const int number : {1, 2, 4}) {
        const currentaccounts::KindDescription* kind = currentaccounts::findKind(number);
        if (!kind)
            continue;
        const QByteArray asRun =
            QStringLiteral("(c) kind (%1) sums as run: through the account index").arg(number).toUtf8();
        printVariant(asRun.constData(), timeQuery(db, currentaccounts::steps::sumsSelect(*kind, s)),
                     floor.first);
        const QByteArray check =
            QStringLiteral("(d) kind (%1) completeness listing, read only when the sums count one")
                .arg(number)
                .toUtf8();
        printVariant(check.constData(), timeQuery(db, currentaccounts::steps::completenessSelect(*kind, s)),
                     floor.first);
    }
    printVariant(
        "(c) kind (1) sums, natural scan of the journal",
        timeQuery(db, decemberSums("CONDIA_TCE.UG, CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, "
                                   "CONDIA_TCE.VINCODIGO, CONDIA_TCE.BALCO",
                                   "FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = "
                                   "CONDIA_TCE.BALCO || '' INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA "
                                   "= CONDIA_TCE.UG WHERE CONPLA_TCE.ESPECIFIC LIKE '%(1)%'")),
        floor.first);
    printVariant("(c) kind (1) sums through the account index, each condition in each sum",
                 timeQuery(db, decemberSums("CONDIA_TCE.UG, CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, "
                                            "CONDIA_TCE.VINCODIGO, CONDIA_TCE.BALCO",
                                            "FROM CONPLA_TCE LEFT JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = "
                                            "CONPLA_TCE.BALCO INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = "
                                            "CONDIA_TCE.UG WHERE CONPLA_TCE.ESPECIFIC LIKE '%(1)%'")),
                 floor.first);
    {
        const Sql opening = Sql("(CONDIA_TCE.DATAE + 0 < ? AND CONDIA_TCE.IE < 32)", QDate(2016, 12, 1));
        const Sql period = Sql("(CONDIA_TCE.DATAE + 0 >= ? ", QDate(2016, 12, 1)) +
                           Sql("AND CONDIA_TCE.DATAE + 0 <= ? AND CONDIA_TCE.IE < 32)", QDate(2016, 12, 31));
        printVariant(
            "(c) kind (1) sums through the account index, each condition once a row",
            timeQuery(db,
                      "SELECT UG, FONGRUPO, VINGRUPO, VINCODIGO, BALCO, SUM(CASE WHEN P = 1 THEN CREDI END), "
                      "SUM(CASE WHEN P = 1 THEN DEBIT END), SUM(P), SUM(CASE WHEN O = 1 THEN CREDI END), "
                      "SUM(CASE WHEN O = 1 THEN DEBIT END), SUM(O) FROM (SELECT CONDIA_TCE.UG, "
                      "CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, CONDIA_TCE.BALCO, "
                      "CONDIA_TCE.CREDI, CONDIA_TCE.DEBIT, CASE WHEN " +
                          period + " THEN 1 ELSE 0 END P, CASE WHEN " + opening +
                          " THEN 1 ELSE 0 END O FROM CONPLA_TCE LEFT JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = "
                          "CONPLA_TCE.BALCO INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG "
                          "WHERE CONPLA_TCE.ESPECIFIC LIKE '%(1)%' AND CONDIA_TCE.UG + 0 = 1 AND (" +
                          opening + " OR " + period + ")) GROUP BY 1, 2, 3, 4, 5"),
            floor.first);
        printVariant("(c) kind (1) entries read through the account index, summed per account only",
                     timeQuery(db,
                               "SELECT CONDIA_TCE.BALCO, SUM(CONDIA_TCE.CREDI), SUM(CONDIA_TCE.DEBIT) FROM "
                               "CONPLA_TCE LEFT JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = CONPLA_TCE.BALCO WHERE "
                               "CONPLA_TCE.ESPECIFIC LIKE '%(1)%' AND CONDIA_TCE.UG + 0 = 1 GROUP BY 1"),
                     floor.first);
    }
    printVariant("(c) kind (1) accounts' entries of every entity counted through the account index",
                 timeQuery(db, "SELECT COUNT(*) FROM CONPLA_TCE JOIN CONDIA_TCE ON CONDIA_TCE.BALCO = "
                               "CONPLA_TCE.BALCO WHERE CONPLA_TCE.ESPECIFIC LIKE '%(1)%'"),
                 floor.first);

    // The driver's own reads of the whole journal, once per document.
    printVariant(
        "(d) journal repair: old application code 001/001",
        timeQuery(db, "SELECT COUNT(*) FROM CONDIA_TCE WHERE VINGRUPO = '001' AND VINCODIGO = '001'"),
        floor.first);
    printVariant("(d) journal repair: missing source",
                 timeQuery(db, "SELECT COUNT(*) FROM CONDIA_TCE WHERE FONGRUPO IS NULL"), floor.first);
    printVariant("(d) journal repair: unknown source",
                 timeQuery(db, "SELECT COUNT(*) FROM CONDIA_TCE WHERE FONGRUPO NOT IN (SELECT FONGRUPO FROM "
                               "FONGRUPO)"),
                 floor.first);
    printVariant("(d) journal repair: the three in one reading",
                 timeQuery(db,
                           "SELECT COUNT(*) FROM CONDIA_TCE WHERE (VINGRUPO = '001' AND VINCODIGO = '001') "
                           "OR FONGRUPO IS NULL OR FONGRUPO NOT IN (SELECT FONGRUPO FROM FONGRUPO)"),
                 floor.first);
    printVariant(
        "(d) journal repair check as run: one reading, the known sources bound",
        timeQuery(db,
                  [&db] {
                      std::vector<FbValue> known;
                      {
                          FbTransaction tr = db.begin();
                          FbStatement st(tr, "SELECT FONGRUPO FROM FONGRUPO");
                          FbResultSet rs = st.open();
                          while (rs.next())
                              known.emplace_back(rs.asString(0));
                      }
                      Sql list;
                      for (std::size_t n = 0; n < known.size(); ++n)
                          list += n == 0 ? Sql("?", known[n]) : Sql(", ?", known[n]);
                      const Sql select =
                          "SELECT MAX(CASE WHEN VINGRUPO = '001' AND VINCODIGO = '001' THEN 1 ELSE 0 END), "
                          "MAX(CASE WHEN FONGRUPO IS NULL THEN 1 ELSE 0 END), MAX(CASE WHEN FONGRUPO IS "
                          "NULL OR FONGRUPO IN (" +
                          list + ") THEN 0 ELSE 1 END) FROM CONDIA_TCE";
                      return select;
                  }()),
        floor.first);
    printVariant(
        "(d) journal repair check: the distinct sources with the old-code mark",
        timeQuery(db, "SELECT DISTINCT FONGRUPO, CASE WHEN VINGRUPO = '001' AND VINCODIGO = '001' THEN 1 "
                      "ELSE 0 END FROM CONDIA_TCE"),
        floor.first);
    printVariant(
        "(d) journal repair check: sources grouped with the old-code mark",
        timeQuery(db, "SELECT FONGRUPO, MAX(CASE WHEN VINGRUPO = '001' AND VINCODIGO = '001' THEN 1 ELSE "
                      "0 END) FROM CONDIA_TCE GROUP BY FONGRUPO"),
        floor.first);
    printVariant("(d) the journal's revenue codes (opening check)",
                 timeQuery(db,
                           "SELECT DISTINCT CODRE FROM CONDIA_TCE A WHERE CODRE NOT LIKE '9%' AND CODRE IS "
                           "NOT NULL"),
                 floor.first);
    printVariant("(d) kind (4) codes to normalise, through the date index",
                 timeQuery(db, Sql("SELECT DISTINCT CODRE FROM CONDIA_TCE WHERE DATAE <= ? AND (CODRE LIKE "
                                   "'%.%' OR SUBSTRING(CODRE FROM 10 FOR 1) <> '')",
                                   QDate(2016, 12, 31))),
                 floor.first);
    printVariant(
        "(d) kind (4) codes to normalise, natural scan",
        timeQuery(db, Sql("SELECT DISTINCT CODRE FROM CONDIA_TCE WHERE DATAE + 0 <= ? AND (CODRE LIKE "
                          "'%.%' OR SUBSTRING(CODRE FROM 10 FOR 1) <> '')",
                          QDate(2016, 12, 31))),
        floor.first);

    // What a kind costs with nothing to read: a statement's round trip and a write transaction.
    {
        const auto start = Clock::now();
        for (int n = 0; n < 100; ++n)
            timeQuery(db, "SELECT 1 FROM RDB$DATABASE");
        printVariant("(d) one statement's round trip (prepare, run, fetch, commit)", {since(start) / 300, 1},
                     floor.first);
    }
    {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = Clock::now();
            FbTransaction tr = db.begin();
            FbStatement(tr, "DELETE FROM ADP_CCR_REFORCOEMPENHO WHERE ENTIDADE_DURV = 1 AND MES = '99'")
                .execute();
            FbStatement(tr, "DELETE FROM ADP_CCR_REFORCOEMPENHO WHERE ENTIDADE_DURV = 1 AND MES = '99' AND "
                            "SALDOFINAL = 0")
                .execute();
            tr.commit();
            best = std::min(best, since(start));
        }
        printVariant("(d) an empty kind's write: delete, purge and commit", {best, 0}, floor.first);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    const int journalRows = argc > 2 ? std::atoi(argv[2]) : 1'000'000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    bool variants = false;
    for (int n = 1; n < argc; ++n)
        variants = variants || QLatin1String(argv[n]).startsWith(QLatin1String("--variants"));
    const bool variantsOnly = argc > 4 && QLatin1String(argv[4]) == QLatin1String("--variants-only");
    try {
        BenchInteraction ui;
        Package p(ui,
                  QFileInfo(folder + QStringLiteral("/package-%1.fdb").arg(journalRows)).absoluteFilePath(),
                  journalRows);
        if (variantsOnly) {
            printVariants(p.db());
            return 0;
        }
        const long long journal = count(p.db(), Sql("SELECT COUNT(*) FROM CONDIA_TCE"));
        std::printf("journal rows: %lld\n", journal);
        std::printf("December, city hall alone (%d rounds)\n", rounds);
        const Series december =
            timeRounds(p, rounds, 12, generation::Package::Isolado, QStringLiteral("1"), QDate(2016, 12, 31));
        summary("December isolated", december);

        // The final closing: the city hall's period 13 and 14, the chamber's and the institute's
        // period 14, then the joint package.
        std::printf("setting up period 14\n");
        // The chamber's and the institute's earlier periods went out from their own runs.
        for (const char* entity : {"2", "3"})
            p.recordSent(QString::fromLatin1(entity), 1, 13);
        for (const auto& [month, entity] : {std::pair{13, "1"}, {14, "1"}, {14, "2"}, {14, "3"}}) {
            const monthly::RunOutcome outcome =
                p.run(month, generation::Package::Isolado, QString::fromLatin1(entity));
            std::printf("  period %d of entity %s: %s, %lld error lines\n", month, entity,
                        outcome == monthly::RunOutcome::Recorded ? "recorded" : "NOT RECORDED",
                        static_cast<long long>(p.log().errors().size()));
            for (qsizetype n = 0; n < std::min<qsizetype>(p.log().errors().size(), 5); ++n)
                std::printf("    | %s\n", qPrintable(p.log().errors()[n]));
        }
        std::printf("Period 14, joint package of the three entities (%d rounds)\n", rounds);
        const Series joint = timeRounds(p, rounds, 14, generation::Package::Conjunto, QStringLiteral("1"),
                                        QDate(2016, 12, 31));
        summary("December isolated", december);
        summary("Period 14 joint", joint);
        if (variants)
            printVariants(p.db());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_monthly_package: %s\n", e.what());
        return 1;
    }
    return 0;
}
