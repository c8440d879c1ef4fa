#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/Sql.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

namespace audesp {
class FbAttachment;
class UserInteraction;
} // namespace audesp

namespace audesp::generation {
class MonthHold;
}

namespace audesp::monthly {

// The choice of the bank accounts of a month's reconciliations: the entity's accounts not yet
// chosen for the month (cdsConta) and those chosen ('S') or sent ('E') (cdsSit), the moves between
// the two and the unlock of sent accounts. Every action writes at once, each statement committing
// on its own, holding the month meanwhile (MonthHold): while another workstation generates the
// month or changes its choices, an action is refused with a box that says so, and writes nothing;
// the lists are then reopened. Messages go through `ui`; database errors throw and leave what was
// already written. Window thread.
class ContaConciliacao {
public:
    // `entidade` is the company code of the run's entity, `mes` the month "01" to "12".
    ContaConciliacao(FbAttachment& db, UserInteraction& ui, QString entidade, QString mes);

    // "Gerador XML Audesp (Versão …)" and "Mês de Referência: MARÇO".
    static QString caption();
    QString monthLabel() const;
    const QDate& dtInicio() const { return m_dtInicio; }
    const QDate& dtFim() const { return m_dtFim; }

    ClientDataSet& cdsConta() { return m_cdsConta; }
    ClientDataSet& cdsSit() { return m_cdsSit; }

    // ckmovimento: in the upper list only accounts with movement up to the month or a balance, which
    // the next month asks this month's reconciliation of (the start); the lower list shows every
    // chosen or sent account either way. Changing it reopens.
    bool onlyWithMovement() const { return m_movimento; }
    void setOnlyWithMovement(bool only);

    // abre_cds: both lists afresh, ordered by account, their text filters kept.
    void abre_cds();

    // The current account of the upper list chosen, under the previous-month rule.
    void addSelected();
    // Every account of the upper list through the rule; refused ones stay, each with its message.
    void addAll();
    // The current account of the lower list unchosen, unless it was sent.
    void removeSelected();
    // Every choice ('S') of the accounts the lower list's statement selects; sent ones stay.
    void removeAll();
    // DESBLOQUEIA_CONTA for the current account of the lower list, or for each of its accounts.
    void unlockSelected();
    void unlockAll();
    // DESBLOQUEIA_CONTA: back to 'S' with the lock at the previous month's end (none in January),
    // unless a later month was sent; false then, after its message.
    bool DESBLOQUEIA_CONTA(const QString& mes, const QString& conta);

    // The local filters: an account code starting with `conta` and a full name containing
    // `descricao`, both as typed and ignoring case; blank texts do not filter.
    void setContaFilter(const QString& conta, const QString& descricao);
    void setSitFilter(const QString& conta, const QString& descricao);

    // Whether a lower-list row is an account already sent ("ENVIADO").
    static bool isSent(const Record& row);

private:
    Sql scopeAndFilters(const Sql& firstCondition) const;
    Sql upperStatement() const;
    Sql lowerFrom() const;
    Sql lowerStatement() const;
    void open(ClientDataSet& dataSet, const Sql& statement);
    void openConta();
    void openSit();
    std::unique_ptr<generation::MonthHold> holdMonth();
    bool previousMonthAllows(const QString& conta, const QDate& dtlan);
    void choose(const QString& conta);
    static void applyFilter(ClientDataSet& dataSet, const QString& conta, const QString& descricao);

    FbAttachment& m_db;
    UserInteraction& m_ui;
    QString m_entidade;
    QString m_mes;
    QString m_exercise;
    bool m_grouped = false;
    QDate m_dtInicio;
    QDate m_dtFim;
    bool m_movimento = true;
    ClientDataSet m_cdsConta{QStringLiteral("CdsConta")};
    ClientDataSet m_cdsSit{QStringLiteral("CdsSit")};
    QList<int> m_entities;
    QString m_contaFilter[2];
    QString m_sitFilter[2];
};

} // namespace audesp::monthly
