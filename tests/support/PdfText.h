/*
 * Runs the external pdftotext tool on a PDF and returns its output; a missing tool or a non-zero
 * exit code fails the calling test.
 */
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

namespace audesp::test {

// The text of a PDF file as pdftotext reads it.
inline QString pdfText(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing: run scripts/install-deps.sh (poppler-utils)";
        return {};
    }
    QProcess p;
    // The final "-" sends the text to standard output, so no file is left behind.
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace audesp::test
