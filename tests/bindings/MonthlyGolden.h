#pragma once

#include "Golden.h"

#include "bindings/Document.h"
#include "bindings/DocumentWriter.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// What the tests of the monthly documents share: the bytes the court writer writes, the
// comparison with a checked-in expected document, and the element names a written file holds.
namespace audesp::xml::monthlytest {

inline QByteArray writtenBytes(TXMLDocument& doc, const QString& periodSuffix = {}) {
    return CourtDocumentWriter(QStringLiteral("8.21.16.42"), nullptr).documentBytes(doc, periodSuffix);
}

// `written` must equal the expected document `name` of the monthly golden folder byte for byte.
inline void expectGolden(const QByteArray& written, const QString& name) {
    test::expectGoldenFile(written, QStringLiteral("monthly/") + name);
}

// The qualified names of the elements at `depth` (1: the root's children) of a written file, in
// document order.
inline QStringList elementNamesAt(const QByteArray& written, int depth) {
    QStringList names;
    QXmlStreamReader reader(written);
    int level = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (level == depth)
                names.append(reader.qualifiedName().toString());
            ++level;
        } else if (token == QXmlStreamReader::EndElement) {
            --level;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return names;
}

// The text line of a written file that holds the root's start tag (after the banner).
inline QString rootLine(const QByteArray& written) {
    const QStringList lines = QString::fromLatin1(written).split(QStringLiteral("\r\n"));
    return lines.size() > 8 ? lines.at(8) : QString();
}

} // namespace audesp::xml::monthlytest
