#include "monthly/Conciliacao.h"

#include "bindings/ConciliacoesBancarias.h"
#include "bindings/DocumentHeader.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/UnitOfWork.h"
#include "core/db/BlockInsert.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/Utils.h"
#include "generation/CourtCodes.h"
#include "generation/DocumentOutput.h"
#include "generation/MonthlyEnv.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/PreparaDocumentos.h"

#include <QSet>

#include <map>
#include <optional>
#include <vector>

namespace audesp::monthly {

using namespace xml::conciliacoes;

namespace {

const QString kErroGerar = QStringLiteral("Erro ao Gerar o XML!!!!");

// The adjustment kinds by staged TIPO_TAG, in the order their elements stand in a Conciliacao.
using AdjustmentList = xml::TXMLNodeCollection<TXMLEventoAjuste_t>;
struct AdjustmentKind {
    int tipoTag;
    AdjustmentList (TXMLConciliacao_t::*list)() const;
};
constexpr AdjustmentKind kAdjustmentKinds[] = {
    {1, &TXMLConciliacao_t::ValoresCredContabNaoBanco},
    {2, &TXMLConciliacao_t::ValoresDebContabNaoBanco},
    {3, &TXMLConciliacao_t::ValoresCredBancoNaoContab},
    {4, &TXMLConciliacao_t::ValoresDebBancoNaoContab},
};

// The suite's procedure groups of the reconciling items and the staged kind of each; the other
// groups carry no item of this document.
constexpr Sql::Literal kItemKind = "CASE A.GRUPO WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 4 WHEN 4 THEN 3 END";

// The bank accounts (DESCON `alias`) of the run, with the entity's company code bound: the
// entity's own, or in grouped mode those of every entity sharing its court code.
Sql scope(bool grouped, const Sql& alias, int entity) {
    return alias + (grouped ? Sql(".EMPRESA IN (SELECT X.EMPRESA FROM TABEMPRESA X WHERE X.CODAUDESP = "
                                  "(SELECT Z.CODAUDESP FROM TABEMPRESA Z WHERE Z.EMPRESA = ?)) ",
                                  std::int32_t(entity))
                            : Sql(".EMPRESA = ? ", std::int32_t(entity)));
}

struct Identificacao {
    QString banco;
    DomicilioConciliacao domicilio;
    Decimal saldoBanco;
    Decimal saldoContabil;
};

// Trailing blanks do not count when the database compares texts.
QString compared(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Whether a staged row's identification columns (bank, branch and its digit, account and its
// digit; null: no value) match the identification: equal texts, and a check digit the
// identification lacks matches an empty or null one.
bool matches(const Identificacao& id, const std::optional<QString> (&row)[5]) {
    const auto equal = [](const std::optional<QString>& value, const QString& wanted) {
        return value && compared(*value) == compared(wanted);
    };
    const auto digit = [&](const std::optional<QString>& value, const QString& wanted) {
        return wanted.trimmed().isEmpty() ? !value || compared(*value).isEmpty() : equal(value, wanted);
    };
    return equal(row[0], id.banco) && equal(row[1], id.domicilio.agencia) &&
           digit(row[2], id.domicilio.dvAgencia) && equal(row[3], id.domicilio.conta) &&
           digit(row[4], id.domicilio.dvConta);
}

// The accounts as a bound list "(?, ?, ...)", a thousand at a time (the database takes at most
// 1,500 values in a list): one statement per block, never one per account.
template <typename Run> void inBlocks(const QStringList& accounts, Run run) {
    constexpr qsizetype kBlock = 1000;
    for (qsizetype from = 0; from < accounts.size(); from += kBlock) {
        Sql list = "(";
        for (qsizetype n = from; n < std::min(accounts.size(), from + kBlock); ++n)
            list += n == from ? Sql("?", accounts[n]) : Sql(", ?", accounts[n]);
        run(list + ")");
    }
}

// One reconciling item of a staged account, as the suite's procedure groups it.
struct Item {
    int kind = 0;
    std::optional<QDate> date;
    QString history;
    Decimal value;
};

class Writer {
public:
    Writer(generation::MonthlyEnv& env, const ConciliacaoServices& services, QString dtfim)
        : m_env(env), m_c(env.context), m_services(services), m_dtfim(std::move(dtfim)),
          m_entity(m_c.entity().trimmed().toInt()) {}

    generation::StepResult run();

private:
    bool proceed();
    Sql runAccounts(const Sql& account) const;
    bool complement();
    struct Chosen {
        bool read = false;       // the suite's reconciliation answered
        QStringList returned;    // by the suite's reconciliation, in code order
        QStringList notReturned; // chosen all the same
    };
    Chosen chosenAccounts();
    bool keepsComplement(const generation::DocumentOutput& output);
    enum class Staging { Committed, Failed, Cancelled };
    Staging stage(const QStringList& accounts);
    std::map<QString, std::vector<Item>> items(FbTransaction& tr, const QStringList& accounts);
    bool stageAccounts(UnitOfWork& unit, const QStringList& accounts,
                       const std::map<QString, Decimal>& balances);
    std::vector<Identificacao> identifications(FbTransaction& tr);
    bool writeBody(TXMLConciliacoesBancarias_t root, const QStringList& accounts, QStringList& reconciled);
    bool writeIdentification(TXMLConciliacoesBancarias_t root, const Identificacao& id,
                             const QStringList& accounts, QStringList& reconciled);
    bool markSent(const QStringList& reconciled);
    void problem(const QString& line);
    void failed(const QString& message);

    generation::MonthlyEnv& m_env;
    const generation::RunContext& m_c;
    const ConciliacaoServices& m_services;
    QString m_dtfim;
    int m_entity;
    bool m_grouped = false;
    QString m_exercise;
    int m_row = -1;                                // the file-log row "DomicilioBancario"
    std::vector<std::pair<QString, Item>> m_items; // the month's staged items, by account
    bool m_errorMark = false;
};

generation::StepResult Writer::run() {
    generation::RunLog& log = m_env.log;
    m_grouped = generation::query::firstText(m_env.db, "SELECT ADP_TIPOBALANC FROM CADCLI")
                    .value_or(QString())
                    .trimmed() == QLatin1String("G");
    m_exercise =
        generation::query::firstText(m_env.db, "SELECT MEXER FROM CADCLI").value_or(QString()).trimmed();
    // One answer names the file and types the document: they must agree.
    const bool complemento = complement();
    log.setCurrentDocument(complemento ? QStringLiteral("Complemento de Conciliação Bancária")
                                       : QStringLiteral("Conciliações Bancárias Mensais"));
    const generation::DocumentNaming naming{
        .fileName = conciliacaoFileName(complemento, m_exercise, m_c.mm(), m_c.entity()),
        .schemaName = QStringLiteral("AUDESP_CONCILIACOESBANCARIASMENSAIS_") + m_services.anoLayout +
                      QStringLiteral("_A"),
        .tipoDocumento = complemento ? QStringLiteral("Complemento de Conciliações Bancárias")
                                     : QStringLiteral("Conciliações Bancárias Mensais"),
    };
    log.setSectionTotal(1);
    const int descritor = log.Insere(QStringLiteral("Descritor"));
    generation::DocumentOutput output(m_env, m_services.writer, m_c.diretorioXml, naming);
    auto root = output.create<TXMLConciliacoesBancarias_t>(
        kConciliacoesBancarias, {.anoExercicio = m_exercise,
                                 .entidade = m_c.codigoEntidadeAudesp.trimmed().toInt(),
                                 .municipio = m_c.codigoMunicipio,
                                 .dataCriacao = m_services.today,
                                 .mesExercicio = m_c.month()});
    log.stepSection();
    log.setImage(descritor, generation::LogImage::Generated);

    // A chosen account the suite's reconciliation does not return has nothing to send: the month's
    // reconciliations cannot be whole. Then nothing is written, staged or marked, and the file
    // already in the folder stays.
    const Chosen chosen = chosenAccounts();
    for (const QString& account : chosen.notReturned)
        problem(QStringLiteral("ERRO: MÓDULO CONTAS - CONTA CORRENTE - ") + account +
                QStringLiteral(" ESCOLHIDA PARA O MÊS NÃO RETORNADA PELA CONCILIAÇÃO BANCÁRIA (CONCILIA)"));
    if (!chosen.read || !chosen.notReturned.isEmpty()) {
        if (m_row >= 0)
            log.setImage(m_row, generation::LogImage::Incorrect);
        return generation::StepResult::NotWritten;
    }
    QStringList reconciled;
    if (chosen.returned.isEmpty()) {
        if (complemento && keepsComplement(output))
            return generation::StepResult::NotWritten;
        root.setDeclaracaoNegativa(QStringLiteral("Nenhum dado a declarar"));
        if (m_row >= 0)
            log.setImage(m_row, generation::LogImage::Generated);
    } else if (stage(chosen.returned) != Staging::Committed || !proceed() ||
               !writeBody(root, chosen.returned, reconciled)) {
        return generation::StepResult::NotWritten;
    }
    if (output.save() == generation::StepResult::NotWritten)
        return generation::StepResult::NotWritten;
    // The accounts are sent, and locked, only by a document on disk that is free of problems.
    if (!m_errorMark && !markSent(reconciled))
        return generation::StepResult::WrittenWithProblems;
    return m_errorMark || log.hasErrors() ? generation::StepResult::WrittenWithProblems
                                          : generation::StepResult::Written;
}

// The cancel check: the window stays live, and a confirmed cancel stops the document.
bool Writer::proceed() {
    m_env.ui().keepResponsive();
    return m_env.log.CONTINUA();
}

// Joins `account` to the run's accounts: chosen for the month ('S'), of the entity or its group,
// and taking part in the reconciliations (never a 3111 account). Every read of the document goes
// through it, so that one set of accounts decides what is staged, written, marked and locked. A
// join, not a subquery: DESCON has no index on CONTA, and the engine would scan the chart again for
// every row read.
Sql Writer::runAccounts(const Sql& account) const {
    return Sql(" INNER JOIN (SELECT DISTINCT RC.CONTA FROM DESCON_CONCILIA RC INNER JOIN DESCON RB "
               "ON RB.CONTA = RC.CONTA WHERE RC.SIT = 'S' AND RC.MES = ? AND RB.BALCO NOT LIKE '3111%' AND ",
               m_c.mm()) +
           scope(m_grouped, "RB", m_entity) + ") RUN ON RUN.CONTA = " + account + " ";
}

// Some accounts of the month already sent: the document is a complement.
bool Writer::complement() {
    return generation::query::hasRow(
        m_env.db,
        Sql("SELECT FIRST 1 1 FROM DESCON A WHERE EXISTS (SELECT Z.CONTA FROM DESCON_CONCILIA Z "
            "WHERE Z.CONTA = A.CONTA AND Z.MES = ? AND Z.SIT = 'E') AND A.BALCO NOT LIKE '3111%' AND ",
            m_c.mm()) +
            scope(m_grouped, "A", m_entity));
}

// The run's accounts, those the suite's reconciliation returns apart.
Writer::Chosen Writer::chosenAccounts() {
    ClientDataSet rows;
    Chosen chosen;
    QStringList& accounts = chosen.returned;
    chosen.read = generation::sql(m_env, rows, QStringLiteral("DomicilioBancario"),
                                  Sql("SELECT DISTINCT A.CONTA FROM CONCILIA(?) A", m_dtfim) +
                                      runAccounts("A.CONTA") + "ORDER BY 1");
    m_row = m_env.log.current();
    if (!chosen.read) {
        m_errorMark = true;
        return chosen;
    }
    for (rows.first(); !rows.eof(); rows.next())
        accounts << rows.fieldByName(QStringLiteral("CONTA")).asString();
    const QSet<QString> returned(accounts.begin(), accounts.end());
    openQuery(rows, m_env.db, Sql("SELECT B.CONTA FROM DESCON B") + runAccounts("B.CONTA") + "ORDER BY 1");
    for (rows.first(); !rows.eof(); rows.next())
        if (const QString account = rows.fieldByName(QStringLiteral("CONTA")).asString();
            !returned.contains(account))
            chosen.notReturned << account;
    return chosen;
}

// A complement with nothing new to declare does not replace one that declares accounts already
// sent: the user is told the complement in the folder stays.
bool Writer::keepsComplement(const generation::DocumentOutput& output) {
    if (!xml::holdsElement(output.filePath(), "Conciliacao"))
        return false;
    if (m_row >= 0)
        m_env.log.setImage(m_row, generation::LogImage::Generated);
    m_env.ui().warning(
        QStringLiteral("Nenhuma conta bancária foi escolhida para o mês desde o último envio: o "
                       "complemento de conciliação bancária já gravado, com as contas enviadas, "
                       "foi mantido (") +
        output.naming().fileName + QStringLiteral(")."));
    return true;
}

Writer::Staging Writer::stage(const QStringList& accounts) {
    std::map<QString, Decimal> balances; // "account/group" -> balance
    try {
        UnitOfWork unit = m_env.unitOfWork();
        {
            FbStatement st(unit.transaction(),
                           Sql("SELECT A.CONTA, A.GRUPO, CAST(SUM(A.SALDO) AS NUMERIC(14,2)) "
                               "FROM CONCILIA(?) A",
                               m_dtfim) +
                               runAccounts("A.CONTA") + "WHERE A.GRUPO IN (0,5) GROUP BY A.CONTA, A.GRUPO");
            FbResultSet rs = st.open();
            while (rs.next())
                balances[rs.asString(0) + QLatin1Char('/') + rs.asString(1)] = rs.asDecimal(2);
        }
        if (!stageAccounts(unit, accounts, balances))
            return Staging::Cancelled;
        if (unit.finish())
            return Staging::Committed;
        for (const RefusedRow& row : unit.refused())
            m_env.log.addError(QStringLiteral("ERRO: ") + row.message);
    } catch (const DbError& e) {
        m_env.log.addError(QStringLiteral("ERRO: ") + e.message());
    }
    failed(kErroGerar);
    return Staging::Failed;
}

// The reconciling items of the chosen accounts, by account: one read of the suite's procedure.
std::map<QString, std::vector<Item>> Writer::items(FbTransaction& tr, const QStringList& accounts) {
    std::map<QString, std::vector<Item>> out;
    inBlocks(accounts, [&](const Sql& list) {
        FbStatement st(
            tr,
            "SELECT A.CONTA, " + Sql(kItemKind) +
                Sql(", A.DTLAN, CASE WHEN A.NTRANSF <> 0 THEN 'DOC N.º '||COALESCE(A.CHEQN, '000000')||' - "
                    "'||"
                    "COALESCE(A.NOME, A.NOMEGRUPO)||' - TRANSF DA CONTA "
                    "'||COALESCE(EO.CONTA_XML,E.CONTAORIGEM)||"
                    "' PARA '||COALESCE(ED.CONTA_XML,E.CONTADESTINO) WHEN A.ORDPG <> 0 THEN 'DOC.FINANC. '||"
                    "COALESCE(A.CHEQN, '000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO)||' - DOC.FORNECEDOR "
                    "'||"
                    "COALESCE(D.INSMF, '000000000000000000')||' - ORDEM PAG. '||COALESCE(C.ORDPGSEQ, "
                    "'000000') "
                    "ELSE 'DOC N.º '||COALESCE(A.CHEQN, '000000')||' - '||COALESCE(A.NOME, A.NOMEGRUPO) END, "
                    "CASE WHEN A.GRUPO IN (1,4) THEN COALESCE(SUM(CAST(COALESCE(A.CREDI,0) AS "
                    "NUMERIC(18,2))) - "
                    "SUM(CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2))),0) ELSE "
                    "COALESCE(SUM(CAST(COALESCE(A.DEBIT,0) AS NUMERIC(18,2))) - "
                    "SUM(CAST(COALESCE(A.CREDI,0) AS NUMERIC(18,2))),0) END "
                    "FROM CONCILIA_AUDESP(?) A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                    "LEFT JOIN ORDPAG C ON C.ORDPG = A.ORDPG LEFT JOIN DESFOR D ON D.CODIF = C.CODIF "
                    "LEFT JOIN TRANSFERENCIA E ON E.NTRANSF = A.NTRANSF "
                    "LEFT JOIN DESCON ED ON ED.CONTA = E.CONTADESTINO "
                    "LEFT JOIN DESCON EO ON EO.CONTA = E.CONTAORIGEM "
                    "WHERE B.BALCO NOT LIKE '3111%' AND A.GRUPO IN (1,2,3,4) AND A.CONTA IN ",
                    m_dtfim) +
                list +
                " GROUP BY A.CONTA, A.GRUPO, A.NOME, A.NOMEGRUPO, A.DTLAN, A.CHEQN, A.ORDPG, D.INSMF, "
                "E.CONTAORIGEM, E.CONTADESTINO, EO.CONTA_XML, ED.CONTA_XML, A.NTRANSF, C.ORDPGSEQ");
        FbResultSet rs = st.open();
        while (rs.next())
            out[rs.asString(0)].push_back({rs.asInt(1),
                                           rs.isNull(2) ? std::nullopt : std::optional(rs.asDate(2)),
                                           rs.asString(3), rs.asDecimal(4)});
    });
    return out;
}

// The run's accounts' staged rows of the month, replaced by this run's; false when the run was
// cancelled. One statement per block of accounts for the deletions and the bank registers; the
// rows go in by blocks.
bool Writer::stageAccounts(UnitOfWork& unit, const QStringList& accounts,
                           const std::map<QString, Decimal>& balances) {
    FbTransaction& tr = unit.transaction();
    inBlocks(accounts, [&](const Sql& list) {
        for (const Sql& table : {Sql("ADP_CONCILIAMOV"), Sql("ADP_CONCILIA")})
            FbStatement(tr, "DELETE FROM " + table +
                                Sql(" WHERE EXERC = ? AND MES = ? AND CONTA_DURV IN ", m_exercise, m_c.mm()) +
                                list)
                .execute();
    });
    struct Register {
        QString banco, agencia, contaXml, dvContaXml, agenciaXml, dvAgenciaXml;
    };
    std::map<QString, Register> registers;
    inBlocks(accounts, [&](const Sql& list) {
        FbStatement descon(tr, "SELECT CONTA, BANCO, AGENCIA, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, "
                               "DVAGENCIA_XML FROM DESCON WHERE CONTA IN " +
                                   list);
        FbResultSet d = descon.open();
        while (d.next())
            registers.try_emplace(d.asString(0), Register{d.asString(1), d.asString(2), d.asString(3),
                                                          d.asString(4), d.asString(5), d.asString(6)});
    });
    const std::map<QString, std::vector<Item>> itemsOf = items(tr, accounts);

    // Accounts first, then the items of the accounts the database took; a refused row is told
    // with its account.
    std::vector<QString> addedAccounts;
    QSet<QString> refusedAccounts;
    const auto keyOf = [&](const QString& account) {
        return std::vector<std::pair<QString, FieldValue>>{
            {QStringLiteral("CONTA_DURV"), FieldValue(account)},
            {QStringLiteral("MES"), FieldValue(m_c.mm())}};
    };
    BlockInsert insert(tr, QStringLiteral("ADP_CONCILIA"),
                       {QStringLiteral("CONTA_DURV"), QStringLiteral("EXERC"), QStringLiteral("MES"),
                        QStringLiteral("BANCO"), QStringLiteral("CONTA_XML"), QStringLiteral("DV_CONTA_XML"),
                        QStringLiteral("AGENCIA_XML"), QStringLiteral("DV_AGENCIA_XML"),
                        QStringLiteral("SALDO_BANCO"), QStringLiteral("SALDO_CONTABIL")},
                       [&](std::size_t n, const DbError& e) {
                           refusedAccounts.insert(addedAccounts[n]);
                           unit.refuse(RefusedRow::of(QStringLiteral("ADP_CONCILIA"), UpdateKind::Insert,
                                                      keyOf(addedAccounts[n]), e));
                       });
    for (const QString& account : accounts) {
        if (!proceed())
            return false;
        const auto found = registers.find(account);
        if (found == registers.end()) // an account the suite no longer has is passed over
            continue;
        const Register& d = found->second;
        QString banco = d.banco.trimmed();
        if (!generation::VALIDA_BANCO(banco)) {
            m_env.log.addError(QStringLiteral("ERRO: MÓDULO CONTAS - CONTA CORRENTE - ") + account +
                               QStringLiteral(" BANCO INVÁLIDO->") + banco);
            m_env.log.setImage(m_row, generation::LogImage::Incorrect);
            m_errorMark = true;
            banco = QStringLiteral("999");
        }
        const DomicilioConciliacao dom =
            domicilioConciliacao(account, d.agencia, d.contaXml, d.dvContaXml, d.agenciaXml, d.dvAgenciaXml);
        auto balance = [&](int group) {
            const auto it = balances.find(account + QLatin1Char('/') + QString::number(group));
            return it == balances.end() ? Decimal() : it->second;
        };
        addedAccounts.push_back(account);
        insert.add({account, m_exercise, m_c.mm(), banco, dom.conta, dom.dvConta, dom.agencia, dom.dvAgencia,
                    balance(0), balance(5)});
    }
    insert.flush();

    std::vector<QString> itemAccounts;
    BlockInsert insertItem(tr, QStringLiteral("ADP_CONCILIAMOV"),
                           {QStringLiteral("CODMOV"), QStringLiteral("CONTA_DURV"), QStringLiteral("EXERC"),
                            QStringLiteral("MES"), QStringLiteral("TIPO_TAG"), QStringLiteral("DATA"),
                            QStringLiteral("HISTORICO"), QStringLiteral("VALOR")},
                           [&](std::size_t n, const DbError& e) {
                               unit.refuse(RefusedRow::of(QStringLiteral("ADP_CONCILIAMOV"),
                                                          UpdateKind::Insert, keyOf(itemAccounts[n]), e));
                           });
    for (const QString& account : accounts) {
        if (!proceed())
            return false;
        if (!registers.contains(account) || refusedAccounts.contains(account)) {
            m_env.log.stepSection();
            continue;
        }
        const auto listed = itemsOf.find(account);
        for (const Item& item : listed == itemsOf.end() ? std::vector<Item>() : listed->second) {
            const AjusteConciliacao ajuste = ajusteConciliacao(item.kind, item.value);
            itemAccounts.push_back(account);
            insertItem.add({std::int32_t(0), account, m_exercise, m_c.mm(), std::int32_t(ajuste.tipoTag),
                            item.date ? FbValue(*item.date) : FbValue(), item.history, ajuste.valor});
        }
        m_env.log.stepSection();
    }
    insertItem.flush();
    return true;
}

// The staged identifications of the run's accounts, with their summed balances.
std::vector<Identificacao> Writer::identifications(FbTransaction& tr) {
    std::vector<Identificacao> out;
    FbStatement st(tr, Sql("SELECT A.BANCO, A.CONTA_XML, A.DV_CONTA_XML, A.AGENCIA_XML, A.DV_AGENCIA_XML, "
                           "COALESCE(SUM(CAST(A.SALDO_BANCO AS NUMERIC(14,2))),0), "
                           "COALESCE(SUM(CAST(A.SALDO_CONTABIL AS NUMERIC(14,2))),0) FROM ADP_CONCILIA A") +
                           runAccounts("A.CONTA_DURV") +
                           Sql("WHERE A.EXERC = ? AND A.MES = ? GROUP BY 1,2,3,4,5 ORDER BY 1,2,3,4,5",
                               m_exercise, m_c.mm()));
    FbResultSet rs = st.open();
    while (rs.next())
        out.push_back({rs.asString(0),
                       {rs.asString(3), rs.asString(4), rs.asString(1), rs.asString(2)},
                       rs.asDecimal(5),
                       rs.asDecimal(6)});
    return out;
}

// The body from the rows this run staged for `accounts`; the accounts whose bank and books agree go
// to `reconciled`. False when the run stopped (a cancel, a failed read).
bool Writer::writeBody(TXMLConciliacoesBancarias_t root, const QStringList& accounts,
                       QStringList& reconciled) {
    generation::RunLog& log = m_env.log;
    // Read as staged: an account chosen since the staging has no row of this run.
    const QSet<QString> staged(accounts.begin(), accounts.end());
    try {
        FbTransaction tr = m_env.db.beginRead();
        const std::vector<Identificacao> ids = identifications(tr);
        // The month's staged accounts and their items, each read once for every identification.
        struct Staged {
            QString account;
            std::optional<QString> identification[5];
        };
        std::vector<Staged> rows;
        {
            FbStatement st(
                tr, Sql("SELECT Y.CONTA_DURV, Y.BANCO, Y.AGENCIA_XML, Y.DV_AGENCIA_XML, "
                        "Y.CONTA_XML, Y.DV_CONTA_XML FROM ADP_CONCILIA Y") +
                        runAccounts("Y.CONTA_DURV") +
                        Sql("WHERE Y.EXERC = ? AND Y.MES = ? ORDER BY Y.CONTA_DURV", m_exercise, m_c.mm()));
            FbResultSet rs = st.open();
            while (rs.next()) {
                Staged row{rs.asString(0), {}};
                if (!staged.contains(row.account))
                    continue;
                for (int n = 0; n < 5; ++n)
                    if (!rs.isNull(n + 1))
                        row.identification[n] = rs.asString(n + 1);
                rows.push_back(std::move(row));
            }
        }
        m_items.clear();
        {
            FbStatement st(tr, Sql("SELECT Z.CONTA_DURV, Z.TIPO_TAG, Z.HISTORICO, Z.DATA, SUM(Z.VALOR) FROM "
                                   "ADP_CONCILIAMOV Z") +
                                   runAccounts("Z.CONTA_DURV") +
                                   Sql("WHERE Z.EXERC = ? AND Z.MES = ? ", m_exercise, m_c.mm()) +
                                   "GROUP BY Z.CONTA_DURV, Z.TIPO_TAG, Z.DATA, Z.HISTORICO "
                                   "ORDER BY Z.TIPO_TAG, Z.DATA, Z.HISTORICO");
            FbResultSet rs = st.open();
            while (rs.next())
                if (QString account = rs.asString(0); staged.contains(account))
                    m_items.push_back(
                        {std::move(account),
                         {rs.asInt(1), rs.isNull(3) ? std::nullopt : std::optional(rs.asDate(3)),
                          rs.asString(2), rs.asDecimal(4)}});
        }
        tr.commit();
        for (const Identificacao& id : ids) {
            if (!proceed())
                return false;
            QStringList shared;
            for (const Staged& row : rows)
                if (matches(id, row.identification))
                    shared << row.account;
            if (!writeIdentification(root, id, shared, reconciled))
                return false;
        }
    } catch (const DbError& e) {
        log.addError(QStringLiteral("ERRO: ") + e.message());
        failed(kErroGerar);
        return false;
    }
    if (m_row >= 0)
        log.setImage(m_row, m_errorMark ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    return true;
}

// The reconciled accounts are sent, and locked up to the month's end, once their document is on
// disk. Marks that do not stand are told; the file stays, and the month is not recorded.
bool Writer::markSent(const QStringList& reconciled) {
    if (reconciled.isEmpty())
        return true;
    const QString failure = QStringLiteral(
        "ERRO: As contas bancárias conciliadas no arquivo gravado não foram marcadas como enviadas.");
    const QString lockDate =
        QStringLiteral("%1.%2.%3")
            .arg(ULTIMO_DIA_MES(m_c.month(), m_exercise.toInt()), 2, 10, QLatin1Char('0'))
            .arg(m_c.mm(), m_exercise);
    try {
        UnitOfWork unit = m_env.unitOfWork();
        FbTransaction& tr = unit.transaction();
        inBlocks(reconciled, [&](const Sql& list) {
            FbStatement(
                tr, Sql("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE MES = ? AND CONTA IN ", m_c.mm()) + list)
                .execute();
            FbStatement(tr, Sql("UPDATE DESCON SET TRAVA_CONCILIA = ? WHERE CONTA IN ", lockDate) + list)
                .execute();
        });
        if (m_env.finish(unit, failure))
            return true;
    } catch (const DbError& e) {
        m_env.log.addError(failure);
        m_env.log.addError(QStringLiteral("ERRO: ") + e.message());
    }
    if (m_row >= 0)
        m_env.log.setImage(m_row, generation::LogImage::Incorrect);
    return false;
}

// One identification's reconciliation, from the accounts of this month's document that share it;
// the accounts whose bank and books agree go to `reconciled`.
bool Writer::writeIdentification(TXMLConciliacoesBancarias_t root, const Identificacao& id,
                                 const QStringList& accounts, QStringList& reconciled) {
    TXMLConciliacao_t conciliacao = root.Conciliacao().Add();
    TXMLContaCorrenteBancaria_t_gen dom = conciliacao.DomicilioBancario();
    dom.setBanco(id.banco);
    dom.setAgencia(id.domicilio.agencia);
    if (!id.domicilio.dvAgencia.isEmpty())
        dom.setDVAgencia(id.domicilio.dvAgencia);
    dom.setContaCorrente(id.domicilio.conta);
    if (!id.domicilio.dvConta.trimmed().isEmpty())
        dom.setDVContaCorrente(id.domicilio.dvConta);
    conciliacao.setSaldoBanco(id.saldoBanco);
    conciliacao.setSaldoContabil(id.saldoContabil);

    // The items of the accounts summed by kind, date and history, in that order (the rows come
    // sorted so, one per account: equal items stand together).
    const QSet<QString> own(accounts.begin(), accounts.end());
    std::vector<Item> summed;
    for (const auto& [account, item] : m_items) {
        if (!own.contains(account))
            continue;
        if (!summed.empty() && summed.back().kind == item.kind && summed.back().date == item.date &&
            compared(summed.back().history) == compared(item.history))
            summed.back().value += item.value;
        else
            summed.push_back(item);
    }
    Decimal totals[5];
    for (const Item& item : summed) {
        if (!proceed())
            return false;
        for (const AdjustmentKind& kind : kAdjustmentKinds) {
            if (kind.tipoTag != item.kind)
                continue;
            TXMLEventoAjuste_t element = (conciliacao.*kind.list)().Add();
            element.setHistorico(item.history);
            element.setData(item.date.value_or(QDate()));
            element.setValor(item.value);
            totals[item.kind] += item.value;
        }
        if (item.date && item.date->year() > m_exercise.toInt())
            problem(QStringLiteral("Erro: A data de lançamento não pode ser superior ao exercício (Conta: ") +
                    accounts.value(0) + QLatin1Char(')'));
    }

    const Decimal bankSide = id.saldoBanco + totals[1] - totals[2];
    const Decimal bookSide = id.saldoContabil + totals[3] - totals[4];
    if (accounts.isEmpty())
        problem(QStringLiteral("Ocorreram erros na verificação da Conta Bancária: ") + id.domicilio.conta +
                QLatin1Char(' ') + id.domicilio.dvConta + QLatin1Char('.'));
    for (const QString& account : accounts) {
        if (bankSide != bookSide) {
            problem(QStringLiteral("Erro: Existe uma diferença de ") + plainCurrency(bankSide - bookSide) +
                    QStringLiteral(" na Conciliação Bancária da Conta: ") + account + QLatin1Char('.'));
            continue;
        }
        reconciled << account;
    }
    return true;
}

void Writer::problem(const QString& line) {
    m_env.log.addError(line);
    m_errorMark = true;
}

// A document that cannot stand: its box and an incorrect row; no file follows.
void Writer::failed(const QString& message) {
    if (m_row >= 0)
        m_env.log.setImage(m_row, generation::LogImage::Incorrect);
    m_env.ui().warning(message);
}

} // namespace

DomicilioConciliacao domicilioConciliacao(const QString& conta, const QString& agencia,
                                          const QString& contaXml, const QString& dvContaXml,
                                          const QString& agenciaXml, const QString& dvAgenciaXml) {
    DomicilioConciliacao d;
    const QString code = conta.trimmed();
    if (!contaXml.trimmed().isEmpty()) {
        d.conta = contaXml.trimmed();
        d.dvConta = dvContaXml.trimmed();
    } else {
        d.conta = APENAS_DIGITOS(code.left(code.size() - 1));
        d.dvConta = ULTIMO_CARACTER(code);
    }
    const QString branchDigits = APENAS_DIGITOS(agencia);
    if (!agenciaXml.trimmed().isEmpty()) {
        d.agencia = agenciaXml.trimmed();
        d.dvAgencia = dvAgenciaXml.trimmed();
    } else {
        d.agencia = ZEROS_ESQUERDA(5, branchDigits.left(4));
        d.dvAgencia = branchDigits.size() >= 6 ? branchDigits.mid(5, 1) : QStringLiteral("0");
    }
    return d;
}

AjusteConciliacao ajusteConciliacao(int tipoTag, const Decimal& valor) {
    if (!valor.isNegative())
        return {tipoTag, valor};
    static constexpr int kOpposite[] = {0, 2, 1, 4, 3};
    return {tipoTag >= 1 && tipoTag <= 4 ? kOpposite[tipoTag] : tipoTag, valor.abs()};
}

QString conciliacaoFileName(bool complemento, const QString& ano, const QString& mm, const QString& entity) {
    return QStringLiteral("AUDESP_CONCILIACAO_") +
           (complemento ? QStringLiteral("COMPLEMENTO_") : QString()) + ano + QLatin1Char('_') + mm +
           QStringLiteral("_ENT_") + entity + QStringLiteral(".XML");
}

QString plainCurrency(const Decimal& value) {
    return value.toShortestString(4);
}

generation::StepResult Conciliacao(generation::MonthlyEnv& env, const ConciliacaoServices& services,
                                   const QString& dtfim) {
    return generation::guardedDocument(env, [&] { return Writer(env, services, dtfim).run(); });
}

void addConciliacaoDocument(MonthlyDocuments& steps, std::function<ConciliacaoServices()> services) {
    addConciliacaoStep(steps,
                       [services = std::move(services)](generation::MonthlyEnv& env, const QString& dtfim) {
                           return Conciliacao(env, services(), dtfim);
                       },
                       {});
}

} // namespace audesp::monthly
