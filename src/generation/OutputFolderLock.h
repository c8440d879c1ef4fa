#pragma once

#include <QString>

namespace audesp::generation {

// The output folder locked against this program's other writers (flock on the folder itself),
// while what stands at a name is looked at and a new file takes it (DocumentOutput), or while a
// run checks the files it wrote and records them. Another writer holds it for the moment of a
// save or of a recording; it is waited for ten seconds at most. A folder that takes no lock (some
// network shares) is written as it can be.
class OutputFolderLock {
public:
    explicit OutputFolderLock(const QString& folder);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

    // Another writer of this program kept the folder beyond the wait.
    bool busy() const { return m_busy; }

private:
    int m_fd;
    bool m_busy = false;
};

} // namespace audesp::generation
