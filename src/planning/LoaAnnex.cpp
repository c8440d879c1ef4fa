#include "planning/LoaAnnex.h"

#include "bindings/planning/LOA.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/text/Utils.h"
#include "generation/RunLog.h"
#include "planning/LoaderSupport.h"
#include "planning/PlanningSteps.h"

#include <iterator>

namespace audesp::planning {

namespace {

using generation::LogImage;
using Annex = xml::loaatualizada::TXMLQuadroAnexo18_t;
using Statement = xml::loaatualizada::TXMLDemonstrativoAltOrcam_t;

// A change of an appropriation (DESALD Z of DESDIS Y) is supplementary or special by its
// appropriation, one without an amount being one of zero; its kind by IE and the sign of VALOR.
const Sql kSupplementary("(COALESCE(Y.DOTAC, 0) <> 0 or Y.credito = 'OR')");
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

// The error lines of the changes up to `cutoff` that count in a kind but whose decree is not in the
// register: one per missing decree, one per change that names none.
QStringList changesWithoutDecree(FbAttachment& db, const QDate& cutoff) {
    // The changes of a supplementary or special appropriation that count in one of the six kinds.
    ClientDataSet changes;
    openQuery(
        changes, db,
        Sql("SELECT Z.NLANC, Z.FICHA, Z.DECRETO FROM DESALD Z WHERE Z.DTLAN <= ? AND NOT EXISTS (SELECT "
            "1 FROM CADDECRETO B WHERE B.DECRETO = Z.DECRETO) AND (",
            cutoff) +
            kAnulacao + Sql(") + (") + kExcesso + Sql(") + (") + kSuperavit +
            Sql(") <> 0 AND EXISTS (SELECT 1 FROM DESDIS Y WHERE Y.FICHA = Z.FICHA AND ((") + kSupplementary +
            Sql(") OR (") + kSpecial + Sql("))) ORDER BY Z.DECRETO NULLS FIRST, Z.NLANC"));
    QStringList lines;
    QString named;
    for (changes.first(); !changes.eof(); changes.next()) {
        const QString decree = textOf(changes, "DECRETO");
        if (decree.isEmpty())
            lines << QStringLiteral(
                         "ERRO: Alteração orçamentária sem decreto (lançamento %1, ficha %2)! Ela fica "
                         "fora do Anexo 18. Entre no Módulo Orçamento e informe o decreto.")
                         .arg(textOf(changes, "NLANC"), textOf(changes, "FICHA"));
        else if (decree != named)
            lines << QStringLiteral(
                         "ERRO: Decreto %1 não cadastrado! Suas alterações orçamentárias ficam fora do "
                         "Anexo 18. Entre no Módulo Orçamento e cadastre o decreto.")
                         .arg(decree);
        named = decree;
    }
    return lines;
}

// Logs `lines` and ends the current row as a problem when there is one, else as done.
void endRow(generation::RunLog& log, const QStringList& lines) {
    for (const QString& line : lines)
        log.addError(line);
    log.setCurrentImage(lines.isEmpty() ? LogImage::Generated : LogImage::Incorrect);
}

} // namespace

void nameChangesWithoutDecree(PlanningEnv& env, const QDate& cutoff) {
    endRow(env.log, changesWithoutDecree(env.db, cutoff));
}

void writeBudgetChangeAnnex(PlanningEnv& env, xml::loaatualizada::TXMLLOAConteudoAtualizado_t& content,
                            const QDate& cutoff) {
    generation::RunLog& log = env.log;
    // Each decree and year sums its own changes of that year up to the cut-off, and the totals are
    // the sums of the statements: a change with no registered decree is in neither, and is named.
    const QStringList unregistered = changesWithoutDecree(env.db, cutoff);
    ClientDataSet decrees;
    openQuery(decrees, env.db,
              Sql("SELECT G.TIPO, G.NUMERO, G.ANONUMERO, G.FINALIDADE") +
                  sumColumns(Sql("Z.DECRETO = G.NUMERO AND EXTRACT(YEAR FROM Z.DTLAN) = G.ANONUMERO AND "
                                 "Z.DTLAN <= ?",
                                 cutoff)) +
                  Sql(" FROM (SELECT '06' AS TIPO, A.DECRETO AS NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS "
                      "ANONUMERO, B.HISTORICO AS FINALIDADE FROM DESALD A INNER JOIN CADDECRETO B ON "
                      "B.DECRETO = A.DECRETO INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE (C.CREDITO <> "
                      "'EX' or C.CREDITO IS NULL) AND ((A.IE = 1 AND A.VALOR > 0) or (A.IE IN (2,3))) AND "
                      "A.DTLAN <= ? GROUP BY A.DECRETO, EXTRACT(YEAR FROM A.DTLAN), B.HISTORICO) G",
                      cutoff));
    if (decrees.isEmpty()) {
        if (!unregistered.isEmpty()) {
            log.setSectionTotal(1);
            log.Insere(QStringLiteral("Quadro18-DemonstrativoAltOrc"));
            endRow(log, unregistered);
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
    endRow(log, unregistered);
}

} // namespace audesp::planning
