#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace audesp {

// An ini file that cannot be written, or a value it cannot hold; the message says which and why.
class IniFileError : public std::runtime_error {
public:
    explicit IniFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An ini file with the semantics of the Windows profile routines the suite's files were made
// with: section and key names compared without regard to case, values raw (backslashes, commas
// and inner blanks kept, outer blanks trimmed, one pair of enclosing quotes removed), bytes in
// Windows-1252. Writing a key rewrites that one line only, so every other byte of a file that
// other modules of the suite also keep stays as it was.
class IniFile {
public:
    // Reads `path`, after undoing an in-place write of it that was killed (readSettledFile). A
    // missing file reads as empty; so does one that exists but cannot be read, which save() then
    // refuses to write over.
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    QStringList sections() const;

    // Changes the document in memory; save() writes it. A name or value with a line break (it
    // would add lines of its own) or with a character Windows-1252 lacks (it would come back
    // changed) throws IniFileError and changes nothing.
    void setValue(const QString& section, const QString& key, const QString& value);

    // Writes through a temporary file renamed over the target; a file whose folder takes no new
    // files is written over in place, with a copy kept in the user's folder until it is whole
    // (replaceOrOverwriteFile). Throws IniFileError when the file existed but could not be read (it
    // is left untouched) and FileWriteError when the writing fails (the old file stays).
    void save() const;

    // One read of one key, as every caller that must see the file's current state does.
    static QString read(const QString& path, const QString& section, const QString& key,
                        const QString& fallback = {});
    // Reads, changes one key and writes back.
    static void write(const QString& path, const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QByteArray bytes; // without the line end
        QByteArray end;   // "\r\n", "\n" or empty on the last line
    };
    // Index of the section header line, or -1.
    int findSection(const QString& section) const;
    // Index of the key line inside the section starting after `header`, or -1.
    int findKey(int header, const QString& key) const;
    int sectionEnd(int header) const;
    QByteArray lineEnd() const;

    QString m_path;
    std::vector<Line> m_lines;
    std::optional<QString> m_unreadable; // why an existing file could not be read
};

// The path of the file or folder `name` inside `folder`, matched without regard to case when the
// exact name does not exist (the suite writes "Durv.ini" and "DURV.INI" alike, the court's schema
// package "cadcontabeis" and "CADCONTABEIS"); the exact name when neither exists.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace audesp
