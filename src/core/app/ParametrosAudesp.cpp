#include "core/app/ParametrosAudesp.h"

#include "core/app/DataModule.h"
#include "core/app/TrataErroBanco.h"
#include "core/db/DbError.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbValue.h"

#include <QStringList>

#include <iterator>
#include <vector>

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
// The code first, then the flags in the order of the table.
const QString kColumns = QStringLiteral(
    "PREF_AUDESP, VINC_AUDESP, VINC_PREVRECORC_AUDESP, VINC_CRODES_AUDESP, ADP_TIPOBALANC, INDICADOR_AUDESP");
} // namespace

ParametrosAudesp ParametrosAudesp::load(TDM& dm) {
    ParametrosAudesp p;
    FbTransaction tx = dm.Conexao.attachment().begin();
    FbStatement select(tx, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM CADCLI"));
    FbResultSet row = select.open();
    if (row.next()) {
        if (!row.isNull(0))
            p.PREF_AUDESP = row.asInt(0);
        for (int i = 0; i < static_cast<int>(std::size(kFlags)); ++i)
            p.*kFlags[i].member = row.asString(i + 1).trimmed();
    }
    row.close();
    tx.commit();
    return p;
}

bool ParametrosAudesp::save(TDM& dm, UserInteraction& ui, ErroBancoLookup* lookup,
                            const ParametrosAudesp& stored) const {
    QStringList assignments;
    std::vector<FbValue> values;
    if (PREF_AUDESP != stored.PREF_AUDESP) {
        assignments << QStringLiteral("PREF_AUDESP = ?");
        if (PREF_AUDESP)
            values.emplace_back(std::int32_t{*PREF_AUDESP});
        else
            values.emplace_back(std::monostate{});
    }
    for (const Flag& flag : kFlags) {
        const QString& value = this->*flag.member;
        if (value == stored.*flag.member)
            continue;
        assignments << QLatin1String(flag.column) + QStringLiteral(" = ?");
        if (value.isEmpty())
            values.emplace_back(std::monostate{});
        else
            values.emplace_back(value);
    }
    if (assignments.isEmpty())
        return true;

    UnitOfWork unit = dm.unitOfWork();
    try {
        // The column names come from the table above, never from the user.
        FbStatement update(unit.transaction(),
                           QStringLiteral("UPDATE CADCLI SET ") + assignments.join(QStringLiteral(", ")));
        for (std::size_t i = 0; i < values.size(); ++i)
            update.setValue(static_cast<int>(i), values[i]);
        update.execute();
    } catch (const DbError& e) {
        unit.refuse(RefusedRow::of(QStringLiteral("CADCLI"), UpdateKind::Modify, {}, e));
        TRATA_ERRO_BANCO(e.message(), ui, lookup);
    }
    return unit.finish();
}

} // namespace audesp
