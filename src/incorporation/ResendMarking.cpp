/*
 * Builds the SQL that sets or clears the resend mark on eight kinds of register, and runs it as
 * the user chooses. A table of types supplies the list query, table name, key columns and optional
 * scope, so the statement builders and the class hold no case per register. The class keeps the
 * chosen month, type and status. Adding checks those choices, updates the rows and reopens the
 * list, while removing takes its row from the list that the last refresh opened. The month and
 * type positions must therefore be followed by a refresh before the list reflects them.
 */
#include "incorporation/ResendMarking.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "generation/Queries.h"

namespace audesp::incorporation {

// Accented text for the user, used in the question before marking all. The form stored in
// TIPOREENVIO is the unaccented one from markStatusCode(), and the two must not be swapped.
QString markStatusText(MarkStatus status) {
    return status == MarkStatus::Inclusao ? QStringLiteral("INCLUSÃO") : QStringLiteral("ALTERAÇÃO");
}

QString markStatusCode(MarkStatus status) {
    return status == MarkStatus::Inclusao ? QStringLiteral("INCLUSAO") : QStringLiteral("ALTERACAO");
}

namespace {

// Only budgetary commitments with a value are sent: their budget record is budgetary or on an
// account of 3211, and a commitment of kind RD, or derived from one, is not.
Sql commitmentsSent() {
    // The subquery refers to DESPES.FICHA, so this condition only works in a statement that names
    // DESPES without an alias. It binds no value of its own here and starts without WHERE or AND,
    // which the callers put in front.
    return generation::commitmentSent() +
           " AND EXISTS (SELECT Z.FICHA FROM DESDIS Z WHERE Z.FICHA = DESPES.FICHA AND (Z.EXTRA = 'N' OR "
           "Z.BALCO LIKE '3211%'))";
}

} // namespace

// The position in this vector is the type number that setType() takes, so reordering the entries
// changes what a chosen position means. The vector is built once and lives until the program ends,
// which lets callers hold references to its entries.
const std::vector<MarkingType>& markingTypes() {
    using L = MarkingLookup;
    // In each entry lookupFields, tableKey and listKey run in parallel, because values are matched
    // to columns by position. The list may rename a column: for application codes the table key
    // VINGRUPO, VINCODIGO is read from the list as GRUPO, CODIGO. An alias changed in the query
    // must be changed in listKey and listCheck too.
    static const std::vector<MarkingType> types{
        {"CADASTRO DE FORNECEDORES",
         "Deseja adicionar todo o cadastro de Fornecedor com o status ",
         "SELECT CODIF AS CODIGO, INSMF AS CPF_CNPJ, NOME, REENVIO AS REF, TIPOREENVIO AS STATUS FROM DESFOR "
         "WHERE REENVIO = ? ORDER BY CODIF",
         "DESFOR",
         nullptr,
         L::Fornecedor,
         {"Codigo"},
         {"CODIF"},
         {"CODIGO"},
         "CODIGO"},
        {"CADASTRO DE CONTRATOS",
         "Deseja adicionar todo o cadastro de Contratos com o status ",
         "SELECT CONTRATOS.CODIGO, CONTRATOS.OBJETO, CONTRATOS.VALCON, CONTRATOS.REENVIO, TIPOREENVIO AS "
         "STATUS FROM CONTRATOS WHERE CONTRATOS.REENVIO = ? ORDER BY CONTRATOS.CODIGO",
         "CONTRATOS",
         nullptr,
         L::Contratos,
         {"CODIGO"},
         {"CODIGO"},
         {"CODIGO"},
         "CODIGO"},
        {"CADASTRO DE CONVÊNIOS",
         "Deseja adicionar todo o cadastro de Convênios com o status ",
         "SELECT CADCONV.CONVENIO, CAST(SUBSTRING(CADCONV.ESPECIF FROM 1 FOR 60) AS VARCHAR(60)) AS "
         "\"ESPECIFICAÇÃO\", CADCONV.VALOR, CADCONV.REENVIO, TIPOREENVIO AS STATUS FROM CADCONV WHERE "
         "CADCONV.REENVIO = ? ORDER BY CADCONV.CONVENIO",
         "CADCONV",
         nullptr,
         L::Convenio,
         {"CONVENIO"},
         {"CONVENIO"},
         {"CONVENIO"},
         "CONVENIO"},
        {"CÓDIGOS DE APLICAÇÃO",
         "Deseja adicionar todo o cadastro de Código de Aplicação com o status ",
         "SELECT VINCODIGO.VINGRUPO AS GRUPO, VINGRUPO.VINGRUPONOME AS NOME_GRUPO, VINCODIGO.VINCODIGO AS "
         "CODIGO, VINCODIGO.VINCODIGONOME AS NOME_CODIGO, TIPOREENVIO AS STATUS FROM VINCODIGO LEFT JOIN "
         "VINGRUPO ON VINCODIGO.VINGRUPO = VINGRUPO.VINGRUPO WHERE VINCODIGO.REENVIO = ? ORDER BY "
         "VINCODIGO.VINGRUPO, VINCODIGO.VINCODIGO",
         "VINCODIGO",
         nullptr,
         L::Vinculo,
         {"VINGRUPO", "VINCODIGO"},
         {"VINGRUPO", "VINCODIGO"},
         {"GRUPO", "CODIGO"},
         "CODIGO"},
        {"DOMÍCILIO BANCÁRIO",
         "Deseja adicionar todo o cadastro das Contas Bancárias com o status ",
         "SELECT CONTA, DESCON.RECUR, DESCON.BALCO_TCE, CONPLA_TCE.TITCO, TIPOREENVIO AS STATUS, "
         "DESCON.EMPRESA, DESCON.CODIGO FROM DESCON LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = "
         "DESCON.BALCO_TCE WHERE DESCON.REENVIO = ? ORDER BY CONTA, DESCON.CODIGO",
         "DESCON",
         nullptr,
         L::Conta,
         // Two entities may hold the same account number: the row picked is marked, by its own key.
         {"CODIGO"},
         {"CODIGO"},
         {"CODIGO"},
         "CONTA"},
        {"HISTÓRICO DE EMPENHOS",
         "Deseja adicionar todo o cadastro de Histórico de Empenho com o status ",
         "SELECT DESPES.NEMPG AS EMPENHO, DESPES.PKEMP, DESPES.TPEM, CAST(SUBSTRING(DESPES.PRODU FROM 1 FOR "
         "60) AS VARCHAR(60)) AS HISTORICO, DESPES.DATAE AS DATA, DESPES.VADEM AS VALOR, TIPOREENVIO AS "
         "STATUS FROM DESPES WHERE DESPES.REENVIO = ? ORDER BY DESPES.NEMPG",
         "DESPES",
         commitmentsSent,
         L::Empenho,
         {"PKEMP"},
         {"PKEMP"},
         {"PKEMP"},
         "PKEMP",
         "O empenho escolhido não é enviado no histórico de empenhos (empenho do tipo RD ou dele derivado, "
         "sem "
         "valor positivo ou de ficha extraorçamentária fora da conta 3211): não foi marcado para reenvio."},
        {"ADITAMENTOS DE CONTRATO",
         "Deseja adicionar todo o cadastro de Aditamento de Contratos com o status ",
         "SELECT CONTRATO, DTLAN, CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, "
         "VALOR, "
         "REENVIO, TIPOREENVIO AS STATUS FROM CONTRATOSADITAMENTO WHERE REENVIO = ? ORDER BY CONTRATO",
         "CONTRATOSADITAMENTO",
         nullptr,
         L::ContratoAditamento,
         {"CONTRATO", "DTLAN"},
         {"CONTRATO", "DTLAN"},
         {"CONTRATO", "DTLAN"},
         "CONTRATO"},
        {"ADITAMENTOS DE CONVÊNIO",
         "Deseja adicionar todo o cadastro de Aditamento de Convênios com o status ",
         "SELECT CONVENIO, DTLAN, CAST(SUBSTRING(DESCRICAO FROM 1 FOR 60) AS VARCHAR(60)) AS DESCRICAO, "
         "VALOR, "
         "REENVIO, TIPOREENVIO AS STATUS FROM CADCONVADITAMENTO WHERE REENVIO = ? ORDER BY CONVENIO",
         "CADCONVADITAMENTO",
         nullptr,
         L::ConvenioAditamento,
         {"CONVENIO", "DTLAN"},
         {"CONVENIO", "DTLAN"},
         {"CONVENIO", "DTLAN"},
         "CONVENIO"},
    };
    return types;
}

// The order matters: the index here plus one is the month stored in REENVIO, so "Março" at index 2
// is stored as "3".
QStringList markingMonths() {
    return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
            QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
            QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
            QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
}

namespace {

// A table name cannot be bound as a value, so it enters the statement as an identifier.
Sql table(const MarkingType& type) {
    return Sql::identifier(QString::fromLatin1(type.table));
}

// The key values must come in tableKey order. The condition brings its own WHERE, which is why
// callers append it straight after SET or the table and join a scope with AND.
Sql where(const MarkingType& type, const std::vector<FbValue>& key) {
    return generation::keyCondition(type.tableKey, key);
}

} // namespace

// The lists keep their "?" in the table of types; the month joins them as the value.
Sql markingList(const MarkingType& type, const QString& month) {
    return Sql(type.list) + Sql("", month);
}

// A row holds one month only, so marking all for month "5" also overwrites rows marked for "3".
// With a scope, rows outside it keep whatever mark they had.
Sql markAllStatement(const MarkingType& type, const QString& month, MarkStatus status) {
    return Sql("UPDATE ") + table(type) +
           Sql(" SET REENVIO = ?, TIPOREENVIO = ?", month, markStatusCode(status)) +
           (type.markScope ? " WHERE " + type.markScope() : Sql());
}

// The scope comes after the key condition because it is joined by AND. A key whose row is outside
// the scope makes the statement update nothing, without an error.
Sql markOneStatement(const MarkingType& type, const QString& month, MarkStatus status,
                     const std::vector<FbValue>& key) {
    return Sql("UPDATE ") + table(type) +
           Sql(" SET REENVIO = ?, TIPOREENVIO = ?", month, markStatusCode(status)) + where(type, key) +
           (type.markScope ? " AND " + type.markScope() : Sql());
}

// Clears the marks of every month, not just the one listed. The scope is left out on purpose of
// the condition, so a marked row that no longer meets it is cleared as well.
Sql clearAllStatement(const MarkingType& type) {
    return Sql("UPDATE ") + table(type) +
           Sql(" SET REENVIO = NULL, TIPOREENVIO = NULL WHERE REENVIO IS NOT NULL");
}

// The row is named by its key alone, so its mark goes whatever month it carries.
Sql clearOneStatement(const MarkingType& type, const std::vector<FbValue>& key) {
    return Sql("UPDATE ") + table(type) + Sql(" SET REENVIO = NULL, TIPOREENVIO = NULL") + where(type, key);
}

ResendMarking::ResendMarking(FbAttachment& db, UserInteraction& ui) : m_db(db), m_ui(ui) {}

// A position outside 0 to 11 counts as no choice. The open list does not change until refresh()
// runs.
void ResendMarking::setMonth(int position) {
    m_month = position >= 0 && position < 12 ? position : -1;
}

// Limiting the position to the table's size is what lets current() index it without a check of its
// own, once m_type is known not to be -1.
void ResendMarking::setType(int position) {
    m_type = position >= 0 && position < static_cast<int>(markingTypes().size()) ? position : -1;
}

QString ResendMarking::monthCode() const {
    // Unpadded: position 0 gives "1" and 11 gives "12". The same text is written to REENVIO and
    // compared by the lists, so both sides must keep this form.
    return m_month < 0 ? QString() : QString::number(m_month + 1);
}

void ResendMarking::refresh() {
    // Closing comes before the test of the choices, so an incomplete choice leaves no rows of an
    // earlier month or type for remove() to act on.
    m_list.close();
    m_statusBar.clear();
    if (m_month < 0 || m_type < 0)
        return;
    openQuery(m_list, m_db, markingList(current(), monthCode()));
    m_statusBar = selectedText(m_list.recordCount());
}

// Reports the first missing choice in the order month, type, status, and changes nothing then.
// None covers every other outcome, including a refused question, a lookup closed without a pick
// and a row out of scope, so it does not mean that a row was marked.
MissingChoice ResendMarking::add(bool all, const Picker& pick) {
    if (m_month < 0) {
        m_ui.information(QStringLiteral("Selecione um Mês de Referência antes de adicionar um registro!"));
        return MissingChoice::Month;
    }
    if (m_type < 0) {
        m_ui.information(QStringLiteral("Selecione um Tipo de Cadastro antes de adicionar um registro!"));
        return MissingChoice::Type;
    }
    if (!m_status) {
        m_ui.information(QStringLiteral("Selecione o Status do Reenvio antes de adicionar um registro!"));
        return MissingChoice::Status;
    }
    // Only reached with a type chosen: current() would turn -1 into a huge index.
    const MarkingType& type = current();
    if (all) {
        // Refusing returns at once, leaving the open list and its current row as they were.
        if (!m_ui.askYesNo(QStringLiteral("Atenção"),
                           QString::fromUtf8(type.question) + markStatusText(*m_status) + QLatin1Char('?'),
                           true))
            return MissingChoice::None;
        generation::runCommitted(m_db, markAllStatement(type, monthCode(), *m_status));
    } else if (const std::optional<std::vector<FbValue>> key = pick(type)) {
        // One rule for marking and sending: a row the document would leave out is not marked.
        if (type.markScope &&
            !generation::query::firstText(m_db, Sql("SELECT 1 FROM ") + table(type) + where(type, *key) +
                                                    " AND " + type.markScope()))
            m_ui.information(QString::fromUtf8(type.outOfScope));
        else
            generation::runCommitted(m_db, markOneStatement(type, monthCode(), *m_status, *key));
    }
    // Runs after a cancelled pick or an out-of-scope row too, so the list is reread in those cases
    // as well.
    refresh();
    return MissingChoice::None;
}

// No month is asked for here, but without one refresh() leaves the list closed, and the check for
// a current row then ends the call.
MissingChoice ResendMarking::remove() {
    if (m_type < 0) {
        m_ui.information(QStringLiteral("Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"));
        return MissingChoice::Type;
    }
    const int pressed = m_ui.askChoice(
        MessageIcon::Information, QStringLiteral("Devadu 2010"),
        QStringLiteral("Selecione uma das opções...") + QString(48, QLatin1Char(' ')),
        {QStringLiteral("Remover Todos"), QStringLiteral("Remover &Seleção"), QStringLiteral("&Cancelar")});
    // Cancel and any other answer, such as an unexpected number, leave both the marks and the list
    // untouched.
    if (pressed != static_cast<int>(RemoveChoice::All) &&
        pressed != static_cast<int>(RemoveChoice::Selection))
        return MissingChoice::None;
    const MarkingType& type = current();
    // Without a current row there is nothing to remove, whichever button was pressed.
    if (!m_list.active() || m_list.isEmpty() ||
        m_list.fieldByName(type.listCheck).asString().trimmed().isEmpty()) {
        refresh();
        return MissingChoice::None;
    }
    // The list shows one month, yet this choice clears the type's marks for all twelve.
    if (pressed == static_cast<int>(RemoveChoice::All))
        generation::runCommitted(m_db, clearAllStatement(type));
    else
        generation::runCommitted(m_db, clearOneStatement(type, *currentValues(m_list, type.listKey)));
    refresh();
    return MissingChoice::None;
}

} // namespace audesp::incorporation
