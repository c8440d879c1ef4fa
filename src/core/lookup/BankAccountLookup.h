#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/SqlFilters.h"
#include "core/lookup/ListLookup.h"
#include "core/text/FormatSettings.h"

#include <QString>

#include <optional>
#include <vector>

namespace audesp {

class FbAttachment;
class UserInteraction;

// What the user typed in the bank-account search panel (texts as typed).
struct BankAccountFilters {
    enum class Situacao { Todas, Abertas, Encerradas };

    QString empresa;              // "Entidade"
    QString conta;                // "N Conta"
    QString contac;               // "Conta Compl."
    QString recur;                // "Recurso"
    QString banco;                // "N Banco"
    std::vector<CheckItem> tipos; // ENS
    QString vingrupo;             // "Grupo"
    QString vincodigo;            // "Codigo"
    QString balco;                // "Cod Patrim."
    Situacao situacao = Situacao::Todas;
};

// The data of the bank-account lookup (TFrmpesqconta) over DESCON. The connection must outlive
// it. Errors throw DbError; a number expected and not typed throws ConversionError.
class BankAccountLookup {
public:
    explicit BankAccountLookup(FbAttachment& db, FormatSettings settings = {});

    ClientDataSet& cdsLocDescon() { return m_dataSet; }
    static const std::vector<LookupColumn>& columns();

    // The account types for the check list ENS, in the order the database returns them.
    std::vector<QString> accountTypes();
    // All accounts, as the dialog opens.
    void openAll();
    // The statement of a search: "SELECT * FROM DESCON " with the filled filters' conditions.
    static Sql statement(const BankAccountFilters& filters);
    // Runs the search; the rows come sorted by RECUR (index "INDICE").
    void search(const BankAccountFilters& filters);

    // Whether the text is the code of an entity (ConversionError when it is no number).
    bool entityExists(const QString& empresa);
    // Checks made on leaving "Grupo" and "Codigo": the box the user must see when no link starts
    // with what was typed, nothing when some does.
    std::optional<QString> checkGroup(const QString& vingrupo);
    std::optional<QString> checkLink(const QString& vingrupo, const QString& vincodigo);

    // Whether the current account is closed (DATA_ENCERRA filled).
    bool currentClosed();
    // "&Ok": true at once on an open account; on a closed one asks whether to go on (No is the
    // default) and answers the user's choice.
    bool confirmChoice(UserInteraction& ui);

private:
    FbAttachment& m_db;
    FormatSettings m_settings;
    ClientDataSet m_dataSet{QStringLiteral("cdsLocDescon")};
};

} // namespace audesp
