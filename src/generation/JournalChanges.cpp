#include "generation/JournalChanges.h"

#include "core/app/UserInteraction.h"
#include "core/db/BlockInsert.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "generation/JournalLocks.h"
#include "generation/Queries.h"
#include "generation/RowsLeftOut.h"
#include "generation/RunLog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <type_traits>
#include <variant>

namespace audesp::generation {

namespace {

// A box shows this many rows; the file log keeps every one.
constexpr int kRowsShown = 20;

struct ListedRow {
    const JournalChange* change;
    FbValue codigo;
    QString line; // the row, what is done to it and why, with the old value
};

QString oldValue(const FbValue& value) {
    const NamedColumn column{QString(), value};
    // rowName writes a NULL as "em branco" and quotes a padded text: the old value as it was.
    return rowName(QString(), {column}).trimmed();
}

std::vector<ListedRow> listRows(FbAttachment& db, const std::vector<JournalChange>& changes) {
    std::vector<ListedRow> listed;
    FbTransaction tr = db.beginPresentRead();
    for (const JournalChange& change : changes) {
        Sql select("SELECT CODIGO, BALCO, DATAE, IE, UG, DEBIT, CREDI");
        for (const auto& [column, value] : change.set)
            select += Sql(", ") + Sql::identifier(column);
        FbStatement st(tr, select + Sql(" FROM CONDIA_TCE WHERE ") + change.rows + Sql(" ORDER BY CODIGO"));
        FbResultSet rs = st.open();
        while (rs.next()) {
            QString line = rowName(QStringLiteral("Lançamento"),
                                   {{QString(), rs.value(0)},
                                    {QStringLiteral("conta"), rs.value(1)},
                                    {QStringLiteral("data"), rs.value(2), RowColumn::As::Date},
                                    {QStringLiteral("tipo"), rs.value(3)},
                                    {QStringLiteral("entidade"), rs.value(4)},
                                    {QStringLiteral("débito"), rs.value(5), RowColumn::As::Money},
                                    {QStringLiteral("crédito"), rs.value(6), RowColumn::As::Money}});
            if (change.set.empty()) {
                line += QStringLiteral(" excluído: ");
            } else {
                QStringList rewritten;
                for (std::size_t n = 0; n < change.set.size(); ++n)
                    rewritten << QStringLiteral("%1 %2 alterado para %3")
                                     .arg(change.set[n].first, oldValue(rs.value(7 + int(n))),
                                          change.set[n].second);
                line += QLatin1Char(' ') + rewritten.join(QStringLiteral(", ")) + QStringLiteral(": ");
            }
            listed.push_back({&change, rs.value(0), line + change.reason});
        }
        rs.close();
    }
    tr.commit();
    return listed;
}

// A value as a literal of the statement that puts a row back: text quoted, dates and times as the
// engine reads them, NULL as NULL.
QString literal(const FbValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("NULL");
            else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, Decimal>)
                return v.toString();
            else if constexpr (std::is_same_v<T, QDate>)
                return QLatin1Char('\'') + v.toString(Qt::ISODate) + QLatin1Char('\'');
            else if constexpr (std::is_same_v<T, QTime>)
                return QLatin1Char('\'') + v.toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('\'');
            else if constexpr (std::is_same_v<T, QDateTime>)
                return QLatin1Char('\'') + v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                       QLatin1Char('\'');
            else
                return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QLatin1Char('\'');
        },
        value);
}

// A journal row as it stood before a run changed it: every column with its value.
struct RowBefore {
    std::vector<std::pair<QString, FbValue>> values;
};

// The rows of `change` as `tr` sees them, by CODIGO.
std::map<QString, RowBefore> rowsBefore(FbTransaction& tr, const JournalChange& change) {
    std::map<QString, RowBefore> out;
    FbStatement st(tr, Sql("SELECT * FROM CONDIA_TCE WHERE ") + change.rows);
    FbResultSet rs = st.open();
    const int codigo = rs.indexOf(QStringLiteral("CODIGO"));
    while (rs.next()) {
        RowBefore row;
        for (int n = 0; n < rs.columnCount(); ++n)
            row.values.emplace_back(rs.column(n).name, rs.value(n));
        out.emplace(literal(rs.value(codigo)), std::move(row));
    }
    return out;
}

// What is kept of a row a run changed: its values before, and the statement that puts it back.
std::vector<FbValue> keptRow(const FbValue& codigo, const JournalChange& change, const RowBefore& before,
                             const QString& line) {
    QStringList values;
    QStringList columns;
    QStringList literals;
    for (const auto& [column, value] : before.values) {
        values << column + QLatin1Char('=') +
                      (std::holds_alternative<std::monostate>(value) ? QString() : literal(value));
        columns << column;
        literals << literal(value);
    }
    QString undo;
    if (change.set.empty()) {
        undo = QStringLiteral("INSERT INTO CONDIA_TCE (") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + literals.join(QStringLiteral(", ")) + QStringLiteral(");");
    } else {
        QStringList set;
        for (const auto& [column, written] : change.set)
            for (const auto& [name, value] : before.values)
                if (name.compare(column, Qt::CaseInsensitive) == 0)
                    set << name + QStringLiteral(" = ") + literal(value);
        undo = QStringLiteral("UPDATE CONDIA_TCE SET ") + set.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE CODIGO = ") + literal(codigo) + QLatin1Char(';');
    }
    return {codigo,
            change.set.empty() ? QStringLiteral("EXCLUSAO") : QStringLiteral("ALTERACAO"),
            change.reason.left(250),
            line.left(1000),
            values.join(QLatin1Char('\n')).left(8000),
            undo.left(8000)};
}

} // namespace

QString journalKeptMessage() {
    return QStringLiteral("O diário não foi alterado: os arquivos não foram gerados.");
}

JournalChangeOutcome changeJournal(FbAttachment& db, RunLog& log, const std::vector<JournalChange>& changes) {
    const std::vector<ListedRow> listed = listRows(db, changes);
    if (listed.empty())
        return JournalChangeOutcome::Unchanged;
    QStringList asked;
    for (const ListedRow& row : listed)
        if (row.change->losesValue)
            asked << row.line;
    // Every row changed is kept with its values before, where no run clears it: without the table
    // the journal is not changed.
    if (!query::tableExists(db, QStringLiteral("ADP_DIARIO_ALTERADO"))) {
        log.addError(
            QStringLiteral("ERRO: O diário não foi alterado: falta a tabela ADP_DIARIO_ALTERADO, que "
                           "guarda os lançamentos que a geração exclui ou altera (db/durv_ano.sql)."));
        return JournalChangeOutcome::Declined;
    }
    if (!asked.isEmpty()) {
        QString text = QStringLiteral("Para gerar os arquivos, o diário será alterado:\n");
        for (qsizetype n = 0; n < asked.size() && n < kRowsShown; ++n)
            text += asked[n] + QLatin1Char('\n');
        if (asked.size() > kRowsShown)
            text += QStringLiteral("... e mais %1 lançamentos.\n").arg(asked.size() - kRowsShown);
        const bool deletes = std::any_of(listed.begin(), listed.end(), [](const ListedRow& row) {
            return row.change->losesValue && row.change->set.empty();
        });
        if (deletes)
            text += QStringLiteral("Os lançamentos excluídos não entram em nenhum documento, nem nos "
                                   "encerramentos (períodos 13 e 14), que ficam sem a sua movimentação.\n");
        text +=
            QStringLiteral("Cada lançamento alterado ou excluído fica guardado, com os valores de antes, na "
                           "tabela ADP_DIARIO_ALTERADO, de onde pode ser restaurado.\n");
        text += QStringLiteral("Alterar o diário? (Não: nada é alterado e os arquivos não são gerados)");
        if (!log.ui().askYesNo(QStringLiteral("Atenção"), text, false))
            return JournalChangeOutcome::Declined;
    }

    // Nothing of the listed rows changes unless all of them do.
    FbTransaction tr = db.beginPresent();
    const QDate saved = TIRA_TRAVADIARIO(tr);
    std::vector<QString> made;
    // One statement per change, run for each of its rows (listed together): a large journal may
    // list tens of thousands, and preparing a statement costs several times running it.
    const JournalChange* prepared = nullptr;
    std::optional<FbStatement> st;
    std::map<QString, RowBefore> before;
    std::vector<std::vector<FbValue>> kept;
    for (const ListedRow& row : listed) {
        const JournalChange& change = *row.change;
        if (&change != prepared) {
            st.reset();
            before = rowsBefore(tr, change);
            Sql statement =
                change.set.empty() ? Sql("DELETE FROM CONDIA_TCE") : Sql("UPDATE CONDIA_TCE SET ");
            for (std::size_t n = 0; n < change.set.size(); ++n) {
                if (n > 0)
                    statement += Sql(", ");
                statement += Sql::identifier(change.set[n].first) + Sql(" = ?", change.set[n].second);
            }
            st.emplace(tr, statement + Sql(" WHERE CODIGO = ? AND (", row.codigo) + change.rows + Sql(")"));
            prepared = &change;
        } else {
            st->setValue(static_cast<int>(change.set.size()), row.codigo);
        }
        if (st->execute() > 0) {
            made.push_back(row.line);
            if (const auto found = before.find(literal(row.codigo)); found != before.end())
                kept.push_back(keptRow(row.codigo, change, found->second, row.line));
        }
    }
    st.reset();
    {
        BlockInsert keep(tr, QStringLiteral("ADP_DIARIO_ALTERADO"),
                         {QStringLiteral("CODIGO"), QStringLiteral("OPERACAO"), QStringLiteral("MOTIVO"),
                          QStringLiteral("ALTERACAO"), QStringLiteral("VALORES"), QStringLiteral("DESFAZER")},
                         [](std::size_t, const DbError& e) { throw e; });
        for (std::vector<FbValue>& row : kept)
            keep.add(std::move(row));
        keep.flush();
    }
    POE_TRAVADIARIO(tr, saved);
    tr.commit();
    // The rows are the journal's; the document being written, if any, goes on after them.
    const QString document = log.currentDocument();
    log.setCurrentDocument(QStringLiteral("Diário"));
    for (const QString& line : made) {
        log.Insere(line);
        log.setCurrentImage(LogImage::Generated);
    }
    log.setCurrentDocument(document);
    return JournalChangeOutcome::Made;
}

} // namespace audesp::generation
