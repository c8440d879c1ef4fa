/*
 * Builds the comment banner of a written document and recognises it again among text lines; the
 * two sides meet in the maker word, so the order of the banner lines and kMakerLineIndex must
 * change together.
 */
#include "core/text/DocumentBanner.h"

namespace audesp {

namespace {

// "<!--*" + 49 characters + "*-->": every fixed banner line is 58 characters wide.
QString boxed(const QString& inner) {
    return QStringLiteral("<!--*") + inner.leftJustified(49, QLatin1Char(' ')) + QStringLiteral("*-->");
}

} // namespace

QStringList documentBanner(const QString& version) {
    const QString stars = QStringLiteral("<!--") + QString(51, QLatin1Char('*')) + QStringLiteral("-->");
    return {
        QString(),
        stars,
        boxed(QStringLiteral("     ") + QLatin1String(kMakerWord)),
        boxed(QStringLiteral("     PLATAFORMA UNIFICADA DE GERENCIA MUNICIPAL  ")),
        QStringLiteral("<!--*      D.U.R.V.-GERADOR  XML VERSAO(") + version + QStringLiteral(")    *-->"),
        stars,
        QString(),
    };
}

bool hasMakerBanner(const QStringList& lines) {
    return lines.size() > kMakerLineIndex && lines.at(kMakerLineIndex).contains(QLatin1String(kMakerWord));
}

} // namespace audesp
