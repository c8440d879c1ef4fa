/*
 * Loads an XML file into memory and answers questions about its rows and elements by offset,
 * decoding text only on request. Opening runs three stages in a fixed order: the bytes are read
 * and normalised, one pass records row starts and another the start tags, and the parser then
 * judges the text and names the root. The later queries use what those stages stored and change
 * nothing, and the offsets they work with refer to the normalised text, not to the file on disk.
 * Each stage takes a third of the progress and can be cancelled, which yields no index at all.
 */
#include "xmlviewer/XmlIndex.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace audesp::xmlviewer {
namespace {

constexpr qint64 kChunk = qint64(1) << 20;
// A cancel is looked at between blocks, so at most 8 MiB are read before it is noticed.
constexpr qint64 kReadBlock = qint64(8) << 20;
constexpr char kChangedWhileRead[] =
    "o arquivo foi alterado por outro programa durante a leitura; abra-o de novo.";
constexpr auto kDigest = QCryptographicHash::Sha1;
// The longest row in bytes: a file written on one line still paints at once.
constexpr qint64 kLineBytes = qint64(1) << 20;
constexpr int kValueChars = 200;
// What of an element's content is read for its value: enough for the characters shown, however
// they are written (references, bytes of UTF-8).
constexpr qint64 kValueBytes = 16 * kValueChars;

// All these delimiters are ASCII, so comparing single bytes cannot stop inside a multi-byte UTF-8
// character.
bool isNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

} // namespace

std::unique_ptr<XmlIndex> XmlIndex::open(const QString& path, WorkProgress& progress) {
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<XmlIndex> index(new XmlIndex);
    index->m_path = path;
    if (!index->readFile(progress))
        return nullptr;
    if (!index->indexText(progress))
        return nullptr;
    // What the loader refuses as it reads the file's text is the file's first problem.
    if (index->m_problem)
        return index;

    xml::StreamOptions options;
    bool rootSeen = false;
    // The first element reported is the root; later ones must not overwrite its name. Returning
    // true lets the parser go on to the end, which the well-formedness verdict needs.
    options.onElement = [&index, &rootSeen](const QString& localName, const QString& namespaceUri) {
        if (!rootSeen) {
            index->m_rootNamespace = namespaceUri;
            index->m_rootName = localName;
        }
        rootSeen = true;
        return true;
    };
    // Reading and indexing have used two thirds of the total: for a file of 30 MB the total is 90
    // MB and parsing starts at 60 MB.
    const qint64 before = 2 * index->m_fileSize;
    options.progress = [&progress, before](qint64 done, qint64) {
        progress.done = before + done;
        return !progress.cancelRequested;
    };
    const xml::StreamResult read = xml::readXmlStream(index->m_text, options);
    if (read.cancelled)
        return nullptr;
    index->m_problem = read.problem;
    return index;
}

// The first third of the progress: the file read in blocks, so that a cancel is heard.
bool XmlIndex::readFile(WorkProgress& progress) {
    QFile file;
    xml::openRegularFile(file, m_path);
    // Size and time are noted before the first byte is read, so that the check after the last byte
    // covers the whole reading.
    const QFileInfo info(m_path);
    m_fileSize = file.size();
    m_modified = info.lastModified();
    progress.total = 3 * m_fileSize;
    QByteArray bytes(m_fileSize, Qt::Uninitialized);
    for (qint64 at = 0; at < m_fileSize;) {
        // A read may return fewer bytes than asked for; the loop goes on from `at` until the size
        // noted at the start is reached.
        const qint64 got = file.read(bytes.data() + at, std::min(kReadBlock, m_fileSize - at));
        if (got < 0)
            throw xml::XmlReadError(m_path, file.errorString());
        // The end came before the noted size: the file was shortened, and the rest of the buffer
        // is still uninitialised.
        if (got == 0)
            throw xml::XmlReadError(m_path, QString::fromUtf8(kChangedWhileRead));
        at += got;
        progress.done = at;
        if (progress.cancelRequested)
            return false;
    }
    // One byte beyond the noted size reveals a file that grew. A rewrite of equal length shows by
    // its modification time.
    char more;
    if (file.read(&more, 1) != 0 || changedOnDisk())
        throw xml::XmlReadError(m_path, QString::fromUtf8(kChangedWhileRead));
    takeText(std::move(bytes));
    return true;
}

// The text as the loader reads it: its byte-order mark against its declaration, its character
// set, its lines. The buffer is shared, so the file's bytes are held twice only where that reading
// changes them; their digest then tells a file changed on disk.
void XmlIndex::takeText(QByteArray bytes) {
    // This second reference keeps the original bytes: a change made to the text through the moved
    // one detaches into a new buffer instead of altering these.
    const QByteArray file = bytes;
    try {
        m_text = xml::intakeText(std::move(bytes));
        m_decode = xml::pieceDecoder(m_text);
    } catch (const xml::XmlRefused& refused) {
        // A refused text is still indexed and shown. Its decoder is set here because pieceDecoder
        // may not have been reached.
        m_problem = refused.problem();
        m_text = xml::shownText(file);
        m_decode = [](QByteArrayView piece) { return QString::fromUtf8(piece); };
    }
    // The same address and length mean the text is the file's bytes unchanged. The digest then
    // stays empty, and matchesDisk takes that as the sign to compare with m_text directly.
    if (m_text.constData() != file.constData() || m_text.size() != file.size())
        m_fileDigest = QCryptographicHash::hash(file, kDigest);
}

bool XmlIndex::changedOnDisk() const {
    const QFileInfo now(m_path);
    return !now.exists() || now.size() != m_fileSize || now.lastModified() != m_modified;
}

// Two ways of comparing: byte by byte against m_text where the text is the file, by digest where
// normalising changed it. The first can stop at the first differing block, the second has to read
// to the end.
std::optional<bool> XmlIndex::matchesDisk(WorkProgress& progress) const {
    QFile file;
    try {
        xml::openRegularFile(file, m_path);
    } catch (const xml::XmlReadError&) {
        return false;
    }
    progress.total = m_fileSize;
    // The extra byte lets a small file that grew show it in the first read, and gives an empty
    // file a block of one byte, so that a read of 0 means its end.
    QByteArray block(std::min(kReadBlock, m_fileSize + 1), Qt::Uninitialized);
    QCryptographicHash digest(kDigest);
    qint64 at = 0;
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            return at == m_fileSize && (m_fileDigest.isEmpty() || digest.result() == m_fileDigest);
        // Checked before the comparison below, which would otherwise read past the end of m_text.
        if (got > m_fileSize - at)
            return false;
        const QByteArrayView read(block.constData(), got);
        if (!m_fileDigest.isEmpty())
            digest.addData(read);
        else if (std::memcmp(m_text.constData() + at, read.data(), size_t(got)) != 0)
            return false;
        at += got;
        progress.done = at;
        if (progress.cancelRequested)
            return std::nullopt;
    }
}

// Goes over the text twice, first for line feeds and then for '<', each taking half of this
// stage's progress. Expects the vectors to be empty, as they are on a new index.
bool XmlIndex::indexText(WorkProgress& progress) {
    const char* data = m_text.constData();
    const qint64 n = m_text.size();

    m_lineStarts.push_back(0);
    // A line too long for one row is cut between characters (a UTF-8 sequence stays whole).
    const auto cutLongLine = [&](qint64 lineEnd) {
        // A line of 2.5 MiB starting at 0 gets rows at 0, 1 MiB and 2 MiB, the last one half a MiB
        // long. A line of exactly 1 MiB stays whole, so `cut` lies before lineEnd and data[cut]
        // can be read.
        while (lineEnd - m_lineStarts.back() > kLineBytes) {
            qint64 cut = m_lineStarts.back() + kLineBytes;
            // UTF-8 continuation bytes have the form 10xxxxxx and a character has at most three of
            // them, so three steps back reach its first byte.
            for (int back = 0; back < 3 && (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80; ++back)
                --cut;
            // Before the push the size is the number of the row about to be added. Rows are added
            // in rising order, which keeps this list sorted for the binary search in
            // continuesOnNextRow.
            m_continuationRows.push_back(int(m_lineStarts.size()));
            m_lineStarts.push_back(cut);
        }
        m_longestLine = std::max(m_longestLine, lineEnd - m_lineStarts.back());
    };
    for (qint64 chunk = 0; chunk < n; chunk += kChunk) {
        const qint64 end = std::min(n, chunk + kChunk);
        for (qint64 at = chunk; at < end;) {
            const void* found = std::memchr(data + at, '\n', size_t(end - at));
            if (!found)
                break;
            const qint64 p = static_cast<const char*>(found) - data;
            // Has to come before the next start is pushed, because it measures from the last start
            // recorded.
            cutLongLine(p);
            m_lineStarts.push_back(p + 1);
            at = p + 1;
        }
        progress.done = m_fileSize + end / 2;
        if (progress.cancelRequested)
            return false;
    }
    // The last line has no line feed to end it. A text that ends with one gets an empty last row:
    // "a\n" has starts 0 and 2.
    cutLongLine(n);

    // Markup is told apart only as far as a well-formed file needs; the parser judges the rest.
    struct Open {
        qint32 index;
        qint32 lastChild;
    };
    // The elements whose end tag has not come yet, innermost last. Each remembers its latest child
    // so that the next one can be linked to it without a search.
    std::vector<Open> open;
    qint32 lastTop = -1;
    qint64 nextCheck = kChunk;
    // Markup that is never closed runs to the end of the text, which ends the scan.
    const auto skipPast = [&](qint64 from, const char* end) {
        const qsizetype at = m_text.indexOf(end, from);
        return at < 0 ? n : qint64(at + qsizetype(std::strlen(end)));
    };
    for (qint64 at = 0; at < n;) {
        const void* found = std::memchr(data + at, '<', size_t(n - at));
        if (!found)
            break;
        const qint64 p = static_cast<const char*>(found) - data;
        if (p >= nextCheck) {
            progress.done = m_fileSize + n / 2 + p / 2;
            if (progress.cancelRequested)
                return false;
            nextCheck = p + kChunk;
        }
        const auto startsWith = [&](const char* s) {
            const qint64 len = qint64(std::strlen(s));
            return p + len <= n && std::memcmp(data + p, s, size_t(len)) == 0;
        };
        // Comments and CDATA sections are tried before the general "<!", since a '>' inside them
        // does not end them and a '<' there starts no element.
        if (startsWith("<!--")) {
            at = skipPast(p, "-->");
        } else if (startsWith("<![CDATA[")) {
            at = skipPast(p, "]]>");
        } else if (startsWith("<?")) {
            at = skipPast(p, "?>");
        } else if (startsWith("<!")) {
            at = skipPast(p, ">");
        } else if (startsWith("</")) {
            // An end tag closes the innermost open element whatever its name; a surplus one is
            // ignored.
            if (!open.empty())
                open.pop_back();
            at = skipPast(p, ">");
        } else {
            // Elements are numbered in the order of their start tags, so a first child directly
            // follows its parent. hasChildren and the tree model rely on this.
            const auto me = qint32(m_elements.size());
            m_elements.push_back({p, open.empty() ? -1 : open.back().index, -1});
            // In <a><b/><c/></a>, b is 1 and c is 2: b becomes a's last child, then c is stored as
            // b's next sibling and takes its place. The reference points into `open`, so it must
            // be used before the push below can move the stack.
            qint32& previous = open.empty() ? lastTop : open.back().lastChild;
            if (previous >= 0)
                m_elements[size_t(previous)].nextSibling = me;
            previous = me;
            const qint64 end = xml::startTagEnd(m_text, p);
            // A start tag cut short by another '<' (not well formed) counts as empty.
            if (end < 0) {
                at = p + 1;
                continue;
            }
            // A tag ending in "/>" has no end tag to pop it, so it must not be pushed.
            if (data[end - 1] != '/')
                open.push_back({me, -1});
            at = end + 1;
        }
    }
    progress.done = m_fileSize + n;
    return !progress.cancelRequested;
}

// Without a closing '>' the end of the text is returned, so callers can use the result as a bound;
// value() recognises the case by it.
qint64 XmlIndex::startTagEnd(qint64 offset) const {
    const qint64 end = xml::startTagEnd(m_text, offset);
    return end < 0 ? m_text.size() : end;
}

QString XmlIndex::line(int line) const {
    if (line < 0 || line >= lineCount())
        return {};
    const qint64 start = m_lineStarts[size_t(line)];
    // A row cut from a long line ends in text, not in a line break, so nothing is trimmed from it.
    if (continuesOnNextRow(line)) {
        const qint64 end = m_lineStarts[size_t(line) + 1];
        return m_decode(QByteArrayView(m_text.constData() + start, end - start));
    }
    // For "ab\r\ncd" the second row starts at 4: leaving out the line feed gives 3, leaving out
    // the carriage return gives 2, and "ab" remains.
    qint64 end = line + 1 < lineCount() ? m_lineStarts[size_t(line) + 1] - 1 : m_text.size();
    if (end > start && m_text.at(end - 1) == '\r')
        --end;
    return m_decode(QByteArrayView(m_text.constData() + start, end - start));
}

bool XmlIndex::continuesOnNextRow(int line) const {
    return std::binary_search(m_continuationRows.begin(), m_continuationRows.end(), line + 1);
}

XmlIndex::RowPlace XmlIndex::rowOf(int fileLine, int column) const {
    int row = fileLine;
    for (const int continuation : m_continuationRows) {
        if (continuation > row)
            break;
        ++row;
    }
    // Columns count decoded characters, not bytes, so each row has to be decoded for its length.
    // The last row of the line keeps whatever column is left, even one beyond its end.
    while (continuesOnNextRow(row)) {
        const int length = int(line(row).size());
        if (column < length)
            break;
        column -= length;
        ++row;
    }
    return {row, column};
}

int XmlIndex::lineOf(qint64 offset) const {
    // Finds the first start beyond the offset; the row before it holds the byte. With starts 0, 5
    // and 9, offset 5 gives row 1.
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return int(after - m_lineStarts.begin()) - 1;
}

bool XmlIndex::hasChildren(qint32 element) const {
    // Children follow their parent directly in m_elements, so looking at the next element is
    // enough.
    const auto next = size_t(element) + 1;
    return next < m_elements.size() && m_elements[next].parent == element;
}

QString XmlIndex::name(qint32 element) const {
    const qint64 start = m_elements[size_t(element)].offset + 1;
    qint64 end = start;
    while (end < m_text.size() && !isNameEnd(m_text.at(end)))
        ++end;
    return m_decode(QByteArrayView(m_text.constData() + start, end - start));
}

QString XmlIndex::value(qint32 element) const {
    if (hasChildren(element))
        return {};
    // A tag that is cut short or closed by "/>" has no content to read.
    const qint64 tagEnd = startTagEnd(m_elements[size_t(element)].offset);
    if (tagEnd >= m_text.size() || m_text.at(tagEnd - 1) == '/')
        return {};
    // The element's character data and CDATA sections as written, up to its end tag (comments and
    // processing instructions hold none), as far as a row shows them; read as the loader reads them.
    const char* data = m_text.constData();
    const qint64 n = m_text.size();
    QString content;
    qint64 taken = 0;
    // A piece of character data, cut where the row has enough: never inside a reference or a
    // character.
    const auto take = [&](qint64 from, qint64 to) {
        // The budget of 3200 bytes is shared by all pieces of the element, so a long value costs
        // no more than a short scan.
        qint64 end = std::min(to, from + kValueBytes - taken);
        if (end < to) {
            while (end > from && (static_cast<unsigned char>(data[end]) & 0xC0) == 0x80)
                --end;
            // If the last '&' before the cut has its ';' at or after it, the cut would split a
            // reference such as &amp; and leave a fragment that cannot be resolved. The piece then
            // ends before the '&'.
            const qint64 amp = m_text.lastIndexOf('&', end - 1);
            if (amp >= from && m_text.indexOf(';', amp) >= end)
                end = amp;
        }
        content += m_decode(QByteArrayView(data + from, end - from));
        taken += end - from;
        return end == to;
    };
    for (qint64 at = tagEnd + 1; at < n && taken < kValueBytes;) {
        const void* found = std::memchr(data + at, '<', size_t(n - at));
        const qint64 p = found ? static_cast<const char*>(found) - data : n;
        if (!take(at, p) || p == n)
            break;
        const QByteArrayView rest(data + p, n - p);
        if (rest.startsWith("<!--") || rest.startsWith("<?")) {
            const qsizetype close = m_text.indexOf(rest.startsWith("<?") ? "?>" : "-->", p);
            at = close < 0 ? n : close + (rest.startsWith("<?") ? 2 : 3);
        } else if (rest.startsWith("<![CDATA[")) {
            const qsizetype close = m_text.indexOf("]]>", p + 9);
            // The section's marks are kept around its text so that characterData takes a '&' in it
            // literally. The closing mark is added even when the text was cut, which leaves the
            // section complete.
            content += QStringLiteral("<![CDATA[");
            take(p + 9, close < 0 ? n : close);
            content += QStringLiteral("]]>");
            at = close < 0 ? n : close + 3;
        } else {
            break; // its end tag, or markup a well-formed leaf does not hold
        }
    }
    // Content that cannot be resolved is shown as it is written. The blanks are run together
    // before the 200 characters are counted.
    QString text = xml::characterData(content).value_or(content).simplified();
    text.remove(QChar::ReplacementCharacter);
    return text.left(kValueChars);
}

QString XmlIndex::schemaReference() const {
    if (m_elements.empty())
        return {};
    const qint64 start = m_elements.front().offset;
    const QString tag = m_decode(QByteArrayView(m_text.constData() + start, startTagEnd(start) - start));
    // The prefix is whatever name the tag binds to the schema-instance namespace; it need not be
    // "xsi".
    static const QRegularExpression xsiPrefix(
        QStringLiteral("xmlns:([\\w.-]+)\\s*=\\s*[\"']http://www\\.w3\\.org/2001/XMLSchema-instance[\"']"));
    const auto prefix = xsiPrefix.match(tag);
    if (!prefix.hasMatch())
        return {};
    const auto attribute = [&](const QString& localName) -> std::optional<QString> {
        // The blank required in front keeps the name from matching the tail of a longer one. The
        // prefix is escaped because it may contain a dot.
        const QRegularExpression pattern(QStringLiteral("(?:^|\\s)%1:%2\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')")
                                             .arg(QRegularExpression::escape(prefix.captured(1)), localName));
        const auto match = pattern.match(tag);
        if (!match.hasMatch())
            return std::nullopt;
        // The group for the other kind of quote stays null, which tells which of the two matched.
        return match.captured(1).isNull() ? match.captured(2) : match.captured(1);
    };
    if (const auto location = attribute(QStringLiteral("schemaLocation"))) {
        const QString value = location->trimmed();
        // The value pairs a namespace with a location, and the first part is dropped: "urn:a
        // b.xsd" gives "b.xsd". A value without white space is returned whole.
        const qsizetype space = value.indexOf(QRegularExpression(QStringLiteral("\\s")));
        return space < 0 ? value : value.mid(space).trimmed();
    }
    return attribute(QStringLiteral("noNamespaceSchemaLocation")).value_or(QString()).trimmed();
}

std::optional<WordHit> findWord(const XmlIndex& index, const QString& word, int fromLine,
                                WorkProgress* progress) {
    if (word.isEmpty())
        return std::nullopt;
    if (progress)
        progress->total = index.lineCount();
    for (int line = std::max(0, fromLine); line < index.lineCount(); ++line) {
        // Looked at once in 4096 rows, to keep the cost of reporting out of the search.
        if (progress && line % 4096 == 0) {
            progress->done = line;
            if (progress->cancelRequested)
                return std::nullopt;
        }
        QString text = index.line(line);
        // The next row lends one character less than the word has, so a match found here starts in
        // this row unless it lies wholly in what was lent. Searching "cd" in rows "abc" and "def"
        // looks through "abcd" and finds it at 2, below the length 3, which is column 3.
        const qsizetype rowLength = text.size();
        // A word may run on into the next row of the same line.
        if (index.continuesOnNextRow(line))
            text += index.line(line + 1).left(word.size() - 1);
        const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
        if (at >= 0 && at < rowLength)
            return WordHit{line, int(at) + 1};
    }
    return std::nullopt;
}

} // namespace audesp::xmlviewer
