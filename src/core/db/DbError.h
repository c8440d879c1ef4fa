#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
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
    bool hasAnyCode(std::initializer_list<std::intptr_t> codes) const {
        for (const auto code : codes)
            if (hasCode(code))
                return true;
        return false;
    }
    // The link to a server went while in use (read or write failed, the server shut the
    // attachment or went away): told by the client library's codes, whatever its text says.
    bool connectionLost() const {
        return hasAnyCode({
            335544721, // isc_network_error
            335544726, // isc_net_read_err
            335544727, // isc_net_write_err
            335544648, // isc_conn_lost
            335544741, // isc_lost_db_connection
            335544856, // isc_att_shutdown
            335544971, // isc_net_server_shutdown
        });
    }
    // Another transaction holds a row this one needed: it waited its time out, or did not wait.
    bool lockConflict() const {
        return hasAnyCode({
            335544345, // isc_lock_conflict
            335544510, // isc_lock_timeout
            335544336, // isc_deadlock
            335544451, // isc_update_conflict
        });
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
