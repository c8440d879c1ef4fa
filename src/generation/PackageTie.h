#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace audesp {
class FbAttachment;
} // namespace audesp

namespace audesp::generation {

struct RunContext;

// A document a run wrote, as it stands at its name.
struct WrittenDocument {
    QString name;
    QByteArray bytes;
};

// The comparison of two documents of one package that state the same figures (the trial balance
// and the current-account detail), made before the package may be recorded: the court checks them
// against each other. The error lines, each naming both documents, the account and both figures;
// none when they tie. Reads only.
using PackageTie =
    std::function<QStringList(FbAttachment& db, const RunContext& context,
                              const WrittenDocument& trialBalance, const WrittenDocument& detail)>;

} // namespace audesp::generation
