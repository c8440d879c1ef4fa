#include "generation/RowsLeftOut.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"

namespace audesp::generation {

namespace {

// A text as a line of the log shows it: quoted when blank, padded or holding a control character,
// and each control character written as an escape ("\r"), so that a code holding a line break
// stays on its row's one line.
QString shownText(const QString& text) {
    QString shown;
    bool control = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) {
            shown += c;
            continue;
        }
        control = true;
        switch (c.unicode()) {
        case '\r':
            shown += QStringLiteral("\\r");
            break;
        case '\n':
            shown += QStringLiteral("\\n");
            break;
        case '\t':
            shown += QStringLiteral("\\t");
            break;
        default:
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    if (control || text.isEmpty() || text.trimmed() != text)
        return QLatin1Char('"') + shown + QLatin1Char('"');
    return text;
}

QString shownValue(const FbValue& value, RowColumn::As as) {
    if (std::holds_alternative<std::monostate>(value))
        return QStringLiteral("em branco");
    if (const auto* text = std::get_if<QString>(&value))
        return shownText(*text);
    if (const auto* date = std::get_if<QDate>(&value))
        return date->toString(QStringLiteral("dd/MM/yyyy"));
    if (const auto* stamp = std::get_if<QDateTime>(&value))
        return stamp->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (const auto* decimal = std::get_if<Decimal>(&value))
        return as == RowColumn::As::Money ? FORMATA_VALOR(*decimal) : decimal->toString();
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return as == RowColumn::As::Money ? FORMATA_VALOR(Decimal::fromUnits(*number, 0))
                                          : QString::number(*number);
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return as == RowColumn::As::Money ? FORMATA_VALOR(Decimal::fromUnits(*number, 0))
                                          : QString::number(*number);
    if (const auto* time = std::get_if<QTime>(&value))
        return time->toString(QStringLiteral("HH:mm:ss"));
    return {};
}

Sql notAny(const std::vector<Sql>& conditions) {
    Sql out;
    for (const Sql& condition : conditions)
        out += Sql(" AND ") + holds(condition) + Sql(" = 0");
    return out;
}

} // namespace

QString loadedEntityNotRegistered() {
    return QStringLiteral(
        "entidade que não está cadastrada; exclua o que foi carregado dela em \"Carrega XML "
        "Entidades\", Excluir, com o código dela");
}

Sql holds(const Sql& condition) {
    return Sql("(CASE WHEN (") + condition + Sql(") THEN 1 ELSE 0 END)");
}

Sql countedWhen(const Sql& condition) {
    return holds(condition);
}

QString rowName(const QString& kind, const std::vector<NamedColumn>& columns) {
    QString key;
    QStringList described;
    for (const NamedColumn& column : columns) {
        const QString value = shownValue(column.value, column.as);
        if (column.label.isEmpty())
            key += QLatin1Char(' ') + value;
        else
            described << column.label + QLatin1Char(' ') + value;
    }
    QString name = kind + key;
    if (!described.isEmpty())
        name += QStringLiteral(" (") + described.join(QStringLiteral(", ")) + QLatin1Char(')');
    return name;
}

QString leftOutLine(const QString& rowName, qint64 placements, const QString& reason, Weight weight) {
    QString line =
        (weight == Weight::Warning ? QStringLiteral("AVISO: ") : QStringLiteral("ERRO: ")) + rowName;
    if (placements > 1)
        line += QStringLiteral(" está %1 vezes no documento").arg(placements);
    else
        line += QStringLiteral(" não está no documento");
    if (!reason.isEmpty())
        line += QStringLiteral(": ") + reason;
    if (weight == Weight::Warning)
        line += QStringLiteral(" (sem valor: débito e crédito zerados ou em branco)");
    return line + QLatin1Char('.');
}

namespace {

// The index (1 up) of the first of `reasons` that holds, 0 when none does: one pass over the rows
// names them all.
Sql firstReason(std::span<const LeftOutReason> reasons) {
    if (reasons.empty())
        return Sql("0");
    Sql reason("CASE");
    for (std::size_t r = 0; r < reasons.size(); ++r)
        reason += Sql(" WHEN ") + holds(reasons[r].when) +
                  Sql(" = 1 THEN CAST(? AS INTEGER)", static_cast<std::int32_t>(r + 1));
    return reason + Sql(" ELSE 0 END");
}

// The rows of `source` that could belong to the document, out by none of its rules, whose
// placements meet `placed` (a condition on the placements' value), as one line each made by `line`
// from the row's name, its placements, the text of the first of `reasons` that holds (empty: none)
// and its weight (a warning where the source says the row has nothing at stake), each among the
// lines of its weight. With `onlyWithAReason` the rows none of `reasons` explains are not among them.
template <class Line>
NamedRows namedRows(FbAttachment& db, const RowSource& source, std::span<const LeftOutReason> reasons,
                    const Sql& placed, bool onlyWithAReason, Line&& line) {
    constexpr int kFirstColumn = 3;
    const Sql placements = Sql("COALESCE((") + source.placements + Sql("), 0)");
    const Sql reason = firstReason(reasons);
    const Sql atStake = source.atStake.isEmpty() ? Sql("1") : holds(source.atStake);
    Sql select = Sql("SELECT ") + placements + Sql(", ") + reason + Sql(", ") + atStake;
    for (const RowColumn& column : source.columns)
        select += Sql(", ") + column.expression;
    select += Sql(" FROM ") + source.from + Sql(" WHERE ") + holds(source.candidates) + Sql(" = 1") +
              notAny(source.outByRule) + Sql(" AND ") + placements + placed;
    if (onlyWithAReason)
        select += Sql(" AND ") + reason + Sql(" > 0");
    if (!source.columns.empty())
        select += Sql(" ORDER BY 4"); // the first column's place, after kFirstColumn others

    NamedRows lines;
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    while (rs.next()) {
        std::vector<NamedColumn> named;
        for (std::size_t c = 0; c < source.columns.size(); ++c)
            named.push_back({source.columns[c].label, rs.value(static_cast<int>(c) + kFirstColumn),
                             source.columns[c].as});
        const int r = rs.asInt(1);
        const QString why = r > 0 ? reasons[static_cast<std::size_t>(r) - 1].text : QString();
        const Weight weight = rs.asInt(2) == 0 ? Weight::Warning : Weight::Error;
        (weight == Weight::Warning ? lines.warnings : lines.errors)
            << line(rowName(source.kind, named), rs.asInt64(0), why, weight);
    }
    rs.close();
    tr.commit();
    return lines;
}

} // namespace

NamedRows rowsLeftOut(FbAttachment& db, const RowSource& source) {
    return namedRows(db, source, source.reasons, Sql(" <> 1"), false, leftOutLine);
}

void addToLog(RunLog& log, const NamedRows& rows) {
    for (const QString& line : rows.errors)
        log.addError(line);
    for (const QString& line : rows.warnings)
        log.addWarning(line);
}

int nameRowsLeftOut(FbAttachment& db, RunLog& log, std::span<const RowSource> sources) {
    int named = 0;
    for (const RowSource& source : sources) {
        const NamedRows rows = rowsLeftOut(db, source);
        addToLog(log, rows);
        named += static_cast<int>(rows.errors.size());
    }
    return named;
}

QString flawLine(const QString& rowName, const QString& flaw) {
    return QStringLiteral("ERRO: ") + rowName + QStringLiteral(": ") + flaw + QLatin1Char('.');
}

QStringList rowsWithFlaws(FbAttachment& db, const RowSource& source, std::span<const LeftOutReason> flaws) {
    if (flaws.empty())
        return {};
    // A flawed row is in the document, written as its flaw makes it: an error whatever its amount.
    RowSource counted = source;
    counted.atStake = {};
    return namedRows(
               db, counted, flaws, Sql(" = 1"), true,
               [](const QString& name, qint64, const QString& flaw, Weight) { return flawLine(name, flaw); })
        .errors;
}

} // namespace audesp::generation
