#pragma once

#include "core/app/UserInteraction.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace audesp {

// The year database is missing: the user was told and the program must end (without a window
// when it happens at start-up).
class TerminationRequested : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the translation tells errors apart before it looks at their text.
enum class ErrorClass {
    DataSet,        // DataSetError and FieldNotFound of the dataset layer
    Conversion,     // ConversionError
    ConnectionLost, // DbError of a link to the server that went while in use
    Other,          // DbError, any other exception
};

// A field a dataset lacks, as FieldNotFound names it.
struct MissingField {
    QString field;
    QString dataSet;
};

struct ErrorDescription {
    ErrorClass errorClass = ErrorClass::Other;
    QString message;
    // Set for a FieldNotFound, whose box is made from these rather than from the message.
    std::optional<MissingField> missingField = std::nullopt;
};

// The class and message of a caught exception; an unknown exception has an empty message.
ErrorDescription describeError(std::exception_ptr error);

// The box that explains an error to the user.
struct ErrorBox {
    QString title = QStringLiteral("Atenção");
    MessageIcon icon = MessageIcon::Information;
    QString text;
    // The connection to the year database was lost: reopen it after the box.
    bool reconnect = false;
};

// The box for an error of class `errorClass` with message `message`, by the first matching rule
// of the translation table; nothing for a data-set error with an empty message.
std::optional<ErrorBox> translateError(ErrorClass errorClass, const QString& message);
// The box for a described error: a missing field from its own names, any other by the table.
std::optional<ErrorBox> translateError(const ErrorDescription& error);

// The year database connection as far as error handling needs it. The data module implements it.
class YearConnection {
public:
    virtual ~YearConnection() = default;
    // Forgets the transactions begun on the connection that died; they are never used again.
    virtual void dropTransactions() = 0;
    // Closes the connection and opens it again (its before-connect work runs again).
    virtual void reconnect() = 0;
};

// The handler of errors that no window handled: shows the translated box and, after a lost
// connection, reopens the year database. One instance serves the whole program; the data module
// hands it its connection once it exists.
class TfrmAppException {
public:
    using Terminate = std::function<void()>;

    explicit TfrmAppException(UserInteraction& ui, YearConnection* connection = nullptr)
        : m_ui(ui), m_connection(connection) {}

    void setConnection(YearConnection* connection) { m_connection = connection; }
    // How the program is ended after TerminationRequested; by default the event loop is left
    // (exit code 1) once the current handler returns.
    void setTerminate(Terminate terminate) { m_terminate = std::move(terminate); }

    // Shows one box for `error` and returns; never throws. A failure while showing the box or
    // reconnecting is shown in a second, untranslated box. TerminationRequested (the user was
    // already told) shows nothing and ends the program.
    void AppException(std::exception_ptr error) noexcept;

private:
    // True (and the program told to end) when `error` is TerminationRequested.
    bool endsTheProgram(std::exception_ptr error) noexcept;

    UserInteraction& m_ui;
    YearConnection* m_connection = nullptr;
    Terminate m_terminate;
};

// Runs `work` at the edge of a window's handler: any exception is shown through `handler` and
// goes no further, so none crosses Qt's event loop. True when `work` finished normally.
template <typename Work> bool guarded(TfrmAppException& handler, Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        handler.AppException(std::current_exception());
        return false;
    }
}

// The same for a window that has the data module at hand: a lost connection is reopened.
template <typename Work> bool guarded(UserInteraction& ui, YearConnection& connection, Work&& work) noexcept {
    TfrmAppException handler(ui, &connection);
    return guarded(handler, std::forward<Work>(work));
}

// The same for places that only have the user at hand (no reconnection).
template <typename Work> bool guarded(UserInteraction& ui, Work&& work) noexcept {
    TfrmAppException handler(ui);
    return guarded(handler, std::forward<Work>(work));
}

// The engine's refusal of a write as the user reads it: the cause in Portuguese and the engine's own
// words after "DETALHE:" when the translation knows the cause (a full disk, a row another
// workstation changed after a run's moment began), the words alone otherwise.
QString engineRefusal(const QString& message);

// A line feed and the characters of `text` from `position` (0-based) up to and including the
// next double quote, or to the end: names the constraint of a server message.
QString TEXTO_ATE_ASPAS(qsizetype position, const QString& text);

} // namespace audesp
