// Times the monthly package of a large municipality through MonthlyRun, headless: December of the
// city hall alone, then the final closing (period 14) as the joint package of the three entities.
// Prints, per document and per current-account kind, the time, the rows staged or written and the
// statements run; then the total, the floor (one bare aggregate scan per source table the package
// reads, timed in the same round), the median of the rounds' ratios and the peak memory.
// Usage: bench_monthly_package [data folder] [journal rows] [rounds]
// The year database (the demo's year, the generated volume and the run of January to November) is
// made into the folder on first use and copied from there on every later start.

#include "core/app/UserInteraction.h"
#include "core/db/DbStatistics.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "generation/RunContext.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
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
#include <map>
#include <memory>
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
class BenchInteraction : public UserInteraction {
public:
    void showMessage(MessageIcon, const QString&, const QString& text) override { messages << text; }
    bool askYesNo(const QString& title, const QString& text, bool defaultYes) override {
        questions << text;
        return title == QLatin1String("Recalcular Balancete?") ? true : defaultYes;
    }
    int askChoice(MessageIcon, const QString&, const QString& text, const QStringList&) override {
        questions << text;
        return -1;
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void keepResponsive() override {}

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
    std::map<monthly::MonthlyStep, Cost> costs;

private:
    monthly::MonthlyDocumentSteps& m_steps;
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

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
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
                const monthly::RunOutcome outcome =
                    fresh.run(month, generation::Package::Isolado, QStringLiteral("1"));
                std::printf("  month %2d sent in %.1f s (%s, %lld error lines)\n", month, since(monthStart),
                            outcome == monthly::RunOutcome::Recorded ? "recorded" : "NOT RECORDED",
                            static_cast<long long>(fresh.log().errors().size()));
                std::fflush(stdout);
            }
            fresh.db().close();
            QDir().mkpath(QFileInfo(cached).absolutePath());
            if (!QFile::copy(fresh.suite().yearDatabasePath(), cached))
                throw std::runtime_error("cannot keep the year database in the data folder");
        }
        return std::make_unique<test::MonthlyPackage>(ui, cached);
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
    std::printf("  outcome: %s; error log: %lld lines\n",
                outcome == monthly::RunOutcome::Recorded ? "recorded" : "NOT RECORDED",
                static_cast<long long>(p.log().errors().size()));
    for (qsizetype n = 0; n < std::min<qsizetype>(p.log().errors().size(), 10); ++n)
        std::printf("    | %s\n", qPrintable(p.log().errors()[n]));
}

struct Series {
    std::vector<double> totals, floors;
    DbStatistics statements;
};

Series timeRounds(Package& p, int rounds, int month, generation::Package package, const QString& entity,
                  const QDate& floorEnd) {
    Series series;
    for (int round = 0; round < rounds; ++round) {
        const double floor = floorScan(p.db(), floorEnd, package == generation::Package::Conjunto);
        const DbStatistics before = dbStatistics();
        const auto start = Clock::now();
        const monthly::RunOutcome outcome = p.run(month, package, entity);
        series.totals.push_back(since(start));
        series.statements = dbStatistics() - before;
        series.floors.push_back(floor);
        p.countStagedRows(month);
        std::printf(" round %d: total %.3f s, floor %.3f s, ratio %.2f, statements %llu\n", round + 1,
                    series.totals.back(), floor, series.totals.back() / floor,
                    static_cast<unsigned long long>(series.statements.executed));
        if (round == rounds - 1)
            printRun(p, month, outcome);
        std::fflush(stdout);
    }
    return series;
}

void summary(const char* name, const Series& s) {
    std::vector<double> ratios;
    for (std::size_t n = 0; n < s.totals.size(); ++n)
        ratios.push_back(s.totals[n] / s.floors[n]);
    std::printf("%s: total best %.3f s, floor best %.3f s, ratio (median of rounds) %.2f, statements %llu, "
                "peak memory %ld MB\n",
                name, *std::min_element(s.totals.begin(), s.totals.end()),
                *std::min_element(s.floors.begin(), s.floors.end()), median(ratios),
                static_cast<unsigned long long>(s.statements.executed), peakRssMb());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    const int journalRows = argc > 2 ? std::atoi(argv[2]) : 1'000'000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    try {
        BenchInteraction ui;
        Package p(ui,
                  QFileInfo(folder + QStringLiteral("/package-%1.fdb").arg(journalRows)).absoluteFilePath(),
                  journalRows);
        const long long journal = count(p.db(), Sql("SELECT COUNT(*) FROM CONDIA_TCE"));
        std::printf("journal rows: %lld\n", journal);
        std::printf("December, city hall alone (%d rounds)\n", rounds);
        const Series december =
            timeRounds(p, rounds, 12, generation::Package::Isolado, QStringLiteral("1"), QDate(2016, 12, 31));
        summary("December isolated", december);

        // The final closing: the city hall's period 13 and 14, the chamber's and the institute's
        // period 14, then the joint package.
        std::printf("setting up period 14\n");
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
        std::printf("goals: December <= 2x floor, period 14 joint <= 2.5x floor, peak memory <= 300 MB at "
                    "2,000,000 rows\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_monthly_package: %s\n", e.what());
        return 1;
    }
    return 0;
}
