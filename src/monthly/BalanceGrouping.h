#pragma once

#include <QString>

namespace audesp {
class FbAttachment;
}

namespace audesp::monthly {

// The setting "Gerar Balancetes da Entidade Principal" (`CADCLI.ADP_TIPOBALANC`) as every run reads
// it: "G" balances the entities sharing a court code together, "I" or nothing each on its own. The
// value is compared as the engine compares it (trailing blanks aside); any other spelling is
// neither, and a run refuses it rather than guess.
struct BalanceGrouping {
    QString value;        // as stored, trailing blanks aside
    bool grouped = false; // "G"
    bool known = true;    // "I", "G" or nothing
};
BalanceGrouping readBalanceGrouping(FbAttachment& db);

// What a run says when the setting is neither.
QString balanceGroupingRefusal(const QString& value);

} // namespace audesp::monthly
