#include "generation/WrittenDocuments.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/settings/FileWrite.h"
#include "generation/DocumentOutput.h"
#include "generation/Queries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace audesp::generation {

WrittenDocuments::WrittenDocuments(FbAttachment& db, MonthHold* hold)
    : m_db(db), m_hold(hold), m_kept(query::tableExists(db, QStringLiteral("ADP_XML_GRAVADO"))) {}

std::optional<MonthHolder> WrittenDocuments::writerInProgress(const QString& path) const {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const std::optional<QString> digest = digestOfFile(path);
    if (!digest)
        return std::nullopt;
    return generation::writerInProgress(m_db, *digest);
}

QString WrittenDocuments::digestOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> WrittenDocuments::digestOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

bool WrittenDocuments::keepsBeside(const QString& path,
                                   const std::function<bool(const QString&, const QString&)>& alsoSent) {
    // What is no file (a folder in the way) is no document: the write itself fails there.
    if (!QFileInfo(path).isFile())
        return false;
    const std::optional<QString> read = digestOfFile(path);
    if (!read)
        throw FileReadError(path, QStringLiteral("não foi possível lê-lo"));
    const QString& digest = *read;
    if (alsoSent && alsoSent(path, digest))
        return true;
    if (!m_kept)
        return false;
    // Our own document, as we wrote it, that no recorded run sent: it may go. Read in the present,
    // whatever the run's moment: what another workstation wrote and recorded meanwhile counts.
    FbTransaction tr = m_db.beginPresentRead();
    FbStatement st(
        tr, "SELECT FIRST 1 1 FROM ADP_XML_GRAVADO WHERE ARQUIVO = ? AND RESUMO = ? AND ENVIADO = 'N'");
    st.set(0, QFileInfo(path).fileName());
    st.set(1, digest);
    FbResultSet rs = st.open();
    const bool ownUnsent = rs.next();
    rs.close();
    tr.commit();
    // A run that has not ended may still record it as sent: it is kept beside.
    return !ownUnsent || generation::writerInProgress(m_db, digest).has_value();
}

void WrittenDocuments::written(const QString& path, const QString& name, const QString& digest,
                               BeforeWrite before) {
    m_files.emplace_back(name, digest);
    m_paths.push_back(path);
    m_before.push_back(std::move(before));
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
    for (std::size_t n = 0; n < m_paths.size(); ++n)
        last[m_paths[n]] = n;
    QStringList replaced;
    for (const auto& [path, n] : last)
        if (digestOfFile(path) != std::optional<QString>(m_files[n].second))
            replaced << m_files[n].first;
    return replaced;
}

QStringList WrittenDocuments::withdraw() {
    QStringList withdrawn;
    // A name the run wrote twice holds the later document; what stood before is the first's.
    std::map<QString, std::size_t> last;
    std::map<QString, std::size_t> first;
    for (std::size_t n = 0; n < m_paths.size(); ++n) {
        last[m_paths[n]] = n;
        first.try_emplace(m_paths[n], n);
    }
    for (std::size_t n = 0; n < m_paths.size(); ++n) {
        const QString& path = m_paths[n];
        if (last[path] != n)
            continue;
        const BeforeWrite& before = m_before[first[path]];
        const auto& [name, digest] = m_files[n];
        if (before.sameBytes || digestOfFile(path) != std::optional<QString>(digest))
            continue;
        if (m_kept &&
            query::hasRowInPresent(m_db, Sql("SELECT FIRST 1 1 FROM ADP_XML_GRAVADO WHERE ARQUIVO = ? "
                                             "AND RESUMO = ? AND ENVIADO = 'S'",
                                             name, digest)))
            continue;
        const QDir folder = QFileInfo(path).dir();
        const bool keptThere = before.keptAs && QFileInfo(folder.filePath(*before.keptAs)).isFile();
        takeBack(path, keptThere ? before.keptAs : std::nullopt);
        withdrawn << name;
    }
    m_files.clear();
    m_paths.clear();
    m_before.clear();
    return withdrawn;
}

QStringList WrittenDocuments::folders() const {
    QStringList out;
    for (const QString& path : m_paths)
        out << QFileInfo(path).absolutePath();
    out.removeDuplicates();
    return out;
}

bool WrittenDocuments::recordingWork() const {
    for (const auto& work : m_atRecording)
        if (!work())
            return false;
    return true;
}

void WrittenDocuments::markSent(FbTransaction& transaction) const {
    if (!m_kept || m_files.empty())
        return;
    FbStatement sent(transaction,
                     "UPDATE ADP_XML_GRAVADO SET ENVIADO = 'S' WHERE ARQUIVO = ? AND RESUMO = ?");
    for (const auto& [name, digest] : m_files) {
        sent.set(0, name);
        sent.set(1, digest);
        sent.execute();
    }
}

} // namespace audesp::generation
