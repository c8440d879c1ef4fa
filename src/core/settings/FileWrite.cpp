#include "core/settings/FileWrite.h"

#include "core/text/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audesp {
namespace {

// A temporary file of ours younger than this may still be written by another run.
constexpr qint64 kLeftoverAgeSeconds = 10 * 60;

// Our temporaries are "<name>.~audesp-<base 36>.tmp": the program's name in them, so that no copy
// or backup a person or another program keeps beside the file is ever taken for one.
constexpr char kTemporaryMarker[] = ".~audesp-";
constexpr char kTemporaryEnd[] = ".tmp";

// Writes every byte of `bytes` to `fd`; the system's error number, or 0.
int writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC; // nothing taken and no error given: the device took no more
        data += written;
        left -= written;
    }
    return 0;
}

} // namespace

FileWriteError::FileWriteError(const QString& path, const QString& reason, int errnum)
    : std::runtime_error(
          QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, reason).toStdString()),
      m_path(path), m_reason(reason), m_errnum(errnum) {}

FileReplacement::FileReplacement(const QString& target) : m_target(target) {}

FileReplacement::~FileReplacement() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
}

int FileReplacement::create() {
    const QByteArray target = QFile::encodeName(m_target);
    struct stat existing {};
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray temp = target + kTemporaryMarker +
                                QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                                kTemporaryEnd;
        m_fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt == 16))
            return errno;
        if (m_fd >= 0)
            m_temp = temp;
    }
    if (replacing)
        (void)::fchmod(m_fd, existing.st_mode & 07777);
    return 0;
}

QString FileReplacement::temporaryPath() const {
    return QFile::decodeName(m_temp);
}

void FileReplacement::commit() {
    // fsync on our descriptor also covers what another writer wrote through its own.
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(m_temp.constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    m_temp.clear();
}

void FileReplacement::fail(int errnum) const {
    throw FileWriteError(m_target, systemErrorText(errnum), errnum);
}

namespace {

// Writes `bytes` through a temporary beside `path` put in place whole; false when the temporary
// could not even be made (`errnum` says why). Throws FileWriteError for any later failure.
bool writeReplacing(const QString& path, const QByteArray& bytes, int& errnum) {
    FileReplacement file(path);
    errnum = file.create();
    if (errnum != 0)
        return false;
    if (const int failed = writeAll(file.fd(), bytes))
        throw FileWriteError(path, systemErrorText(failed), failed);
    file.commit();
    return true;
}

} // namespace

void removeLeftoverTemporaries(const QString& folder) {
    // Only names that carry our marker: what earlier versions left under other names stays, as any
    // pattern for those matched people's own copies ("AUDESP.INI.bak2023").
    static const QRegularExpression ours(QStringLiteral("^.+%1[0-9a-z]{1,7}%2$")
                                             .arg(QRegularExpression::escape(QLatin1String(kTemporaryMarker)),
                                                  QRegularExpression::escape(QLatin1String(kTemporaryEnd))));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        if (ours.match(entry.fileName()).hasMatch() && entry.lastModified().toUTC() < before)
            QFile::remove(entry.filePath());
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    int errnum = 0;
    if (!writeReplacing(path, bytes, errnum))
        throw FileWriteError(path, systemErrorText(errnum), errnum);
}

void replaceOrOverwriteFile(const QString& path, const QByteArray& bytes, const QByteArray& previous) {
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    int errnum = 0;
    if (writeReplacing(path, bytes, errnum))
        return;
    const int cannotReplace = errnum;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(path, systemErrorText(cannotReplace), cannotReplace);
    int failed = writeAll(fd, bytes);
    if (failed == 0 && ::fsync(fd) != 0)
        failed = errno;
    if (failed == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        failed = errno;
    if (failed != 0) {
        // Best effort: what the file held before is worth more than half of what it was to hold.
        if (::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, previous) == 0)
            (void)::ftruncate(fd, off_t(previous.size()));
    }
    ::close(fd);
    if (failed != 0)
        throw FileWriteError(path, systemErrorText(failed), failed);
}

} // namespace audesp
