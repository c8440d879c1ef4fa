/*
 * Carries parameters between CADCLI and a value object, writing back only what differs. Loading
 * copies the first row inside a short read transaction. Saving compares this object with the copy
 * loaded earlier, builds one UPDATE from the differing columns and runs it in a unit of work,
 * whose finish() gives the result. The text columns travel both ways through one table of member
 * pointers, so that table and the column list of the SELECT must keep the same order.
 */
#include "core/app/ParametrosAudesp.h"

#include "core/app/DataModule.h"
#include "core/app/TrataErroBanco.h"
#include "core/db/DbError.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbValue.h"

namespace audesp {
namespace {
struct Flag {
    QString ParametrosAudesp::*member;
    const char* column;
};
const Flag kFlags[] = {
    {&ParametrosAudesp::VINC_AUDESP, "VINC_AUDESP"},
    {&ParametrosAudesp::VINC_PREVRECORC_AUDESP, "VINC_PREVRECORC_AUDESP"},
    {&ParametrosAudesp::VINC_CRODES_AUDESP, "VINC_CRODES_AUDESP"},
    {&ParametrosAudesp::ADP_TIPOBALANC, "ADP_TIPOBALANC"},
    {&ParametrosAudesp::INDICADOR_AUDESP, "INDICADOR_AUDESP"},
};
} // namespace

ParametrosAudesp ParametrosAudesp::load(TDM& dm) {
    ParametrosAudesp p;
    FbTransaction tx = dm.Conexao.attachment().beginRead();
    FbStatement select(tx, "SELECT PREF_AUDESP, VINC_AUDESP, VINC_PREVRECORC_AUDESP, VINC_CRODES_AUDESP, "
                           "ADP_TIPOBALANC, INDICADOR_AUDESP FROM CADCLI");
    FbResultSet row = select.open();
    if (row.next()) {
        if (!row.isNull(0))
            p.PREF_AUDESP = row.asInt(0);
        // Column 0 is PREF_AUDESP, so flag i is read from column i + 1: VINC_CRODES_AUDESP has
        // index 2 here and column 3 in the SELECT. A new flag must take the same place in both
        // lists.
        for (int i = 0; i < static_cast<int>(std::size(kFlags)); ++i)
            p.*kFlags[i].member = row.asString(i + 1).trimmed();
    }
    row.close();
    tx.commit();
    return p;
}

bool ParametrosAudesp::save(TDM& dm, UserInteraction& ui, ErroBancoLookup* lookup,
                            const ParametrosAudesp& stored) const {
    // Only what the user changed is written, so that another user's change to another column stands.
    Sql assignments;
    const auto assign = [&assignments](Sql assignment) {
        if (!assignments.isEmpty())
            assignments += Sql(", ");
        assignments += assignment;
    };
    if (PREF_AUDESP != stored.PREF_AUDESP)
        assign(Sql("PREF_AUDESP = ?", PREF_AUDESP ? FbValue(std::int32_t{*PREF_AUDESP}) : FbValue()));
    for (const Flag& flag : kFlags) {
        // Values are trimmed when loaded, so padding in the column does not count as a change. An
        // emptied flag is written as NULL, not as an empty string.
        const QString& value = this->*flag.member;
        if (value != stored.*flag.member)
            assign(Sql::identifier(QLatin1String(flag.column)) +
                   Sql(" = ?", value.isEmpty() ? FbValue() : FbValue(value)));
    }
    if (assignments.isEmpty())
        return true;

    UnitOfWork unit = dm.unitOfWork();
    try {
        FbStatement(unit.transaction(), Sql("UPDATE CADCLI SET ") + assignments).execute();
    } catch (const DbError& e) {
        // Recorded on the unit before the user is told, so that finish() below knows of the
        // refusal.
        unit.refuse(RefusedRow::of(QStringLiteral("CADCLI"), UpdateKind::Modify, {}, e));
        TRATA_ERRO_BANCO(e.message(), ui, lookup);
    }
    return unit.finish();
}

} // namespace audesp
