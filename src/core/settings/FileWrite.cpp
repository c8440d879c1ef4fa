#include "core/settings/FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace audesp {
namespace {

// The reason of a write that wrote less than it was given: the device may have said nothing.
QString shortWriteReason(const QFileDevice& file, qint64 written, qint64 size) {
    const QString told = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    const QString counts =
        QStringLiteral("gravados %1 de %2 bytes").arg(std::max<qint64>(written, 0)).arg(size);
    return told.isEmpty() ? counts : told + QStringLiteral(" (") + counts + QLatin1Char(')');
}

// True when written; false when the temporary file could not even be made (`reason` says why).
bool writeThroughTemporary(const QString& path, const QByteArray& bytes, QString& reason) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString why = shortWriteReason(file, written, bytes.size());
        file.cancelWriting();
        throw FileWriteError(path, why);
    }
    if (!file.commit())
        throw FileWriteError(path, file.errorString());
    return true;
}

} // namespace

FileWriteError::FileWriteError(const QString& path, const QString& reason)
    : std::runtime_error(
          QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, reason).toStdString()),
      m_path(path), m_reason(reason) {}

void replaceFile(const QString& path, const QByteArray& bytes) {
    QString reason;
    if (!writeThroughTemporary(path, bytes, reason))
        throw FileWriteError(path, reason);
}

void replaceOrOverwriteFile(const QString& path, const QByteArray& bytes, const QByteArray& previous) {
    QString reason;
    if (writeThroughTemporary(path, bytes, reason))
        return;
    QFile file(path);
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        throw FileWriteError(path, reason);
    const qint64 written = file.write(bytes);
    if (written == bytes.size() && file.flush() && file.resize(bytes.size()))
        return;
    const QString why = shortWriteReason(file, written, bytes.size());
    // Best effort: what the file held before is worth more than half of what it was to hold.
    file.unsetError();
    if (file.seek(0) && file.write(previous) == previous.size() && file.flush())
        file.resize(previous.size());
    throw FileWriteError(path, why);
}

} // namespace audesp
