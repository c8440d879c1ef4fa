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
    // The link to a server went while in use (read or write failed, the server shut the
    // attachment or went away): told by the client library's codes, whatever its text says.
    bool connectionLost() const {
        constexpr std::intptr_t lost[] = {
            335544721, // isc_network_error
            335544726, // isc_net_read_err
            335544727, // isc_net_write_err
            335544648, // isc_conn_lost
            335544741, // isc_lost_db_connection
            335544856, // isc_att_shutdown
            335544971, // isc_net_server_shutdown
        };
        for (const auto code : lost)
            if (hasCode(code))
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
