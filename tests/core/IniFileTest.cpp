#include "core/settings/IniFile.h"
#include "core/settings/FileWrite.h"
#include "core/text/Cp1252.h"
#include "support/FileConditions.h"
#include "support/KillPoints.h"
#include "support/PrintQt.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

using namespace audesp;

namespace {

const QByteArray kAudesp = "[PATH]\r\n"
                           "FILEPRODUCAO2014=C:\\Audesp\\\r\n"
                           "XSDOFICIAL=C:\\Coletor\\xsd\r\n"
                           "\r\n"
                           "[12345678000190]\r\n"
                           "DIR2014=C:\\Saida, Audesp\\2014\\\r\n"
                           "SIAFI_ITEM=12\r\n";

TEST(IniFile, WritingOneKeyChangesOnlyItsLine) {
    test::TempDir dir;
    dir.write("AUDESP.INI", kAudesp);
    IniFile::write(dir.file("AUDESP.INI"), "12345678000190", "siafi_item", "345");
    QByteArray expected = kAudesp;
    expected.replace("SIAFI_ITEM=12", "SIAFI_ITEM=345");
    EXPECT_EQ(dir.read("AUDESP.INI"), expected);

    EXPECT_EQ(IniFile::read(dir.file("AUDESP.INI"), "path", "fileproducao2014"), "C:\\Audesp\\");
    EXPECT_EQ(IniFile::read(dir.file("AUDESP.INI"), "12345678000190", "DIR2014"),
              "C:\\Saida, Audesp\\2014\\");
}

TEST(IniFile, NewKeysGoIntoTheirSectionAndNewSectionsAtTheEnd) {
    test::TempDir dir;
    dir.write("AUDESP.INI", kAudesp);
    IniFile ini(dir.file("AUDESP.INI"));
    ini.setValue("Path", "FILETESTE2014", "D:\\Teste\\");
    ini.setValue("NOVA", "K", "v");
    ini.save();
    const QByteArray expected = "[PATH]\r\n"
                                "FILEPRODUCAO2014=C:\\Audesp\\\r\n"
                                "XSDOFICIAL=C:\\Coletor\\xsd\r\n"
                                "FILETESTE2014=D:\\Teste\\\r\n"
                                "\r\n"
                                "[12345678000190]\r\n"
                                "DIR2014=C:\\Saida, Audesp\\2014\\\r\n"
                                "SIAFI_ITEM=12\r\n"
                                "[NOVA]\r\n"
                                "K=v\r\n";
    EXPECT_EQ(dir.read("AUDESP.INI"), expected);
}

TEST(IniFile, TextRoundTripsAsWindows1252) {
    test::TempDir dir;
    const QString text = QStringLiteral("ção€");
    IniFile::write(dir.file("AUDESP.INI"), "S", "K", text);
    EXPECT_EQ(dir.read("AUDESP.INI"), QByteArray("[S]\r\nK=\xE7\xE3o\x80\r\n"));
    EXPECT_EQ(IniFile::read(dir.file("AUDESP.INI"), "S", "K"), text);
}

TEST(IniFile, MissingFileSectionOrKeyReadsAsTheDefault) {
    test::TempDir dir;
    EXPECT_EQ(IniFile::read(dir.file("none.ini"), "DURV", "ano", "2014"), "2014");
    dir.write("x.ini", "; comment=1\n[DURV]\n  Ano = 2016  \nQ=\"quoted\"\n");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "DURV", "comment", "none"), "none");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "OTHER", "ano", "d"), "d");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "durv", "ANO"), "2016");
    EXPECT_EQ(IniFile::read(dir.file("x.ini"), "durv", "Q"), "quoted");
}

// Every refused write leaves the file byte for byte as it was and says why.
TEST(IniFile, RefusedWritesLeaveTheFileAsItWas) {
    enum class Condition { None, Unreadable, NearlyFullDisk, FullDisk, ReadOnlyFolder };
    const struct {
        const char* name;
        Condition condition;
        QString value;
        const char* told; // part of the message
        QString section = QStringLiteral("PATH");
        QString key = QStringLiteral("FILEPRODUCAO2014");
    } cases[] = {
        // Read as empty and saved with one key, it would lose every other line.
        {"unreadable", Condition::Unreadable, QStringLiteral("C:\\Novo\\"), "não pôde ser lido"},
        // A line break would add lines of its own: here a login section.
        {"line feed", Condition::None, QStringLiteral("C:\\x\n[FIREBIRD]\nSENHA=1"), "quebra de linha"},
        {"carriage return", Condition::None, QStringLiteral("C:\\x\r"), "quebra de linha"},
        // It would come back as "?", another folder.
        {"outside Windows-1252", Condition::None, QStringLiteral("C:\\\u4E2D\u6587\\"),
         "\"C:\\\u4E2D\u6587\\\""},
        // The writing stops part way; the file written aside must not replace the old one.
        // The writing stops part way, or takes nothing at all: the system's cause, in Portuguese.
        {"short write", Condition::NearlyFullDisk, QStringLiteral("C:\\Novo\\"), "Arquivo muito grande"},
        {"zero-byte write", Condition::FullDisk, QStringLiteral("C:\\Novo\\"), "Arquivo muito grande"},
        // Names the file could not give back: they would read as another key or section.
        {"key with '='", Condition::None, QStringLiteral("1"), "\"K=SENHA\"", QStringLiteral("FIREBIRD"),
         QStringLiteral("K=SENHA")},
        {"section with ']'", Condition::None, QStringLiteral("1"), "\"FIREBIRD]x\"",
         QStringLiteral("FIREBIRD]x"), QStringLiteral("SENHA")},
        {"empty key", Condition::None, QStringLiteral("1"), "nome da chave", QStringLiteral("PATH"),
         QString()},
        {"NUL in a value", Condition::None, QStringLiteral("C:\\x") + QChar(0) + QStringLiteral("y"),
         "caractere nulo"},
        // Written over itself, a stop part way would leave it torn for every user: the way out is told.
        {"folder that takes no new files", Condition::ReadOnlyFolder, QStringLiteral("C:\\Novo\\"),
         "não aceita arquivos novos (Permissão negada), e o arquivo só é gravado por um arquivo novo"},
    };
    // The last line is longer than the writer's buffer and has no line end, so it goes out in a
    // single write of its own that the file-size limit cuts short.
    const QByteArray old = kAudesp + "LONGA=" + QByteArray(40000, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString path = dir.file("AUDESP.INI");
        dir.write("AUDESP.INI", old);
        if (c.condition == Condition::Unreadable) {
            ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0200), 0);
        }
        const bool readOnlyFolder = c.condition == Condition::ReadOnlyFolder;
        if (readOnlyFolder) {
            ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
        }
        QString message;
        try {
            std::optional<test::PermissionBitsHold> bits;
            std::optional<test::FileSizeLimit> limit;
            if (c.condition == Condition::Unreadable || readOnlyFolder)
                bits.emplace();
            if (c.condition == Condition::NearlyFullDisk)
                limit.emplace(20000);
            if (c.condition == Condition::FullDisk)
                limit.emplace(0);
            IniFile::write(path, c.section, c.key, c.value);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            message = QString::fromStdString(e.what());
        }
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.told))) << message.toStdString();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        chmod(QFile::encodeName(path).constData(), 0644);
        chmod(QFile::encodeName(dir.path()).constData(), 0755);
        EXPECT_EQ(dir.read("AUDESP.INI"), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"AUDESP.INI"});
    }
}

// kAudesp followed by a section of file names long enough to make it about `bytes` long.
QByteArray audespOfSize(qsizetype bytes) {
    QByteArray text = kAudesp + "[ARQUIVOS]\r\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "ARQ" + QByteArray::number(i) + "=C:\\Audesp\\2014\\BALANCETE_" + QByteArray::number(i) +
                ".XML\r\n";
    return text;
}

// Where a text that should be one of two first departs from each, for a readable failure.
std::string departures(const QByteArray& seen, const QByteArray& a, const QByteArray& b) {
    const auto from = [&](const QByteArray& other) {
        qsizetype i = 0;
        while (i < seen.size() && i < other.size() && seen[i] == other[i])
            ++i;
        return QByteArray::number(i);
    };
    return ("size " + QByteArray::number(seen.size()) + ", departs from the old text at " + from(a) +
            " and from the new at " + from(b))
        .toStdString();
}

// An AUDESP.INI and a write to it that one byte shortens early on, so that every later byte moves.
class KillableWrite {
public:
    explicit KillableWrite(qsizetype size)
        : m_path(m_dir.file("AUDESP.INI")), m_old(audespOfSize(size)),
          m_fresh(QByteArray(m_old).replace("SIAFI_ITEM=12\r\n", "SIAFI_ITEM=7\r\n")) {}

    const QString& path() const { return m_path; }
    const QByteArray& old() const { return m_old; }
    const QByteArray& fresh() const { return m_fresh; }
    QByteArray onDisk() const { return m_dir.read("AUDESP.INI"); }
    std::function<void()> write() const {
        return [path = m_path] { IniFile::write(path, "12345678000190", "SIAFI_ITEM", "7"); };
    }

    // Every run from the same start, so that the calls count alike.
    void reset() const { m_dir.write("AUDESP.INI", m_old); }

    // The index among `calls` of the one that writes the new text over the file.
    std::size_t writingOfTheNewText(const std::vector<test::FileCall>& calls) const {
        std::size_t i = 0;
        while (i < calls.size() && !(calls[i].write && calls[i].length == std::size_t(m_fresh.size())))
            ++i;
        return i;
    }

private:
    test::TempDir m_dir;
    QString m_path;
    QByteArray m_old;
    QByteArray m_fresh;
};

// A write killed at any point leaves the next reader and the next writer the old text or the new
// one, whole: never a new head on the old rest, nor the old tail after the new text; a large file
// as well.
TEST(IniFile, WriteKilledAtAnyPointLeavesOneWholeVersion) {
    if (!test::killPointsSupported())
        GTEST_SKIP() << "this machine's system calls cannot be stopped by a test";
    const struct {
        const char* name;
        qsizetype size;
        // Every file call, and writes stopped after one byte, half and all but one; or, to keep a
        // large file quick, only the calls from the writing of the new text on, and half of it.
        bool everyCall = true;
    } cases[] = {
        {"10 KB", 10 * 1024},
        {"6.9 MB", 6900 * 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KillableWrite file(c.size);
        test::TempDir scratch;
        const auto nextWrite = [](const QString& path) {
            IniFile::write(path, "PATH", "XSDOFICIAL", "D:\\xsd");
        };
        const auto afterNextWrite = [&](const QByteArray& text) {
            scratch.write("AUDESP.INI", text);
            nextWrite(scratch.file("AUDESP.INI"));
            return scratch.read("AUDESP.INI");
        };
        const QByteArray afterOld = afterNextWrite(file.old());
        const QByteArray afterFresh = afterNextWrite(file.fresh());

        file.reset();
        const std::vector<test::FileCall> calls = test::fileCalls(file.write());
        ASSERT_EQ(file.onDisk(), file.fresh());
        std::vector<test::KillPoint> points;
        for (std::size_t i = c.everyCall ? 0 : file.writingOfTheNewText(calls); i < calls.size(); ++i) {
            points.push_back({i, std::nullopt});
            const std::size_t length = calls[i].length;
            if (calls[i].write)
                for (const std::size_t part : {std::size_t(1), length / 2, length - 1})
                    if (part > 0 && part < length && (c.everyCall || part == length / 2))
                        points.push_back({i, part});
        }
        for (const test::KillPoint& point : points) {
            SCOPED_TRACE(testing::Message()
                         << "killed at file call " << point.call << " after "
                         << (point.written ? std::to_string(*point.written) + " bytes" : "none"));
            file.reset();
            ASSERT_TRUE(test::runKilled(file.write(), point));
            const QString item = IniFile::read(file.path(), "12345678000190", "SIAFI_ITEM");
            const QByteArray seen = file.onDisk();
            EXPECT_TRUE(seen == file.old() || seen == file.fresh())
                << departures(seen, file.old(), file.fresh());
            EXPECT_EQ(item, QString::fromLatin1(seen == file.fresh() ? "7" : "12"));
            nextWrite(file.path());
            const QByteArray after = file.onDisk();
            EXPECT_TRUE(after == afterOld || after == afterFresh) << departures(after, afterOld, afterFresh);
        }
    }
}

TEST(IniFile, FileNamesMatchWithoutRegardToCase) {
    test::TempDir dir;
    dir.write("DURV.INI", "[DURV]\r\nano=2015\r\n");
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Durv.ini"), dir.file("DURV.INI"));
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "Other.ini"), dir.file("Other.ini"));
}

TEST(Cp1252, UndefinedBytesAndUnmappableCharacters) {
    EXPECT_EQ(fromCp1252("\x81\x93x\x94"), QString(QChar(0x81)) + QChar(0x201C) + "x" + QChar(0x201D));
    EXPECT_EQ(toCp1252(QString(QChar(0x81)) + QChar(0x201C)), QByteArray("\x81\x93"));
    EXPECT_EQ(toCp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

// Plain ASCII takes a shorter road than accented text; both must give the same bytes and text.
TEST(Cp1252, AsciiAndAccentedTextRoundTrip) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("111000000"), QStringLiteral("111000000")},
        {QByteArray("a\0b", 3), QString::fromLatin1("a\0b", 3)},
        {QByteArray("\x7F"), QString(QChar(0x7F))},
        {QByteArray("Vila Esperan\xE7"
                    "a"),
         QStringLiteral("Vila Esperan\u00E7a")},
        {QByteArray("\x80 ok"), QStringLiteral("\u20AC ok")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromCp1252(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(toCp1252(c.text), c.bytes) << c.bytes.toHex().constData();
    }
}

} // namespace

// What a write left when the program was killed between writing and renaming goes when the
// folder is next written, by an ini key or a document, however young; another run's file in the
// making (which its writer holds) stays, and so does every file a person or another program keeps
// there, however its name looks.
TEST(FileWrite, OnlyOurOwnLeftoverTemporariesGoWhenTheFolderIsNextWritten) {
    const struct {
        const char* name;
        bool old;
        bool stays;
        bool held = false;
    } files[] = {
        {"AUDESP.INI.~audesp-1a2b3c.tmp", true, false}, // ours, left by a killed write
        {"doc.XML.~audesp-k1ll3d.tmp", false, false},   // just left by a killed write
        {"doc.XML.~audesp-zz9.tmp", false, true, true}, // another run is writing it
        // The user's copies and backups, and other programs' files.
        {"AUDESP.INI.bak2023", true, true},
        {"AUDESP.INI.copia1", true, true},
        {"BALANCETE.XML.marco3", true, true},
        {"BALANCETE.XML.bkp2016", true, true},
        {"planilha.xlsx.jan2016", true, true},
        {"dados.tar.gz.part01", true, true},
        {"doc.XML.q3hk8o", true, true},
        {"AUDESP.INI.~1a2b3c", true, true},
        {"relatorio.xml.backup", true, true},
        {"relatorio.xml.bak1", true, true},
        {"notas.txt", true, true},
    };
    const std::pair<const char*, std::function<void(const QString& folder)>> writes[] = {
        {"an ini key",
         [](const QString& folder) { IniFile::write(folder + "/AUDESP.INI", "PATH", "X", "1"); }},
        {"a document", [](const QString& folder) { replaceFile(folder + "/AUDESP_BALANCETE.XML", "<a/>"); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        test::TempDir dir;
        std::vector<std::unique_ptr<QFile>> writers;
        for (const auto& f : files) {
            dir.write(QString::fromLatin1(f.name), "x");
            if (f.held) {
                writers.push_back(std::make_unique<QFile>(dir.file(QString::fromLatin1(f.name))));
                ASSERT_TRUE(writers.back()->open(QIODevice::ReadWrite));
                ASSERT_EQ(flock(writers.back()->handle(), LOCK_EX), 0);
            }
            if (f.old) {
                const time_t elevenMinutesAgo = time(nullptr) - 11 * 60;
                const utimbuf times{elevenMinutesAgo, elevenMinutesAgo};
                ASSERT_EQ(utime(QFile::encodeName(dir.file(QString::fromLatin1(f.name))).constData(), &times),
                          0);
            }
        }
        write(dir.path());
        QStringList expected;
        for (const auto& f : files)
            if (f.stays)
                expected << QString::fromLatin1(f.name);
        QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        present.removeOne(QStringLiteral("AUDESP.INI"));
        present.removeOne(QStringLiteral("AUDESP_BALANCETE.XML"));
        expected.sort();
        present.sort();
        EXPECT_EQ(present, expected);
    }
}

// Every file the program replaces whole (a document, the recent-files list, a dataset's file) keeps
// what others share it by: its group and permissions, and a link to it stays a link, the file it
// names taking the text; a link that names no file is not replaced by a file nobody shares.
TEST(FileWrite, AReplacedFileKeepsItsGroupPermissionsAndLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give a file another group";
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("compartilhada")));
    const QString shared = dir.file(QStringLiteral("compartilhada/BALANCETE.XML"));
    dir.write(QStringLiteral("compartilhada/BALANCETE.XML"), "<antigo/>");
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, 51000), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    const QString link = dir.file(QStringLiteral("BALANCETE.XML"));
    ASSERT_TRUE(QFile::link(shared, link));
    replaceFile(link, "<novo/>");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read(QStringLiteral("compartilhada/BALANCETE.XML")), "<novo/>");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &status), 0);
    EXPECT_EQ(status.st_gid, 51000u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    ASSERT_TRUE(QFile::remove(shared));
    EXPECT_THROW(replaceFile(link, "<outro/>"), FileWriteError);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(shared));
}

// A file an editor saved with a UTF-8 byte-order mark or with old Mac line ends (CR alone) reads
// its keys (Durv.ini's year, say), and a save changes one line and keeps the rest as it was.
TEST(IniFile, AByteOrderMarkOrCrLineEndsReadAndStayAsWritten) {
    const struct {
        const char* name;
        QByteArray text;
        QByteArray saved;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF[DURV]\r\nAno=2016\r\nServidor=srv\r\n",
         "\xEF\xBB\xBF[DURV]\r\nAno=2017\r\nServidor=srv\r\n"},
        {"CR line ends", "[DURV]\rAno=2016\rServidor=srv\r", "[DURV]\rAno=2017\rServidor=srv\r"},
        {"both", "\xEF\xBB\xBF[DURV]\rAno=2016", "\xEF\xBB\xBF[DURV]\rAno=2017"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.write("Durv.ini", c.text);
        const QString path = dir.file("Durv.ini");
        EXPECT_EQ(IniFile::read(path, "DURV", "Ano"), "2016");
        IniFile::write(path, "DURV", "Ano", "2017");
        EXPECT_EQ(dir.read("Durv.ini"), c.saved);
    }
}

// A link whose file is not there (a share not mounted) is told, never read as the keys' defaults.
TEST(IniFile, ALinkToNoFileIsToldNotReadAsDefaults) {
    test::TempDir dir;
    const QString path = dir.file("AUDESP.INI");
    ASSERT_EQ(::symlink("../nao-montada/AUDESP.INI", QFile::encodeName(path).constData()), 0);
    try {
        (void)IniFile::read(path, "PATH", "PASTA_XML", "padrão");
        FAIL() << "read as defaults";
    } catch (const IniFileError& e) {
        const QString told = QString::fromUtf8(e.what());
        EXPECT_TRUE(told.contains(QStringLiteral("vínculo simbólico para"))) << e.what();
        EXPECT_TRUE(told.contains(path)) << e.what();
    }
    // A chain of links that never ends is told in Portuguese.
    const QString loop = dir.file("LOOP.INI");
    ASSERT_EQ(::symlink("LOOP.INI", QFile::encodeName(loop).constData()), 0);
    try {
        IniFile::write(loop, "PATH", "PASTA_XML", "x");
        FAIL() << "saved through a loop";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Vínculos simbólicos demais")))
            << e.what();
    }
}
