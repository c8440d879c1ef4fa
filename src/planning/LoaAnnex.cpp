#include "planning/LoaAnnex.h"

#include "bindings/planning/LOA.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanSources.h"
#include "planning/PlanningSteps.h"

#include <QSet>

#include <iterator>
#include <optional>

namespace audesp::planning {

namespace {

using generation::LogImage;
using Annex = xml::loaatualizada::TXMLQuadroAnexo18_t;
using Statement = xml::loaatualizada::TXMLDemonstrativoAltOrcam_t;

// A change of an appropriation (DESALD Z of DESDIS Y) is supplementary or special by its
// appropriation, one without an amount being one of zero, and a blank credit the empty one; its kind
// by IE and the sign of VALOR. An appropriation of extraordinary credit ('EX') is neither: the annex
// has no column for it. Any other credit ('ex' as much as 'XX') is one the annex cannot classify,
// whatever the appropriation.
const Sql kSupplementary("(COALESCE(Y.DOTAC, 0) <> 0 or Y.credito = 'OR') AND (Y.CREDITO IS NULL OR "
                         "TRIM(Y.CREDITO) = '' OR Y.CREDITO IN ('OR', 'ES'))");
const Sql kSpecial("COALESCE(Y.DOTAC, 0) = 0 AND (Y.CREDITO IS NULL OR TRIM(Y.CREDITO) = '' OR Y.CREDITO = "
                   "'ES')");
const Sql kUnknownCredit("TRIM(Y.CREDITO) <> '' AND Y.CREDITO NOT IN ('OR', 'ES', 'EX')");
const Sql kAnulacao("CASE WHEN Z.IE = 1 AND Z.VALOR > 0 THEN Z.VALOR WHEN Z.IE IN (2, 3) AND Z.VALOR < 0 "
                    "THEN -Z.VALOR ELSE 0 END");
const Sql kExcesso("CASE WHEN Z.IE = 2 AND Z.VALOR > 0 THEN Z.VALOR ELSE 0 END");
const Sql kSuperavit("CASE WHEN Z.IE = 3 AND Z.VALOR > 0 THEN Z.VALOR ELSE 0 END");

// The appropriation Y takes the changes of its ficha and the programs count it: budgetary (one
// without a program is a line of the program without a code).
Sql countedLine() {
    return Sql("Y.EXTRA = 'N' AND ") + takesItsFichasChanges(QStringLiteral("Y"));
}

struct Sum {
    const char* column;
    const Sql& credit;
    const Sql& change;
    void (Statement::*statement)(const Decimal&);
    void (Annex::*total)(const Decimal&);
};
const Sum kSums[] = {
    {"SUPLANULACAO", kSupplementary, kAnulacao, &Statement::setSuplementacaoAnulacao,
     &Annex::setTotalSuplementacaoAnulacao},
    {"SUPLEXCESSO", kSupplementary, kExcesso, &Statement::setSuplementacaoExcesso,
     &Annex::setTotalSuplementacaoExcesso},
    {"SUPLSUPERAVIT", kSupplementary, kSuperavit, &Statement::setSuplementacaoSuperavit,
     &Annex::setTotalSuplementacaoSuperavit},
    {"ESPANULACAO", kSpecial, kAnulacao, &Statement::setEspecialAnulacao, &Annex::setTotalEspecialAnulacao},
    {"ESPEXCESSO", kSpecial, kExcesso, &Statement::setEspecialExcesso, &Annex::setTotalEspecialExcesso},
    {"ESPSUPERAVIT", kSpecial, kSuperavit, &Statement::setEspecialSuperavit,
     &Annex::setTotalEspecialSuperavit},
};

// The six sums as columns, each over the changes of the counted lines that `which` restricts.
Sql sumColumns(const Sql& which) {
    Sql columns;
    for (const Sum& sum : kSums)
        columns += Sql(", (SELECT COALESCE(SUM(") + sum.change +
                   Sql("), 0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA AND ") + countedLine() +
                   Sql(" WHERE ") + which + Sql(" AND ") + sum.credit + Sql(") AS ") +
                   Sql::identifier(QString::fromLatin1(sum.column));
    return columns;
}

Decimal amountOf(ClientDataSet& row, const char* column) {
    return load::decimalOf(row, column);
}

QString textOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asString().trimmed();
}

// A code as stored, without the blanks that pad a CHAR column.
QString storedCode(ClientDataSet& row, const char* column) {
    QString code = row.fieldByName(QString::fromLatin1(column)).asString();
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return code;
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The lines of an appropriation the programs leave out with its changes, by its ficha.
QString notMarkedLine(const QString& ficha) {
    return QStringLiteral(
               "ERRO: Dotação da ficha %1 sem a indicação de orçamentária ou extraorçamentária! Ela "
               "fica fora da LOA atualizada com suas alterações orçamentárias. Entre no Módulo "
               "Orçamento e corrija a ficha.")
        .arg(ficha);
}

// A change of the year's database, up to the cut-off or not placed by date, as the reasons to leave
// it out see it; its appropriation is the one that takes its ficha's changes.
struct Change {
    QString nlanc;
    QString ficha;
    QString decree; // as stored
    QDate date;     // null: none
    std::optional<int> ie;
    bool hasLine = false;
    QString extra;  // the appropriation's EXTRA, trimmed; null: none
    QString credit; // as stored, when the annex cannot classify it
    bool registered = false;
    QDate registeredOn;         // null: the register gives no date
    bool ofCountedKind = false; // it adds to one of the annex's six sums
};

// What a reason keeps the change out of: the whole document, or the annex only.
enum class Out { Document, AnnexOnly };
// Who a line names: the change, its ficha or its decree (one line for all the changes it names).
enum class NamedBy { Change, Ficha, Decree };

// Why a change stays out of the updated LOA; the first reason that holds names it.
struct Reason {
    bool (*holds)(const Change&, const QDate& cutoff);
    Out out;
    NamedBy by;
    // Named in the programs' part by its appropriation's own line, which counts its amount too.
    bool byAppropriation;
    // Named in the annex's part only when the change adds to one of its sums.
    bool countedOnly;
    // `outOf`: "do Anexo 18" or "da LOA atualizada".
    QString (*line)(const Change&, const QDate& cutoff, const QString& outOf);
};
const Reason kReasons[] = {
    {[](const Change& c, const QDate&) { return !c.date.isValid(); }, Out::Document, NamedBy::Change, false,
     false,
     [](const Change& c, const QDate&, const QString&) {
         return QStringLiteral(
                    "ERRO: Alteração orçamentária sem data (lançamento %1, ficha %2)! Ela fica fora "
                    "da LOA atualizada de todos os quadrimestres. Entre no Módulo Orçamento e informe "
                    "a data da alteração.")
             .arg(c.nlanc, c.ficha);
     }},
    {[](const Change& c, const QDate& cutoff) { return c.date.year() > cutoff.year(); }, Out::Document,
     NamedBy::Change, false, false,
     [](const Change& c, const QDate& cutoff, const QString&) {
         return QStringLiteral(
                    "ERRO: Alteração orçamentária de %1, depois do exercício de %2 (lançamento %3, "
                    "ficha %4)! Ela fica fora da LOA atualizada de todos os quadrimestres. Entre no "
                    "Módulo Orçamento e corrija a data da alteração.")
             .arg(dateText(c.date), QString::number(cutoff.year()), c.nlanc, c.ficha);
     }},
    {[](const Change& c, const QDate&) { return !c.hasLine; }, Out::Document, NamedBy::Change, false, false,
     [](const Change& c, const QDate&, const QString&) {
         return QStringLiteral("ERRO: Alteração orçamentária da ficha %1 (lançamento %2), que não consta das "
                               "dotações! Ela fica fora da LOA atualizada. Entre no Módulo Orçamento e "
                               "corrija a ficha da alteração.")
             .arg(c.ficha, c.nlanc);
     }},
    {[](const Change& c, const QDate&) { return c.extra == u"S"; }, Out::Document, NamedBy::Change, false,
     false,
     [](const Change& c, const QDate&, const QString&) {
         return QStringLiteral("ERRO: Alteração orçamentária da ficha extraorçamentária %1 (lançamento %2)! "
                               "Ela fica fora da LOA atualizada. Entre no Módulo Orçamento e corrija a ficha "
                               "da alteração.")
             .arg(c.ficha, c.nlanc);
     }},
    {[](const Change& c, const QDate&) { return c.extra != u"N"; }, Out::Document, NamedBy::Ficha, true,
     false, [](const Change& c, const QDate&, const QString&) { return notMarkedLine(c.ficha); }},
    {[](const Change& c, const QDate&) { return !c.credit.isNull(); }, Out::AnnexOnly, NamedBy::Ficha, false,
     false,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Crédito \"%1\" da ficha %2 desconhecido! Suas alterações orçamentárias "
                               "ficam fora %3. Entre no Módulo Orçamento e corrija o crédito da ficha.")
             .arg(c.credit, c.ficha, outOf);
     }},
    {[](const Change& c, const QDate&) { return !c.ie || *c.ie < 1 || *c.ie > 3; }, Out::AnnexOnly,
     NamedBy::Change, false, false,
     [](const Change& c, const QDate&, const QString& outOf) {
         return !c.ie ? QStringLiteral(
                            "ERRO: Alteração orçamentária sem tipo (lançamento %1, ficha %2)! Ela fica "
                            "fora %3. Entre no Módulo Orçamento e informe o tipo da alteração.")
                            .arg(c.nlanc, c.ficha, outOf)
                      : QStringLiteral(
                            "ERRO: Alteração orçamentária de tipo %1 desconhecido (lançamento %2, ficha "
                            "%3)! Ela fica fora %4. Entre no Módulo Orçamento e corrija o tipo da "
                            "alteração.")
                            .arg(QString::number(*c.ie), c.nlanc, c.ficha, outOf);
     }},
    {[](const Change& c, const QDate&) { return c.decree.trimmed().isEmpty(); }, Out::AnnexOnly,
     NamedBy::Change, false, true,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Alteração orçamentária sem decreto (lançamento %1, ficha %2)! Ela fica "
                               "fora %3. Entre no Módulo Orçamento e informe o decreto.")
             .arg(c.nlanc, c.ficha, outOf);
     }},
    // The key is quoted as stored; blanks around it do not keep it from the register.
    {[](const Change& c, const QDate&) { return !c.registered; }, Out::AnnexOnly, NamedBy::Decree, false,
     true,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Decreto \"%1\" não cadastrado! Suas alterações orçamentárias ficam "
                               "fora %2. Entre no Módulo Orçamento e cadastre o decreto.")
             .arg(c.decree, outOf);
     }},
    {[](const Change& c, const QDate&) { return !c.registeredOn.isValid(); }, Out::AnnexOnly, NamedBy::Decree,
     false, true,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Decreto \"%1\" cadastrado sem data! Suas alterações orçamentárias "
                               "ficam fora %2. Entre no Módulo Orçamento e informe a data do decreto.")
             .arg(c.decree, outOf);
     }},
    {[](const Change& c, const QDate& cutoff) { return c.registeredOn > cutoff; }, Out::AnnexOnly,
     NamedBy::Decree, false, true,
     [](const Change& c, const QDate& cutoff, const QString& outOf) {
         return QStringLiteral("ERRO: Decreto \"%1\" cadastrado em %2, depois de %3! Suas alterações "
                               "orçamentárias até %3 ficam fora %4. Entre no Módulo Orçamento e corrija a "
                               "data do decreto ou das alterações.")
             .arg(c.decree, dateText(c.registeredOn), dateText(cutoff), outOf);
     }},
};

// Whether `part` names a change that `reason` keeps out.
bool namedBy(const Reason& reason, const Change& change, LeftOutOf part) {
    switch (part) {
    case LeftOutOf::Document:
        return true;
    case LeftOutOf::Programs:
        return reason.out == Out::Document && !reason.byAppropriation;
    case LeftOutOf::Annex:
        return reason.out == Out::AnnexOnly && (!reason.countedOnly || change.ofCountedKind);
    }
    return true;
}

QString groupOf(const Reason& reason, const Change& change) {
    switch (reason.by) {
    case NamedBy::Ficha:
        return change.ficha;
    case NamedBy::Decree:
        return change.decree;
    case NamedBy::Change:
        break;
    }
    return {};
}

bool flagOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asInteger() != 0;
}

// The error lines of the changes that `part` leaves out, by reason in the order of the reasons, then
// by decree and change: those up to `cutoff`, and those no quadrimester of the exercise holds (no
// date, or dated after the exercise).
QStringList changesLeftOut(FbAttachment& db, const QDate& cutoff, LeftOutOf part) {
    ClientDataSet changes;
    openQuery(changes, db,
              Sql("SELECT Z.NLANC, Z.FICHA, Z.DECRETO, Z.DTLAN, Z.IE, B.DECRETO AS CADASTRADO, B.DTLAN AS "
                  "DATADECRETO, Y.CODIGO AS DOTACAO, Y.EXTRA, CASE WHEN ") +
                  kUnknownCredit + Sql(" THEN Y.CREDITO END AS CREDITO, CASE WHEN (") + kAnulacao +
                  Sql(") + (") + kExcesso + Sql(") + (") + kSuperavit + Sql(") <> 0 AND ((") +
                  kSupplementary + Sql(") OR (") + kSpecial +
                  Sql(")) THEN 1 ELSE 0 END AS CONTADA FROM DESALD Z LEFT JOIN DESDIS Y ON Y.FICHA = Z.FICHA "
                      "AND ") +
                  takesItsFichasChanges(QStringLiteral("Y")) +
                  Sql(" LEFT JOIN CADDECRETO B ON TRIM(B.DECRETO) = TRIM(Z.DECRETO) WHERE Z.DTLAN <= ? OR "
                      "Z.DTLAN IS NULL "
                      "OR Z.DTLAN > ? ORDER BY Z.DECRETO NULLS FIRST, Z.NLANC",
                      cutoff, QDate(cutoff.year(), 12, 31)));
    const QString outOf =
        part == LeftOutOf::Annex ? QStringLiteral("do Anexo 18") : QStringLiteral("da LOA atualizada");
    QStringList byReason[std::size(kReasons)];
    QSet<QString> groupsNamed[std::size(kReasons)];
    for (changes.first(); !changes.eof(); changes.next()) {
        const Field date = changes.fieldByName(QStringLiteral("DTLAN"));
        const Field ie = changes.fieldByName(QStringLiteral("IE"));
        const Field extra = changes.fieldByName(QStringLiteral("EXTRA"));
        const Field credit = changes.fieldByName(QStringLiteral("CREDITO"));
        const Field registeredOn = changes.fieldByName(QStringLiteral("DATADECRETO"));
        const bool hasLine = !changes.fieldByName(QStringLiteral("DOTACAO")).isNull();
        const Change change{textOf(changes, "NLANC"),
                            textOf(changes, "FICHA"),
                            changes.fieldByName(QStringLiteral("DECRETO")).asString(),
                            date.isNull() ? QDate() : date.asDate(),
                            ie.isNull() ? std::nullopt : std::optional<int>(ie.asInteger()),
                            hasLine,
                            extra.isNull() ? QString() : extra.asString().trimmed(),
                            credit.isNull() ? QString() : storedCode(changes, "CREDITO"),
                            !changes.fieldByName(QStringLiteral("CADASTRADO")).isNull(),
                            registeredOn.isNull() ? QDate() : registeredOn.asDate(),
                            flagOf(changes, "CONTADA")};
        for (std::size_t r = 0; r < std::size(kReasons); ++r) {
            const Reason& reason = kReasons[r];
            if (!reason.holds(change, cutoff))
                continue;
            bool named = namedBy(reason, change, part);
            if (named && reason.by != NamedBy::Change) {
                const QString group = groupOf(reason, change);
                named = !groupsNamed[r].contains(group);
                groupsNamed[r].insert(group);
            }
            if (named)
                byReason[r] << reason.line(change, cutoff, outOf);
            break;
        }
    }
    QStringList lines;
    for (const QStringList& reasonLines : byReason)
        lines += reasonLines;
    return lines;
}

// The appropriations with an amount up to `cutoff` (an appropriation, or the changes of its ficha)
// that the programs leave out: those not marked budgetary or extra-budgetary. Then the fichas given
// to more than one appropriation, with changes up to `cutoff`, which count once, in the first.
QStringList appropriationsLeftOut(FbAttachment& db, const QDate& cutoff) {
    QStringList lines;
    ClientDataSet left;
    openQuery(
        left, db,
        Sql("SELECT Y.FICHA FROM DESDIS Y WHERE (Y.EXTRA IS NULL OR Y.EXTRA NOT IN ('N', 'S')) AND "
            "(COALESCE(Y.DOTAC, 0) <> 0 OR (") +
            takesItsFichasChanges(QStringLiteral("Y")) +
            Sql(" AND EXISTS (SELECT 1 FROM DESALD Z WHERE Z.FICHA = Y.FICHA AND Z.DTLAN <= ?))) ORDER BY "
                "Y.FICHA, Y.CODIGO",
                cutoff));
    for (left.first(); !left.eof(); left.next()) {
        const QString line = notMarkedLine(textOf(left, "FICHA"));
        if (!lines.contains(line))
            lines << line;
    }

    ClientDataSet shared;
    openQuery(
        shared, db,
        Sql("SELECT Y.FICHA, Y.CODIGO FROM DESDIS Y WHERE EXISTS (SELECT 1 FROM DESDIS W WHERE W.FICHA = "
            "Y.FICHA AND W.CODIGO <> Y.CODIGO) AND EXISTS (SELECT 1 FROM DESALD Z WHERE Z.FICHA = Y.FICHA "
            "AND Z.DTLAN <= ?) ORDER BY Y.FICHA, Y.CODIGO",
            cutoff));
    QString ficha;
    QStringList codes;
    const auto name = [&] {
        if (codes.isEmpty())
            return;
        const QString last = codes.takeLast();
        lines << QStringLiteral("ERRO: Ficha %1 repetida nas dotações (códigos %2 e %3)! Suas alterações "
                                "orçamentárias contam uma só vez, na dotação de código %4. Entre no Módulo "
                                "Orçamento e corrija a ficha.")
                     .arg(ficha, codes.join(QStringLiteral(", ")), last, codes.first());
        codes.clear();
    };
    for (shared.first(); !shared.eof(); shared.next()) {
        if (textOf(shared, "FICHA") != ficha)
            name();
        ficha = textOf(shared, "FICHA");
        codes << textOf(shared, "CODIGO");
    }
    name();
    return lines;
}

// ---------------------------------------------------------------- the revenue forecast

using generation::RowColumn;
using generation::RowSource;
using sources::ReadTable;

// The forecast is that of the budgetary revenue lines (R of RECDIS), as the appropriations' are.
const Sql kBudgetaryRevenue("R.EXTRA = 'N'");

// A change of the forecast (Z of RECALP, its line R) counts up to the cut-off when its line does.
Sql revenueChangeCounted(const QDate& cutoff) {
    return Sql("Z.DTLAN <= ? AND ", cutoff) + kBudgetaryRevenue;
}

// The revenue lines with a forecast or a change up to the cut-off, and the changes up to the cut-off
// or that no quadrimester of the exercise holds: each in the forecast once, out as extra-budgetary,
// or named, as the appropriations and their changes are.
std::vector<ReadTable> revenueRead(const QDate& cutoff) {
    const std::vector<generation::LeftOutReason> notMarked{
        {Sql("1 = 1"), QStringLiteral("receita sem a indicação de orçamentária (N) ou extraorçamentária (S): "
                                      "fica fora da receita prevista com suas alterações")}};
    return {
        {RowSource{QStringLiteral("Receita da ficha"),
                   Sql("RECDIS R"),
                   Sql("COALESCE(R.TOTOR, 0) <> 0 OR EXISTS (SELECT 1 FROM RECALP Z WHERE Z.FICHA = R.FICHA "
                       "AND Z.DTLAN <= ?)",
                       cutoff),
                   generation::countedWhen(kBudgetaryRevenue),
                   {Sql("R.EXTRA = 'S'")},
                   notMarked,
                   {{QString(), Sql("R.FICHA")},
                    {QStringLiteral("EXTRA"), Sql("R.EXTRA")},
                    {QStringLiteral("previsão"), Sql("R.TOTOR"), RowColumn::As::Money}}},
         {}},
        {RowSource{
             QStringLiteral("Alteração da receita prevista"),
             Sql("RECALP Z LEFT JOIN RECDIS R ON R.FICHA = Z.FICHA"),
             Sql("Z.DTLAN IS NULL OR Z.DTLAN <= ? OR Z.DTLAN > ?", cutoff, QDate(cutoff.year(), 12, 31)),
             generation::countedWhen(revenueChangeCounted(cutoff)),
             {Sql("R.EXTRA = 'S'")},
             {{Sql("Z.DTLAN IS NULL"), QStringLiteral("alteração sem data: fica fora da receita "
                                                      "prevista de todos os quadrimestres")},
              {Sql("Z.DTLAN > ?", QDate(cutoff.year(), 12, 31)),
               QStringLiteral("alteração depois do exercício: fica fora da receita prevista de todos os "
                              "quadrimestres")},
              {Sql("R.FICHA IS NULL"), QStringLiteral("ficha que as receitas não têm")},
              notMarked.front()},
             {{QString(), Sql("Z.NLANC")},
              {QStringLiteral("ficha"), Sql("Z.FICHA")},
              {QStringLiteral("data"), Sql("Z.DTLAN"), RowColumn::As::Date},
              {QStringLiteral("valor"), Sql("Z.VALOR"), RowColumn::As::Money}}},
         {}}};
}

// Logs `lines` and ends the current row as a problem when there is one, else as done.
void endRow(generation::RunLog& log, const QStringList& lines) {
    for (const QString& line : lines)
        log.addError(line);
    log.setCurrentImage(lines.isEmpty() ? LogImage::Generated : LogImage::Incorrect);
}

} // namespace

Sql decreeNamed(const QString& decree) {
    return Sql("TRIM(") + Sql::identifier(decree) + Sql(".DECRETO) <> ''");
}

Sql takesItsFichasChanges(const QString& line) {
    const Sql y = Sql::identifier(line);
    return Sql("NOT EXISTS (SELECT 1 FROM DESDIS W WHERE W.FICHA = ") + y + Sql(".FICHA AND W.CODIGO < ") +
           y + Sql(".CODIGO)");
}

void nameChangesLeftOut(PlanningEnv& env, const QDate& cutoff, LeftOutOf part) {
    QStringList lines = changesLeftOut(env.db, cutoff, part);
    if (part == LeftOutOf::Programs)
        lines += appropriationsLeftOut(env.db, cutoff);
    endRow(env.log, lines);
}

void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff) {
    generation::RunLog& log = env.log;
    // A statement is the decree of the law list (registered up to the cut-off), named and ordered as
    // the list names and orders it, and sums the decree's changes up to the cut-off of the budgetary
    // appropriations; the totals are the sums of the statements. A change these leave out is named.
    const QStringList leftOut = changesLeftOut(env.db, cutoff, LeftOutOf::Annex);
    ClientDataSet decrees;
    openQuery(
        decrees, env.db,
        Sql("SELECT G.TIPO, G.NUMERO, G.ANONUMERO, G.FINALIDADE") +
            sumColumns(Sql("TRIM(Z.DECRETO) = G.NUMERO AND Z.DTLAN <= ?", cutoff)) +
            Sql(" FROM (SELECT '06' AS TIPO, TRIM(B.DECRETO) AS NUMERO, EXTRACT(YEAR FROM B.DTLAN) AS "
                "ANONUMERO, B.HISTORICO AS FINALIDADE FROM DESALD Z INNER JOIN CADDECRETO B ON "
                "TRIM(B.DECRETO) = TRIM(Z.DECRETO) INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA AND ") +
            countedLine() + Sql(" WHERE ") + decreeNamed(QStringLiteral("B")) + Sql(" AND ((") +
            kSupplementary + Sql(") OR (") + kSpecial +
            Sql(")) AND ((Z.IE = 1 AND Z.VALOR > 0) or (Z.IE IN (2,3))) AND Z.DTLAN <= ? AND B.DTLAN <= ? "
                "GROUP BY TRIM(B.DECRETO), EXTRACT(YEAR FROM B.DTLAN), B.HISTORICO) G ORDER BY G.ANONUMERO, "
                "G.NUMERO",
                cutoff, cutoff));
    if (decrees.isEmpty()) {
        if (!leftOut.isEmpty()) {
            log.setSectionTotal(1);
            log.Insere(QStringLiteral("Quadro18-DemonstrativoAltOrc"));
            endRow(log, leftOut);
        }
        return;
    }
    Annex annex = content.QuadroAnexo18();

    log.setSectionTotal(1);
    log.Insere(QStringLiteral("Quadro18-ReceitaPrevista"));
    ClientDataSet revenue;
    openQuery(revenue, env.db,
              Sql("SELECT (SELECT COALESCE(SUM(R.TOTOR), 0) FROM RECDIS R WHERE ") + kBudgetaryRevenue +
                  Sql(") + (SELECT COALESCE(SUM(Z.VALOR), 0) FROM RECALP Z INNER JOIN RECDIS R ON R.FICHA = "
                      "Z.FICHA WHERE ") +
                  revenueChangeCounted(cutoff) + Sql(") AS SALDO FROM RDB$DATABASE"));
    annex.setReceitaPrevista(amountOf(revenue, "SALDO"));
    log.stepSection();
    const QStringList revenueLines = sources::linesOf(env.db, revenueRead(cutoff));
    endRow(log, revenueLines);

    log.Insere(QStringLiteral("Quadro18-PercentualAutorizadoSuplementacao"));
    ClientDataSet percent;
    openQuery(percent, env.db, Sql("select perce from paramorc"));
    const Field perce = percent.fieldByName(QStringLiteral("PERCE"));
    if (!percent.isEmpty() && !perce.isNull() && !perce.asString().trimmed().isEmpty()) {
        annex.setPercentualAutorizadoSuplementacao(perce.asDecimal());
        log.setCurrentImage(LogImage::Generated);
    } else {
        log.addError(QStringLiteral("PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO NÃO INFORMADO, ENTRE NO MÓDULO "
                                    "ORÇAMENTO > PARAMETROS > ORÇAMENTARIO E EFETUE A CORREÇÃO."));
        annex.setPercentualAutorizadoSuplementacaoText(QStringLiteral("0"));
        log.setCurrentImage(LogImage::Incorrect);
    }

    log.setSectionTotal(decrees.recordCount());
    log.Insere(QStringLiteral("Quadro18-DemonstrativoAltOrc"));
    Decimal totals[std::size(kSums)];
    for (decrees.first(); !decrees.eof(); decrees.next()) {
        Statement statement = annex.DemonstrativoAltOrcam().Add();
        auto law = statement.Legislacao();
        law.setTipo(decrees.fieldByName(QStringLiteral("TIPO")).asString());
        law.setNumero(decrees.fieldByName(QStringLiteral("NUMERO")).asString().trimmed() + QLatin1Char('/') +
                      ZEROS_ESQUERDA(4, decrees.fieldByName(QStringLiteral("ANONUMERO")).asString()));
        statement.setFinalidade(REMOVE_ACENTOS(decrees.fieldByName(QStringLiteral("FINALIDADE")).asString()));
        for (std::size_t kind = 0; kind < std::size(kSums); ++kind) {
            const Decimal amount = amountOf(decrees, kSums[kind].column);
            (statement.*kSums[kind].statement)(amount);
            totals[kind] += amount;
        }
        log.stepSection();
    }
    for (std::size_t kind = 0; kind < std::size(kSums); ++kind)
        (annex.*kSums[kind].total)(totals[kind]);
    endRow(log, leftOut);
}

} // namespace audesp::planning
