#include "generation/JournalChanges.h"

#include "core/app/UserInteraction.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "generation/JournalLocks.h"
#include "generation/RowsLeftOut.h"
#include "generation/RunLog.h"

#include <optional>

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

// "DELETE FROM CONDIA_TCE" or "UPDATE CONDIA_TCE SET ..." with the change's values bound.
Sql changeStatement(const JournalChange& change) {
    Sql statement = change.set.empty() ? Sql("DELETE FROM CONDIA_TCE") : Sql("UPDATE CONDIA_TCE SET ");
    for (std::size_t n = 0; n < change.set.size(); ++n) {
        if (n > 0)
            statement += Sql(", ");
        statement += Sql::identifier(change.set[n].first) + Sql(" = ?", change.set[n].second);
    }
    return statement;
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
    if (!asked.isEmpty()) {
        QString text = QStringLiteral("Para gerar os arquivos, o diário será alterado:\n");
        for (qsizetype n = 0; n < asked.size() && n < kRowsShown; ++n)
            text += asked[n] + QLatin1Char('\n');
        if (asked.size() > kRowsShown)
            text += QStringLiteral("... e mais %1 lançamentos.\n").arg(asked.size() - kRowsShown);
        text += QStringLiteral("Alterar o diário? (Não: nada é alterado e os arquivos não são gerados)");
        if (!log.ui().askYesNo(QStringLiteral("Atenção"), text, false))
            return JournalChangeOutcome::Declined;
    }

    // Nothing of the listed rows changes unless all of them do.
    FbTransaction tr = db.beginPresent();
    const QDate saved = TIRA_TRAVADIARIO(tr);
    std::vector<QString> made;
    // A change's listed rows in blocks, one statement each: a large journal may list tens of
    // thousands, and a statement run per row costs far more. A block that changes fewer rows than
    // it lists (one changed elsewhere meanwhile) is undone and made row by row, so that only the
    // rows that still match change, and each one made is told.
    constexpr std::size_t kBlock = 500;
    std::optional<FbStatement> single;
    const JournalChange* singleFor = nullptr;
    const auto rowByRow = [&](const ListedRow& row) {
        const JournalChange& change = *row.change;
        if (&change != singleFor) {
            single.reset();
            single.emplace(tr, changeStatement(change) + Sql(" WHERE CODIGO = ? AND (", row.codigo) +
                                   change.rows + Sql(")"));
            singleFor = &change;
        } else {
            single->setValue(static_cast<int>(change.set.size()), row.codigo);
        }
        if (single->execute() > 0)
            made.push_back(row.line);
    };
    for (std::size_t first = 0; first < listed.size();) {
        const JournalChange& change = *listed[first].change;
        std::size_t end = first;
        Sql codes;
        while (end < listed.size() && listed[end].change == &change && end - first < kBlock) {
            codes += end == first ? Sql("?", listed[end].codigo) : Sql(", ?", listed[end].codigo);
            ++end;
        }
        bool whole = false;
        if (end - first > 1) {
            db.executeImmediate(tr, Sql("SAVEPOINT JOURNAL_BLOCK"));
            FbStatement block(tr, changeStatement(change) + " WHERE CODIGO IN (" + codes + ") AND (" +
                                      change.rows + ")");
            whole = block.execute() == static_cast<std::uint64_t>(end - first);
            if (!whole)
                db.executeImmediate(tr, Sql("ROLLBACK TO SAVEPOINT JOURNAL_BLOCK"));
            db.executeImmediate(tr, Sql("RELEASE SAVEPOINT JOURNAL_BLOCK ONLY"));
        }
        for (std::size_t n = first; n < end; ++n) {
            if (whole)
                made.push_back(listed[n].line);
            else
                rowByRow(listed[n]);
        }
        first = end;
    }
    single.reset();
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
