/*
 * Answers the questions the kinds and their driver share: the nature of a balance, whether the
 * court accepts a code, and whether the journal is up to date with the accounts module. The
 * queries here only read. The account and code lists are loaded on first use and kept as long as
 * their object lives, so a later change in the database is not seen. The two total checks run the
 * same path: one sum from each side through total(), then totalsAgree() compares and logs them.
 * Most refusals are a false result plus a trace in the log, and stopping the run is left to the
 * caller.
 */
#include "currentaccounts/SharedChecks.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/JournalTypes.h"
#include "core/text/Utils.h"
#include "currentaccounts/RunState.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"

namespace audesp::currentaccounts {

// The sign decides first and the account only matters at zero: -10.00 is "C" and 10.00 is "D" on
// any account, while 0.00 on an account starting with 6 is "C".
QString NATUREZA_SALDO_CC(const QString& conta, const Decimal& saldo) {
    if (saldo.isNegative())
        return QStringLiteral("C");
    if (!saldo.isZero())
        return QStringLiteral("D");
    // An empty account gives a null character, which matches none of the classes below and so ends
    // as "D".
    const QChar first = conta.isEmpty() ? QChar() : conta.at(0);
    if (first == u'2' || first == u'4' || first == u'6' || first == u'8')
        return QStringLiteral("C");
    return QStringLiteral("D");
}

Decimal VALOR_ABSOLUTO(const Decimal& valor) {
    return valor.abs();
}

bool CANCELA(const generation::RunLog& log) {
    return log.cancelRequested();
}

// True means the balance is inverted. An account missing from the list may be inverted, so it
// gives false whatever its nature.
bool NatureChart::CONFERE_NATUREZA_CONTA(const QString& conta, const QString& natureza,
                                         const Decimal& valor) {
    // Rounding comes first so that a remainder such as 0.004, shown as 0.00, is not reported. Both
    // tests stand before the load, so such calls cost no query.
    if (m_exercicio <= 2013 || ARREDONDA(2, valor).isZero())
        return false;
    if (!m_accounts) {
        ClientDataSet rows;
        openQuery(rows, m_db, Sql("SELECT A.BALCO, A.D_C FROM CONPLA_TCE A WHERE A.INVERTE_SALDO = 'N'"));
        // Set only after the query has succeeded: if opening it throws, the list stays unset and
        // the next call reads again.
        m_accounts.emplace();
        for (int n = 0; n < rows.recordCount(); ++n) {
            const Record r = rows.recordAt(n);
            m_accounts->insert(r.fieldByName(QStringLiteral("BALCO")).asString(),
                               r.fieldByName(QStringLiteral("D_C")).asString());
        }
    }
    const auto found = m_accounts->constFind(conta);
    // The comparison is exact and nothing is trimmed here, so account and nature must be written
    // as the chart holds them. An account listed as "D" gives true for "C".
    return found != m_accounts->constEnd() && found.value() != natureza;
}

// The points go before the cut: "1.1.1.2.50.0.0.00" becomes "111250000" and then "11125000".
// Cutting first would leave only "1112". The copy is needed because remove() changes the string it
// is called on.
QString CourtCodeLists::key(const QString& x) {
    return QString(x).remove(QLatin1Char('.')).left(8);
}

// Fills the given list once and returns it by reference; `select` is ignored on later calls, so
// each list must always be passed with the same query.
QHash<QString, QString>& CourtCodeLists::load(std::optional<QHash<QString, QString>>& list,
                                              const Sql& select) {
    if (!list) {
        list.emplace();
        // Without a database the list is set but empty, so lookups fail and no later call tries
        // again.
        if (m_pcasp) {
            ClientDataSet rows;
            openQuery(rows, *m_pcasp, select);
            for (int n = 0; n < rows.recordCount(); ++n) {
                const Record r = rows.recordAt(n);
                // Both values are trimmed so that column padding cannot hide a match or turn "S"
                // into another type. If a code comes twice, the row read last wins.
                list->insert(r.field(0).asString().trimmed(), r.field(1).asString().trimmed());
            }
        }
    }
    return *list;
}

bool CourtCodeLists::DEVOLVE_CODRE(generation::RunLog& log, const QString& x) {
    const QString k = key(x);
    // A blank code is refused before the list is loaded, with the same mark as an unknown one.
    if (k.trimmed().isEmpty()) {
        log.setCurrentImage(generation::LogImage::Incorrect);
        return false;
    }
    const auto& list = load(m_receitas, Sql("SELECT CODRE, TIPO FROM TABRECEITA WHERE UF = ? AND ANO = ? "
                                            "AND UTILIZA = 'S'",
                                            m_uf, m_ano));
    // A synthetic code ("S") only sums others: no entry is posted to it.
    const auto found = list.constFind(k);
    // The query already leaves out unused codes, so a code not in use and one that does not exist
    // are refused alike.
    if (found != list.constEnd() && found.value() != u"S")
        return true;
    log.setCurrentImage(generation::LogImage::Incorrect);
    return false;
}

bool CourtCodeLists::DEVOLVE_CATEC(generation::RunLog& log, const QString& x, bool apenasAnalitico) {
    const QString k = key(x);
    if (k.trimmed().isEmpty()) {
        log.setCurrentImage(generation::LogImage::Incorrect);
        return false;
    }
    // The class is cut to eight characters in the query because key() cuts the searched one the
    // same way. Unlike the revenue codes, synthetic classes count as found unless
    // `apenasAnalitico` is set.
    const auto& list =
        load(m_despesas, Sql("SELECT SUBSTRING(CATEC FROM 1 FOR 8) AS CATEC, TIPO FROM TABCATEC "
                             "WHERE UF = ? AND ANO = ?",
                             m_uf, m_ano));
    const auto found = list.constFind(k);
    if (found != list.constEnd() && (!apenasAnalitico || found.value() != u"S"))
        return true;
    log.setCurrentImage(generation::LogImage::Incorrect);
    return false;
}

bool VERIFICA_TRAVA_ROTINA(generation::MonthlyEnv& env, const QString& entity, int month, int year) {
    // This has to come before the date is built, since months 0, 13 and 14 make no valid QDate.
    if (month < 1 || month > 12)
        return true;
    ClientDataSet rows;
    openQuery(rows, env.db, Sql("SELECT TRAVA FROM TABEMPRESA WHERE EMPRESA = ? ", entity.trimmed().toInt()));
    // For February 2024 this is 29/02/2024: a routine run up to 28/02 is refused, one up to 29/02
    // or later passes.
    const QDate last(year, month, ULTIMO_DIA_MES(month, year));
    const QDate trava =
        rows.isEmpty() ? QDate() : rows.recordAt(0).fieldByName(QStringLiteral("TRAVA")).asDate();
    // An entity without a row and a null TRAVA both give an invalid date and are refused, as if
    // the routine had never been run.
    if (trava.isValid() && trava >= last)
        return true;
    const QString d = last.toString(QStringLiteral("dd/MM/yyyy"));
    auto& log = env.log;
    log.addError(QStringLiteral("--------LANÇAMENTOS DO DIÁRIO-AUDESP ESTÃO DESATUALIZADOS-------------"));
    log.addError(QStringLiteral("  QUANDO É MOSTRADO ALGUM ERRO NO LOG E FOR FEITA ALGUMA CORREÇÃO OU "));
    log.addError(QStringLiteral("LANÇAMENTO NO CONTAS QUE POSSA INTERFERIR NOS LANÇAMENTOS DO DIÁRIO É "));
    log.addError(QStringLiteral("NECESSÁRIO EFETUAR O LANÇAMENTO DE ROTINA NOVAMENTE!!!"));
    log.addError(
        QStringLiteral("  ENTRE NO MÓDULO DIÁRIO-AUDESP E EFETUE OS LANÇAMENTOS DE ROTINA NOVAMENTE"));
    log.addError(QStringLiteral("PELO MENOS ATÉ O DIA ") + d);
    log.addError(QString(71, QLatin1Char('-')));
    // The box repeats the required date for the user, while the log keeps the longer instructions.
    env.ui().warning(
        QStringLiteral("XML não pode ser Gerado! Efetue o lançamento de Rotina do diário pelo menos "
                       "até o dia ") +
        d + QStringLiteral("!"));
    return false;
}

void VERIFICA_CODRE_ABERTURA(generation::MonthlyEnv& env, CourtCodeLists& codes,
                             const std::optional<QStringList>& known) {
    QStringList found;
    // A list already read spares a scan of the whole journal. It must follow the rules of the
    // query below: no code starting with 9 and no nulls.
    if (known) {
        found = *known;
    } else {
        ClientDataSet rows;
        openQuery(rows, env.db,
                  Sql("SELECT DISTINCT CODRE FROM CONDIA_TCE A WHERE CODRE NOT LIKE '9%' AND CODRE IS NOT "
                      "NULL"));
        for (int n = 0; n < rows.recordCount(); ++n)
            found << rows.recordAt(n).field(0).asString();
    }
    bool emptySeen = false;
    // The result of DEVOLVE_CODRE is dropped on purpose: its effect here is the mark it leaves in
    // the log. Blank codes are only noted, since the list does not say which accounts hold them.
    for (const QString& code : std::as_const(found)) {
        if (code.trimmed().isEmpty())
            emptySeen = true;
        else
            codes.DEVOLVE_CODRE(env.log, code);
    }
    if (!emptySeen)
        return;
    // Read only when a blank code was seen, because pairs of code and account can be far more rows
    // than codes alone. One box is shown for each pair whose code is blank.
    ClientDataSet rows;
    openQuery(rows, env.db,
              Sql("SELECT DISTINCT CODRE, BALCO FROM CONDIA_TCE A WHERE CODRE NOT LIKE '9%' AND CODRE IS "
                  "NOT NULL"));
    for (int n = 0; n < rows.recordCount(); ++n) {
        const Record r = rows.recordAt(n);
        if (r.field(0).asString().trimmed().isEmpty())
            env.ui().warning(
                QStringLiteral("O Código de receita na abertura não foi informado para a conta ") +
                r.field(1).asString() +
                QStringLiteral("! Entre no Diário-Audesp lançamento inicial manutenção e altere essa "
                               "conta informando o código de receita!"));
    }
}

namespace {

// The TOTAL of a one-row select, rounded to cents; a null total counts as 0.
Decimal total(FbAttachment& db, const Sql& select) {
    ClientDataSet rows;
    openQuery(rows, db, select);
    // Rounding both sides here is what lets totalsAgree() compare with a plain equality: 100.004
    // and 100.00 agree, 100.01 and 100.00 do not.
    return rows.isEmpty() ? Decimal() : ARREDONDA(2, rows.recordAt(0).field(0).asDecimal());
}

bool totalsAgree(generation::RunLog& log, const Decimal& contas, const Decimal& diario,
                 const QStringList& heading) {
    // Nothing is logged when the totals agree, even when both are zero because neither side has
    // entries.
    if (contas == diario)
        return true;
    for (const QString& line : heading)
        log.addError(line);
    log.addError(QStringLiteral("MODULO CONTAS        =") + FORMATA_VALOR(contas));
    log.addError(QStringLiteral("MÓDULO DIÁRIO-AUDESP =") + FORMATA_VALOR(diario));
    log.addError(QString(71, QLatin1Char('-')));
    return false;
}

} // namespace

bool CONFERE_RECEITA_DIARIO(generation::MonthlyEnv& env, const RunState& state) {
    // Both sums are for a single entity, so a run for every entity has nothing to compare and
    // passes.
    if (state.entity.isEmpty())
        return true;
    const std::int32_t entity = state.entity.trimmed().toInt();
    // Cumulative: there is only an upper date, unlike the expense check, which takes the period
    // alone. The journal side below must keep the same limit or the totals would cover different
    // spans.
    const Decimal contas = total(
        env.db, Sql("SELECT SUM(VAREC) TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA "
                    "WHERE RECEIT.DTLAN <= ? ",
                    state.dataFinal) +
                    Sql("AND RECDIS.EXTRA = 'N' AND RECDIS.EMPRESA = ?", entity));
    // The two accounts' entries through the account index alone: the year's dates and the
    // entity's entries would each be gathered whole (+ 0 keeps their indexes out) for a small answer.
    const Decimal diario =
        total(env.db, Sql("SELECT SUM(CREDI) - SUM(DEBIT) TOTAL FROM CONDIA_TCE WHERE DATAE + 0 <= ? ",
                          state.dataFinal) +
                          Sql("AND (CONDIA_TCE.BALCO LIKE '6212%' OR CONDIA_TCE.BALCO LIKE "
                              "'6213%') AND IE <= 32 AND CONDIA_TCE.UG + 0 = ? AND ",
                              entity) +
                          journal::entryTypeKnown(Sql("IE")));
    return totalsAgree(
        env.log, contas, diario,
        {QStringLiteral("Receitas orçamentárias lançadas até o periodo não estão atualizadas no "
                        "diário Razão. "),
         QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo ! "),
         QStringLiteral("-----------------TOTAL ORÇAMENTÁRIO DE RECEITAS------------------------")});
}

bool CONFERE_DESPESA_DIARIO(generation::MonthlyEnv& env, const RunState& state) {
    if (state.entity.isEmpty())
        return true;
    const std::int32_t entity = state.entity.trimmed().toInt();
    // Shared by both sums so that they cover the same days. It starts with a blank and a bare
    // DATAE, so it can follow "WHERE DESPES." in one statement and "WHERE" in the other.
    const Sql period = Sql(" DATAE >= ? ", state.dataInicial) + Sql("AND DATAE <= ? ", state.dataFinal);
    // The IS NULL test is needed because in SQL a null compared with <> is not true, and
    // commitments with no REFORCO value would drop out of the sum.
    const Decimal contas = total(
        env.db,
        Sql("SELECT SUM(DESPES.VADEM) TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
            "WHERE DESPES.") +
            period +
            Sql("AND DESDIS.EXTRA = 'N' AND DESDIS.EMPRESA = ? AND DESPES.TPEM IN ('OR', 'GL', 'ES', 'AD') "
                "AND DESPES.VADEM > 0 AND (DESPES.REFORCO <> 'S' OR DESPES.REFORCO IS NULL)",
                entity));
    // The month's dates and the account, not every entry of the entity (+ 0).
    const Decimal diario =
        total(env.db, Sql("SELECT SUM(DEBIT) - SUM(CREDI) TOTAL FROM CONDIA_TCE WHERE") + period +
                          Sql("AND BALCO LIKE '522910100%' AND IE < 32 AND UG + 0 = ? AND ", entity) +
                          journal::entryTypeKnown(Sql("IE")));
    // The empty string in the heading puts a blank line in the log before the title of the totals.
    return totalsAgree(
        env.log, contas, diario,
        {QStringLiteral(
             "Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão atualizadas no diário "
             "Razão. "),
         QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo ! "), QString(),
         QStringLiteral("-----------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------------")});
}

} // namespace audesp::currentaccounts
