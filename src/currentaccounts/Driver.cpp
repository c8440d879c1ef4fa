#include "currentaccounts/Driver.h"

#include "bindings/ContasCorrentes.h"
#include "bindings/Document.h"
#include "core/app/DataModule.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/UnitOfWork.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/db/JournalTypes.h"
#include "core/text/Utils.h"
#include "currentaccounts/Generator.h"
#include "currentaccounts/JournalPass.h"
#include "currentaccounts/JournalRows.h"
#include "currentaccounts/Kinds.h"
#include "currentaccounts/LoadedItems.h"
#include "currentaccounts/RunState.h"
#include "currentaccounts/SharedChecks.h"
#include "generation/DocumentOutput.h"
#include "generation/JournalChanges.h"
#include "generation/JournalLocks.h"
#include "generation/Queries.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "trialbalance/CalculaBalancete.h"
#include "trialbalance/JournalSelection.h"

#include <exception>
#include <optional>

namespace audesp::currentaccounts {

namespace {

using namespace audesp::xml::contascorrentes;

const Sql kFiltroConta = Sql(
    " AND NOT CONDIA_TCE.BALCO LIKE '351120100%' AND NOT CONDIA_TCE.BALCO LIKE '3511202%' AND NOT "
    "CONDIA_TCE.BALCO LIKE '351220100%' AND NOT CONDIA_TCE.BALCO LIKE '351220200%' AND NOT CONDIA_TCE.BALCO "
    "LIKE "
    "'451120100%' AND NOT CONDIA_TCE.BALCO LIKE '451120299%' AND NOT CONDIA_TCE.BALCO LIKE '521%' AND NOT "
    "CONDIA_TCE.BALCO LIKE '522%' AND NOT CONDIA_TCE.BALCO LIKE '621%' AND NOT CONDIA_TCE.BALCO LIKE '622%' "
    "AND "
    "NOT CONDIA_TCE.BALCO LIKE '722%' AND NOT CONDIA_TCE.BALCO LIKE '78%' AND NOT CONDIA_TCE.BALCO LIKE "
    "'7911%' "
    "AND NOT CONDIA_TCE.BALCO LIKE '82114%' AND NOT CONDIA_TCE.BALCO LIKE '822%' AND NOT CONDIA_TCE.BALCO "
    "LIKE "
    "'832400000%' AND NOT CONDIA_TCE.BALCO LIKE '832500000%' AND NOT CONDIA_TCE.BALCO LIKE '88%' AND NOT "
    "CONDIA_TCE.BALCO LIKE '8911%' ");

// The client's settings the document reads.
struct Cliente {
    QString mexer, est, semxml, consideraAnoAnt, conversaoDiario;
    QString vinc, vincCrodes, vincPrevrecorc;
};

Cliente readCliente(FbAttachment& db) {
    ClientDataSet rows;
    openQuery(
        rows, db,
        Sql("SELECT MEXER, EST, SEMXML, CONSIDERA_ANOANT, CONVERSAO_DIARIO, VINC_AUDESP, VINC_CRODES_AUDESP, "
            "VINC_PREVRECORC_AUDESP FROM CADCLI"));
    Cliente c;
    if (rows.isEmpty())
        return c;
    const Record r = rows.recordAt(0);
    const auto text = [&](int n) { return r.field(n).asString().trimmed(); };
    c = {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)};
    return c;
}

// The journal filters below reach a kind's entries through the account index alone (see
// steps::journalFrom): "+ 0" keeps the engine from also walking the date and entity indexes for
// each account, which costs more than it saves when an account's entries are read anyway.

// The entity condition of the journal filters, empty without an entity.
Sql entityCondition(const RunState& s) {
    if (s.entity.isEmpty())
        return {};
    if (s.geraCodigoAudesp)
        return Sql(" AND EXISTS (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = CONDIA_TCE.UG AND "
                   "Z.CODAUDESP = ?) ",
                   std::int32_t(s.codAudesp));
    return Sql(" AND CONDIA_TCE.UG + 0 = ? ", std::int32_t(s.entity.trimmed().toInt()));
}

// The period's dates and conditions; false when a closing period has no closing entry. The
// entries read are those of the exercise, and each phase takes those the trial balance of the same
// period takes: the opening those before the period, the movement those of the period (in period
// 13 the partial closing's types on the closing date alone).
bool settlePeriod(generation::MonthlyEnv& env, RunState& s) {
    const Sql entity = entityCondition(s);
    const QDate exerciseStart = trialbalance::exerciseStart(s.year);
    s.filtroIeAnterior = Sql(" AND CONDIA_TCE.IE < 32 ");
    if (s.month <= 12) {
        s.dataInicial = QDate(s.year, s.month, s.month == 1 ? 2 : 1);
        s.dataFinal = QDate(s.year, s.month, ULTIMO_DIA_MES(s.month, s.year));
        s.filtroData = Sql(" AND CONDIA_TCE.DATAE + 0 >= ? ", s.month == 1 ? exerciseStart : s.dataInicial) +
                       Sql(" AND CONDIA_TCE.DATAE + 0 <= ? ", s.dataFinal);
        s.filtroIePeriodo = Sql(" AND CONDIA_TCE.IE < 32 ");
        s.filtroVerific = Sql(" AND CONDIA_TCE.IE NOT IN (32, 33, 34) ");
    } else {
        // The trial balance of the same package closes on the same date.
        const std::optional<QDate> closing = trialbalance::closingDate(env.db, s.entity);
        if (!closing) {
            env.ui().warning(
                QStringLiteral("Não foi encontrado nenhum lançamento de finalização! Portanto não será "
                               "possível calcular o balancete!"));
            return false;
        }
        s.dataFinal = *closing;
        s.dataInicial = s.dataFinal.addDays(1);
        s.filtroData = Sql(" AND CONDIA_TCE.DATAE + 0 >= ? ", s.month == 13 ? s.dataFinal : exerciseStart) +
                       Sql(" AND CONDIA_TCE.DATAE + 0 <= ? ", s.dataFinal);
        if (s.month == 13) {
            s.filtroIePeriodo = Sql(" AND (CONDIA_TCE.IE >= 32 AND CONDIA_TCE.IE <= 33) ");
            s.filtroVerific = Sql(" AND CONDIA_TCE.IE IN (32, 33) ");
        } else {
            s.filtroIeAnterior = Sql(" AND CONDIA_TCE.IE <= 33 ");
            s.filtroIePeriodo = Sql(" AND (CONDIA_TCE.IE <= 34) ");
            s.filtroVerific = Sql(" AND CONDIA_TCE.IE IN (34) ");
            s.filtroConta = kFiltroConta;
        }
    }
    // No item is written signed: a negative amount is named, never summed. Nor is an entry of a
    // type the journal does not have, whatever range it falls in: it is named as the trial balance
    // names it.
    const Sql knownType = " AND " + journal::entryTypeKnown(Sql("CONDIA_TCE.IE")) + " ";
    const Sql unsignedEntry = " AND NOT " + trialbalance::signedEntries(QStringLiteral("CONDIA_TCE")) + " ";
    s.filtroIeAnterior += knownType + unsignedEntry;
    s.filtroIePeriodo += knownType + unsignedEntry;
    s.filtroVerific += knownType;
    s.filtroIeDetalhamento = Sql(" AND CONDIA_TCE.IE <= 33 ") + knownType;
    s.filtroDetalhamento = entity + s.filtroIeDetalhamento + s.filtroConta;
    s.filtroEntidade = entity;
    return true;
}

// The run's entities as a condition on a journal row, their codes bound: true for every row without
// an entity.
Sql entityMembers(FbTransaction& tr, const RunState& s) {
    if (s.entity.isEmpty())
        return Sql("1 = 1");
    std::vector<FbValue> members;
    if (s.geraCodigoAudesp) {
        FbStatement st(tr,
                       Sql("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ?", std::int32_t(s.codAudesp)));
        FbResultSet rs = st.open();
        while (rs.next())
            members.emplace_back(rs.asInt(0));
    } else {
        members.emplace_back(std::int32_t(s.entity.trimmed().toInt()));
    }
    return members.empty() ? Sql("1 = 0") : inValues(Sql("UG"), members);
}

// The codes of a list written as "<length>:<code>" one after another; unset when the text is not
// such a list.
std::optional<QStringList> lengthPrefixed(const QString& text) {
    QStringList codes;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'), at);
        bool ok = false;
        const qsizetype length = colon > at ? text.mid(at, colon - at).toLongLong(&ok) : -1;
        if (!ok || length < 0 || colon + 1 + length > text.size())
            return std::nullopt;
        codes << text.mid(colon + 1, length);
        at = colon + 1 + length;
    }
    return codes;
}

// The journal's old application code 001/001 and unknown sources of the rows the period's document
// reads, of its entities, rewritten to 110/000 and to source group 1 only on the user's yes (see
// changeJournal); a missing source is filled with group 1, and group 1 written otherwise put in the
// table's form, and told. Without a source group 1 the sources stay. The same reading of the journal
// gathers the revenue codes kind (4) normalises and those the opening check looks up, which would
// each cost another reading of the whole journal. The repairs `kinds` need are asked in the same
// question. False when the user keeps the journal.
bool repairJournal(FbAttachment& db, generation::RunLog& log, RunState& s,
                   const std::vector<const KindDescription*>& kinds) {
    // Beyond this many known sources every row's source is taken as possibly unknown.
    constexpr std::size_t kMaxListedSources = 500;
    QString fonte;
    bool oldCode = false;
    // Which of the source repairs have rows in the run's scope: a repair with none costs no reading.
    bool nullSource = false;
    bool blankSource = false;
    bool groupOneOtherwise = false;
    bool unknownSource = false;
    {
        FbTransaction tr = db.beginRead();
        {
            FbStatement st(tr, "SELECT FONGRUPO FROM FONGRUPO WHERE CAST(FONGRUPO AS INTEGER) = 1");
            FbResultSet rs = st.open();
            if (rs.next())
                fonte = rs.asString(0);
        }
        std::vector<FbValue> known;
        {
            FbStatement st(tr, "SELECT FONGRUPO FROM FONGRUPO");
            FbResultSet rs = st.open();
            while (rs.next() && known.size() <= kMaxListedSources)
                known.emplace_back(rs.asString(0));
        }
        // The rows a repair may touch, tested on each row of this one reading with the entities
        // bound: a subquery or another reading per repair would each cost the journal read again.
        const Sql inScope =
            Sql("DATAE BETWEEN ? AND ? AND ", trialbalance::exerciseStart(s.year), s.dataFinal) +
            entityMembers(tr, s);
        // Each test first fails on an ordinary row (a source the table has) before the scope is
        // tested: the engine stops at the first false term. A text of blanks equals ''.
        const Sql notListed = known.empty() || known.size() > kMaxListedSources
                                  ? Sql("FONGRUPO <> ''")
                                  : "NOT " + inValues(Sql("FONGRUPO"), known) + " AND FONGRUPO <> ''";
        const Sql groupOne =
            Sql("TRIM(LEADING '0' FROM TRIM(FONGRUPO)) = TRIM(LEADING '0' FROM TRIM(?))", fonte);
        const auto any = [&](const Sql& condition) {
            return "MAX(CASE WHEN " + condition + " AND " + inScope + " THEN 1 ELSE 0 END)";
        };
        // Each code listed once, with its length before it, so any character may be in a code.
        const Sql eachCode = "CHAR_LENGTH(TRIM(TRAILING FROM CODRE)) || ':' || TRIM(TRAILING FROM CODRE)";
        FbStatement st(tr, "SELECT " + any(Sql("VINGRUPO = '001' AND VINCODIGO = '001'")) + ", " +
                               any(Sql("FONGRUPO IS NULL")) + ", " + any(Sql("FONGRUPO = ''")) + ", " +
                               any(notListed + " AND " + groupOne) + ", " +
                               any(notListed + " AND NOT (" + groupOne + ")") + ", LIST(DISTINCT CASE WHEN " +
                               inScope +
                               " AND (CODRE LIKE '%.%' OR SUBSTRING(CODRE FROM 10 FOR 1) <> '') THEN " +
                               eachCode + " END, ''), LIST(DISTINCT CASE WHEN CODRE NOT LIKE '9%' THEN " +
                               eachCode + " END, '') FROM CONDIA_TCE");
        FbResultSet rs = st.open();
        if (rs.next()) {
            oldCode = rs.asInt64(0) != 0;
            nullSource = rs.asInt64(1) != 0;
            blankSource = rs.asInt64(2) != 0;
            groupOneOtherwise = rs.asInt64(3) != 0;
            unknownSource = rs.asInt64(4) != 0;
            s.revenueCodesToNormalise = lengthPrefixed(rs.asString(5));
            s.journalRevenueCodes = lengthPrefixed(rs.asString(6));
        }
    }
    // The rows the period's document reads, opening and movement, of its entities.
    const Sql scope =
        Sql("DATAE BETWEEN ? AND ? ", trialbalance::exerciseStart(s.year), s.dataFinal) + entityCondition(s);
    std::vector<generation::JournalChange> changes;
    if (oldCode)
        changes.push_back({Sql("VINGRUPO = '001' AND VINCODIGO = '001' AND ") + scope,
                           {{QStringLiteral("VINGRUPO"), QStringLiteral("110")},
                            {QStringLiteral("VINCODIGO"), QStringLiteral("000")}},
                           QStringLiteral("código de aplicação antigo 001.001")});
    if (!fonte.isEmpty()) {
        if (nullSource)
            changes.push_back({Sql("FONGRUPO IS NULL AND ") + scope,
                               {{QStringLiteral("FONGRUPO"), fonte}},
                               QStringLiteral("lançamento sem fonte de recurso"),
                               false});
        // Group 1 written otherwise ("1", "001") is group 1: nothing lost.
        const Sql unknown = "FONGRUPO NOT IN (SELECT FONGRUPO FROM FONGRUPO) AND TRIM(FONGRUPO) <> '' AND ";
        const Sql groupOne =
            Sql("TRIM(LEADING '0' FROM TRIM(FONGRUPO)) = TRIM(LEADING '0' FROM TRIM(?))", fonte);
        if (groupOneOtherwise)
            changes.push_back(
                {unknown + groupOne + " AND " + scope,
                 {{QStringLiteral("FONGRUPO"), fonte}},
                 QStringLiteral("grupo de fonte de recurso %1 escrito de outra forma").arg(fonte),
                 false});
        if (unknownSource)
            changes.push_back({unknown + "NOT (" + groupOne + ") AND " + scope,
                               {{QStringLiteral("FONGRUPO"), fonte}},
                               QStringLiteral("fonte de recurso que a tabela de fontes de recurso não tem")});
        if (blankSource)
            changes.push_back({Sql("TRIM(FONGRUPO) = '' AND ") + scope,
                               {{QStringLiteral("FONGRUPO"), fonte}},
                               QStringLiteral("lançamento sem fonte de recurso"),
                               false});
    }
    for (const KindDescription* kind : kinds)
        if (kind->repairsJournal)
            for (generation::JournalChange& change : kind->repairsJournal(s, scope))
                changes.push_back(std::move(change));
    return generation::changeJournal(db, log, changes) != generation::JournalChangeOutcome::Declined;
}

// The document's names and header type; a single group's file takes "_Parte" and its number.
generation::DocumentNaming naming(const QString& package, const QString& anoLayout, int month, int part) {
    const QString monthName = generation::monthText(month);
    const QString closing = month > 12 ? QString::number(month) : QString();
    return {
        .fileName = nomeArquivoContasCorrentes(package, anoLayout, month) +
                    (part > 0 ? QStringLiteral("_Parte%1").arg(part) : QString()),
        .olderNames = {package + QStringLiteral("_CONTASCORRENTES_") + anoLayout + QStringLiteral("_A") +
                           monthName + QStringLiteral(".XML"),
                       package + QLatin1Char('_') + anoLayout + QLatin1Char('_') + monthName +
                           QStringLiteral("_CONTAS-CORRENTES_A.XML")},
        .schemaName = QStringLiteral("AUDESP_CONTASCORRENTES_") +
                      (closing.isEmpty() ? QString() : closing + QLatin1Char('_')) + anoLayout +
                      QStringLiteral("_A"),
        .tipoDocumento = package +
                         (closing.isEmpty() ? QString() : QStringLiteral("-ENCERRAMENTO-") + closing) +
                         QStringLiteral("-CONTA-CORRENTE"),
        .periodSuffix = closing.isEmpty() ? QString() : QLatin1Char('_') + closing,
    };
}

class Driver {
public:
    Driver(generation::MonthlyEnv& env, const DriverServices& services) : m_env(env), m_services(services) {}
    generation::StepResult run();

private:
    bool settle();
    generation::StepResult generate();
    bool runParts(NatureChart& chart, CourtCodeLists& codes);
    std::vector<const KindDescription*> tickedKinds() const;
    int tickedPart() const;

    generation::MonthlyEnv& m_env;
    const DriverServices& m_services;
    RunState m_s;
    Cliente m_cliente;
    QString m_anoLayout;
    QString m_fileName;
};

int Driver::tickedPart() const {
    const auto& parts = m_env.context.choices.parts;
    int count = 0, last = 0;
    for (int n = 0; n < generation::kPartCount; ++n)
        if (parts[static_cast<std::size_t>(n)]) {
            ++count;
            last = n + 1;
        }
    return count == generation::kPartCount ? 0 : count == 1 ? last : -1;
}

bool Driver::settle() {
    const generation::RunContext& c = m_env.context;
    m_cliente = readCliente(m_env.db);
    m_s.exercicio = m_cliente.mexer;
    m_s.year = m_cliente.mexer.toInt();
    const bool always = m_s.year == 2008 || m_s.year == 2009;
    const bool from2010 = m_s.year >= 2010;
    m_s.comVinculo = always || (from2010 && m_cliente.vinc == u"S");
    m_s.comVinculoCrodes = always || (from2010 && m_cliente.vincCrodes == u"S");
    m_s.comVinculoPrevrecorc = always || (from2010 && m_cliente.vincPrevrecorc == u"S");
    if (c.month() < 1 || c.month() > 14) {
        m_env.ui().warning(QStringLiteral("Informe o mês de referência!"));
        return false;
    }
    m_s.month = c.month();
    m_s.mm = c.mm();
    m_s.entity = c.entity();
    m_s.geraCodigoAudesp = c.geraCodigoAudesp;
    m_s.codAudesp = c.codAudesp.trimmed().toInt();
    m_s.campoEntidadeAudesp = c.campoEntidadeAudesp;
    m_s.pacoteConjunto = c.pacoteConjunto();
    m_s.verificaDetalhamento = m_s.closing();
    m_s.stagingEntity = m_s.geraCodigoAudesp ? generation::RETORNA_ENTIDADE_DURV(m_env.db, c.codAudesp)
                                             : m_s.entity.trimmed().toInt();
    if (!settlePeriod(m_env, m_s))
        return false;
    m_anoLayout = anoLayout(m_s.exercicio);
    const QString package = generation::packageText(c.choices.package);
    m_fileName = nomeArquivoContasCorrentes(package, m_anoLayout, m_s.month);
    m_env.log.setCurrentDocument(m_fileName);
    m_env.ui().keepResponsive();
    m_env.log.setSectionTotal(1);
    return true;
}

generation::StepResult Driver::run() {
    return generation::guardedDocument(m_env, [&] {
        try {
            if (!settle())
                return generation::StepResult::NotWritten;
            return generate();
        } catch (const KindFailed&) {
            return generation::StepResult::NotWritten; // the kind has said why
        }
    });
}

generation::StepResult Driver::generate() {
    const generation::JournalPreparation& prepared = m_env.context.journal;
    if (!prepared.done) {
        if (!repairJournal(m_env.db, m_env.log, m_s, tickedKinds())) {
            m_env.log.addError(QStringLiteral("ERRO: ") + generation::journalKeptMessage());
            return generation::StepResult::NotWritten;
        }
    } else {
        // The run repaired the journal before its moment began; what it read is told here.
        if (prepared.failure)
            std::rethrow_exception(prepared.failure);
        m_s.journalRevenueCodes = prepared.revenueCodes;
        m_s.revenueCodesToNormalise = QStringList();
    }
    if (!VERIFICA_TRAVA_ROTINA(m_env, m_s.entity, m_s.month, m_s.year))
        return generation::StepResult::NotWritten;
    const int part = tickedPart();
    if (part < 0) {
        m_env.ui().warning(QStringLiteral("Marcar apenas 1 parte por vez!"));
        return generation::StepResult::NotWritten;
    }
    const int descritorRow = m_env.log.Insere(QStringLiteral("Descritor"));
    const generation::RunContext& c = m_env.context;
    generation::DocumentOutput output(
        m_env, m_services.writer, c.diretorioXml,
        naming(generation::packageText(c.choices.package), m_anoLayout, m_s.month, part));
    auto root = output.create<TXMLDetalheMovimentoMensal_t>(
        kDetalheMovimentoMensal, {.anoExercicio = m_s.exercicio,
                                  .entidade = c.codigoEntidadeAudesp.trimmed().toInt(),
                                  .municipio = c.codigoMunicipio,
                                  .dataCriacao = m_services.today,
                                  .mesExercicio = m_s.month});
    m_env.log.stepSection();
    m_env.log.setImage(descritorRow, generation::LogImage::Generated);

    if (m_cliente.semxml.isEmpty())
        m_s.verificasaldo = !(m_s.month == 1 && m_cliente.consideraAnoAnt == u"N");
    else
        m_s.verificasaldo = m_s.month != 1;
    if (m_s.month >= 10)
        generation::query::executePresent(m_env.db, "UPDATE CADCLI SET SEMXML = NULL");
    m_s.conversaoDiario = m_cliente.conversaoDiario == u"S";
    m_s.contasCorrentes = root.ContasCorrentes().Add();

    NatureChart chart(m_env.db, m_s.year);
    CourtCodeLists codes(m_services.pcasp, m_cliente.est, m_s.exercicio);
    if (!runParts(chart, codes))
        return generation::StepResult::NotWritten;
    nameJournalRowsLeftOut(m_env, m_s, tickedKinds());
    // A joint detail without every loaded item would not be the entities' own: none is written.
    if (m_s.pacoteConjunto &&
        generation::nameRowsLeftOut(m_env.db, m_env.log, loadedItemSources(m_s, tickedKinds())) > 0)
        return generation::StepResult::NotWritten;

    const generation::StepResult saved = output.save(
        generation::PcaspLogRow{m_s.mm, QStringLiteral("XML_CORRENTE")}, m_services.gravaLogPcasp);
    if (saved == generation::StepResult::NotWritten)
        return saved;
    return m_env.log.hasErrors() ? generation::StepResult::WrittenWithProblems
                                 : generation::StepResult::Written;
}

} // namespace

// The kinds of a group ("Parte 3") in their calling order.
std::vector<const KindDescription*> kindsOfPart(int part) {
    const QString group = QStringLiteral("Parte %1").arg(part);
    std::vector<const KindDescription*> out;
    for (const ContaCorrenteKind& k : kContaCorrenteKinds)
        if (group == QLatin1String(k.group))
            if (const KindDescription* kind = findKind(k.number))
                out.push_back(kind);
    return out;
}

namespace {

// The kinds of the ticked groups in their order.
std::vector<const KindDescription*> Driver::tickedKinds() const {
    const auto& parts = m_env.context.choices.parts;
    std::vector<const KindDescription*> kinds;
    for (int part = 1; part <= generation::kPartCount; ++part)
        if (parts[static_cast<std::size_t>(part - 1)])
            for (const KindDescription* kind : kindsOfPart(part))
                kinds.push_back(kind);
    return kinds;
}

// The kinds of each ticked group in their order; false when the run was cancelled.
bool Driver::runParts(NatureChart& chart, CourtCodeLists& codes) {
    const auto& parts = m_env.context.choices.parts;
    const auto ticked = [&](int part) { return parts[static_cast<std::size_t>(part - 1)]; };
    JournalPass pass(tickedKinds());
    GeneratorEnv env{m_env, m_s, chart, codes, m_services.readJournalOnce ? &pass : nullptr};
    for (int part = 1; part <= generation::kPartCount; ++part) {
        if (!ticked(part))
            continue;
        if (part == 1)
            VERIFICA_CODRE_ABERTURA(m_env, codes, m_s.journalRevenueCodes);
        for (const KindDescription* kind : kindsOfPart(part)) {
            if (m_services.kindObserver)
                m_services.kindObserver(kind->logLabel, kind->table, false);
            gerar(*kind, env);
            if (m_services.kindObserver)
                m_services.kindObserver(kind->logLabel, kind->table, true);
            if (CANCELA(m_env.log))
                return false;
        }
    }
    return true;
}

} // namespace

QString nomeArquivoContasCorrentes(const QString& package, const QString& anoLayout, int month) {
    return generation::currentAccountsFileName(package, anoLayout, month);
}

generation::StepResult contasCorrentes(generation::MonthlyEnv& env, const DriverServices& services) {
    return Driver(env, services).run();
}

generation::JournalPreparation prepareJournal(generation::MonthlyEnv& env) {
    const generation::RunContext& c = env.context;
    RunState s;
    s.month = c.month();
    s.year = c.ano.trimmed().toInt();
    s.entity = c.entity();
    s.geraCodigoAudesp = c.geraCodigoAudesp;
    s.codAudesp = c.codAudesp.trimmed().toInt();
    generation::JournalPreparation prepared;
    try {
        // The period's end as the document settles it; without one the document is refused
        // later, and says why.
        if (s.month < 1 || s.month > 14)
            return prepared;
        if (s.month <= 12) {
            s.dataFinal = QDate(s.year, s.month, ULTIMO_DIA_MES(s.month, s.year));
        } else {
            const std::optional<QDate> closing = trialbalance::closingDate(env.db, c.entity());
            if (!closing)
                return prepared;
            s.dataFinal = *closing;
        }
        std::vector<const KindDescription*> kinds;
        for (int part = 1; part <= generation::kPartCount; ++part)
            if (c.choices.parts[static_cast<std::size_t>(part - 1)])
                for (const KindDescription* kind : kindsOfPart(part))
                    kinds.push_back(kind);
        if (!repairJournal(env.db, env.log, s, kinds)) {
            prepared.declined = true;
            prepared.done = true;
            return prepared;
        }
        prepared.revenueCodes = s.journalRevenueCodes;
    } catch (const std::exception&) {
        prepared.failure = std::current_exception();
    }
    prepared.done = true;
    return prepared;
}

} // namespace audesp::currentaccounts
