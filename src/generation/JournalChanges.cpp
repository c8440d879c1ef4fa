#include "generation/JournalChanges.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include "core/app/UserInteraction.h"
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

// The line of a row a change makes, as the question and the file log word it, from a row of code,
// account, date, type, entity, amounts and then, for each rewritten column, its value before (and
// after, for a computed one).
QString madeLine(const FbResultSet& rs, const JournalChange& change);

// The rows of the changes that lose a value, as the question lists them (only literal values).
std::vector<ListedRow> listRows(FbAttachment& db, const std::vector<JournalChange>& changes) {
    std::vector<ListedRow> listed;
    FbTransaction tr = db.beginPresentRead();
    for (const JournalChange& change : changes) {
        Sql select("SELECT CODIGO, BALCO, DATAE, IE, UG, DEBIT, CREDI");
        for (const auto& [column, value] : change.set)
            select += Sql(", ") + Sql::identifier(column);
        FbStatement st(tr, select + Sql(" FROM CONDIA_TCE WHERE ") + change.rows + Sql(" ORDER BY CODIGO"));
        FbResultSet rs = st.open();
        while (rs.next())
            listed.push_back({&change, rs.value(0), madeLine(rs, change)});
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

// A stored column of the journal, with its engine type (RDB$FIELD_TYPE).
struct StoredColumn {
    QString name;
    int type = 0;
};

// The journal's stored columns: a computed one is neither lost nor put back.
std::vector<StoredColumn> storedColumns(FbTransaction& tr) {
    std::vector<StoredColumn> columns;
    FbStatement st(
        tr, Sql("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN "
                "RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? "
                "AND F.RDB$COMPUTED_BLR IS NULL ORDER BY RF.RDB$FIELD_POSITION",
                QStringLiteral("CONDIA_TCE")));
    FbResultSet rs = st.open();
    while (rs.next())
        columns.push_back({rs.asString(0), rs.asInt(1)});
    return columns;
}

// The kept row's column `c`, read from `column`, as a literal of the statement that puts it back: a text
// quoted, a date or time quoted as the engine writes it, a number as it is; NULL as `null`.
Sql literalOf(const StoredColumn& c, const Sql& column, const Sql& null) {
    constexpr int kChar = 14, kVarchar = 37, kCstring = 40, kDate = 12, kTime = 13, kTimestamp = 35,
                  kBlob = 261;
    Sql quoted;
    if (c.type == kChar || c.type == kVarchar || c.type == kCstring)
        quoted = "'''' || REPLACE(" + column + ", '''', '''''') || ''''";
    else if (c.type == kBlob)
        quoted = "'''' || REPLACE(CAST(" + column + " AS VARCHAR(4000)), '''', '''''') || ''''";
    else if (c.type == kDate || c.type == kTime || c.type == kTimestamp)
        quoted = "'''' || CAST(" + column + " AS VARCHAR(40)) || ''''";
    else
        quoted = "CAST(" + column + " AS VARCHAR(60))";
    return "COALESCE(" + quoted + ", " + null + ")";
}

// What a change does to its rows, as three statements over the rows it names, all read in one
// snapshot: the rows listed (code, account, date, type, entity, amounts, and for each rewritten column
// its value before and after), each row kept in ADP_DIARIO_ALTERADO with its values before and the
// statement that puts it back, and the rows changed or deleted. Each costs one call into the engine
// however many rows it touches.
struct ChangeStatements {
    Sql list;
    Sql keep;
    Sql write;
};

ChangeStatements changeStatements(const JournalChange& change, const std::vector<StoredColumn>& stored) {
    const bool deletes = change.set.empty() && change.computed.empty();
    const auto typeOf = [&](const QString& name) {
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const StoredColumn& c) {
            return name.compare(c.name, Qt::CaseInsensitive) == 0;
        });
        return found == stored.end() ? StoredColumn{name, 37} : *found;
    };
    const auto column = [](const QString& name) { return "CONDIA_TCE." + Sql::identifier(name); };
    // A deleted row keeps every value; a rewritten one those of the columns rewritten, all it lost.
    std::vector<StoredColumn> kept;
    if (deletes) {
        kept = stored;
    } else {
        for (const auto& [name, value] : change.set)
            kept.push_back(typeOf(name));
        for (const JournalChange::Computed& computed : change.computed)
            kept.push_back(typeOf(computed.column));
    }
    Sql values;
    Sql names;
    Sql literals;
    Sql set;
    for (const StoredColumn& c : kept) {
        const Sql name = Sql::identifier(c.name);
        values += (values.isEmpty() ? Sql("'") : Sql(" || ASCII_CHAR(10) || '")) + name + "=' || " +
                  literalOf(c, column(c.name), "''");
        names += (names.isEmpty() ? Sql() : Sql(", ")) + name;
        literals +=
            (literals.isEmpty() ? Sql() : Sql(" || ', ' || ")) + literalOf(c, column(c.name), "'NULL'");
        set += (set.isEmpty() ? Sql("'") : Sql(" || ', ")) + name + " = ' || " +
               literalOf(c, column(c.name), "'NULL'");
    }
    Sql undo;
    Sql alteration = "'Lançamento ' || CONDIA_TCE.CODIGO || ";
    Sql list = "SELECT CONDIA_TCE.CODIGO, CONDIA_TCE.BALCO, CONDIA_TCE.DATAE, CONDIA_TCE.IE, CONDIA_TCE.UG, "
               "CONDIA_TCE.DEBIT, CONDIA_TCE.CREDI";
    Sql write;
    if (deletes) {
        undo = "'INSERT INTO CONDIA_TCE (" + names + ") VALUES (' || " + literals + " || ');'";
        alteration += "' excluído'";
        write = "DELETE FROM CONDIA_TCE WHERE ";
    } else {
        undo = "'UPDATE CONDIA_TCE SET ' || " + set + " || ' WHERE CODIGO = ' || CONDIA_TCE.CODIGO || ';'";
        write = "UPDATE CONDIA_TCE SET ";
        for (std::size_t n = 0; n < change.set.size(); ++n) {
            const QString& name = change.set[n].first;
            alteration += "' " + Sql::identifier(name) + " ' || " +
                          literalOf(typeOf(name), column(name), "'em branco'") +
                          Sql(" || ' alterado para ' || ? || ", change.set[n].second);
            list += ", " + column(name);
            write += (n == 0 ? Sql() : Sql(", ")) + Sql::identifier(name) + Sql(" = ?", change.set[n].second);
        }
        for (std::size_t n = 0; n < change.computed.size(); ++n) {
            const JournalChange::Computed& computed = change.computed[n];
            alteration += "' " + Sql::identifier(computed.column) + " ' || " +
                          literalOf(typeOf(computed.column), column(computed.column), "'em branco'") +
                          " || ' alterado para ' || COALESCE(" + computed.value + ", 'em branco') || ";
            list += ", " + column(computed.column) + ", " + computed.value;
            write += (n == 0 && change.set.empty() ? Sql() : Sql(", ")) + Sql::identifier(computed.column) +
                     " = " + computed.value;
        }
        alteration += "''";
        write += " WHERE ";
    }
    return {
        list + " FROM CONDIA_TCE WHERE " + change.rows,
        "INSERT INTO ADP_DIARIO_ALTERADO (CODIGO, OPERACAO, MOTIVO, ALTERACAO, VALORES, DESFAZER) SELECT "
        "CONDIA_TCE.CODIGO, " +
            (deletes ? Sql("'EXCLUSAO'") : Sql("'ALTERACAO'")) + Sql(", ?, ", change.reason.left(250)) +
            "SUBSTRING(" + alteration + " FROM 1 FOR 1000), SUBSTRING(" + values +
            " FROM 1 FOR 4000), SUBSTRING(" + undo + " FROM 1 FOR 4000) FROM CONDIA_TCE WHERE " + change.rows,
        write + change.rows,
    };
}

QString madeLine(const FbResultSet& rs, const JournalChange& change) {
    QString line = rowName(QStringLiteral("Lançamento"),
                           {{QString(), rs.value(0)},
                            {QStringLiteral("conta"), rs.value(1)},
                            {QStringLiteral("data"), rs.value(2), RowColumn::As::Date},
                            {QStringLiteral("tipo"), rs.value(3)},
                            {QStringLiteral("entidade"), rs.value(4)},
                            {QStringLiteral("débito"), rs.value(5), RowColumn::As::Money},
                            {QStringLiteral("crédito"), rs.value(6), RowColumn::As::Money}});
    if (change.set.empty() && change.computed.empty()) {
        line += QStringLiteral(" excluído: ");
    } else {
        QStringList rewritten;
        for (std::size_t n = 0; n < change.set.size(); ++n)
            rewritten << QStringLiteral("%1 %2 alterado para %3")
                             .arg(change.set[n].first, oldValue(rs.value(7 + int(n))), change.set[n].second);
        const int computedAt = 7 + int(change.set.size());
        for (std::size_t n = 0; n < change.computed.size(); ++n)
            rewritten << QStringLiteral("%1 %2 alterado para %3")
                             .arg(change.computed[n].column, oldValue(rs.value(computedAt + 2 * int(n))),
                                  oldValue(rs.value(computedAt + 2 * int(n) + 1)));
        line += QLatin1Char(' ') + rewritten.join(QStringLiteral(", ")) + QStringLiteral(": ");
    }
    return line + change.reason;
}

// What a change does to its rows, for the line that counts them.
QString whatIsDone(const JournalChange& change) {
    if (change.set.empty() && change.computed.empty())
        return QStringLiteral("excluído(s)");
    QStringList set;
    for (const auto& [column, value] : change.set)
        set << QStringLiteral("%1 para %2").arg(column, value);
    for (const JournalChange::Computed& computed : change.computed)
        set << QStringLiteral("%1 para %2").arg(computed.column, computed.gives);
    return QStringLiteral("alterado(s) (") + set.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

QString journalKeptMessage() {
    return QStringLiteral("O diário não foi alterado: os arquivos não foram gerados.");
}

JournalChangeOutcome changeJournal(FbAttachment& db, RunLog& log, const std::vector<JournalChange>& changes) {
    // Only a change that loses a value is listed and asked about; the others are made on the rows
    // they name at the commit, and told.
    std::vector<JournalChange> asking;
    for (const JournalChange& change : changes)
        if (change.losesValue)
            asking.push_back(change);
    const std::vector<ListedRow> listed = listRows(db, asking);
    // Whether any row is to change at all: a run that changes nothing opens no write.
    bool any = !listed.empty();
    if (!any) {
        FbTransaction tr = db.beginPresentRead();
        for (std::size_t n = 0; n < changes.size() && !any; ++n) {
            FbStatement st(tr, "SELECT FIRST 1 1 FROM CONDIA_TCE WHERE " + changes[n].rows);
            FbResultSet rs = st.open();
            any = rs.next();
        }
    }
    if (!any)
        return JournalChangeOutcome::Unchanged;
    // Every row changed is kept with its values before, where no run clears it: without the table
    // the journal is not changed.
    if (!query::tableExists(db, QStringLiteral("ADP_DIARIO_ALTERADO"))) {
        log.addError(
            QStringLiteral("ERRO: O diário não foi alterado: falta a tabela ADP_DIARIO_ALTERADO, que "
                           "guarda os lançamentos que a geração exclui ou altera (db/durv_ano.sql)."));
        return JournalChangeOutcome::Declined;
    }
    if (!listed.empty()) {
        QString text = QStringLiteral("Para gerar os arquivos, o diário será alterado:\n");
        for (std::size_t n = 0; n < listed.size() && n < std::size_t(kRowsShown); ++n)
            text += listed[n].line + QLatin1Char('\n');
        if (listed.size() > std::size_t(kRowsShown))
            text +=
                QStringLiteral("... e mais %1 lançamentos.\n").arg(listed.size() - std::size_t(kRowsShown));
        const bool deletes = std::any_of(listed.begin(), listed.end(),
                                         [](const ListedRow& row) { return row.change->set.empty(); });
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
    // The rows the user said yes to, by change: a row that came to match after the question is not
    // changed on that yes.
    std::vector<QSet<QString>> agreed(asking.size());
    for (const ListedRow& row : listed)
        agreed[static_cast<std::size_t>(row.change - asking.data())].insert(literal(row.codigo));

    // Nothing changes unless all of it does. Each change is three statements over the rows it names,
    // which one snapshot of the journal holds from its listing to its write: the rows listed are those
    // kept and those changed (one another workstation changed meanwhile stops the write, a conflict,
    // with nothing changed), and a large journal's repair costs no call per row.
    FbTransaction tr = db.beginPresentSnapshot();
    const QDate saved = TIRA_TRAVADIARIO(tr);
    const std::vector<StoredColumn> stored = storedColumns(tr);
    QStringList made;
    QStringList unasked;
    // The count lines, per change, entity and month, in the order first met.
    struct Count {
        QString where;
        const JournalChange* change;
        qint64 rows;
    };
    std::vector<Count> counts;
    QHash<QString, std::size_t> countAt;
    std::size_t askedChange = 0;
    for (const JournalChange& change : changes) {
        const QSet<QString>* yes = change.losesValue ? &agreed[askedChange++] : nullptr;
        const ChangeStatements statements = changeStatements(change, stored);
        qint64 listedRows = 0;
        {
            FbStatement st(tr, statements.list);
            FbResultSet rs = st.open();
            while (rs.next()) {
                const QString line = madeLine(rs, change);
                if (yes && !yes->contains(literal(rs.value(0))))
                    unasked << line;
                made << line;
                ++listedRows;
                const QDate date = rs.asDate(2);
                const QString where =
                    QStringLiteral("entidade %1, %2")
                        .arg(oldValue(rs.value(4)), date.isValid() ? date.toString(QStringLiteral("MM/yyyy"))
                                                                   : QStringLiteral("sem data"));
                const QString key = QString::number(askedChange) + QLatin1Char('|') + change.reason +
                                    QLatin1Char('|') + where;
                const auto at = countAt.constFind(key);
                if (at == countAt.constEnd()) {
                    countAt.insert(key, counts.size());
                    counts.push_back({where, &change, 1});
                } else {
                    ++counts[*at].rows;
                }
                if (made.size() % 1000 == 0)
                    log.ui().keepResponsive();
            }
        }
        if (listedRows == 0 || !unasked.isEmpty())
            continue;
        FbStatement(tr, statements.keep).execute();
        FbStatement(tr, statements.write).execute();
        log.ui().keepResponsive();
    }
    if (!unasked.isEmpty()) {
        tr.rollback();
        log.addError(QStringLiteral("ERRO: O diário mudou depois da pergunta: %1 lançamento(s) que ela não "
                                    "listou seriam alterados ou excluídos, como: %2. Nada foi alterado; gere "
                                    "novamente.")
                         .arg(unasked.size())
                         .arg(unasked.front()));
        return JournalChangeOutcome::Declined;
    }
    if (made.isEmpty()) {
        tr.rollback();
        return JournalChangeOutcome::Unchanged;
    }
    POE_TRAVADIARIO(tr, saved);
    tr.commit();
    // The rows are the journal's; the document being written, if any, goes on after them.
    const QString document = log.currentDocument();
    log.setCurrentDocument(QStringLiteral("Diário"));
    log.insertRows(made, LogImage::Generated);
    log.setCurrentDocument(document);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const Count& count : counts)
        log.addNote(QStringLiteral("Diário, ") + count.where + QStringLiteral(": ") +
                    brazil.toString(count.rows) + QStringLiteral(" lançamento(s) ") +
                    whatIsDone(*count.change) + QStringLiteral(": ") + count.change->reason +
                    QStringLiteral(". Cada lançamento está no Log Arquivos e, com os valores de antes, na "
                                   "tabela ADP_DIARIO_ALTERADO."));
    return JournalChangeOutcome::Made;
}

} // namespace audesp::generation
