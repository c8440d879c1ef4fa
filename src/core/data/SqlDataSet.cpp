/*
 * Runs a dataset's statement through its SqlConnection, which supplies the transaction. Opening
 * reads the whole select into a packet inside that transaction, then lets the field setup adjust
 * the definitions and loads the packet after the read has returned. Writing back goes row by row
 * through a writer aimed at the table found in the statement's own text.
 */
#include "core/data/SqlDataSet.h"

#include "core/data/ClientDataSetFb.h"
#include "core/data/DataSetError.h"
#include "core/data/UnitOfWork.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"

#include <QRegularExpression>

namespace audesp {
namespace {

void bindParams(FbStatement& statement, const std::map<QString, FbValue>& params) {
    for (const auto& [name, value] : params)
        statement.setValue(name, value);
}

} // namespace

FbTransaction* SqlConnection::activeTransaction() {
    // A transaction already begun by an outer run() or read() wins, so nested work neither looks
    // for a unit nor begins a second one.
    if (m_own)
        return m_own;
    UnitOfWork* unit = UnitOfWork::active(connected());
    return unit ? &unit->transaction() : nullptr;
}

SqlDataSet::SqlDataSet(QString name, SqlConnection& connection)
    : ClientDataSet(std::move(name)), m_connection(connection) {}

QString SqlDataSet::updateTable() const {
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z][A-Za-z0-9_$]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The first FROM followed by a plain name wins: "select * from folha f join cargo c" gives
    // FOLHA. "FROM (" does not match, so the search goes on into the subselect.
    const QRegularExpressionMatch match = from.match(m_sql.text());
    if (!match.hasMatch())
        throw DataSetError(QStringLiteral("%1: no table to write the changes to").arg(name()));
    return match.captured(1).toUpper();
}

void SqlDataSet::open() {
    close();
    DataSetPacket packet = m_connection.read([&](FbTransaction& tr) {
        FbStatement select(tr, m_sql);
        bindParams(select, m_params);
        FbResultSet rows = select.open();
        return readResultSet(rows);
    });
    if (m_fieldSetup)
        m_fieldSetup(packet.fields);
    loadData(std::move(packet.fields), std::move(packet.rows));
}

std::uint64_t SqlDataSet::execute() {
    return m_connection.run([&](FbTransaction& tr) {
        FbStatement statement(tr, m_sql);
        bindParams(statement, m_params);
        return statement.execute();
    });
}

int SqlDataSet::applyUpdates(int maxErrors) {
    UnitOfWork* unit = UnitOfWork::active(m_connection.connected());
    return m_connection.run([&](FbTransaction& tr) {
        FbRowWriter writer(tr, updateTable());
        return ClientDataSet::applyUpdates(writer, maxErrors, unit);
    });
}

} // namespace audesp
