/*
 * Reads and writes client-dataset XML, where each record is a ROW element whose attributes are
 * named after the fields. Reading settles the text encoding, parses the bytes into a libxml2 tree
 * and lets Reader build a DataSetPacket, fields before rows, because the field list tells how to
 * look up and type a row's attributes. Writing builds one string through fieldXml() and valueXml()
 * and encodes it as Windows-1252. Both directions share TypeNames and the date formats, so a
 * change there affects files already saved. A NULL value is an absent attribute.
 */
#include "core/data/DataSetXml.h"

#include "core/data/DataSetError.h"
#include "core/text/ConversionError.h"
#include "core/text/Cp1252.h"
#include "core/xml/SafeXml.h"

#include <libxml/tree.h>

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>
#include <stdexcept>

namespace audesp {
namespace {

// Field types of the file, both ways; the first name of a type is the one written.
struct TypeName {
    const char* xml;
    FieldType type;
};
// Order matters to fieldXml(): r8 has to stay ahead of fixedFMT, because a decimal field without
// decimals is written under the first decimal name other than "fixed".
constexpr TypeName TypeNames[] = {
    {"i4", FieldType::Integer},
    {"i2", FieldType::Integer},
    {"i1", FieldType::Integer},
    {"ui1", FieldType::Integer},
    {"ui2", FieldType::Integer},
    {"ui4", FieldType::Int64},
    {"i8", FieldType::Int64},
    {"r8", FieldType::Decimal},
    {"fixed", FieldType::Decimal},
    {"fixedFMT", FieldType::Decimal},
    {"string", FieldType::Text},
    {"string.uni", FieldType::Text},
    {"bin.hex", FieldType::Memo},
    {"date", FieldType::Date},
    {"time", FieldType::Time},
    {"dateTime", FieldType::DateTime},
    {"SQLdateTime", FieldType::DateTime},
    {"boolean", FieldType::Boolean},
};

// Milliseconds follow the seconds without a separator: 14:05:09 and 7 ms is written as
// 14:05:09007.
const QString DateFormat = QStringLiteral("yyyyMMdd");
const QString TimeFormat = QStringLiteral("hh:mm:sszzz");
const QString DateTimeFormat = QStringLiteral("yyyyMMdd'T'hh:mm:sszzz");

// Row states of a saved change log.
constexpr int RowDeleted = 2;
// The states are bits and are tested with &. A RowState of 10 has both set, and readRow() skips it
// because it tests for deletion first.
constexpr int RowModified = 8;

// libxml2 keeps tree text in UTF-8 whatever the encoding of the file was.
QString str(const xmlChar* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

bool isElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Finds direct children only, in document order, which is what keeps fields and rows in the order
// of the file.
std::vector<const xmlNode*> children(const xmlNode* parent, const char* name) {
    std::vector<const xmlNode*> found;
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (isElement(child, name))
            found.push_back(child);
    return found;
}

// An absent attribute gives nullopt and an empty one gives empty text; readRow() relies on the
// difference to tell NULL from a value. libxml2 returns a copy that the caller must free, hence
// the xmlFree() once the text is converted.
std::optional<QString> attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::nullopt;
    QString text = str(value);
    xmlFree(value);
    return text;
}

// Walks a parsed tree and copies what it finds into a packet, so the result does not depend on the
// tree's lifetime. The first violation ends the reading with an exception; no partial packet is
// returned.
class Reader {
public:
    explicit Reader(QString source) : m_source(std::move(source)) {}

    // The three texts go into one arg() call, which substitutes them in a single pass, so a "%2"
    // inside a file name or value is not taken for a placeholder.
    [[noreturn]] void fail(const QString& why, const xmlNode* node = nullptr) const {
        const QString where = node ? QStringLiteral(" (linha %1)").arg(xmlGetLineNo(node)) : QString();
        throw DataSetFileError(
            QStringLiteral("O arquivo %1 não é um arquivo de dados válido%2: %3").arg(m_source, where, why));
    }

    DataSetPacket read(const xmlNode* root) const {
        if (!isElement(root, "DATAPACKET"))
            fail(QStringLiteral("o elemento raiz é <%1>, e não <DATAPACKET>").arg(str(root->name)), root);
        const xmlNode* fields = only(only(root, "METADATA"), "FIELDS");
        DataSetPacket packet;
        for (const xmlNode* field : children(fields, "FIELD"))
            packet.fields.push_back(fieldDef(field));
        if (packet.fields.empty())
            fail(QStringLiteral("a lista de campos está vazia"), fields);
        // ROWDATA may be missing, which gives a packet with fields and no rows; if it is repeated,
        // only the first is read.
        if (const auto rowData = children(root, "ROWDATA"); !rowData.empty())
            for (const xmlNode* row : children(rowData.front(), "ROW"))
                readRow(row, packet);
        return packet;
    }

private:
    // Returns the one child of that name; none and more than one are both refused, so callers can
    // use the result without a null check.
    const xmlNode* only(const xmlNode* parent, const char* name) const {
        const auto found = children(parent, name);
        if (found.size() != 1)
            fail(QStringLiteral("esperado um elemento <%1> em <%2>")
                     .arg(QLatin1String(name), str(parent->name)),
                 parent);
        return found.front();
    }

    FieldDef fieldDef(const xmlNode* node) const {
        FieldDef def;
        def.name = attribute(node, "attrname").value_or(QString());
        if (def.name.isEmpty())
            fail(QStringLiteral("campo sem nome"), node);
        const QString type = attribute(node, "fieldtype").value_or(QString());
        const auto known = std::find_if(std::begin(TypeNames), std::end(TypeNames),
                                        [&](const TypeName& t) { return type == QLatin1String(t.xml); });
        if (known == std::end(TypeNames))
            fail(QStringLiteral("tipo \"%1\" do campo %2 não suportado").arg(type, def.name), node);
        def.type = known->type;
        // The type name bin.hex covers text and binary columns alike; only the subtype "Text" is
        // accepted, since the values are kept as text.
        if (def.type == FieldType::Memo &&
            attribute(node, "SUBTYPE").value_or(QString()) != QLatin1String("Text"))
            fail(QStringLiteral("campo binário %1 não suportado").arg(def.name), node);
        // A missing or non-numeric WIDTH or DECIMALS converts to 0, which for a text field then
        // selects the default size.
        def.size = attribute(node, "WIDTH").value_or(QString()).toInt();
        def.decimals = attribute(node, "DECIMALS").value_or(QString()).toInt();
        if (def.type == FieldType::Text && def.size <= 0)
            def.size = FieldDef::DefaultTextSize;
        def.required = attribute(node, "required")
                           .value_or(QString())
                           .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return def;
    }

    // Converts one attribute by its field's type. A value that is refused here ends in fail() with
    // the row's line; a ConversionError thrown on the way is left to readRow(), which reports it
    // in the same words.
    FieldValue parse(const FieldDef& def, const QString& text, const xmlNode* node) const {
        FieldValue value;
        bool ok = true;
        switch (def.type) {
        case FieldType::Integer:
        case FieldType::Int64:
            // Both integer types are held as 64-bit values. Empty text does not convert and is
            // refused, not read as 0.
            value = std::int64_t{text.trimmed().toLongLong(&ok)};
            break;
        case FieldType::Decimal:
            try {
                if (auto d = Decimal::parse(text.trimmed()))
                    value = *d;
                else
                    value = toDecimal(text); // exponent notation of floating columns
            } catch (const std::overflow_error&) {
                ok = false; // larger than any amount the system keeps
            }
            break;
        case FieldType::Text:
        case FieldType::Memo:
            value = text;
            break;
        case FieldType::Date: {
            const QDate d = QDate::fromString(text, DateFormat);
            ok = d.isValid();
            value = d;
            break;
        }
        case FieldType::Time: {
            // The form with milliseconds is tried first, then whole seconds, so both 14:05:09007
            // and 14:05:09 are accepted.
            QTime t = QTime::fromString(text, TimeFormat);
            if (!t.isValid())
                t = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
            ok = t.isValid();
            value = t;
            break;
        }
        case FieldType::DateTime: {
            QDateTime dt = QDateTime::fromString(text, DateTimeFormat);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("yyyyMMdd'T'hh:mm:ss"));
            ok = dt.isValid();
            value = dt;
            break;
        }
        case FieldType::Boolean:
            // Anything but TRUE or FALSE, in whatever case, is refused; without this check it
            // would silently read as false.
            ok = text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                 text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
            value = text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            break;
        }
        if (!ok)
            fail(QStringLiteral("valor \"%1\" inválido no campo %2").arg(text, def.name), node);
        return value;
    }

    // Adds a row to the packet or folds it into the last one, so that only the final state of a
    // change log remains. After a row with A="1" B="10", a row with RowState="8" B="12" leaves a
    // single row with A 1 and B 12. A modified row with nothing before it is added as a row of its
    // own.
    void readRow(const xmlNode* node, DataSetPacket& packet) const {
        const int state = attribute(node, "RowState").value_or(QString()).toInt();
        if (state & RowDeleted)
            return;
        // A modified row of a change log follows its original and carries the changed values.
        const bool modification = (state & RowModified) && !packet.rows.empty();
        // Starting values for fields without an attribute: those of the preceding row for a
        // modification, otherwise NULL.
        std::vector<FieldValue> values =
            modification ? packet.rows.back() : std::vector<FieldValue>(packet.fields.size());
        for (std::size_t i = 0; i < packet.fields.size(); ++i) {
            const QByteArray name = packet.fields[i].name.toUtf8();
            if (const auto text = attribute(node, name.constData()))
                try {
                    values[i] = parse(packet.fields[i], *text, node);
                } catch (const ConversionError&) {
                    fail(
                        QStringLiteral("valor \"%1\" inválido no campo %2").arg(*text, packet.fields[i].name),
                        node);
                }
        }
        if (modification)
            packet.rows.back() = std::move(values);
        else
            packet.rows.push_back(std::move(values));
    }

    QString m_source;
};

// UTF-16 text with its byte-order mark, as some Windows tools save a dataset; empty otherwise.
std::optional<QString> fromUtf16WithMark(const QByteArray& bytes) {
    // The mark decides the byte order and is cut off before decoding, so it does not end up in
    // front of the XML declaration.
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return QString(decoder.decode(bytes.mid(2)));
}

// Whether the bytes are Windows-1252: no encoding declared (the platform writes none) or one
// of the 8-bit Western encodings, which Windows reads as Windows-1252 too.
bool isCp1252(const QByteArray& bytes) {
    // A UTF-8 mark outweighs the declaration; such bytes go to the parser as they are.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    const QString encoding = xml::declaredEncoding(bytes);
    if (encoding.isEmpty())
        return true;
    // The pattern is anchored at both ends, so iso-8859-15 does not pass for iso-8859-1; encodings
    // not listed here are left to the parser.
    static const QRegularExpression western(QStringLiteral("^(windows-1252|cp1252|iso-8859-1|latin1)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return western.match(encoding).hasMatch();
}

// Makes text fit for a double-quoted attribute. Tabs and line breaks become character references
// because an XML parser turns literal ones in an attribute into spaces: a tab between A and B is
// written as A&#9;B and reads back as a tab.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            // Other control characters cannot stand in an XML 1.0 file.
            out += c.unicode() < 0x20 ? QChar(u'?') : c;
        }
    }
    return out;
}

QString fieldXml(const FieldDef& def) {
    // Takes the first name of the type, except that decimals choose between "fixed" and "r8" by
    // whether the field has decimal places. The result is used directly, so each field type needs
    // an entry in TypeNames.
    const auto name = std::find_if(std::begin(TypeNames), std::end(TypeNames), [&](const TypeName& t) {
        return t.type == def.type && (def.type != FieldType::Decimal ||
                                      (def.decimals > 0) == (QLatin1String(t.xml) == QLatin1String("fixed")));
    });
    QString xml = QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"%2\"")
                      .arg(escaped(def.name), QLatin1String(name->xml));
    // A decimal field with 2 decimals and no size gets DECIMALS="2" WIDTH="18".
    if (def.type == FieldType::Decimal && def.decimals > 0)
        xml += QStringLiteral(" DECIMALS=\"%1\" WIDTH=\"%2\"")
                   .arg(def.decimals)
                   .arg(def.size > 0 ? def.size : 18);
    else if (def.type == FieldType::Text)
        xml += QStringLiteral(" WIDTH=\"%1\"").arg(def.size > 0 ? def.size : FieldDef::DefaultTextSize);
    else if (def.type == FieldType::Memo)
        xml += QStringLiteral(" SUBTYPE=\"Text\"");
    if (def.required)
        xml += QStringLiteral(" required=\"true\"");
    return xml + QStringLiteral("/>");
}

// Expects a value that is not NULL; writeDataSetXml() filters those out. Only the default branch
// escapes, since dates, numbers and booleans produce no markup characters.
QString valueXml(const FieldDef& def, const FieldValue& value) {
    switch (def.type) {
    case FieldType::Date:
        return toDate(value).toString(DateFormat);
    case FieldType::Time:
        return toTime(value).toString(TimeFormat);
    case FieldType::DateTime:
        return toDateTime(value).toString(DateTimeFormat);
    case FieldType::Boolean:
        return toBoolean(value) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Decimal:
        return def.decimals > 0 ? toDecimal(value).toString(def.decimals) : toText(value);
    default:
        return escaped(toText(value));
    }
}

} // namespace

DataSetPacket readDataSetXml(const QByteArray& bytes, const QString& source) {
    Reader reader(source);
    // Windows-1252 and UTF-16 are decoded here, and the parser told to read UTF-8 whatever is
    // declared.
    const std::optional<QString> utf16 = fromUtf16WithMark(bytes);
    const bool decoded = utf16 || isCp1252(bytes);
    // Three routes: marked UTF-16 and Windows-1252 are re-encoded as UTF-8, anything else goes in
    // unchanged. The byte E7 (ç) becomes C3 A7, and if the parser still followed a windows-1252
    // declaration it would decode those two bytes separately, as two characters.
    const QByteArray input = utf16 ? utf16->toUtf8() : decoded ? fromCp1252(bytes).toUtf8() : bytes;
    xml::XmlDocPtr doc;
    try {
        doc = xml::parseXmlTree(input, decoded ? "UTF-8" : nullptr);
    } catch (const xml::XmlRefused& refused) {
        const xml::XmlProblem& problem = refused.problem();
        // The DOCTYPE refusal is recognised by its reason text and gets a message of its own;
        // other problems keep the parser's reason, with the line when one is known.
        if (problem.reason == QString::fromUtf8(xml::kDoctypeRefused))
            reader.fail(QStringLiteral("declarações DOCTYPE não são aceitas"));
        reader.fail(problem.line > 0 ? QStringLiteral("linha %1: %2").arg(problem.line).arg(problem.reason)
                                     : problem.reason);
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        reader.fail(QStringLiteral("documento vazio"));
    return reader.read(root);
}

// Each row must hold at least one value per field, in field order, because values are taken by
// position.
QByteArray writeDataSetXml(const std::vector<FieldDef>& fields,
                           const std::vector<const std::vector<FieldValue>*>& rows) {
    // No encoding is declared, which is what makes isCp1252() decode the file correctly when it is
    // read back.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const FieldDef& def : fields)
        xml += fieldXml(def);
    xml += QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (const auto* row : rows) {
        // No RowState is written, so readRow() sees state 0 and takes each row as a plain record.
        xml += QStringLiteral("<ROW");
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!isNull((*row)[i]))
                xml +=
                    QStringLiteral(" %1=\"%2\"").arg(escaped(fields[i].name), valueXml(fields[i], (*row)[i]));
        xml += QStringLiteral("/>");
    }
    xml += QStringLiteral("</ROWDATA></DATAPACKET>\r\n");
    return toCp1252(xml);
}

} // namespace audesp
