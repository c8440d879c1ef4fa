#pragma once

// Private to the access layer: the Firebird client's entry points and the translation of its
// status vectors into DbError. Nothing outside Fb*.cpp includes this header.

#include "core/db/DbError.h"

#include <firebird/Interface.h>

#include <QString>

namespace audesp::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// The client's error, as DbError: the formatted multi-line text, the gds codes and the SQL code.
DbError toDbError(const Firebird::IStatus* status, const QString& statement);

// A status wrapper for one series of calls; FbException thrown by its calls is turned into
// DbError by guarded().
class Status {
public:
    Status() : m_wrapper(master()->getStatus()) {}
    ~Status() { m_wrapper.dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }
    operator Firebird::ThrowStatusWrapper*() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs `body`, turning the client's exception into DbError naming `statement`.
template <typename F> auto guarded(const QString& statement, F&& body) {
    try {
        return body();
    } catch (const Firebird::FbException& e) {
        throw toDbError(e.getStatus(), statement);
    }
}

// Text as the attachment's character set wants it: Windows-1252 bytes for NONE and WIN1252
// attachments, UTF-8 otherwise.
struct TextCodec {
    bool cp1252 = true;
    unsigned charSetId = 0; // the id that marks bound text
    QByteArray encode(const QString& text) const;
};

// Decodes bytes of a column in character set `charSetId`.
QString decodeText(const QByteArray& bytes, unsigned charSetId);

} // namespace audesp::fb
