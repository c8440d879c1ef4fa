#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace audesp {

// A file that could not be written; the message names the file and the reason, in Portuguese.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// Makes `bytes` the whole content of `path` through a temporary file renamed over it, so that a
// failed or short write leaves the old file as it was. Throws FileWriteError.
void replaceFile(const QString& path, const QByteArray& bytes);

// The same, except that an existing file which its folder does not let us replace (no new files
// may be made there) but which is itself writable is written over in place: it keeps its owner
// and mode. `previous`, its content before, is put back when that writing fails part way.
void replaceOrOverwriteFile(const QString& path, const QByteArray& bytes, const QByteArray& previous);

} // namespace audesp
