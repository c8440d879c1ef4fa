#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/Sql.h"

#include <QString>

#include <functional>
#include <vector>

namespace audesp {

class FbAttachment;

// One grid column of a lookup: the field, its title (the field name when empty) and, for
// amounts, the number pattern it is shown with.
struct LookupColumn {
    QString field;
    QString title;
    QString format;
};

// A field the dataset gains after reading, computed from the record's other fields.
struct CalculatedField {
    FieldDef def;
    std::function<FieldValue(const Record&)> compute;
};

// A lookup that lists the rows of one statement: the entity lookup and the three lists of
// agreements, agreement amendments and contract amendments are rows of this description.
struct ListLookupDef {
    QString caption;
    QString dataSetName;
    Sql statement;
    std::vector<LookupColumn> columns;
    std::vector<CalculatedField> calculated;
    QString okText = QStringLiteral("&Ok");
    QString cancelText = QStringLiteral("&Cancela");
    // The four picture buttons (first, prior, next, last record).
    bool navigation = true;
    // The title row painted RGB(51, 98, 115).
    bool darkTitles = true;
};

const ListLookupDef& entityLookupDef();             // TFrmPesquisaEmpresa
const ListLookupDef& agreementLookupDef();          // TFrmlocalizaConvenio
const ListLookupDef& agreementAmendmentLookupDef(); // TFrmlocalizaConvenioAditamento
const ListLookupDef& contractAmendmentLookupDef();  // TFrmLocalizaContratoAditamento

// "RECEBIDO" for an agreement whose TIPO, read as a number, is above 3 (received from another
// body), "CONCEDIDO" otherwise; a TIPO that is no number gives "" so its row still shows.
QString agreementDirection(const QString& tipo);

// The data behind a list lookup: its dataset, opened on the description's statement unless the
// caller gave it another one (with bound values) or already opened it. The connection must
// outlive it. Errors throw DbError.
class ListLookup {
public:
    ListLookup(FbAttachment& db, const ListLookupDef& def);

    const ListLookupDef& def() const { return m_def; }
    ClientDataSet& dataSet() { return m_dataSet; }

    // Replaces the statement (a caller narrowing the list); the dataset is left as it is.
    void setStatement(Sql select) { m_select = std::move(select); }
    const Sql& statement() const { return m_select; }
    // Opens the dataset on the statement when it is closed (a dataset the caller opened keeps
    // its rows).
    void open();
    // Closes and opens again.
    void reopen();

private:
    FbAttachment& m_db;
    const ListLookupDef& m_def;
    Sql m_select;
    ClientDataSet m_dataSet;
};

// Adds the calculated fields to an open dataset, keeping its rows and its current record.
void addCalculatedFields(ClientDataSet& dataSet, const std::vector<CalculatedField>& fields);

} // namespace audesp
