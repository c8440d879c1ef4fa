/*
 * Sets up and reads back rows for tests, opening a transaction per call unless the caller passes
 * one. The reading transaction ends without a commit.
 */
#include "support/DbRows.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp::test {

void exec(FbAttachment& db, const Sql& sql) {
    FbTransaction tr = db.begin();
    exec(tr, sql);
    tr.commit();
}

void exec(FbTransaction& tr, const Sql& sql) {
    // Nothing is committed here, so whether the change lasts is up to the owner of `tr`.
    FbStatement(tr, sql).execute();
}

QStringList rows(FbAttachment& db, const Sql& sql, const RowText& text) {
    FbTransaction tr = db.begin();
    FbStatement select(tr, sql);
    FbResultSet rs = select.open();
    QStringList out;
    while (rs.next()) {
        QStringList columns;
        for (int i = 0; i < rs.columnCount(); ++i) {
            // With trimming on, a NULL and "AB  " come out as "<null>|AB".
            QString value = rs.isNull(i) ? text.null : rs.asString(i);
            while (text.trimTrailingBlanks && value.endsWith(QLatin1Char(' ')))
                value.chop(1);
            columns << value;
        }
        out << columns.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace audesp::test
