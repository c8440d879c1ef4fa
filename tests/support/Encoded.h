#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace audesp::test {

// `text` in the character set `charset` as iconv names it ("ISO-8859-2", "UTF-16LE"), as another
// program would write a file; throws when a character has no place in it.
inline QByteArray encoded(const QString& text, const char* charset) {
    const iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error(std::string("no conversion to ") + charset);
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 4 + 16, '\0');
    char* from = in.data();
    size_t left = size_t(in.size());
    char* to = out.data();
    size_t room = size_t(out.size());
    const size_t done = iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    if (done == size_t(-1))
        throw std::runtime_error(std::string("text outside ") + charset);
    out.truncate(out.size() - qsizetype(room));
    return out;
}

} // namespace audesp::test
