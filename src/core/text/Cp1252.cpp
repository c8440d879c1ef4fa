#include "Cp1252.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace audesp {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of `in`; on a sequence the target cannot hold calls `onError`, which returns the
    // bytes to emit instead and how many input bytes to skip.
    template <typename OnError> QByteArray convert(const QByteArray& in, OnError onError) {
        QByteArray out;
        out.reserve(in.size() * 2);
        char* src = const_cast<char*>(in.constData());
        size_t left = static_cast<size_t>(in.size());
        char buffer[1024];
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                const auto [replacement, skip] = onError(src, left);
                out.append(replacement);
                src += skip;
                left -= skip;
            }
        }
        return out;
    }

private:
    iconv_t m_cd;
};

bool isAscii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

// Windows-1252 agrees with ASCII below 0x80; the database's codes and most names are plain ASCII,
// and bulk reads and writes should not pay for a conversion they do not need.
QString fromCp1252(const QByteArray& bytes) {
    if (isAscii(bytes.constData(), bytes.size()))
        return QString::fromLatin1(bytes);
    thread_local Iconv cd("UTF-8", "WINDOWS-1252");
    const QByteArray utf8 = cd.convert(bytes, [](const char* at, size_t) {
        // Undefined byte: keep it as the control character of the same code.
        const char16_t c = static_cast<unsigned char>(*at);
        return std::pair{QString(QChar(c)).toUtf8(), size_t{1}};
    });
    return QString::fromUtf8(utf8);
}

QByteArray toCp1252(const QString& text) {
    if (isAscii(text))
        return text.toLatin1();
    thread_local Iconv cd("WINDOWS-1252", "UTF-8");
    return cd.convert(text.toUtf8(), [](const char* at, size_t left) {
        // Skip one whole UTF-8 sequence.
        const auto lead = static_cast<unsigned char>(*at);
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (len > left)
            len = left;
        // C1 controls map back to the undefined bytes they were read from.
        if (len == 2) {
            const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(at[1]) & 0x3Fu);
            if (code >= 0x80 && code <= 0x9F)
                return std::pair{QByteArray(1, static_cast<char>(code)), len};
        }
        return std::pair{QByteArray("?"), len};
    });
}

bool fitsCp1252(const QString& text) {
    if (isAscii(text))
        return true;
    // The only '?' a faithful conversion gives are the text's own.
    return toCp1252(text).count('?') == text.count(QLatin1Char('?'));
}

} // namespace audesp
