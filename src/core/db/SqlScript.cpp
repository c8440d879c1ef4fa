/*
 * Cuts a script into single statements and runs them one after another. splitSqlScript() walks the
 * text once, collecting characters in `current` until the terminator in force appears, then either
 * adopts a new terminator from a SET TERM or hands the text to addStatement(). runScript() splits
 * the whole file before it executes anything.
 */
#include "core/db/SqlScript.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace audesp {
namespace {

// Appends `sql` (trimmed) unless empty or a COMMIT.
void addStatement(QStringList& out, const QString& sql) {
    const QString s = sql.trimmed();
    // Anchored at both ends, so only a statement that is nothing but COMMIT or COMMIT WORK is
    // dropped.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!s.isEmpty() && !commit.match(s).hasMatch())
        out << s;
}

} // namespace

QStringList splitSqlScript(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString terminator = QStringLiteral(";");
    QString current;
    qsizetype i = 0;
    while (i < script.size()) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            // Stops on the line break rather than past it, so the break is copied and still
            // separates the words on either side.
            i = end < 0 ? script.size() : end;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? script.size() : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? script.size() : end + 1;
            // Quoted text is copied in one go, so a terminator or a comment mark inside it is
            // never examined.
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (script.mid(i, terminator.size()) == terminator) {
            // Taken before the terminator can change: on "SET TERM ^^ ;" one character was
            // matched, while the new terminator is two long, and stepping by the new length would
            // swallow a character of the next statement.
            const qsizetype matched = terminator.size();
            const auto term = setTerm.match(current);
            if (term.hasMatch()) {
                // "SET TERM ^ ;" ends with the old terminator, which is not part of the new one.
                terminator = term.captured(1);
            } else {
                addStatement(out, current);
            }
            current.clear();
            i += matched;
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack a terminator; when nothing but blanks is left, addStatement()
    // ignores it.
    addStatement(out, current);
    return out;
}

void runScript(FbAttachment& db, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Each statement commits before the next begins, so later ones can use the tables earlier ones
    // created. A failure stops the loop and leaves the statements before it in place.
    for (const QString& sql : splitSqlScript(QString::fromUtf8(file.readAll()))) {
        FbTransaction tr = db.begin();
        db.executeText(tr, sql);
        tr.commit();
    }
}

} // namespace audesp
