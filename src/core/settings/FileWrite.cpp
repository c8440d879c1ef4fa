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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audesp {
namespace {

// A temporary file of ours younger than this may still be written by another run, where the file
// system cannot tell by its lock.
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

// Takes the lock by which a temporary's writer holds it, waiting while another run looks whether
// it was left behind; false where the file system keeps no locks.
bool holdTemporary(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Removes the temporary of ours at `path` when no writer holds it: its writer ended without
// renaming or removing it (a kill, a power cut). One being written is held, and stays; where the
// file system keeps no locks, nothing is decided here.
void removeIfAbandoned(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    // Still the file of that name once it is ours to hold: a writer's rename may have taken it away.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::unlink(name.constData());
    ::close(fd);
}

} // namespace

FileReplacement::FileReplacement(const QString& target, std::optional<mode_t> mode)
    : m_target(target), m_mode(mode) {}

FileReplacement::~FileReplacement() {
    // Removed while still held: no run finds it unheld and takes it for one left behind.
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileReplacement::create() {
    const QByteArray target = QFile::encodeName(m_target);
    struct stat existing {};
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray temp = target + kTemporaryMarker +
                                QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                                kTemporaryEnd;
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 16))
            return errno;
        if (fd < 0)
            continue;
        // Held until it is renamed or removed: a temporary that no writer holds was left behind
        // (removeLeftoverTemporaries). Another run may have found this one in the instant before it
        // was held, and removed it: then it is no longer ours, and another is made.
        struct stat made {};
        if (holdTemporary(fd) && ::fstat(fd, &made) == 0 && made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_temp = temp;
    }
    if (m_mode)
        (void)::fchmod(m_fd, *m_mode);
    else if (replacing)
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
    // Renamed while still held, so that no run takes the finished temporary for one left behind.
    if (::rename(m_temp.constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    m_temp.clear();
    const int fd = m_fd;
    m_fd = -1;
    // The text reached the disk with the fsync above: closing can lose nothing of it now.
    (void)::close(fd);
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

// Waits for the lock; the system's error number when the file system refuses it, or 0.
int lock(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The whole of an open file; the system's error number, or 0.
int readAll(int fd, QByteArray& out) {
    out.clear();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    out.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        out.append(buffer, got);
        at += got;
    }
}

// An open file descriptor, closed at the end of the scope (its lock goes with it).
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Whether a file could not be made because its folder takes none from us.
bool folderTakesNoFiles(int errnum) {
    return errnum == EACCES || errnum == EPERM || errnum == EROFS;
}

// Writing over the file itself could leave it part written for every user if the program were
// stopped meanwhile, and nothing that every user could see would tell them; so it is refused, with
// the ways out.
FileWriteError folderRefuses(const QString& path, int errnum) {
    return FileWriteError(
        path,
        QStringLiteral(
            "a pasta %1 não aceita arquivos novos (%2), e o arquivo só é gravado por um arquivo novo que "
            "toma o seu lugar: gravado por cima de si mesmo, uma interrupção o deixaria pela metade para "
            "todos os usuários. Para gravar, permita criar arquivos nessa pasta aos usuários que gravam "
            "estas configurações, ou use as cópias por usuário dos arquivos de configuração "
            "(TERMINAL_SERVICES=S na seção DURV do Durv.ini).")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), systemErrorText(errnum)),
        errnum);
}

} // namespace

FileReadError::FileReadError(const QString& path, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, reason).toStdString()),
      m_reason(reason) {}

FileWriteError::FileWriteError(const QString& path, const QString& reason, int errnum)
    : std::runtime_error(
          QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, reason).toStdString()),
      m_path(path), m_reason(reason), m_errnum(errnum) {}

void removeLeftoverTemporaries(const QString& folder) {
    // Only names that carry our marker: what earlier versions left under other names stays, as any
    // pattern for those matched people's own copies ("AUDESP.INI.bak2023").
    static const QRegularExpression ours(QStringLiteral("^.+%1[0-9a-z]{1,7}%2$")
                                             .arg(QRegularExpression::escape(QLatin1String(kTemporaryMarker)),
                                                  QRegularExpression::escape(QLatin1String(kTemporaryEnd))));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!ours.match(entry.fileName()).hasMatch())
            continue;
        if (entry.lastModified().toUTC() < before)
            QFile::remove(entry.filePath());
        else
            removeIfAbandoned(entry.filePath());
    }
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    int errnum = 0;
    if (!writeReplacing(path, bytes, errnum))
        throw FileWriteError(path, systemErrorText(errnum), errnum);
}

void updateFile(const QString& path, const FileChange& change) {
    const QByteArray name = QFile::encodeName(path);
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    for (;;) {
        // Opened for writing where we may, as some network file systems lock only such files.
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        // A missing file is made empty to carry the lock; it goes again when nothing is written.
        bool made = false;
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0 && folderTakesNoFiles(errno))
                throw folderRefuses(path, errno);
            if (fd < 0)
                throw FileWriteError(path, systemErrorText(errno), errno);
            made = true;
        }
        if (fd < 0)
            throw FileReadError(path, systemErrorText(errno));
        const OpenFile file(fd);
        try {
            if (const int failed = lock(fd, LOCK_EX))
                throw FileWriteError(path,
                                     QStringLiteral("o arquivo não pôde ser reservado para a gravação (%1)")
                                         .arg(systemErrorText(failed)),
                                     failed);
            // A writer before us may have put a new file in its place while we waited: that one is
            // the file now, and its lock the one to hold.
            struct stat held {};
            struct stat named {};
            if (::fstat(fd, &held) != 0)
                throw FileReadError(path, systemErrorText(errno));
            if (::stat(name.constData(), &named) != 0 || named.st_ino != held.st_ino ||
                named.st_dev != held.st_dev)
                continue;
            QByteArray current;
            if (const int failed = readAll(fd, current))
                throw FileReadError(path, systemErrorText(failed));
            const std::optional<QByteArray> next =
                change(made ? std::nullopt : std::optional<QByteArray>(current));
            if (!next) {
                if (made)
                    ::unlink(name.constData());
                return;
            }
            int errnum = 0;
            if (!writeReplacing(path, *next, errnum))
                throw folderTakesNoFiles(errnum) ? folderRefuses(path, errnum)
                                                 : FileWriteError(path, systemErrorText(errnum), errnum);
            return;
        } catch (...) {
            // Still under our lock: nobody has written the empty file we made.
            if (made)
                ::unlink(name.constData());
            throw;
        }
    }
}

std::optional<QByteArray> readFile(const QString& path) {
    const OpenFile file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    if (file.fd() < 0)
        throw FileReadError(path, systemErrorText(errno));
    QByteArray all;
    if (const int failed = readAll(file.fd(), all))
        throw FileReadError(path, systemErrorText(failed));
    return all;
}

} // namespace audesp
