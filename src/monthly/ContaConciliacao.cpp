#include "monthly/ContaConciliacao.h"

#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSetFb.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/MonthHold.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "monthly/BalanceGrouping.h"

#include <memory>
#include <utility>

namespace audesp::monthly {

namespace {

// Whether the bank account A has something to reconcile before `month`: a balance of its own or of the
// bank's, or movement in an earlier month. Such an account's reconciliation of the month before
// `month` must have been sent (see previousMonthAllows).
Sql owesReconciliation(int month) {
    return Sql(
        "((CAST(A.SALDOINICIAL AS NUMERIC(14,2)) <> 0) OR (CAST(A.SALDOBANCO AS NUMERIC(14,2)) <> 0) OR "
        "(EXISTS (SELECT Z.REG FROM ORDCAI Z WHERE Z.CONTA = A.CONTA AND EXTRACT(MONTH FROM Z.DTLAN) < ? "
        "AND (CAST(Z.DEBIT AS NUMERIC(14,2)) <> 0 OR CAST(Z.CREDI AS NUMERIC(14,2)) <> 0))))",
        std::int32_t(month));
}

const QString kNadaParaSelecionar = QStringLiteral("Não há registros para selecionar!!!");
const QString kNadaSelecionado = QStringLiteral("Não há registros selecionados!!!");
const QString kAguarde = QStringLiteral("Aguarde...");
const QString kJaEnviado = QStringLiteral("Registro já enviado ao Audesp!!!");

QString fieldText(ClientDataSet& dataSet, const char* field) {
    return dataSet.fieldByName(QString::fromLatin1(field)).asString();
}

// Reopens both lists when the action ends, also when a statement failed.
class Reopen {
public:
    explicit Reopen(ContaConciliacao& selection) : m_selection(selection) {}
    ~Reopen() {
        try {
            m_selection.abre_cds();
        } catch (const std::exception&) { // the action's own error is the one the user must see
        }
    }
    Reopen(const Reopen&) = delete;
    Reopen& operator=(const Reopen&) = delete;

private:
    ContaConciliacao& m_selection;
};

} // namespace

ContaConciliacao::ContaConciliacao(FbAttachment& db, UserInteraction& ui, QString entidade, QString mes)
    : m_db(db), m_ui(ui), m_entidade(std::move(entidade)), m_mes(std::move(mes)) {
    m_exercise = generation::query::firstText(m_db, "SELECT MEXER FROM CADCLI").value_or(QString()).trimmed();
    m_grouped = readBalanceGrouping(m_db).grouped;
    const int year = m_exercise.toInt();
    const int month = m_mes.toInt();
    m_dtInicio = QDate(year, month, 1);
    m_dtFim = QDate(year, month, ULTIMO_DIA_MES(month, year));
    // The entities whose month the choices belong to: those the lists show.
    m_entities = {m_entidade.trimmed().toInt()};
    if (m_grouped) {
        FbTransaction tr = m_db.beginPresentRead();
        FbStatement st(tr,
                       Sql("SELECT X.EMPRESA FROM TABEMPRESA X WHERE X.CODAUDESP = (SELECT Z.CODAUDESP FROM "
                           "TABEMPRESA Z WHERE Z.EMPRESA = ?)",
                           std::int32_t(m_entidade.trimmed().toInt())));
        FbResultSet rs = st.open();
        while (rs.next())
            m_entities << rs.asInt(0);
        rs.close();
        tr.commit();
    }
}

// The month is held while an action writes its choices: a run generating it meanwhile, or
// another workstation changing them, is told at once, and so is this one. Null (after the box)
// when another workstation works on the month.
std::unique_ptr<generation::MonthHold> ContaConciliacao::holdMonth() {
    auto hold = std::make_unique<generation::MonthHold>(
        m_db, m_entities, m_exercise, m_mes.toInt(),
        generation::MonthHolder::here({}, QStringLiteral("alterado")));
    if (hold->held())
        return hold;
    m_ui.warning(hold->refusal());
    return nullptr;
}

QString ContaConciliacao::caption() {
    return QStringLiteral("Gerador XML Audesp (Versão ") + VERSAO_EXE() + QLatin1Char(')');
}

QString ContaConciliacao::monthLabel() const {
    return QStringLiteral("Mês de Referência: ") + generation::monthText(m_mes.toInt()).toUpper();
}

void ContaConciliacao::setOnlyWithMovement(bool only) {
    m_movimento = only;
    abre_cds();
}

// What both lists share after their first condition: the accounts open at the month's end, the
// entities that generate here (unless grouped and by movement) and the movement up to the month.
Sql ContaConciliacao::scopeAndFilters(const Sql& firstCondition) const {
    Sql s = "FROM DESCON A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA " + firstCondition;
    s += m_grouped ? Sql("WHERE EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.CODAUDESP = B.CODAUDESP "
                         "AND Z.EMPRESA = ? AND Z.EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI)) ",
                         m_entidade)
                   : Sql("WHERE A.EMPRESA = ? ", m_entidade);
    s += "AND A.BALCO NOT LIKE '3111%' ";
    if (!m_grouped || !m_movimento)
        s += "AND ((B.GERA_AUDESP = 'S') OR (A.EMPRESA IN (SELECT CADCLI.EMPRESA FROM CADCLI))) ";
    // The filter never hides an account the next month's rule (previousMonthAllows) asks this month's
    // reconciliation of: a balance, or movement up to the month; the chosen and sent ones neither.
    if (m_movimento && !firstCondition.isEmpty())
        return s;
    if (m_movimento) {
        const std::int32_t month = m_mes.toInt();
        s += "AND (" + owesReconciliation(month + 1) +
             Sql(" OR EXISTS (SELECT Z.CONTA FROM ORDCAIBANCO Z WHERE Z.CONTA = A.CONTA AND (EXTRACT(MONTH "
                 "FROM "
                 "Z.DTCONCILIA) <= ? OR EXTRACT(MONTH FROM Z.DTCONTABILIZADO) = ?))) ",
                 month, month);
    }
    return s;
}

// Every account open at some day of the month: one closed within it still owes the month's
// reconciliation (a fee left pending the month before is settled or told there), and one without an
// opening date is taken as open since before the month, as the previous-month rule takes it.
Sql ContaConciliacao::upperStatement() const {
    return "SELECT A.* " + scopeAndFilters(Sql()) +
           Sql("AND (A.DTLAN <= ? OR A.DTLAN IS NULL) AND (A.DATA_ENCERRA >= ? OR A.DATA_ENCERRA IS NULL) "
               "AND NOT EXISTS (SELECT Y.CONTA FROM DESCON_CONCILIA Y WHERE Y.CONTA = A.CONTA AND Y.MES = "
               "?) ",
               m_dtFim, m_dtInicio, m_mes);
}

// The accounts of the lower list: chosen or sent for the month.
Sql ContaConciliacao::lowerFrom() const {
    return scopeAndFilters(Sql("INNER JOIN DESCON_CONCILIA C ON C.CONTA = A.CONTA AND C.MES = ? ", m_mes));
}

Sql ContaConciliacao::lowerStatement() const {
    return "SELECT A.*, CASE WHEN C.SIT = 'E' THEN 'ENVIADO' WHEN C.SIT = 'S' THEN 'SELECIONADO' "
           "END AS SITUACAO " +
           lowerFrom();
}

void ContaConciliacao::open(ClientDataSet& dataSet, const Sql& statement) {
    FbTransaction tr = m_db.beginRead();
    FbStatement select(tr, statement + "ORDER BY A.CONTA");
    openQuery(dataSet, select);
    tr.commit();
}

void ContaConciliacao::openConta() {
    open(m_cdsConta, upperStatement());
    applyFilter(m_cdsConta, m_contaFilter[0], m_contaFilter[1]);
}

void ContaConciliacao::openSit() {
    open(m_cdsSit, lowerStatement());
    applyFilter(m_cdsSit, m_sitFilter[0], m_sitFilter[1]);
}

void ContaConciliacao::abre_cds() {
    openConta();
    openSit();
}

// Whether the account may be chosen for the month: from February on, the previous month must have
// been sent for it unless it opened within this month or has nothing to reconcile before it.
bool ContaConciliacao::previousMonthAllows(const QString& conta, const QDate& dtlan) {
    const int month = m_mes.toInt();
    if (month < 2)
        return true;
    const QString previous = QStringLiteral("%1").arg(month - 1, 2, 10, QLatin1Char('0'));
    if (generation::query::hasRow(
            m_db,
            Sql("SELECT 1 FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ? AND SIT = 'E'", conta, previous)))
        return true;
    if (dtlan.isValid() && dtlan >= m_dtInicio)
        return true;
    const bool history =
        generation::query::hasRow(m_db, "SELECT A.CONTA FROM DESCON A WHERE " + owesReconciliation(month) +
                                            Sql(" AND A.CONTA = ?", conta));
    if (!history)
        return true;
    m_ui.warning(QStringLiteral("Não foi enviada Conciliação da Conta ") + conta +
                 QStringLiteral(" no mês anterior!!!"));
    return false;
}

void ContaConciliacao::choose(const QString& conta) {
    generation::query::executePresent(
        m_db, Sql("INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, 'S')", conta, m_mes));
}

void ContaConciliacao::addSelected() {
    if (m_cdsConta.isEmpty()) {
        m_ui.warning(kNadaParaSelecionar);
        return;
    }
    const QString conta = fieldText(m_cdsConta, "CONTA");
    if (!previousMonthAllows(conta, m_cdsConta.fieldByName(QStringLiteral("DTLAN")).asDate()))
        return;
    {
        const auto hold = holdMonth();
        if (!hold)
            return;
        choose(conta);
    }
    abre_cds();
    m_cdsSit.locate(QStringLiteral("CONTA"), {FieldValue(conta)});
}

void ContaConciliacao::addAll() {
    if (m_cdsConta.isEmpty()) {
        m_ui.warning(kNadaParaSelecionar);
        return;
    }
    const Reopen reopen(*this);
    const auto hold = holdMonth();
    if (!hold)
        return;
    const auto wait = m_ui.showWait(kAguarde);
    std::vector<std::pair<QString, QDate>> accounts;
    for (int row = 0; row < m_cdsConta.recordCount(); ++row) {
        const Record r = m_cdsConta.recordAt(row);
        accounts.emplace_back(r.fieldByName(QStringLiteral("CONTA")).asString(),
                              r.fieldByName(QStringLiteral("DTLAN")).asDate());
    }
    for (const auto& [conta, dtlan] : accounts) {
        m_ui.keepResponsive();
        if (previousMonthAllows(conta, dtlan))
            choose(conta);
    }
}

void ContaConciliacao::removeSelected() {
    if (m_cdsSit.isEmpty()) {
        m_ui.warning(kNadaSelecionado);
        return;
    }
    if (isSent(m_cdsSit.recordAt(m_cdsSit.recNo() - 1))) {
        m_ui.warning(kJaEnviado);
        return;
    }
    const QString conta = fieldText(m_cdsSit, "CONTA");
    std::unique_ptr<generation::MonthHold> hold = holdMonth();
    if (!hold)
        return;
    // Only a choice: the list may be older than a run that has just sent the account.
    if (generation::query::executePresent(m_db,
                                          Sql("DELETE FROM DESCON_CONCILIA WHERE CONTA = ? AND MES = ? AND "
                                              "SIT = 'S'",
                                              conta, m_mes)) == 0) {
        hold.reset();
        abre_cds();
        if (m_cdsSit.locate(QStringLiteral("CONTA"), {FieldValue(conta)}) &&
            isSent(m_cdsSit.recordAt(m_cdsSit.recNo() - 1)))
            m_ui.warning(kJaEnviado);
        return;
    }
    hold.reset();
    abre_cds();
    m_cdsConta.locate(QStringLiteral("CONTA"), {FieldValue(conta)});
}

void ContaConciliacao::removeAll() {
    if (m_cdsSit.isEmpty()) {
        m_ui.warning(kNadaSelecionado);
        return;
    }
    const Reopen reopen(*this);
    const auto hold = holdMonth();
    if (!hold)
        return;
    generation::query::executePresent(
        m_db,
        Sql("DELETE FROM DESCON_CONCILIA D WHERE D.MES = ? AND D.SIT = 'S' AND D.CONTA IN (SELECT A.CONTA ",
            m_mes) +
            lowerFrom() + ")");
}

bool ContaConciliacao::DESBLOQUEIA_CONTA(const QString& mes, const QString& conta) {
    if (generation::query::hasRow(m_db,
                                  Sql("SELECT Y.CONTA FROM DESCON_CONCILIA Y INNER JOIN DESCON Z ON "
                                      "Z.CONTA = Y.CONTA WHERE Y.SIT = 'E' AND Y.MES > ? AND Y.CONTA = ?",
                                      mes, conta))) {
        m_ui.warning(QStringLiteral("A Conta Bancária \"") + conta +
                     QStringLiteral("\" não pode ser desbloqueada pois já foi efetuada a conciliação em mês "
                                    "posterior!!!"));
        return false;
    }
    const int month = mes.toInt();
    const int year = m_exercise.toInt();
    FbValue lock;
    if (month > 1)
        lock = QDate(year, month - 1, ULTIMO_DIA_MES(month - 1, year));
    generation::query::executePresent(
        m_db, Sql("UPDATE DESCON SET TRAVA_CONCILIA = ? WHERE CONTA = ?", lock, conta));
    generation::query::executePresent(
        m_db, Sql("UPDATE DESCON_CONCILIA SET SIT = 'S' WHERE CONTA = ? AND MES = ?", conta, mes));
    return true;
}

void ContaConciliacao::unlockSelected() {
    if (m_cdsSit.isEmpty())
        return;
    const Reopen reopen(*this);
    const auto hold = holdMonth();
    if (!hold)
        return;
    const auto wait = m_ui.showWait(kAguarde);
    DESBLOQUEIA_CONTA(m_mes, fieldText(m_cdsSit, "CONTA"));
}

void ContaConciliacao::unlockAll() {
    const Reopen reopen(*this);
    const auto hold = holdMonth();
    if (!hold)
        return;
    const auto wait = m_ui.showWait(kAguarde);
    QStringList accounts;
    for (int row = 0; row < m_cdsSit.recordCount(); ++row)
        accounts << m_cdsSit.recordAt(row).fieldByName(QStringLiteral("CONTA")).asString();
    for (const QString& conta : accounts) {
        m_ui.keepResponsive();
        DESBLOQUEIA_CONTA(m_mes, conta);
    }
}

void ContaConciliacao::setContaFilter(const QString& conta, const QString& descricao) {
    m_contaFilter[0] = conta;
    m_contaFilter[1] = descricao;
    applyFilter(m_cdsConta, conta, descricao);
}

void ContaConciliacao::setSitFilter(const QString& conta, const QString& descricao) {
    m_sitFilter[0] = conta;
    m_sitFilter[1] = descricao;
    applyFilter(m_cdsSit, conta, descricao);
}

// The texts are matched as typed: no pattern characters of their own, and case does not count.
void ContaConciliacao::applyFilter(ClientDataSet& dataSet, const QString& conta, const QString& descricao) {
    if (!dataSet.active())
        return;
    const bool byConta = !conta.trimmed().isEmpty();
    const bool byDescricao = !descricao.trimmed().isEmpty();
    if (!byConta && !byDescricao) {
        dataSet.clearFilter();
        return;
    }
    dataSet.setFilter([=](const Record& r) {
        if (byConta &&
            !r.fieldByName(QStringLiteral("CONTA")).asString().startsWith(conta, Qt::CaseInsensitive))
            return false;
        return !byDescricao || r.fieldByName(QStringLiteral("NOME_COMPLETO"))
                                   .asString()
                                   .contains(descricao, Qt::CaseInsensitive);
    });
}

bool ContaConciliacao::isSent(const Record& row) {
    return row.fieldByName(QStringLiteral("SITUACAO")).asString().trimmed() == QLatin1String("ENVIADO");
}

} // namespace audesp::monthly
