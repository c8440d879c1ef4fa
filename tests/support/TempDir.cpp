/*
 * Gives tests a temporary folder with whole-file reads and writes, and an environment variable set
 * for a scope; file errors are thrown as std::runtime_error.
 */
#include "support/TempDir.h"

#include <QFile>

#include <stdexcept>

namespace audesp::test {

TempDir::TempDir() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

void TempDir::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file(name).toStdString());
}

QByteArray TempDir::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file(name).toStdString());
    return f.readAll();
}

// qgetenv returns an empty array for both an unset and an empty variable, so m_hadValue tells them
// apart.
ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name), m_old(qgetenv(name)), m_hadValue(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv() {
    if (m_hadValue)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

} // namespace audesp::test
