#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/Sql.h"
#include "core/text/FormatSettings.h"

#include <QString>

namespace audesp {

class FbAttachment;

// What the user typed in the contract search (texts as the edits hold them: an empty contract
// number reads "    /  ", an empty date "  /  /    ").
struct ContractFilters {
    QString codigo; // "Nº Contrato", NNNN/YY
    QString dtAssi; // "Dt. Assinatura", dd/mm/yyyy
    QString dtPubl; // "Dt. Publicação"
    QString objeto; // "Objeto"
};

// The data of the contract search (TfrmPesqContratos) over CONTRATOS. The connection must outlive
// it. Errors throw DbError; a date that is no date throws ConversionError before anything is read.
class ContractLookup {
public:
    explicit ContractLookup(FbAttachment& db, FormatSettings settings = {});

    ClientDataSet& cdsContratos() { return m_dataSet; }

    // The statement: "Select CODIGO, DTASSI, DTPUBL, OBJETO, VALCON from CONTRATOS " with a
    // condition per filled filter, the first after "Where ", the others after "  and ". The object
    // matches objects that start with the text, or contain it when the text begins with ";".
    Sql statement(const ContractFilters& filters) const;
    // Runs the search and returns the number of rows found.
    int search(const ContractFilters& filters);

    // "Registros Encontrados: " + count.
    static QString countText(int count);

private:
    FbAttachment& m_db;
    FormatSettings m_settings;
    ClientDataSet m_dataSet{QStringLiteral("cdsContratos")};
};

} // namespace audesp
