#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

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

// A file made beside `target` under our temporary name, with the target's permissions when it
// exists, for a writer that fills it through fd() or opens it by its name (a printer's output
// file); commit() puts it in place whole. Not committed, it is removed when the object goes, and the
// target stays as it was.
class FileReplacement {
public:
    explicit FileReplacement(const QString& target);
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
    QByteArray m_temp;
    int m_fd = -1;
};

// Removes from `folder` what a write through a temporary file left when the program was killed
// between writing and renaming: files named as only those temporaries are
// ("doc.XML.~audesp-q3hk8o.tmp") and not touched for some minutes, so that another run's file in
// the making stays. Nothing else is ever removed.
void removeLeftoverTemporaries(const QString& folder);

// Makes `bytes` the whole content of `path` through a temporary file renamed over it, so that a
// failed or short write leaves the old file as it was; the folder's leftover temporaries go first.
// Every call's byte count is checked. Throws FileWriteError.
void replaceFile(const QString& path, const QByteArray& bytes);

// The same, except that an existing file which its folder does not let us replace (no new files
// may be made there) but which is itself writable is written over in place: it keeps its owner
// and mode. `previous`, its content before, is put back when that writing fails part way.
void replaceOrOverwriteFile(const QString& path, const QByteArray& bytes, const QByteArray& previous);

} // namespace audesp
