/*
 * Answers two single-row questions from the year database, each over a fresh attachment and read
 * transaction, with an empty text or block when no row comes back.
 */
#include "core/app/YearDatabaseLookup.h"

#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp {

QString YearDatabaseLookup::contasParameter(const QString& parametro) {
    // Locals die in reverse order, so the result set, statement and transaction end before the
    // attachment they run on, also when a query throws.
    FbAttachment db(m_params());
    FbTransaction tr = db.beginRead();
    FbStatement select(tr, "SELECT VALOR FROM CONFIG_DURV WHERE MODULO = 'CONTAS' AND PARAMETRO = ?");
    select.set(0, parametro);
    FbResultSet rows = select.open();
    return rows.next() ? rows.asString(0).trimmed() : QString();
}

ErroBancoLookup::DatabaseBlock YearDatabaseLookup::databaseBlock() {
    FbAttachment db(m_params());
    FbTransaction tr = db.beginRead();
    FbStatement select(tr, "SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI");
    FbResultSet rows = select.open();
    DatabaseBlock block;
    if (rows.next()) {
        block.bloqBanco = rows.asString(0).trimmed();
        block.bloqNome = rows.asString(1).trimmed();
        block.bloqMsg = rows.asString(2).trimmed();
    }
    return block;
}

} // namespace audesp
