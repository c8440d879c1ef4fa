#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace audesp {
class ClientDataSet;
}

// The files the viewer offers and the checks before it opens one.
namespace audesp::xmlviewer {

inline constexpr int kRecentShown = 6;

// The newest files of the recent-files list `listFile` that still exist, at most six, newest
// first; empty when the list is missing or unreadable. `cdsRecente` is left holding the list.
QStringList recentFiles(ClientDataSet& cdsRecente, const QString& listFile);

// Why the file named `fileName` cannot be opened; nullopt when it can.
std::optional<QString> loadRefusal(const QString& fileName);

} // namespace audesp::xmlviewer
