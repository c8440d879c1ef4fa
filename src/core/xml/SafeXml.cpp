#include "core/xml/SafeXml.h"

#include "core/text/Cp1252.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <QByteArrayMatcher>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include <iconv.h>

namespace audesp::xml {
namespace {

constexpr qint64 kChunk = qint64(1) << 20;
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// A message box shows this much of a long line, around the problem.
constexpr int kLineWindow = 120;

void ensureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QString reasonOf(const xmlError* error) {
    return error && error->message ? QString::fromUtf8(error->message).trimmed()
                                   : QStringLiteral("documento XML malformado");
}

bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        int more = 0;
        if (c < 0x80) {
            ++p;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The XML declaration at the start of a text, read as the parser reads it: to its end, however long.
struct XmlDeclaration {
    qsizetype end = -1;        // of its "?>"; -1 without a whole declaration
    qsizetype encodingAt = -1; // of the name of its encoding; -1 when it names none
    qsizetype encodingLength = 0;
};

XmlDeclaration xmlDeclaration(const QByteArray& text) {
    XmlDeclaration found;
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype p = text.startsWith(kUtf8Mark) ? 3 : 0;
    while (p < size && isXmlBlank(data[p]))
        ++p;
    if (!QByteArrayView(data + p, size - p).startsWith("<?xml") || p + 5 >= size || !isXmlBlank(data[p + 5]))
        return found;
    for (p += 5;;) {
        while (p < size && isXmlBlank(data[p]))
            ++p;
        if (p + 1 < size && data[p] == '?' && data[p + 1] == '>') {
            found.end = p;
            return found;
        }
        const qsizetype name = p;
        while (p < size && (std::isalnum(static_cast<unsigned char>(data[p])) || data[p] == '_' ||
                            data[p] == '-' || data[p] == '.' || data[p] == ':'))
            ++p;
        const QByteArrayView attribute(data + name, p - name);
        while (p < size && isXmlBlank(data[p]))
            ++p;
        if (attribute.isEmpty() || p >= size || data[p] != '=')
            return found; // malformed: the parser refuses it
        for (++p; p < size && isXmlBlank(data[p]);)
            ++p;
        if (p >= size || (data[p] != '"' && data[p] != '\''))
            return found;
        const qsizetype value = p + 1;
        const auto* close =
            static_cast<const char*>(std::memchr(data + value, data[p], size_t(size - value)));
        if (!close)
            return found;
        if (attribute == "encoding") {
            found.encodingAt = value;
            found.encodingLength = qsizetype(close - data) - value;
        }
        p = qsizetype(close - data) + 1;
    }
}

bool startsWithUnicodeMark(const QByteArray& bytes) {
    return bytes.startsWith(kUtf8Mark) || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
           bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
}

// The encodings our documents come in; anything else is read as UTF-8.
enum class TextEncoding { Utf8, Latin1, Cp1252 };

// Without declaration, a text that is not UTF-8 was written in Windows-1252 (a mixed one is refused
// on reading the file): it is read as such, never converted whole, so it is held only once.
bool undeclaredCp1252(const QByteArray& text) {
    return !startsWithUnicodeMark(text) && declaredEncoding(text).isEmpty() && !isValidUtf8(text);
}

// The character sets our documents come in, by every name a declaration may give them: one reading
// per set, whatever its name. ASCII reads as UTF-8 does (a byte past ASCII is refused by the parser).
enum class Charset { Utf8, Latin1, Cp1252, Ascii };
struct CharsetName {
    const char* name;
    Charset charset;
};
constexpr CharsetName kCharsetNames[] = {
    {"UTF-8", Charset::Utf8},
    {"UTF8", Charset::Utf8},
    {"ISO-8859-1", Charset::Latin1},
    {"ISO8859-1", Charset::Latin1},
    {"ISO88591", Charset::Latin1},
    {"ISO_8859-1", Charset::Latin1},
    {"ISO_8859-1:1987", Charset::Latin1},
    {"ISO-IR-100", Charset::Latin1},
    {"LATIN1", Charset::Latin1},
    {"L1", Charset::Latin1},
    {"CP819", Charset::Latin1},
    {"IBM819", Charset::Latin1},
    {"CSISOLATIN1", Charset::Latin1},
    {"WINDOWS-1252", Charset::Cp1252},
    {"CP1252", Charset::Cp1252},
    {"US-ASCII", Charset::Ascii},
    {"ASCII", Charset::Ascii},
    {"ANSI_X3.4-1968", Charset::Ascii},
    {"ANSI_X3.4-1986", Charset::Ascii},
    {"ISO646-US", Charset::Ascii},
    {"ISO_646.IRV:1991", Charset::Ascii},
    {"ISO-IR-6", Charset::Ascii},
    {"US", Charset::Ascii},
    {"IBM367", Charset::Ascii},
    {"CP367", Charset::Ascii},
    {"CSASCII", Charset::Ascii},
};

std::optional<Charset> charsetNamed(const QString& declared) {
    for (const CharsetName& known : kCharsetNames)
        if (declared.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
            return known.charset;
    return std::nullopt;
}

TextEncoding encodingOf(const QByteArray& text) {
    if (text.startsWith(kUtf8Mark))
        return TextEncoding::Utf8; // the mark decides, whatever the declaration says
    const QString name = declaredEncoding(text);
    if (name.isEmpty() && undeclaredCp1252(text))
        return TextEncoding::Cp1252;
    switch (charsetNamed(name).value_or(Charset::Utf8)) {
    case Charset::Latin1:
        return TextEncoding::Latin1;
    case Charset::Cp1252:
        return TextEncoding::Cp1252;
    case Charset::Utf8:
    case Charset::Ascii:
        break;
    }
    return TextEncoding::Utf8;
}

// The one decoding of a text's bytes into characters, for every reader here. A text declared
// ISO-8859-1 reads as Windows-1252 where the two differ (0x80 to 0x9F: "€", "“", "Š"...), as the
// databases' character set stores those bytes; intakeText() declares such a text Windows-1252, so
// that the parser reads it so too.
QString decodeAs(QByteArrayView bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Latin1:
    case TextEncoding::Cp1252:
        return fromCp1252(bytes.toByteArray());
    case TextEncoding::Utf8:
        break;
    }
    return QString::fromUtf8(bytes);
}

// The first problem of one read; later ones are the first one's echoes.
struct ReadState {
    const QByteArray* text = nullptr;
    xmlParserCtxt* ctxt = nullptr;
    const StreamOptions* options = nullptr;
    std::optional<XmlProblem> problem;
    bool stopped = false;
    std::exception_ptr failure; // thrown by a caller's handler, rethrown once libxml2 is out of the way
    // What the causes of a malformed text are told by. The tree parser has its whole text at once
    // and knows its open elements itself; the streaming read keeps them here.
    bool lastChunk = true;
    bool rootSeen = false;
    struct OpenElement {
        const xmlChar* prefix; // the parser's own names, which live as long as it does
        const xmlChar* localName;
        int line;
    };
    std::vector<OpenElement> open;

    void record(int line, int column, const QString& reason, const QString& detail = {}) {
        if (problem)
            return;
        problem = XmlProblem{line, column, reason, lineText(*text, line, column), detail};
        if (ctxt)
            xmlStopParser(ctxt);
    }
    // A parser error, its cause told as causeOf() tells it; null: the parser said nothing more.
    void recordError(const xmlError* error);
    void recordHere(const QString& reason) {
        const bool placed = ctxt && ctxt->input;
        record(placed ? ctxt->input->line : 0, placed ? ctxt->input->col : 0, reason);
    }
    // The first schema error waits for the end of the piece being parsed: a text cut inside a
    // start tag meets the schema with a half name before the parser finds it cut, and the cut is
    // what the user must hear of.
    std::optional<XmlProblem> invalid;
    void recordInvalid(const QString& reason, const QString& detail) {
        if (problem || invalid)
            return;
        const bool placed = ctxt && ctxt->input;
        const int line = placed ? ctxt->input->line : 0;
        const int column = placed ? ctxt->input->col : 0;
        invalid = XmlProblem{line, column, reason, lineText(*text, line, column), detail};
    }
};

ReadState* stateOfError(const xmlError* error) {
    auto* ctxt = static_cast<xmlParserCtxt*>(error ? error->ctxt : nullptr);
    return ctxt ? static_cast<ReadState*>(ctxt->_private) : nullptr;
}

bool blank(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

QString qualified(const xmlChar* prefix, const xmlChar* localName);
XmlProblem problemAt(const QByteArray& text, qsizetype at, const QString& reason);

QString readerLimits() {
    return QStringLiteral("o arquivo passa dos limites do leitor de XML");
}

// The innermost element the parser had opened when it met the error; nothing before the root.
std::optional<ReadState::OpenElement> innermostOpen(const ReadState& state) {
    if (!state.open.empty())
        return state.open.back();
    const xmlNode* node = state.ctxt ? state.ctxt->node : nullptr;
    if (node && node->type == XML_ELEMENT_NODE)
        return ReadState::OpenElement{node->ns ? node->ns->prefix : nullptr, node->name, elementLine(node)};
    return std::nullopt;
}

bool rootSeen(const ReadState& state) {
    return state.rootSeen || (state.ctxt && state.ctxt->myDoc && xmlDocGetRootElement(state.ctxt->myDoc));
}

// The one place where libxml2's errors become what the user reads: a sentence in Portuguese, and
// libxml2's own words after it as the detail. A row's `words`, when given, tell apart errors libxml2
// gives one code (its wording of them is fixed); "%1" stands for what libxml2 names ("elemento X",
// "atributo Y do elemento X").
struct Cause {
    int code;
    const char* words; // null: any
    const char* sentence;
};

constexpr Cause kCauses[] = {
    // The text is not well formed.
    {XML_ERR_RESERVED_XML_NAME, nullptr, "declaração XML (<?xml ...?>) fora do início do arquivo"},
    {XML_ERR_HYPHEN_IN_COMMENT, nullptr, "dois hífens seguidos (--) dentro de um comentário"},
    {XML_ERR_NAME_REQUIRED, "StartTag", "nome de elemento inválido depois de \"<\""},
    {XML_ERR_NAME_REQUIRED, "EntityRef", "\"&\" sem nome de entidade depois dele (escreva \"&amp;\")"},
    {XML_ERR_NAME_REQUIRED, nullptr, "falta um nome onde o XML o exige"},
    {XML_ERR_UNDECLARED_ENTITY, nullptr,
     "referência a uma entidade que não existe (um \"&\" que deveria ser \"&amp;\")"},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, nullptr,
     "\"&\" sem o \";\" que fecha a referência (escreva \"&amp;\")"},
    {XML_ERR_INVALID_CHARREF, nullptr, "referência de caractere inválida"},
    {XML_ERR_INVALID_DEC_CHARREF, nullptr, "referência de caractere inválida"},
    {XML_ERR_INVALID_HEX_CHARREF, nullptr, "referência de caractere inválida"},
    {XML_ERR_LT_IN_ATTRIBUTE, nullptr, "\"<\" dentro do valor de um atributo (escreva \"&lt;\")"},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, nullptr, "valor de atributo sem aspas"},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, nullptr, "atributo sem valor"},
    {XML_ERR_EQUAL_REQUIRED, nullptr, "falta o \"=\" entre o nome e o valor de um atributo"},
    {XML_ERR_ATTRIBUTE_REDEFINED, nullptr, "atributo repetido no mesmo elemento"},
    {XML_NS_ERR_ATTRIBUTE_REDEFINED, nullptr, "atributo repetido no mesmo elemento"},
    {XML_ERR_SPACE_REQUIRED, nullptr, "falta um espaço em branco dentro da marcação"},
    {XML_ERR_GT_REQUIRED, nullptr, "marcação sem o \">\" que a fecha"},
    {XML_ERR_LTSLASH_REQUIRED, nullptr, "falta a marca de fechamento (\"</\") de um elemento"},
    {XML_ERR_TAG_NAME_MISMATCH, nullptr, "marca de fechamento de um elemento que não está aberto"},
    {XML_ERR_MISPLACED_CDATA_END, nullptr, "\"]]>\" no texto, fora de uma seção CDATA"},
    {XML_ERR_COMMENT_NOT_FINISHED, nullptr, "comentário não terminado"},
    {XML_ERR_CDATA_NOT_FINISHED, nullptr, "seção CDATA não terminada"},
    {XML_ERR_PI_NOT_STARTED, nullptr, "instrução de processamento (<?...?>) malformada"},
    {XML_ERR_PI_NOT_FINISHED, nullptr, "instrução de processamento (<?...?>) não terminada"},
    {XML_ERR_XMLDECL_NOT_FINISHED, nullptr, "declaração XML (<?xml ...?>) malformada"},
    {XML_ERR_VERSION_MISSING, nullptr, "declaração XML (<?xml ...?>) sem a versão"},
    {XML_ERR_STRING_NOT_STARTED, nullptr, "valor sem aspas na declaração XML"},
    {XML_ERR_STRING_NOT_CLOSED, nullptr, "valor sem as aspas que o fecham na declaração XML"},
    {XML_ERR_UNSUPPORTED_ENCODING, nullptr, "codificação desconhecida"},
    {XML_ERR_UNKNOWN_ENCODING, nullptr, "codificação desconhecida"},
    {XML_NS_ERR_UNDEFINED_NAMESPACE, nullptr, "prefixo de namespace que não foi declarado"},
    {XML_NS_ERR_QNAME, nullptr, "nome com prefixo de namespace malformado"},
    {XML_NS_ERR_EMPTY, nullptr, "declaração de namespace vazia"},
    // The document does not follow its schema.
    {XML_SCHEMAV_ELEMENT_CONTENT, "This element is not expected", "o %1 não é esperado neste ponto"},
    {XML_SCHEMAV_ELEMENT_CONTENT, "Missing child element", "falta um elemento obrigatório dentro do %1"},
    {XML_SCHEMAV_ELEMENT_CONTENT, nullptr, "o conteúdo do %1 não segue o esquema"},
    {XML_SCHEMAV_CVC_ELT_1, nullptr, "o %1 não é o documento que o esquema descreve"},
    {XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1, nullptr, "o valor do %1 não é do tipo que o esquema pede"},
    {XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2, nullptr, "o valor do %1 não é do tipo que o esquema pede"},
    {XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3, nullptr, "o valor do %1 não é do tipo que o esquema pede"},
    {XML_SCHEMAV_CVC_LENGTH_VALID, nullptr, "o valor do %1 não tem o tamanho que o esquema pede"},
    {XML_SCHEMAV_CVC_MINLENGTH_VALID, nullptr, "o valor do %1 é mais curto do que o esquema admite"},
    {XML_SCHEMAV_CVC_MAXLENGTH_VALID, nullptr, "o valor do %1 é mais longo do que o esquema admite"},
    {XML_SCHEMAV_CVC_MININCLUSIVE_VALID, nullptr, "o valor do %1 é menor do que o esquema admite"},
    {XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID, nullptr, "o valor do %1 é menor do que o esquema admite"},
    {XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID, nullptr, "o valor do %1 é maior do que o esquema admite"},
    {XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID, nullptr, "o valor do %1 é maior do que o esquema admite"},
    {XML_SCHEMAV_CVC_TOTALDIGITS_VALID, nullptr, "o valor do %1 tem mais dígitos do que o esquema admite"},
    {XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID, nullptr,
     "o valor do %1 tem mais casas decimais do que o esquema admite"},
    {XML_SCHEMAV_CVC_PATTERN_VALID, nullptr, "o valor do %1 não segue o formato que o esquema pede"},
    {XML_SCHEMAV_CVC_ENUMERATION_VALID, nullptr, "o valor do %1 não está entre os que o esquema admite"},
    {XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1, nullptr, "o %1 deve ser vazio"},
    {XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3, nullptr, "o %1 admite só elementos, não texto"},
    {XML_SCHEMAV_CVC_TYPE_3_1_2, nullptr, "o %1 admite só texto, não elementos"},
    {XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1, nullptr, "o %1 não está previsto no esquema"},
    {XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2, nullptr, "o %1 não está previsto no esquema"},
    {XML_SCHEMAV_CVC_COMPLEX_TYPE_4, nullptr, "falta um atributo obrigatório no %1"},
    {XML_SCHEMAV_CVC_IDC, nullptr, "valor repetido no %1, onde o esquema pede valores únicos"},
};

// What libxml2's words name: "elemento X", "atributo Y do elemento X"; empty when they name none.
QString subjectOf(const QString& words) {
    static const QRegularExpression named(
        QStringLiteral("^Element '(?:\\{[^}]*\\})?([^']*)'(?:, attribute '(?:\\{[^}]*\\})?([^']*)')?"));
    const QRegularExpressionMatch match = named.match(words);
    if (!match.hasMatch())
        return {};
    if (match.hasCaptured(2))
        return QStringLiteral("atributo %1 do elemento %2").arg(match.captured(2), match.captured(1));
    return QStringLiteral("elemento %1").arg(match.captured(1));
}

// libxml2's error as the user is told it; `otherwise` where no row fits.
std::pair<QString, QString> toldCause(const xmlError* error, const QString& otherwise) {
    const QString words = reasonOf(error);
    const QString subject = subjectOf(words);
    for (const Cause& cause : kCauses) {
        if (cause.code != error->code || (cause.words && !words.contains(QLatin1String(cause.words))))
            continue;
        const QString sentence = QString::fromUtf8(cause.sentence);
        if (!sentence.contains(QLatin1String("%1")))
            return {sentence, words};
        if (!subject.isEmpty())
            return {sentence.arg(subject), words};
        break;
    }
    return {subject.isEmpty() ? otherwise : otherwise + QStringLiteral(" no ") + subject, words};
}

// The cause of a malformed text as a user reads it, with libxml2's words as its detail. libxml2
// tells an empty text "extra content", a text without any element an "empty document", and a root
// left open at the end "extra content" too: what the text is says more than those words.
std::pair<QString, QString> causeOf(const xmlError* error, const ReadState& state) {
    const QString words = reasonOf(error);
    const std::optional<ReadState::OpenElement> open = innermostOpen(state);
    const auto unclosed = [&open] {
        return QStringLiteral("o elemento %1, aberto na linha %2, não foi fechado")
            .arg(qualified(open->prefix, open->localName))
            .arg(open->line);
    };
    switch (error->code) {
    case XML_ERR_INVALID_CHAR:
        // libxml2 gives the bytes it could not read as UTF-8; a character XML forbids, only words.
        if (error->str1)
            return {QStringLiteral("texto que não está em UTF-8"), words};
        return {QStringLiteral("caractere que o XML não admite"), words};
    case XML_ERR_INVALID_ENCODING:
        return {QStringLiteral("a codificação declarada não é a do texto"), words};
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING:
        if (error->str1)
            return {QStringLiteral("codificação \"%1\" desconhecida")
                        .arg(QString::fromUtf8(error->str1).trimmed()),
                    words};
        break;
    case XML_ERR_INTERNAL_ERROR: // a token past 10 MB, elements nested too deep
    case XML_ERR_NAME_TOO_LONG:
        return {readerLimits(), words};
    case XML_ERR_DOCUMENT_START:
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_END:
        if (!rootSeen(state))
            return {blank(*state.text) ? QStringLiteral("arquivo vazio")
                                       : QStringLiteral("o arquivo não é um documento XML"),
                    {}};
        if (open)
            return {unclosed(), {}};
        return {QStringLiteral("há conteúdo depois do fim do documento"), words};
    case XML_ERR_TAG_NAME_MISMATCH:
    case XML_ERR_TAG_NOT_FINISHED:
        if (open)
            return {unclosed(), words};
        break;
    default:
        break;
    }
    const xmlParserInput* input = state.ctxt ? state.ctxt->input : nullptr;
    if (state.lastChunk && input && input->cur >= input->end)
        return {QStringLiteral("fim inesperado do arquivo"), words};
    // Short of the end, an attribute value is left unfinished only by the parser's limit on its length.
    if (error->code == XML_ERR_ATTRIBUTE_NOT_FINISHED)
        return {readerLimits(), words};
    return toldCause(error, QStringLiteral("o texto não é um XML bem formado"));
}

// The first byte of a text declared US-ASCII that is not ASCII; the parser stops reading there and
// blames whatever it finds open then.
std::optional<qsizetype> outsideDeclaredAscii(const QByteArray& text) {
    if (text.startsWith(kUtf8Mark))
        return std::nullopt; // read as UTF-8
    if (charsetNamed(declaredEncoding(text)) != Charset::Ascii)
        return std::nullopt;
    const auto* begin = reinterpret_cast<const unsigned char*>(text.constData());
    const auto* end = begin + text.size();
    const auto* found = std::find_if(begin, end, [](unsigned char c) { return c >= 0x80; });
    return found == end ? std::nullopt : std::optional<qsizetype>(found - begin);
}

void ReadState::recordError(const xmlError* error) {
    if (problem)
        return;
    if (!error) {
        record(0, 0, reasonOf(nullptr));
        return;
    }
    if (const std::optional<qsizetype> at = outsideDeclaredAscii(*text)) {
        const XmlProblem placed =
            problemAt(*text, *at, QStringLiteral("texto que não está em %1").arg(declaredEncoding(*text)));
        if (error->line >= placed.line) {
            record(placed.line, placed.column, placed.reason, reasonOf(error));
            return;
        }
    }
    const auto [reason, detail] = causeOf(error, *this);
    record(error->line, error->int2, reason, detail);
}

// Parser and namespace errors; warnings are no problem.
void onParserError(void* /*userData*/, XmlErrorArg error) {
    if (error->level < XML_ERR_ERROR || error->code == XML_ERR_USER_STOP)
        return;
    if (ReadState* state = stateOfError(error))
        state->recordError(error);
}

// Schema errors carry no place of their own: it is where the parser stands.
void onValidityError(void* data, XmlErrorArg error) {
    if (error->level < XML_ERR_ERROR)
        return;
    const auto [reason, detail] = toldCause(error, QStringLiteral("o documento não segue o esquema"));
    static_cast<ReadState*>(data)->recordInvalid(reason, detail);
}

// The document type declaration is refused at its name, before its internal subset is read.
void onStreamDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<ReadState*>(data)->recordHere(QString::fromUtf8(kDoctypeRefused));
}

// The tree's elements past line 65,535 keep their exact line, which libxml2's node cannot hold.
void onTreeElementStart(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                        int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                        const xmlChar** attributes) {
    xmlSAX2StartElementNs(data, localName, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                          attributes);
    const auto* ctxt = static_cast<xmlParserCtxt*>(data);
    if (ctxt->node && ctxt->input && ctxt->input->line >= std::numeric_limits<unsigned short>::max())
        setElementLine(ctxt->node, ctxt->input->line);
}

void onTreeDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxt*>(data);
    static_cast<ReadState*>(ctxt->_private)->recordHere(QString::fromUtf8(kDoctypeRefused));
}

QString qualified(const xmlChar* prefix, const xmlChar* localName) {
    return prefix ? fromXml(prefix) + QLatin1Char(':') + fromXml(localName) : fromXml(localName);
}

// Runs a caller's handler; false when the read is to stop. No exception may cross the parser's C
// frames: it is kept and rethrown once libxml2 is out of the way.
template <typename Handler> void callHandler(ReadState* state, Handler&& handler) {
    try {
        if (handler())
            return;
    } catch (...) {
        state->failure = std::current_exception();
    }
    state->stopped = true;
    xmlStopParser(state->ctxt);
}

StartTag startTag(ReadState* state, const xmlChar* localName, const xmlChar* prefix, int nbNamespaces,
                  const xmlChar** namespaces, int nbAttributes, const xmlChar** attributes) {
    StartTag tag;
    tag.name = qualified(prefix, localName);
    for (int i = 0; i < nbNamespaces; ++i) {
        const xmlChar* nsPrefix = namespaces[2 * i];
        tag.attributes.emplace_back(nsPrefix ? QStringLiteral("xmlns:") + fromXml(nsPrefix)
                                             : QStringLiteral("xmlns"),
                                    fromXml(namespaces[2 * i + 1]));
    }
    // Five pointers an attribute: local name, prefix, URI, value start and end.
    for (int i = 0; i < nbAttributes; ++i) {
        const xmlChar** a = attributes + 5 * i;
        const auto* start = reinterpret_cast<const char*>(a[3]);
        tag.attributes.emplace_back(qualified(a[1], a[0]),
                                    QString::fromUtf8(start, reinterpret_cast<const char*>(a[4]) - start));
    }
    tag.line = state->ctxt && state->ctxt->input ? state->ctxt->input->line : 0;
    return tag;
}

void onElementStart(void* data, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int,
                    const xmlChar** attributes) {
    auto* state = static_cast<ReadState*>(data);
    state->rootSeen = true;
    state->open.push_back(
        {prefix, localName, state->ctxt && state->ctxt->input ? state->ctxt->input->line : 0});
    const StreamOptions& options = *state->options;
    if (options.onElement)
        callHandler(state, [&] { return options.onElement(fromXml(localName), fromXml(uri)); });
    if (options.onStartTag && !state->stopped)
        callHandler(state, [&] {
            return options.onStartTag(
                startTag(state, localName, prefix, nbNamespaces, namespaces, nbAttributes, attributes));
        });
}

void onCharacters(void* data, const xmlChar* text, int length) {
    auto* state = static_cast<ReadState*>(data);
    if (state->options->onText && !state->stopped)
        callHandler(state, [&] {
            state->options->onText(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
            return true;
        });
}

void onElementEnd(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* state = static_cast<ReadState*>(data);
    if (!state->open.empty())
        state->open.pop_back();
    if (state->options->onEndTag && !state->stopped)
        callHandler(state, [&] {
            state->options->onEndTag();
            return true;
        });
}

void ignoreGenericError(void*, const char*, ...) {}

struct ParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const {
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        xmlFreeParserCtxt(ctxt);
    }
};
struct ValidCtxtFree {
    void operator()(xmlSchemaValidCtxt* ctxt) const { xmlSchemaFreeValidCtxt(ctxt); }
};
// Gives the parser its own handler back before the validation context goes.
struct PlugFree {
    void operator()(xmlSchemaSAXPlugStruct* plug) const { xmlSchemaSAXUnplug(plug); }
};

} // namespace

QuietXmlErrors::QuietXmlErrors() : m_previous(xmlGenericError), m_context(xmlGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
}

QuietXmlErrors::~QuietXmlErrors() {
    xmlSetGenericErrorFunc(m_context, m_previous);
}

XmlTooLarge::XmlTooLarge(qint64 size, qint64 limit)
    : std::runtime_error("XML file over the size limit"), m_size(size), m_limit(limit) {}

XmlReadError::XmlReadError(const QString& path, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, reason).toStdString()),
      m_path(path) {}

XmlRefused::XmlRefused(XmlProblem problem)
    : std::runtime_error(QStringLiteral("linha %1: %2").arg(problem.line).arg(problem.reason).toStdString()),
      m_problem(std::move(problem)) {}

QString declaredEncoding(const QByteArray& text) {
    const XmlDeclaration declaration = xmlDeclaration(text);
    return declaration.encodingAt < 0
               ? QString()
               : QString::fromLatin1(text.mid(declaration.encodingAt, declaration.encodingLength)).trimmed();
}

const char* parserEncoding(const QByteArray& text) {
    // libxml2 would read a marked text as its declaration says.
    if (text.startsWith(kUtf8Mark))
        return "UTF-8";
    return undeclaredCp1252(text) ? "windows-1252" : nullptr;
}

namespace {

// Windows-1252's characters from 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of `c`; false when the code page has none.
bool cp1252Byte(char32_t c, char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = char(c);
        return true;
    }
    const auto* found = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
    if (c == 0 || found == std::end(kCp1252High))
        return false;
    byte = char(0x80 + (found - std::begin(kCp1252High)));
    return true;
}

bool inCp1252(char32_t c) {
    char byte = 0;
    return cp1252Byte(c, byte);
}

// The length of the well-formed UTF-8 sequence of more than one byte at `p` (its code point in
// `c`), or 0.
int utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& c) {
    int more = 0;
    if (*p >= 0xC2 && *p <= 0xDF) {
        more = 1;
        c = *p & 0x1F;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
        more = 2;
        c = *p & 0x0F;
    } else if (*p >= 0xF0 && *p <= 0xF4) {
        more = 3;
        c = *p & 0x07;
    } else {
        return 0;
    }
    if (end - p <= more)
        return 0;
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    return more + 1;
}

// The column of `at`, in characters of the text's encoding, as libxml2 counts them.
int columnAt(const QByteArray& text, qsizetype lineStart, qsizetype at) {
    if (encodingOf(text) != TextEncoding::Utf8)
        return int(at - lineStart) + 1;
    int column = 1;
    for (qsizetype i = lineStart; i < at; ++i)
        if ((static_cast<unsigned char>(text.at(i)) & 0xC0) != 0x80)
            ++column;
    return column;
}

XmlProblem problemAt(const QByteArray& text, qsizetype at, const QString& reason) {
    const int line = int(std::count(text.constBegin(), text.constBegin() + at, '\n')) + 1;
    const int column = columnAt(text, text.lastIndexOf('\n', at) + 1, at);
    return XmlProblem{line, column, reason, lineText(text, line, column)};
}

QString outsideCp1252() {
    return QStringLiteral("caractere fora do conjunto Windows-1252");
}

// The character a numeric reference at `p` ("&#233;", "&#xE9;") stands for, in `c`; false when no
// reference starts there. A number past Unicode's end stands for no character Windows-1252 has.
bool numericReference(const unsigned char* p, const unsigned char* end, char32_t& c) {
    if (end - p < 4 || p[0] != '&' || p[1] != '#')
        return false;
    const bool hex = p[2] == 'x';
    const int base = hex ? 16 : 10;
    const unsigned char* q = p + (hex ? 3 : 2);
    const unsigned char* digits = q;
    char32_t value = 0;
    for (; q < end; ++q) {
        const int digit = std::isdigit(*q)           ? *q - '0'
                          : hex && std::isxdigit(*q) ? std::tolower(*q) - 'a' + 10
                                                     : -1;
        if (digit < 0)
            break;
        value = std::min<char32_t>(value * base + char32_t(digit), 0x110000);
    }
    if (q == digits || q == end || *q != ';')
        return false;
    c = value;
    return true;
}

// Past the comment, CDATA section or processing instruction that starts at `at`, where "&#" is
// text and no reference; `at` itself when none starts there.
qsizetype pastLiteralText(const QByteArray& text, qsizetype at) {
    static constexpr std::pair<const char*, const char*> kLiteral[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    const QByteArrayView rest = QByteArrayView(text).sliced(at);
    for (const auto& [open, close] : kLiteral)
        if (rest.startsWith(open)) {
            const qsizetype end = text.indexOf(close, at + qsizetype(std::strlen(open)));
            return end < 0 ? text.size() : end + qsizetype(std::strlen(close));
        }
    return at;
}

// The encodings the parser and our readers take as written; any other is converted first.
bool readAsWritten(const QString& declared) {
    return declared.isEmpty() || charsetNamed(declared).has_value();
}

// UTF-16 or UTF-32, told by the byte-order mark or by how the first "<" is written; null for a
// text of single bytes (or UTF-8).
const char* wideEncoding(const QByteArray& bytes) {
    const auto starts = [&bytes](const char* head, qsizetype length) {
        return bytes.startsWith(QByteArrayView(head, length));
    };
    if (starts("\xFF\xFE\0\0", 4) || starts("<\0\0\0", 4))
        return "UTF-32LE";
    if (starts("\0\0\xFE\xFF", 4) || starts("\0\0\0<", 4))
        return "UTF-32BE";
    if (starts("\xFF\xFE", 2) || starts("<\0", 2))
        return "UTF-16LE";
    if (starts("\xFE\xFF", 2) || starts("\0<", 2))
        return "UTF-16BE";
    return nullptr;
}

// Whether `declared` names UTF-16 or UTF-32, which a text of single bytes cannot be.
bool namesWideEncoding(const QString& declared) {
    static const QRegularExpression wide(QStringLiteral("^(UTF-?(16|32)|UCS-?[24])"),
                                         QRegularExpression::CaseInsensitiveOption);
    return wide.match(declared).hasMatch();
}

// Makes the declaration name `encoding`, adding one where the text has none; the lines stay.
void declareEncoding(QByteArray& bytes, const QByteArray& encoding) {
    const XmlDeclaration declaration = xmlDeclaration(bytes);
    if (declaration.encodingAt >= 0) {
        bytes.replace(declaration.encodingAt, declaration.encodingLength, encoding);
    } else if (declaration.end >= 0) {
        qsizetype at = declaration.end;
        while (isXmlBlank(bytes.at(at - 1)))
            --at;
        bytes.insert(at, " encoding=\"" + encoding + '"');
    } else {
        bytes.prepend("<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>");
    }
}

// A carriage return alone ends a line as XML reads it, and becomes the line feed the parser reads it
// as; libxml2 counts line feeds only. Where it stands: the text keeps its size.
void endLinesWithLineFeeds(QByteArray& bytes) {
    // Looked for first: a text of CR LF lines is left untouched, so a caller still sharing its
    // buffer is not given a copy.
    const qsizetype size = bytes.size();
    qsizetype at = bytes.indexOf('\r');
    while (at >= 0 && at + 1 < size && bytes.at(at + 1) == '\n')
        at = bytes.indexOf('\r', at + 2);
    if (at < 0)
        return;
    char* data = bytes.data();
    for (; at >= 0; at = bytes.indexOf('\r', at + 1))
        if (at + 1 == size || data[at + 1] != '\n')
            data[at] = '\n';
}

struct IconvClose {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// Turns `bytes`, written in `charset`, into Windows-1252 where they stand, declared so: every
// character takes at least one byte and gives exactly one, so what is written never overtakes what
// is still to be read, and the text is held once. Throws XmlRefused at the first character the code
// page lacks or byte sequence the character set does not have, and for a character set iconv does
// not know.
void convertToCp1252(QByteArray& bytes, const QString& charset) {
    const iconv_t opened = iconv_open("UTF-32LE", charset.toLatin1().constData());
    if (opened == iconv_t(-1))
        throw XmlRefused(
            {1, 1, QStringLiteral("codificação \"%1\" desconhecida").arg(charset), lineText(bytes, 1)});
    const std::unique_ptr<void, IconvClose> cd(opened);
    constexpr qsizetype kPiece = 64 * 1024;
    std::vector<char> in(kPiece);
    std::vector<quint32> out(kPiece);
    char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype read = 0;
    qsizetype written = 0;
    qsizetype lineStart = 0; // of the converted text
    int line = 1;
    int column = 0;
    bool first = true;
    bool afterCr = false;    // a line feed right after it ends no other line
    std::size_t pending = 0; // the start of a character the last piece cut
    const auto refuse = [&](const QString& reason, int at, const QString& shown) {
        const qsizetype from = std::max(lineStart, written - kLineWindow);
        QString text = fromCp1252(QByteArray(data + from, written - from)) + shown;
        if (from > lineStart)
            text.prepend(QStringLiteral("..."));
        throw XmlRefused({line, at, reason, text.trimmed()});
    };
    for (;;) {
        const auto take = std::size_t(std::min(kPiece - qsizetype(pending), size - read));
        std::memcpy(in.data() + pending, data + read, take);
        read += qsizetype(take);
        const bool last = read == size;
        char* from = in.data();
        std::size_t left = pending + take;
        while (left > 0) {
            char* to = reinterpret_cast<char*>(out.data());
            std::size_t room = out.size() * sizeof(quint32);
            const int error = iconv(cd.get(), &from, &left, &to, &room) == std::size_t(-1) ? errno : 0;
            const std::size_t count = out.size() - room / sizeof(quint32);
            for (std::size_t i = 0; i < count; ++i) {
                const auto c = char32_t(qFromLittleEndian(out[i]));
                if (std::exchange(first, false) && c == 0xFEFF)
                    continue; // the byte-order mark
                if (c == U'\n' || c == U'\r') {
                    data[written++] = char(c);
                    lineStart = written;
                    if (!(c == U'\n' && afterCr))
                        ++line;
                    afterCr = c == U'\r';
                    column = 0;
                    continue;
                }
                afterCr = false;
                ++column;
                char byte = 0;
                if (!cp1252Byte(c, byte))
                    refuse(outsideCp1252(), column, QString::fromUcs4(&c, 1));
                data[written++] = byte;
            }
            if (error == E2BIG)
                continue;
            if (error == EINVAL && !last)
                break; // a character the piece cut: the next piece completes it
            if (error != 0)
                refuse(QStringLiteral("texto que não está em %1").arg(charset), column + 1, QString());
        }
        pending = left;
        std::memmove(in.data(), from, pending);
        if (last)
            break;
    }
    bytes.truncate(written);
    declareEncoding(bytes, "windows-1252");
}

// Whether the text holds a byte from 0x80 to 0x9F, where ISO-8859-1 and Windows-1252 differ.
bool holdsWindows1252Range(const QByteArray& bytes) {
    return std::any_of(bytes.constBegin(), bytes.constEnd(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b <= 0x9F;
    });
}

// The character set intakeText() reads a text in, and whether it turns the text into Windows-1252
// (any other it reads as written, declared as it is read).
struct IntakeCharset {
    QString name;
    bool converted = false;
};

IntakeCharset intakeCharset(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark))
        return {QStringLiteral("UTF-8")};
    if (const char* wide = wideEncoding(bytes))
        return {QString::fromLatin1(wide), true};
    const QString declared = declaredEncoding(bytes);
    if (namesWideEncoding(declared))
        return {isValidUtf8(bytes) ? QStringLiteral("UTF-8") : QStringLiteral("windows-1252")};
    if (!readAsWritten(declared))
        return {declared, true};
    switch (encodingOf(bytes)) {
    case TextEncoding::Latin1:
        return {QStringLiteral("ISO-8859-1")};
    case TextEncoding::Cp1252:
        return {QStringLiteral("windows-1252")};
    case TextEncoding::Utf8:
        break;
    }
    return {QStringLiteral("UTF-8")};
}

// `bytes` in `charset` as far as iconv reads them: a byte sequence the set lacks becomes U+FFFD, a
// character set iconv does not know leaves the bytes read as UTF-8.
QString decodeLeniently(const QByteArray& bytes, const QString& charset) {
    const iconv_t opened = iconv_open("UTF-32LE", charset.toLatin1().constData());
    if (opened == iconv_t(-1))
        return QString::fromUtf8(bytes);
    const std::unique_ptr<void, IconvClose> cd(opened);
    const std::size_t unit = charset.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive)   ? 4
                             : charset.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive) ? 2
                                                                                                : 1;
    QString text;
    std::vector<quint32> out(64 * 1024);
    char* from = const_cast<char*>(bytes.constData());
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        char* to = reinterpret_cast<char*>(out.data());
        std::size_t room = out.size() * sizeof(quint32);
        const int error = iconv(cd.get(), &from, &left, &to, &room) == std::size_t(-1) ? errno : 0;
        const std::size_t count = out.size() - room / sizeof(quint32);
        std::u32string piece(count, U'\0');
        for (std::size_t i = 0; i < count; ++i)
            piece[i] = char32_t(qFromLittleEndian(out[i]));
        if (text.isEmpty() && !piece.empty() && piece.front() == 0xFEFF) // the byte-order mark
            piece.erase(0, 1);
        text += QString::fromStdU32String(piece);
        if (error == EILSEQ || error == EINVAL) {
            // Past the code unit the set lacks: one byte would leave a text of wider units read
            // out of step from there on.
            text += QChar::ReplacementCharacter;
            const std::size_t skipped = std::min(left, unit);
            from += skipped;
            left -= skipped;
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
    return text;
}

} // namespace

std::optional<XmlProblem> textEncodingProblem(const QByteArray& bytes) {
    if (startsWithUnicodeMark(bytes) && !bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt; // UTF-16 and UTF-32: intakeText() converts them first
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = begin + bytes.size();
    const bool declared = !declaredEncoding(bytes).isEmpty();
    const TextEncoding encoding = encodingOf(bytes);
    const QString outside = outsideCp1252();
    qsizetype literalEnd = 0; // where text that holds no reference ends
    for (const auto* p = begin; p < end; ++p) {
        char32_t c = 0;
        if (*p == '<' && p - begin >= literalEnd) {
            literalEnd = pastLiteralText(bytes, p - begin);
        } else if (*p == '&' && p - begin >= literalEnd && numericReference(p, end, c) && !inCp1252(c)) {
            return problemAt(bytes, p - begin, outside);
        }
        if (*p < 0x80)
            continue;
        // ISO-8859-1 reads the bytes Windows-1252 leaves undefined as controls it lacks as well.
        if (encoding == TextEncoding::Latin1) {
            if (*p < 0xA0 && kCp1252High[*p - 0x80] == 0)
                return problemAt(bytes, p - begin, outside);
            continue;
        }
        const int length = utf8Sequence(p, end, c);
        if (encoding == TextEncoding::Cp1252) {
            // Read as Windows-1252 without a declaration, a well-formed UTF-8 sequence says that two
            // encodings were mixed, and either reading would alter part of the text.
            if (!declared && length > 0)
                return problemAt(
                    bytes, p - begin,
                    QStringLiteral("texto em UTF-8 e em Windows-1252 sem declaração de codificação"));
            if (*p < 0xA0 && kCp1252High[*p - 0x80] == 0)
                return problemAt(bytes, p - begin, outside);
        } else if (length > 0) {
            if (!inCp1252(c))
                return problemAt(bytes, p - begin, outside);
            p += length - 1;
        }
    }
    return std::nullopt;
}

void openRegularFile(QFile& file, const QString& path) {
    // Without waiting: a pipe opened to read would wait for a writer that may never come.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw XmlReadError(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw XmlReadError(path, QStringLiteral("não é um arquivo comum"));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw XmlReadError(path, file.errorString());
    }
}

QByteArray intakeText(QByteArray bytes) {
    const IntakeCharset charset = intakeCharset(bytes);
    if (bytes.startsWith(kUtf8Mark)) {
        // An editor saving "UTF-8 with BOM" keeps the old declaration: the mark says how it wrote.
        bytes.remove(0, 3);
        const QString declared = declaredEncoding(bytes);
        if (!declared.isEmpty() && declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 &&
            declared.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
            declareEncoding(bytes, "UTF-8");
    } else if (charset.converted) {
        convertToCp1252(bytes, charset.name);
    } else if (namesWideEncoding(declaredEncoding(bytes))) {
        // Single bytes under a UTF-16 label, as some programs write them: what they are, said so.
        declareEncoding(bytes, charset.name.toLatin1());
    } else if (encodingOf(bytes) == TextEncoding::Latin1 && holdsWindows1252Range(bytes)) {
        // Bytes ISO-8859-1 reads as controls: the databases store them as Windows-1252 characters,
        // and the text says it is read so, for the parser and every reader alike.
        declareEncoding(bytes, "windows-1252");
    }
    endLinesWithLineFeeds(bytes);
    if (const std::optional<XmlProblem> problem = textEncodingProblem(bytes))
        throw XmlRefused(*problem);
    return bytes;
}

QByteArray shownText(QByteArray bytes) {
    const IntakeCharset charset = intakeCharset(bytes);
    if (bytes.startsWith(kUtf8Mark))
        bytes.remove(0, 3);
    QString text;
    if (charset.name == QLatin1String("UTF-8"))
        text = decodeAs(bytes, TextEncoding::Utf8);
    else if (charset.name == QLatin1String("ISO-8859-1"))
        text = decodeAs(bytes, TextEncoding::Latin1);
    else if (charset.name == QLatin1String("windows-1252"))
        text = decodeAs(bytes, TextEncoding::Cp1252);
    else
        text = decodeLeniently(bytes, charset.name);
    bytes = {};
    QByteArray shown = text.toUtf8();
    endLinesWithLineFeeds(shown);
    return shown;
}

QByteArray readXmlFile(const QString& path, qint64 maxBytes, int roomPercent) {
    // A device or a pipe has no size to hold it to the cap, and may never end or never answer.
    QFile file;
    openRegularFile(file, path);
    const qint64 size = file.size();
    if (size > maxBytes)
        throw XmlTooLarge(size, maxBytes);
    // Read into one buffer of the measured size: the text is held once. The room beyond it lets
    // the caller grow the text where it stands; pages never written take no memory.
    QByteArray bytes;
    bytes.reserve(qsizetype(size + size / 100 * roomPercent + (roomPercent > 0 ? 64 * 1024 : 0)));
    bytes.resize(qsizetype(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 read = file.read(bytes.data() + got, size - got);
        if (read < 0)
            throw XmlReadError(path, file.errorString());
        if (read == 0)
            break;
        got += read;
    }
    bytes.truncate(qsizetype(got));
    // The file may have grown since it was measured: read on, never past the cap.
    char more[64 * 1024];
    for (qint64 read; (read = file.read(more, sizeof more)) != 0;) {
        if (read < 0)
            throw XmlReadError(path, file.errorString());
        if (bytes.size() + read > maxBytes)
            throw XmlTooLarge(bytes.size() + read, maxBytes);
        bytes.append(more, qsizetype(read));
    }
    return intakeText(std::move(bytes));
}

QString decodeXmlText(const QByteArray& text, qint64 maxBytes) {
    const TextEncoding encoding = encodingOf(text);
    if (maxBytes < 0 || maxBytes >= text.size())
        return decodeAs(text, encoding);
    qsizetype end = maxBytes;
    if (encoding == TextEncoding::Utf8)
        while (end > 0 && (static_cast<unsigned char>(text.at(end)) & 0xC0) == 0x80)
            --end;
    return decodeAs(text.left(end), encoding);
}

std::function<QString(QByteArrayView)> pieceDecoder(const QByteArray& text) {
    return [encoding = encodingOf(text)](QByteArrayView piece) { return decodeAs(piece, encoding); };
}

std::optional<QString> characterData(const QString& content) {
    const QByteArray wrapped = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><v>" + content.toUtf8() + "</v>";
    XmlDocPtr doc;
    try {
        doc = parseXmlTree(wrapped);
    } catch (const XmlRefused&) {
        return std::nullopt;
    }
    QString text;
    for (const xmlNode* node = xmlDocGetRootElement(doc.get())->children; node; node = node->next)
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
            text += fromXml(node->content);
    return text;
}

qsizetype startTagEnd(const QByteArray& text, qsizetype start) {
    const char* data = text.constData();
    char quote = 0;
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        const char c = data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        } else if (c == '<') {
            return -1;
        }
    }
    return -1;
}

std::optional<XmlProblem> findDoctype(const QByteArray& text) {
    static const QByteArrayMatcher doctype(QByteArrayLiteral("<!DOCTYPE"));
    const qsizetype at = doctype.indexIn(text);
    if (at < 0)
        return std::nullopt;
    const int line = int(std::count(text.constBegin(), text.constBegin() + at, '\n')) + 1;
    const qsizetype lineStart = text.lastIndexOf('\n', at) + 1;
    const int column = int(at - lineStart) + 1;
    return XmlProblem{line, column, QString::fromUtf8(kDoctypeRefused), lineText(text, line, column)};
}

QString lineText(const QByteArray& text, int line, int column) {
    if (line < 1)
        return {};
    qsizetype start = 0;
    for (int n = 1; n < line; ++n) {
        start = text.indexOf('\n', start);
        if (start < 0)
            return {};
        ++start;
    }
    qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        end = text.size();
    if (end > start && text.at(end - 1) == '\r')
        --end;
    return lineTextOf(text, QByteArrayView(text).sliced(start, end - start), column);
}

bool decodedAsUtf8(const QByteArray& text) {
    return encodingOf(text) == TextEncoding::Utf8;
}

QString lineTextOf(const QByteArray& text, QByteArrayView line, int column) {
    QByteArray bytes = line.toByteArray();
    const qsizetype size = bytes.size();
    const bool longLine = bytes.size() > 2 * kLineWindow;
    qsizetype from = 0;
    if (longLine) {
        from = std::clamp<qsizetype>(column - 1 - kLineWindow, 0, bytes.size() - 2 * kLineWindow);
        bytes = bytes.mid(from, 2 * kLineWindow);
    }
    QString decoded = decodeAs(bytes, encodingOf(text)).trimmed();
    if (longLine) {
        // A cut through a multi-byte character leaves a replacement mark at an edge.
        decoded.remove(QChar::ReplacementCharacter);
        if (from > 0)
            decoded.prepend(QStringLiteral("..."));
        if (from + 2 * kLineWindow < size)
            decoded.append(QStringLiteral("..."));
    }
    return decoded;
}

int elementLine(const xmlNode* node) {
    if (node->line == std::numeric_limits<unsigned short>::max() && node->psvi)
        return int(reinterpret_cast<std::intptr_t>(node->psvi));
    return int(xmlGetLineNo(node));
}

void setElementLine(xmlNode* node, int line) {
    node->line = std::numeric_limits<unsigned short>::max();
    node->psvi = reinterpret_cast<void*>(std::intptr_t(line));
}

int StartTagLines::lineOf(qint64 ordinal) {
    if (ordinal < m_next) { // asked again from the start
        m_at = 0;
        m_next = 0;
        m_counted = 0;
        m_line = 1;
    }
    const char* data = m_text.constData();
    const qsizetype size = m_text.size();
    const auto past = [&](qsizetype from, const char* end) {
        const qsizetype at = m_text.indexOf(end, from);
        return at < 0 ? size : at + qsizetype(std::strlen(end));
    };
    while (m_at < size) {
        const auto* found = static_cast<const char*>(std::memchr(data + m_at, '<', size_t(size - m_at)));
        if (!found)
            break;
        const qsizetype p = found - data;
        const QByteArrayView rest(found, size - p);
        if (rest.startsWith("<!--")) {
            m_at = past(p + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            m_at = past(p + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            m_at = past(p + 2, "?>");
        } else if (rest.startsWith("<!") || rest.startsWith("</")) {
            m_at = past(p + 2, ">");
        } else {
            const qsizetype end = startTagEnd(m_text, p);
            if (end < 0)
                break;
            m_at = end + 1;
            if (m_next++ == ordinal) {
                m_line += int(std::count(data + m_counted, data + end, '\n'));
                m_counted = end;
                return m_line;
            }
        }
    }
    m_at = size;
    return 0;
}

XmlDocPtr parseXmlTree(const QByteArray& text, const char* encoding) {
    if (auto doctype = findDoctype(text))
        throw XmlRefused(*doctype);
    ensureInitialised();
    const QuietXmlErrors quiet;
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw std::bad_alloc();
    ReadState state;
    state.text = &text;
    state.ctxt = ctxt.get();
    ctxt->_private = &state;
    ctxt->sax->serror = onParserError;
    ctxt->sax->internalSubset = onTreeDoctype;
    ctxt->sax->startElementNs = onTreeElementStart;
    XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), text.constData(), int(text.size()), nullptr,
                                    encoding ? encoding : parserEncoding(text), kSafeParseOptions));
    if (state.problem)
        throw XmlRefused(*state.problem);
    if (!doc) {
        state.recordError(xmlCtxtGetLastError(ctxt.get()));
        throw XmlRefused(*state.problem);
    }
    if (doc->intSubset || doc->extSubset)
        throw XmlRefused({0, 0, QString::fromUtf8(kDoctypeRefused), {}});
    return doc;
}

StreamResult readXmlStream(const QByteArray& text, const StreamOptions& options) {
    if (auto doctype = findDoctype(text))
        return {doctype, false};
    ensureInitialised();
    const QuietXmlErrors quiet;

    ReadState state;
    state.text = &text;
    state.options = &options;
    state.lastChunk = false;
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onElementStart;
    if (options.onText) {
        sax.characters = onCharacters;
        sax.cdataBlock = onCharacters;
    }
    sax.endElementNs = onElementEnd;
    sax.internalSubset = onStreamDoctype;
    sax.serror = onParserError;

    const qint64 total = text.size();
    const qint64 head = std::min<qint64>(4, total); // enough to tell the encoding
    std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(
        xmlCreatePushParserCtxt(&sax, &state, text.constData(), int(head), nullptr));
    if (!ctxt)
        throw std::bad_alloc();
    state.ctxt = ctxt.get();
    ctxt->_private = &state;
    xmlCtxtUseOptions(ctxt.get(), kSafeParseOptions);
    // The parser converts such a text a chunk at a time as it reads.
    if (const char* encoding = parserEncoding(text)) {
        xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(encoding);
        if (!handler || xmlSwitchToEncoding(ctxt.get(), handler) != 0)
            throw std::runtime_error("the parser cannot read Windows-1252");
    }

    std::unique_ptr<xmlSchemaValidCtxt, ValidCtxtFree> validation;
    std::unique_ptr<xmlSchemaSAXPlugStruct, PlugFree> plug;
    if (options.schema) {
        validation.reset(xmlSchemaNewValidCtxt(options.schema));
        if (!validation)
            throw std::bad_alloc();
        xmlSchemaSetValidStructuredErrors(validation.get(), onValidityError, &state);
        plug.reset(xmlSchemaSAXPlug(validation.get(), &ctxt->sax, &ctxt->userData));
        if (!plug)
            throw std::runtime_error("the schema validation could not be set up");
        // The plugged handler forwards no structured parser errors of its own.
        ctxt->sax->serror = onParserError;
    }

    StreamResult result;
    qint64 offset = head;
    for (;;) {
        const qint64 size = std::min(kChunk, total - offset);
        const bool last = offset + size >= total;
        state.lastChunk = last;
        xmlParseChunk(ctxt.get(), text.constData() + offset, int(size), last ? 1 : 0);
        offset += size;
        if (!state.problem && state.invalid)
            state.problem = state.invalid;
        if (state.problem || state.stopped || last)
            break;
        if (options.progress && !options.progress(offset, total)) {
            result.cancelled = true;
            break;
        }
    }
    if (!result.cancelled && !state.problem && !state.stopped) {
        if (!ctxt->wellFormed) {
            state.recordError(xmlCtxtGetLastError(ctxt.get()));
        } else if (validation && xmlSchemaIsValid(validation.get()) != 1) {
            state.recordHere(QStringLiteral("o documento não segue o esquema"));
        }
        if (options.progress)
            options.progress(total, total);
    }
    if (state.failure)
        std::rethrow_exception(state.failure);
    result.problem = state.problem;
    return result;
}

} // namespace audesp::xml
