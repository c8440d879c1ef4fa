#include "generation/DocumentOutput.h"

#include "bindings/DocumentHeader.h"
#include "bindings/DocumentWriter.h"
#include "core/app/UserInteraction.h"
#include "core/settings/FileWrite.h"
#include "core/text/SystemError.h"
#include "generation/OutputFolderLock.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"
#include "generation/WrittenDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audesp::generation {

namespace {

const QString kColetor =
    QStringLiteral("Verifique se o coletor audesp esteja sendo executado! Feche-o e tente novamente!");

// Whether two header entities are the same court code ("5" and "05" are).
bool sameEntity(const QString& a, int b) {
    bool number = false;
    const int code = a.toInt(&number);
    return number && code == b;
}

bool outOfSpace(int errnum) {
    return errnum == ENOSPC || errnum == EDQUOT || errnum == EFBIG;
}

// A write the system refused this user: nothing the collector holds.
bool refusedPermission(int errnum) {
    return errnum == EACCES || errnum == EPERM || errnum == EROFS;
}

// The whole of `path`. Throws FileReadError.
QByteArray wholeFile(const QString& path) {
    std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        throw FileReadError(path, systemErrorText(ENOENT));
    return std::move(*bytes);
}

// The permissions of the file at `path`; nothing when it cannot be seen.
std::optional<mode_t> permissionsOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_mode & 07777;
}

// The names in `folder` on disk, not only the files' texts.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int failed = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // A folder that cannot be synced (some network shares) has its names written as it can.
    if (failed != 0 && failed != EINVAL && failed != EROFS)
        throw FileWriteError(folder, systemErrorText(failed), failed);
}

} // namespace

OutputFolderLock::OutputFolderLock(const QString& folder)
    : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd < 0)
        return;
    m_busy = lockWithin(m_fd, LOCK_EX, std::chrono::seconds(10)) == EWOULDBLOCK;
}

OutputFolderLock::~OutputFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

QString keepReplaced(const QString& path, const QDateTime& moment, const QString& tag) {
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QByteArray bytes = wholeFile(path);
    const QString stem = file.completeBaseName() + tag;
    const QString extension = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (const QFileInfo& kept : folder.entryInfoList({stem + QLatin1Char('*') + extension},
                                                      QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (kept.size() == bytes.size() && wholeFile(kept.filePath()) == bytes)
            return kept.fileName();
    const QString base = stem + moment.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (int n = 1; n <= 100; ++n) {
        const QString name = base + (n == 1 ? QString() : QLatin1Char('_') + QString::number(n)) + extension;
        const QString kept = folder.filePath(name);
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            continue;
        // Through a temporary of ours: a copy stopped part way is never left under a kept name. It
        // is read by no one the document kept out.
        replaceFile(kept, bytes, permissionsOf(path));
        syncFolder(folder.path());
        return name;
    }
    throw FileWriteError(path, QStringLiteral("não há nome livre para guardar uma cópia dele"), EEXIST);
}

void putBack(const QString& kept, const QString& path) {
    if (::rename(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()) != 0) {
        const int failed = errno;
        throw FileWriteError(path, systemErrorText(failed), failed);
    }
    syncFolder(QFileInfo(path).absolutePath());
}

void takeFromName(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        const int failed = errno;
        throw FileWriteError(path, systemErrorText(failed), failed);
    }
    syncFolder(QFileInfo(path).absolutePath());
}

DocumentOutput::DocumentOutput(RunEnv& env, const xml::CourtDocumentWriter& writer, const QString& folder,
                               DocumentNaming naming)
    : m_env(env), m_writer(writer), m_folder(folder), m_naming(std::move(naming)) {}

QString DocumentOutput::filePath() const {
    return QDir(m_folder).filePath(m_naming.fileName);
}

// The same names serve every entity of the municipality, which the collector relies on: a file
// of another entity in the way is replaced, or its name removed, only when the user says so.
bool DocumentOutput::replacingAccepted() {
    if (!m_entidade)
        return true;
    const QDir folder(m_folder);
    QStringList names{m_naming.fileName};
    names += m_naming.olderNames;
    for (const QString& name : names) {
        const std::optional<QString> other = xml::descritorEntidade(folder.filePath(name));
        if (!other || sameEntity(*other, *m_entidade))
            continue;
        const QString mine = QString::number(*m_entidade);
        // A file another workstation's run wrote and may still record as sent is kept beside.
        QString writer;
        if (m_env.written)
            if (const std::optional<MonthHolder> holder =
                    m_env.written->writerInProgress(folder.filePath(name))) {
                const QString who = holderText(*holder);
                writer = QStringLiteral(", gravado por uma geração que ainda não terminou em outra estação") +
                         (who.isEmpty() ? QString() : QStringLiteral(" (") + who + u')') +
                         QStringLiteral("; substituído, ele será mantido com outro nome");
            }
        if (m_env.ui().askYesNo(QStringLiteral("Atenção"),
                                QStringLiteral("O arquivo ") + folder.filePath(name) +
                                    QStringLiteral(" já existe e é da entidade ") + *other + writer +
                                    QStringLiteral(".\rDeseja substituí-lo pelo arquivo da entidade ") +
                                    mine + QStringLiteral("?"),
                                false))
            return true;
        m_env.log.setCurrentImage(LogImage::Incorrect);
        m_env.log.addError(QStringLiteral("O arquivo ") + m_naming.fileName +
                           QStringLiteral(" da entidade ") + mine +
                           QStringLiteral(" não foi gravado: o arquivo ") + name +
                           QStringLiteral(" da pasta de saída é da entidade ") + *other +
                           QStringLiteral(" e não foi substituído."));
        return false;
    }
    return true;
}

// Whether the file at the document's name must be kept beside the new one. A file whose bytes are
// the new document's own loses nothing: no copy is kept, and nobody is told.
bool DocumentOutput::keepsBeside(const QString& file) {
    if (!QFileInfo(file).isFile())
        return false;
    const bool keep = m_env.written ? m_env.written->keepsBeside(file, m_alsoSent)
                                    // Outside a monthly run nothing records what went out: any file
                                    // at a name the court collects may have, and is kept beside.
                                    : true;
    if (!keep)
        return false;
    m_keepReason = m_env.written ? m_env.written->keepReason()
                                 : QStringLiteral("que pode ter sido enviado (nada registra o envio deste "
                                                  "documento)");
    const std::optional<QString> digest = WrittenDocuments::digestOfFile(file);
    return !digest ||
           *digest != WrittenDocuments::digestOf(m_writer.documentBytes(m_document, m_naming.periodSuffix));
}

// The folder could not be written now: the new document does not take its place.
StepResult DocumentOutput::notWritten(const QString& cause) {
    m_env.log.setCurrentImage(LogImage::Incorrect);
    m_env.log.addError(QStringLiteral("ERRO: O arquivo ") + m_naming.fileName +
                       QStringLiteral(" não foi gravado: ") + cause);
    return StepResult::NotWritten;
}

// The file at the name could not be kept: the new document does not take its place.
StepResult DocumentOutput::notKept(const QString& cause) {
    m_env.log.setCurrentImage(LogImage::Incorrect);
    m_env.log.addError(
        QStringLiteral("ERRO: O arquivo ") + m_naming.fileName +
        QStringLiteral(" da pasta de saída não pôde ser mantido com outro nome: o novo arquivo "
                       "não foi gravado."));
    m_env.log.addError(cause);
    return StepResult::NotWritten;
}

StepResult DocumentOutput::save(const std::optional<PcaspLogRow>& log, const GravaLogPcasp& gravaLogPcasp) {
    m_keptAs.reset();
    m_digest.clear();
    if (!replacingAccepted())
        return StepResult::NotWritten;
    const QString file = filePath();
    std::optional<QString> refused;
    QStringList keptOlder;
    QStringList olderStays;
    try {
        const auto wait = m_env.ui().showWait(QStringLiteral("Salvando Arquivo..."));
        {
            const OutputFolderLock lock(m_folder);
            if (lock.busy())
                return notWritten(QStringLiteral("outra estação está gravando na pasta de saída ") +
                                  m_folder +
                                  QStringLiteral(" e não a liberou a tempo; gere o arquivo novamente."));
            const std::optional<QString> digestBefore =
                QFileInfo(file).isFile() ? WrittenDocuments::digestOfFile(file) : std::nullopt;
            try {
                if (keepsBeside(file)) {
                    m_keptReason = m_keepReason;
                    m_keptAs = keepReplaced(file, QDateTime::currentDateTime());
                }
            } catch (const FileWriteError& e) {
                return notKept(QString::fromUtf8(e.what()));
            } catch (const FileReadError& e) {
                return notKept(QString::fromUtf8(e.what()));
            }
            try {
                m_writer.SALVA_XML(m_document, file, m_naming.periodSuffix);
            } catch (...) {
                if (m_keptAs) // the earlier file is still in its place
                    QFile::remove(QDir(m_folder).filePath(*m_keptAs));
                m_keptAs.reset();
                throw;
            }
            // What reached the disk is what is recorded; a file that cannot be read back stays
            // unrecorded, and is kept beside the next document as one this program does not know.
            if (const std::optional<QString> digest = WrittenDocuments::digestOfFile(file)) {
                m_digest = *digest;
                if (m_env.written)
                    m_env.written->written(
                        file, m_naming.fileName, m_digest,
                        {.sameBytes = digestBefore == m_digest,
                         .keptPath = m_keptAs ? QDir(m_folder).filePath(*m_keptAs) : QString()});
            }
            // The document's older names go, so that the collector takes it once; a file at one of
            // them may have gone out, and is kept beside as any file at the name (an empty one holds
            // nothing to keep).
            const QDir folder(m_folder);
            for (const QString& older : m_naming.olderNames) {
                const QString olderPath = folder.filePath(older);
                if (older == m_naming.fileName || !QFileInfo(olderPath).isFile())
                    continue;
                try {
                    if (QFileInfo(olderPath).size() > 0 && keepsBeside(olderPath))
                        keptOlder << older + QStringLiteral(" foi mantido como ") +
                                         keepReplaced(olderPath, QDateTime::currentDateTime()) +
                                         QStringLiteral(": estava na pasta de saída com um nome antigo "
                                                        "deste documento, ") +
                                         m_keepReason + QLatin1Char('.');
                    takeFromName(olderPath);
                } catch (const std::exception& e) {
                    olderStays << QStringLiteral("ERRO: O arquivo ") + older +
                                      QStringLiteral(
                                          ", com um nome antigo deste documento, ficou na pasta de saída: ") +
                                      QString::fromUtf8(e.what());
                }
            }
        }
        if (log && gravaLogPcasp)
            refused = gravaLogPcasp(log->ref, log->tipoLanc);
    } catch (const xml::DocumentWriteError& e) {
        // A full disk or a refused permission is no fault of the collector's: only the cause is
        // told then, and a bare refusal says where and what to do. Something else in the file's
        // place (a folder) may be the collector's doing.
        const bool permissionRefused = refusedPermission(e.errnum()) && !QFileInfo(file).isDir();
        if (!outOfSpace(e.errnum()) && !permissionRefused)
            m_env.ui().warning(kColetor + QLatin1Char('\r') + e.reason());
        QString reason = e.reason();
        if (permissionRefused && reason.trimmed() == systemErrorText(e.errnum()))
            reason +=
                QStringLiteral(": este usuário não pode gravar na pasta de saída ") +
                QDir::toNativeSeparators(m_folder) +
                QStringLiteral(". Peça ao administrador que dê a pasta a um grupo de que os usuários que "
                               "geram os arquivos façam parte, com permissão de gravar (\"chgrp\" e "
                               "\"chmod g+ws\"), ou escolha outra pasta de saída.");
        const QString message = QStringLiteral("Não foi possível gravar o arquivo ") + file;
        m_env.log.setCurrentImage(LogImage::Incorrect);
        m_env.log.addError(QStringLiteral("ERRO: ") + message);
        m_env.log.addError(reason);
        m_env.ui().warning(message + QLatin1Char('\r') + reason);
        return StepResult::NotWritten;
    } catch (const std::exception&) {
        m_env.ui().warning(kColetor);
        throw;
    }
    if (m_keptAs)
        m_env.ui().warning(m_keptMessage
                               ? m_keptMessage(*m_keptAs)
                               : QStringLiteral("O arquivo ") + m_naming.fileName +
                                     QStringLiteral(" que estava na pasta de saída, ") + m_keptReason +
                                     QStringLiteral(", foi mantido como ") + *m_keptAs +
                                     QStringLiteral("; o novo arquivo tomou o seu lugar."));
    for (const QString& kept : std::as_const(keptOlder))
        m_env.ui().warning(QStringLiteral("O arquivo ") + kept);
    for (const QString& line : std::as_const(olderStays))
        m_env.log.addError(line);
    if (!olderStays.isEmpty())
        m_env.log.setCurrentImage(LogImage::Incorrect);
    // What the loader would refuse from another entity does not go out from this one either: the
    // file stays for the user to see, named with its refusals, and is not recorded.
    bool intakeRefused = false;
    if (m_env.intakeCheck && *m_env.intakeCheck && !m_digest.isEmpty()) {
        QFile written(file);
        if (written.open(QIODevice::ReadOnly)) {
            for (const QString& refusal : (*m_env.intakeCheck)(m_env.db, m_env.ui(), written.readAll())) {
                m_env.log.addError(QStringLiteral("ERRO: ") + m_naming.fileName + QStringLiteral(": ") +
                                   refusal);
                intakeRefused = true;
            }
        }
    }
    if (refused)
        m_env.log.addError(*refused);
    if (intakeRefused)
        m_env.log.setCurrentImage(LogImage::Incorrect);
    return refused || intakeRefused || !olderStays.isEmpty() ? StepResult::WrittenWithProblems
                                                             : StepResult::Written;
}

} // namespace audesp::generation
