#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace audesp::test {

// A throw-away folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    // The folder, ending with '/'.
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Sets an environment variable for the scope, restoring the previous state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_hadValue;
};

} // namespace audesp::test
