#include "generation/DocumentOutput.h"

#include "bindings/DocumentHeader.h"
#include "bindings/DocumentWriter.h"
#include "core/app/UserInteraction.h"
#include "core/settings/FileWrite.h"
#include "core/text/SystemError.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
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

// The whole of `path`. Throws FileReadError.
QByteArray wholeFile(const QString& path) {
    std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        throw FileReadError(path, systemErrorText(ENOENT));
    return std::move(*bytes);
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

QString keepReplaced(const QString& path, const QDateTime& moment) {
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QByteArray bytes = wholeFile(path);
    const QString stem = file.completeBaseName() + QStringLiteral("_SUBSTITUIDO_");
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
        // Through a temporary of ours: a copy stopped part way is never left under a kept name.
        replaceFile(kept, bytes);
        syncFolder(folder.path());
        return name;
    }
    throw FileWriteError(path, QStringLiteral("não há nome livre para guardar uma cópia dele"), EEXIST);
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
        if (m_env.ui().askYesNo(QStringLiteral("Atenção"),
                                QStringLiteral("O arquivo ") + folder.filePath(name) +
                                    QStringLiteral(" já existe e é da entidade ") + *other +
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

StepResult DocumentOutput::save(const std::optional<PcaspLogRow>& log, const GravaLogPcasp& gravaLogPcasp) {
    if (!replacingAccepted())
        return StepResult::NotWritten;
    const QString file = filePath();
    std::optional<QString> refused;
    try {
        const auto wait = m_env.ui().showWait(QStringLiteral("Salvando Arquivo..."));
        m_writer.SALVA_XML(m_document, file, m_naming.periodSuffix);
        const QDir folder(m_folder);
        for (const QString& older : m_naming.olderNames)
            if (older != m_naming.fileName)
                QFile::remove(folder.filePath(older));
        if (log && gravaLogPcasp)
            refused = gravaLogPcasp(log->ref, log->tipoLanc);
    } catch (const xml::DocumentWriteError& e) {
        // A full disk is no fault of the collector's: only the cause is told then.
        if (!outOfSpace(e.errnum()))
            m_env.ui().warning(kColetor + QLatin1Char('\r') + e.reason());
        const QString message = QStringLiteral("Não foi possível gravar o arquivo ") + file;
        m_env.log.setCurrentImage(LogImage::Incorrect);
        m_env.log.addError(QStringLiteral("ERRO: ") + message);
        m_env.log.addError(e.reason());
        m_env.ui().warning(message + QLatin1Char('\r') + e.reason());
        return StepResult::NotWritten;
    } catch (const std::exception&) {
        m_env.ui().warning(kColetor);
        throw;
    }
    if (!refused)
        return StepResult::Written;
    m_env.log.addError(*refused);
    return StepResult::WrittenWithProblems;
}

} // namespace audesp::generation
