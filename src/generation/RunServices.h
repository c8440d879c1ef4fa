#pragma once

#include "core/db/Sql.h"
#include "generation/MonthlyEnv.h"
#include "generation/StepResult.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace audesp {
class ClientDataSet;
class FieldNotFound;
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {

// sql: opens `rows` (QrGeral) on `statement` with its values bound, sets the section's record count
// and adds the section's row `node`. A failure leaves `rows` closed, marks the current row as
// incorrect, logs "ERRO: " + the error and shows it in a box; it is not passed on, so the
// caller's loop over the rows finds none. False on failure.
bool sql(RunEnv& env, ClientDataSet& rows, const QString& node, const Sql& statement);

// RETORNA_ENTIDADE: the court code (TABEMPRESA.CODAUDESP) of company `e`; 0 for "", "0", an
// unknown company or one without a code.
int RETORNA_ENTIDADE(FbAttachment& db, const QString& e);

// RETORNA_ENTIDADE_DURV: the company code of the entity with court code `e`, the main entity
// (TIPO 1) first when several share it, else the lowest company code; 0 when none has it, for
// "", "0" or a text that is no number.
int RETORNA_ENTIDADE_DURV(FbAttachment& db, const QString& e);

// VER_ERRO: explains a field a dataset lacks (an older table structure) in the box "ERRO DE
// ESTRUTURA", naming the field and the dataset, and logs "ERRO: " + the error.
void VER_ERRO(RunEnv& env, const FieldNotFound& e);

// The one report of an error that ended a document's work: a missing field through VER_ERRO, any
// other error as "ERRO: " + its text in the error log and a warning box with the text, an engine
// refusal whose cause the translation knows with the cause first (engineRefusal).
void reportError(RunEnv& env, const std::exception& error);

// The exercise year, the first four characters of CADCLI.MEXER ("" without a client row). An error
// reading it is reported as reportError does and gives nothing: the run stops there.
std::optional<QString> exerciseYear(FbAttachment& db, RunLog& log);

// Runs a document's work, catching what the layers below throw (DbError, FieldNotFound,
// ConversionError, DataSetError, DocumentWriteError, ...) here, once, and reporting it through
// reportError. Returns what the work returned, or NotWritten after an error.
template <typename Work> StepResult guardedDocument(RunEnv& env, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception& error) {
        reportError(env, error);
        return StepResult::NotWritten;
    }
}

} // namespace audesp::generation
