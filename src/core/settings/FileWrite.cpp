#include "core/settings/FileWrite.h"

#include "core/settings/SuiteFolders.h"
#include "core/text/SystemError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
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
bool writeReplacing(const QString& path, const QByteArray& bytes, int& errnum,
                    std::optional<mode_t> mode = std::nullopt) {
    FileReplacement file(path, mode);
    errnum = file.create();
    if (errnum != 0)
        return false;
    if (const int failed = writeAll(file.fd(), bytes))
        throw FileWriteError(path, systemErrorText(failed), failed);
    file.commit();
    return true;
}

// --- Writing over a file in place, with a kept copy ---
//
// Overwriting a file cannot be one step: a kill part way leaves a new head on the old rest, or the
// old tail after the new text. So the old and the new text go first, whole and synced, into a copy
// in the user's own folder (a place no other user can fill); it goes once the file is whole. Who
// next reads the file finds the copy and, when the file is what a stopped write leaves, puts the
// old text back: a write counts once it is complete, as a failed one that told the user so. Other
// runs never see a file part written: the writer holds an exclusive lock, readers a shared one.

constexpr char kCopyStart[] = "audesp overwrite 1\n";

struct KeptCopy {
    QByteArray old;
    QByteArray fresh;
};

// The kept copy of a write over `path` (of the canonical path, so that every name of the file
// finds it); empty when the user has no folder of their own.
QString keptCopyPath(const QString& path) {
    const QString folder = perUserFolder();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || canonical.isEmpty())
        return {};
    const QByteArray key =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return folder + QFileInfo(canonical).fileName() + QLatin1String(kTemporaryMarker) + QLatin1String(key) +
           QStringLiteral(".copia");
}

QByteArray copyHeader(const QString& path, const KeptCopy& copy) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(copy.old);
    hash.addData(copy.fresh);
    return kCopyStart + QFileInfo(path).canonicalFilePath().toUtf8() + '\n' +
           QByteArray::number(copy.old.size()) + ' ' + QByteArray::number(copy.fresh.size()) + ' ' +
           hash.result().toHex() + '\n';
}

// The kept copy at `copyPath` when it is whole and of `path`.
std::optional<KeptCopy> readKeptCopy(const QString& copyPath, const QString& path) {
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    const qsizetype pathEnd = all.indexOf('\n', qsizetype(sizeof kCopyStart) - 1);
    const qsizetype sizesEnd = pathEnd < 0 ? -1 : all.indexOf('\n', pathEnd + 1);
    if (!all.startsWith(kCopyStart) || sizesEnd < 0)
        return std::nullopt;
    const QList<QByteArray> sizes = all.mid(pathEnd + 1, sizesEnd - pathEnd - 1).split(' ');
    bool oldOk = false;
    bool freshOk = false;
    const qsizetype oldSize = sizes.size() == 3 ? sizes[0].toLongLong(&oldOk) : -1;
    const qsizetype freshSize = sizes.size() == 3 ? sizes[1].toLongLong(&freshOk) : -1;
    const qsizetype body = sizesEnd + 1;
    if (!oldOk || !freshOk || oldSize < 0 || freshSize < 0 || all.size() - body != oldSize + freshSize)
        return std::nullopt;
    KeptCopy copy{all.mid(body, oldSize), all.mid(body + oldSize)};
    if (all.left(body) != copyHeader(path, copy))
        return std::nullopt;
    return copy;
}

// Whether `seen` is what writing `fresh` over `old` leaves when stopped part way: each byte the
// old or the new one of its place, the length between theirs. A file written whole since by
// someone else is not: it is theirs and stays.
bool partWritten(const QByteArray& seen, const KeptCopy& copy) {
    const qsizetype size = seen.size();
    if (size < std::min(copy.old.size(), copy.fresh.size()) ||
        size > std::max(copy.old.size(), copy.fresh.size()))
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const bool fromOld = i < copy.old.size() && seen[i] == copy.old[i];
        const bool fromFresh = i < copy.fresh.size() && seen[i] == copy.fresh[i];
        if (!fromOld && !fromFresh)
            return false;
    }
    return true;
}

// Waits for the lock; a file system without locks goes without.
void lock(int fd, int operation) {
    while (::flock(fd, operation) != 0 && errno == EINTR) {
    }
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

// Makes `bytes` the content of the open file; the system's error number, or 0.
int overwrite(int fd, const QByteArray& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int failed = writeAll(fd, bytes))
        return failed;
    if (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}

// Makes `folder` and its missing parents; the system's error number, or 0.
int makeFolders(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0777) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent == folder)
        return ENOENT;
    if (const int failed = makeFolders(parent))
        return failed;
    return ::mkdir(name.constData(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// Keeps the old and the new text of `path` at `copyPath`, on disk before the file is touched.
void keepCopy(const QString& path, const QString& copyPath, const KeptCopy& copy) {
    const QString folder = QFileInfo(copyPath).absolutePath();
    if (const int failed = makeFolders(folder))
        throw FileWriteError(folder, systemErrorText(failed), failed);
    removeLeftoverTemporaries(folder);
    int errnum = 0;
    if (!writeReplacing(copyPath, copyHeader(path, copy) + copy.old + copy.fresh, errnum, mode_t(0600)))
        throw FileWriteError(copyPath, systemErrorText(errnum), errnum);
    // The copy's name on disk too, before the file it guards is touched.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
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

// Settles the kept copy at `copyPath`: a write over `path` that was stopped part way is undone,
// and the copy goes. Throws FileReadError when the file is left part written.
void settleKeptCopy(const QString& path, const QString& copyPath) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    const int cannotWrite = fd < 0 ? errno : 0;
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileReadError(path, systemErrorText(errno));
    const OpenFile file(fd);
    lock(fd, LOCK_EX);
    const QByteArray copyName = QFile::encodeName(copyPath);
    if (::access(copyName.constData(), F_OK) != 0)
        return; // settled by another run meanwhile
    if (const std::optional<KeptCopy> copy = readKeptCopy(copyPath, path)) {
        QByteArray seen;
        if (const int failed = readAll(fd, seen))
            throw FileReadError(path, systemErrorText(failed));
        if (seen != copy->fresh && seen != copy->old && partWritten(seen, *copy)) {
            const int failed = cannotWrite ? cannotWrite : overwrite(fd, copy->old);
            if (failed)
                throw FileReadError(path,
                                    QStringLiteral("uma gravação dele foi interrompida e o texto anterior "
                                                   "não pôde ser reposto: %1")
                                        .arg(systemErrorText(failed)));
        }
    }
    // The copy has served; one not whole was never followed by a write, so the file stands as it was.
    if (::unlink(copyName.constData()) != 0 && errno != ENOENT)
        throw FileReadError(path,
                            QStringLiteral("a cópia de uma gravação dele, %1, não pôde ser removida: %2")
                                .arg(copyPath, systemErrorText(errno)));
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

void replaceOrOverwriteFile(const QString& path, const QByteArray& bytes) {
    removeLeftoverTemporaries(QFileInfo(path).absolutePath());
    int errnum = 0;
    if (writeReplacing(path, bytes, errnum))
        return;
    const int cannotReplace = errnum;
    const OpenFile file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC));
    if (file.fd() < 0)
        throw FileWriteError(path, systemErrorText(cannotReplace), cannotReplace);
    const QString copyPath = keptCopyPath(path);
    const QString folderRefuses = QStringLiteral("a pasta do arquivo não aceita arquivos novos (%1)")
                                      .arg(systemErrorText(cannotReplace));
    if (copyPath.isEmpty())
        throw FileWriteError(
            path,
            folderRefuses + QStringLiteral(" e não há pasta do usuário onde guardar uma cópia da gravação"),
            cannotReplace);
    lock(file.fd(), LOCK_EX);
    KeptCopy copy{{}, bytes};
    if (const int failed = readAll(file.fd(), copy.old))
        throw FileWriteError(path, systemErrorText(failed), failed);
    try {
        keepCopy(path, copyPath, copy);
    } catch (const FileWriteError& e) {
        throw FileWriteError(path,
                             folderRefuses +
                                 QStringLiteral(" e a cópia da gravação não pôde ser guardada em %1 (%2)")
                                     .arg(e.path(), e.reason()),
                             e.errnum());
    }
    const int failed = overwrite(file.fd(), bytes);
    // What the file held before is worth more than half of what it was to hold; when even that
    // cannot be written back, the copy stays for the next reader to put it back.
    if (failed == 0 || overwrite(file.fd(), copy.old) == 0)
        ::unlink(QFile::encodeName(copyPath).constData());
    if (failed != 0)
        throw FileWriteError(path, systemErrorText(failed), failed);
}

std::optional<QByteArray> readSettledFile(const QString& path) {
    const OpenFile file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    if (file.fd() < 0)
        throw FileReadError(path, systemErrorText(errno));
    const QString copyPath = keptCopyPath(path);
    const QByteArray copyName = QFile::encodeName(copyPath);
    for (;;) {
        lock(file.fd(), LOCK_SH);
        if (copyPath.isEmpty() || ::access(copyName.constData(), F_OK) != 0)
            break;
        lock(file.fd(), LOCK_UN);
        settleKeptCopy(path, copyPath);
    }
    QByteArray all;
    if (const int failed = readAll(file.fd(), all))
        throw FileReadError(path, systemErrorText(failed));
    return all;
}

} // namespace audesp
