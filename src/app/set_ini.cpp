#include "core/settings/IniFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

// Sets keys of one section of an ini file the way the program saves its settings, so that a script
// keeps what the program keeps (a link stays a link, the file's owner, group and permissions and
// the other users of a shared folder; another program's keys saved meanwhile):
//   audesp_set_ini [--missing] <file> <section> <key>=<value>...
// With --missing only the keys the section lacks are set.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool onlyMissing = !args.isEmpty() && args.first() == u"--missing";
    if (onlyMissing)
        args.removeFirst();
    if (args.size() < 3) {
        std::fputs("usage: audesp_set_ini [--missing] <file> <section> <key>=<value>...\n", stderr);
        return 2;
    }
    const QString file = args.at(0);
    const QString section = args.at(1);
    std::vector<std::pair<QString, QString>> keys;
    for (const QString& pair : args.mid(2)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals <= 0) {
            std::fprintf(stderr, "audesp_set_ini: \"%s\" is not <key>=<value>\n", qPrintable(pair));
            return 2;
        }
        keys.emplace_back(pair.left(equals), pair.mid(equals + 1));
    }
    try {
        audesp::IniFile::update(file, [&](audesp::IniFile& ini) {
            for (const auto& [key, value] : keys)
                if (!onlyMissing || !ini.hasKey(section, key))
                    ini.setValue(section, key, value);
        });
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audesp_set_ini: %s\n", e.what());
        return 1;
    }
}
