// Times the monthly trial balance of December for a large municipality against the floor: one bare
// aggregate query over the same journal rows, both before the month has rows and when they are
// replaced. Prints the best of seven runs of each and the median of the runs' ratios.
// Usage: bench_trialbalance [data folder] [journal rows]
// The database is generated into the folder on first use and reused afterwards.

#include "BenchTiming.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "scale/WriteLargeMunicipality.h"
#include "support/SuiteFixture.h"
#include "trialbalance/CalculaBalancete.h"

#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace audesp;
using namespace audesp::bench;

namespace {

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The group of the main entity (entities 1 and 2 share its court code), up to 31 December.
std::size_t floorQuery(FbAttachment& db, int year) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT BALCO, ISF, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE "
                       "WHERE UG IN (?, ?) AND DATAE <= ? GROUP BY BALCO, ISF");
    st.set(0, 1);
    st.set(1, 2);
    st.set(2, QDate(year, 12, 31));
    FbResultSet rs = st.open();
    std::size_t groups = 0;
    Decimal total; // every value read and converted, as the computation does

    while (rs.next()) {
        total += rs.asDecimal(2) - rs.asDecimal(3);
        rs.asString(0);
        rs.asString(1);
        ++groups;
    }
    tr.commit();
    return groups;
}

// December without rows, as before its first computation; the deleted rows are read once so that
// their clean-up does not fall into the next timing.
void clearDecember(FbAttachment& db) {
    FbTransaction tr = db.begin();
    FbStatement(tr, "DELETE FROM CONPLA_TCE_MES WHERE MES = 12").execute();
    tr.commit();
    FbTransaction read = db.begin();
    FbStatement count(read, "SELECT COUNT(*) FROM CONPLA_TCE_MES");
    FbResultSet rs = count.open();
    rs.next();
}

} // namespace

int main(int argc, char** argv) {
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
    bench::Scale scale;
    if (argc > 2)
        scale.journalRows = std::atoi(argv[2]);
    QDir().mkpath(folder);
    FbConnectParams params;
    params.database =
        QFileInfo(folder + QStringLiteral("/large-%1.fdb").arg(scale.journalRows)).absoluteFilePath();
    try {
        FbAttachment db;
        if (!QFileInfo::exists(params.database)) {
            const double generated = seconds([&] {
                test::createDatabaseFromScript(params.database, QStringLiteral("durv_ano.sql"), {});
                db.open(params);
                bench::writeInstallation(db, scale);
                bench::writeChartAndJournal(db, scale);
            });
            std::printf("generated %d journal rows into %s in %.1f s\n", scale.journalRows,
                        qPrintable(params.database), generated);
        } else {
            db.open(params);
        }
        std::size_t groups = floorQuery(db, scale.year); // warms the page cache for both
        const long floorPeakMb = peakRssKb() / 1024;
        std::vector<double> floor, first, again;
        std::size_t rows = 0;
        const auto compute = [&] {
            rows = trialbalance::CALCULA_BALANCETE(db, 12, 0, QStringLiteral("1")).rows;
        };
        for (int run = 0; run < Runs; ++run) {
            floor.push_back(seconds([&] { groups = floorQuery(db, scale.year); }));
            clearDecember(db);
            first.push_back(seconds(compute));
            again.push_back(seconds(compute));
        }
        std::printf("journal rows: %d, groups of the floor: %zu, rows written: %zu\n", scale.journalRows,
                    groups, rows);
        std::printf("floor (bare aggregate query): %.3f s\n", best(floor));
        std::printf("CALCULA_BALANCETE (December, no rows yet): %.3f s, ratio %.2f\n", best(first),
                    medianRatio(first, floor));
        std::printf("CALCULA_BALANCETE (December, rows replaced): %.3f s, ratio %.2f\n", best(again),
                    medianRatio(again, floor));
        std::printf(
            "peak memory (RSS, the embedded engine's cache and sort included): %ld MB after the floor, "
            "%ld MB after the computations\n",
            floorPeakMb, peakRssKb() / 1024);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_trialbalance: %s\n", e.what());
        return 1;
    }
    return 0;
}
