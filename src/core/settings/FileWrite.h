#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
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

// Takes the lock `operation` (flock's LOCK_EX or LOCK_SH) on `fd`. Another of this program's writers
// holds such a lock for the moment of a save; one that holds it longer (a process hung in a save) is
// waited for `limit` at most. 0 when held; EWOULDBLOCK when the limit passed; another error number
// when the file system keeps no locks.
int lockWithin(int fd, int operation, std::chrono::milliseconds limit);

// The file a write to `path` replaces: `path` itself, or, when `path` is a symbolic link, the file
// the link names at the end of its chain, so that the link stays and the file it shares with others
// gets the text. Throws FileWriteError for a link that names no file (a share that is not mounted,
// say: a file made there would be shared by nobody) or a chain that never ends.
QString replacedFile(const QString& path);

// A file made beside `target` (the file a link at `target` names) under our temporary name, for a
// writer that fills it through fd() or opens it by its name (a printer's output file); commit() puts
// it in place whole. The temporary is made readable by this user alone and given the replaced file's
// owner (for the administrator), group, permissions and access list (ACL) before any byte is written,
// so that nobody whom the old file kept out opens the new text in the making; a new file takes what
// the folder gives its new files (its default access list, else this user's umask). Not committed, it
// is removed when the object goes, and the target stays as it was.
class FileReplacement {
public:
    // Throws FileWriteError as replacedFile() does. `remedy`: how else the user can get the file
    // saved, added to a refusal ("use as cópias por usuário ...").
    explicit FileReplacement(const QString& target, QString remedy = {});
    // Permissions a file that does not exist yet takes, within those the folder gives its new files
    // (a copy of a private file stays private); by default those the folder gives.
    void setNewFileMode(mode_t mode) { m_newFileMode = mode; }
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file; the system's error number when it cannot be made, else 0. `like`:
    // the file it replaces as the caller read it (by default the target as it stands now), and
    // `likeFd` that file open, whose access list is the one kept. Throws FileWriteError, saying why
    // and naming the file and its folder, where the new file could not keep what users could do with
    // the old one (its owner or group, for a user who may not give them; its access list) or where the
    // old file has other names (hard links), which a new file would part from it.
    int create(const std::optional<struct stat>& like = std::nullopt, int likeFd = -1);
    QString temporaryPath() const;
    // The file the temporary replaces (the link's target, where the name given was a link).
    const QString& target() const { return m_target; }
    // The file named as the user knows it: the target, and the link that names it where there is one.
    QString shownName() const;
    int fd() const { return m_fd; }
    // The target as it was when the temporary was made; nothing when there was none.
    const std::optional<struct stat>& replaced() const { return m_replaced; }
    // The temporary's owner and group, as create() could set them.
    struct stat made() const;
    // Puts on disk what was written to the temporary (by any writer) and renames it over the
    // target, unless `stillCurrent`, asked once the text is on disk, just before the renaming, says
    // the target changed meanwhile (false: nothing renamed). Throws FileWriteError, with the cause
    // where the folder or the file refuses it (a folder whose files only their owners may replace, a
    // file marked immutable).
    bool commit(const std::function<bool()>& stillCurrent = {});

private:
    // Why the new file cannot stand for the old one, and what the user can do about it.
    struct Refusal {
        QString cause;
        QString howTo;
    };
    [[noreturn]] void fail(int errnum) const;
    std::optional<Refusal> notKept(const QByteArray& acl, int aclErrnum) const;

    QString m_given;
    QString m_target;
    QString m_remedy;
    std::optional<mode_t> m_newFileMode;
    std::optional<struct stat> m_replaced;
    // The folder's group, where the new file took it in place of the old one's for the owner's
    // sake (the owner being of that group).
    std::optional<gid_t> m_toFolderGroup;
    QByteArray m_temp;
    int m_fd = -1;
};

// How a file is named in a message: `path`, or, where it is a link, its target `target` and the link.
QString shownFileName(const QString& path, const QString& target);

// Removes from `folder` what a write through a temporary file left when the program was killed
// between writing and renaming: files named as only those temporaries are
// ("doc.XML.~audesp-q3hk8o.tmp") that no writer holds any longer (a writer holds its temporary
// until it is renamed), or, where the file system keeps no locks, that were not touched for some
// minutes, so that another run's file in the making stays. Nothing else is ever removed.
void removeLeftoverTemporaries(const QString& folder);

// Makes `bytes` the whole content of `path` through a temporary file renamed over it, so that a
// failed or short write leaves the old file as it was; the folder's leftover temporaries go first.
// Every call's byte count is checked. `newFileMode`, for a file that does not exist yet, as
// FileReplacement::setNewFileMode() takes it. Throws FileWriteError.
void replaceFile(const QString& path, const QByteArray& bytes,
                 std::optional<mode_t> newFileMode = std::nullopt);

// A file that exists but could not be read; the message names it and the system's reason.
class FileReadError : public std::runtime_error {
public:
    FileReadError(const QString& path, const QString& reason, int errnum = 0);
    const QString& reason() const { return m_reason; }
    // The system's error (EACCES, ENOENT for a link whose file is not there, ...); 0 when none.
    int errnum() const { return m_errnum; }

private:
    QString m_reason;
    int m_errnum = 0;
};

// The whole content of `path`, nothing when it does not exist. Throws FileReadError.
std::optional<QByteArray> readFile(const QString& path);

// What a change makes of a file's content (nothing when the file does not exist): the new content,
// or nothing to leave the file as it is.
using FileChange = std::function<std::optional<QByteArray>(const std::optional<QByteArray>& current)>;

// Replaces `path` (the file a link there names) by what `change` makes of its content, through a
// whole new file renamed into place, holding the file's lock from the reading to the renaming:
// writers in this and other programs that go through here never lose each other's changes, and
// every reader meets one whole version. Nothing is written when the change leaves the content as it
// is. The new file keeps the old one's group and permissions; where this user cannot keep what
// others could do with the file (its group, or its owner's access), the write is refused and the
// message says why. A file this user may not write (read-only, immutable) is not replaced, and a
// file whose folder takes no new files is not written over in place, which a stop part way would
// leave torn for every user: both are refused, the message saying how to let the file be saved. A
// missing file is made only where no other has been made meanwhile, never left empty by a stop. A
// file another program saved between the reading and the renaming is read again and changed
// anew. Throws FileReadError when the existing file cannot be read, FileWriteError when it cannot be
// written; either way it stays as it was.
void updateFile(const QString& path, const FileChange& change);

} // namespace audesp
