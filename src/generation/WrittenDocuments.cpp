/*
 * Tracks the documents a run writes to the output folder and, where the table ADP_XML_GRAVADO
 * exists, whether each was sent, identifying a document by its file name and the SHA-256 of its
 * bytes. Before a write, keepsBeside decides whether the file already at the name must be
 * preserved; after it, written() records the new one as unsent. A run that records then marks its
 * documents through markSent, while one that does not can use putBackKept to restore what stood
 * there before. putBackKept empties the run's lists, so whatever needs them has to be called
 * earlier.
 */
#include "generation/WrittenDocuments.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/settings/FileWrite.h"
#include "generation/DocumentOutput.h"
#include "generation/OutputFolderLock.h"
#include "generation/Queries.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace audesp::generation {

// The table is looked for once; without it the sent state is neither read nor stored, and the
// lists in memory still work.
WrittenDocuments::WrittenDocuments(FbAttachment& db, MonthHold* hold)
    : m_db(db), m_hold(hold), m_kept(query::tableExists(db, QStringLiteral("ADP_XML_GRAVADO"))) {}

std::optional<MonthHolder> WrittenDocuments::writerInProgress(const QString& path) const {
    // A path that is no file, or a file that cannot be read, gives the same answer as no writer in
    // progress.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::optional<QString> digest = digestOfFile(path);
    if (!digest)
        return std::nullopt;
    return generation::writerInProgress(m_db, *digest);
}

// Gives the same lowercase hexadecimal form as digestOfFile, which the comparisons of file and
// recorded digests depend on.
QString WrittenDocuments::digestOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> WrittenDocuments::digestOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Fed from the open file, so a large document need not be held in memory whole.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

// True means the file at `path` must be kept under another name before the new document takes its
// place; m_keepReason then says why. The checks run from the caller's own test, through the table,
// to runs still in progress.
bool WrittenDocuments::keepsBeside(const QString& path,
                                   const std::function<bool(const QString&, const QString&)>& alsoSent) {
    // What is no file (a folder in the way) is no document: the write itself fails there.
    if (!QFileInfo(path).isFile())
        return false;
    const std::optional<QString> read = digestOfFile(path);
    // An unreadable file cannot be judged, so this throws instead of answering false, which would
    // let the write replace it.
    if (!read)
        throw FileReadError(path, QStringLiteral("não foi possível lê-lo"));
    const QString& digest = *read;
    // Set ahead of the callback, so that its yes already carries the right reason.
    m_keepReason = QStringLiteral("já enviado");
    if (alsoSent && alsoSent(path, digest))
        return true;
    if (!m_kept)
        return false;
    // Our own document, as we wrote it, that no recorded run sent: it may go. Read in the present,
    // whatever the run's moment: what another workstation wrote and recorded meanwhile counts.
    FbTransaction tr = m_db.beginPresentRead();
    // Name and digest must both match: a file renamed or edited since it was written is not found
    // here, and so is kept.
    FbStatement st(
        tr, "SELECT FIRST 1 1 FROM ADP_XML_GRAVADO WHERE ARQUIVO = ? AND RESUMO = ? AND ENVIADO = 'N'");
    st.set(0, QFileInfo(path).fileName());
    st.set(1, digest);
    FbResultSet rs = st.open();
    const bool ownUnsent = rs.next();
    rs.close();
    if (!ownUnsent) {
        // Looks by digest alone, so a sent document standing under another name is still told as
        // sent. The result only chooses the wording; the file is kept either way.
        FbStatement sent(tr, "SELECT FIRST 1 1 FROM ADP_XML_GRAVADO WHERE RESUMO = ? AND ENVIADO = 'S'");
        sent.set(0, digest);
        FbResultSet found = sent.open();
        m_keepReason = found.next() ? QStringLiteral("já enviado")
                                    : QStringLiteral("que não foi gravado por este programa ou foi alterado "
                                                     "depois de gravado");
        found.close();
        tr.commit();
        return true;
    }
    tr.commit();
    // A run that has not ended may still record it as sent: it is kept beside.
    m_keepReason = QStringLiteral("gravado por uma geração que ainda não terminou");
    return generation::writerInProgress(m_db, digest).has_value();
}

void WrittenDocuments::written(const QString& path, const QString& name, const QString& digest,
                               BeforeWrite before) {
    // The three lists share one index: entry n of each describes the same write. Anything that
    // adds or removes must do so in all three.
    m_files.emplace_back(name, digest);
    m_paths.push_back(path);
    m_before.push_back(std::move(before));
    // Announced under the digest, the key by which writerInProgress looks for a run that has not
    // ended.
    if (m_hold)
        m_hold->announceWritten(digest);
    if (!m_kept)
        return;
    // A file written again with the bytes of one that went out is sent already: it stays so.
    query::executePresent(m_db, Sql("UPDATE OR INSERT INTO ADP_XML_GRAVADO (ARQUIVO, RESUMO, ENVIADO) VALUES "
                                    "(?, ?, COALESCE((SELECT G.ENVIADO FROM ADP_XML_GRAVADO G WHERE "
                                    "G.ARQUIVO = ? AND G.RESUMO = ?), 'N')) MATCHING (ARQUIVO, RESUMO)",
                                    name, digest, name, digest));
}

QStringList WrittenDocuments::replacedSince() const {
    // A name the run wrote twice holds the later document.
    std::map<QString, std::size_t> last;
    // Later writes overwrite earlier ones: paths A, B, A leave A at 2 and B at 1, so only the
    // final bytes of A are compared.
    for (std::size_t n = 0; n < m_paths.size(); ++n)
        last[m_paths[n]] = n;
    QStringList replaced;
    for (const auto& [path, n] : last)
        if (digestOfFile(path) != std::optional<QString>(m_files[n].second))
            replaced << m_files[n].first;
    return replaced;
}

// Undoes the run's writes in the folder and returns one line for each file it acted on or had to
// leave. With `alsoUnkept`, documents that displaced no kept file are taken out of the folder too.
// Failures are caught file by file, so one does not stop the rest.
QStringList WrittenDocuments::putBackKept(bool alsoUnkept) {
    // A name the run wrote twice holds the later document; what stood before is what the first
    // write met, and the file kept is the first one kept.
    std::map<QString, std::size_t> last;
    std::map<QString, std::size_t> first;
    std::map<QString, QString> kept;
    for (std::size_t n = 0; n < m_paths.size(); ++n) {
        last[m_paths[n]] = n;
        first.try_emplace(m_paths[n], n);
        // Say write 0 to X kept K0 and write 1 to X kept K1: K1 is this run's own first document,
        // so K0 is the one to restore. last[X] is 1, whose digest X should hold now.
        if (!m_before[n].keptPath.isEmpty() && !kept.count(m_paths[n]))
            kept[m_paths[n]] = m_before[n].keptPath;
    }
    QStringList told;
    for (const auto& [path, n] : last) {
        const auto& [name, digest] = m_files[n];
        const auto keptAt = kept.find(path);
        // With nothing kept there is nothing to restore. Even under `alsoUnkept`, a file that
        // already held the same bytes before the first write stays, since it did not come from
        // this run.
        if (keptAt == kept.end() && (!alsoUnkept || m_before[first[path]].sameBytes))
            continue;
        // Taken before the digest is read, so the check and the renaming that follows happen under
        // one lock. When it is busy, the file is left alone and only a line is told.
        const OutputFolderLock lock(QFileInfo(path).absolutePath());
        // Replaced since by another run or program: what stands at the name is not this run's.
        if (!lock.busy() && digestOfFile(path) != std::optional<QString>(digest))
            continue;
        if (keptAt == kept.end()) {
            // Read in the present, so a pair marked as sent meanwhile is seen and its file stays
            // in the folder.
            if (m_kept &&
                query::hasRowInPresent(m_db, Sql("SELECT FIRST 1 1 FROM ADP_XML_GRAVADO WHERE ARQUIVO = ? "
                                                 "AND RESUMO = ? AND ENVIADO = 'S'",
                                                 name, digest)))
                continue;
            if (lock.busy()) {
                told << QStringLiteral("ERRO: O arquivo ") + name +
                            QStringLiteral(" da pasta de saída, gravado por esta geração, não foi registrado "
                                           "como enviado e ficou em seu nome: outra estação está gravando na "
                                           "pasta.");
                continue;
            }
            try {
                // Kept under the new name first: if that throws, takeFromName is not reached and
                // the document still stands at its own name.
                const QString aside =
                    keepReplaced(path, QDateTime::currentDateTime(), QStringLiteral("_NAO_ENVIADO_"));
                takeFromName(path);
                told << QStringLiteral("ERRO: O arquivo ") + name +
                            QStringLiteral(" foi retirado da pasta de saída: o pacote conjunto só fica nela "
                                           "inteiro e sem erros; o gravado por esta geração ficou como ") +
                            aside + QLatin1Char('.');
            } catch (const std::exception& e) {
                told << QStringLiteral("ERRO: O arquivo ") + name +
                            QStringLiteral(" da pasta de saída não foi registrado como enviado e não pôde "
                                           "ser retirado dela: ") +
                            QString::fromUtf8(e.what());
            }
            continue;
        }
        const QString& keptPath = keptAt->second;
        const QString keptName = QFileInfo(keptPath).fileName();
        // Either the folder cannot be worked in now or the kept file is gone; the line names the
        // kept file so the user can look for it.
        if (lock.busy() || !QFileInfo(keptPath).isFile()) {
            told << QStringLiteral("ERRO: O arquivo ") + name +
                        QStringLiteral(
                            " da pasta de saída, gravado por esta geração, não foi registrado como "
                            "enviado; o que estava em seu nome antes dela foi mantido como ") +
                        keptName + QLatin1Char('.');
            continue;
        }
        try {
            // The run's own document must be set aside before putBack gives its name to the
            // earlier file.
            const QString aside =
                keepReplaced(path, QDateTime::currentDateTime(), QStringLiteral("_NAO_ENVIADO_"));
            putBack(keptPath, path);
            // Success carries no "ERRO: " mark, unlike the other lines returned here.
            told << QStringLiteral("O arquivo ") + name +
                        QStringLiteral(
                            " que estava na pasta de saída antes desta geração voltou ao seu nome; o "
                            "gravado por esta geração, que não foi registrado como enviado, ficou como ") +
                        aside + QLatin1Char('.');
        } catch (const std::exception& e) {
            told << QStringLiteral("ERRO: O arquivo ") + name +
                        QStringLiteral(
                            " da pasta de saída não foi registrado como enviado, e o que estava em seu "
                            "nome antes desta geração (") +
                        keptName + QStringLiteral(") não pôde voltar a ele: ") + QString::fromUtf8(e.what());
        }
    }
    // Emptied together to keep the shared index; a second call, or a later markSent, then finds
    // nothing to do.
    m_files.clear();
    m_paths.clear();
    m_before.clear();
    return told;
}

QStringList WrittenDocuments::folders() const {
    QStringList out;
    for (const QString& path : m_paths)
        out << QFileInfo(path).absolutePath();
    out.removeDuplicates();
    return out;
}

bool WrittenDocuments::recordingWork() const {
    // Stops at the first piece of work that returns false, leaving the later ones unrun; with none
    // registered the answer is true.
    for (const auto& work : m_atRecording)
        if (!work())
            return false;
    return true;
}

// Runs in the caller's transaction and does not commit it, so the marks stand or fall with the
// rest of what is recorded there. keepsBeside relies on them in later runs.
void WrittenDocuments::markSent(FbTransaction& transaction) const {
    if (!m_kept || m_files.empty())
        return;
    FbStatement sent(transaction,
                     "UPDATE ADP_XML_GRAVADO SET ENVIADO = 'S' WHERE ARQUIVO = ? AND RESUMO = ?");
    // One prepared statement serves all documents; both parameters are set again for each.
    for (const auto& [name, digest] : m_files) {
        sent.set(0, name);
        sent.set(1, digest);
        sent.execute();
    }
}

} // namespace audesp::generation
