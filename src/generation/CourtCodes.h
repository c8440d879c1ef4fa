#pragma once

#include <QString>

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

} // namespace audesp::generation
