#include "core/db/FbApi.h"

#include "core/text/Cp1252.h"

#include <ibase.h>

#include <QStringDecoder>

#include <vector>

namespace audesp::fb {
namespace {

constexpr unsigned kCsUnicodeFss = 3;
constexpr unsigned kCsUtf8 = 4;

// Engine messages quote values in the attachment's character set: UTF-8 when valid, else
// Windows-1252 (the suite's NONE databases).
QString decodeMessage(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromCp1252(bytes) : text;
}

} // namespace

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

DbError toDbError(const Firebird::IStatus* status, const QString& statement) {
    std::vector<char> buffer(8192);
    util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()),
                         const_cast<Firebird::IStatus*>(status));
    const QString message = decodeMessage(QByteArray(buffer.data())).trimmed();

    std::vector<std::intptr_t> codes;
    const intptr_t* errors = status->getErrors();
    for (const intptr_t* p = errors; *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        if (tag == isc_arg_gds)
            codes.push_back(*p);
        p += tag == isc_arg_cstring ? 2 : 1;
    }
    const int sqlCode = static_cast<int>(isc_sqlcode(errors));
    return DbError(message, std::move(codes), sqlCode, statement);
}

QByteArray TextCodec::encode(const QString& text) const {
    return cp1252 ? toCp1252(text) : text.toUtf8();
}

QString decodeText(const QByteArray& bytes, unsigned charSetId) {
    if (charSetId == kCsUtf8 || charSetId == kCsUnicodeFss)
        return QString::fromUtf8(bytes);
    // NONE, OCTETS and WIN1252 columns hold the suite's Windows-1252 bytes; other character sets
    // are asked for as UTF-8 when the statement is prepared, so they never reach here.
    return fromCp1252(bytes);
}

} // namespace audesp::fb
