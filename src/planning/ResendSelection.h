#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/FbValue.h"
#include "core/db/Sql.h"
#include "generation/ResendMarks.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::planning {

using generation::selectedText;

// The status a mark carries in TIPOREENVIO (cbTipo): inclusion 'I' or alteration 'A'.
enum class ResendStatus { Inclusao, Alteracao };
QString statusText(ResendStatus status); // "INCLUSÃO", "ALTERAÇÃO"
QString statusCode(ResendStatus status); // "I", "A"

// One register type of the re-send selection: what COMBOTIPO shows, the list of its marked rows
// and the table its marks are written to. A mark is REENVIO 'S' (with TIPOREENVIO when
// `withStatus`); removing it sets them NULL.
struct ResendType {
    const char* item; // "CADASTRO DE PROGRAMAS"
    const char* noun; // how the question before marking all names the register
    Sql::Literal list;
    const char* table;
    bool withStatus;
    // The list's columns that name its current row, and the table's columns they stand for (also
    // the fields the type's lookup gives after OK), in the same order.
    std::vector<QString> listKey;
    std::vector<QString> tableKey;
};

// Programs, actions, legislation and indicators, in COMBOTIPO's order.
const std::vector<ResendType>& resendTypes();

// The statements: one row named by `key` (values in tableKey order), or every row of the table.
Sql markOne(const ResendType& type, ResendStatus status, const std::vector<FbValue>& key);
Sql markAll(const ResendType& type, ResendStatus status);
Sql clearOne(const ResendType& type, const std::vector<FbValue>& key);
Sql clearAll(const ResendType& type);

// The question asked before marking every row of the type.
QString markAllQuestion(const ResendType& type, ResendStatus status);

// The three buttons of "Remover", in the order askChoice() numbers them.
enum class RemoveChoice { Selection = 0, All = 1, Cancel = 2 };

// TFrmCadPlanej's work: the list of marked rows of the chosen type and the marking statements,
// each committed on its own. The connection and the user outlive it. Database errors throw
// DbError.
class ResendSelection {
public:
    // Lets the user pick one row of the type (its lookup dialog): the key values in tableKey
    // order, nothing when the dialog was closed without OK.
    using Picker = std::function<std::optional<std::vector<FbValue>>(const ResendType&)>;

    ResendSelection(FbAttachment& db, UserInteraction& ui);

    ClientDataSet& cdsQuery() { return m_list; }
    // The chosen type's position in resendTypes(), -1 before one is chosen.
    int type() const { return m_type; }
    ResendStatus status() const { return m_status; }
    void setStatus(ResendStatus status) { m_status = status; }
    // The status bar's text, empty while no list is open.
    QString statusBar() const { return m_statusBar; }

    // COMBOTIPOChange: the list of the type; the status goes back to inclusion.
    void setType(int position);
    // Reopens the chosen type's list.
    void reopen();

    // "Adicionar": every row of the type after its question when `all`, else the row `pick`
    // gives. False when no type is chosen (the user was told).
    bool add(bool all, const Picker& pick);
    // "Remover": the current row of the list or every mark of the type, as the user chooses.
    // False when no type is chosen (the user was told).
    bool remove();

private:
    void run(const Sql& statement);
    const ResendType& current() const { return resendTypes()[static_cast<std::size_t>(m_type)]; }

    FbAttachment& m_db;
    UserInteraction& m_ui;
    ClientDataSet m_list{QStringLiteral("cdsQuery")};
    int m_type = -1;
    ResendStatus m_status = ResendStatus::Inclusao;
    QString m_statusBar;
};

} // namespace audesp::planning
