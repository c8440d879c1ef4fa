/*
 * Sets and clears re-send marks on four registers and keeps a list of the marked rows in step with
 * the tables. The free functions turn an entry of the type table into an UPDATE statement or a
 * question, so a register is described by data rather than by its own code. ResendSelection
 * remembers the chosen entry by position, and add() and remove() run one committed statement and
 * then reopen the list, which shows the marks as stored. setType() has to come first: while no
 * type is chosen, add() and remove() only inform the user.
 */
#include "planning/ResendSelection.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"

namespace audesp::planning {

QString statusText(ResendStatus status) {
    return status == ResendStatus::Inclusao ? QStringLiteral("INCLUSÃO") : QStringLiteral("ALTERAÇÃO");
}

QString statusCode(ResendStatus status) {
    return status == ResendStatus::Inclusao ? QStringLiteral("I") : QStringLiteral("A");
}

const std::vector<ResendType>& resendTypes() {
    // An entry's index is the position setType() takes. listKey and tableKey pair up by index: the
    // legislation list renames NUMERO to LEGISLACAO, so a value read from LEGISLACAO ends up in
    // the condition on NUMERO. Indicators have withStatus false, and their list selects no STATUS.
    // DISTINCT keeps a program or action to one row when its join matches several.
    static const std::vector<ResendType> types{
        {"CADASTRO DE PROGRAMAS",
         "Programas",
         "SELECT distinct A.PROGRAMA, A.NOME, A.TIPOREENVIO AS STATUS FROM TABPROGRAMA A "
         "INNER JOIN PPA_PROGRAMA B ON B.PROGRAMA = A.PROGRAMA WHERE A.REENVIO = 'S' ",
         "TABPROGRAMA",
         true,
         {QStringLiteral("PROGRAMA")},
         {QStringLiteral("PROGRAMA")}},
        {"CADASTRO DE AÇÕES",
         "Ações",
         "SELECT distinct A.PROJATIV, A.NOME, A.TIPOREENVIO AS STATUS FROM TABPROJATIV A "
         "INNER JOIN PPA_ACOES B ON B.PROJATIV = A.PROJATIV WHERE A.REENVIO = 'S' ",
         "TABPROJATIV",
         true,
         {QStringLiteral("PROJATIV")},
         {QStringLiteral("PROJATIV")}},
        {"CADASTRO DE LEGISLAÇÃO",
         "Legislação",
         "SELECT A.NUMERO AS LEGISLACAO, a.ANO, A.TIPO, A.DTPUBL, A.DTVIGE, A.TIPOREENVIO AS STATUS "
         "FROM LEGIS_AUDESP A WHERE A.REENVIO = 'S' ",
         "LEGIS_AUDESP",
         true,
         {QStringLiteral("LEGISLACAO"), QStringLiteral("ANO"), QStringLiteral("TIPO")},
         {QStringLiteral("NUMERO"), QStringLiteral("ANO"), QStringLiteral("TIPO")}},
        {"CADASTRO DE INDICADORES",
         "Indicadores",
         "SELECT A.CODMETA, B.PROGRAMA, A.DESCRICAO, A.UNIDADE FROM PPA_METAS A "
         "INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG WHERE A.REENVIO = 'S' ",
         "PPA_METAS",
         false,
         {QStringLiteral("CODMETA")},
         {QStringLiteral("CODMETA")}},
    };
    return types;
}

namespace {

Sql update(const ResendType& type) {
    return Sql("UPDATE ") + Sql::identifier(QString::fromLatin1(type.table));
}

// The values in `key` are matched to tableKey by position, so both need the same length and order.
// The condition also has to bring its own WHERE, since the callers append it directly after the
// SET part.
Sql where(const ResendType& type, const std::vector<FbValue>& key) {
    return generation::keyCondition(type.tableKey, key);
}

} // namespace

// Marks the whole table, as there is no WHERE. For programs with Alteracao it gives UPDATE
// TABPROGRAMA SET REENVIO = 'S', TIPOREENVIO = ? with the value "A"; for indicators the second
// assignment is left out. Rows marked earlier take the new status too.
Sql markAll(const ResendType& type, ResendStatus status) {
    Sql sql = update(type) + Sql(" SET REENVIO = 'S'");
    if (type.withStatus)
        sql += Sql(", TIPOREENVIO = ?", statusCode(status));
    return sql;
}

// The key condition goes last, so the status parameter comes before the key values, in the order
// of the placeholders.
Sql markOne(const ResendType& type, ResendStatus status, const std::vector<FbValue>& key) {
    return markAll(type, status) + where(type, key);
}

Sql clearAll(const ResendType& type) {
    Sql sql = update(type) + Sql(" SET REENVIO = NULL");
    if (type.withStatus)
        sql += Sql(", TIPOREENVIO = NULL");
    return sql;
}

Sql clearOne(const ResendType& type, const std::vector<FbValue>& key) {
    return clearAll(type) + where(type, key);
}

QString markAllQuestion(const ResendType& type, ResendStatus status) {
    QString text = QStringLiteral("Deseja adicionar todo o cadastro de ") + QString::fromUtf8(type.noun);
    if (type.withStatus)
        text += QStringLiteral(" com o status ") + statusText(status);
    return text + QLatin1Char('?');
}

ResendSelection::ResendSelection(FbAttachment& db, UserInteraction& ui) : m_db(db), m_ui(ui) {}

// A position outside the table, such as -1 or 4, becomes -1 and leaves the list closed and the
// status bar empty, because both are reset before the check.
void ResendSelection::setType(int position) {
    m_list.close();
    m_statusBar.clear();
    m_type = position >= 0 && position < static_cast<int>(resendTypes().size()) ? position : -1;
    if (m_type >= 0)
        reopen();
    m_status = ResendStatus::Inclusao;
}

void ResendSelection::reopen() {
    if (m_type < 0)
        return;
    openQuery(m_list, m_db, Sql(current().list));
    m_statusBar = selectedText(m_list.recordCount());
}

void ResendSelection::run(const Sql& statement) {
    generation::runCommitted(m_db, statement);
}

// Returns false only when no type is chosen. Declining the question returns true without touching
// the list; a picker closed without a key writes nothing but still rereads the list.
bool ResendSelection::add(bool all, const Picker& pick) {
    if (m_type < 0) {
        m_ui.information(QStringLiteral("Selecione um Tipo de Cadastro antes de adicionar um registro!"));
        return false;
    }
    const ResendType& type = current();
    if (all) {
        if (!m_ui.askYesNo(QStringLiteral("Atenção"), markAllQuestion(type, m_status), true))
            return true;
        run(markAll(type, m_status));
    } else if (const std::optional<std::vector<FbValue>> key = pick(type)) {
        run(markOne(type, m_status, *key));
    }
    reopen();
    return true;
}

bool ResendSelection::remove() {
    if (m_type < 0) {
        m_ui.information(QStringLiteral("Selecione um Tipo de Cadastro Antes de Adicionar um Registro!"));
        return false;
    }
    const int pressed = m_ui.askChoice(
        MessageIcon::Information, QStringLiteral("Devadu 2010"),
        QStringLiteral("Selecione uma das opções..."),
        {QStringLiteral("Remover &Seleção"), QStringLiteral("Remover &Todos"), QStringLiteral("&Cancelar")});
    // Any answer other than the two removals, Cancel included, ends here with nothing changed.
    if (pressed != static_cast<int>(RemoveChoice::Selection) &&
        pressed != static_cast<int>(RemoveChoice::All))
        return true;
    const ResendType& type = current();
    // The list is empty or its current row has no key: nothing to remove, whichever was chosen.
    if (m_list.isEmpty() || m_list.fieldByName(type.listKey.front()).asString().trimmed().isEmpty()) {
        reopen();
        return true;
    }
    // The single removal reads the current row through listKey, while clearOne() builds its
    // condition from tableKey, so the two must stay aligned.
    if (pressed == static_cast<int>(RemoveChoice::All))
        run(clearAll(type));
    else
        run(clearOne(type, *generation::currentValues(m_list, type.listKey)));
    reopen();
    return true;
}

} // namespace audesp::planning
