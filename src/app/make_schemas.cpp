#include "bindings/SchemaPackage.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

// Lays out the schema package of an exercise year in a folder:
//   audesp_make_schemas <folder> <year>
// The court's namespaces take the host of AUDESP.INI in the program folder (AUDESP_HOME), as the
// program's documents do.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: audesp_make_schemas <folder> <year>\n", stderr);
        return 2;
    }
    try {
        const QStringList written = audesp::xml::writeSchemaPackage(args.at(1), args.at(2));
        std::printf("%lld schema files in %s\n", static_cast<long long>(written.size()),
                    qPrintable(args.at(1)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audesp_make_schemas: %s\n", e.what());
        return 1;
    }
}
