#pragma once

#include "core/db/FbValue.h"
#include "core/db/Sql.h"

#include <QString>

#include <optional>
#include <vector>

namespace audesp {
class ClientDataSet;
class FbAttachment;
} // namespace audesp

// What the windows that mark registers to be sent again share: a list of the marked rows under a
// status bar, rows named by their key columns, and single statements that commit on their own.
namespace audesp::generation {

// The status bar under a list of marked rows: "Nenhum Registro Selecionado pra Reenvio", "1 Registro
// Selecionado para Reenvio", n + " Registros Selecionados para Reenvio".
QString selectedText(int count);

// The values of `fields` in the current record of `rows`, typed as the columns are (whole numbers,
// dates or text) so that they bind as keys; nothing when `rows` is closed or empty.
std::optional<std::vector<FbValue>> currentValues(ClientDataSet& rows, const std::vector<QString>& fields);

// " WHERE " + each of `columns` = its value of `key`, in order.
Sql keyCondition(const std::vector<QString>& columns, const std::vector<FbValue>& key);

// The commitments the registers document sends, on DESPES (not aliased): neither of kind "RD" nor
// derived from one, of positive value. The marking window marks no other, so that a commitment
// marked is a commitment sent.
Sql commitmentSent();

// Runs `statement` in a transaction of its own, committed. Throws DbError.
void runCommitted(FbAttachment& db, const Sql& statement);

} // namespace audesp::generation
