#include "core/app/ParametrosAudesp.h"

#include "core/app/DataModule.h"
#include "core/app/TrataErroBanco.h"
#include "core/db/DbError.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"

namespace audesp {
ParametrosAudesp ParametrosAudesp::load(TDM& dm) {
    ParametrosAudesp p;
    FbTransaction tx = dm.Conexao.attachment().begin();
    FbStatement select(tx, "SELECT PREF_AUDESP, VINC_AUDESP, VINC_PREVRECORC_AUDESP, VINC_CRODES_AUDESP, "
                           "ADP_TIPOBALANC, INDICADOR_AUDESP FROM CADCLI");
    FbResultSet row = select.open();
    if (row.next()) {
        if (!row.isNull(0))
            p.PREF_AUDESP = row.asInt(0);
        p.VINC_AUDESP = row.asString(1).trimmed();
        p.VINC_PREVRECORC_AUDESP = row.asString(2).trimmed();
        p.VINC_CRODES_AUDESP = row.asString(3).trimmed();
        p.ADP_TIPOBALANC = row.asString(4).trimmed();
        p.INDICADOR_AUDESP = row.asString(5).trimmed();
    }
    row.close();
    tx.commit();
    return p;
}

bool ParametrosAudesp::save(TDM& dm, UserInteraction& ui, ErroBancoLookup* lookup) const {
    UnitOfWork unit = dm.unitOfWork();
    try {
        FbStatement update(unit.transaction(),
                           "UPDATE CADCLI SET PREF_AUDESP = ?, VINC_AUDESP = ?, VINC_PREVRECORC_AUDESP = ?, "
                           "VINC_CRODES_AUDESP = ?, ADP_TIPOBALANC = ?, INDICADOR_AUDESP = ?");
        if (PREF_AUDESP)
            update.set(0, *PREF_AUDESP);
        const QString* flags[] = {&VINC_AUDESP, &VINC_PREVRECORC_AUDESP, &VINC_CRODES_AUDESP, &ADP_TIPOBALANC,
                                  &INDICADOR_AUDESP};
        for (int i = 0; i < 5; ++i) {
            if (flags[i]->isEmpty())
                update.setNull(i + 1);
            else
                update.set(i + 1, *flags[i]);
        }
        update.execute();
    } catch (const DbError& e) {
        unit.refuse(RefusedRow::of(QStringLiteral("CADCLI"), UpdateKind::Modify, {}, e));
        TRATA_ERRO_BANCO(e.message(), ui, lookup);
    }
    return unit.finish();
}

} // namespace audesp
