// Fills the chart and the year's journal of a large municipality into an existing year database
// (built from db/durv_ano.sql, with its installation rows). Usage:
// make_large_municipality <year database> [journal rows]

#include "core/db/FbAttachment.h"
#include "scale/WriteLargeMunicipality.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace audesp;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_large_municipality <year database> [journal rows]\n");
        return 2;
    }
    bench::Scale scale;
    if (argc > 2)
        scale.journalRows = std::atoi(argv[2]);
    try {
        FbConnectParams params;
        params.database = QString::fromLocal8Bit(argv[1]);
        FbAttachment db(params);
        const auto start = std::chrono::steady_clock::now();
        bench::writeChartAndJournal(db, scale);
        std::printf("%zu chart accounts and %d journal rows written in %.1f s\n", bench::chart().size(),
                    scale.journalRows,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_large_municipality: %s\n", e.what());
        return 1;
    }
    return 0;
}
