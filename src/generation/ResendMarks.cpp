/*
 * Builds and runs the statements that mark rows. The key is read from the list's current record by
 * currentValues, keyCondition turns it into a clause with bound values, and runCommitted runs a
 * finished statement. Fields and columns are matched by position only, so both must be given in
 * the same order.
 */
#include "generation/ResendMarks.h"

#include "core/data/ClientDataSet.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

namespace audesp::generation {

QString selectedText(int count) {
    if (count == 0)
        return QStringLiteral("Nenhum Registro Selecionado pra Reenvio");
    if (count == 1)
        return QStringLiteral("1 Registro Selecionado para Reenvio");
    return QString::number(count) + QStringLiteral(" Registros Selecionados para Reenvio");
}

std::optional<std::vector<FbValue>> currentValues(ClientDataSet& rows, const std::vector<QString>& fields) {
    if (!rows.active() || rows.isEmpty())
        return std::nullopt;
    std::vector<FbValue> values;
    for (const QString& name : fields) {
        const Field field = rows.fieldByName(name);
        switch (field.type()) {
        case FieldType::Integer:
        case FieldType::Int64:
            values.emplace_back(field.asInt64());
            break;
        case FieldType::Date:
            values.emplace_back(field.asDate());
            break;
        default:
            values.emplace_back(field.asString());
        }
    }
    return values;
}

Sql keyCondition(const std::vector<QString>& columns, const std::vector<FbValue>& key) {
    std::vector<Sql> equal;
    // The at() throws when the key is shorter than the columns, so no statement goes out with a
    // condition short.
    for (std::size_t i = 0; i < columns.size(); ++i)
        equal.push_back(Sql::identifier(columns[i]) + Sql(" = ?", key.at(i)));
    return Sql(" WHERE ") + joinAnd(equal);
}

// In a WHERE, a NULL TPEM or VADEM makes the condition unknown, which leaves the row out. The
// inner table takes the alias RD so that DESPES.PKEMPA still means the outer row.
Sql commitmentSent() {
    return Sql("DESPES.TPEM <> 'RD' AND (DESPES.PKEMPA IS NULL OR NOT EXISTS (SELECT 1 FROM DESPES RD WHERE "
               "RD.PKEMP = DESPES.PKEMPA AND RD.TPEM = 'RD')) AND DESPES.VADEM > 0");
}

void runCommitted(FbAttachment& db, const Sql& statement) {
    FbTransaction transaction = db.begin();
    // The statement is a temporary, gone before the commit on the next line.
    FbStatement(transaction, statement).execute();
    transaction.commit();
}

} // namespace audesp::generation
