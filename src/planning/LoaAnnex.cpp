#include "planning/LoaAnnex.h"

#include "bindings/planning/LOA.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanningSteps.h"

#include <QSet>

#include <iterator>

namespace audesp::planning {

namespace {

using generation::LogImage;
using Annex = xml::loaatualizada::TXMLQuadroAnexo18_t;
using Statement = xml::loaatualizada::TXMLDemonstrativoAltOrcam_t;

// A change of an appropriation (DESALD Z of DESDIS Y) is supplementary or special by its
// appropriation, one without an amount being one of zero; its kind by IE and the sign of VALOR. An
// appropriation of extraordinary credit ('EX') is neither: the annex has no column for it.
const Sql kSupplementary("(COALESCE(Y.DOTAC, 0) <> 0 or Y.credito = 'OR') AND (Y.CREDITO IS NULL OR "
                         "Y.CREDITO <> 'EX')");
const Sql kSpecial("COALESCE(Y.DOTAC, 0) = 0 AND (Y.CREDITO IS NULL or Y.CREDITO = 'ES')");
const Sql kAnulacao("CASE WHEN Z.IE = 1 AND Z.VALOR > 0 THEN Z.VALOR WHEN Z.IE IN (2, 3) AND Z.VALOR < 0 "
                    "THEN -Z.VALOR ELSE 0 END");
const Sql kExcesso("CASE WHEN Z.IE = 2 AND Z.VALOR > 0 THEN Z.VALOR ELSE 0 END");
const Sql kSuperavit("CASE WHEN Z.IE = 3 AND Z.VALOR > 0 THEN Z.VALOR ELSE 0 END");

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

// The six sums as columns, each over the changes that `which` restricts.
Sql sumColumns(const Sql& which) {
    Sql columns;
    for (const Sum& sum : kSums)
        columns += Sql(", (SELECT COALESCE(SUM(") + sum.change +
                   Sql("), 0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE ") + which +
                   Sql(" AND ") + sum.credit + Sql(") AS ") +
                   Sql::identifier(QString::fromLatin1(sum.column));
    return columns;
}

Decimal amountOf(ClientDataSet& row, const char* column) {
    return load::decimalOf(row, column);
}

QString textOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asString().trimmed();
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// A change up to the cut-off, as the reasons to leave it out see it.
struct Change {
    QString nlanc;
    QString ficha;
    QString decree;         // as stored
    bool hasLine = false;   // its FICHA is an appropriation
    bool budgetary = false; // ... a budgetary one
    bool registered = false;
    QDate registeredOn;         // null: the register gives no date
    bool ofCountedKind = false; // it adds to one of the annex's six sums
};

// Why a change up to the cut-off stays out of the updated LOA; the first reason that holds names it.
// The change's own reasons keep it out of the programs and the annex alike, its decree's out of the
// annex (or out of a document that declares nothing).
struct Reason {
    bool (*holds)(const Change&, const QDate& cutoff);
    bool ofPrograms;
    bool byDecree; // one line per decree, else one per change
    // `outOf`: "do Anexo 18" or "da LOA atualizada".
    QString (*line)(const Change&, const QDate& cutoff, const QString& outOf);
};
const Reason kReasons[] = {
    {[](const Change& c, const QDate&) { return !c.hasLine; }, true, false,
     [](const Change& c, const QDate&, const QString&) {
         return QStringLiteral("ERRO: Alteração orçamentária da ficha %1 (lançamento %2), que não consta das "
                               "dotações! Ela fica fora da LOA atualizada. Entre no Módulo Orçamento e "
                               "corrija a ficha da alteração.")
             .arg(c.ficha, c.nlanc);
     }},
    {[](const Change& c, const QDate&) { return !c.budgetary; }, true, false,
     [](const Change& c, const QDate&, const QString&) {
         return QStringLiteral("ERRO: Alteração orçamentária da ficha extraorçamentária %1 (lançamento %2)! "
                               "Ela fica fora da LOA atualizada. Entre no Módulo Orçamento e corrija a ficha "
                               "da alteração.")
             .arg(c.ficha, c.nlanc);
     }},
    {[](const Change& c, const QDate&) { return c.decree.trimmed().isEmpty(); }, false, false,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Alteração orçamentária sem decreto (lançamento %1, ficha %2)! Ela fica "
                               "fora %3. Entre no Módulo Orçamento e informe o decreto.")
             .arg(c.nlanc, c.ficha, outOf);
     }},
    // The key is quoted as stored: a blank in it is what keeps it from the register.
    {[](const Change& c, const QDate&) { return !c.registered; }, false, true,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Decreto \"%1\" não cadastrado! Suas alterações orçamentárias ficam "
                               "fora %2. Entre no Módulo Orçamento e cadastre o decreto.")
             .arg(c.decree, outOf);
     }},
    {[](const Change& c, const QDate&) { return !c.registeredOn.isValid(); }, false, true,
     [](const Change& c, const QDate&, const QString& outOf) {
         return QStringLiteral("ERRO: Decreto \"%1\" cadastrado sem data! Suas alterações orçamentárias "
                               "ficam fora %2. Entre no Módulo Orçamento e informe a data do decreto.")
             .arg(c.decree, outOf);
     }},
    {[](const Change& c, const QDate& cutoff) { return c.registeredOn > cutoff; }, false, true,
     [](const Change& c, const QDate& cutoff, const QString& outOf) {
         return QStringLiteral("ERRO: Decreto \"%1\" cadastrado em %2, depois de %3! Suas alterações "
                               "orçamentárias até %3 ficam fora %4. Entre no Módulo Orçamento e corrija a "
                               "data do decreto ou das alterações.")
             .arg(c.decree, dateText(c.registeredOn), dateText(cutoff), outOf);
     }},
};

bool flagOf(ClientDataSet& row, const char* column) {
    return row.fieldByName(QString::fromLatin1(column)).asInteger() != 0;
}

// The error lines of the changes up to `cutoff` that `part` leaves out, by reason in the order of
// the reasons, then by decree and change.
QStringList changesLeftOut(FbAttachment& db, const QDate& cutoff, LeftOutOf part) {
    ClientDataSet changes;
    openQuery(
        changes, db,
        Sql("SELECT Z.NLANC, Z.FICHA, Z.DECRETO, B.DECRETO AS CADASTRADO, B.DTLAN AS DATADECRETO, CASE "
            "WHEN EXISTS (SELECT 1 FROM DESDIS Y WHERE Y.FICHA = Z.FICHA) THEN 1 ELSE 0 END AS LINHA, "
            "CASE WHEN EXISTS (SELECT 1 FROM DESDIS Y WHERE Y.FICHA = Z.FICHA AND Y.EXTRA = 'N') THEN 1 "
            "ELSE 0 END AS ORCAMENTARIA, CASE WHEN (") +
            kAnulacao + Sql(") + (") + kExcesso + Sql(") + (") + kSuperavit +
            Sql(") <> 0 AND EXISTS (SELECT 1 FROM DESDIS Y WHERE Y.FICHA = Z.FICHA AND Y.EXTRA = 'N' AND "
                "((") +
            kSupplementary + Sql(") OR (") + kSpecial +
            Sql("))) THEN 1 ELSE 0 END AS CONTADA FROM DESALD Z LEFT JOIN CADDECRETO B ON B.DECRETO = "
                "Z.DECRETO WHERE Z.DTLAN <= ? ORDER BY Z.DECRETO NULLS FIRST, Z.NLANC",
                cutoff));
    const QString outOf =
        part == LeftOutOf::Annex ? QStringLiteral("do Anexo 18") : QStringLiteral("da LOA atualizada");
    QStringList byReason[std::size(kReasons)];
    QSet<QString> decreesNamed[std::size(kReasons)];
    for (changes.first(); !changes.eof(); changes.next()) {
        const Field registeredOn = changes.fieldByName(QStringLiteral("DATADECRETO"));
        const Change change{textOf(changes, "NLANC"),
                            textOf(changes, "FICHA"),
                            changes.fieldByName(QStringLiteral("DECRETO")).asString(),
                            flagOf(changes, "LINHA"),
                            flagOf(changes, "ORCAMENTARIA"),
                            !changes.fieldByName(QStringLiteral("CADASTRADO")).isNull(),
                            registeredOn.isNull() ? QDate() : registeredOn.asDate(),
                            flagOf(changes, "CONTADA")};
        for (std::size_t r = 0; r < std::size(kReasons); ++r) {
            const Reason& reason = kReasons[r];
            if (!reason.holds(change, cutoff))
                continue;
            bool named = part == LeftOutOf::Document ||
                         (part == LeftOutOf::Programs ? reason.ofPrograms
                                                      : !reason.ofPrograms && change.ofCountedKind);
            if (named && reason.byDecree) {
                named = !decreesNamed[r].contains(change.decree);
                decreesNamed[r].insert(change.decree);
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

// Logs `lines` and ends the current row as a problem when there is one, else as done.
void endRow(generation::RunLog& log, const QStringList& lines) {
    for (const QString& line : lines)
        log.addError(line);
    log.setCurrentImage(lines.isEmpty() ? LogImage::Generated : LogImage::Incorrect);
}

} // namespace

void nameChangesLeftOut(PlanningEnv& env, const QDate& cutoff, LeftOutOf part) {
    endRow(env.log, changesLeftOut(env.db, cutoff, part));
}

void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff) {
    generation::RunLog& log = env.log;
    // A statement is the decree of the law list (registered up to the cut-off), named and ordered as
    // the list names and orders it, and sums the decree's changes up to the cut-off of the budgetary
    // appropriations; the totals are the sums of the statements. A change these leave out is named.
    const QStringList leftOut = changesLeftOut(env.db, cutoff, LeftOutOf::Annex);
    ClientDataSet decrees;
    openQuery(decrees, env.db,
              Sql("SELECT G.TIPO, G.NUMERO, G.ANONUMERO, G.FINALIDADE") +
                  sumColumns(Sql("Z.DECRETO = G.NUMERO AND Z.DTLAN <= ? AND Y.EXTRA = 'N'", cutoff)) +
                  Sql(" FROM (SELECT '06' AS TIPO, B.DECRETO AS NUMERO, EXTRACT(YEAR FROM B.DTLAN) AS "
                      "ANONUMERO, B.HISTORICO AS FINALIDADE FROM DESALD A INNER JOIN CADDECRETO B ON "
                      "B.DECRETO = A.DECRETO INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE (C.CREDITO <> "
                      "'EX' or C.CREDITO IS NULL) AND C.EXTRA = 'N' AND ((A.IE = 1 AND A.VALOR > 0) or (A.IE "
                      "IN (2,3))) AND A.DTLAN <= ? AND B.DTLAN <= ? GROUP BY B.DECRETO, EXTRACT(YEAR FROM "
                      "B.DTLAN), B.HISTORICO) G ORDER BY G.ANONUMERO, G.NUMERO",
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
    openQuery(
        revenue, env.db,
        Sql("select coalesce(sum(a.totor),0) + (select coalesce(sum(z.valor),0) from recalp z where z.dtlan "
            "<= ?) as saldo from recdis a where a.extra = 'N' ",
            cutoff));
    annex.setReceitaPrevista(amountOf(revenue, "SALDO"));
    log.stepSection();
    log.setCurrentImage(LogImage::Generated);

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
