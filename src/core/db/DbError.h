#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace audesp {

// A failure reported by the database engine or its client library. Carries the engine's full
// multi-line message and its error codes, which the error translation matches on, and the
// statement that failed when there was one.
class DbError : public std::runtime_error {
public:
    DbError(QString message, std::vector<std::intptr_t> codes = {}, int sqlCode = 0, QString statement = {})
        : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_codes(std::move(codes)),
          m_sqlCode(sqlCode), m_statement(std::move(statement)) {}

    // The engine's text, one line per status entry.
    const QString& message() const { return m_message; }
    // The engine's error codes (isc_* / gds codes) in the order reported.
    const std::vector<std::intptr_t>& codes() const { return m_codes; }
    bool hasCode(std::intptr_t code) const {
        for (const auto c : m_codes)
            if (c == code)
                return true;
        return false;
    }
    int sqlCode() const { return m_sqlCode; }
    const QString& statement() const { return m_statement; }

private:
    QString m_message;
    std::vector<std::intptr_t> m_codes;
    int m_sqlCode = 0;
    QString m_statement;
};

} // namespace audesp
