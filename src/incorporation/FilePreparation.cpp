#include "incorporation/FilePreparation.h"

#include "bindings/CourtNamespace.h"
#include "core/text/DocumentBanner.h"
#include "core/xml/SafeXml.h"

#include <QRegularExpression>
#include <QStringList>

#include <cctype>
#include <cstring>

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

// The offset just past `end` from `from`, or -1.
qsizetype skipPast(const QByteArray& text, qsizetype from, const char* end) {
    const qsizetype at = text.indexOf(end, from);
    return at < 0 ? -1 : at + qsizetype(std::strlen(end));
}

// Where the root element's start tag begins: past the declaration, comments, processing
// instructions and any document type; -1 when there is none.
qsizetype rootStart(const QByteArray& text) {
    qsizetype at = 0;
    while ((at = text.indexOf('<', at)) >= 0) {
        const QByteArray head = text.mid(at, 4);
        if (head.startsWith("<?"))
            at = skipPast(text, at, "?>");
        else if (head == "<!--")
            at = skipPast(text, at, "-->");
        else if (head.startsWith("<!")) {
            const qsizetype close = text.indexOf('>', at);
            const qsizetype subset = text.indexOf('[', at);
            at = subset >= 0 && (close < 0 || subset < close) ? skipPast(text, subset, "]>")
                                                              : (close < 0 ? -1 : close + 1);
        } else
            return at;
        if (at < 0)
            return -1;
    }
    return -1;
}

bool isNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

bool matchesAt(const QByteArray& text, qsizetype at, const char* what, qsizetype length) {
    return at + length <= text.size() && std::memcmp(text.constData() + at, what, size_t(length)) == 0;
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

// Whether a line break goes after the ">" at `i` of `data`, `next` and `afterNext` being the two
// characters that follow it (0 past the end) and `tagStart` where the tag it closes began. A start
// tag followed at once by its end tag is an empty element: a line break between them would become
// its value.
bool breakAfter(const char* data, qsizetype i, qsizetype tagStart, char next, char afterNext) {
    if (next != '<')
        return false;
    const bool startTag =
        tagStart >= 0 && tagStart + 1 < i && !std::strchr("/?!", data[tagStart + 1]) && data[i - 1] != '/';
    return !(startTag && afterNext == '/');
}

} // namespace

bool arquivoProprio(const QByteArray& text) {
    // The banner stands in the first lines; no need to decode a large file for it.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = xml::decodeXmlText(text, 4096).split(lineBreak);
    return hasMakerBanner(lines);
}

bool ALTERA_TOPO_XML(QByteArray& text, int year) {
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

void ALTERA_CONTEUDO_XML(QByteArray& text) {
    // In place: the breaks are counted, the buffer grows once and the text moves up from its end,
    // so a large file is never held twice.
    const qsizetype size = text.size();
    const char* original = text.constData();
    qsizetype breaks = 0;
    qsizetype tagStart = -1;
    for (qsizetype i = 0; i < size; ++i) {
        if (original[i] == '<')
            tagStart = i;
        else if (original[i] == '>' && breakAfter(original, i, tagStart, i + 1 < size ? original[i + 1] : 0,
                                                  i + 2 < size ? original[i + 2] : 0))
            ++breaks;
    }
    if (breaks == 0)
        return;
    text.resize(size + 2 * breaks);
    char* data = text.data();
    qsizetype to = size + 2 * breaks;
    // What followed the current character before the text moved over it.
    char next = 0;
    char afterNext = 0;
    // Once nothing is left to insert below, the rest stands where it is.
    for (qsizetype from = size; to > from;) {
        const char c = data[--from];
        if (c == '>' && next == '<') {
            // Below `from` the text has not moved yet.
            qsizetype start = from;
            while (start >= 0 && data[start] != '<')
                --start;
            if (breakAfter(data, from, start, next, afterNext)) {
                data[--to] = '\n';
                data[--to] = '\r';
            }
        }
        data[--to] = c;
        afterNext = next;
        next = c;
    }
}

void LIMPA_ARQUIVO(QByteArray& text) {
    // In place: the text only shrinks, and what is still to be read lies ahead of what is written.
    static constexpr char kEmptyDefault[] = " xmlns=\"\"";
    constexpr qsizetype kLength = sizeof kEmptyDefault - 1;
    char* data = text.data();
    qsizetype to = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = data[i];
        if (c == ' ' && matchesAt(text, i, kEmptyDefault, kLength))
            i += kLength - 1;
        else
            data[to++] = c == '&' && !startsReference(text, i) ? 'E' : c;
    }
    text.truncate(to);
}

} // namespace audesp::incorporation
