#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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
// other modules of the suite also keep stays as it was. Every write applies its keys to the file
// as it stands then, under the file's lock (updateFile), so that users saving at once keep each
// other's keys.
class IniFile {
public:
    // Reads `path`; a missing file reads as empty. Throws IniFileError when the file exists but
    // cannot be read: its keys' defaults must not pass for its values.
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

    // Writes the keys set since the reading (or the last save) into the file as it stands now, which
    // this document then holds; nothing is written when the file already holds them (see updateFile,
    // which also says what a shared file keeps). Throws IniFileError when the file exists but cannot
    // be read and FileWriteError when it cannot be written (a folder that takes no new files, a
    // read-only file, a group or owner this user cannot keep among the causes); the file stays as it
    // was, and so do the keys to save.
    void save();

    // Runs `change` on the file as it stands, under its lock, and writes what it set; nothing is
    // written when the file already holds it. `change` may run more than once, on the file as
    // another program left it meanwhile. Throws as save() does, and whatever `change` throws.
    static void update(const QString& path, const std::function<void(IniFile&)>& change);

    // One read of one key, as every caller that must see the file's current state does. Throws
    // IniFileError as the constructor does.
    static QString read(const QString& path, const QString& section, const QString& key,
                        const QString& fallback = {});
    // Sets one key in the file as it stands.
    static void write(const QString& path, const QString& section, const QString& key, const QString& value);

private:
    struct Setting {
        QString section;
        QString key;
        QString value;
    };
    IniFile(QString path, const QByteArray& content);
    void parse(const QByteArray& all);
    void apply(const Setting& setting);
    QByteArray content() const;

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
    QByteArray m_bom;           // a UTF-8 byte-order mark the file began with, kept
    std::vector<Setting> m_set; // since the reading or the last save
};

// The path of the file or folder `name` inside `folder`, matched without regard to case when the
// exact name does not exist (the suite writes "Durv.ini" and "DURV.INI" alike, the court's schema
// package "cadcontabeis" and "CADCONTABEIS"); the exact name when neither exists.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace audesp
