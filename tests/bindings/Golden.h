#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The comparison of a written document with its checked-in expected file, for every document test.
namespace audesp::xml::test {

// `written` must equal the expected file `relativePath` of the golden folder byte for byte. With
// AUDESP_UPDATE_GOLDEN=1 the file is rewritten first, so an intended change shows as a diff to
// review.
inline void expectGoldenFile(const QByteArray& written, const QString& relativePath) {
    const QString path = QStringLiteral(AUDESP_BINDINGS_GOLDEN_DIR "/") + relativePath;
    if (qEnvironmentVariable("AUDESP_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(written);
    }
    QFile expected(path);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(written, expected.readAll())
        << "the written document differs from " << path.toStdString()
        << "; when the change is intended, rerun with AUDESP_UPDATE_GOLDEN=1 and review the diff";
}

} // namespace audesp::xml::test
