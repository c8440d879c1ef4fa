#pragma once

#include <QString>

#include <optional>

namespace audesp {

class ErroBancoLookup;
class TDM;
class UserInteraction;

// The AUDESP parameters kept in the parameter row CADCLI. The flags hold what the column holds
// ("S"/"N", "I"/"G", "C"/"S"); a value none of the choices matches shows no choice.
struct ParametrosAudesp {
    std::optional<int> PREF_AUDESP;
    QString VINC_AUDESP;
    QString VINC_PREVRECORC_AUDESP;
    QString VINC_CRODES_AUDESP;
    QString ADP_TIPOBALANC;
    QString INDICADOR_AUDESP;

    // Reads the row; an empty table gives empty values.
    static ParametrosAudesp load(TDM& dm);
    // Writes the columns that differ from `stored` (what load() gave) in one unit of work on the
    // year database, and nothing when none does: a value the window cannot show, and so cannot
    // have changed, stays as it is. A database error is explained by TRATA_ERRO_BANCO and rolls
    // everything back: false, nothing of CADCLI changed.
    bool save(TDM& dm, UserInteraction& ui, ErroBancoLookup* lookup, const ParametrosAudesp& stored) const;
};

} // namespace audesp
