// An installation that several users share: one program folder, each user with a configuration
// folder of their own, their programs running, saving and being killed side by side.
#include "core/settings/FileWrite.h"
#include "core/settings/IniFile.h"
#include "support/FileConditions.h"
#include "support/KillPoints.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <iostream>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

using namespace audesp;

namespace {

const QString kClient = QStringLiteral("12345678000190");
const QString kPath = QStringLiteral("PATH");

// What a program run returned, or the message of what it threw.
struct Outcome {
    bool ok = false;
    QString text;
};

// Reads from `fd` to its end.
QByteArray readToEnd(int fd) {
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return all;
        all.append(buffer, got);
    }
}

// Writes all of `bytes` to `fd`, as far as it goes.
void writeToEnd(int fd, const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        at += put;
    }
}

// A child process running `work` as the user whose configuration folder is `config`: its own
// program, which shares nothing with the test's but the files. `start`, when given, is a pipe's
// reading end from which the child takes one byte before it begins, so that several start at once.
// A system user other than the test's own: its user id, its own group and the groups it belongs to.
struct SystemUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

class UserRun {
public:
    // `user`, when given, is who the child runs as (the test must run as the administrator).
    UserRun(const QString& config, const std::function<QString()>& work, int start = -1,
            const SystemUser* user = nullptr) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("fork");
        if (m_pid == 0) {
            ::close(out[0]);
            if (user && (::setgroups(user->groups.size(), user->groups.data()) != 0 ||
                         ::setresgid(user->gid, user->gid, user->gid) != 0 ||
                         ::setresuid(user->uid, user->uid, user->uid) != 0)) {
                writeToEnd(out[1], "0the run could not take the user's identity");
                ::_exit(0);
            }
            qputenv("XDG_CONFIG_HOME", config.toUtf8());
            char go = 0;
            while (start >= 0 && ::read(start, &go, 1) < 0 && errno == EINTR) {
            }
            QByteArray result;
            try {
                result = "1" + work().toUtf8();
            } catch (const std::exception& e) {
                result = QByteArray("0") + e.what();
            }
            writeToEnd(out[1], result);
            ::_exit(0);
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~UserRun() {
        if (m_pid > 0)
            (void)outcome();
    }
    UserRun(const UserRun&) = delete;
    UserRun& operator=(const UserRun&) = delete;

    // Waits for the run's end.
    Outcome outcome() {
        if (m_pid <= 0)
            return m_outcome;
        const QByteArray all = readToEnd(m_out);
        ::close(m_out);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        if (!WIFEXITED(status) || all.isEmpty())
            m_outcome = {false, QStringLiteral("the run did not end by itself")};
        else
            m_outcome = {all.front() == '1', QString::fromUtf8(all.mid(1))};
        return m_outcome;
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    Outcome m_outcome;
};

Outcome asUser(const QString& config, const std::function<QString()>& work) {
    return UserRun(config, work).outcome();
}

// Everything a user's program reads of the file, as one text: its sections and every key of the
// text the users write, so that a seam or a half value of a part-written file shows.
QString whatIsRead(const QString& path) {
    const IniFile ini(path);
    QString seen = ini.sections().join(QLatin1Char(','));
    seen += QStringLiteral("|PASTA_XML=") + ini.value(kPath, QStringLiteral("PASTA_XML"));
    seen += QStringLiteral("|ENTIDADE=") + ini.value(kClient, QStringLiteral("ENTIDADE"));
    for (int i = 1; i <= 16; ++i)
        seen += QStringLiteral("|CHAVE%1=").arg(i) + ini.value(kClient, QStringLiteral("CHAVE%1").arg(i));
    return seen;
}

const QByteArray kOld = [] {
    QByteArray text = "[PATH]\r\n"
                      "PASTA_XML=C:\\Audesp\\Documentos do exercicio\\XML gerados pelo modulo\\2016\\\r\n"
                      "XSDOFICIAL=C:\\Coletor\\xsd\r\n"
                      "\r\n"
                      "[12345678000190]\r\n"
                      "ENTIDADE=3\r\n";
    for (int i = 1; i <= 16; ++i)
        text += "CHAVE" + QByteArray::number(i) + "=valor numero " + QByteArray::number(i) + "\r\n";
    return text;
}();

// `text` with one key's line changed as the program writes it.
QByteArray withKey(QByteArray text, const QByteArray& line, const QByteArray& changed) {
    return text.replace(line + "\r\n", changed + "\r\n");
}

// AUDESP.INI in a program folder of an installation two users share, each with a configuration
// folder of their own; the folder taking new files or not (root's, mode 555, with the file 666).
class SharedInstallation {
public:
    explicit SharedInstallation(bool folderTakesFiles)
        : m_folderTakesFiles(folderTakesFiles), m_path(m_program.file("AUDESP.INI")) {}
    ~SharedInstallation() { allowChanges(); }

    const QString& path() const { return m_path; }
    QString userA() const { return m_a.path(); }
    QString userB() const { return m_b.path(); }
    bool folderTakesFiles() const { return m_folderTakesFiles; }
    QByteArray onDisk() const { return m_program.read("AUDESP.INI"); }

    // The file as `text`, and nothing else in the program or the users' folders.
    void reset(const QByteArray& text) const {
        allowChanges();
        for (const test::TempDir* dir : {&m_program, &m_a, &m_b})
            for (const QFileInfo& entry :
                 QDir(dir->path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (!(entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                                    : QFile::remove(entry.filePath())))
                    throw std::runtime_error("cannot reset");
        m_program.write("AUDESP.INI", text);
        if (::chmod(QFile::encodeName(m_path).constData(), 0666) != 0 ||
            (!m_folderTakesFiles && ::chmod(QFile::encodeName(m_program.path()).constData(), 0555) != 0))
            throw std::runtime_error("cannot reset");
    }

    // Writes the file as a text editor does in a folder that takes no new files: over itself.
    void editorWrites(const QByteArray& text) const {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || file.write(text) != text.size())
            throw std::runtime_error("the editor could not write");
    }

private:
    void allowChanges() const {
        ::chmod(QFile::encodeName(m_program.path()).constData(), 0755);
        for (const test::TempDir* user : {&m_a, &m_b}) {
            ::chmod(QFile::encodeName(user->path()).constData(), 0755);
            QDirIterator dirs(user->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                              QDirIterator::Subdirectories);
            while (dirs.hasNext())
                ::chmod(QFile::encodeName(dirs.next()).constData(), 0755);
        }
    }

    test::TempDir m_program;
    test::TempDir m_a;
    test::TempDir m_b;
    bool m_folderTakesFiles;
    QString m_path;
};

std::function<QString()> saving(const QString& path, const QString& section, const QString& key,
                                const QString& value) {
    return [=] {
        IniFile::write(path, section, key, value);
        return QString();
    };
}

// The user's program saving one key, as a child process of its own.
Outcome save(const QString& user, const QString& path, const QString& section, const QString& key,
             const QString& value) {
    return asUser(user, saving(path, section, key, value));
}

// The index among `calls` of the write that carries `text` whole.
std::size_t writingOf(const std::vector<test::FileCall>& calls, const QByteArray& text) {
    std::size_t i = 0;
    while (i < calls.size() && !(calls[i].write && calls[i].length == std::size_t(text.size())))
        ++i;
    return i;
}

// A refused save says why and how the folder can be made to take the settings.
void expectRefusalSaysHow(const Outcome& saved, const QString& path) {
    EXPECT_FALSE(saved.ok);
    for (const QString& told :
         {QStringLiteral("não aceita arquivos novos"), path, QStringLiteral("TERMINAL_SERVICES")})
        EXPECT_TRUE(saved.text.contains(told)) << saved.text.toStdString();
}

// What a user's program reads of `text`.
QString whatIsReadOf(const QByteArray& text) {
    const test::TempDir scratch;
    scratch.write("AUDESP.INI", text);
    return whatIsRead(scratch.file("AUDESP.INI"));
}

// User A's save of ENTIDADE=12 over 3 is killed; what others do then is never undone, and nobody
// is given a part-written file or a default instead of the file's value.
TEST(SharedIniFile, AWholeWriteIsNeverUndoneByAnEarlierKilledOne) {
    if (!test::killPointsSupported())
        GTEST_SKIP() << "this machine's system calls cannot be stopped by a test";
    const QByteArray theirs = withKey(kOld, "ENTIDADE=3", "ENTIDADE=1");
    const QByteArray aText = withKey(kOld, "ENTIDADE=3", "ENTIDADE=12");
    enum class Others { None, Program, Editor };
    const struct {
        const char* name;
        bool killedHalfWay; // else before A's new text is written anywhere
        Others writer;      // who writes ENTIDADE=1 after A's killed save
        // Before A's next start; the outcome of B's last save, if B saves.
        std::function<std::optional<Outcome>(const SharedInstallation&)> meanwhile;
    } cases[] = {
        {"B saves ENTIDADE=1", false, Others::Program,
         [](const SharedInstallation& s) {
             return save(s.userB(), s.path(), kClient, QStringLiteral("ENTIDADE"), QStringLiteral("1"));
         }},
        {"a text editor writes ENTIDADE=1", false, Others::Editor,
         [&theirs](const SharedInstallation& s) {
             s.editorWrites(theirs);
             return std::nullopt;
         }},
        {"B saves three times, A's leftovers a month old", false, Others::Program,
         [](const SharedInstallation& s) {
             std::optional<Outcome> last;
             for (const char* value : {"7", "5", "1"})
                 last = save(s.userB(), s.path(), kClient, QStringLiteral("ENTIDADE"),
                             QString::fromLatin1(value));
             const time_t monthAgo = time(nullptr) - 30 * 24 * 3600;
             const utimbuf times{monthAgo, monthAgo};
             QDirIterator files(s.userA(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             while (files.hasNext())
                 ::utime(QFile::encodeName(files.next()).constData(), &times);
             return last;
         }},
        // Nothing A's run left in A's folder can be removed: A still reads the file's values.
        {"A's own folder becomes read-only", false, Others::None,
         [](const SharedInstallation& s) -> std::optional<Outcome> {
             QDirIterator dirs(s.userA(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             while (dirs.hasNext())
                 ::chmod(QFile::encodeName(dirs.next()).constData(), 0555);
             ::chmod(QFile::encodeName(s.userA()).constData(), 0555);
             return std::nullopt;
         }},
        // What A's run left in A's folder is damaged: A never reads a part-written file for it.
        {"A's own files damaged", true, Others::None,
         [](const SharedInstallation& s) -> std::optional<Outcome> {
             QDirIterator files(s.userA(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             while (files.hasNext()) {
                 const QString name = files.next();
                 (void)::truncate(QFile::encodeName(name).constData(), QFileInfo(name).size() / 2);
             }
             return std::nullopt;
         }},
    };
    test::PermissionBitsHold bits;
    for (const bool folderTakesFiles : {false, true}) {
        const SharedInstallation shared(folderTakesFiles);
        const auto aSaves = [&shared] {
            qputenv("XDG_CONFIG_HOME", shared.userA().toUtf8());
            IniFile::write(shared.path(), kClient, QStringLiteral("ENTIDADE"), QStringLiteral("12"));
        };
        shared.reset(kOld);
        const std::size_t writing = writingOf(test::fileCalls(aSaves), aText);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (folderTakesFiles ? ", writable" : ", read-only") << " program folder");
            shared.reset(kOld);
            const test::KillPoint point{
                writing,
                c.killedHalfWay ? std::optional<std::size_t>(std::size_t(aText.size() / 2)) : std::nullopt};
            (void)test::runKilled(aSaves, point); // a refused save ends before the point
            EXPECT_EQ(asUser(shared.userB(), [&] { return whatIsRead(shared.path()); }).text,
                      whatIsReadOf(kOld));
            const std::optional<Outcome> saved = c.meanwhile(shared);
            if (c.writer == Others::Program && folderTakesFiles) {
                EXPECT_TRUE(saved->ok) << saved->text.toStdString();
            }
            if (c.writer == Others::Program && !folderTakesFiles)
                expectRefusalSaysHow(*saved, shared.path());
            const bool kept = c.writer == Others::Editor || (c.writer == Others::Program && saved->ok);
            const Outcome aReads = asUser(shared.userA(), [&] {
                return IniFile::read(shared.path(), kClient, QStringLiteral("ENTIDADE"),
                                     QStringLiteral("nenhum"));
            });
            EXPECT_EQ(aReads.text, kept ? "1" : "3");
            EXPECT_EQ(shared.onDisk(), kept ? theirs : kOld);
        }
    }
}

// A's save shortening PASTA_XML, so that every later byte moves, killed at each of its file calls
// and part way through each write: B reads one whole version, B's save then keeps it whole, and A's
// next start leaves B's save as it was.
TEST(SharedIniFile, AKilledWriteLeavesEveryUserOneWholeVersion) {
    if (!test::killPointsSupported())
        GTEST_SKIP() << "this machine's system calls cannot be stopped by a test";
    const QByteArray aText =
        withKey(kOld, "PASTA_XML=C:\\Audesp\\Documentos do exercicio\\XML gerados pelo modulo\\2016\\",
                "PASTA_XML=C:\\XML\\");
    const QByteArray afterOld = withKey(kOld, "ENTIDADE=3", "ENTIDADE=1");
    const QByteArray afterA = withKey(aText, "ENTIDADE=3", "ENTIDADE=1");
    test::PermissionBitsHold bits;
    for (const bool folderTakesFiles : {false, true}) {
        SCOPED_TRACE(folderTakesFiles ? "writable program folder" : "read-only program folder");
        const SharedInstallation shared(folderTakesFiles);
        const auto aSaves = [&shared] {
            qputenv("XDG_CONFIG_HOME", shared.userA().toUtf8());
            IniFile::write(shared.path(), kPath, QStringLiteral("PASTA_XML"), QStringLiteral("C:\\XML\\"));
        };
        shared.reset(kOld);
        const std::vector<test::FileCall> calls = test::fileCalls(aSaves);
        std::vector<test::KillPoint> points;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            points.push_back({i, std::nullopt});
            if (calls[i].write)
                for (const std::size_t part : {std::size_t(1), calls[i].length / 2, calls[i].length - 1})
                    if (part > 0 && part < calls[i].length)
                        points.push_back({i, part});
        }
        for (const test::KillPoint& point : points) {
            SCOPED_TRACE(testing::Message()
                         << "A killed at file call " << point.call << " after "
                         << (point.written ? std::to_string(*point.written) + " bytes" : "none"));
            shared.reset(kOld);
            ASSERT_TRUE(test::runKilled(aSaves, point));
            const QString bReads = asUser(shared.userB(), [&] { return whatIsRead(shared.path()); }).text;
            EXPECT_TRUE(bReads == whatIsReadOf(kOld) || bReads == whatIsReadOf(aText))
                << bReads.toStdString();
            const Outcome saved =
                save(shared.userB(), shared.path(), kClient, QStringLiteral("ENTIDADE"), "1");
            EXPECT_EQ(saved.ok, folderTakesFiles) << saved.text.toStdString();
            const QString aReads = asUser(shared.userA(), [&] { return whatIsRead(shared.path()); }).text;
            const QByteArray seen = shared.onDisk();
            if (saved.ok) {
                EXPECT_TRUE(aReads == whatIsReadOf(afterOld) || aReads == whatIsReadOf(afterA))
                    << aReads.toStdString();
                EXPECT_TRUE(seen == afterOld || seen == afterA) << seen.toStdString();
            } else {
                EXPECT_TRUE(aReads == whatIsReadOf(kOld) || aReads == whatIsReadOf(aText))
                    << aReads.toStdString();
                EXPECT_TRUE(seen == kOld || seen == aText) << seen.toStdString();
            }
        }
    }
}

// Two users saving 200 keys each at the same time: every key whose save was reported done is in the
// file with its value.
TEST(SharedIniFile, ConcurrentSavesKeepEveryKeyReportedSaved) {
    constexpr int kWrites = 200;
    test::PermissionBitsHold bits;
    for (const bool folderTakesFiles : {false, true}) {
        SCOPED_TRACE(folderTakesFiles ? "writable program folder" : "read-only program folder");
        const SharedInstallation shared(folderTakesFiles);
        shared.reset(kOld);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        // Each run answers with one letter per save, "s" saved or "r" refused, then the first refusal.
        const auto savesOf = [&](const QString& user) {
            return [&shared, user] {
                QString answer;
                QString refusal;
                for (int i = 0; i < kWrites; ++i) {
                    try {
                        IniFile::write(shared.path(), QStringLiteral("CHAVES"), user + QString::number(i),
                                       QStringLiteral("valor %1 de %2").arg(i).arg(user));
                        answer += QLatin1Char('s');
                    } catch (const std::exception& e) {
                        answer += QLatin1Char('r');
                        if (refusal.isEmpty())
                            refusal = QString::fromUtf8(e.what());
                    }
                }
                return answer + refusal;
            };
        };
        std::vector<std::pair<QString, std::unique_ptr<UserRun>>> runs;
        runs.emplace_back(QStringLiteral("A"),
                          std::make_unique<UserRun>(shared.userA(), savesOf("A"), start[0]));
        runs.emplace_back(QStringLiteral("B"),
                          std::make_unique<UserRun>(shared.userB(), savesOf("B"), start[0]));
        ASSERT_EQ(::write(start[1], "AB", 2), 2); // both start now
        ::close(start[0]);
        ::close(start[1]);
        std::vector<Outcome> outcomes;
        for (auto& run : runs)
            outcomes.push_back(run.second->outcome());
        const IniFile after(shared.path());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const QString& user = runs[r].first;
            const Outcome& outcome = outcomes[r];
            SCOPED_TRACE(user.toStdString());
            ASSERT_TRUE(outcome.ok) << outcome.text.toStdString();
            ASSERT_GE(outcome.text.size(), kWrites);
            int saved = 0;
            int lost = 0;
            for (int i = 0; i < kWrites; ++i) {
                if (outcome.text[i] != QLatin1Char('s'))
                    continue;
                ++saved;
                if (after.value(QStringLiteral("CHAVES"), user + QString::number(i)) !=
                    QStringLiteral("valor %1 de %2").arg(i).arg(user))
                    ++lost;
            }
            EXPECT_EQ(lost, 0) << saved << " reported saved";
            if (folderTakesFiles) {
                EXPECT_EQ(saved, kWrites) << outcome.text.mid(kWrites).toStdString();
            } else {
                EXPECT_EQ(saved, 0);
                expectRefusalSaysHow({false, outcome.text.mid(kWrites)}, shared.path());
            }
        }
        if (!folderTakesFiles) {
            EXPECT_EQ(shared.onDisk(), kOld);
        }
    }
}

// The users of an installation as the system knows them: A and B in the group that shares the
// program folder, C outside it. Ids of the test's own: the system need not list them.
constexpr gid_t kSharing = 51000;
const SystemUser kUserA{51001, 51001, {kSharing}};
const SystemUser kUserB{51002, 51002, {kSharing}};
const SystemUser kUserC{51003, 51003, {}};

const QByteArray kWithDatabase = kOld + "[FIREBIRD]\r\nBANCO=servidor:/dados/DURV2016.FDB\r\n";

// An installation made by the administrator for users who share it through a group: the program
// folder and a shared folder beside it, of that group, 0775.
class UsersInstallation {
public:
    UsersInstallation() {
        ::chmod(QFile::encodeName(m_base.path()).constData(), 0755);
        for (const QString& folder : {program(), shared()})
            makeFolder(folder, 0, kSharing, 0775);
    }
    ~UsersInstallation() {
        // What a test left protected goes with the rest.
        for (const QString& folder : {program(), shared()}) {
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                setImmutable(f.filePath(), false);
        }
    }
    UsersInstallation(const UsersInstallation&) = delete;
    UsersInstallation& operator=(const UsersInstallation&) = delete;

    QString program() const { return m_base.file(QStringLiteral("program/")); }
    QString shared() const { return m_base.file(QStringLiteral("shared/")); }
    QString ini() const { return program() + QStringLiteral("AUDESP.INI"); }

    static void makeFolder(const QString& path, uid_t owner, gid_t group, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        if ((::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) ||
            ::chown(name.constData(), owner, group) != 0 || ::chmod(name.constData(), mode) != 0)
            throw std::runtime_error("cannot make the folder " + path.toStdString());
    }
    // `text` as the whole of the file at `path`, owned by `owner`:`group`, with `mode`.
    static void place(const QString& path, const QByteArray& text, uid_t owner, gid_t group, mode_t mode) {
        QFile file(path);
        const QByteArray name = QFile::encodeName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            throw std::runtime_error("cannot write " + path.toStdString());
        file.close();
        if (::chown(name.constData(), owner, group) != 0 || ::chmod(name.constData(), mode) != 0)
            throw std::runtime_error("cannot give " + path.toStdString() + " its owner");
    }
    // Marks the file immutable for every user, the administrator included; false where the file
    // system cannot.
    static bool setImmutable(const QString& path, bool immutable) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done && bool(flags & FS_IMMUTABLE_FL) != immutable) {
            flags ^= FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    // `work` run by `user`'s program, a process of its own.
    Outcome as(const SystemUser& user, const std::function<QString()>& work) const {
        return UserRun(m_base.path(), work, -1, &user).outcome();
    }

private:
    test::TempDir m_base;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

struct stat statOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw std::runtime_error("no file " + path.toStdString());
    return status;
}

std::function<QString()> reading(const QString& path, const QString& section, const QString& key) {
    return [=] { return IniFile::read(path, section, key, QStringLiteral("nenhum")); };
}

// A's save of the shared AUDESP.INI leaves it B's to read and save, and B's leaves it A's: the
// new file keeps the old one's group and permissions, and each user reads the other's values.
TEST(SharedIniFile, ASaveLeavesTheFileSharedWithTheOtherUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const UsersInstallation site;
    UsersInstallation::place(site.ini(), kWithDatabase, 0, kSharing, 0660);
    const Outcome aSaved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "1"));
    ASSERT_TRUE(aSaved.ok) << aSaved.text.toStdString();
    EXPECT_EQ(statOf(site.ini()).st_gid, kSharing);
    EXPECT_EQ(statOf(site.ini()).st_mode & 07777, 0660u);
    const Outcome bReads =
        site.as(kUserB, reading(site.ini(), QStringLiteral("FIREBIRD"), QStringLiteral("BANCO")));
    EXPECT_TRUE(bReads.ok) << bReads.text.toStdString();
    EXPECT_EQ(bReads.text, "servidor:/dados/DURV2016.FDB");
    const Outcome bSaved = site.as(kUserB, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "5"));
    ASSERT_TRUE(bSaved.ok) << bSaved.text.toStdString();
    EXPECT_EQ(site.as(kUserA, reading(site.ini(), kClient, QStringLiteral("ENTIDADE"))).text, "5");
    EXPECT_EQ(statOf(site.ini()).st_mode & 07777, 0660u);
    EXPECT_EQ(site.as(kUserA, reading(site.ini(), QStringLiteral("FIREBIRD"), QStringLiteral("BANCO"))).text,
              "servidor:/dados/DURV2016.FDB");
}

// A save of the value a key holds writes nothing: the file stays the one it was (its owner, its
// time), also where the folder takes no new files or the file is read-only, and no such save is
// refused.
TEST(SharedIniFile, ASaveThatChangesNothingWritesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const struct {
        const char* name;
        mode_t folder;
        mode_t file;
    } cases[] = {
        {"a folder that takes new files", 0775, 0660},
        {"a folder that takes no new files", 0555, 0666},
        {"a read-only file", 0775, 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UsersInstallation site;
        UsersInstallation::place(site.ini(), kOld, 0, kSharing, c.file);
        ::chmod(QFile::encodeName(site.program()).constData(), c.folder);
        const struct stat before = statOf(site.ini());
        const Outcome saved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("entidade"), "3"));
        EXPECT_TRUE(saved.ok) << saved.text.toStdString();
        const struct stat after = statOf(site.ini());
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(QDir(site.program()).entryList(QDir::Files | QDir::Hidden), QStringList{"AUDESP.INI"});
    }
}

// A user who may not read the file is told so, never given the keys' defaults for its values.
TEST(SharedIniFile, AFileAUserCannotReadIsNotReadAsDefaults) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const UsersInstallation site;
    UsersInstallation::place(site.ini(), kWithDatabase, 0, kSharing, 0660);
    const Outcome cReads =
        site.as(kUserC, reading(site.ini(), QStringLiteral("FIREBIRD"), QStringLiteral("BANCO")));
    EXPECT_FALSE(cReads.ok) << cReads.text.toStdString();
    EXPECT_TRUE(cReads.text.contains(QStringLiteral("não pôde ser lido"))) << cReads.text.toStdString();
    EXPECT_TRUE(cReads.text.contains(site.ini())) << cReads.text.toStdString();
    EXPECT_TRUE(
        cReads.text.endsWith(QStringLiteral("Dê permissão de leitura nele aos usuários do programa.")))
        << cReads.text.toStdString();
}

// Users A and B share the program folder through its group, each with the usual umask 022. The
// AUDESP.INI made by the first save is the folder's group's (not its writer's own group, where the
// folder lacks the set-group-id bit), and a document one of them wrote (0644) the other writes
// again: each time the group may do what the owner may, so that the other goes on saving.
TEST(SharedIniFile, UsersOfAGroupFolderKeepSavingWhateverTheirUmask) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const auto umask022 = [](std::function<QString()> work) {
        return [work] {
            ::umask(022);
            return work();
        };
    };
    const auto expectShared = [](const QString& path, uid_t owner) {
        const struct stat file = statOf(path);
        EXPECT_EQ(file.st_uid, owner);
        EXPECT_EQ(file.st_gid, kSharing);
        EXPECT_EQ(file.st_mode & 07777, 0664u);
    };
    for (const mode_t folder : {mode_t(02775), mode_t(0775)}) {
        SCOPED_TRACE(folder == 02775 ? "set-group-id folder" : "plain group folder");
        const UsersInstallation site;
        ::chmod(QFile::encodeName(site.program()).constData(), folder);
        const Outcome aMade =
            site.as(kUserA, umask022(saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "3")));
        ASSERT_TRUE(aMade.ok) << aMade.text.toStdString();
        expectShared(site.ini(), kUserA.uid);
        const Outcome bSaved =
            site.as(kUserB, umask022(saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "5")));
        ASSERT_TRUE(bSaved.ok) << bSaved.text.toStdString();
        expectShared(site.ini(), kUserB.uid);
        EXPECT_EQ(site.as(kUserA, reading(site.ini(), kClient, QStringLiteral("ENTIDADE"))).text, "5");

        // A document A wrote with 0644, written again by B.
        const QString document = site.program() + QStringLiteral("BALANCETE.XML");
        UsersInstallation::place(document, "<a/>", kUserA.uid, kSharing, 0644);
        const Outcome bWrote = site.as(kUserB, umask022([&] {
                                           replaceFile(document, "<b/>");
                                           return QString();
                                       }));
        ASSERT_TRUE(bWrote.ok) << bWrote.text.toStdString();
        expectShared(document, kUserB.uid);
        const Outcome aWrote = site.as(kUserA, umask022([&] {
                                           replaceFile(document, "<c/>");
                                           return QString();
                                       }));
        ASSERT_TRUE(aWrote.ok) << aWrote.text.toStdString();
        EXPECT_EQ(contentOf(document), "<c/>");

        // A document of A's own group (copied in with "cp"), whose group may do no more than
        // anybody: written again by B, then by A, and first by A alone, it becomes the folder's
        // group's, the group given what the owner may do; nobody loses access.
        const QString copied = site.program() + QStringLiteral("CADASTROS.XML");
        for (const SystemUser* writer : {&kUserB, &kUserA}) {
            SCOPED_TRACE(writer == &kUserA ? "A writes its own copy" : "B writes A's copy");
            UsersInstallation::place(copied, "<a/>", kUserA.uid, kUserA.gid, 0644);
            const Outcome wrote = site.as(*writer, umask022([&] {
                replaceFile(copied, "<b/>");
                return QString();
            }));
            ASSERT_TRUE(wrote.ok) << wrote.text.toStdString();
            expectShared(copied, writer->uid);
            const Outcome other = site.as(writer == &kUserA ? kUserB : kUserA, umask022([&] {
                                              replaceFile(copied, "<c/>");
                                              return QString();
                                          }));
            ASSERT_TRUE(other.ok) << other.text.toStdString();
            EXPECT_EQ(contentOf(copied), "<c/>");
        }
        // A group that may do more than anybody keeps the file: its members would lose that.
        UsersInstallation::place(copied, "<a/>", kUserA.uid, kUserA.gid, 0664);
        const Outcome kept = site.as(kUserB, umask022([&] {
                                         replaceFile(copied, "<b/>");
                                         return QString();
                                     }));
        EXPECT_FALSE(kept.ok);
        EXPECT_EQ(statOf(copied).st_gid, kUserA.gid);
        EXPECT_EQ(contentOf(copied), "<a/>");
    }
    // A folder B may write in as its owner, not through its group: A, already of the file's group,
    // would lose what it may do as owner; the refusal gives a remedy that works for A.
    const UsersInstallation site;
    UsersInstallation::makeFolder(site.program(), kUserB.uid, kSharing, 0755);
    const QString document = site.program() + QStringLiteral("BALANCETE.XML");
    UsersInstallation::place(document, "<a/>", kUserA.uid, kSharing, 0644);
    const Outcome bRefused = site.as(kUserB, umask022([&] {
                                         replaceFile(document, "<b/>");
                                         return QString();
                                     }));
    EXPECT_FALSE(bRefused.ok);
    EXPECT_TRUE(bRefused.text.contains(QStringLiteral("\"chmod g+ws\" na pasta")))
        << bRefused.text.toStdString();
    EXPECT_FALSE(bRefused.text.contains(QStringLiteral("membros do grupo"))) << bRefused.text.toStdString();
    EXPECT_EQ(statOf(document).st_uid, kUserA.uid);
    EXPECT_EQ(contentOf(document), "<a/>");
}

// A save that would take from other users what they can do with the file, or replace a file this
// user may not write, is refused, says why, and leaves the file and its folder as they were.
TEST(SharedIniFile, ASaveThatWouldTakeOthersAccessIsRefusedAndSaysWhy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        mode_t folder;
        bool immutable;
        const char* told;
    } cases[] = {
        // A's new file would be A's: its owner, who is not in the group, would lose its access.
        {"an owner outside the group", 65534, kSharing, 0660, 0775, false, "nobody perderia o acesso"},
        // Of the administrator's group: nobody is told to join it.
        {"a file of the administrator's group", 0, 0, 0606, 0775, false,
         "dê o arquivo a um grupo dos usuários que o gravam (\"chgrp\")"},
        // A is not in the file's group: the new file would be of another group.
        {"a group A is not in", 0, 51005, 0606, 0775, false, "do grupo 51005"},
        {"a read-only file in a folder that takes new files", 0, kSharing, 0444, 0775, false,
         "somente leitura para este usuário (permissões r--r--r--"},
        {"a folder whose files only their owners may replace", kUserB.uid, kSharing, 0666, 01777, false,
         "permissão \"sticky\""},
        {"an immutable file", 0, kSharing, 0666, 0775, true, "protegido contra alterações"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UsersInstallation site;
        UsersInstallation::place(site.ini(), kOld, c.owner, c.group, c.mode);
        ::chmod(QFile::encodeName(site.program()).constData(), c.folder);
        if (c.immutable && !UsersInstallation::setImmutable(site.ini(), true)) {
            std::cout << "skipped: this file system marks no file immutable\n";
            continue;
        }
        const Outcome saved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "1"));
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.text.contains(QString::fromUtf8(c.told))) << saved.text.toStdString();
        EXPECT_TRUE(saved.text.contains(site.ini())) << saved.text.toStdString();
        const struct stat after = statOf(site.ini());
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        UsersInstallation::setImmutable(site.ini(), false);
        EXPECT_EQ(contentOf(site.ini()), kOld);
        EXPECT_EQ(QDir(site.program()).entryList(QDir::Files | QDir::Hidden), QStringList{"AUDESP.INI"});
    }
}

// An installation whose AUDESP.INI is a link to a file shared with others keeps sharing it: a save
// goes to that file, and the link stays. A link that names no file is not replaced by one that
// nobody shares.
TEST(SharedIniFile, ALinkToASharedFileStaysALinkAndTheSharedFileTakesTheSave) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const UsersInstallation site;
    const QString sharedIni = site.shared() + QStringLiteral("AUDESP.INI");
    UsersInstallation::place(sharedIni, kOld, 0, kSharing, 0660);
    ASSERT_EQ(::symlink("../shared/AUDESP.INI", QFile::encodeName(site.ini()).constData()), 0);
    const Outcome aSaved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "1"));
    ASSERT_TRUE(aSaved.ok) << aSaved.text.toStdString();
    EXPECT_TRUE(S_ISLNK(statOf(site.ini()).st_mode));
    EXPECT_EQ(contentOf(sharedIni), withKey(kOld, "ENTIDADE=3", "ENTIDADE=1"));
    EXPECT_EQ(statOf(sharedIni).st_gid, kSharing);
    EXPECT_EQ(site.as(kUserB, reading(site.ini(), kClient, QStringLiteral("ENTIDADE"))).text, "1");
    EXPECT_EQ(QDir(site.program()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"AUDESP.INI"});

    // The shared folder not there (a share not mounted): refused, and said so.
    ASSERT_TRUE(QFile::remove(site.ini()));
    ASSERT_EQ(::symlink("../ausente/AUDESP.INI", QFile::encodeName(site.ini()).constData()), 0);
    const Outcome refused = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "7"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("vínculo simbólico para %1, que não existe")
                                          .arg(QDir::cleanPath(site.program() + "../ausente/AUDESP.INI"))))
        << refused.text.toStdString();
    EXPECT_TRUE(S_ISLNK(statOf(site.ini()).st_mode));
    EXPECT_FALSE(QFileInfo::exists(site.program() + QStringLiteral("../ausente")));
    // Read, the remedy is the link's, not a permission.
    const Outcome unread = site.as(kUserA, reading(site.ini(), kClient, QStringLiteral("ENTIDADE")));
    EXPECT_FALSE(unread.ok);
    EXPECT_TRUE(unread.text.endsWith(QStringLiteral("Monte a pasta compartilhada ou corrija o vínculo.")))
        << unread.text.toStdString();
    EXPECT_FALSE(unread.text.contains(QStringLiteral("permissão"))) << unread.text.toStdString();
}

// A text editor (which takes no lock) saves the file while A's save has read it and is about to put
// its own in place: A's save reads the editor's text again and adds its key to it, whether the
// editor wrote over the file or put a new one in its place.
TEST(SharedIniFile, AnEditorsSaveDuringASaveIsKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const QByteArray edited = withKey(kOld, "CHAVE1=valor numero 1", "CHAVE1=do editor");
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "written over itself" : "a new file renamed into place");
        const UsersInstallation site;
        UsersInstallation::place(site.ini(), kOld, 0, kSharing, 0660);
        const QString ini = site.ini();
        // The editor, a process of its own, saves at the moment A's change is made.
        const auto editorSaves = [&] {
            const pid_t editor = ::fork();
            if (editor == 0) {
                QFile file(inPlace ? ini : ini + QStringLiteral(".editor"));
                const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                                file.write(edited) == edited.size() && file.flush() &&
                                (inPlace || ::rename(QFile::encodeName(file.fileName()).constData(),
                                                     QFile::encodeName(ini).constData()) == 0);
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            while (::waitpid(editor, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                throw std::runtime_error("the editor could not save");
        };
        const Outcome saved = site.as(kUserA, [&] {
            bool first = true;
            IniFile::update(ini, [&](IniFile& file) {
                if (std::exchange(first, false))
                    editorSaves();
                file.setValue(kClient, QStringLiteral("ENTIDADE"), QStringLiteral("12"));
            });
            return QString();
        });
        ASSERT_TRUE(saved.ok) << saved.text.toStdString();
        EXPECT_EQ(contentOf(ini), withKey(edited, "ENTIDADE=3", "ENTIDADE=12"));
    }
}

// The first save of a missing file killed at any of its file calls, or part way through a write:
// readers find no file, or the whole one, never an empty or part-written file they would take for
// the settings.
TEST(SharedIniFile, AFirstSaveKilledAnywhereLeavesNoFileOrTheWholeOne) {
    if (!test::killPointsSupported())
        GTEST_SKIP() << "this machine's system calls cannot be stopped by a test";
    const test::TempDir program;
    const QString ini = program.file(QStringLiteral("AUDESP.INI"));
    const QByteArray whole = "[PATH]\r\nPASTA_XML=C:\\XML\\\r\n";
    const auto firstSave = [&] {
        IniFile::write(ini, kPath, QStringLiteral("PASTA_XML"), QStringLiteral("C:\\XML\\"));
    };
    const std::vector<test::FileCall> calls = test::fileCalls(firstSave);
    ASSERT_EQ(program.read(QStringLiteral("AUDESP.INI")), whole);
    std::vector<test::KillPoint> points;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        points.push_back({i, std::nullopt});
        if (calls[i].write && calls[i].length > 1)
            points.push_back({i, calls[i].length / 2});
    }
    for (const test::KillPoint& point : points) {
        SCOPED_TRACE(testing::Message() << "killed at file call " << point.call);
        QFile::remove(ini);
        ASSERT_TRUE(test::runKilled(firstSave, point));
        if (QFileInfo::exists(ini)) {
            EXPECT_EQ(program.read(QStringLiteral("AUDESP.INI")), whole);
        }
    }
}

} // namespace

// A save that another one holds beyond the moment of a save (a process hung in it) is waited for a
// bounded time, then refused, saying why; the file stays as it was and the next save goes through.
TEST(SharedIniFile, ASaveHeldByAnotherThatNeverEndsIsRefusedAfterABoundedWait) {
    const test::TempDir dir;
    dir.write(QStringLiteral("AUDESP.INI"), "[A]\r\nX=1\r\n");
    const QString path = dir.file(QStringLiteral("AUDESP.INI"));
    const auto change = [](const std::optional<QByteArray>&) -> std::optional<QByteArray> {
        return QByteArray("[A]\r\nX=2\r\n");
    };
    {
        const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        try {
            updateFile(path, change);
            ADD_FAILURE() << "the save did not wait for the other";
        } catch (const FileWriteError& e) {
            EXPECT_EQ(e.errnum(), EWOULDBLOCK);
            EXPECT_TRUE(e.reason().contains(QStringLiteral("não terminou em 10 segundos"))) << e.what();
        }
        ::close(held);
    }
    EXPECT_EQ(dir.read(QStringLiteral("AUDESP.INI")), "[A]\r\nX=1\r\n");
    updateFile(path, change);
    EXPECT_EQ(dir.read(QStringLiteral("AUDESP.INI")), "[A]\r\nX=2\r\n");
}

// An access list (ACL) entry as the file system keeps it: whom (a tag, an id for a named user or
// group) and what (r=4, w=2, x=1).
struct AclEntry {
    quint16 tag;
    quint16 permissions;
    quint32 id;
};
constexpr quint16 kAclOwner = 0x01, kAclUser = 0x02, kAclOwningGroup = 0x04, kAclMask = 0x10,
                  kAclOthers = 0x20;
constexpr quint32 kNoId = 0xffffffffu;

QByteArray aclBytes(const std::vector<AclEntry>& entries) {
    QByteArray bytes("\x02\0\0\0", 4);
    for (const AclEntry& entry : entries) {
        char raw[8];
        qToLittleEndian(entry.tag, raw);
        qToLittleEndian(entry.permissions, raw + 2);
        qToLittleEndian(entry.id, raw + 4);
        bytes.append(raw, 8);
    }
    return bytes;
}

// Gives `path` the access list `entries` (in the system's order: owner, users, group, groups, mask,
// others), or its folders' default one; false where the file system keeps none.
bool setAcl(const QString& path, const std::vector<AclEntry>& entries, bool folderDefault = false) {
    const QByteArray bytes = aclBytes(entries);
    return ::setxattr(QFile::encodeName(path).constData(),
                      folderDefault ? "system.posix_acl_default" : "system.posix_acl_access",
                      bytes.constData(), size_t(bytes.size()), 0) == 0;
}

QByteArray aclOf(const QString& path) {
    char bytes[1024];
    const ssize_t size =
        ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", bytes, sizeof bytes);
    return size > 0 ? QByteArray(bytes, size) : QByteArray();
}

// The temporaries a killed write left in `folder`.
QStringList temporariesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.~audesp-*")}, QDir::Files | QDir::Hidden);
}

// A private file (SENHA, group 640) replaced by its group's writer, the ini's save and a document's
// writer alike, stopped at every call from its temporary's making to its first byte: the temporary
// never lets in anyone the old file kept out, and C, outside the group, cannot open it to read the
// text written later.
TEST(SharedIniFile, ANewTextIsReadByNobodyTheOldFileKeptOut) {
    if (::geteuid() != 0 || !test::killPointsSupported())
        GTEST_SKIP() << "only the administrator, on a machine whose system calls a test can stop, can "
                        "run a test as other users";
    const QByteArray secret = kOld + "[FIREBIRD]\r\nSENHA=segredo\r\n";
    const struct {
        const char* name;
        std::function<void(const QString&)> save;
    } writers[] = {
        {"the settings' save",
         [](const QString& path) { IniFile::write(path, kClient, QStringLiteral("ENTIDADE"), "1"); }},
        {"a document's writer", [&secret](const QString& path) { replaceFile(path, secret + "X=1\r\n"); }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const UsersInstallation site;
        const QString ini = site.ini();
        const auto work = [&] { writer.save(ini); };
        UsersInstallation::place(ini, secret, kUserA.uid, kSharing, 0640);
        const std::vector<test::FileCall> calls = test::fileCalls(work);
        std::size_t made = 0;
        while (made < calls.size() && !(calls[made].number == SYS_openat || calls[made].number == SYS_open))
            ++made;
        std::size_t firstWrite = made;
        while (firstWrite < calls.size() && !calls[firstWrite].write)
            ++firstWrite;
        ASSERT_LT(firstWrite, calls.size());
        for (std::size_t call = made + 1; call <= firstWrite; ++call) {
            SCOPED_TRACE(testing::Message() << "stopped at call " << call);
            UsersInstallation::place(ini, secret, kUserA.uid, kSharing, 0640);
            for (const QString& left : temporariesIn(site.program()))
                QFile::remove(site.program() + left);
            ASSERT_TRUE(test::runKilled(work, {call, std::nullopt}));
            const QStringList left = temporariesIn(site.program());
            ASSERT_EQ(left.size(), 1);
            const struct stat temporary = statOf(site.program() + left.front());
            EXPECT_TRUE((temporary.st_mode & 077) == 0 ||
                        (temporary.st_gid == kSharing && (temporary.st_mode & 07777) == 0640))
                << std::oct << (temporary.st_mode & 07777) << " group " << std::dec << temporary.st_gid;
            const QString path = site.program() + left.front();
            const Outcome opened = site.as(kUserC, [&] {
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
                if (fd >= 0)
                    ::close(fd);
                return fd >= 0 ? QStringLiteral("opened") : QStringLiteral("refused");
            });
            EXPECT_EQ(opened.text, "refused");
        }
    }
}

// A named user's access list entry on the shared file (C, outside the group, may read it) stays
// through another user's save, and C reads the saved value; with a group entry the new file could
// not keep (A outside the file's group), the save is refused and the refusal names the access list.
TEST(SharedIniFile, ASaveKeepsTheFilesAccessListOrIsRefusedSayingWhy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    {
        SCOPED_TRACE("C named in the list");
        const UsersInstallation site;
        UsersInstallation::place(site.ini(), kOld, 0, kSharing, 0660);
        if (!setAcl(site.ini(), {{kAclOwner, 6, kNoId},
                                 {kAclUser, 4, kUserC.uid},
                                 {kAclOwningGroup, 6, kNoId},
                                 {kAclMask, 6, kNoId},
                                 {kAclOthers, 0, kNoId}}))
            GTEST_SKIP() << "this file system keeps no access lists";
        const QByteArray acl = aclOf(site.ini());
        const Outcome saved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "1"));
        ASSERT_TRUE(saved.ok) << saved.text.toStdString();
        EXPECT_EQ(aclOf(site.ini()), acl);
        EXPECT_EQ(statOf(site.ini()).st_mode & 07777, 0660u);
        const Outcome cReads = site.as(kUserC, reading(site.ini(), kClient, QStringLiteral("ENTIDADE")));
        EXPECT_TRUE(cReads.ok) << cReads.text.toStdString();
        EXPECT_EQ(cReads.text, "1");
    }
    // The program folder root's, A named in its list and in the file's: the file's group entry
    // (what root's group may do) is the others', so nothing changes for anyone: saved. With the
    // group's own entry rw, A's new file would take it from root's group: refused, naming the list.
    for (const quint16 groupEntry : {quint16(4), quint16(6)}) {
        SCOPED_TRACE(testing::Message() << "the group's entry " << groupEntry);
        const UsersInstallation site;
        UsersInstallation::makeFolder(site.program(), 0, 0, 0755);
        ASSERT_TRUE(setAcl(site.program(), {{kAclOwner, 7, kNoId},
                                            {kAclUser, 7, kUserA.uid},
                                            {kAclOwningGroup, 5, kNoId},
                                            {kAclMask, 7, kNoId},
                                            {kAclOthers, 5, kNoId}}));
        UsersInstallation::place(site.ini(), kOld, 0, 0, 0664);
        ASSERT_TRUE(setAcl(site.ini(), {{kAclOwner, 6, kNoId},
                                        {kAclUser, 6, kUserA.uid},
                                        {kAclOwningGroup, groupEntry, kNoId},
                                        {kAclMask, 6, kNoId},
                                        {kAclOthers, 4, kNoId}}));
        const Outcome saved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "1"));
        if (groupEntry == 4) {
            ASSERT_TRUE(saved.ok) << saved.text.toStdString();
            EXPECT_EQ(site.as(kUserC, reading(site.ini(), kClient, QStringLiteral("ENTIDADE"))).text, "1");
            EXPECT_EQ(site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "2")).ok, true);
        } else {
            EXPECT_FALSE(saved.ok);
            EXPECT_TRUE(saved.text.contains(QStringLiteral("lista de acesso (ACL")))
                << saved.text.toStdString();
            EXPECT_FALSE(saved.text.contains(QStringLiteral("os usuários do grupo")))
                << saved.text.toStdString();
            EXPECT_EQ(contentOf(site.ini()), kOld);
        }
    }
}

// A file with a second name (a hard link) is not parted from it by a save: the settings' save and a
// document's writer refuse, say why, and both names keep the one file.
TEST(SharedIniFile, AHardLinkedFileIsNotPartedFromItsOtherName) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const struct {
        const char* name;
        std::function<QString(const QString&)> save;
    } writers[] = {
        {"the settings' save", [](const QString& path) { return saving(path, kClient, "ENTIDADE", "1")(); }},
        {"a document's writer",
         [](const QString& path) {
             replaceFile(path, "outro texto");
             return QString();
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const UsersInstallation site;
        const QString other = site.shared() + QStringLiteral("AUDESP.INI");
        UsersInstallation::place(site.ini(), kOld, 0, kSharing, 0660);
        ASSERT_EQ(::link(QFile::encodeName(site.ini()).constData(), QFile::encodeName(other).constData()), 0);
        const Outcome saved = site.as(kUserA, [&] { return writer.save(site.ini()); });
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.text.contains(QStringLiteral("vínculos físicos"))) << saved.text.toStdString();
        EXPECT_TRUE(saved.text.contains(site.ini())) << saved.text.toStdString();
        EXPECT_EQ(statOf(site.ini()).st_ino, statOf(other).st_ino);
        EXPECT_EQ(contentOf(other), kOld);
        EXPECT_EQ(QDir(site.program()).entryList(QDir::Files | QDir::Hidden), QStringList{"AUDESP.INI"});
    }
}

// A link in a folder that takes new files, to a file in one that takes none: the refusal names the
// folder that refuses (the target's) and the file itself, not the link's folder.
TEST(SharedIniFile, ARefusalThroughALinkNamesTheTargetsFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    const UsersInstallation site;
    const QString sharedIni = site.shared() + QStringLiteral("AUDESP.INI");
    UsersInstallation::place(sharedIni, kOld, 0, kSharing, 0666);
    ::chmod(QFile::encodeName(site.shared()).constData(), 0555);
    ASSERT_EQ(::symlink("../shared/AUDESP.INI", QFile::encodeName(site.ini()).constData()), 0);
    const Outcome saved = site.as(kUserA, saving(site.ini(), kClient, QStringLiteral("ENTIDADE"), "1"));
    EXPECT_FALSE(saved.ok);
    const QString sharedFolder = QFileInfo(sharedIni).canonicalPath();
    EXPECT_TRUE(saved.text.contains(QStringLiteral("a pasta %1 não aceita").arg(sharedFolder)))
        << saved.text.toStdString();
    EXPECT_TRUE(saved.text.contains(QFileInfo(sharedIni).canonicalFilePath())) << saved.text.toStdString();
    EXPECT_EQ(contentOf(sharedIni), kOld);
}

// A new file takes what its folder gives new files: the umask's permissions (the group of a folder
// it writes in given what the owner may), or the folder's default access list, whose named user (C)
// then reads it; never the temporary's private permissions.
TEST(SharedIniFile, ANewFileTakesWhatItsFolderGivesNewFiles) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can run a test as other users";
    for (const bool folderList : {false, true}) {
        SCOPED_TRACE(folderList ? "a folder with a default access list" : "the umask");
        const UsersInstallation site;
        if (folderList && !setAcl(site.program(),
                                  {{kAclOwner, 7, kNoId},
                                   {kAclUser, 5, kUserC.uid},
                                   {kAclOwningGroup, 7, kNoId},
                                   {kAclMask, 7, kNoId},
                                   {kAclOthers, 0, kNoId}},
                                  true))
            GTEST_SKIP() << "this file system keeps no access lists";
        const Outcome saved = site.as(kUserA, [&] {
            ::umask(027);
            replaceFile(site.program() + QStringLiteral("NOVO.XML"), "<a/>");
            return QString();
        });
        ASSERT_TRUE(saved.ok) << saved.text.toStdString();
        const struct stat made = statOf(site.program() + QStringLiteral("NOVO.XML"));
        EXPECT_EQ(made.st_mode & 07777, 0660u);
        const Outcome cReads = site.as(kUserC, [&] {
            return QString::fromLatin1(contentOf(site.program() + QStringLiteral("NOVO.XML")));
        });
        EXPECT_EQ(cReads.ok, folderList) << cReads.text.toStdString();
    }
}

// An editor's save that lands while A's save puts its text on disk (its sync) is read again and kept.
TEST(SharedIniFile, AnEditorsSaveDuringTheSyncIsKept) {
    if (::geteuid() != 0 || !test::killPointsSupported())
        GTEST_SKIP() << "only the administrator, on a machine whose system calls a test can stop, can "
                        "run this test";
    const QByteArray edited = withKey(kOld, "CHAVE1=valor numero 1", "CHAVE1=do editor");
    const UsersInstallation site;
    const QString ini = site.ini();
    const auto aSaves = [&] {
        IniFile::write(ini, kClient, QStringLiteral("ENTIDADE"), QStringLiteral("12"));
    };
    UsersInstallation::place(ini, kOld, 0, kSharing, 0660);
    const std::vector<test::FileCall> calls = test::fileCalls(aSaves);
    std::size_t sync = writingOf(calls, withKey(kOld, "ENTIDADE=3", "ENTIDADE=12"));
    while (sync < calls.size() && calls[sync].number != SYS_fsync)
        ++sync;
    ASSERT_LT(sync, calls.size());
    UsersInstallation::place(ini, kOld, 0, kSharing, 0660);
    ASSERT_TRUE(test::runPausedAt(aSaves, sync, [&] {
        QFile file(ini);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || file.write(edited) != edited.size())
            throw std::runtime_error("the editor could not write");
    }));
    EXPECT_EQ(contentOf(ini), withKey(edited, "ENTIDADE=3", "ENTIDADE=12"));
}
