#include "generation/JournalChanges.h"

#include <QHash>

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
using ListedRowRef = ListedRow;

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

// Keeps in `keep`, with its values before and the statement that puts it back, each row of
// `change` that is listed (by its code) and matches now: the rows the change is about to make. Read
// one row at a time: a large journal's repair lists tens of thousands.
void keepRows(FbTransaction& tr, const JournalChange& change,
              const QHash<QString, const ListedRowRef*>& listed, BlockInsert& keep);

// What is kept of a row a run changed: its values before, and the statement that puts it back.
std::vector<FbValue> keptRow(const FbValue& codigo, const JournalChange& change, const RowBefore& before,
                             const QString& line) {
    // A deleted row keeps every value; a rewritten one the values of the columns rewritten, which
    // are all it lost (a large journal's repair rewrites tens of thousands of rows).
    const auto rewritten = [&](const QString& name) {
        return std::any_of(change.set.begin(), change.set.end(), [&](const auto& set) {
            return name.compare(set.first, Qt::CaseInsensitive) == 0;
        });
    };
    QStringList values;
    QStringList columns;
    QStringList literals;
    for (const auto& [column, value] : before.values) {
        if (!change.set.empty() && !rewritten(column))
            continue;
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
        for (qsizetype n = 0; n < columns.size(); ++n)
            set << columns[n] + QStringLiteral(" = ") + literals[n];
        undo = QStringLiteral("UPDATE CONDIA_TCE SET ") + set.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE CODIGO = ") + literal(codigo) + QLatin1Char(';');
    }
    return {codigo,
            change.set.empty() ? QStringLiteral("EXCLUSAO") : QStringLiteral("ALTERACAO"),
            change.reason.left(250),
            line.left(1000),
            values.join(QLatin1Char('\n')).left(4000),
            undo.left(4000)};
}

void keepRows(FbTransaction& tr, const JournalChange& change,
              const QHash<QString, const ListedRowRef*>& listed, BlockInsert& keep) {
    // The journal's stored columns: a computed one is neither lost nor put back.
    Sql columns;
    {
        FbStatement stored(tr,
                           Sql("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                               "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? "
                               "AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION",
                               QStringLiteral("CONDIA_TCE")));
        FbResultSet names = stored.open();
        while (names.next())
            columns += (columns.isEmpty() ? Sql() : Sql(", ")) + Sql::identifier(names.asString(0));
    }
    FbStatement st(tr, "SELECT " + columns + " FROM CONDIA_TCE WHERE " + change.rows);
    FbResultSet rs = st.open();
    const int codigo = rs.indexOf(QStringLiteral("CODIGO"));
    while (rs.next()) {
        const FbValue code = rs.value(codigo);
        const auto found = listed.constFind(literal(code));
        if (found == listed.constEnd())
            continue;
        RowBefore row;
        for (int n = 0; n < rs.columnCount(); ++n)
            row.values.emplace_back(rs.column(n).name, rs.value(n));
        keep.add(keptRow(code, change, row, (*found)->line));
    }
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
    // Each row about to change is kept first, in the same transaction, with its values before.
    {
        BlockInsert keep(tr, QStringLiteral("ADP_DIARIO_ALTERADO"),
                         {QStringLiteral("CODIGO"), QStringLiteral("OPERACAO"), QStringLiteral("MOTIVO"),
                          QStringLiteral("ALTERACAO"), QStringLiteral("VALORES"), QStringLiteral("DESFAZER")},
                         [](std::size_t, const DbError& e) { throw e; });
        const JournalChange* current = nullptr;
        QHash<QString, const ListedRowRef*> ofChange;
        const auto flushChange = [&] {
            if (current)
                keepRows(tr, *current, ofChange, keep);
            ofChange.clear();
        };
        for (const ListedRow& row : listed) {
            if (row.change != current) {
                flushChange();
                current = row.change;
            }
            ofChange.insert(literal(row.codigo), &row);
        }
        flushChange();
        keep.flush();
    }
    const JournalChange* prepared = nullptr;
    std::optional<FbStatement> st;
    for (const ListedRow& row : listed) {
        const JournalChange& change = *row.change;
        if (&change != prepared) {
            st.reset();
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
        if (st->execute() > 0)
            made.push_back(row.line);
    }
    st.reset();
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
