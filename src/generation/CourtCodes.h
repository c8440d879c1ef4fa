#pragma once

#include <QString>

#include <optional>

namespace audesp {
class FbAttachment;
}

namespace audesp::generation {

class RunLog;

// The court's lists of application-code groups and banks, as the monthly writers check them.
// A refused code marks the current row of the file log as incorrect and logs one line that starts
// with `onde` (the writer's own prefix naming the kind or section).

// Whether the group `x` (a whole number, blanks around allowed) is a group the court accepts.
// A group that is no whole number throws ConversionError.
bool VERIFICA_CODIGO_APLICACAO(RunLog& log, const QString& x, const QString& onde);

// Whether group `x` may carry the desdobro `y`. Group 1 counts as 110 and, with it, "001" as "000".
// A group that is no whole number throws ConversionError.
bool VERIFICA_DESDOBRO_CODIGO_APLICACAO(RunLog& log, const QString& x, const QString& y, const QString& onde);

// Whether `e` is one of the court's bank codes, compared as whole codes; an empty code becomes
// "001" in the caller's variable first.
bool VALIDA_BANCO(QString& e);

// The bank code of a document: VALIDA_BANCO's "001" for a blank code is a real bank's, so a blank
// code is refused as an unknown one is. Nothing when `e` (then the code to send) is taken; else
// the tail of the refusal's error line (" BANCO NÃO INFORMADO", " BANCO INVÁLIDO->" + the code).
QString BANCO_RECUSADO(QString& e);

// The refusal of a run whose budget uses a register without its court code: the entities, budget
// units and executing units of the budget, the appropriations or the bank accounts, checked in
// that order; nothing when every one has its code. The entities' refusal is each window's own
// wording, `entityMessage`; the units' are the same in every window.
std::optional<QString> courtCodeRefusal(FbAttachment& db, const QString& entityMessage);

} // namespace audesp::generation
