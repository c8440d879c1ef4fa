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
    // One statement per change, run for each of its rows (listed together): a large journal may
    // list tens of thousands, and preparing a statement costs several times running it.
    const JournalChange* prepared = nullptr;
    std::optional<FbStatement> st;
    for (const ListedRow& row : listed) {
        const JournalChange& change = *row.change;
        if (&change != prepared) {
            Sql statement =
                change.set.empty() ? Sql("DELETE FROM CONDIA_TCE") : Sql("UPDATE CONDIA_TCE SET ");
            for (std::size_t n = 0; n < change.set.size(); ++n) {
                if (n > 0)
                    statement += Sql(", ");
                statement += Sql::identifier(change.set[n].first) + Sql(" = ?", change.set[n].second);
            }
            st.reset();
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
