#pragma once

#include "core/app/TrataErroBanco.h"
#include "core/db/FbAttachment.h"

#include <functional>

namespace audesp {

// What TRATA_ERRO_BANCO reads of the year database, each read through an attachment of its own
// that is closed again at once: the attachment whose write failed may be unusable. Failures
// throw DbError (TRATA_ERRO_BANCO counts them as "nothing found").
class YearDatabaseLookup : public ErroBancoLookup {
public:
    // `params` gives the year database's connection parameters at the time of the look-up.
    explicit YearDatabaseLookup(std::function<FbConnectParams()> params) : m_params(std::move(params)) {}

    QString contasParameter(const QString& parametro) override;
    DatabaseBlock databaseBlock() override;

private:
    std::function<FbConnectParams()> m_params;
};

} // namespace audesp
