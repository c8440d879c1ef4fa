#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The one way XML from outside the program reaches libxml2. Other entities' documents and the
// files a user opens are hostile input: the parser never touches the network, never loads a DTD,
// never substitutes entities and keeps its size limits; a document type declaration is refused
// before parsing, so no entity can be declared at all.
namespace audesp::xml {

// Line numbers past 65,535 stay numbers: libxml2 caps them otherwise.
inline constexpr int kSafeParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;

// What libxml2's structured error handlers receive (const from 2.12 on).
#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlErrorPtr;
#endif

// libxml2's own messages on standard error (failed encodings, I/O) silenced on this thread while
// it lives; what matters reaches the caller as a problem.
class QuietXmlErrors {
public:
    QuietXmlErrors();
    ~QuietXmlErrors();
    QuietXmlErrors(const QuietXmlErrors&) = delete;
    QuietXmlErrors& operator=(const QuietXmlErrors&) = delete;

private:
    xmlGenericErrorFunc m_previous;
    void* m_context;
};

// The cause given for a document type declaration, which no court document has.
inline constexpr char kDoctypeRefused[] = "declaração DOCTYPE não é aceita";

// Where and why a document was refused: the first problem met.
struct XmlProblem {
    int line = 0;        // from 1; 0 when the problem has no place
    int column = 0;      // as libxml2 counts it
    QString reason;      // in Portuguese where the user meets it most
    QString lineText;    // the text of that line, shortened around the column when long
    QString detail = {}; // the parser's own words behind a reason told in Portuguese; may be empty

    bool operator==(const XmlProblem&) const = default;
};

// A file over the byte cap; nothing of it was read.
class XmlTooLarge : public std::runtime_error {
public:
    XmlTooLarge(qint64 size, qint64 limit);
    qint64 size() const { return m_size; }
    qint64 limit() const { return m_limit; }

private:
    qint64 m_size;
    qint64 m_limit;
};

// A file that exists but could not be read whole.
class XmlReadError : public std::runtime_error {
public:
    XmlReadError(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// A document the tree parser refused.
class XmlRefused : public std::runtime_error {
public:
    explicit XmlRefused(XmlProblem problem);
    const XmlProblem& problem() const { return m_problem; }

private:
    XmlProblem m_problem;
};

// The encoding named by the XML declaration at the start of `text`, read to its end however long it
// is, as the parser reads it; empty when there is none.
QString declaredEncoding(const QByteArray& text);

// The encoding to hand the parser for `text`: Windows-1252 for a text without encoding declaration
// that is not UTF-8, UTF-8 for a text that starts with its byte-order mark (the mark decides, whatever
// the declaration says), null when the text tells the parser itself.
const char* parserEncoding(const QByteArray& text);

// Where the text would not be stored as written: a character Windows-1252 (the databases' character
// set) lacks, written as bytes or as a numeric reference (the five bytes Windows-1252 leaves
// undefined among them, in any single-byte character set), or, without encoding declaration, UTF-8
// mixed with Windows-1252 bytes. Nothing when the text can be taken as it is.
std::optional<XmlProblem> textEncodingProblem(const QByteArray& bytes);

// Opens `path` into `file` for reading when it is a regular file. A folder, a pipe or a device is
// refused before anything waits on it (opening a pipe to read waits for a writer), also when one
// took the file's place after it was looked at. Throws XmlReadError.
void openRegularFile(QFile& file, const QString& path);

// The text of a file as the intake keeps it. A UTF-8 byte-order mark goes and the text is declared
// UTF-8, whatever an editor left in its declaration: the mark says how it was written. A text in
// UTF-16 or UTF-32, or declaring a character set other than UTF-8, ISO-8859-1 and Windows-1252,
// becomes Windows-1252 where it stands (its lines as they were) and is declared so; single bytes
// labelled UTF-16 or UTF-32 are declared as what they are. A carriage return that ends a line alone
// becomes a line feed, so that the parser, which counts line feeds only, counts its lines as the
// checks here do. Throws XmlRefused, naming line and column, at the first character Windows-1252
// lacks, however it is written (textEncodingProblem()), and for a text its character set cannot read.
QByteArray intakeText(QByteArray bytes);

// The text of a file intakeText() refuses, for showing it: in UTF-8, read in the character set the
// intake reads it in as far as that goes (a byte sequence the set lacks shows as U+FFFD), without
// its byte-order mark, its lines ended as intakeText() ends them, so that the place of the refusal
// is found in it.
QByteArray shownText(QByteArray bytes);

// The file's bytes as intakeText() keeps them: an undeclared Windows-1252 text stays so, and the
// readers here decode it (parserEncoding()) as they go, so it is never held twice. The buffer keeps
// room for `roomPercent` more, for a caller that changes the text in place. Throws XmlTooLarge
// before reading a file larger than `maxBytes`, XmlReadError when it cannot be read or is no
// regular file (a device, a pipe), and XmlRefused as intakeText() does.
QByteArray readXmlFile(const QString& path, qint64 maxBytes, int roomPercent = 0);

// The text decoded as it declares (without declaration: UTF-8, or Windows-1252 when it is not
// UTF-8): its first `maxBytes`, cut before a character they would split, or all of it for -1.
QString decodeXmlText(const QByteArray& text, qint64 maxBytes = -1);

// Decodes pieces of `text` as the whole text declares, without looking at its declaration again:
// for reading a large file a line at a time.
std::function<QString(QByteArrayView)> pieceDecoder(const QByteArray& text);

// The character data of `content`, an element's content as written and decoded (character data,
// references, CDATA sections, comments, processing instructions; no element), as the parser hands it
// over and the loader stores it: references resolved, CDATA sections' text as it stands, comments and
// processing instructions left out. Nothing when the parser refuses it.
std::optional<QString> characterData(const QString& content);

// The '>' that closes the start tag beginning at `start`, quoted attribute values skipped; -1
// when a '<' or the end of the text comes first.
qsizetype startTagEnd(const QByteArray& text, qsizetype start);

// Where the text declares a document type, wherever that is; nullopt when it does not.
std::optional<XmlProblem> findDoctype(const QByteArray& text);

// Line `line` (from 1, lines ending at LF as libxml2 counts them) decoded as the text declares,
// shortened around `column` when it is long; empty past the end.
QString lineText(const QByteArray& text, int line, int column = 0);
// The same for a line given as its bytes (without its end), decoded as `text` declares.
QString lineTextOf(const QByteArray& text, QByteArrayView line, int column = 0);
// Whether the readers decode `text` as UTF-8 (its characters may then take several bytes).
bool decodedAsUtf8(const QByteArray& text);

// The line of element `node` as the parser counts it. libxml2's node holds lines up to 65,535 only;
// past them, the line setElementLine() gave it, else libxml2's guess from the text the element holds.
int elementLine(const xmlNode* node);
// Gives element `node` its line, whatever libxml2 counted (kept in its PSVI field, which nothing
// else uses here): past 65,535, or a line of the file the text was prepared from.
void setElementLine(xmlNode* node, int line);

// The lines of the start tags of a well-formed text, in document order, each the line where the tag
// ends (where the parser gives an element its line): for elements past line 65,535. Ordinals asked
// in increasing order are found in one pass over the text, which must outlive the reader.
class StartTagLines {
public:
    explicit StartTagLines(const QByteArray& text) : m_text(text) {}
    // The line of the start tag of element `ordinal` (from 0, in document order); 0 past the last.
    int lineOf(qint64 ordinal);

private:
    const QByteArray& m_text;
    qsizetype m_at = 0;      // where the next start tag is looked for
    qint64 m_next = 0;       // the ordinal of that start tag
    qsizetype m_counted = 0; // lines are counted up to here
    int m_line = 1;
};

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// The whole tree, for small files. `encoding` overrides what the text declares (null: the
// text's own). Throws XmlRefused on the first error, a document type included.
XmlDocPtr parseXmlTree(const QByteArray& text, const char* encoding = nullptr);

// A start tag as written: its qualified name, then its namespace declarations and attributes in
// order ("xmlns:gen", "Tipo"), each with its value, and the line it ends on.
struct StartTag {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    int line = 0;
};

// A streaming read that builds no tree: memory stays flat whatever the document's size.
struct StreamOptions {
    // Validates against this compiled schema when set.
    xmlSchema* schema = nullptr;
    // Called at each element start with its local name and namespace; false ends the read early,
    // which is no problem.
    std::function<bool(const QString& localName, const QString& namespaceUri)> onElement;
    // Called at each start tag with what it holds as written; false ends the read early. With
    // onText and onEndTag, enough to walk a document of any size one element at a time.
    std::function<bool(const StartTag& tag)> onStartTag;
    // Character data (CDATA included) as the parser hands it over, possibly in several pieces.
    std::function<void(QStringView text)> onText;
    std::function<void()> onEndTag;
    // Called between chunks with the bytes read so far and the total; false cancels.
    std::function<bool(qint64 done, qint64 total)> progress;
};

struct StreamResult {
    std::optional<XmlProblem> problem; // the first one, with the line's text
    bool cancelled = false;
};

// Reads `text` (as intakeText() or readXmlFile() gives it) to its end, or to the first
// problem, an early end asked by onElement, or a cancel. Safe on any thread.
StreamResult readXmlStream(const QByteArray& text, const StreamOptions& options = {});

} // namespace audesp::xml
