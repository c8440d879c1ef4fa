#pragma once

#include "core/app/UserInteraction.h"

#include <QString>

namespace audesp {

// What TRATA_ERRO_BANCO reads of the year database, each through a connection of its own that
// is closed again afterwards (the one whose write failed may be unusable). The data module
// implements it; any failure is thrown and counts as "nothing found".
class ErroBancoLookup {
public:
    struct DatabaseBlock {
        QString bloqBanco; // "S" while the database is blocked for maintenance
        QString bloqNome;
        QString bloqMsg;
    };

    virtual ~ErroBancoLookup() = default;
    // VALOR, trimmed, of CONFIG_DURV for MODULO 'CONTAS' and PARAMETRO `parametro`.
    virtual QString contasParameter(const QString& parametro) = 0;
    // BLOQBANCO, BLOQNOME and BLOQMSG of CADCLI.
    virtual DatabaseBlock databaseBlock() = 0;
};

struct ErroBancoResult {
    // A box was shown (always, in practice).
    bool shown = false;
    // The server reported an update conflict with another user ("deadlock"): the caller rolls
    // its work back; the program goes on.
    bool updateConflict = false;
};

// Explains a database error raised while rows were written: constraint violations, update
// conflicts, a database blocked for maintenance, missing columns. Shows one box per matching
// case (more than one may match), or a general one when none does. `lookup` may be null: the
// checks that need the database then find nothing.
ErroBancoResult TRATA_ERRO_BANCO(const QString& message, UserInteraction& ui, ErroBancoLookup* lookup);

} // namespace audesp
