#pragma once

#include "bindings/ContasCorrentes.h"
#include "core/db/Sql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace audesp::currentaccounts {

// The run values of one current-account document, settled by the driver before the first kind
// and read by every kind. Dates and entity codes reach SQL only as bound parameters.
struct RunState {
    QString exercicio; // EXERCICIO: CADCLI.MEXER
    int year = 0;
    int month = 0;         // 1 to 14
    QString mm;            // "01" to "14"
    QString entity;        // the chosen entity's company code; empty: every entity
    int stagingEntity = 0; // ENTIDADE_DURV the kinds stage, purge, emit and compare under
    bool geraCodigoAudesp = false;
    int codAudesp = 0;
    Sql campoEntidadeAudesp = " CONDIA_TCE.UG "; // select-list expression of UG
    bool pacoteConjunto = false;
    bool verificaDetalhamento = false; // periods 13 and 14
    bool verificasaldo = false;        // the continuity check runs
    bool conversaoDiario = false;
    bool comVinculo = false;
    bool comVinculoCrodes = false;
    bool comVinculoPrevrecorc = false;
    // The revenue codes kind (4) normalises, as the document's first reading of the journal found
    // them; unset until read.
    std::optional<QStringList> revenueCodesToNormalise;
    // The journal's distinct revenue codes outside group 9, as the same reading found them; unset
    // until read.
    std::optional<QStringList> journalRevenueCodes;
    // The journal columns the run itself has changed, once per change: what was read of them
    // before a change is read again.
    QStringList journalChanges;
    // The period's entries the completeness check looks at that name no entity, or no account:
    // none of them is read by the kinds' sums. Unset until looked for.
    std::optional<bool> entriesWithoutEntity;
    std::optional<bool> entriesWithoutAccount;
    // The entries without an account belong to no kind: the first kind's check lists them.
    bool entriesWithoutAccountListed = false;
    // The earlier periods ("MM/YYYY") a continuity difference showed out of step with the journal,
    // each told once, before the first difference of the document: the period to send again.
    QStringList stalePeriodsTold;

    QDate dataInicial;        // DATA_INICIAL: the opening sums take the entries before it
    QDate dataFinal;          // DATA_FINAL
    Sql filtroData;           // DATAE condition of the period sums
    Sql filtroEntidade;       // entity of the opening and period sums
    Sql filtroIeAnterior;     // entry types of the opening sums
    Sql filtroIePeriodo;      // entry types of the period sums
    Sql filtroVerific;        // entry types of the completeness check, whose entries are the entity's
                              // and those of no entity
    Sql filtroDetalhamento;   // entity, entry types up to 33 and the account exclusion (period 14)
    Sql filtroIeDetalhamento; // the entry types alone of filtroDetalhamento
    Sql filtroConta;          // period 14: the closing accounts left out of the period sums

    // The document's `ContasCorrentes` element that every kind adds its items to.
    xml::contascorrentes::TXMLListaContasCorrentes_t contasCorrentes;

    bool closing() const { return month >= 13; }
    // January and period 14: the period sums include the opening entries.
    bool periodHoldsOpening() const { return month == 1 || month == 14; }
};

} // namespace audesp::currentaccounts
