#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/types.h>

namespace audesp {

// A file that could not be written; the message names the file and the system's reason, in
// Portuguese whatever the machine's language.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& path, const QString& reason, int errnum = 0);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    // The system's error number (ENOSPC, EACCES, ...); 0 when there was none.
    int errnum() const { return m_errnum; }

private:
    QString m_path;
    QString m_reason;
    int m_errnum = 0;
};

// A file made beside `target` under our temporary name, with `mode` as its permissions (by
// default the target's, when it exists), for a writer that fills it through fd() or opens it by its name (a
// printer's output file); commit() puts it in place whole. Not committed, it is removed when the object goes,
// and the target stays as it was.
class FileReplacement {
public:
    explicit FileReplacement(const QString& target, std::optional<mode_t> mode = std::nullopt);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file; the system's error number when it cannot be made, else 0.
    int create();
    QString temporaryPath() const;
    int fd() const { return m_fd; }
    // Puts on disk what was written to the temporary (by any writer) and renames it over the
    // target. Throws FileWriteError.
    void commit();

private:
    [[noreturn]] void fail(int errnum) const;

    QString m_target;
    std::optional<mode_t> m_mode;
    QByteArray m_temp;
    int m_fd = -1;
};

// Removes from `folder` what a write through a temporary file left when the program was killed
// between writing and renaming: files named as only those temporaries are
// ("doc.XML.~audesp-q3hk8o.tmp") that no writer holds any longer (a writer holds its temporary
// until it is renamed), or, where the file system keeps no locks, that were not touched for some
// minutes, so that another run's file in the making stays. Nothing else is ever removed.
void removeLeftoverTemporaries(const QString& folder);

// Makes `bytes` the whole content of `path` through a temporary file renamed over it, so that a
// failed or short write leaves the old file as it was; the folder's leftover temporaries go first.
// Every call's byte count is checked. Throws FileWriteError.
void replaceFile(const QString& path, const QByteArray& bytes);

// A file that exists but could not be read; the message names it and the system's reason.
class FileReadError : public std::runtime_error {
public:
    FileReadError(const QString& path, const QString& reason);
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// The whole content of `path`, nothing when it does not exist. Throws FileReadError.
std::optional<QByteArray> readFile(const QString& path);

// What a change makes of a file's content (nothing when the file does not exist): the new content,
// or nothing to leave the file as it is.
using FileChange = std::function<std::optional<QByteArray>(const std::optional<QByteArray>& current)>;

// Replaces `path` (through replaceFile's temporary) by what `change` makes of its content, holding
// the file's lock from the reading to the renaming: writers in this and other programs that go
// through here never lose each other's changes, and every reader meets one whole version. A file
// whose folder takes no new files is not written over in place, which a stop part way would leave
// torn for every user: that is refused, and the message says how to let the folder take the file.
// A missing file is made empty to carry the lock meanwhile (and goes again when nothing is written).
// Throws FileReadError when the existing file cannot be read, FileWriteError when it cannot be
// written; either way it stays as it was.
void updateFile(const QString& path, const FileChange& change);

} // namespace audesp
