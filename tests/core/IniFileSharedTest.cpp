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

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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
class UserRun {
public:
    UserRun(const QString& config, const std::function<QString()>& work, int start = -1) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("fork");
        if (m_pid == 0) {
            ::close(out[0]);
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

} // namespace
