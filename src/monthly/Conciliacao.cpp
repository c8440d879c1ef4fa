#include "monthly/Conciliacao.h"

#include "bindings/ConciliacoesBancarias.h"
#include "bindings/DocumentHeader.h"
#include "bindings/DocumentWriter.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/UnitOfWork.h"
#include "core/db/BlockInsert.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/settings/FileWrite.h"
#include "core/text/Utils.h"
#include "generation/BankAccountKey.h"
#include "generation/CourtCodes.h"
#include "generation/DocumentOutput.h"
#include "generation/MonthlyEnv.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "generation/WrittenDocuments.h"
#include "monthly/BalanceGrouping.h"
#include "monthly/MonthlyDocuments.h"
#include "monthly/PreparaDocumentos.h"
#include "trialbalance/JournalSelection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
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

// The rows of the run (`column` the company code of a DESCON or journal row), with the entity's
// company code bound: the entity's own, or in grouped mode those of every entity sharing its court
// code.
Sql scopeOf(bool grouped, const Sql& column, int entity) {
    return column + (grouped ? Sql(" IN (SELECT X.EMPRESA FROM TABEMPRESA X WHERE X.CODAUDESP = "
                                   "(SELECT Z.CODAUDESP FROM TABEMPRESA Z WHERE Z.EMPRESA = ?)) ",
                                   std::int32_t(entity))
                             : Sql(" = ? ", std::int32_t(entity)));
}
// The bank accounts (DESCON `alias`) of the run.
Sql scope(bool grouped, const Sql& alias, int entity) {
    return scopeOf(grouped, alias + ".EMPRESA", entity);
}

struct Identificacao {
    QString banco;
    DomicilioConciliacao domicilio;
    Decimal saldoBanco;
    Decimal saldoContabil;
};

using generation::BankKey;
using generation::bankKey;
using generation::sameBankAccount;

// The journal's balances at the month's end by bank account (as bankKey names it) and chart account.
using JournalBalances = std::map<BankKey, std::map<QString, Decimal>>;

// The journal's balance of the account `id` names, on the chart accounts `charts` its suite
// accounts carry (DESCON.BALCO_TCE), as the detail keys its bank items; on every chart account of
// the bank domicile where none says which. The register says what the account is carried on today:
// a month whose journal does not yet carry the account on that chart account (it was moved there
// later) is that month's, on the chart accounts its journal carries it on.
Decimal journalBalanceOf(const JournalBalances& journal, const Identificacao& id,
                         const QSet<QString>& charts) {
    const BankKey key = bankKey(id.banco, id.domicilio.agencia, id.domicilio.conta, id.domicilio.dvConta);
    const auto eachOfTheAccount = [&](const auto& take) {
        for (auto at = journal.lower_bound({key[0], key[1], key[2], QString()});
             at != journal.end() && at->first[0] == key[0] && at->first[1] == key[1] &&
             at->first[2] == key[2];
             ++at)
            if (sameBankAccount(key, at->first))
                for (const auto& [chart, balance] : at->second)
                    take(chart, balance);
    };
    bool carried = false;
    eachOfTheAccount(
        [&](const QString& chart, const Decimal&) { carried = carried || charts.contains(chart); });
    Decimal sum;
    eachOfTheAccount([&](const QString& chart, const Decimal& balance) {
        if (!carried || charts.contains(chart))
            sum += balance;
    });
    return sum;
}

// The journal's bank accounts that came closest to the one `id` names, where the journal holds
// none of its balance: the same bank with the same number or the same branch, each with its chart
// accounts and balances; at most five.
QString closestInJournal(const JournalBalances& journal, const Identificacao& id) {
    const BankKey key = bankKey(id.banco, id.domicilio.agencia, id.domicilio.conta, id.domicilio.dvConta);
    QStringList named;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const auto& [other, charts] : journal) {
        if (other[0] != key[0] || (other[1] != key[1] && other[2] != key[2]) || sameBankAccount(key, other))
            continue;
        for (const auto& [chart, balance] : charts)
            named << QStringLiteral("agência %1, conta corrente %2%3, conta contábil %4: %5")
                         .arg(other[1], other[2],
                              other[3].isEmpty() ? QString() : QLatin1Char('-') + other[3], chart,
                              differenceText(balance));
    }
    if (named.isEmpty())
        return QString();
    const qsizetype more = named.size() - 5;
    named = named.mid(0, 5);
    return QStringLiteral(" O Diário tem neste banco: ") + named.join(QStringLiteral("; ")) +
           (more > 0 ? QStringLiteral("; e mais %1").arg(more) : QString()) + QLatin1Char('.');
}

// Trailing blanks do not count when the database compares texts.
QString compared(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// "a conta 12345-6", "as contas 12345-6 e 5555-0".
QString accountList(const QStringList& accounts) {
    if (accounts.size() == 1)
        return QStringLiteral("a conta ") + accounts[0];
    return QStringLiteral("as contas ") + accounts.mid(0, accounts.size() - 1).join(QStringLiteral(", ")) +
           QStringLiteral(" e ") + accounts.back();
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

// The marks of a written reconciliation: its accounts sent and locked at the month's end, and the
// record of its file. Holds copies of what it writes, so that it may run after its document.
struct SentMarks {
    FbAttachment& db;
    generation::RunLog& log;
    QStringList reconciled;
    QString mm;
    int month = 0;
    QString exercise;
    int entity = 0;
    bool sendRecord = false;
    QString digest;
    QString fileName;
    int lockTimeout = 5;
    int row = -1; // the file-log row to mark incorrect when the marks fail

    // Whether the marks stand (committed, or joined to the unit open in the present).
    bool write() const;
    QStringList heldAccounts() const;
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
    bool monthSent();
    struct Chosen {
        bool read = false;       // the suite's reconciliation answered
        QStringList returned;    // by the suite's reconciliation, in code order
        QStringList notReturned; // chosen all the same
    };
    Chosen chosenAccounts();
    bool holdsSentFigures(const QString& file, const QString& digest);
    bool nameWentOut(const QString& fileName);
    generation::StepResult nothingNew(const generation::DocumentOutput& output);
    QString keptMessage(const QString& kept, const QString& fileName, const QStringList& accounts) const;
    enum class Staging { Committed, Failed, Cancelled };
    Staging stage(const QStringList& accounts);
    std::map<QString, std::vector<Item>> items(FbTransaction& tr, const QStringList& accounts);
    bool stageAccounts(UnitOfWork& unit, FbTransaction& read, const QStringList& accounts,
                       const std::map<QString, Decimal>& balances);
    JournalBalances journalBalances();
    std::map<QString, QString> chartAccounts();
    bool writeBody(TXMLConciliacoesBancarias_t root, QStringList& reconciled);
    bool writeIdentification(TXMLConciliacoesBancarias_t root, const Identificacao& id,
                             const QStringList& accounts, QStringList& reconciled,
                             const std::optional<Decimal>& journal, const QString& closest);
    bool markSent(const QStringList& reconciled, generation::DocumentOutput& output);
    void tellWrittenBeforeCancel(const generation::DocumentOutput& output, const QStringList& reconciled);
    void problem(const QString& line);
    void failed(const QString& message);

    generation::MonthlyEnv& m_env;
    const generation::RunContext& m_c;
    const ConciliacaoServices& m_services;
    QString m_dtfim;
    int m_entity;
    bool m_grouped = false;
    bool m_complement = false;
    QString m_exercise;
    // Whether the database keeps the record of the documents sent (ADP_CONCILIA_ENVIO): a year
    // database the suite has not upgraded yet lacks it, and the accounts' marks alone then say what
    // went out, as they did before the record.
    bool m_sendRecord = false;
    int m_row = -1; // the file-log row "DomicilioBancario"
    // What this run staged, as it staged it: each account's identification and balances, and its
    // items. The document declares these, whatever another workstation stages meanwhile.
    std::vector<std::pair<QString, Identificacao>> m_staged;
    std::vector<std::pair<QString, Item>> m_items;
    QSet<QString> m_invalidBank; // staged under bank 999, already told
    bool m_errorMark = false;
    bool m_deferred = false; // the marks wait for the run's records
};

generation::StepResult Writer::run() {
    generation::RunLog& log = m_env.log;
    m_grouped = readBalanceGrouping(m_env.db).grouped;
    m_exercise =
        generation::query::firstText(m_env.db, "SELECT MEXER FROM CADCLI").value_or(QString()).trimmed();
    m_sendRecord = generation::query::tableExists(m_env.db, QStringLiteral("ADP_CONCILIA_ENVIO"));
    // One answer names the file and types the document: they must agree.
    m_complement = monthSent();
    const generation::DocumentNaming naming{
        .fileName = conciliacaoFileName(m_complement, m_exercise, m_c.mm(), m_c.entity()),
        .schemaName = QStringLiteral("AUDESP_CONCILIACOESBANCARIASMENSAIS_") + m_services.anoLayout +
                      QStringLiteral("_A"),
        .tipoDocumento = m_complement ? QStringLiteral("Complemento de Conciliações Bancárias")
                                      : QStringLiteral("Conciliações Bancárias Mensais"),
    };
    // The log's rows name the file being written, as every other document's do.
    log.setCurrentDocument(naming.fileName);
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
    // No run takes from the folder the reconciliation of a month that went out: with nothing new
    // to declare the file that went out stays as it is (and with it the month's record), and a new
    // document keeps it beside (see DocumentOutput::save).
    if (chosen.returned.isEmpty()) {
        if (const QFileInfo file(output.filePath());
            (file.exists() && holdsSentFigures(output.filePath(), {})) || nameWentOut(naming.fileName))
            return nothingNew(output);
        // A month that went out has nothing to complement when no account was chosen since: no
        // complement is written, empty or not (the negative declaration is a month's first send).
        if (m_complement)
            return nothingNew(output);
        // Declared again in the present: accounts the suite returns for the month, that nobody chose,
        // go out as nothing to declare only on the user's yes.
        if (const QStringList left = accountsANegativeDeclarationLeavesOut(m_env.db, m_c);
            !left.isEmpty() && !m_c.negativeDeclarationConfirmed) {
            problem(
                QStringLiteral("ERRO: Nenhuma conta bancária foi escolhida para o mês, e a conciliação do "
                               "módulo Contas traz ") +
                accountList(left) +
                QStringLiteral(": a declaração negativa não foi gravada. Escolha as contas em "
                               "\"Conciliação Bancária\" e gere a conciliação novamente."));
            if (m_row >= 0)
                log.setImage(m_row, generation::LogImage::Incorrect);
            return generation::StepResult::NotWritten;
        }
        root.setDeclaracaoNegativa(QStringLiteral("Nenhum dado a declarar"));
        if (m_row >= 0)
            log.setImage(m_row, generation::LogImage::Generated);
    } else if (stage(chosen.returned) != Staging::Committed || !proceed() || !writeBody(root, reconciled)) {
        return generation::StepResult::NotWritten;
    }
    // Decided again in the present as the file is about to go: a month another workstation sent
    // meanwhile is no longer this document's to write.
    if (monthSent() != m_complement) {
        problem(QStringLiteral("ERRO: Outra estação gerou a conciliação bancária de ") +
                generation::monthText(m_c.month()) + QStringLiteral(" de ") + m_exercise +
                QStringLiteral(" durante esta geração: o arquivo ") + naming.fileName +
                QStringLiteral(" não foi gravado e nada foi marcado como enviado. Gere a conciliação "
                               "novamente."));
        if (m_row >= 0)
            log.setImage(m_row, generation::LogImage::Incorrect);
        return generation::StepResult::NotWritten;
    }
    output.setAlsoSent(
        [this](const QString& path, const QString& digest) { return holdsSentFigures(path, digest); });
    output.setKeptMessage([this, &naming, accounts = chosen.returned](const QString& kept) {
        return keptMessage(kept, naming.fileName, accounts);
    });
    if (output.save() == generation::StepResult::NotWritten) {
        m_errorMark = true;
        return generation::StepResult::NotWritten;
    }
    // The accounts are sent, and locked, only by a document on disk that is free of problems.
    if (!m_errorMark && !markSent(reconciled, output))
        return generation::StepResult::WrittenWithProblems;
    if (m_errorMark || log.hasErrors())
        return generation::StepResult::WrittenWithProblems;
    // A Cancel clicked while the file was saved is seen only now, with the file and its marks in
    // place: the run stops, and the user knows what it left.
    m_env.ui().keepResponsive();
    if (m_env.cancelRequested())
        tellWrittenBeforeCancel(output, reconciled);
    return generation::StepResult::Written;
}

// The cancel check: the window stays live, and a confirmed cancel stops the document.
bool Writer::proceed() {
    m_env.ui().keepResponsive();
    return m_env.log.CONTINUA();
}

// Joins `account` to the run's accounts: chosen for the month ('S'), of the entity or its group,
// and taking part in the reconciliations (never a 3111 account). Only the first read goes through
// it: the set it finds then is the run's, whatever is chosen elsewhere meanwhile. A join, not a
// subquery: DESCON has no index on CONTA, and the engine would scan the chart again for every row
// read.
Sql Writer::runAccounts(const Sql& account) const {
    return Sql(" INNER JOIN (SELECT DISTINCT RC.CONTA FROM DESCON_CONCILIA RC INNER JOIN DESCON RB "
               "ON RB.CONTA = RC.CONTA WHERE RC.SIT = 'S' AND RC.MES = ? AND RB.BALCO NOT LIKE '3111%' AND ",
               m_c.mm()) +
           scope(m_grouped, "RB", m_entity) + ") RUN ON RUN.CONTA = " + account + " ";
}

// Whether the month was sent for the entity (or its group): a document of the month recorded as
// sent, or an account marked sent for the month whatever its chart account is now. Then the
// document is a complement. Every file holdsSentFigures() keeps makes this true: a month that went
// out never goes out again as the month's first document. Read in the present, whatever the run's
// moment: it decides the file and is decided again before the file goes.
bool Writer::monthSent() {
    return (m_sendRecord &&
            generation::query::hasRowInPresent(
                m_env.db,
                Sql("SELECT FIRST 1 1 FROM ADP_CONCILIA_ENVIO R WHERE R.EXERC = ? AND R.MES = ? AND ",
                    m_exercise, m_c.mm()) +
                    scope(m_grouped, "R", m_entity))) ||
           generation::query::hasRowInPresent(
               m_env.db,
               Sql("SELECT FIRST 1 1 FROM DESCON A WHERE EXISTS (SELECT Z.CONTA FROM DESCON_CONCILIA Z "
                   "WHERE Z.CONTA = A.CONTA AND Z.MES = ? AND Z.SIT = 'E') AND ",
                   m_c.mm()) +
                   scope(m_grouped, "A", m_entity));
}

// The run's accounts, fixed here: an account chosen elsewhere while the run works is none of its,
// and every later statement reads, writes, marks and locks these alone. Those the suite's
// reconciliation does not return are set apart.
Writer::Chosen Writer::chosenAccounts() {
    ClientDataSet rows;
    Chosen chosen;
    QStringList run;
    openQuery(rows, m_env.db,
              Sql("SELECT DISTINCT B.CONTA FROM DESCON B") + runAccounts("B.CONTA") + "ORDER BY 1");
    for (rows.first(); !rows.eof(); rows.next())
        run << rows.fieldByName(QStringLiteral("CONTA")).asString();
    chosen.read = generation::sql(m_env, rows, QStringLiteral("DomicilioBancario"),
                                  Sql("SELECT DISTINCT A.CONTA FROM CONCILIA(?) A", m_dtfim) +
                                      runAccounts("A.CONTA") + "ORDER BY 1");
    m_row = m_env.log.current();
    if (!chosen.read) {
        m_errorMark = true;
        return chosen;
    }
    QSet<QString> returned;
    for (rows.first(); !rows.eof(); rows.next())
        returned.insert(rows.fieldByName(QStringLiteral("CONTA")).asString());
    for (const QString& account : run)
        (returned.contains(account) ? chosen.returned : chosen.notReturned) << account;
    return chosen;
}

// Whether the file in the folder went out: its bytes (`digest`; empty: read here) are those of a
// document of the month recorded as sent, whatever has since become of its accounts' marks (an
// unlock, a chart account changed). A file written before that record was kept counts as sent when
// it declares the reconciliation of an account marked sent in the month, of the entity or its group
// whatever its chart account now: an identification that the account's staged row of the month
// carries. A sent account without a staged row, or a file that cannot be read, counts as declared:
// nothing sent is risked on a doubt. Read in the present.
bool Writer::holdsSentFigures(const QString& file, const QString& digest) {
    if (!QFileInfo(file).isFile())
        return false;
    QString known = digest;
    if (QFile bytes(file); known.isEmpty() && bytes.open(QIODevice::ReadOnly))
        known = generation::WrittenDocuments::digestOf(bytes.readAll());
    if (m_sendRecord && !known.isEmpty() &&
        generation::query::hasRowInPresent(
            m_env.db, Sql("SELECT FIRST 1 1 FROM ADP_CONCILIA_ENVIO WHERE EXERC = ? AND MES = ? AND "
                          "RESUMO = ?",
                          m_exercise, m_c.mm(), known)))
        return true;
    struct Sent {
        bool staged = false;
        std::optional<QString> identification[5];
    };
    std::vector<Sent> sent;
    {
        FbTransaction tr = m_env.db.beginPresentRead();
        FbStatement st(tr,
                       Sql("SELECT Y.CONTA_DURV, Y.BANCO, Y.AGENCIA_XML, Y.DV_AGENCIA_XML, Y.CONTA_XML, "
                           "Y.DV_CONTA_XML FROM DESCON_CONCILIA C INNER JOIN DESCON A ON A.CONTA = C.CONTA "
                           "LEFT JOIN ADP_CONCILIA Y ON Y.CONTA_DURV = C.CONTA AND Y.EXERC = ? AND "
                           "Y.MES = C.MES WHERE C.MES = ? AND C.SIT = 'E' AND ",
                           m_exercise, m_c.mm()) +
                           scope(m_grouped, "A", m_entity));
        FbResultSet rs = st.open();
        while (rs.next()) {
            Sent row;
            row.staged = !rs.isNull(0);
            for (int n = 0; n < 5; ++n)
                if (!rs.isNull(n + 1))
                    row.identification[n] = rs.asString(n + 1);
            sent.push_back(std::move(row));
        }
        tr.commit();
    }
    if (sent.empty())
        return false;
    const auto declared = xml::elementsTexts(file, "DomicilioBancario");
    if (!declared)
        return true;
    for (const xml::ElementTexts& texts : *declared) {
        const auto text = [&](const char* name) {
            const auto it = texts.find(QString::fromLatin1(name));
            return it == texts.end() ? QString() : it->second;
        };
        const Identificacao id{
            text("Banco"),
            {text("Agencia"), text("DVAgencia"), text("ContaCorrente"), text("DVContaCorrente"), {}},
            {},
            {}};
        for (const Sent& account : sent)
            if (!account.staged || matches(id, account.identification))
                return true;
    }
    return false;
}

// Whether a document that went out took `fileName` (a reconciliation that marked accounts sent, or
// any document of that name recorded as sent, the negative declaration among them), whatever the
// folder holds under it now.
bool Writer::nameWentOut(const QString& fileName) {
    if (m_sendRecord && generation::query::hasRowInPresent(
                            m_env.db, Sql("SELECT FIRST 1 1 FROM ADP_CONCILIA_ENVIO WHERE EXERC = ? "
                                          "AND MES = ? AND ARQUIVO = ?",
                                          m_exercise, m_c.mm(), fileName)))
        return true;
    return m_env.written && m_env.written->kept() &&
           generation::query::hasRowInPresent(
               m_env.db,
               Sql("SELECT FIRST 1 1 FROM ADP_XML_GRAVADO WHERE ARQUIVO = ? AND ENVIADO = 'S'", fileName));
}

// Nothing new to declare in a month that went out: what stands at the name stays as it is (no
// negative declaration takes the name of a document that went out), the month keeps its record
// of the reconciliation, and the user is told.
generation::StepResult Writer::nothingNew(const generation::DocumentOutput& output) {
    if (m_row >= 0)
        m_env.log.setImage(m_row, generation::LogImage::Generated);
    if (m_env.standing)
        *m_env.standing << QStringLiteral("CONCILIA");
    const QString name = output.naming().fileName;
    if (m_complement && !QFileInfo::exists(output.filePath()) && !nameWentOut(name))
        m_env.ui().warning(QStringLiteral("Nenhuma conta bancária foi escolhida para o mês desde o envio da "
                                          "conciliação bancária: nenhum complemento foi gravado."));
    else if (!QFileInfo::exists(output.filePath()))
        m_env.ui().warning(
            QStringLiteral("Nenhuma conta bancária nova foi escolhida para o mês, e o arquivo ") + name +
            QStringLiteral(", que foi enviado, não está mais na pasta de saída: nenhum arquivo "
                           "tomou o seu nome."));
    else
        m_env.ui().warning(
            (m_complement
                 ? QStringLiteral("Nenhuma conta bancária foi escolhida para o mês desde o último envio: o "
                                  "complemento de conciliação bancária já gravado, com as contas enviadas, "
                                  "foi mantido (")
                 : QStringLiteral("Nenhuma conta bancária escolhida para o mês participa da conciliação: a "
                                  "conciliação bancária já enviada foi mantida (")) +
            name + QStringLiteral(")."));
    return generation::StepResult::NotWritten;
}

// The file that stood at the name was kept as `kept`: what the new file holds.
QString Writer::keptMessage(const QString& kept, const QString& fileName, const QStringList& accounts) const {
    QString held;
    if (accounts.isEmpty())
        held = QStringLiteral("não declara conta bancária");
    else if (accounts.size() == 1)
        held = QStringLiteral("traz a conta bancária ") + accounts[0];
    else
        held = QStringLiteral("traz as contas bancárias ") +
               accounts.mid(0, accounts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
               accounts.back();
    return (m_complement
                ? QStringLiteral("O complemento de conciliação bancária que estava na pasta de saída foi "
                                 "mantido como ")
                : QStringLiteral("A conciliação bancária que estava na pasta de saída foi mantida como ")) +
           kept + QStringLiteral("; o novo arquivo ") + fileName + QLatin1Char(' ') + held + QLatin1Char('.');
}

Writer::Staging Writer::stage(const QStringList& accounts) {
    std::map<QString, Decimal> balances; // "account/group" -> balance
    m_staged.clear();
    m_items.clear();
    try {
        // The figures come from the run's moment; the staged rows record what the document
        // declares, beside the marks, in the present (see Moment).
        FbTransaction read = m_env.db.beginRead();
        UnitOfWork unit(presentWrite, m_env.db);
        inBlocks(accounts, [&](const Sql& list) {
            FbStatement st(read, Sql("SELECT A.CONTA, A.GRUPO, CAST(SUM(A.SALDO) AS NUMERIC(14,2)) "
                                     "FROM CONCILIA(?) A WHERE A.GRUPO IN (0,5) AND A.CONTA IN ",
                                     m_dtfim) +
                                     list + " GROUP BY A.CONTA, A.GRUPO");
            FbResultSet rs = st.open();
            while (rs.next())
                balances[rs.asString(0) + QLatin1Char('/') + rs.asString(1)] = rs.asDecimal(2);
        });
        if (!stageAccounts(unit, read, accounts, balances))
            return Staging::Cancelled;
        if (unit.finish())
            return Staging::Committed;
        for (const RefusedRow& row : unit.refused())
            m_env.log.addError(QStringLiteral("ERRO: ") + row.message);
    } catch (const DbError& e) {
        // The engine's words in Portuguese, with what to do (a lock conflict in the suite's
        // procedures, a connection lost).
        m_env.log.addError(QStringLiteral("ERRO: ") + engineRefusal(e.message()));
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
bool Writer::stageAccounts(UnitOfWork& unit, FbTransaction& read, const QStringList& accounts,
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
        FbStatement descon(read, "SELECT CONTA, BANCO, AGENCIA, CONTA_XML, DV_CONTA_XML, AGENCIA_XML, "
                                 "DVAGENCIA_XML FROM DESCON WHERE CONTA IN " +
                                     list);
        FbResultSet d = descon.open();
        while (d.next())
            registers.try_emplace(d.asString(0), Register{d.asString(1), d.asString(2), d.asString(3),
                                                          d.asString(4), d.asString(5), d.asString(6)});
    });
    const std::map<QString, std::vector<Item>> itemsOf = items(read, accounts);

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
        if (const QString refused = generation::BANCO_RECUSADO(banco); !refused.isEmpty()) {
            m_env.log.addError(QStringLiteral("ERRO: MÓDULO CONTAS - CONTA CORRENTE - ") + account + refused);
            m_env.log.setImage(m_row, generation::LogImage::Incorrect);
            m_errorMark = true;
            m_invalidBank.insert(account);
            banco = QStringLiteral("999");
        }
        const DomicilioConciliacao dom =
            domicilioConciliacao(account, d.agencia, d.contaXml, d.dvContaXml, d.agenciaXml, d.dvAgenciaXml);
        if (!dom.problem.isEmpty()) {
            m_env.log.addError(QStringLiteral("ERRO: MÓDULO CONTAS - CONTA CORRENTE - ") + account +
                               QStringLiteral(": ") + dom.problem);
            m_env.log.setImage(m_row, generation::LogImage::Incorrect);
            m_errorMark = true;
        }
        auto balance = [&](int group) {
            const auto it = balances.find(account + QLatin1Char('/') + QString::number(group));
            return it == balances.end() ? Decimal() : it->second;
        };
        addedAccounts.push_back(account);
        m_staged.push_back({account, Identificacao{banco, dom, balance(0), balance(5)}});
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
            m_items.push_back({account, {ajuste.tipoTag, item.date, item.history, ajuste.valor}});
            insertItem.add({std::int32_t(0), account, m_exercise, m_c.mm(), std::int32_t(ajuste.tipoTag),
                            item.date ? FbValue(*item.date) : FbValue(), item.history, ajuste.valor});
        }
        m_env.log.stepSection();
    }
    insertItem.flush();
    return true;
}

// The body from the rows this run staged, as it staged them, one Conciliacao per identification
// in the order of its columns; the accounts whose bank and books agree go to `reconciled`. False
// when the run stopped (a cancel).
bool Writer::writeBody(TXMLConciliacoesBancarias_t root, QStringList& reconciled) {
    struct Shared {
        Identificacao id; // balances summed over the accounts
        QStringList accounts;
    };
    // By bank, account and its digit, branch and its digit, as the database compares texts (a
    // digit left empty or null alike).
    std::map<std::array<QString, 5>, Shared> ids;
    for (const auto& [account, row] : m_staged) {
        const std::array<QString, 5> key{compared(row.banco), compared(row.domicilio.conta),
                                         compared(row.domicilio.dvConta), compared(row.domicilio.agencia),
                                         compared(row.domicilio.dvAgencia)};
        const auto [it, added] = ids.try_emplace(key, Shared{row, {}});
        if (!added) {
            it->second.id.saldoBanco += row.saldoBanco;
            it->second.id.saldoContabil += row.saldoContabil;
        }
        it->second.accounts << account;
    }
    // By kind, date (none first) and history: equal items of the accounts of one identification
    // stand together.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        const Item& x = a.second;
        const Item& y = b.second;
        if (x.kind != y.kind)
            return x.kind < y.kind;
        if (x.date != y.date)
            return x.date < y.date;
        return compared(x.history) < compared(y.history);
    });
    const JournalBalances journal = journalBalances();
    const std::map<QString, QString> charts = chartAccounts();
    for (auto& [key, shared] : ids) {
        if (!proceed())
            return false;
        shared.accounts.sort();
        // An account staged under another bank than its own was told already: its journal rows
        // cannot be found under the bank it went out with.
        const bool invalidBank = std::any_of(shared.accounts.begin(), shared.accounts.end(),
                                             [&](const QString& a) { return m_invalidBank.contains(a); });
        std::optional<Decimal> booked;
        QString closest;
        if (!invalidBank) {
            QSet<QString> own;
            for (const QString& account : shared.accounts)
                if (const auto chart = charts.find(compared(account));
                    chart != charts.end() && !chart->second.isEmpty())
                    own.insert(chart->second);
            booked = journalBalanceOf(journal, shared.id, own);
            if (*booked != shared.id.saldoContabil)
                closest = closestInJournal(journal, shared.id);
        }
        if (!writeIdentification(root, shared.id, shared.accounts, reconciled, booked, closest))
            return false;
    }
    if (m_row >= 0)
        m_env.log.setImage(m_row,
                           m_errorMark ? generation::LogImage::Incorrect : generation::LogImage::Generated);
    return true;
}

// The reconciled accounts are sent, and locked up to the month's end (a lock already later stays),
// once their document is on disk. In a monthly run they are written with the run's records, in
// the same transaction (nothing is marked sent when the month is not recorded); alone, at once. A
// row another workstation holds is waited for a few seconds only; marks that do not stand are
// told, the held accounts by name; the file stays, and the month is not recorded.
bool Writer::markSent(const QStringList& reconciled, generation::DocumentOutput& output) {
    if (reconciled.isEmpty())
        return true;
    SentMarks marks{.db = m_env.db,
                    .log = m_env.log,
                    .reconciled = reconciled,
                    .mm = m_c.mm(),
                    .month = m_c.month(),
                    .exercise = m_exercise,
                    .entity = m_entity,
                    .sendRecord = m_sendRecord,
                    .digest = output.writtenDigest().isEmpty()
                                  ? generation::WrittenDocuments::digestOf(m_services.writer.documentBytes(
                                        output.document(), output.naming().periodSuffix))
                                  : output.writtenDigest(),
                    .fileName = output.naming().fileName,
                    .lockTimeout = m_services.markingLockTimeout,
                    .row = m_row};
    if (m_env.written) {
        m_deferred = true;
        m_env.written->atRecording([marks = std::move(marks)] { return marks.write(); });
        return true;
    }
    return marks.write();
}

bool SentMarks::write() const {
    const QString failure = QStringLiteral(
        "ERRO: As contas bancárias conciliadas no arquivo gravado não foram marcadas como enviadas.");
    const int year = exercise.toInt();
    const QDate lock(year, month, ULTIMO_DIA_MES(month, year));
    try {
        UnitOfWork unit(presentWrite, db, LockWait::atMost(lockTimeout));
        FbTransaction& tr = unit.transaction();
        std::uint64_t marked = 0;
        inBlocks(reconciled, [&](const Sql& list) {
            marked +=
                FbStatement(tr, Sql("UPDATE DESCON_CONCILIA SET SIT = 'E' WHERE MES = ? AND CONTA IN ", mm) +
                                    list)
                    .execute();
            FbStatement(tr, Sql("UPDATE DESCON SET TRAVA_CONCILIA = ? WHERE (TRAVA_CONCILIA IS NULL OR "
                                "TRAVA_CONCILIA < ?) AND CONTA IN ",
                                lock, lock) +
                                list)
                .execute();
        });
        // An account whose choice another workstation removed while the run worked is in the
        // file all the same: it is sent, and its row says so, whatever the run's reads saw.
        if (marked < std::uint64_t(reconciled.size())) {
            QSet<QString> present;
            inBlocks(reconciled, [&](const Sql& list) {
                FbStatement st(tr, Sql("SELECT CONTA FROM DESCON_CONCILIA WHERE MES = ? AND CONTA IN ", mm) +
                                       list);
                FbResultSet rs = st.open();
                while (rs.next())
                    present.insert(rs.asString(0));
            });
            FbStatement restore(tr,
                                "UPDATE OR INSERT INTO DESCON_CONCILIA (CONTA, MES, SIT) VALUES (?, ?, 'E') "
                                "MATCHING (CONTA, MES)");
            for (const QString& account : reconciled) {
                if (present.contains(account))
                    continue;
                restore.set(0, account);
                restore.set(1, mm);
                restore.execute();
            }
        }
        // The record of the file that went out, by which it is kept whatever becomes of its marks.
        if (sendRecord)
            FbStatement(
                tr,
                Sql("UPDATE OR INSERT INTO ADP_CONCILIA_ENVIO (EMPRESA, EXERC, MES, RESUMO, ARQUIVO) VALUES "
                    "(?, ?, ?, ?, ?) MATCHING (EMPRESA, EXERC, MES, RESUMO)",
                    std::int32_t(entity), exercise, mm, digest, fileName))
                .execute();
        if (unit.finish())
            return true;
        log.addError(failure);
        for (const RefusedRow& refused : unit.refused())
            log.addError(QStringLiteral("ERRO: ") + refused.message);
    } catch (const DbError& e) {
        log.addError(failure);
        if (e.lockConflict()) {
            const QStringList held = heldAccounts();
            log.addError(
                (held.isEmpty() ? QStringLiteral("ERRO: Uma conta bancária conciliada estava bloqueada")
                 : held.size() == 1
                     ? QStringLiteral("ERRO: A conta bancária ") + held[0] + QStringLiteral(" está bloqueada")
                     : QStringLiteral("ERRO: As contas bancárias ") + held.join(QStringLiteral(", ")) +
                           QStringLiteral(" estão bloqueadas")) +
                QStringLiteral(" por outra estação: nenhuma conta foi marcada como enviada. Gere a "
                               "conciliação do mês novamente."));
        } else {
            log.addError(QStringLiteral("ERRO: ") + engineRefusal(e.message()));
        }
    }
    if (row >= 0)
        log.setImage(row, generation::LogImage::Incorrect);
    return false;
}

// The accounts whose rows another transaction holds now, found by trying the marks' writes on
// each without waiting; nothing of the tries stays.
QStringList SentMarks::heldAccounts() const {
    QStringList held;
    try {
        FbTransaction tr = db.beginPresent(LockWait::none());
        for (const QString& account : reconciled) {
            try {
                FbStatement(
                    tr, Sql("UPDATE DESCON_CONCILIA SET SIT = SIT WHERE MES = ? AND CONTA = ?", mm, account))
                    .execute();
                FbStatement(tr,
                            Sql("UPDATE DESCON SET TRAVA_CONCILIA = TRAVA_CONCILIA WHERE CONTA = ?", account))
                    .execute();
            } catch (const DbError& e) {
                if (!e.lockConflict())
                    throw;
                held << account;
            }
        }
        tr.rollback();
    } catch (const DbError&) {
        // Which accounts were held cannot be told; the marks' failure already is.
    }
    return held;
}

// The file reached the disk before the cancel was seen: what it holds is marked as sent.
void Writer::tellWrittenBeforeCancel(const generation::DocumentOutput& output,
                                     const QStringList& reconciled) {
    const QString written = QStringLiteral("O arquivo ") + output.naming().fileName +
                            QStringLiteral(" da conciliação bancária foi gravado");
    // Marks that wait for the run's records are not written: a cancelled run records nothing.
    if (m_deferred) {
        m_env.ui().warning(written +
                           QStringLiteral(" antes de a operação ser cancelada; nenhuma conta foi marcada "
                                          "como enviada."));
        return;
    }
    m_env.ui().warning(
        written +
        (reconciled.isEmpty() ? QString()
         : reconciled.size() == 1
             ? QStringLiteral(" e a conta bancária ") + reconciled[0] +
                   QStringLiteral(" foi marcada como enviada")
             : QStringLiteral(" e as contas bancárias conciliadas nele foram marcadas como enviadas")) +
        QStringLiteral(" antes de a operação ser cancelada."));
}

// The journal's balance of each bank account at the month's end, as the month's trial balance and
// current-account detail take it (the run's entities, the entries of the month's window, the chart
// accounts that carry the bank domicile detail), read at the run's moment like the suite's
// reconciliation. By the bank identification the journal's rows carry.
JournalBalances Writer::journalBalances() {
    JournalBalances out;
    const int year = m_exercise.toInt();
    const trialbalance::PeriodBounds bounds = trialbalance::periodBounds(m_c.month(), year);
    FbTransaction tr = m_env.db.beginRead();
    // From the few chart accounts through the journal's account index alone (the outer join keeps
    // that order; "+ 0" keeps the entity and date indexes out): the entity's or the year's entries
    // would be nearly the whole journal.
    FbStatement st(tr, "SELECT B.BANCO, B.AGENCIA, B.CONTA_XML, B.DVCONTA_XML, TRIM(C.BALCO), "
                       "SUM(COALESCE(B.DEBIT, 0) - COALESCE(B.CREDI, 0)) FROM CONPLA_TCE C LEFT JOIN "
                       "CONDIA_TCE B ON B.BALCO = C.BALCO WHERE C.ESPECIFIC LIKE '%(2)%' AND " +
                           scopeOf(m_grouped, "B.UG + 0", m_entity) +
                           Sql(" AND B.DATAE + 0 >= ? AND B.DATAE + 0 <= ? AND ",
                               trialbalance::exerciseStart(year), bounds.lastDate()) +
                           trialbalance::selectedInWindow(bounds, QStringLiteral("B")) +
                           " GROUP BY 1, 2, 3, 4, 5");
    FbResultSet rs = st.open();
    while (rs.next())
        out[bankKey(rs.asString(0), rs.asString(1), rs.asString(2), rs.asString(3))][rs.asString(4)] +=
            rs.asDecimal(5);
    rs.close();
    tr.commit();
    return out;
}

// The chart account (BALCO_TCE, trimmed) each bank account of the run carries, read at the run's
// moment; blank where the register names none.
std::map<QString, QString> Writer::chartAccounts() {
    std::map<QString, QString> out;
    FbTransaction tr = m_env.db.beginRead();
    FbStatement st(tr, "SELECT A.CONTA, TRIM(COALESCE(A.BALCO_TCE, '')) FROM DESCON A WHERE " +
                           scope(m_grouped, "A", m_entity));
    FbResultSet rs = st.open();
    while (rs.next())
        out[compared(rs.asString(0))] = rs.asString(1);
    rs.close();
    tr.commit();
    return out;
}

// One identification's reconciliation, from the accounts of this month's document that share it;
// the accounts whose bank and books agree, and whose books agree with the journal's balance of the
// bank account (`journal`; none: not compared), go to `reconciled`.
bool Writer::writeIdentification(TXMLConciliacoesBancarias_t root, const Identificacao& id,
                                 const QStringList& accounts, QStringList& reconciled,
                                 const std::optional<Decimal>& journal, const QString& closest) {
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
    // The book balance the court reads here is the one the month's trial balance and detail send
    // for the bank account: the suite's reconciliation must say what the journal says.
    const bool booked = !journal || *journal == id.saldoContabil;
    if (!booked) {
        problem(QStringLiteral("Erro: O saldo contábil de ") + differenceText(id.saldoContabil) +
                QStringLiteral(" na Conciliação Bancária ") +
                (accounts.size() == 1 ? QStringLiteral("da Conta: ") : QStringLiteral("das Contas: ")) +
                accounts.join(QStringLiteral(", ")) + QStringLiteral(" difere do saldo de ") +
                differenceText(*journal) + QStringLiteral(" da conta bancária (BANCO: ") + id.banco +
                QStringLiteral(", AGÊNCIA: ") + id.domicilio.agencia + QStringLiteral(", CONTA CORRENTE: ") +
                id.domicilio.conta +
                (id.domicilio.dvConta.trimmed().isEmpty()
                     ? QString()
                     : QLatin1Char('-') + id.domicilio.dvConta.trimmed()) +
                QStringLiteral(") no Diário ao fim do mês.") + closest);
    }
    for (const QString& account : accounts) {
        if (bankSide != bookSide) {
            problem(QStringLiteral("Erro: Existe uma diferença de ") + differenceText(bankSide - bookSide) +
                    QStringLiteral(" na Conciliação Bancária da Conta: ") + account + QLatin1Char('.'));
            continue;
        }
        if (booked)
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
    // The branch as the registers and the duplicate check read it.
    if (!agenciaXml.trimmed().isEmpty()) {
        const generation::CourtBranch branch = generation::courtBranch(
            agenciaXml, dvAgenciaXml, QStringLiteral("AGENCIA_XML"), QStringLiteral("DVAGENCIA_XML"));
        d.agencia = branch.agencia;
        d.dvAgencia = branch.dvAgencia;
        d.problem = branch.problem;
    } else {
        const generation::CourtBranch branch =
            generation::courtBranch(agencia, QString(), QStringLiteral("AGENCIA"), QString(), true);
        d.agencia = ZEROS_ESQUERDA(5, branch.agencia.left(5));
        d.dvAgencia = branch.dvAgencia.isEmpty() ? QStringLiteral("0") : branch.dvAgencia;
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

QString differenceText(const Decimal& value) {
    return FORMATA_VALOR(value);
}

QStringList accountsANegativeDeclarationLeavesOut(FbAttachment& db, const generation::RunContext& c) {
    const bool grouped = readBalanceGrouping(db).grouped;
    const int entity = c.entity().trimmed().toInt();
    // Whatever is chosen or was sent for the month, the document is no negative declaration.
    if (generation::query::hasRowInPresent(
            db,
            Sql("SELECT FIRST 1 1 FROM DESCON A WHERE EXISTS (SELECT Z.CONTA FROM DESCON_CONCILIA Z WHERE "
                "Z.CONTA = A.CONTA AND Z.MES = ? AND Z.SIT IN ('S', 'E')) AND ",
                c.mm()) +
                scope(grouped, "A", entity)))
        return {};
    QStringList out;
    FbTransaction tr = db.beginPresentRead();
    FbStatement st(tr,
                   Sql("SELECT DISTINCT A.CONTA FROM CONCILIA(?) A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
                       "WHERE B.BALCO NOT LIKE '3111%' AND ",
                       c.lastDay()) +
                       scope(grouped, "B", entity) + "ORDER BY 1");
    FbResultSet rs = st.open();
    while (rs.next())
        out << rs.asString(0).trimmed();
    rs.close();
    tr.commit();
    return out;
}

bool confirmNegativeDeclaration(FbAttachment& db, UserInteraction& ui, generation::RunContext& c) {
    c.negativeDeclarationConfirmed = false;
    QStringList accounts;
    try {
        accounts = accountsANegativeDeclarationLeavesOut(db, c);
    } catch (const DbError&) {
        return true; // the suite's reconciliation cannot be read: the document tells it
    }
    if (accounts.isEmpty())
        return true;
    c.negativeDeclarationConfirmed = ui.askYesNo(
        QStringLiteral("Atenção"),
        QStringLiteral("Nenhuma conta bancária foi escolhida para a conciliação bancária de ") +
            generation::monthText(c.month()) + QStringLiteral(" de ") + c.ano +
            QStringLiteral(", mas a conciliação do módulo Contas traz ") + accountList(accounts) +
            QStringLiteral(" no mês. Deseja enviar a declaração negativa (\"Nenhum dado a declarar\")?\n\n"
                           "Responda Não para voltar e escolher as contas em \"Conciliação Bancária\"."),
        false);
    return c.negativeDeclarationConfirmed;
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
