#pragma once

#include "core/xml/SafeXml.h"

#include <QByteArray>

#include <optional>
#include <vector>

// Where a place of the text the loader prepared stands in the user's file. The text as read keeps
// the file's lines and characters (its character set and line ends aside); the preparation then
// rewrites the root's start tag, breaks lines between tags and cleans a few characters. Each step
// records here what it did, so that the parser's and the loaders' places in the prepared text are
// told as the user finds them in the file.
namespace audesp::incorporation {

class SourcePositions {
public:
    // A line from 1; a column as libxml2 counts it (characters from 1).
    struct Place {
        int line = 0;
        int column = 0;
        bool operator==(const Place&) const = default;
    };

    // A piece of one line of a step's result that stood in its place as `original`: `length`
    // characters from `column` of `line` (a piece taken out has length 0).
    struct Edit {
        int line = 0;
        int column = 0;
        int length = 0;
        QByteArray original;
    };

    // Recording, in the order the preparation runs. `utf8`: whether the text's characters are read
    // as UTF-8 (xml::decodedAsUtf8).
    // The root's start tag `original`, which began at `line` and `column`, became `replacement`.
    void rootReplaced(int line, int column, const QByteArray& original, const QByteArray& replacement,
                      bool utf8);
    // Line breaks were put between tags: `afterBreak[n]` tells whether line n + 1 of the result
    // begins after one of them.
    void linesBroken(std::vector<bool> afterBreak, bool utf8);
    // Characters were taken out or replaced, never a line end; `edits` in the order of the text.
    void cleaned(std::vector<Edit> edits, bool utf8);

    // Whether the preparation moved anything: otherwise every place is where it was.
    bool moved() const { return m_root || !m_afterBreak.empty() || !m_cleanings.empty(); }

    // The line of the file that line `line` of the prepared text came from.
    int originalLine(int line) const;
    // The place in the file of a place of `prepared` (the text these records describe).
    Place original(const QByteArray& prepared, Place at) const;
    // The text of line `line` of the file, rebuilt from `prepared`, shortened around `column` when
    // it is long (xml::lineText).
    QString originalLineText(const QByteArray& prepared, int line, int column) const;
    // A problem found in `prepared` as the user finds it in the file: its line, column and text.
    xml::XmlProblem original(const QByteArray& prepared, xml::XmlProblem problem) const;

private:
    struct Root {
        int line = 0;
        int column = 0;
        int originalLines = 1; // lines the original tag spans
        int lines = 1;         // lines the replacement spans
        int originalEnd = 0;   // the column after the original tag, on its last line
        int end = 0;           // the column after the replacement, on its last line
        QByteArray original;
        QByteArray replacement;
    };

    struct Window;

    int breaksUpTo(int line) const; // break-started lines among lines 1 to `line`
    int brokenLineStart(int line) const;
    int firstPreparedLine(int line) const; // the first prepared line of a line before the breaks
    int cleanedWidth(int line) const;
    QByteArray uncleaned(QByteArrayView line, int number) const;
    void streamLine(const QByteArray& prepared, int line, int from, int to, Window& window) const;
    void streamOriginalLine(const QByteArray& prepared, int line, Window& window) const;

    bool m_utf8 = true;
    std::optional<Root> m_root;
    std::vector<bool> m_afterBreak;
    std::vector<int> m_breaksBefore; // per block of kBlock lines: break-started lines before it
    std::vector<std::vector<Edit>> m_cleanings;
};

} // namespace audesp::incorporation
