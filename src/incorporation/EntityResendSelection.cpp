/*
 * Lets a user mark staged registers for re-sending in a month, by writing a two-digit month code
 * to REENVIO in one of nine staging tables. EntityResendSelection holds the chosen month and type
 * and lists the rows already marked. To add a mark it builds a StagingPicker over the same table,
 * hands it to a callback and updates the row whose CODIGO comes back. Both positions must be
 * chosen through setChoices before a row can be added, and the list is read again after each
 * change.
 */
#include "incorporation/EntityResendSelection.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/SqlFilters.h"

#include <algorithm>

namespace audesp::incorporation {

// The order is a contract: setChoices uses the position chosen by the user as an index here, so
// moving a row would pair an item with another table.
const std::vector<StagingType>& stagingTypes() {
    static const std::vector<StagingType> types{
        {"CADASTRO DE FORNECEDORES", "ADP_CAD_FORNECEDOR"},
        {"CADASTRO DE INSCRIÇÃO GENÉRICA", "ADP_CAD_GENERICA"},
        {"CADASTRO DE CONTRATOS", "ADP_CAD_CONTRATOINICIAL"},
        {"CADASTRO DE CONVÊNIOS", "ADP_CAD_CONVENIOINICIAL"},
        {"CÓDIGOS DE APLICAÇÃO", "ADP_CAD_APLICACAO"},
        {"DOMÍCILIO BANCÁRIO", "ADP_CAD_BANCARIO"},
        {"HISTÓRICO DE EMPENHOS", "ADP_CAD_HISTORICO"},
        {"ADITAMENTOS DE CONTRATO", "ADP_CAD_ADCONTRATO"},
        {"ADITAMENTOS DE CONVÊNIO", "ADP_CAD_ADCONVENIO"},
    };
    return types;
}

QStringList stagingMonths() {
    return markingMonths() << QStringLiteral("Encerramento");
}

// Position 0 gives "01", 8 gives "09" and 12 gives "13"; -1 or 13 gives an empty string.
QString stagingMonthCode(int position) {
    if (position < 0 || position > 12)
        return {};
    return QStringLiteral("%1").arg(position + 1, 2, 10, QLatin1Char('0'));
}

namespace {

// Character, varying and text-blob columns: a LIKE takes them as they are; the others are cast.
constexpr int kChar = 14, kVarchar = 37, kBlob = 261;

} // namespace

StagingPicker::StagingPicker(FbAttachment& db, const QString& table) : m_db(db), m_table(table) {
    // The leading empty item stands for no column, which search takes as a request for the whole
    // table.
    m_columns << QString();
    FbTransaction transaction = db.beginRead();
    FbStatement select(transaction,
                       Sql("SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME NOT IN "
                           "('REENVIO', 'MES', 'EXERC', 'ENTIDADE_AUDESP', 'OPERACAO') ORDER BY 1",
                           table));
    FbResultSet rows = select.open();
    while (rows.next()) {
        // Firebird's system tables pad names with blanks; untrimmed, the names would not match the
        // column passed to search.
        const QString name = rows.asString(0).trimmed();
        m_columns << name;
        const int type = rows.asInt(1);
        if (type == kChar || type == kVarchar || type == kBlob)
            m_textColumns << name;
    }
    rows.close();
    transaction.commit();
    // With no column and no text this opens every row, so the picker has data before the first
    // search.
    search({}, {});
}

void StagingPicker::search(const QString& column, const QString& text) {
    m_rows.close();
    const Sql from = Sql("SELECT * FROM ") + Sql::identifier(m_table);
    // The staged rows of a month tie on EXERC and MES: their code keeps the lists in one order.
    const Sql order(" ORDER BY EXERC, MES, CODIGO");
    // Only a column of the table's own list reaches the statement.
    if (column.isEmpty() || !m_columns.contains(column) || text.trimmed().isEmpty()) {
        openQuery(m_rows, m_db, from + order);
        return;
    }
    Sql expression = Sql::identifier(column);
    // A number or date column is compared through its text form, so searching "12" also finds
    // 3120.
    if (!m_textColumns.contains(column))
        expression = Sql("CAST(") + expression + Sql(" AS VARCHAR(40))");
    openQuery(m_rows, m_db,
              from + Sql(" WHERE ") +
                  likePattern(expression, QLatin1Char('%') + escapeLike(text) + QLatin1Char('%')) + order);
}

std::optional<FbValue> StagingPicker::currentCodigo() {
    const std::optional<std::vector<FbValue>> codigo = currentValues(m_rows, {QStringLiteral("CODIGO")});
    if (!codigo)
        return std::nullopt;
    return codigo->front();
}

EntityResendSelection::EntityResendSelection(FbAttachment& db, UserInteraction& ui) : m_db(db), m_ui(ui) {}

// An out-of-range position becomes -1. Unless both are valid, the table name and the open list
// stay as they were.
void EntityResendSelection::setChoices(int month, int type) {
    m_month = month >= 0 && month <= 12 ? month : -1;
    m_type = type >= 0 && type < static_cast<int>(stagingTypes().size()) ? type : -1;
    if (m_month < 0 || m_type < 0)
        return;
    m_tabela = QString::fromLatin1(stagingTypes()[static_cast<std::size_t>(m_type)].table);
    refresh();
}

void EntityResendSelection::refresh() {
    m_list.close();
    if (m_tabela.isEmpty())
        return;
    openQuery(m_list, m_db,
              Sql("SELECT * FROM ") + Sql::identifier(m_tabela) +
                  Sql(" WHERE REENVIO = ? ORDER BY EXERC, MES, CODIGO", stagingMonthCode(m_month)));
}

// None means only that both choices were present; it is also returned when the picker gives no
// CODIGO.
MissingChoice EntityResendSelection::add(const Picker& pick) {
    if (m_month < 0) {
        m_ui.information(QStringLiteral("Selecione um Mês de Referência Antes de Adicionar um Registro!"));
        return MissingChoice::Month;
    }
    if (m_type < 0) {
        m_ui.information(QStringLiteral("Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"));
        return MissingChoice::Type;
    }
    StagingPicker picker(m_db, m_tabela);
    // REENVIO holds a single code, so marking a row that had "02" for "03" moves it to the new
    // month.
    if (const std::optional<FbValue> codigo = pick(picker))
        generation::runCommitted(m_db, Sql("UPDATE ") + Sql::identifier(m_tabela) +
                                           Sql(" SET REENVIO = ? WHERE CODIGO = ?", monthCode(), *codigo));
    refresh();
    return MissingChoice::None;
}

void EntityResendSelection::remove() {
    const std::optional<std::vector<FbValue>> codigo = currentValues(m_list, {QStringLiteral("CODIGO")});
    if (!codigo)
        return;
    generation::runCommitted(m_db, Sql("UPDATE ") + Sql::identifier(m_tabela) +
                                       Sql(" SET REENVIO = NULL WHERE CODIGO = ?", codigo->front()));
    // The unmarked row no longer matches the REENVIO filter, so reopening the list drops it.
    refresh();
}

} // namespace audesp::incorporation
