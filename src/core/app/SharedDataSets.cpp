/*
 * Binds a set of shared datasets to their connections and gives them their SQL, field definitions
 * and event handlers. The constructor does this wiring once; afterwards opening, posting and
 * applying set off the handlers by themselves. Posting a court code can write it at once, and
 * opening the chart of accounts can fill it, and then the expense classification, from an XML
 * file. Refused rows are reported through the message sink, and the handler's answer decides what
 * becomes of the row.
 */
#include "core/app/SharedDataSets.h"

#include "core/app/TrataErroBanco.h"
#include "core/app/UserInteraction.h"
#include "core/db/FbStatement.h"
#include "core/settings/SuiteFolders.h"

#include <QFileInfo>

namespace audesp {
namespace {

const QString kPlanFile = QStringLiteral("PLANO_AUDESP.XML");

// The court code datasets list only what the year's data uses.
Sql usedByEntity(const char* table) {
    // The subquery refers to the outer row as TABEMPRESA, so the fragment fits only a statement
    // that selects from that table without an alias.
    return "EXISTS (SELECT 1 FROM " + Sql::identifier(QString::fromLatin1(table)) +
           " X WHERE X.EMPRESA = TABEMPRESA.EMPRESA)";
}

// TRATA_ERRO_BANCO only informs: its boxes go to the data module's message sink.
class SinkInteraction : public AbsentUser {
public:
    // Keeps a reference, so the sink must outlive this object. explainDatabaseError() meets this
    // by passing a member to a local object.
    explicit SinkInteraction(const MessageSink& sink) : m_sink(sink) {}
    void showMessage(MessageIcon icon, const QString& title, const QString& text) override {
        // An empty sink is allowed: the message is then dropped.
        if (m_sink)
            m_sink({title, text, icon});
    }

private:
    const MessageSink& m_sink;
};

// Sets the three marks together on the fields named and leaves other fields as they were. Names
// match in any letter case, and a name without a field is passed over silently, so a misspelt one
// has no effect.
void setAll(std::vector<FieldDef>& fields, std::initializer_list<const char*> names, bool key, bool where,
            bool update) {
    for (FieldDef& def : fields)
        for (const char* name : names)
            if (def.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                def.inKey = key;
                def.inWhere = where;
                def.inUpdate = update;
            }
}

} // namespace

// One row in DESORC, DESDIS, DESCON or PPA_ACOES is enough to list an entity, because the EXISTS
// tests are joined with OR. The first test is added without the OR, as nothing precedes it.
Sql cdsEntidadeSql() {
    Sql used;
    for (const char* table : {"DESORC", "DESDIS", "DESCON", "PPA_ACOES"})
        used += used.isEmpty() ? usedByEntity(table) : " OR " + usedByEntity(table);
    return "SELECT * FROM TABEMPRESA WHERE " + used + " ORDER BY EMPRESA";
}

// UO is computed by joining PODER and ORGAO: 01 and 02 give 0102. A unit is listed when at least
// one of four tables uses it, but DESDIS rows count only with EXTRA = 'N', and CONDIA_TCE rows do
// not count when their CDPODER is '99'.
Sql cdsUoSql() {
    return Sql(
        "SELECT TABORGAO.PODER||TABORGAO.ORGAO "
        "UO,TABORGAO.NOME,TABORGAO.CODAUDESP,TABORGAO.PODER,TABORGAO.ORGAO "
        "FROM TABORGAO WHERE "
        "EXISTS (SELECT 1 FROM DESORC X WHERE X.PODER = TABORGAO.PODER AND X.ORGAO = TABORGAO.ORGAO) OR "
        "EXISTS (SELECT 1 FROM DESDIS X WHERE X.PODER = TABORGAO.PODER AND X.ORGAO = TABORGAO.ORGAO "
        "AND X.EXTRA = 'N') OR "
        "EXISTS (SELECT 1 FROM PPA_ACOES X WHERE X.PODER = TABORGAO.PODER AND X.ORGAO = TABORGAO.ORGAO) OR "
        "EXISTS (SELECT 1 FROM CONDIA_TCE X WHERE X.CDPODER = TABORGAO.PODER AND X.CDORGAO = TABORGAO.ORGAO "
        "AND X.CDPODER <> '99') "
        "ORDER BY TABORGAO.PODER, TABORGAO.ORGAO");
}

Sql cdsUeSql() {
    // Shared by the three tables that carry the unit in parts. CONDIA_TCE is matched by CODLO
    // instead, so its exclusion of '99' is a test on how that code starts.
    const Sql sameUnit =
        "X.PODER = TABUNIDADE.PODER AND X.ORGAO = TABUNIDADE.ORGAO AND X.UNIDADE = TABUNIDADE.UNIDADE";
    return "SELECT * FROM TABUNIDADE WHERE EXISTS (SELECT 1 FROM DESORC X WHERE " + sameUnit +
           ") OR EXISTS (SELECT 1 FROM DESDIS X WHERE " + sameUnit +
           " AND X.EXTRA = 'N') OR EXISTS (SELECT 1 FROM PPA_ACOES X WHERE " + sameUnit +
           ") OR EXISTS (SELECT 1 FROM CONDIA_TCE X WHERE X.CODLO = TABUNIDADE.CODLO "
           "AND X.CODLO NOT STARTING WITH '99') ORDER BY PODER, ORGAO, UNIDADE";
}

// C++ initialises members in the order of their declaration, not of this list, so the connection
// members must be declared before the datasets that are built from them. The datasets given only a
// name, from cdsRecente on, have no connection; their columns come from definePlanningTables().
SharedDataSets::SharedDataSets(const DataModuleConnections& connections, MessageSink messages,
                               ErroBancoLookup* lookup)
    : m_conexao(connections.conexao), m_conexaoPcasp(connections.conexaoPcasp), m_plano(connections.plano),
      m_conexaoTcefdb(connections.conexaoTcefdb), QrCliente(QStringLiteral("QrCliente"), m_conexao),
      CdsCliente(QStringLiteral("CdsCliente"), m_conexao),
      CdsEntidade(QStringLiteral("CdsEntidade"), m_conexao), CDS_UO(QStringLiteral("CDS_UO"), m_conexao),
      CDS_UE(QStringLiteral("CDS_UE"), m_conexao), CdsConpla_Tce(QStringLiteral("CdsConpla_Tce"), m_conexao),
      CdsCatec(QStringLiteral("CdsCatec"), m_conexao), CdsElemento(QStringLiteral("CdsElemento"), m_conexao),
      CdsEnt(QStringLiteral("CdsEnt"), m_conexao), qrAtualiza(QStringLiteral("qrAtualiza"), m_conexao),
      QrAtualiza2(QStringLiteral("QrAtualiza2"), m_conexao), SQL(QStringLiteral("SQL"), m_conexao),
      QrGeral(QStringLiteral("QrGeral"), m_conexao), QrAux(QStringLiteral("QrAux"), m_conexao),
      CdsAux(QStringLiteral("CdsAux"), m_conexao), CdsAux2(QStringLiteral("CdsAux2"), m_conexao),
      CdsAux3(QStringLiteral("CdsAux3"), m_conexao), QRAUX2(QStringLiteral("QRAUX2"), m_conexao),
      qraux3(QStringLiteral("qraux3"), m_conexao), CdsProg(QStringLiteral("CdsProg"), m_conexao),
      CdsLdo(QStringLiteral("CdsLdo"), m_conexao), CdsConjunto(QStringLiteral("CdsConjunto"), m_conexao),
      CdsTabela(QStringLiteral("CdsTabela"), m_conexao), CdsTabAnt(QStringLiteral("CdsTabAnt"), m_conexao),
      CdsLogPcasp(QStringLiteral("CdsLogPcasp"), m_conexao), Qrb(QStringLiteral("Qrb"), m_conexao),
      CdsLocReceita(QStringLiteral("CdsLocReceita"), m_conexaoPcasp),
      CdsLocDespesa(QStringLiteral("CdsLocDespesa"), m_conexaoPcasp),
      CdsPCasp(QStringLiteral("CdsPCasp"), m_conexaoPcasp),
      CdsTCEFDB(QStringLiteral("CdsTCEFDB"), m_conexaoTcefdb),
      CdsCorrelacao(QStringLiteral("CdsCorrelacao"), m_plano), cdsRecente(QStringLiteral("cdsRecente")),
      CdsPrograma(QStringLiteral("CdsPrograma")), CdsMetasPPA(QStringLiteral("CdsMetasPPA")),
      CdsAcao(QStringLiteral("CdsAcao")), Sumario(QStringLiteral("Sumario")),
      CdsDadosAcao(QStringLiteral("CdsDadosAcao")), CdsReceita(QStringLiteral("CdsReceita")),
      CdsCadIndicador(QStringLiteral("CdsCadIndicador")),
      CdsCadIndicadorPai(QStringLiteral("CdsCadIndicadorPai")), m_messages(std::move(messages)),
      m_lookup(lookup) {
    wireReferenceDataSets();
    wireWorkDataSets();
    definePlanningTables();
}

void SharedDataSets::tell(const UserMessage& message) const {
    if (m_messages)
        m_messages(message);
}

void SharedDataSets::explainDatabaseError(const QString& message) {
    SinkInteraction ui(m_messages);
    TRATA_ERRO_BANCO(message, ui, m_lookup);
}

// Shows the server's text as it came, without the translation that databaseError() uses. The row
// is skipped whatever the kind of change, deletes included.
ReconcileAction SharedDataSets::cancelMessage(const UpdateError& error) {
    tell({QStringLiteral("AUDESP"),
          QStringLiteral("Atenção: O seguinte erro ocorreu: \r\r") + error.message +
              QStringLiteral("\r\rOperação Cancelada !!!"),
          MessageIcon::Information});
    return ReconcileAction::Skip;
}

ReconcileAction SharedDataSets::databaseError(const UpdateError& error) {
    explainDatabaseError(error.message);
    // A refused delete brings the row back; a refused insert or change stays to be corrected.
    return error.change.kind == UpdateKind::Delete ? ReconcileAction::Cancel : ReconcileAction::Skip;
}

void SharedDataSets::wireReferenceDataSets() {
    // The handlers capture `this`, and further down also the addresses of member datasets, so this
    // object must stay at the same address for as long as they can run.
    const auto cancel = [this](const UpdateError& e) { return cancelMessage(e); };
    const auto database = [this](const UpdateError& e) { return databaseError(e); };
    // Cancels a new row as soon as it is begun. The three lists that use it therefore allow
    // existing rows to be edited but take no additions.
    const auto dropInsert = [](ClientDataSet& ds) { ds.cancel(); };

    QrCliente.setCommandText("SELECT * FROM CADCLI");
    CdsCliente.setCommandText("SELECT * FROM CADCLI");
    CdsCliente.setReconcileHandler(database);

    for (SqlDataSet* ds : {&CdsEntidade, &CDS_UO, &CDS_UE}) {
        ds->setReconcileHandler(cancel);
        ds->setAfterInsert(dropInsert);
    }
    CdsEntidade.setCommandText(cdsEntidadeSql());
    CDS_UO.setCommandText(cdsUoSql());
    CDS_UO.setUpdateTable(QStringLiteral("TABORGAO"));
    // UO is an expression of the SELECT and no column of TABORGAO, so an update that named it
    // would be refused by the server. It is kept out of the key, the comparison and the written
    // columns.
    CDS_UO.setFieldSetup([](std::vector<FieldDef>& f) { setAll(f, {"UO"}, false, false, false); });
    CDS_UE.setCommandText(cdsUeSql());
    // Court-code edits are written at once, unless a writer batches them (tag 1).
    for (SqlDataSet* ds : {&CdsEntidade, &CDS_UE})
        ds->setAfterPost([ds](ClientDataSet&) {
            if (ds->tag() == 0)
                ds->applyUpdates(0);
        });
    // Not part of the loop above because a change here must also reach TABUNIDADE.
    CDS_UO.setAfterPost([this](ClientDataSet&) { CDS_UOAfterPost(); });

    CdsConpla_Tce.setCommandText("SELECT * FROM CONPLA_TCE");
    CdsConpla_Tce.setReconcileHandler(database);
    // Opening this dataset is therefore not a plain read: on an empty table it can insert the
    // whole chart and go on to change the classification tables.
    CdsConpla_Tce.setAfterOpen([this](ClientDataSet&) { CdsConpla_TceAfterOpen(); });

    CdsCatec.setCommandText("SELECT CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO,CATEC,NOME FROM  "
                            "TABCATEC ORDER BY CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO");
    // Rows are keyed by the classification's parts; only the name is changed, and CATEC is the
    // table's own.
    CdsCatec.setFieldSetup([](std::vector<FieldDef>& f) {
        setAll(f, {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"}, true, true, true);
        setAll(f, {"NOME"}, false, false, true);
        setAll(f, {"CATEC"}, false, false, false);
    });
    CdsCatec.setReconcileHandler(database);
    CdsElemento.setCommandText("SELECT ELEMENTO,NOME FROM  TABELEMENTO ORDER BY ELEMENTO");
    CdsElemento.setReconcileHandler(database);

    // The parameter :cod must be given a value before this dataset is opened.
    CdsEnt.setCommandText("SELECT * FROM tabempresa WHERE empresa = :cod");
    CdsEnt.setReconcileHandler(database);
}

void SharedDataSets::wireWorkDataSets() {
    const auto cancel = [this](const UpdateError& e) { return cancelMessage(e); };
    for (SqlDataSet* ds : {&QrGeral, &QrAux, &QRAUX2, &qraux3, &Qrb})
        ds->setReconcileHandler(cancel);
    // Each rows failing in the staging batch is explained; the batch counts it.
    CdsTabela.setReconcileHandler([this](const UpdateError& e) {
        explainDatabaseError(e.message);
        return ReconcileAction::Skip;
    });
    // Drops the sort order with the data, so that an index chosen for one use does not carry over
    // to the next. For CdsCorrelacao this happens after the close, for the other two before it.
    const auto clearIndex = [](ClientDataSet& ds) { ds.setIndexFieldNames(QString()); };
    QrAux.setBeforeClose(clearIndex);
    CdsTabAnt.setBeforeClose(clearIndex);
    CdsCorrelacao.setAfterClose(clearIndex);
    CdsLogPcasp.setCommandText("SELECT * FROM PCASP_LOG WHERE SEQ = -1");
}

// Writes the posted unit and then brings unit '00' of the same PODER and ORGAO into line: its
// CODAUDESP becomes 0 when the posted row has a code and NULL when the code is blank. With a tag
// other than 0 neither step runs, so a writer that batches its edits has to see to both itself.
void SharedDataSets::CDS_UOAfterPost() {
    if (CDS_UO.tag() != 0)
        return;
    // Read before applyUpdates(), so that the statement below works with the values as posted,
    // whatever applying does to the current row.
    const QString poder = CDS_UO.fieldByName(QStringLiteral("PODER")).asString();
    const QString orgao = CDS_UO.fieldByName(QStringLiteral("ORGAO")).asString();
    const bool hasCode = !CDS_UO.fieldByName(QStringLiteral("CODAUDESP")).asString().trimmed().isEmpty();
    if (CDS_UO.applyUpdates(0) != 0)
        return; // the unit keeps its pending edit; its executing unit is left alone
    CDS_UO.connection().run([&](FbTransaction& tr) {
        FbStatement update(tr, hasCode ? Sql("UPDATE TABUNIDADE SET CODAUDESP=0 WHERE PODER=:PODER AND "
                                             "ORGAO=:ORGAO AND UNIDADE='00'")
                                       : Sql("UPDATE TABUNIDADE SET CODAUDESP= NULL WHERE PODER=:PODER "
                                             "AND ORGAO=:ORGAO AND UNIDADE='00'"));
        // Both forms of the statement use the same two parameters, so they are bound in one place.
        update.set(QStringLiteral("PODER"), poder);
        update.set(QStringLiteral("ORGAO"), orgao);
        update.execute();
    });
}

// Does nothing unless EST in CADCLI is SP. A table that already has rows is only sorted by BALCO.
// An empty one is filled from the XML file, or the user is warned that the file is absent. The
// expense classification is refreshed only after such a fill, so it is not repeated on later
// openings once the table has rows.
void SharedDataSets::CdsConpla_TceAfterOpen() {
    // EST is read just below and MEXER at the end, so the row must be open whether or not a window
    // has opened it before.
    if (!QrCliente.active())
        QrCliente.open();
    if (QrCliente.fieldByName(QStringLiteral("EST")).asString().trimmed().toUpper() != QLatin1String("SP"))
        return;
    const QString file = RETORNA_DIRETORIO(QStringLiteral("TD")) + kPlanFile;
    // Opened ahead of the checks that follow, so that it is open on each path from here, even when
    // no chart is loaded.
    CdsCatec.open();
    if (!CdsConpla_Tce.isEmpty()) {
        CdsConpla_Tce.setIndexFieldNames(QStringLiteral("BALCO"));
        return;
    }
    if (!QFileInfo::exists(file)) {
        tell({QStringLiteral("Atenção"),
              QStringLiteral("O arquivo PLANO_AUDESP.XML não foi encontrado no caminho ") + file +
                  QStringLiteral(". Atualize a o arquivo VELMOR (Definição de tabelas)!"),
              MessageIcon::Warning});
        return;
    }
    // Lives only for this call: the filter that fillExpenseClassification() puts on it needs no
    // removal.
    ClientDataSet plan(QStringLiteral("PLANO_AUDESP"));
    plan.loadFromFile(file);
    // Each pair gives the column of CONPLA_TCE first and the field of the file second: BALCO
    // receives CONTA, and GRUPO receives SISTEMA.
    static const std::pair<const char*, const char*> kChartFields[] = {
        {"BALCO", "CONTA"},  {"TITCO", "DESCR"},   {"D_C", "NATUR"},
        {"TIPO", "TIPO"},    {"GRUPO", "SISTEMA"}, {"ESPECIFIC", "CONTACORRENTE"},
        {"FUNCAO", "FUNCAO"}};
    for (plan.first(); !plan.eof(); plan.next()) {
        CdsConpla_Tce.append();
        for (const auto& [to, from] : kChartFields)
            CdsConpla_Tce.fieldByName(QLatin1String(to))
                .setValue(plan.fieldByName(QLatin1String(from)).value());
        CdsConpla_Tce.post();
    }
    // The rows are gathered in the dataset first and sent together, not one by one as they are
    // posted.
    CdsConpla_Tce.applyUpdates(-1);
    // The parameter row decides: with MEXER at 2005 the chart is loaded but the classification
    // stays untouched, with 2006 it is filled too.
    if (QrCliente.fieldByName(QStringLiteral("MEXER")).asInteger() >= 2006)
        fillExpenseClassification(plan);
}

// The expense accounts (class 3) name the expense classification down to its sub-elements.
void SharedDataSets::fillExpenseClassification(ClientDataSet& plan) {
    // Must be set before first() below, so that the walk meets only accounts that begin with 3.
    plan.setFilter([](const Record& r) {
        return r.fieldByName(QStringLiteral("CONTA")).asString().startsWith(QLatin1Char('3'));
    });
    CdsCatec.open();
    CdsElemento.open();
    for (plan.first(); !plan.eof(); plan.next()) {
        const QString conta = plan.fieldByName(QStringLiteral("CONTA")).asString();
        const QString descr = plan.fieldByName(QStringLiteral("DESCR")).asString();
        // Cuts the account by position, leaving out its first digit: 331901101 gives 3, 1, 90, 11
        // and 01, joined below as 3.1.90.11.01. That form must match the way CATEC is written, or
        // the lookup finds nothing and a row is added instead.
        const QString parts[] = {conta.mid(1, 1), conta.mid(2, 1), conta.mid(3, 2), conta.mid(5, 2),
                                 conta.mid(7, 2)};
        const QString& elemento = parts[3];
        // Levels above the element are not classifications of their own: 331900000 gives
        // 3.1.90.00.00 and is passed over, while 331901100, with element 11, is kept.
        if (elemento == QLatin1String("00") && parts[4] == QLatin1String("00"))
            continue;
        const QString catec = QStringList(std::begin(parts), std::end(parts)).join(QLatin1Char('.'));
        // A known classification only gets its name renewed; its key parts stay, and the element
        // table is not consulted for it.
        if (CdsCatec.locate(QStringLiteral("CATEC"), {catec})) {
            CdsCatec.edit();
            // The name is stored with a leading space, here and for new rows below, but not in
            // CdsElemento. Code that compares these names has to allow for it.
            CdsCatec.fieldByName(QStringLiteral("NOME")).setValue(QLatin1Char(' ') + descr);
            CdsCatec.post();
            continue;
        }
        CdsCatec.append();
        // Must stay in the order of `parts`, as the loop pairs the two by index: for 3.1.90.11.01,
        // MODALIDADE gets 90 and ELEMENTO gets 11.
        static const char* const kParts[] = {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"};
        for (int i = 0; i < 5; ++i)
            CdsCatec.fieldByName(QLatin1String(kParts[i])).setValue(parts[i]);
        CdsCatec.fieldByName(QStringLiteral("NOME")).setValue(QLatin1Char(' ') + descr);
        CdsCatec.post();
        // An element not yet in the table takes its name from the first account that brings it;
        // later accounts find it and leave the name alone.
        if (!CdsElemento.locate(QStringLiteral("ELEMENTO"), {elemento})) {
            CdsElemento.append();
            CdsElemento.fieldByName(QStringLiteral("ELEMENTO")).setValue(elemento);
            CdsElemento.fieldByName(QStringLiteral("NOME")).setValue(descr);
            CdsElemento.post();
            // Sent at once, while the classification rows wait for the end of the loop, so a new
            // element is in the database before the rows that refer to it.
            CdsElemento.applyUpdates(-1);
        }
    }
    CdsCatec.applyUpdates(-1);
}

// Gives the datasets without a connection their columns. No query supplies these, so a field that
// a loader or window uses by name has to be defined here.
void SharedDataSets::definePlanningTables() {
    using F = FieldDef;
    // Appends floating-point columns after those passed in, in the order of the names. The list is
    // taken by value, so the caller's own copy is not changed.
    const auto floats = [](std::vector<F> defs, std::initializer_list<const char*> names) {
        for (const char* n : names)
            defs.push_back(F::floating(QLatin1String(n)));
        return defs;
    };
    cdsRecente.setFieldDefs(
        {F::text(QStringLiteral("ARQUIVO"), 255), F::dateTime(QStringLiteral("DATAHORA"))});
    CdsPrograma.setFieldDefs({F::integer("CODPROG"), F::text("PROGRAMA", 4), F::integer("ORGAO"),
                              F::integer("UO"), F::integer("UE"), F::text("NOMEPROGRAMA", 100),
                              F::text("OBJETIVO", 300), F::text("JUSTIFICATIVA", 1000),
                              F::floating("TOTALPROG"), F::text("TIPOPROGRAMA", 1), F::text("OPERACAO", 1),
                              F::integer("EMPRESA"), F::text("LOCAL", 6), F::integer("UG")});
    // No index: each loader delivers its programs in an order of its own, whatever ran before.
    CdsMetasPPA.setFieldDefs(
        floats({F::integer("CODPROG"), F::text("codmeta"), F::integer("codtce"), F::text("INDICADOR", 255),
                F::text("UNIDADEMEDIDA", 100), F::text("VAZIOS", 64)},
               {"INDICER", "INDICEF", "ANO1", "ANO2", "ANO3", "ANO4"}));
    CdsAcao.setFieldDefs({F::text("PROJATIV", 4), F::text("NOME", 100), F::text("TIPOACAO"),
                          F::text("INDICADOR", 100), F::text("UNIDADEMEDIDA", 100), F::text("OPERACAO", 1)});
    // Starts from an empty list, as this table consists of floating-point totals alone.
    Sumario.setFieldDefs(floats(
        {}, {"QTDPROGRAMAS", "QTDACAO", "QTDDADOSACAO", "TOTALRECEITA", "TOTALPROGRAMA", "TOTALACAO"}));
    // Built in two steps because floats() can only append at the end, and here further text and
    // integer columns follow the amounts. Handing those to floats() as well would move them ahead
    // of META1.
    std::vector<F> dadosAcao =
        floats({F::integer("ORGAO"), F::integer("UO"), F::integer("UE"), F::text("PROGRAMA", 4),
                F::text("FUNCAO", 2), F::text("SUBFUNCAO", 3), F::text("PROJATIV", 4)},
               {"META1", "VALOR1", "META2", "VALOR2", "META3", "VALOR3", "META4", "VALOR4"});
    for (F def : {F::text("FUNCIONAL", 30), F::text("OPERACAO", 1), F::integer("CODACAO"),
                  F::integer("EMPRESA"), F::text("UNIDORC", 6)})
        dadosAcao.push_back(def);
    // The list is moved out, so `dadosAcao` must not be used after this.
    CdsDadosAcao.setFieldDefs(std::move(dadosAcao));
    CdsReceita.setFieldDefs(floats({F::text("CODIGO"), F::text("RECEITADEDUCAO"), F::text("TIPO")},
                                   {"ANO1", "ANO2", "ANO3", "ANO4"}));
    // As wide as the goals' own columns, so that the register sees, and names, a name it cuts.
    CdsCadIndicador.setFieldDefs({F::text("CodigoIndicador"), F::text("NumeroPrograma", 4),
                                  F::text("NomeIndicador", 255), F::text("UnidadeMedida", 100),
                                  F::text("codmeta")});
    // NumeroPrograma has the same width as in CdsCadIndicador, so a program number that fits one
    // table fits the other.
    CdsCadIndicadorPai.setFieldDefs({F::text("NumeroPrograma", 4)});
}

} // namespace audesp
