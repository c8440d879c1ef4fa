/*
 * Describes four lookups as data and runs such definitions. Each definition holds the title,
 * dataset name, statement and shown columns, and may add calculated fields. ListLookup loads the
 * statement into its dataset on open() and then has addCalculatedFields() rebuild the dataset with
 * the computed values appended. reopen() goes through the same steps for fresh rows.
 */
#include "core/lookup/ListLookup.h"

#include "core/data/ClientDataSetFb.h"

namespace audesp {

const ListLookupDef& entityLookupDef() {
    static const ListLookupDef def{
        QStringLiteral("Pesquisa de Entidades"),
        QStringLiteral("cdsLocEmpresa"),
        "select EMPRESA, NOME from TABEMPRESA order by NOME",
        {{QStringLiteral("EMPRESA"), QStringLiteral("Entidade"), {}},
         {QStringLiteral("NOME"), QString::fromUtf8("Descrição"), {}}},
        {},
        QStringLiteral("&Confirmar"),
        QStringLiteral("Cancela&r"),
        false,
        false,
    };
    return def;
}

// The kind is read as a number: "3" gives CONCEDIDO and "4" gives RECEBIDO. Blank or non-numeric
// text gives an empty result rather than an error.
QString agreementDirection(const QString& tipo) {
    bool ok = false;
    const qint64 kind = tipo.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    return kind > 3 ? QStringLiteral("RECEBIDO") : QStringLiteral("CONCEDIDO");
}

// TIPO_R_C is listed as a column but computed after loading, so it shows a value only once
// addCalculatedFields() has run. The left join keeps agreements whose supplier is not in DESFOR.
const ListLookupDef& agreementLookupDef() {
    static const ListLookupDef def{
        QString::fromUtf8("Pesquisa de Convênios (Auxilios, Subvenções e Contribuições)"),
        QStringLiteral("query1"),
        "SELECT CADCONV.*, DESFOR.NOME AS NOMEFOR FROM CADCONV "
        "LEFT JOIN DESFOR ON DESFOR.CODIF = CADCONV.CODIF",
        {{QStringLiteral("EMPRESA"), {}, {}},
         {QStringLiteral("CONVENIO"), QStringLiteral("COD. CONVENIO"), {}},
         {QStringLiteral("NUMCONV"), QStringLiteral("NUMERO CONV"), {}},
         {QStringLiteral("TIPO_R_C"), QStringLiteral("TIPO CONVENIO"), {}},
         {QStringLiteral("NOME"), {}, {}},
         {QStringLiteral("VALOR"), {}, {}},
         {QStringLiteral("CODIF"), QStringLiteral("FORNECEDOR"), {}},
         {QStringLiteral("NOMEFOR"), {}, {}},
         {QStringLiteral("FONGRUPO"), {}, {}},
         {QStringLiteral("FONCODIGO"), {}, {}},
         {QStringLiteral("VINGRUPO"), {}, {}},
         {QStringLiteral("VINCODIGO"), {}, {}},
         {QStringLiteral("BALCO"), {}, {}},
         {QStringLiteral("TIPO"), {}, {}},
         {QStringLiteral("ESPECIF"), {}, {}},
         {QStringLiteral("DATA"), {}, {}},
         {QStringLiteral("PRAZO"), {}, {}},
         {QStringLiteral("TPEM"), {}, {}},
         {QStringLiteral("AGENTE"), {}, {}},
         {QStringLiteral("DTVENC"), {}, {}},
         {QStringLiteral("DTPUB"), {}, {}},
         {QStringLiteral("TIPOPRES"), {}, {}},
         {QStringLiteral("LEGISLACAOTIPO"), {}, {}},
         {QStringLiteral("LEGISLACAONUM"), {}, {}},
         {QStringLiteral("PROCESSO"), {}, {}}},
        {{FieldDef::text(QStringLiteral("TIPO_R_C"), 9),
          [](const Record& r) -> FieldValue {
              return agreementDirection(r.fieldByName(QStringLiteral("TIPO")).asString());
          }}},
    };
    return def;
}

// DESCRICAO is cut to its first 60 characters and cast to VARCHAR. REENVIO is selected without
// being a shown column, so it can be read from the rows but is not in the list.
const ListLookupDef& agreementAmendmentLookupDef() {
    static const ListLookupDef def{
        QString::fromUtf8("Pesquisa de Aditamentos de Convênios (Auxilios, Subvenções e Contribuições)"),
        QStringLiteral("query1"),
        "SELECT CONVENIO, DTLAN, CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, "
        "VALOR, REENVIO FROM CADCONVADITAMENTO ORDER BY CONVENIO",
        {{QStringLiteral("CONVENIO"), {}, {}},
         {QStringLiteral("DTLAN"), {}, {}},
         {QStringLiteral("DESCRICAO"), {}, {}},
         {QStringLiteral("VALOR"), {}, {}}},
        {},
    };
    return def;
}

const ListLookupDef& contractAmendmentLookupDef() {
    static const ListLookupDef def{
        QStringLiteral("Pesquisa de Aditamentos de Contrato"),
        QStringLiteral("query1"),
        "SELECT CONTRATO, DTLAN, TERMO, DATAENCERRAMENTO, VALOR, "
        "CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, REENVIO "
        "FROM CONTRATOSADITAMENTO ORDER BY CONTRATO",
        {{QStringLiteral("CONTRATO"), {}, {}},
         {QStringLiteral("DTLAN"), {}, {}},
         {QStringLiteral("TERMO"), {}, {}},
         {QStringLiteral("DATAENCERRAMENTO"), {}, {}},
         {QStringLiteral("VALOR"), {}, {}},
         {QStringLiteral("DESCRICAO"), {}, {}}},
        {},
    };
    return def;
}

// Must run once per load: a second run on the same rows would append the fields again.
void addCalculatedFields(ClientDataSet& dataSet, const std::vector<CalculatedField>& fields) {
    if (fields.empty() || !dataSet.active())
        return;
    std::vector<FieldDef> defs = dataSet.fieldDefs();
    std::vector<std::vector<FieldValue>> rows;
    rows.reserve(static_cast<std::size_t>(dataSet.recordCount()));
    for (int i = 0; i < dataSet.recordCount(); ++i) {
        const Record record = dataSet.recordAt(i);
        std::vector<FieldValue> values = record.values();
        // Values are appended in the order of the fields, the order their definitions follow
        // below, so that each value lands under its own field. compute() sees the record as
        // loaded, so one calculated field cannot read another.
        for (const CalculatedField& field : fields)
            values.push_back(field.compute(record));
        rows.push_back(std::move(values));
    }
    for (const CalculatedField& field : fields) {
        FieldDef def = field.def;
        // A calculated field is no column of the table, so it is kept out of updates and their
        // conditions.
        def.inUpdate = def.inWhere = false;
        defs.push_back(def);
    }
    // Taken before loadData() replaces the rows, so that the same record can be made current
    // again; with no current record there is nothing to restore.
    const int recNo = dataSet.recNo();
    dataSet.loadData(std::move(defs), std::move(rows));
    if (recNo > 0)
        dataSet.setRecNo(recNo);
}

ListLookup::ListLookup(FbAttachment& db, const ListLookupDef& def)
    : m_db(db), m_def(def), m_select(def.statement), m_dataSet(def.dataSetName) {}

void ListLookup::open() {
    // An open dataset is left as it is, which also keeps the calculated fields from being appended
    // twice.
    if (m_dataSet.active())
        return;
    openQuery(m_dataSet, m_db, m_select);
    addCalculatedFields(m_dataSet, m_def.calculated);
}

void ListLookup::reopen() {
    // Without this close, open() would return at once and the old rows would stay.
    m_dataSet.close();
    open();
}

} // namespace audesp
