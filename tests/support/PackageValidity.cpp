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
    static const QRegularExpression year(
        QStringLiteral("<gen:AnoExercicio>\\s*(\\d{4})\\s*</gen:AnoExercicio>"));
    const QString text = QString::fromLatin1(document);
    const QRegularExpressionMatch schema = location.match(text);
    if (!schema.hasMatch())
        return {QStringLiteral("the document names no schema location")};
    const QRegularExpressionMatch exercise = year.match(text);
    if (!exercise.hasMatch())
        return {QStringLiteral("the document gives no gen:AnoExercicio")};
    const QString path = packageFolder(exercise.captured(1)) + schema.captured(1);
    if (!QFile::exists(path))
        return {QStringLiteral("the package of %1 has no schema %2")
                    .arg(exercise.captured(1), schema.captured(1))};
    return xml::schemaFileErrors(document, path);
}

QByteArray validated(const QByteArray& document, const QString& name) {
    if (document.trimmed().startsWith('<'))
        if (const QStringList errors = packageErrors(document); !errors.isEmpty())
            ADD_FAILURE() << name.toStdString() << " fails the schema package:\n"
                          << errors.join(QLatin1Char('\n')).toStdString();
    return document;
}

} // namespace audesp::test
