#include "incorporation/FilePreparation.h"

#include "bindings/CourtNamespace.h"
#include "core/text/DocumentBanner.h"
#include "core/xml/SafeXml.h"
#include "incorporation/SourcePositions.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace audesp::incorporation {
namespace {

// The root start tags the loader writes in place of another program's: one row per root.
struct RootRow {
    const char* root;
    const char* area;           // the default namespace
    const char* cadcArea;       // the area of prefix "cadc"; null where the root declares none
    const char* schemaFolder;   // of the schema location
    const char* schemaBaseName; // followed by the year and "_A.XSD"
    int yearOffset;             // the closing period's schemas carry the year before
};

// "_13" is not the court's own row: such a root keeps its name and takes the plain row's
// declarations.
constexpr RootRow kRootRows[] = {
    {"BalanceteContabilGeral_14", "dadoscontabeis", "cadcontabeis", "dadoscontabeis",
     "AUDESP_CONTASCONTABEIS_14_", -1},
    {"BalanceteContabilGeral_13", "dadoscontabeis", "cadcontabeis", "dadoscontabeis",
     "AUDESP_CONTASCONTABEIS_13_", 0},
    {"BalanceteContabilGeral", "dadoscontabeis", "cadcontabeis", "dadoscontabeis", "AUDESP_CONTASCONTABEIS_",
     0},
    {"DetalheMovimentoMensal_14", "dadoscontabeis", "cadastroscontabeis", "dadoscontabeis",
     "AUDESP_CONTASCORRENTES_14_", -1},
    {"DetalheMovimentoMensal_13", "dadoscontabeis", "cadastroscontabeis", "dadoscontabeis",
     "AUDESP_CONTASCORRENTES_13_", 0},
    {"DetalheMovimentoMensal", "dadoscontabeis", "cadastroscontabeis", "dadoscontabeis",
     "AUDESP_CONTASCORRENTES_", 0},
    {"CadastrosContabeis", "cadastroscontabeis", nullptr, "cadcontabeis", "AUDESP_CADASTROSCONTABEIS_", 0},
};

QByteArray attribute(const QString& name, const QString& value) {
    return (name + QStringLiteral("=\"") + value + QLatin1Char('"')).toUtf8();
}

QByteArray rootStartTag(const RootRow& row, int year, bool selfClosing) {
    using xml::courtNamespace;
    const QString area = QString::fromLatin1(row.area);
    QList<QByteArray> lines;
    lines << "<" + QByteArray(row.root) + " " + attribute(QStringLiteral("xmlns"), courtNamespace(area));
    lines << attribute(QStringLiteral("xmlns:aux"), courtNamespace(u"auxiliar"));
    if (row.cadcArea)
        lines << attribute(QStringLiteral("xmlns:cadc"), courtNamespace(QString::fromLatin1(row.cadcArea)));
    lines << attribute(QStringLiteral("xmlns:gen"), courtNamespace(u"generico"));
    lines << attribute(QStringLiteral("xmlns:xsi"), QString::fromLatin1(xml::kXmlSchemaInstanceNamespace));
    lines << attribute(QStringLiteral("xsi:schemaLocation"),
                       courtNamespace(area) + QStringLiteral(" ../") + QString::fromLatin1(row.schemaFolder) +
                           QLatin1Char('/') + QString::fromLatin1(row.schemaBaseName) +
                           QString::number(year + row.yearOffset) + QStringLiteral("_A.XSD"));
    lines.last() += selfClosing ? "/>" : ">";
    return lines.join("\r\n");
}

bool matchesAt(const QByteArray& text, qsizetype at, const char* what, qsizetype length) {
    return at + length <= text.size() && std::memcmp(text.constData() + at, what, size_t(length)) == 0;
}

// The offset of the last character of the first `end` from `from`, or -1.
qsizetype lastOf(const QByteArray& text, qsizetype from, const char* end) {
    const qsizetype at = text.indexOf(end, from);
    return at < 0 ? -1 : at + qsizetype(std::strlen(end)) - 1;
}

// What a "<" begins: an element's start tag (of an element with content or empty), an end tag, or
// markup that is no element (a comment, a CDATA section, a processing instruction, a document type
// declaration).
enum class Markup { StartTag, EmptyTag, EndTag, Other };
struct MarkupAt {
    Markup kind;
    qsizetype close; // its last ">"; -1 when it has none
};

MarkupAt markupAt(const QByteArray& text, qsizetype at) {
    if (matchesAt(text, at, "<!--", 4))
        return {Markup::Other, lastOf(text, at + 4, "-->")};
    if (matchesAt(text, at, "<![CDATA[", 9))
        return {Markup::Other, lastOf(text, at + 9, "]]>")};
    if (matchesAt(text, at, "<?", 2))
        return {Markup::Other, lastOf(text, at + 2, "?>")};
    if (matchesAt(text, at, "<!", 2)) {
        const qsizetype close = text.indexOf('>', at);
        const qsizetype subset = text.indexOf('[', at);
        return {Markup::Other,
                subset >= 0 && (close < 0 || subset < close) ? lastOf(text, subset, "]>") : close};
    }
    if (matchesAt(text, at, "</", 2))
        return {Markup::EndTag, text.indexOf('>', at)};
    const qsizetype close = xml::startTagEnd(text, at);
    return {close > 0 && text.at(close - 1) == '/' ? Markup::EmptyTag : Markup::StartTag, close};
}

// Where the root element's start tag begins: past the declaration, comments, processing
// instructions and any document type; -1 when there is none.
qsizetype rootStart(const QByteArray& text) {
    for (qsizetype at = text.indexOf('<'); at >= 0;) {
        const MarkupAt markup = markupAt(text, at);
        if (markup.kind != Markup::Other)
            return at;
        if (markup.close < 0)
            return -1;
        at = text.indexOf('<', markup.close + 1);
    }
    return -1;
}

bool isNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Whether the "&" at `at` starts one of XML's references.
bool startsReference(const QByteArray& text, qsizetype at) {
    static const char* const kNamed[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (const char* named : kNamed)
        if (matchesAt(text, at, named, qsizetype(std::strlen(named))))
            return true;
    qsizetype i = at + 1;
    if (i >= text.size() || text.at(i) != '#')
        return false;
    ++i;
    const bool hex = i < text.size() && text.at(i) == 'x';
    if (hex)
        ++i;
    const qsizetype digits = i;
    while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text.at(i)))
                                   : std::isdigit(static_cast<unsigned char>(text.at(i)))))
        ++i;
    return i > digits && i < text.size() && text.at(i) == ';';
}

// Whether the first element tag at or after a position is an end tag. The answer holds for every
// position up to that tag, so a run of comments is read once.
class NextElementTag {
public:
    explicit NextElementTag(const QByteArray& text) : m_text(text) {}

    bool isEndTag(qsizetype from) {
        if (from <= m_at)
            return m_endTag;
        m_endTag = false;
        for (m_at = m_text.indexOf('<', from); m_at >= 0;) {
            const MarkupAt markup = markupAt(m_text, m_at);
            if (markup.kind != Markup::Other) {
                m_endTag = markup.kind == Markup::EndTag;
                return m_endTag;
            }
            if (markup.close < 0)
                break;
            m_at = m_text.indexOf('<', markup.close + 1);
        }
        m_at = m_text.size();
        return false;
    }

private:
    const QByteArray& m_text;
    qsizetype m_at = -1; // the tag last found; the end of the text when there was none
    bool m_endTag = false;
};

// The ">" after which ALTERA_CONTEUDO_XML puts a line break: those of markup that other markup
// follows at once, except inside an element that holds no element, where a line break would become
// its value (an empty element, or one with only a comment, a CDATA section or text beside them).
// Empty when there is none.
std::vector<bool> lineBreaks(const QByteArray& text, qsizetype& count) {
    std::vector<bool> marks;
    count = 0;
    // Directly inside an element in which no element has begun yet.
    bool inLeaf = false;
    NextElementTag next(text);
    for (qsizetype at = text.indexOf('<'); at >= 0;) {
        const MarkupAt markup = markupAt(text, at);
        if (markup.close < 0)
            break;
        if (markup.kind != Markup::Other)
            inLeaf = markup.kind == Markup::StartTag;
        const qsizetype after = markup.close + 1;
        if (after < text.size() && text.at(after) == '<' && !(inLeaf && next.isEndTag(after))) {
            if (marks.empty())
                marks.resize(size_t(text.size()));
            marks[size_t(markup.close)] = true;
            ++count;
        }
        at = text.indexOf('<', after);
    }
    return marks;
}

} // namespace

bool arquivoProprio(const QByteArray& text) {
    // The banner stands in the first lines; no need to decode a large file for it.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = xml::decodeXmlText(text, 4096).split(lineBreak);
    return hasMakerBanner(lines);
}

bool ALTERA_TOPO_XML(QByteArray& text, int year, SourcePositions* positions) {
    const qsizetype start = rootStart(text);
    if (start < 0)
        return false;
    for (const RootRow& row : kRootRows) {
        const qsizetype length = qsizetype(std::strlen(row.root));
        if (text.mid(start + 1, length) != row.root || start + 1 + length >= text.size() ||
            !isNameEnd(text.at(start + 1 + length)))
            continue;
        const qsizetype end = xml::startTagEnd(text, start);
        if (end < 0)
            return false;
        const QByteArray tag = rootStartTag(row, year, text.at(end - 1) == '/');
        if (positions) {
            const bool utf8 = xml::decodedAsUtf8(text);
            const qsizetype lineStart = text.lastIndexOf('\n', start) + 1;
            const QByteArray before = text.mid(lineStart, start - lineStart);
            positions->rootReplaced(int(std::count(text.constBegin(), text.constBegin() + start, '\n')) + 1,
                                    (utf8 ? int(std::count_if(before.begin(), before.end(),
                                                              [](char c) { return (c & 0xC0) != 0x80; }))
                                          : int(before.size())) +
                                        1,
                                    text.mid(start, end + 1 - start), tag, utf8);
        }
        // The rest moves where it stands: a replace at the very start would copy the whole text.
        const qsizetype rest = text.size() - (end + 1);
        const qsizetype size = start + tag.size() + rest;
        if (size > text.size())
            text.resize(size);
        char* data = text.data();
        std::memmove(data + start + tag.size(), data + end + 1, size_t(rest));
        std::memcpy(data + start, tag.constData(), size_t(tag.size()));
        text.truncate(size);
        return true;
    }
    return false;
}

void ALTERA_CONTEUDO_XML(QByteArray& text, SourcePositions* positions) {
    // In place: the breaks are found first (one bit a character), the buffer grows once and the text
    // moves up from its end, so a large file is never held twice.
    qsizetype breaks = 0;
    const std::vector<bool> marks = lineBreaks(text, breaks);
    if (breaks == 0)
        return;
    if (positions) {
        // Which lines of the result begin after a break put in (one bit a line).
        std::vector<bool> afterBreak{false};
        const char* data = text.constData();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (data[i] == '\n')
                afterBreak.push_back(false);
            if (marks[size_t(i)])
                afterBreak.push_back(true);
        }
        positions->linesBroken(std::move(afterBreak), xml::decodedAsUtf8(text));
    }
    const qsizetype size = text.size();
    text.resize(size + 2 * breaks);
    char* data = text.data();
    qsizetype to = size + 2 * breaks;
    // Once nothing is left to insert below, the rest stands where it is.
    for (qsizetype from = size; to > from;) {
        const char c = data[--from];
        if (marks[size_t(from)]) {
            data[--to] = '\n';
            data[--to] = '\r';
        }
        data[--to] = c;
    }
}

void LIMPA_ARQUIVO(QByteArray& text, SourcePositions* positions) {
    // In place: the text only shrinks, and what is still to be read lies ahead of what is written.
    static constexpr char kEmptyDefault[] = " xmlns=\"\"";
    constexpr qsizetype kLength = sizeof kEmptyDefault - 1;
    const bool utf8 = positions && xml::decodedAsUtf8(text);
    std::vector<SourcePositions::Edit> edits;
    int line = 1;
    int column = 1; // of the next character written
    char* data = text.data();
    qsizetype to = 0;
    // Only tags are cleaned: a CDATA section, a comment, a processing instruction or a document type
    // stays as written, and so does text (a text "A xmlns="" B" is no attribute). What lies ahead of
    // `i` is still the text as read.
    qsizetype verbatimEnd = -1;
    qsizetype tagEnd = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = data[i];
        if (c == '<' && i > verbatimEnd && i > tagEnd) {
            const MarkupAt markup = markupAt(text, i);
            (markup.kind == Markup::Other ? verbatimEnd : tagEnd) =
                markup.close < 0 ? text.size() : markup.close;
        }
        const bool verbatim = i <= verbatimEnd;
        if (!verbatim && i < tagEnd && c == ' ' && matchesAt(text, i, kEmptyDefault, kLength)) {
            if (positions)
                edits.push_back({line, column, 0, QByteArray(kEmptyDefault, kLength)});
            i += kLength - 1;
            continue;
        }
        const bool bare = !verbatim && c == '&' && !startsReference(text, i);
        data[to++] = bare ? 'E' : c;
        if (!positions)
            continue;
        if (bare)
            edits.push_back({line, column, 1, QByteArrayLiteral("&")});
        if (c == '\n') {
            ++line;
            column = 1;
        } else if (!utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    text.truncate(to);
    if (positions && !edits.empty())
        positions->cleaned(std::move(edits), utf8);
}

} // namespace audesp::incorporation
