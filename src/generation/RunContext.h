#pragma once

#include "core/db/Sql.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace audesp::generation {

// The package type chosen in the monthly window ("Tipo de Pacote a ser gerado").
enum class Package { None, Isolado, Conjunto };

// The four documents of the window's check list, by their index there.
enum class Item { Cadastros = 0, ContaContabil = 1, ContaCorrente = 2, Conciliacao = 3 };
inline constexpr int kItemCount = 4;
inline constexpr int kPartCount = 7;

// "BALANCETE-ISOLADO" / "BALANCETE-CONJUNTO"; empty for None. The text starts the file names and
// document types of the registers, trial-balance and current-account documents.
QString packageText(Package package);

// "Janeiro" .. "Dezembro", "13º Encerramento Parcial", "14º Encerramento Final" for months 1 to 14;
// empty otherwise.
QString monthText(int month);

// The names in the output folder of the month's trial balance and current-account detail (whole,
// without a group's suffix): "BALANCETE-ISOLADO_2016_03_Março_CONTA-CONTABIL_A.XML",
// "…_CONTAS-CORRENTES_A.XML".
QString trialBalanceFileName(const QString& package, const QString& anoLayout, int month);
QString currentAccountsFileName(const QString& package, const QString& anoLayout, int month);

// The elapsed time of a run as the window shows it ("hh:mm:ss"): `now` truncated to whole seconds
// less `start`.
QString elapsedText(const QTime& start, const QTime& now);

// What the user chose in the monthly window; read once when a run starts.
struct MonthlyChoices {
    Package package = Package::None;
    int month = 0;  // 1 to 14; 0 = none chosen
    QString entity; // ENTIDADE_ESCOLHIDA: company code of the run's entity; empty = none
    std::array<bool, kItemCount> items{};
    std::array<bool, kPartCount> parts{true, true, true, true, true, true, true}; // "Parte 1".."Parte 7"

    bool ticked(Item item) const { return items[static_cast<int>(item)]; }
};

struct JournalCodes;

} // namespace audesp::generation

namespace audesp::trialbalance {
struct PlannedMonth;
}

namespace audesp::generation {

// What the monthly run's preparation did to the journal the current-account detail reads, in the
// present before the run's moment began (see Moment): the journal's codes repaired and its revenue
// codes normalised, with what its one reading of the journal found for the document. Not done:
// the detail prepares the journal itself (outside any run's moment).
struct JournalPreparation {
    bool done = false;
    std::optional<QStringList> revenueCodes; // the journal's revenue codes, but those of 9
    std::exception_ptr failure;              // what stopped the preparation, for the detail to tell
    bool declined = false;                   // the user kept the journal its repairs would change
};

// The run context: everything a monthly writer reads about the run, set by the run before the
// first document and handed to every writer as one value.
struct RunContext {
    MonthlyChoices choices;
    QString ano;                                 // exercise year, CADCLI.MEXER
    QString diretorioXml;                        // DIRETORIO_XML: output folder, as AUDESP.INI keeps it
    QString codigoMunicipio;                     // CODIGO_MUNICIPIO: four-digit municipality code
    QString codigoEntidadeAudesp;                // CODIGO_ENTIDADE_AUDESP: decimal court code of the entity
    bool geraCodigoAudesp = false;               // GERA_CODIGO_AUDESP: entities grouped by court code
    QString codAudesp;                           // CODAUDESP: the entity's court code when grouped
    Sql campoEntidadeAudesp = " CONDIA_TCE.UG "; // CAMPO_ENTIDADE_AUDESP
    bool verificaDetalhamento = false;           // VERIFICA_DETALHAMENTO: period 13 or 14
    bool carregaXmlAtivo = false;                // CARREGA_XML_ATIVO: CADCLI.CARREGA_XML = "S"
    // The suppliers' documents were punctuated before the run's moment began (January's registers).
    bool suppliersCorrected = false;
    JournalPreparation journal;
    // The user said yes to declaring nothing in the reconciliations while the suite's reconciliation
    // returns accounts of the month that none chose.
    bool negativeDeclarationConfirmed = false;
    // The account codes of the month's journal as the first document that read it found them in
    // the run's moment, for the next document of the same entities and period (a cache of the run:
    // set through a const context).
    mutable std::shared_ptr<const JournalCodes> journalCodes;
    // The month's trial balance (of the run's entity, as its document computes it) as the journal
    // gives it in the run's moment, planned by the document that read the journal before the trial
    // balance did (the detail, first in period 14): the trial balance takes it instead of reading
    // the journal again.
    mutable std::shared_ptr<const trialbalance::PlannedMonth> plannedTrialBalance;

    const QString& entity() const { return choices.entity; }
    int month() const { return choices.month; }
    bool pacoteConjunto() const { return choices.package == Package::Conjunto; }
    // MM: the month code with two digits, "01" to "14".
    QString mm() const;
    // The last day of the month as "dd.mm.yyyy"; "31.12." + exercise for periods 13 and 14.
    QString lastDay() const;
};

} // namespace audesp::generation
