/*
 * Reads and changes an INI file in Windows-1252 while leaving every line it does not touch as it
 * was, byte for byte. The parser cuts the content into lines with their own endings, and lookups
 * scan those lines afresh each time, so there is no index to keep in step. A changed value is
 * checked, recorded as pending and applied to the lines in memory; the disk is untouched until
 * saving. Saving replays the pending settings, in order, on the content as it is read then, so
 * that other writers' changes to other keys survive.
 */
#include "core/settings/IniFile.h"

#include "core/settings/FileWrite.h"
#include "core/text/Cp1252.h"

#include <QDir>

#include <cerrno>
#include <stdexcept>

namespace audesp {
namespace {

// The first "]" closes the name and what follows is ignored: "[ Banco ] ; x" gives "Banco". An
// empty result may also come from "[]", so callers ask isSectionHeader() first.
QString sectionName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[')
        return {};
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return {};
    return fromCp1252(t.mid(1, close - 1)).trimmed();
}

bool isSectionHeader(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.contains(']');
}

// Splits "key=value"; false for comments and lines without '='.
bool splitKey(const QByteArray& line, QString& key, QByteArray& value) {
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.front() == ';')
        return false;
    // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". A ";" further along
    // the line stays part of the value.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    key = fromCp1252(line.left(eq)).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

// Takes off one matching pair of quotes, which lets a value keep outer spaces that splitKey()
// would trim. The size test keeps a lone quote from counting as both ends of a pair.
QString unquote(const QByteArray& raw) {
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        return fromCp1252(raw.mid(1, raw.size() - 2));
    return fromCp1252(raw);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A text the file can hold as it stands: one line, no NUL, every character in Windows-1252.
void checkWritable(const QString& path, const QString& what, const QString& text) {
    // A line break inside a text would be parsed at the next reading as a further line, perhaps
    // another key or section.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        throw IniFileError(
            QStringLiteral("%1 contém uma quebra de linha e não pode ser gravado em %2.").arg(what, path));
    if (text.contains(QChar(0)))
        throw IniFileError(
            QStringLiteral("%1 contém um caractere nulo e não pode ser gravado em %2.").arg(what, path));
    if (!fitsCp1252(text))
        throw IniFileError(
            QStringLiteral("%1 \"%2\" contém caracteres que o arquivo %3 não aceita; nada foi gravado.")
                .arg(what, text, path));
}

// A section or key name the file gives back as written: not empty, and without what would end it
// ("]" of a section, "=" of a key) or make its line a comment or a section.
void checkName(const QString& path, const QString& what, const QString& name, bool section) {
    // Lookups compare trimmed names, hence the refusal of outer spaces. A key "[x" with value "a]"
    // would make the line "[x=a]", which reads as a section header.
    const QString trimmed = name.trimmed();
    const bool broken =
        trimmed.isEmpty() || trimmed != name ||
        name.contains(section ? QLatin1Char(']') : QLatin1Char('=')) ||
        (!section && (name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';'))));
    if (broken)
        throw IniFileError(
            QStringLiteral("%1 \"%2\" não pode ser gravado em %3; nada foi gravado.").arg(what, name, path));
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {
    try {
        // A missing file is no error: the object stays without lines and each lookup gives its
        // fallback.
        if (const std::optional<QByteArray> read = readFile(m_path))
            parse(*read);
    } catch (const FileReadError& e) {
        // Its defaults would pass for its values: another database, another folder, without a word.
        // The remedy is the one that fits the cause.
        const QString remedy =
            e.errnum() == EACCES ? QStringLiteral(" Dê permissão de leitura nele aos usuários do programa.")
            : e.errnum() == ENOENT ? QStringLiteral(" Monte a pasta compartilhada ou corrija o vínculo.")
                                   : QString();
        throw IniFileError(QStringLiteral("O arquivo %1 não pôde ser lido (%2); as configurações dele não "
                                          "foram lidas.")
                               .arg(m_path, e.reason()) +
                           remedy);
    }
}

IniFile::IniFile(QString path, const QByteArray& content) : m_path(std::move(path)) {
    parse(content);
}

void IniFile::parse(const QByteArray& all) {
    m_lines.clear();
    // A byte-order mark that an editor put before the first section is not part of its name; it is
    // written back as it was.
    static const QByteArray bom("\xEF\xBB\xBF");
    m_bom = all.startsWith(bom) ? bom : QByteArray();
    qsizetype start = m_bom.size();
    // Lines end in CR LF, LF, or CR alone (an editor of old Macs), each kept as it was.
    while (start < all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r')
            ++end;
        // A last line without an ending is stored with an empty one, so "a=1\r\nb" gives "a=1"
        // with CR LF and "b" with nothing. Only the last line can be so, and apply() must end it
        // before adding another after it.
        if (end == all.size()) {
            m_lines.push_back({all.mid(start), {}});
            break;
        }
        const qsizetype endLength = all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1;
        m_lines.push_back({all.mid(start, end - start), all.mid(end, endLength)});
        start = end + endLength;
    }
}

// The first of several sections with the same name wins; keys in the later ones are not found.
int IniFile::findSection(const QString& section) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (isSectionHeader(m_lines[i].bytes) && sameName(sectionName(m_lines[i].bytes), section.trimmed()))
            return static_cast<int>(i);
    return -1;
}

// Gives the index just past the section's last line, which is the line count for the last section.
// `header` must be a valid index.
int IniFile::sectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < m_lines.size() && !isSectionHeader(m_lines[i].bytes))
        ++i;
    return static_cast<int>(i);
}

int IniFile::findKey(int header, const QString& key) const {
    const int end = sectionEnd(header);
    QString name;
    QByteArray raw;
    for (int i = header + 1; i < end; ++i)
        if (splitKey(m_lines[static_cast<size_t>(i)].bytes, name, raw) && sameName(name, key.trimmed()))
            return i;
    return -1;
}

// The fallback stands for a missing section or key only; a key written as "k=" gives an empty
// text.
QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const int header = findSection(section);
    if (header < 0)
        return fallback;
    const int at = findKey(header, key);
    if (at < 0)
        return fallback;
    QString name;
    QByteArray raw;
    splitKey(m_lines[static_cast<size_t>(at)].bytes, name, raw);
    return unquote(raw);
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) >= 0;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& l : m_lines)
        if (isSectionHeader(l.bytes))
            out << sectionName(l.bytes);
    return out;
}

// New lines take the first ending found in the file, or CR LF when there is none yet.
QByteArray IniFile::lineEnd() const {
    for (const Line& l : m_lines)
        if (!l.end.isEmpty())
            return l.end;
    return "\r\n";
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // All checks come before the recording, so a refused setting leaves neither a pending entry
    // nor a changed line.
    checkWritable(m_path, QStringLiteral("O nome da seção"), section);
    checkWritable(m_path, QStringLiteral("O nome da chave"), key);
    checkName(m_path, QStringLiteral("O nome da seção"), section, true);
    checkName(m_path, QStringLiteral("O nome da chave"), key, false);
    checkWritable(m_path, QStringLiteral("O valor da chave ") + key, value);
    m_set.push_back({section, key, value});
    apply(m_set.back());
}

void IniFile::apply(const Setting& setting) {
    const QByteArray end = lineEnd();
    int header = findSection(setting.section);
    if (header < 0) {
        // Without this, the new header would be joined to the file's unfinished last line.
        if (!m_lines.empty() && m_lines.back().end.isEmpty())
            m_lines.back().end = end;
        m_lines.push_back({"[" + toCp1252(setting.section) + "]", end});
        m_lines.push_back({toCp1252(setting.key) + "=" + toCp1252(setting.value), end});
        return;
    }
    const int at = findKey(header, setting.key);
    if (at >= 0) {
        Line& line = m_lines[static_cast<size_t>(at)];
        // A value the line already holds leaves it as it is, however it is spelt there.
        QString name;
        QByteArray raw;
        if (splitKey(line.bytes, name, raw) && unquote(raw) == setting.value)
            return;
        // Keep the key as the file spells it.
        line.bytes = line.bytes.left(line.bytes.indexOf('=') + 1) + toCp1252(setting.value);
        return;
    }
    // A new key goes after the section's last non-blank line.
    int insertAt = sectionEnd(header);
    // With "[A]", "x=1", a blank line and "[B]", the section ends at 3 and the key goes in at 2,
    // so the blank line still parts the sections. The bound keeps the key below its header.
    while (insertAt > header + 1 && m_lines[static_cast<size_t>(insertAt - 1)].bytes.trimmed().isEmpty())
        --insertAt;
    // This reference must not be used after the insertion, which may move the lines in memory.
    Line& before = m_lines[static_cast<size_t>(insertAt - 1)];
    if (before.end.isEmpty())
        before.end = end;
    m_lines.insert(m_lines.begin() + insertAt,
                   Line{toCp1252(setting.key) + "=" + toCp1252(setting.value), end});
}

QByteArray IniFile::content() const {
    QByteArray bytes = m_bom;
    for (const Line& l : m_lines)
        bytes += l.bytes + l.end;
    return bytes;
}

void IniFile::save() {
    std::vector<Line> written;
    // The change may run more than once, since updateFile() starts anew when the file changed
    // meanwhile; `written` then holds the last run. If it throws, the lines and pending settings
    // here stay as they were.
    update(m_path, [&](IniFile& now) {
        for (const Setting& setting : m_set)
            now.apply(setting);
        // apply() records nothing, and update() writes only when settings are recorded, so they
        // are copied over.
        now.m_set = m_set;
        written = now.m_lines;
    });
    m_lines = std::move(written);
    m_set.clear();
}

void IniFile::update(const QString& path, const std::function<void(IniFile&)>& change) {
    try {
        updateFile(path, [&](const std::optional<QByteArray>& current) -> std::optional<QByteArray> {
            // A missing file starts as empty content, so the first setting creates it. The object
            // is built from the bytes handed over, not from a second reading of the path.
            IniFile now(path, current.value_or(QByteArray()));
            change(now);
            // A value set as it stood changes nothing, and nothing is written for it.
            if (now.m_set.empty())
                return std::nullopt;
            return now.content();
        });
    } catch (const FileReadError& e) {
        throw IniFileError(QStringLiteral("O arquivo %1 não pôde ser lido (%2); nada foi gravado nele.")
                               .arg(path, e.reason()));
    }
}

QString IniFile::read(const QString& path, const QString& section, const QString& key,
                      const QString& fallback) {
    return IniFile(path).value(section, key, fallback);
}

void IniFile::write(const QString& path, const QString& section, const QString& key, const QString& value) {
    update(path, [&](IniFile& ini) { ini.setValue(section, key, value); });
}

QString findFileIgnoringCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // The exact spelling wins over one that differs in case. When neither exists, the path with
    // the name as given is returned, so the result need not exist.
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (sameName(entry, name))
            return dir.filePath(entry);
    return dir.filePath(name);
}

} // namespace audesp
