#include "generation/DocumentOutput.h"

#include "bindings/DocumentHeader.h"
#include "bindings/DocumentWriter.h"
#include "core/app/UserInteraction.h"
#include "generation/RunEnv.h"
#include "generation/RunLog.h"

#include <QDir>
#include <QFile>

#include <cerrno>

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

} // namespace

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
