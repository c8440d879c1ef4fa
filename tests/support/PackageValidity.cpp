#include "support/PackageValidity.h"

#include "bindings/SchemaPackage.h"
#include "bindings/StructuralSchema.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace audesp::test {

namespace {

// The package of `year`, written on first use and kept until the process ends.
QString packageFolder(const QString& year) {
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<TempDir>> packages;
    const std::lock_guard lock(guard);
    std::unique_ptr<TempDir>& folder = packages[year];
    if (!folder) {
        folder = std::make_unique<TempDir>();
        xml::writeSchemaPackage(folder->path(), year);
    }
    return folder->path();
}

} // namespace

QStringList packageErrors(const QByteArray& document) {
    static const QRegularExpression location(QStringLiteral("schemaLocation=\"[^ \"]+ \\.\\./([^\"]+)\""));
    static const QRegularExpression exerciseYear(
        QStringLiteral("<gen:AnoExercicio>\\s*(\\d{4})\\s*</gen:AnoExercicio>"));
    static const QRegularExpression nameYear(QStringLiteral("_(\\d{4})_A\\.XSD$"));
    const QString text = QString::fromLatin1(document);
    const QRegularExpressionMatch schema = location.match(text);
    if (!schema.hasMatch())
        return {QStringLiteral("the document names no schema location")};
    const QRegularExpressionMatch exercise = exerciseYear.match(text);
    if (!exercise.hasMatch())
        return {QStringLiteral("the document gives no gen:AnoExercicio")};
    // The package that holds the schema: the exercise's own; the one before, for a document sent
    // the year after its exercise (the balance sheets); or, for a document of an older layout, the
    // package of the layout year its schema's name carries.
    QList<int> years{exercise.captured(1).toInt(), exercise.captured(1).toInt() - 1};
    if (const QRegularExpressionMatch layout = nameYear.match(schema.captured(1)); layout.hasMatch())
        years << layout.captured(1).toInt() << layout.captured(1).toInt() - 1;
    for (const int year : years) {
        const QString path = packageFolder(QString::number(year)) + schema.captured(1);
        if (QFile::exists(path))
            return xml::schemaFileErrors(document, path);
    }
    QStringList tried;
    for (const int year : years)
        tried << QString::number(year);
    return {QStringLiteral("no package of %1 has the schema %2")
                .arg(tried.join(QLatin1String(", ")), schema.captured(1))};
}

QByteArray validated(const QByteArray& document, const QString& name) {
    if (document.trimmed().startsWith('<'))
        if (const QStringList errors = packageErrors(document); !errors.isEmpty())
            ADD_FAILURE() << name.toStdString() << " fails the schema package:\n"
                          << errors.join(QLatin1Char('\n')).toStdString();
    return document;
}

} // namespace audesp::test
