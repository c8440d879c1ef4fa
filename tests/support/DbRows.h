#pragma once

#include "core/db/Sql.h"

#include <QString>
#include <QStringList>

namespace audesp {
class FbAttachment;
class FbTransaction;
} // namespace audesp

// Statements and reads of the tests' own, beside the code under test: setting rows up and looking
// at what a run left.
namespace audesp::test {

// Runs one statement in a transaction of its own, committed.
void exec(FbAttachment& db, const Sql& sql);
// Runs one statement inside `tr`.
void exec(FbTransaction& tr, const Sql& sql);

// How rows() writes a value: NULL as `null`, CHAR padding kept unless `trimTrailingBlanks`.
struct RowText {
    QString null = QStringLiteral("<null>");
    bool trimTrailingBlanks = false;
};

// The rows of a select, each as its columns' text joined by "|".
QStringList rows(FbAttachment& db, const Sql& sql, const RowText& text = {});

} // namespace audesp::test
