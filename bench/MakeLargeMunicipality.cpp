// Fills a demo year database (db/demo) with a large municipality: its chart beside the demo's and
// the journal volume of the monthly package, modelled on the demo's own entries so that every
// document of the package still comes out clean. Usage:
// make_large_municipality <year database> [journal rows]

#include "core/db/FbAttachment.h"
#include "scale/PackageJournal.h"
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
        bench::writeChart(db, bench::chart());
        const int rows = bench::writePackageJournal(db, scale);
        std::printf("%zu chart accounts and %d journal rows written in %.1f s\n", bench::chart().size(), rows,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_large_municipality: %s\n", e.what());
        return 1;
    }
    return 0;
}
