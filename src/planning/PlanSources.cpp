/*
 * Builds the SQL conditions that single out plan rows a document leaves out or writes with a code
 * it cannot classify, and pairs them with the Portuguese text that names them. The small
 * predicates come back in parentheses, so the reason and flaw lists can join them with AND and
 * NOT. linesOf() then hands each table's rows and flaws to the rows-left-out engine and gathers
 * the lines.
 */
#include "planning/PlanSources.h"

#include "planning/PlanRules.h"

#include <QStringList>

namespace audesp::planning::sources {

QStringList linesOf(FbAttachment& db, std::span<const ReadTable> tables) {
    QStringList lines;
    for (const ReadTable& table : tables) {
        // The plan's tables state no stake: each row named is an error.
        lines += generation::rowsLeftOut(db, table.rows).errors;
        lines += generation::rowsWithFlaws(db, table.rows, table.flaws);
    }
    return lines;
}

Sql column(const QString& qualified) {
    const QStringList parts = qualified.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return Sql::identifier(qualified); // throws for anything but a plain name
    return Sql::identifier(parts[0]) + Sql(".") + Sql::identifier(parts[1]);
}

// The NULL test stands apart because NULL NOT IN ('S', 'N') is unknown in SQL, not true, and a row
// without the flag would go unnamed.
Sql notAFlag(const QString& name) {
    const Sql c = column(name);
    return Sql("(") + c + Sql(" IS NULL OR ") + c + Sql(" NOT IN ('S', 'N'))");
}

Sql notALaunch(const QString& alias) {
    const Sql c = Sql::identifier(alias) + Sql(".TIPO_LANC");
    return Sql("(") + c + Sql(" IS NULL OR ") + c + Sql(" NOT IN ('NV', 'IN'))");
}

// The padding of a CHAR column is the engine's, not the code's: only what comes before it counts.
Sql notDigits(const QString& name) {
    // Only trailing blanks are trimmed, so '12 ' passes while ' 12' and '1A' are named. The
    // pattern asks for at least one digit, so a wholly blank code is named too.
    const Sql c = column(name);
    return Sql("(") + c + Sql(" IS NULL OR (CASE WHEN TRIM(TRAILING FROM ") + c +
           Sql(") SIMILAR TO '[0-9]+' THEN 0 ELSE 1 END) = 1)");
}

// The optional leading zero stands only before 1 to 9: '4', '04' and '28' pass, while '00', '29'
// and '004' are named.
Sql notAFunction(const QString& name) {
    const Sql c = column(name);
    return Sql("(") + c + Sql(" IS NULL OR (CASE WHEN TRIM(TRAILING FROM ") + c +
           Sql(") SIMILAR TO '(0?[1-9]|1[0-9]|2[0-8]|99)' THEN 0 ELSE 1 END) = 1)");
}

// TRIM removes blanks only, so a trailing tab still shows after it while the column's padding does
// not. NULL matches neither side and is left to blank().
Sql padded(const QString& name) {
    const Sql c = column(name);
    return Sql("(") + c + Sql(" SIMILAR TO '[[:WHITESPACE:]]%' OR TRIM(TRAILING FROM ") + c +
           Sql(") SIMILAR TO '%[[:WHITESPACE:]]')");
}

Sql blank(const QString& name) {
    const Sql c = column(name);
    return Sql("(") + c + Sql(" IS NULL OR TRIM(") + c + Sql(") = '')");
}

// A wholly blank code also begins with whitespace; NOT blank() keeps it out of the padding flaw,
// so programFlaws() names it once.
std::vector<generation::LeftOutReason> codeFlaws(const QString& name, const QString& what) {
    const Sql c = column(name);
    return {
        {padded(name) + Sql(" AND NOT ") + blank(name),
         QStringLiteral("%1 com espaço ou tabulação em volta do código").arg(what)},
        {c + Sql(" <> UPPER(") + c + Sql(")"), QStringLiteral("%1 com letra minúscula no código").arg(what)}};
}

std::vector<generation::LeftOutReason> programReasons(const QString& p, const QString& module,
                                                      const QString& of) {
    const QString law = p + QStringLiteral(".CODLEI");
    // Only an included program needs its law. One that came with the plan counts without a law, so
    // the two law reasons must not reach it.
    const Sql included = Sql::identifier(p) + Sql(".TIPO_LANC = 'IN' AND ");
    return {
        {notAFlag(p + QLatin1Char('.') + module),
         QStringLiteral("programa%1 sem a marcação S ou N na coluna %2").arg(of, module)},
        {notALaunch(p), QStringLiteral("lançamento do programa%1 que não é NV nem IN").arg(of)},
        {included + rules::lawMissing(law), QStringLiteral("lei do programa%1 não cadastrada").arg(of)},
        {included + rules::lawUndated(law), QStringLiteral("lei do programa%1 sem data de início").arg(of)}};
}

std::vector<generation::LeftOutReason> programFlaws(const QString& p) {
    const QString code = p + QStringLiteral(".PROGRAMA");
    std::vector<generation::LeftOutReason> flaws{
        {blank(code), QStringLiteral("programa sem número, escrito em branco")}};
    for (const generation::LeftOutReason& flaw : codeFlaws(code, QStringLiteral("programa")))
        flaws.push_back(flaw);
    return flaws;
}

std::vector<generation::LeftOutReason> courtCodeFlaws() {
    return {{Sql("E.CODAUDESP IS NULL"),
             QStringLiteral("entidade sem código AUDESP nas configurações iniciais, escrita 0")},
            {Sql("O.CODAUDESP IS NULL"), QStringLiteral("unidade orçamentária sem código AUDESP, escrita 0")},
            {Sql("U.CODAUDESP IS NULL"), QStringLiteral("unidade executora sem código AUDESP, escrita 0")}};
}

} // namespace audesp::planning::sources
