#pragma once

#include "core/db/Sql.h"
#include "core/text/Decimal.h"

#include <QHash>
#include <QString>

#include <optional>

namespace audesp::generation {
class RunLog;
struct MonthlyEnv;
} // namespace audesp::generation

namespace audesp {
class FbAttachment;
}

namespace audesp::monthly {} // namespace audesp::monthly

// The routines the current-account kinds and their driver share.
namespace audesp::currentaccounts {

struct RunState;

// "C" for a negative balance, "D" for a positive one; a zero balance takes the nature of the
// account's class: 1, 3, 5, 7 "D"; 2, 4, 6, 8 "C" (any other first character "D").
QString NATUREZA_SALDO_CC(const QString& conta, const Decimal& saldo);

Decimal VALOR_ABSOLUTO(const Decimal& valor);

// CANCELA: the Cancel button was pressed during the run.
bool CANCELA(const generation::RunLog& log);

// The chart accounts whose balance must not be inverted (CONPLA_TCE.INVERTE_SALDO = 'N') with
// their nature, read once on first use.
class NatureChart {
public:
    NatureChart(FbAttachment& db, int exercicio) : m_db(db), m_exercicio(exercicio) {}
    // CONFERE_NATUREZA_CONTA: the final balance `valor` of nature `natureza` stands inverted
    // against an account that does not allow it. Never for exercises up to 2013 or a balance that
    // rounds to 0.00.
    bool CONFERE_NATUREZA_CONTA(const QString& conta, const QString& natureza, const Decimal& valor);

private:
    FbAttachment& m_db;
    int m_exercicio;
    std::optional<QHash<QString, QString>> m_accounts;
};

// The court's revenue codes and expense classes of the client's state and exercise, read once
// from the court's PCASP database. A refused code marks the current row of the file log as
// incorrect; no line is written, the caller decides.
class CourtCodeLists {
public:
    // `pcasp` may be null when no PCASP database is at hand: every code is then refused.
    CourtCodeLists(FbAttachment* pcasp, QString uf, QString ano)
        : m_pcasp(pcasp), m_uf(std::move(uf)), m_ano(std::move(ano)) {}

    // Valid when the first eight characters without dots are a used revenue code that is not
    // synthetic (type "S", a summary of codes).
    bool DEVOLVE_CODRE(generation::RunLog& log, const QString& x);
    // Valid when the class exists; with `apenasAnalitico` only when it is not synthetic ("S").
    bool DEVOLVE_CATEC(generation::RunLog& log, const QString& x, bool apenasAnalitico);

private:
    static QString key(const QString& x);
    QHash<QString, QString>& load(std::optional<QHash<QString, QString>>& list, const Sql& select);

    FbAttachment* m_pcasp;
    QString m_uf;
    QString m_ano;
    std::optional<QHash<QString, QString>> m_receitas;
    std::optional<QHash<QString, QString>> m_despesas;
};

// VERIFICA_TRAVA_ROTINA: the entity's journal routine (TABEMPRESA.TRAVA) reaches the last day of
// month `month` of `year`; otherwise the error log gets the "DESATUALIZADOS" block and a box
// says so. Always true for periods 13 and 14 (and without a month).
bool VERIFICA_TRAVA_ROTINA(generation::MonthlyEnv& env, const QString& entity, int month, int year);

// VERIFICA_CODRE_ABERTURA: checks every revenue code of the journal not starting with "9"; an
// empty code shows, per account, that the opening lacks its revenue code. Codes are not
// rewritten. `known`: the codes as a reading of the journal already found them.
void VERIFICA_CODRE_ABERTURA(generation::MonthlyEnv& env, CourtCodeLists& codes,
                             const std::optional<QStringList>& known = std::nullopt);

// CONFERE_RECEITA_DIARIO: the budget revenue of the accounts module up to the period's end agrees
// with the journal's revenue accounts; otherwise the error log gets both totals. True without an
// entity.
bool CONFERE_RECEITA_DIARIO(generation::MonthlyEnv& env, const RunState& state);
// CONFERE_DESPESA_DIARIO: the commitments of the period (OR, GL, ES, AD, positive, no
// reinforcement) agree with the journal's committed-expense account; otherwise the error log gets
// both totals. True without an entity.
bool CONFERE_DESPESA_DIARIO(generation::MonthlyEnv& env, const RunState& state);

} // namespace audesp::currentaccounts
