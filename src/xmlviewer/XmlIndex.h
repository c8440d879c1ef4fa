#pragma once

#include "core/app/UserInteraction.h"
#include "core/xml/SafeXml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An XML file opened for reading, however large: read once into memory (never mapped, so that
// another program shortening the file cannot pull it away), never copied into widgets, indexed in
// one pass by line and by element so that a view reads only what it shows.
namespace audesp::xmlviewer {

class XmlIndex {
public:
    struct Element {
        qint64 offset;      // of its '<'
        qint32 parent;      // -1 for a top-level element
        qint32 nextSibling; // -1 for the last child
    };

    // Reads `path` as the loader of other entities' documents reads a file, indexes it and reads it
    // through the hardened parser for its well-formedness status; a text the loader refuses is shown
    // with that refusal as its problem. Returns null when the user cancelled through `progress`.
    // Throws xml::XmlReadError when the file cannot be read, is no regular file or changes while it
    // is read.
    static std::unique_ptr<XmlIndex> open(const QString& path, WorkProgress& progress);

    const QString& path() const { return m_path; }
    qint64 size() const { return m_text.size(); }
    // Whether the file on disk holds now the bytes that were read: read again and compared, since a
    // copy that keeps size and modification time (cp -p, rsync, an unzip) says nothing by them. A
    // file gone or unreadable does not. Nullopt when cancelled through `progress`.
    std::optional<bool> matchesDisk(WorkProgress& progress) const;

    // The text is shown and searched by rows: a row is a line of the file, except that a line
    // longer than 1 MiB (a document written on one line) goes on over several rows, so that a
    // row paints at once and nothing of the line is left out.
    int lineCount() const { return int(m_lineStarts.size()); }
    // Row `line` (from 0) decoded as the file declares, without its line break.
    QString line(int line) const;
    // Row `line` goes on with the next one: the line break comes later.
    bool continuesOnNextRow(int line) const;
    // The longest row's length in bytes, for the view's width.
    qint64 longestLine() const { return m_longestLine; }
    // The row (from 0) holding byte `offset`.
    int lineOf(qint64 offset) const;
    // Where the file's line `fileLine` (from 0) and character `column` (from 0) are shown.
    struct RowPlace {
        int row;
        int column;
    };
    RowPlace rowOf(int fileLine, int column) const;

    const std::vector<Element>& elements() const { return m_elements; }
    bool hasChildren(qint32 element) const;
    // The element's qualified name, read from its start tag.
    QString name(qint32 element) const;
    // The text it holds as the loader stores it (references resolved, CDATA sections' text, the
    // text on both sides of a comment), its blanks run together and shortened to 200 characters;
    // empty for an element with children.
    QString value(qint32 element) const;

    // The first well-formedness problem; none for a well-formed file.
    const std::optional<xml::XmlProblem>& problem() const { return m_problem; }
    // The root element's namespace as the parser resolved it.
    const QString& rootNamespace() const { return m_rootNamespace; }
    // The root element's local name.
    const QString& rootName() const { return m_rootName; }
    // The root's xsi:schemaLocation from its first white space on, left-trimmed, else its
    // xsi:noNamespaceSchemaLocation; empty when it has neither.
    QString schemaReference() const;

    // The text as the loader reads it: the file's bytes, without a byte-order mark (the text then
    // declared UTF-8), in Windows-1252 when another character set was declared, a carriage return
    // alone made a line feed. For a text the loader refuses, its UTF-8 form, which no reader takes.
    const QByteArray& text() const { return m_text; }

private:
    XmlIndex() = default;
    bool readFile(WorkProgress& progress);
    void takeText(QByteArray bytes);
    // Another size or modification time than when it was opened, or gone.
    bool changedOnDisk() const;
    bool indexText(WorkProgress& progress);
    qint64 startTagEnd(qint64 offset) const;

    QString m_path;
    qint64 m_fileSize = 0;
    QDateTime m_modified;
    QByteArray m_text;
    QByteArray m_fileDigest; // of the file's bytes, where the text is not them
    std::function<QString(QByteArrayView)> m_decode;
    std::vector<qint64> m_lineStarts;
    std::vector<int> m_continuationRows; // ascending: rows that go on with a line of the row before
    qint64 m_longestLine = 0;
    std::vector<Element> m_elements;
    std::optional<xml::XmlProblem> m_problem;
    QString m_rootNamespace;
    QString m_rootName;
};

// The first line at or after `fromLine` (from 0) that holds `word`, case ignored, and the word's
// column there (from 1); nullopt when no line does or when cancelled through `progress`.
struct WordHit {
    int line;
    int column;
    bool operator==(const WordHit&) const = default;
};
std::optional<WordHit> findWord(const XmlIndex& index, const QString& word, int fromLine,
                                WorkProgress* progress = nullptr);

} // namespace audesp::xmlviewer
