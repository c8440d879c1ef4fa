// Times the monthly trial balance of December for a large municipality against the floor: one bare
// aggregate query over the same journal rows; best of five runs each, both before the month has
// rows and when they are replaced. Usage: bench_trialbalance [data folder] [journal rows]
// The database is generated into the folder on first use and reused afterwards.

#include "core/FbAttachment.h"
#include "core/FbResultSet.h"
#include "core/FbStatement.h"
#include "core/FbTransaction.h"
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

using namespace audesp;

namespace {

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The group of the main entity (entities 1 and 2 share its court code), up to 31 December.
std::size_t floorQuery(FbAttachment& db, int year) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, QStringLiteral("SELECT BALCO, ISF, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE "
                                      "WHERE UG IN (?, ?) AND DATAE <= ? GROUP BY BALCO, ISF"));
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
    FbStatement(tr, QStringLiteral("DELETE FROM CONPLA_TCE_MES WHERE MES = 12")).execute();
    tr.commit();
    FbTransaction read = db.begin();
    FbStatement count(read, QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE_MES"));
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
        double floor = 1e9;
        double first = 1e9;
        double again = 1e9;
        std::size_t rows = 0;
        const auto compute = [&] {
            rows = trialbalance::CALCULA_BALANCETE(db, 12, 0, QStringLiteral("1")).rows;
        };
        for (int run = 0; run < 5; ++run) {
            floor = std::min(floor, seconds([&] { groups = floorQuery(db, scale.year); }));
            clearDecember(db);
            first = std::min(first, seconds(compute));
            again = std::min(again, seconds(compute));
        }
        std::printf("journal rows: %d, groups of the floor: %zu, rows written: %zu\n", scale.journalRows,
                    groups, rows);
        std::printf("floor (bare aggregate query): %.3f s\n", floor);
        std::printf("CALCULA_BALANCETE (December, no rows yet): %.3f s, ratio %.2f\n", first, first / floor);
        std::printf("CALCULA_BALANCETE (December, rows replaced): %.3f s, ratio %.2f\n", again,
                    again / floor);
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
