/*
 * Writes and reads the DESCRITOR rows that tell which documents were generated for an entity,
 * month and exercise. Recording writes them for the run's entity or its whole group in one unit of
 * work; the check of the closing periods reads them back to find earlier periods without a row.
 * Both sides identify a document by the same kind text, so the two must keep using one spelling.
 */
#include "monthly/GenerationRecords.h"

#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"

#include <QStringList>

#include <algorithm>

namespace audesp::monthly {

// These texts are stored in TIPO and compared in every lookup here: with a changed text, rows
// already recorded would no longer be found.
QString documentKindText(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Cadastro:
        return QStringLiteral("CADASTRO");
    case DocumentKind::Contabil:
        return QStringLiteral("CONTABIL");
    case DocumentKind::Corrente:
        return QStringLiteral("CORRENTE");
    case DocumentKind::Concilia:
        break;
    }
    // The last kind leaves the switch and returns here, so a kind added to the enum without its
    // own case would also be recorded as CONCILIA.
    return QStringLiteral("CONCILIA");
}

QString documentCaption(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Cadastro:
        return QStringLiteral("XML de Cadastros Contábeis");
    case DocumentKind::Contabil:
        return QStringLiteral("XML Conta-Contábil");
    case DocumentKind::Corrente:
        return QStringLiteral("XML Conta-Corrente");
    case DocumentKind::Concilia:
        break;
    }
    return QStringLiteral("XML de Conciliações Bancárias");
}

namespace {

// When grouped, the list holds the TABEMPRESA entities with the run's court code. It is empty if
// none has it, and the caller then inserts nothing.
QStringList recordedEntities(FbTransaction& tr, const generation::RunContext& context) {
    if (!context.geraCodigoAudesp)
        return {context.entity()};
    FbStatement select(tr, "SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? ORDER BY EMPRESA");
    select.setValue(0, generation::query::textOrNull(context.codAudesp));
    FbResultSet rs = select.open();
    QStringList out;
    while (rs.next())
        out << rs.asString(0);
    return out;
}

} // namespace

bool recordGeneratedDocuments(FbAttachment& db, const generation::RunContext& context,
                              const std::vector<DocumentKind>& kinds,
                              const std::vector<DocumentKind>& renewed) {
    // With nothing to record, success is given without opening a unit of work.
    if (kinds.empty())
        return true;
    try {
        // Declared inside the try, so that an exception destroys the statements and then the unit
        // before the handler returns false.
        UnitOfWork unit(presentWrite, db);
        FbTransaction& tr = unit.transaction();
        const QStringList entities = recordedEntities(tr, context);
        FbStatement exists(tr, "SELECT COUNT(*) FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? "
                               "AND EXERC = ? AND TIPO = ?");
        FbStatement insert(tr, "INSERT INTO DESCRITOR (ENTIDADE_DURV, MES, EXERC, TIPO) "
                               "VALUES (?, ?, ?, ?)");
        FbStatement remove(tr, "DELETE FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND MES = ? AND EXERC = ? "
                               "AND TIPO = ?");
        for (const DocumentKind kind : kinds) {
            const bool renew = std::find(renewed.begin(), renewed.end(), kind) != renewed.end();
            for (const QString& entity : entities) {
                // The three statements take the same four values in the same order, which lets one
                // loop bind them all; a change to the placeholders of one must be made in the
                // others.
                for (FbStatement* st : {&exists, &insert, &remove}) {
                    st->set(0, entity);
                    st->set(1, context.mm());
                    st->set(2, context.ano);
                    st->set(3, documentKindText(kind));
                }
                // The delete comes before the count, so a renewed kind is counted as zero and
                // inserted again. Without renewal, a row already there makes the count positive
                // and is left alone.
                if (renew)
                    remove.execute();
                FbResultSet rs = exists.open();
                const bool found = rs.next() && rs.asInt(0) > 0;
                // The cursor is closed before the next pass binds and opens the same statement
                // again.
                rs.close();
                if (!found)
                    insert.execute();
            }
        }
        return unit.finish();
    } catch (const DbError&) {
        // Only database errors become false; any other exception goes on to the caller.
        return false;
    }
}

std::optional<QString> unsentEarlierPeriods(FbTransaction& tr, const generation::RunContext& context,
                                            const std::vector<DocumentKind>& kinds) {
    const int month = context.month();
    if (month < 13)
        return std::nullopt;
    // Period 13 closes the twelve months; period 14 closes period 13.
    const int first = month == 13 ? 1 : 13;
    // Month 13 gives the range 1 to 12; month 14 gives 13 to 13, so only period 13 is looked for.
    const int last = month - 1;
    FbStatement recorded(tr, "SELECT MES FROM DESCRITOR WHERE ENTIDADE_DURV = ? AND EXERC = ? AND TIPO = ?");
    QStringList lines;
    for (const DocumentKind kind : kinds) {
        if (kind != DocumentKind::Contabil && kind != DocumentKind::Corrente)
            continue;
        // Only the run's own entity is looked up, even when entities are grouped, since recording
        // writes a separate row for each entity.
        recorded.set(0, context.entity());
        recorded.set(1, context.ano);
        recorded.set(2, documentKindText(kind));
        QList<int> found;
        FbResultSet rs = recorded.open();
        // MES is read as text, so "01" becomes 1. A text that is not a number becomes 0, which
        // lies outside both ranges and counts for no period.
        while (rs.next())
            found << rs.asString(0).trimmed().toInt();
        rs.close();
        QStringList missing;
        for (int period = first; period <= last; ++period)
            if (!found.contains(period))
                missing << generation::monthText(period);
        if (missing.isEmpty())
            continue;
        // One missing period stands alone; with more, commas separate them and " e " comes before
        // the last, as in "a, b e c".
        const QString periods = missing.size() == 1
                                    ? missing[0]
                                    : missing.mid(0, missing.size() - 1).join(QStringLiteral(", ")) +
                                          QStringLiteral(" e ") + missing.last();
        // Each kind with gaps adds its own clause, so one refusal can name both documents.
        lines << QStringLiteral("o ") + documentCaption(kind) + QStringLiteral(" da entidade ") +
                     context.entity() + QStringLiteral(" não foi registrado como enviado em ") + periods;
    }
    if (lines.isEmpty())
        return std::nullopt;
    return QStringLiteral("O ") + generation::monthText(month) + QStringLiteral(" de ") + context.ano +
           QStringLiteral(" só é enviado depois dos períodos que o antecedem: ") +
           lines.join(QStringLiteral("; ")) + QStringLiteral(". Gere e envie esses períodos antes.");
}

} // namespace audesp::monthly
