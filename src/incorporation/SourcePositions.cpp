#include "incorporation/SourcePositions.h"

#include <algorithm>

namespace audesp::incorporation {
namespace {

// Lines per block of the counts of break-started lines before each block.
constexpr std::size_t kBlock = 256;

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters as libxml2 counts them in a column.
int charsIn(QByteArrayView bytes, bool utf8) {
    if (!utf8)
        return int(bytes.size());
    return int(std::count_if(bytes.begin(), bytes.end(), [](char c) { return !continuation(c); }));
}

// Where character `column` (from 1) of `line` begins; the line's end past its last character.
qsizetype byteOf(QByteArrayView line, int column, bool utf8) {
    if (column <= 1)
        return 0;
    if (!utf8)
        return std::min<qsizetype>(column - 1, line.size());
    int chars = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (!continuation(line[i]) && ++chars == column)
            return i;
    return line.size();
}

// Where line `line` (from 1) of `text` begins; the text's end past its last line.
qsizetype lineStart(const QByteArray& text, int line) {
    qsizetype at = 0;
    for (int n = 1; n < line; ++n) {
        at = text.indexOf('\n', at);
        if (at < 0)
            return text.size();
        ++at;
    }
    return at;
}

// The line of `text` that begins at `at`, without its end; `at` moves to the next line.
QByteArrayView nextLine(const QByteArray& text, qsizetype& at) {
    const qsizetype end = text.indexOf('\n', at);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QByteArrayView line = QByteArrayView(text).sliced(at, stop - at);
    at = end < 0 ? text.size() : end + 1;
    return line;
}

// How much of a line around a column its text shows (xml::lineText shows less).
constexpr int kShownAround = 1000;

// The edits of `stage` on `line`.
std::pair<std::vector<SourcePositions::Edit>::const_iterator,
          std::vector<SourcePositions::Edit>::const_iterator>
editsOn(const std::vector<SourcePositions::Edit>& stage, int line) {
    const auto first = std::partition_point(stage.begin(), stage.end(),
                                            [line](const SourcePositions::Edit& e) { return e.line < line; });
    const auto last = std::partition_point(first, stage.end(),
                                           [line](const SourcePositions::Edit& e) { return e.line == line; });
    return {first, last};
}

} // namespace

// The characters of a line of the file from `from` up to, not including, `to` (from 0), gathered
// piece by piece as the line is rebuilt: a line of a whole document is never held.
struct SourcePositions::Window {
    int from = 0;
    int to = 0;
    bool utf8 = true;
    int at = 0;     // characters of the line passed so far
    int start = -1; // the character the bytes kept begin with; -1 while none is kept
    QByteArray bytes;

    bool full() const { return at >= to; }
    // Whether `chars` more characters would reach into the window.
    bool reaches(int chars) const { return at + chars > from && at < to; }
    void skip(int chars) { at += chars; }
    void add(QByteArrayView piece) {
        const int chars = charsIn(piece, utf8);
        if (reaches(chars)) {
            if (start < 0)
                start = at;
            bytes += piece;
        }
        at += chars;
    }
};

void SourcePositions::rootReplaced(int line, int column, const QByteArray& original,
                                   const QByteArray& replacement, bool utf8) {
    m_utf8 = utf8;
    Root root;
    root.line = line;
    root.column = column;
    root.original = original;
    root.replacement = replacement;
    root.originalLines = int(original.count('\n')) + 1;
    root.lines = int(replacement.count('\n')) + 1;
    const auto end = [&](const QByteArray& tag, int lines) {
        if (lines == 1)
            return column + charsIn(tag, utf8);
        return charsIn(QByteArrayView(tag).sliced(tag.lastIndexOf('\n') + 1), utf8) + 1;
    };
    root.originalEnd = end(original, root.originalLines);
    root.end = end(replacement, root.lines);
    m_root = std::move(root);
}

void SourcePositions::linesBroken(std::vector<bool> afterBreak, bool utf8) {
    m_utf8 = utf8;
    m_afterBreak = std::move(afterBreak);
    m_breaksBefore.clear();
    int count = 0;
    for (std::size_t i = 0; i < m_afterBreak.size(); ++i) {
        if (i % kBlock == 0)
            m_breaksBefore.push_back(count);
        if (m_afterBreak[i])
            ++count;
    }
}

void SourcePositions::cleaned(std::vector<Edit> edits, bool utf8) {
    m_utf8 = utf8;
    if (!edits.empty())
        m_cleanings.push_back(std::move(edits));
}

int SourcePositions::breaksUpTo(int line) const {
    if (m_afterBreak.empty() || line < 1)
        return 0;
    const std::size_t last = std::min(std::size_t(line), m_afterBreak.size()) - 1;
    const std::size_t block = last / kBlock;
    int count = m_breaksBefore[block];
    for (std::size_t i = block * kBlock; i <= last; ++i)
        count += m_afterBreak[i] ? 1 : 0;
    return count;
}

int SourcePositions::brokenLineStart(int line) const {
    while (line > 1 && std::size_t(line - 1) < m_afterBreak.size() && m_afterBreak[std::size_t(line - 1)])
        --line;
    return line;
}

int SourcePositions::firstPreparedLine(int line) const {
    if (m_afterBreak.empty())
        return line;
    // The lines before a block that began no break: a count that only grows from block to block.
    const auto plainBefore = [this](std::size_t block) {
        return int(block * kBlock) - m_breaksBefore[block];
    };
    std::size_t low = 0;
    std::size_t high = m_breaksBefore.size();
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (plainBefore(middle) < line)
            low = middle;
        else
            high = middle;
    }
    int plain = plainBefore(low);
    for (std::size_t i = low * kBlock; i < m_afterBreak.size(); ++i)
        if (!m_afterBreak[i] && ++plain == line)
            return int(i) + 1;
    return int(m_afterBreak.size()) + line - plain;
}

int SourcePositions::cleanedWidth(int line) const {
    int width = 0;
    for (const std::vector<Edit>& stage : m_cleanings) {
        const auto [first, last] = editsOn(stage, line);
        for (auto e = first; e != last; ++e)
            width += charsIn(e->original, m_utf8) - e->length;
    }
    return width;
}

int SourcePositions::originalLine(int line) const {
    if (line < 1)
        return line;
    line -= breaksUpTo(line);
    if (m_root) {
        const Root& r = *m_root;
        const int last = r.line + r.lines - 1;
        if (line > last)
            line += r.originalLines - r.lines;
        else if (line == last)
            line = r.line + r.originalLines - 1;
        else if (line > r.line)
            line = r.line;
    }
    return line;
}

SourcePositions::Place SourcePositions::original(const QByteArray& prepared, Place at) const {
    if (at.line < 1 || !moved())
        return at;
    if (at.column < 1)
        return {originalLine(at.line), at.column};
    Place p = at;
    for (auto stage = m_cleanings.rbegin(); stage != m_cleanings.rend(); ++stage) {
        const auto [first, last] = editsOn(*stage, p.line);
        int shift = 0;
        for (auto e = first; e != last; ++e) {
            if (p.column < e->column)
                break;
            if (p.column < e->column + e->length) { // inside the piece: where it began
                p.column = e->column;
                break;
            }
            shift += charsIn(e->original, m_utf8) - e->length;
        }
        p.column += shift;
    }
    if (!m_afterBreak.empty()) {
        const int start = brokenLineStart(p.line);
        if (start < p.line) {
            qsizetype from = lineStart(prepared, start);
            for (int l = start; l < p.line; ++l) {
                QByteArrayView bytes = nextLine(prepared, from);
                if (bytes.endsWith('\r'))
                    bytes.chop(1);
                p.column += charsIn(bytes, m_utf8) + cleanedWidth(l);
            }
        }
        p.line -= breaksUpTo(p.line);
    }
    if (m_root) {
        const Root& r = *m_root;
        const int last = r.line + r.lines - 1;
        if (p.line > last) {
            p.line += r.originalLines - r.lines;
        } else if (p.line > r.line || (p.line == r.line && p.column >= r.column)) {
            if (p.line == last && p.column >= r.end) {
                p.column = r.originalEnd + (p.column - r.end);
                p.line = r.line + r.originalLines - 1;
            } else { // inside the tag the preparation wrote: where the file's own tag began
                p = {r.line, r.column};
            }
        }
    }
    return p;
}

QByteArray SourcePositions::uncleaned(QByteArrayView line, int number) const {
    QByteArray bytes = line.toByteArray();
    for (auto stage = m_cleanings.rbegin(); stage != m_cleanings.rend(); ++stage) {
        const auto [first, last] = editsOn(*stage, number);
        for (auto e = std::make_reverse_iterator(last); e != std::make_reverse_iterator(first); ++e) {
            const qsizetype from = byteOf(bytes, e->column, m_utf8);
            const qsizetype to = byteOf(bytes, e->column + e->length, m_utf8);
            bytes.replace(from, to - from, e->original);
        }
    }
    return bytes;
}

void SourcePositions::streamLine(const QByteArray& prepared, int line, int from, int to,
                                 Window& window) const {
    const int first = m_afterBreak.empty() ? line : firstPreparedLine(line);
    qsizetype at = lineStart(prepared, first);
    int chars = 0; // characters of the line before the preparation's pieces passed
    for (int l = first; !window.full(); ++l) {
        QByteArrayView raw = nextLine(prepared, at);
        const bool more = std::size_t(l) < m_afterBreak.size() && m_afterBreak[std::size_t(l)];
        if (more && raw.endsWith('\r'))
            raw.chop(1);
        const int width = charsIn(raw, m_utf8) + cleanedWidth(l);
        // The part of this piece from character `from` up to `to`.
        const int begin = std::clamp(from - 1 - chars, 0, width);
        const int end = to > 0 ? std::clamp(to - 1 - chars, 0, width) : width;
        if (begin < end) {
            if (window.reaches(end - begin)) {
                const QByteArray piece = uncleaned(raw, l);
                const qsizetype a = byteOf(piece, begin + 1, m_utf8);
                window.add(QByteArrayView(piece).sliced(a, byteOf(piece, end + 1, m_utf8) - a));
            } else {
                window.skip(end - begin);
            }
        }
        chars += width;
        if (!more || at >= prepared.size() || (to > 0 && chars >= to - 1))
            break;
    }
}

void SourcePositions::streamOriginalLine(const QByteArray& prepared, int line, Window& window) const {
    if (!m_root || line < m_root->line)
        return streamLine(prepared, line, 1, 0, window);
    const Root& r = *m_root;
    if (line >= r.line + r.originalLines)
        return streamLine(prepared, line - r.originalLines + r.lines, 1, 0, window);
    // A line of the file's own root tag: what shared its first line before it, and its last after it.
    const int n = line - r.line;
    if (n == 0)
        streamLine(prepared, r.line, 1, r.column, window);
    window.add(r.original.split('\n').value(n));
    if (n == r.originalLines - 1)
        streamLine(prepared, r.line + r.lines - 1, r.end, 0, window);
}

QString SourcePositions::originalLineText(const QByteArray& prepared, int line, int column) const {
    if (!moved())
        return xml::lineText(prepared, line, column);
    Window window;
    window.utf8 = m_utf8;
    window.from = std::max(0, column - 1 - kShownAround);
    window.to = std::max(column, 1) - 1 + kShownAround;
    streamOriginalLine(prepared, line, window);
    if (window.start < 0)
        return {};
    return xml::lineTextOf(prepared, window.bytes,
                           column < 1 ? 0 : int(byteOf(window.bytes, column - window.start, m_utf8)) + 1);
}

xml::XmlProblem SourcePositions::original(const QByteArray& prepared, xml::XmlProblem problem) const {
    if (problem.line < 1 || !moved())
        return problem;
    const Place place = original(prepared, Place{problem.line, problem.column});
    problem.line = place.line;
    problem.column = place.column;
    problem.lineText = originalLineText(prepared, place.line, place.column);
    return problem;
}

} // namespace audesp::incorporation
