#include "core/settings/FileWrite.h"

#include "core/text/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

// The access list (ACL) of a file as the file system keeps it, in the kernel's own form, copied
// as it is; empty where the file has none (or the file system keeps none).
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

QByteArray aclOf(int fd, const char* path, const char* kind) {
    for (;;) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, kind, nullptr, 0) : ::getxattr(path, kind, nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray acl(size, Qt::Uninitialized);
        const ssize_t got = fd >= 0 ? ::fgetxattr(fd, kind, acl.data(), size_t(size))
                                    : ::getxattr(path, kind, acl.data(), size_t(size));
        if (got >= 0)
            return acl.left(got);
        if (errno != ERANGE) // grown meanwhile: asked again
            return {};
    }
}

// One entry of an access list: whom it names (its tag and, for a named user or group, the id) and
// what they may do (r, w, x as in a file's permissions).
enum class AclTag : quint16 {
    Owner = 0x01,
    User = 0x02,
    OwningGroup = 0x04,
    Group = 0x08,
    Mask = 0x10,
    Others = 0x20
};
struct AclEntry {
    AclTag tag;
    mode_t permissions;
    quint32 id;
};

std::vector<AclEntry> aclEntries(const QByteArray& acl) {
    std::vector<AclEntry> entries;
    if (acl.size() < 4 || qFromLittleEndian<quint32>(acl.constData()) != 2)
        return entries;
    for (qsizetype at = 4; at + 8 <= acl.size(); at += 8)
        entries.push_back({AclTag(qFromLittleEndian<quint16>(acl.constData() + at)),
                           mode_t(qFromLittleEndian<quint16>(acl.constData() + at + 2) & 7),
                           qFromLittleEndian<quint32>(acl.constData() + at + 4)});
    return entries;
}

std::optional<mode_t> aclPermissions(const std::vector<AclEntry>& entries, AclTag tag) {
    for (const AclEntry& entry : entries)
        if (entry.tag == tag)
            return entry.permissions;
    return std::nullopt;
}

// This process's umask, read without changing it (another thread may be making a file).
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The permissions a file made in `folder` with the usual 0666 would have had: those the folder's
// default access list gives its new files, else those this user's umask leaves.
mode_t newFileMode(const QByteArray& folder) {
    const std::vector<AclEntry> inherited = aclEntries(aclOf(-1, folder.constData(), kDefaultAcl));
    if (inherited.empty())
        return 0666 & ~currentUmask();
    const mode_t group = aclPermissions(inherited, AclTag::Mask)
                             .value_or(aclPermissions(inherited, AclTag::OwningGroup).value_or(0));
    return 0666 & ((aclPermissions(inherited, AclTag::Owner).value_or(6) << 6) | (group << 3) |
                   aclPermissions(inherited, AclTag::Others).value_or(0));
}

} // namespace

int lockWithin(int fd, int operation, std::chrono::milliseconds limit) {
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (waited.elapsed() > limit.count())
            return EWOULDBLOCK;
        QThread::msleep(20);
    }
    return 0;
}

QString replacedFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(name.constData(), resolved))
        return QFile::decodeName(resolved);
    const int failed = errno;
    if (failed == ENOENT || failed == ENOTDIR)
        throw FileWriteError(
            path,
            QStringLiteral("é um vínculo simbólico para %1, que não existe; nada foi gravado, para que o "
                           "arquivo que o vínculo compartilha não seja trocado por outro, só deste usuário.")
                .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget())),
            failed);
    throw FileWriteError(path, systemErrorText(failed), failed);
}

namespace {

// The file system's own protection of a file (chattr +i or +a), which no permission lifts.
bool markedImmutable(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool marked =
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    return marked;
}

QString immutableCause() {
    return QStringLiteral("o arquivo está protegido contra alterações pelo sistema de arquivos (atributo "
                          "imutável ou só-acréscimo, que \"lsattr\" mostra e \"chattr -i -a\" retira); nada "
                          "foi gravado.");
}

// The user or group of an id by name where the system knows it, else the number.
QString userName(uid_t uid) {
    if (const passwd* user = ::getpwuid(uid))
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid) {
    if (const group* g = ::getgrgid(gid))
        return QString::fromLocal8Bit(g->gr_name);
    return QString::number(gid);
}

// Why a rename over a file of a folder whose files only their owners may replace was refused.
std::optional<QString> stickyCause(const QString& target, const std::optional<struct stat>& replaced) {
    struct stat folder {};
    const QString path = QFileInfo(target).absolutePath();
    if (!replaced || ::stat(QFile::encodeName(path).constData(), &folder) != 0 ||
        !(folder.st_mode & S_ISVTX) || replaced->st_uid == ::geteuid())
        return std::nullopt;
    return QStringLiteral(
               "a pasta %1 só deixa cada usuário substituir os arquivos que são dele (permissão "
               "\"sticky\", o \"t\" de drwxrwxrwt), e o arquivo é do usuário %2; nada foi gravado. "
               "Para gravar, retire essa permissão da pasta (chmod -t) ou use as cópias por "
               "usuário dos arquivos de configuração (TERMINAL_SERVICES=S na seção DURV do "
               "Durv.ini).")
        .arg(QDir::toNativeSeparators(path), userName(replaced->st_uid));
}

QString permissionsText(mode_t mode) {
    QString text;
    for (const int shift : {6, 3, 0}) {
        text += (mode >> shift) & 4 ? QLatin1Char('r') : QLatin1Char('-');
        text += (mode >> shift) & 2 ? QLatin1Char('w') : QLatin1Char('-');
        text += (mode >> shift) & 1 ? QLatin1Char('x') : QLatin1Char('-');
    }
    return text;
}

// Whether user `uid` belongs to group `gid`; where the system does not know the user, whether
// `gid` is the group that shares the file (`shared`).
bool memberOf(uid_t uid, gid_t gid, gid_t shared) {
    const passwd* user = ::getpwuid(uid);
    if (!user)
        return gid == shared;
    if (user->pw_gid == gid)
        return true;
    const QByteArray name(user->pw_name);
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    while (::getgrouplist(name.constData(), user->pw_gid, groups.data(), &count) < 0)
        groups.resize(size_t(count));
    return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

// What a user may do with a file of `file`'s owner, group and permissions and the access list
// `acl` (empty: none), as the system decides it; `shared` as memberOf() takes it.
mode_t accessOf(uid_t uid, const struct stat& file, const std::vector<AclEntry>& acl, gid_t shared) {
    if (uid == file.st_uid)
        return (file.st_mode >> 6) & 7;
    if (acl.empty())
        return memberOf(uid, file.st_gid, shared) ? (file.st_mode >> 3) & 7 : file.st_mode & 7;
    const mode_t mask = aclPermissions(acl, AclTag::Mask).value_or(7);
    for (const AclEntry& entry : acl)
        if (entry.tag == AclTag::User && entry.id == uid)
            return entry.permissions & mask;
    std::optional<mode_t> groups;
    for (const AclEntry& entry : acl) {
        const bool owning = entry.tag == AclTag::OwningGroup;
        if ((owning && memberOf(uid, file.st_gid, shared)) ||
            (entry.tag == AclTag::Group && memberOf(uid, gid_t(entry.id), shared)))
            groups = groups.value_or(0) | entry.permissions;
    }
    return groups ? *groups & mask : file.st_mode & 7;
}

// What users who could use the replaced file `old` (with the access list `acl`) could not do with
// its replacement `made`, which has its permissions and access list but another owner or group
// where this user could not keep them; nothing when every one of them keeps their access.
// `shared` is the group that shares the file, as memberOf() takes it: the old file's, or the
// folder's where the new file was given the folder's group for its owner's sake.
std::optional<QString> accessLost(const struct stat& old, const struct stat& made, const QByteArray& acl,
                                  gid_t shared) {
    const std::vector<AclEntry> entries = aclEntries(acl);
    const mode_t owner = (old.st_mode >> 6) & 7;
    const mode_t others = old.st_mode & 7;
    // With an access list, the group's own entry (the permissions' group bits are its mask).
    const mode_t group = entries.empty() ? (old.st_mode >> 3) & 7
                                         : aclPermissions(entries, AclTag::OwningGroup).value_or(0) &
                                               aclPermissions(entries, AclTag::Mask).value_or(7);
    if (made.st_gid != old.st_gid && group != others && entries.empty())
        return QStringLiteral(
                   "o arquivo é do grupo %1, de que este usuário não faz parte: o arquivo novo "
                   "seria de outro grupo, e o acesso que os usuários do grupo %1 têm a ele mudaria")
            .arg(groupName(old.st_gid));
    if (made.st_gid != old.st_gid && group != others)
        return QStringLiteral("o arquivo é do grupo %1, de que este usuário não faz parte, e a sua lista de "
                              "acesso (ACL, que \"getfacl\" mostra) dá ao grupo do arquivo as permissões %2: "
                              "o arquivo novo seria de outro grupo, e esse acesso mudaria")
            .arg(groupName(old.st_gid), permissionsText(group).right(3));
    // The administrator reads and writes past the permission bits.
    if (made.st_uid != old.st_uid && old.st_uid != 0) {
        if ((owner & ~accessOf(old.st_uid, made, entries, shared)) != 0)
            return QStringLiteral("o arquivo é do usuário %1: o arquivo novo seria deste usuário, e %1 "
                                  "perderia o acesso que tem a ele como dono (permissões %2)")
                .arg(userName(old.st_uid), permissionsText(old.st_mode));
    }
    return std::nullopt;
}

} // namespace

QString shownFileName(const QString& path, const QString& target) {
    if (path == target)
        return QDir::toNativeSeparators(path);
    return QStringLiteral("%1 (apontado pelo vínculo %2)")
        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(path));
}

FileReplacement::FileReplacement(const QString& target, QString remedy)
    : m_given(target), m_target(replacedFile(target)), m_remedy(std::move(remedy)) {}

FileReplacement::~FileReplacement() {
    // Removed while still held: no run finds it unheld and takes it for one left behind.
    if (!m_temp.isEmpty())
        ::unlink(m_temp.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

QString FileReplacement::shownName() const {
    return shownFileName(m_given, m_target);
}

int FileReplacement::create(const std::optional<struct stat>& like, int likeFd) {
    const QByteArray target = QFile::encodeName(m_target);
    struct stat existing {};
    if (like)
        m_replaced = like;
    else if (::stat(target.constData(), &existing) == 0)
        m_replaced = existing;
    // The old file's access list, read before anything is made: the one the new file takes.
    const QByteArray acl = m_replaced ? aclOf(likeFd, target.constData(), kAccessAcl) : QByteArray();
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray temp = target + kTemporaryMarker +
                                QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                                kTemporaryEnd;
        // This user's alone until it has the old file's owner, group, permissions and access list:
        // whoever opened it before could read every byte written later.
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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
    int aclErrnum = 0;
    // A folder its group may write in shares its files through that group: a file another user
    // of the group replaces, or one made there, gives the group what its owner may do (as far as
    // the folder gives the group), so that the users who share the folder keep sharing the file
    // whatever their umask.
    struct stat folder {};
    const bool groupFolder =
        ::stat(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), &folder) == 0 &&
        (folder.st_mode & S_IWGRP) != 0;
    const auto ownersToGroup = [&folder](mode_t mode) {
        return mode | ((((mode >> 6) & (folder.st_mode >> 3)) & 6) << 3);
    };
    if (m_replaced) {
        // The group a user may give only a file of a group they belong to; the owner only the
        // administrator. What could not be kept is weighed below.
        (void)::fchown(m_fd, ::geteuid() == 0 ? m_replaced->st_uid : uid_t(-1), m_replaced->st_gid);
        // A file of another group than the folder's (copied in by hand, made before the folder was
        // shared) whose group may do no more than anybody: where its owner is of the folder's group,
        // it becomes the folder's, the group given what the owner may do, so that its owner keeps
        // its access through the group and every member may write it again, this user included.
        const mode_t oldGroupBits = (m_replaced->st_mode >> 3) & 7;
        const bool toFolderGroup = groupFolder && acl.isEmpty() && ::geteuid() != 0 &&
                                   m_replaced->st_gid != folder.st_gid &&
                                   oldGroupBits == (m_replaced->st_mode & 7) &&
                                   memberOf(m_replaced->st_uid, folder.st_gid, folder.st_gid) &&
                                   ::fchown(m_fd, uid_t(-1), folder.st_gid) == 0;
        // The old file's list, or none where it had none (the folder's default list gave the
        // temporary one).
        if (!acl.isEmpty()) {
            if (::fsetxattr(m_fd, kAccessAcl, acl.constData(), size_t(acl.size()), 0) != 0)
                aclErrnum = errno;
        } else if (!aclOf(m_fd, nullptr, kAccessAcl).isEmpty() && ::fremovexattr(m_fd, kAccessAcl) != 0) {
            aclErrnum = errno;
        }
        // After the owner: a change of owner clears the set-id bits. The group bits are the list's
        // mask, as they were.
        mode_t mode = m_replaced->st_mode & 07777;
        const struct stat now = made();
        if ((groupFolder && acl.isEmpty() && now.st_uid != m_replaced->st_uid &&
             now.st_gid == m_replaced->st_gid && folder.st_gid == m_replaced->st_gid) ||
            (toFolderGroup && now.st_gid == folder.st_gid))
            mode = ownersToGroup(mode);
        if (toFolderGroup && now.st_gid == folder.st_gid)
            m_toFolderGroup = folder.st_gid;
        if (::fchmod(m_fd, mode) != 0)
            throw FileWriteError(
                shownName(),
                QStringLiteral("o arquivo novo não pôde receber as permissões do antigo (%1: %2), "
                               "e os outros usuários perderiam o acesso que têm a ele; nada foi "
                               "gravado.")
                    .arg(permissionsText(mode), systemErrorText(errno)),
                errno);
    } else {
        mode_t mode = newFileMode(QFile::encodeName(QFileInfo(m_target).absolutePath()));
        if (groupFolder) {
            // The folder's group, where this user belongs to it (a folder without the set-group-id
            // bit gives a new file the user's own group).
            (void)::fchown(m_fd, uid_t(-1), folder.st_gid);
            if (made().st_gid == folder.st_gid)
                mode = ownersToGroup(mode);
        }
        (void)::fchmod(m_fd, mode & m_newFileMode.value_or(07777));
    }
    if (const std::optional<Refusal> refused = notKept(acl, aclErrnum)) {
        QStringList ways;
        if (!refused->howTo.isEmpty())
            ways << refused->howTo;
        if (!m_remedy.isEmpty())
            ways << m_remedy;
        throw FileWriteError(shownName(),
                             refused->cause + QStringLiteral("; nada foi gravado.") +
                                 (ways.isEmpty() ? QString()
                                                 : QStringLiteral(" Para gravar, ") +
                                                       ways.join(QStringLiteral(", ou ")) + QLatin1Char('.')),
                             EPERM);
    }
    return 0;
}

std::optional<FileReplacement::Refusal> FileReplacement::notKept(const QByteArray& acl, int aclErrnum) const {
    if (!m_replaced)
        return std::nullopt;
    if (m_replaced->st_nlink > 1)
        return Refusal{QStringLiteral("o arquivo tem %1 nomes (vínculos físicos, como os que \"ln\" faz): um "
                                      "arquivo novo em seu lugar separaria este nome dos outros, que "
                                      "continuariam com o texto antigo")
                           .arg(m_replaced->st_nlink),
                       QStringLiteral("troque os outros nomes por vínculos simbólicos (\"ln -s\"), que "
                                      "compartilham o arquivo")};
    if (aclErrnum != 0)
        return Refusal{
            QStringLiteral("a lista de acesso do arquivo (ACL, que \"getfacl\" mostra) não pôde ser "
                           "reproduzida no arquivo novo (%1), e o acesso de quem ela nomeia mudaria")
                .arg(systemErrorText(aclErrnum)),
            {}};
    if (std::optional<QString> lost =
            accessLost(*m_replaced, made(), acl, m_toFolderGroup.value_or(m_replaced->st_gid))) {
        const struct stat now = made();
        // The remedy that works for who loses. Nobody joins the administrator's group to save a file;
        // an owner already of the file's group needs the folder to share its files through it.
        const QString chgrp =
            QStringLiteral("dê o arquivo a um grupo dos usuários que o gravam (\"chgrp\"), com "
                           "as permissões do dono");
        const QString join = QStringLiteral("faça dos usuários que gravam este arquivo membros do grupo do "
                                            "arquivo, com as permissões do dono");
        if (now.st_gid != m_replaced->st_gid)
            return Refusal{*lost, m_replaced->st_gid == 0 ? chgrp : join};
        if (memberOf(m_replaced->st_uid, m_replaced->st_gid, m_replaced->st_gid))
            return Refusal{*lost,
                           QStringLiteral("dê ao grupo %1 a pasta do arquivo, com escrita para o grupo "
                                          "(\"chgrp %1\" e \"chmod g+ws\" na pasta), ou dê ao grupo do "
                                          "arquivo as permissões do dono (\"chmod g=u\" no arquivo)")
                               .arg(groupName(m_replaced->st_gid))};
        return Refusal{*lost, m_replaced->st_gid == 0 ? chgrp : join};
    }
    return std::nullopt;
}

QString FileReplacement::temporaryPath() const {
    return QFile::decodeName(m_temp);
}

struct stat FileReplacement::made() const {
    struct stat status {};
    if (m_fd >= 0)
        (void)::fstat(m_fd, &status);
    return status;
}

bool FileReplacement::commit(const std::function<bool()>& stillCurrent) {
    // fsync on our descriptor also covers what another writer wrote through its own.
    if (::fsync(m_fd) != 0)
        fail(errno);
    // Asked once the text is on disk: a save by another program during the sync is not lost.
    if (stillCurrent && !stillCurrent())
        return false;
    // Renamed while still held, so that no run takes the finished temporary for one left behind.
    const QByteArray target = QFile::encodeName(m_target);
    if (::rename(m_temp.constData(), target.constData()) != 0) {
        const int failed = errno;
        if (failed == EPERM || failed == EACCES) {
            if (markedImmutable(target))
                throw FileWriteError(shownName(), immutableCause(), failed);
            if (const std::optional<QString> cause = stickyCause(m_target, m_replaced))
                throw FileWriteError(shownName(), *cause, failed);
        }
        fail(failed);
    }
    m_temp.clear();
    const int fd = m_fd;
    m_fd = -1;
    // The text reached the disk with the fsync above: closing can lose nothing of it now.
    (void)::close(fd);
    return true;
}

void FileReplacement::fail(int errnum) const {
    throw FileWriteError(shownName(), systemErrorText(errnum), errnum);
}

namespace {

// Writes `bytes` through a temporary beside `path` put in place whole; false when the temporary
// could not even be made (`errnum` says why). Throws FileWriteError for any later failure.
bool writeReplacing(const QString& path, const QByteArray& bytes, std::optional<mode_t> newFileMode,
                    int& errnum) {
    FileReplacement file(path);
    if (newFileMode)
        file.setNewFileMode(*newFileMode);
    errnum = file.create();
    if (errnum != 0)
        return false;
    if (const int failed = writeAll(file.fd(), bytes))
        throw FileWriteError(file.shownName(), systemErrorText(failed), failed);
    file.commit();
    return true;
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
FileWriteError folderRefuses(const QString& path, const QString& target, int errnum) {
    return FileWriteError(
        shownFileName(path, target),
        QStringLiteral(
            "a pasta %1 não aceita arquivos novos (%2), e o arquivo só é gravado por um arquivo novo que "
            "toma o seu lugar: gravado por cima de si mesmo, uma interrupção o deixaria pela metade para "
            "todos os usuários. Para gravar, permita criar arquivos nessa pasta aos usuários que gravam "
            "estas configurações, ou use as cópias por usuário dos arquivos de configuração "
            "(TERMINAL_SERVICES=S na seção DURV do Durv.ini).")
            .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), systemErrorText(errnum)),
        errnum);
}

} // namespace

FileReadError::FileReadError(const QString& path, const QString& reason, int errnum)
    : std::runtime_error(
          QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, reason).toStdString()),
      m_reason(reason), m_errnum(errnum) {}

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

void replaceFile(const QString& path, const QByteArray& bytes, std::optional<mode_t> newFileMode) {
    const QString target = replacedFile(path);
    removeLeftoverTemporaries(QFileInfo(target).absolutePath());
    int errnum = 0;
    if (!writeReplacing(path, bytes, newFileMode, errnum))
        throw FileWriteError(shownFileName(path, replacedFile(path)), systemErrorText(errnum), errnum);
}

namespace {

// How often a save starts again because a program that takes no lock saved the file between its
// reading and its renaming, before it gives up: a file rewritten without pause is none that a save
// can keep up with. (Saves that take the lock wait for each other instead.)
constexpr int kRereads = 50;

// The ways out of a refused save of shared settings.
QString waysOut() {
    return QStringLiteral(
        "use as cópias por usuário dos arquivos de configuração (TERMINAL_SERVICES=S na seção "
        "DURV do Durv.ini)");
}

// Why an existing file that this user may read cannot be saved by them (`errnum` from opening it to
// write): the file system's own protection, a read-only file system, or the file's permissions.
FileWriteError writeRefused(const QString& path, const QByteArray& name, const struct stat& file,
                            int errnum) {
    if (markedImmutable(name))
        return FileWriteError(path, immutableCause(), errnum);
    if (errnum == EROFS)
        return FileWriteError(path, systemErrorText(errnum) + QStringLiteral("; nada foi gravado."), errnum);
    return FileWriteError(
        path,
        QStringLiteral(
            "o arquivo é somente leitura para este usuário (permissões %1, dono %2, grupo %3); nada foi "
            "gravado. Para gravar, dê permissão de escrita no arquivo aos usuários que gravam estas "
            "configurações, ou %4.")
            .arg(permissionsText(file.st_mode), userName(file.st_uid), groupName(file.st_gid), waysOut()),
        errnum);
}

// Whether `name` still holds the file open at `fd` (`held`) with the text `read`: another program's
// save since the reading, by a new file renamed into place or over the file itself, is not lost.
bool stillHolds(const QString& path, const QByteArray& name, int fd, const struct stat& held,
                const QByteArray& read) {
    struct stat named {};
    if (::stat(name.constData(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
        return false;
    QByteArray now;
    if (const int failed = readAll(fd, now))
        throw FileReadError(path, systemErrorText(failed));
    return now == read;
}

// Puts `bytes` in place as the missing file `target`, unless another has been made there meanwhile
// (false: the caller reads that one). Nothing appears at the name but the whole text: a stop part
// way leaves only our temporary, which a later write removes.
bool createMissing(const QString& path, const QString& target, const QByteArray& bytes) {
    FileReplacement file(target, waysOut());
    const QString shown = shownFileName(path, target);
    if (const int errnum = file.create())
        throw folderTakesNoFiles(errnum) ? folderRefuses(path, target, errnum)
                                         : FileWriteError(shown, systemErrorText(errnum), errnum);
    if (const int failed = writeAll(file.fd(), bytes))
        throw FileWriteError(shown, systemErrorText(failed), failed);
    if (::fsync(file.fd()) != 0)
        throw FileWriteError(shown, systemErrorText(errno), errno);
    const QByteArray from = QFile::encodeName(file.temporaryPath());
    const QByteArray to = QFile::encodeName(target);
    // Where the file system cannot rename without replacing, a second name is made the same way.
    int failed =
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (failed == EINVAL || failed == ENOSYS)
        failed = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (failed == EEXIST)
        return false;
    if (failed != 0)
        throw FileWriteError(shown, systemErrorText(failed), failed);
    return true; // the temporary goes with `file`, the text stays at its new name
}

} // namespace

void updateFile(const QString& path, const FileChange& change) {
    const QString target = replacedFile(path);
    const QByteArray name = QFile::encodeName(target);
    const QString shown = shownFileName(path, target);
    removeLeftoverTemporaries(QFileInfo(target).absolutePath());
    for (int rereads = 0;;) {
        // Opened for writing where we may, as some network file systems lock only such files; a file
        // this user may only read is read all the same, for a change that leaves it as it is.
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        int notWritable = 0;
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            notWritable = errno;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0 && errno == ENOENT) {
            const std::optional<QByteArray> next = change(std::nullopt);
            if (!next || createMissing(path, target, *next))
                return;
            continue;
        }
        if (fd < 0)
            throw FileReadError(shown, systemErrorText(errno));
        const OpenFile file(fd);
        if (const int failed = lockWithin(fd, LOCK_EX, std::chrono::seconds(10)))
            throw FileWriteError(
                shown,
                failed == EWOULDBLOCK
                    ? QStringLiteral(
                          "outra gravação deste arquivo não terminou em 10 segundos; tente novamente")
                    : QStringLiteral("o arquivo não pôde ser reservado para a gravação (%1)")
                          .arg(systemErrorText(failed)),
                failed);
        // A writer before us may have put a new file in its place while we waited: that one is the
        // file now, and its lock the one to hold.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0)
            throw FileReadError(shown, systemErrorText(errno));
        if (::stat(name.constData(), &named) != 0 || named.st_ino != held.st_ino ||
            named.st_dev != held.st_dev)
            continue;
        QByteArray current;
        if (const int failed = readAll(fd, current))
            throw FileReadError(shown, systemErrorText(failed));
        const std::optional<QByteArray> next = change(current);
        if (!next || *next == current)
            return;
        if (notWritable)
            throw writeRefused(shown, name, held, notWritable);
        FileReplacement replacement(target, waysOut());
        if (const int errnum = replacement.create(held, fd))
            throw folderTakesNoFiles(errnum) ? folderRefuses(path, target, errnum)
                                             : FileWriteError(shown, systemErrorText(errnum), errnum);
        if (const int failed = writeAll(replacement.fd(), *next))
            throw FileWriteError(shown, systemErrorText(failed), failed);
        // Asked again once the text is on disk, just before the renaming: a save that landed during
        // the sync is read and changed anew, not lost.
        if (!replacement.commit([&] { return stillHolds(shown, name, fd, held, current); })) {
            if (++rereads == kRereads)
                throw FileWriteError(
                    shown, QStringLiteral("o arquivo foi alterado por outro programa a cada tentativa de "
                                          "gravá-lo; nada foi gravado."));
            continue;
        }
        return;
    }
}

std::optional<QByteArray> readFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const OpenFile file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    struct stat link {};
    // A link whose file is not there (a share not mounted) is no missing file: its defaults would pass
    // for the shared file's values.
    if (file.fd() < 0 && (errno == ENOENT || errno == ENOTDIR) && ::lstat(name.constData(), &link) == 0 &&
        S_ISLNK(link.st_mode))
        throw FileReadError(
            path,
            QStringLiteral("é um vínculo simbólico para %1, que não existe: uma pasta compartilhada não "
                           "montada, talvez")
                .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget())),
            ENOENT);
    if (file.fd() < 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    if (file.fd() < 0) {
        const int failed = errno;
        throw FileReadError(path, systemErrorText(failed), failed);
    }
    QByteArray all;
    if (const int failed = readAll(file.fd(), all))
        throw FileReadError(path, systemErrorText(failed), failed);
    return all;
}

} // namespace audesp
