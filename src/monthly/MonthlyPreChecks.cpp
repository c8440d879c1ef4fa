// The pre-checks of the monthly run, in their order: each refusal shows one message and ends the
// run before anything is written.
#include "monthly/MonthlyRun.h"

#include "core/app/UserInteraction.h"
#include "core/db/DbError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/settings/AudespIni.h"
#include "core/text/Utils.h"
#include "generation/CourtCodes.h"
#include "generation/JournalChanges.h"
#include "generation/JournalLocks.h"
#include "generation/Queries.h"
#include "generation/RowsLeftOut.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "monthly/BalanceGrouping.h"
#include "monthly/Conciliacao.h"
#include "monthly/GenerationRecords.h"
#include "trialbalance/Chart.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace audesp::monthly {

namespace {

// What the checks read of the client row.
struct Cadcli {
    QString empresa;
};

// The opening's versions must be the ones the court's events need; a plain box explains what to do.
struct OpeningQuery {
    Sql::Literal select;
};
constexpr OpeningQuery kOpenings[] = {
    {"SELECT FIRST 1 * FROM PCASP_LOG WHERE REF = '00' AND TIPO_LANC LIKE '%INICIAL%' ORDER BY SEQ DESC "},
    {"SELECT FIRST 1 * FROM PCASP_LOG WHERE REF = '00' AND TIPO_LANC LIKE 'ORCAMENTO' ORDER BY SEQ DESC "},
};

Cadcli readCadcli(FbAttachment& db) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, "SELECT EMPRESA FROM CADCLI");
    FbResultSet rs = st.open();
    Cadcli out;
    if (rs.next()) {
        if (!rs.isNull(0) && rs.asInt64(0) != 0)
            out.empresa = rs.asString(0).trimmed();
    }
    rs.close();
    tr.commit();
    return out;
}

// The closing entries that belong to the run: its entity's, or with the court's codes, those of
// every entity under the run's court code.
Sql ownClosingEntries(const generation::RunContext& c) {
    const FbValue entity = generation::query::textOrNull(c.geraCodigoAudesp ? c.codAudesp : c.entity());
    return c.geraCodigoAudesp ? Sql("EXISTS (SELECT TABEMPRESA.EMPRESA FROM TABEMPRESA WHERE "
                                    "TABEMPRESA.EMPRESA = CONDIA_TCE.UG AND TABEMPRESA.CODAUDESP = ?) ",
                                    entity)
                              : Sql("UG = ? ", entity);
}

void plainMessage(UserInteraction& ui, const QString& text) {
    ui.showMessage(MessageIcon::Information, QCoreApplication::applicationName(), text);
}

} // namespace

bool MonthlyRun::refuse(const QString& text) {
    m_log.ui().warning(text);
    return false;
}

bool MonthlyRun::preChecks() {
    UserInteraction& ui = m_log.ui();
    generation::RunContext& c = m_context;
    const Cadcli cadcli = readCadcli(m_db);
    if (c.entity().trimmed().isEmpty())
        return refuse(QStringLiteral("Selecione a Entidade para Gerar o Movimento Isolado!!!"));

    // Any other spelling would leave the entities grouped or not by chance.
    const BalanceGrouping grouping = readBalanceGrouping(m_db);
    if (!grouping.known)
        return refuse(balanceGroupingRefusal(grouping.value));
    c.geraCodigoAudesp = grouping.grouped;
    if (c.geraCodigoAudesp) {
        c.campoEntidadeAudesp = " TABEMPRESA.CODAUDESP ";
        c.codAudesp = generation::query::firstText(
                          m_db, Sql("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ? ", c.entity()))
                          .value_or(QString());
    }
    try {
        c.carregaXmlAtivo = generation::query::firstText(m_db, "SELECT CARREGA_XML FROM CADCLI")
                                .value_or(QString())
                                .trimmed() == u"S";
    } catch (const DbError&) {
        c.carregaXmlAtivo = false; // an older database without the column
    }

    const auto& items = c.choices.items;
    m_log.setRunTotal(1 + (items[0] ? 9 : 0) + (items[1] ? 2 : 0) + (items[2] ? 34 : 0) + (items[3] ? 1 : 0) -
                      1);
    m_log.showTab(generation::LogTab::Files);
    ui.keepResponsive();

    const std::optional<QString> year = generation::exerciseYear(m_db, m_log);
    if (!year)
        return false;
    c.ano = *year;

    if (!courtCodesComplete() || !settingsComplete(cadcli.empresa))
        return false;
    c.codigoEntidadeAudesp = QString::number(generation::RETORNA_ENTIDADE(m_db, c.entity()));
    if (!outputFolderReady())
        return false;

    m_log.clear();
    m_log.setReference(generation::monthText(c.month()) + QLatin1Char('/') + c.ano);

    if (c.choices.package == generation::Package::None) {
        m_refusal = RunOutcome::PackageMissing;
        return refuse(QStringLiteral("Informe o tipo de pacote a ser gerado!"));
    }
    // Without a month there is no document to write, record or lock: refuse before anything moves.
    if (c.month() < 1 || c.month() > 14) {
        m_refusal = RunOutcome::MonthMissing;
        return refuse(QStringLiteral("Informe o mês de referência!"));
    }
    if (c.month() == 12 && !decemberClosed())
        return refuse(
            QStringLiteral("Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"));
    c.verificaDetalhamento = c.month() > 12;
    if (!closingFollowsItsPeriods())
        return false;
    // Asked before anything moves, so that No leaves the user free to choose the accounts.
    if (c.choices.ticked(generation::Item::Conciliacao) && c.month() <= 12 &&
        !confirmNegativeDeclaration(m_db, ui, c))
        return false;
    if (c.month() == 1 && (c.choices.ticked(generation::Item::ContaContabil) ||
                           c.choices.ticked(generation::Item::ContaCorrente)))
        return januaryOpeningCurrent();
    return true;
}

// A closing period whose earlier periods were not recorded would be recorded, and lock the
// journal up to 31 December, over months the court never received: refused before anything is
// written, the periods named in the box and in the error log.
bool MonthlyRun::closingFollowsItsPeriods() {
    std::vector<DocumentKind> kinds;
    if (m_context.choices.ticked(generation::Item::ContaContabil))
        kinds.push_back(DocumentKind::Contabil);
    if (m_context.choices.ticked(generation::Item::ContaCorrente))
        kinds.push_back(DocumentKind::Corrente);
    FbTransaction read = m_db.beginRead();
    const std::optional<QString> refusal = unsentEarlierPeriods(read, m_context, kinds);
    read.commit();
    if (!refusal)
        return true;
    m_log.addError(QStringLiteral("ERRO: ") + *refusal);
    m_log.showTab(generation::LogTab::Errors);
    return refuse(*refusal);
}

bool MonthlyRun::courtCodesComplete() {
    if (const auto refusal = generation::courtCodeRefusal(
            m_db,
            QStringLiteral("Existem empresas sem especificação do codigo audesp fornecido pelo TCE. Entre na "
                           "opção \"Configurações Iniciais\" e informe o codigo Audesp de cada uma das "
                           "entidades existentes!")))
        return refuse(*refusal);
    return true;
}

bool MonthlyRun::settingsComplete(const QString& cadcliEmpresa) {
    generation::RunContext& c = m_context;
    c.diretorioXml = CAMINHO(m_iniSection, QStringLiteral("DIR") + c.ano);
    c.codigoMunicipio = codigoMunicipio(CAMINHO(m_iniSection, QStringLiteral("SIAFI_CODIGO")));
    if (c.codigoMunicipio.trimmed().isEmpty())
        return refuse(
            QStringLiteral("O código SIAFI não foi definido! Entre nas configurações iniciais e informe o "
                           "código SIAFI do município!"));
    if (cadcliEmpresa.isEmpty())
        return refuse(QStringLiteral("A entidade contábil não foi definida! Entre no módulo Orçamento ou "
                                     "Contas no menu \"Parametros\" "
                                     "\"Informações da Entidade\" e especifique a Entidade Contábil "
                                     "referente a este controle contábil!"));
    return true;
}

bool MonthlyRun::outputFolderReady() {
    const QString& folder = m_context.diretorioXml;
    if (folder.trimmed().isEmpty())
        return refuse(
            QStringLiteral("O diretório onde serão salvos os arquivos XML não foi especificado! Entre na "
                           "opção \"Configurações Iniciais\" e especifique!"));
    if (QDir(folder).exists())
        return true;
    if (!m_log.ui().askYesNo(
            QStringLiteral("Atenção"),
            QStringLiteral("O diretório ") + folder +
                QStringLiteral(" onde serão salvos os arquivos XML não existe! Deseja criar?"),
            false))
        return refuse(QStringLiteral(
            "Operação cancelada, devido o diretório onde serão salvos os arquivos xml, não existir!"));
    // A folder that could not be made stops the run before anything is read, deleted or written.
    if (!DIRETORIO_EXISTE(folder, true))
        return refuse(
            QStringLiteral("O diretório ") + folder +
            QStringLiteral(" onde serão salvos os arquivos XML não pôde ser criado! Verifique o "
                           "caminho na opção \"Configurações Iniciais\" e as permissões da pasta."));
    return true;
}

// Only the run's own entity closing its year lets December go: another entity's closing says
// nothing of this one's books.
bool MonthlyRun::decemberClosed() {
    const generation::RunContext& c = m_context;
    return generation::query::hasRow(
        m_db, Sql("SELECT FIRST 1 CODIGO FROM CONDIA_TCE WHERE IE IN (33,34) AND DATAE = ? AND ",
                  QDate(c.ano.toInt(), 12, 31)) +
                  ownClosingEntries(c));
}

namespace {

// Whether the suite's version `text` ("8.21.17.1") comes before `wanted`, segment by segment as
// numbers (8.21.17.1 is after 8.21.16.47); a version that does not read as one comes before.
bool versionBefore(const QString& text, std::initializer_list<int> wanted) {
    const QStringList segments = text.trimmed().split(QLatin1Char('.'));
    auto want = wanted.begin();
    for (qsizetype n = 0; want != wanted.end(); ++n, ++want) {
        if (n >= segments.size())
            return true;
        bool number = false;
        const int value = segments[n].trimmed().toInt(&number);
        if (!number)
            return true;
        if (value != *want)
            return value < *want;
    }
    return false;
}

} // namespace

bool MonthlyRun::januaryOpeningCurrent() {
    UserInteraction& ui = m_log.ui();
    for (const OpeningQuery& opening : kOpenings) {
        FbTransaction tr = m_db.beginRead();
        FbStatement st(tr, opening.select);
        FbResultSet rs = st.open();
        if (!rs.next()) {
            plainMessage(
                ui, QStringLiteral("Devido a mudanças de Estrutura e Acertos de Eventos Contábeis efetue a "
                                   "atualização do \"Diário PCASP\" e dos \"Eventos Contábeis\" e efetue "
                                   "novamente o lançamento de abertura do Audesp!!!"));
            return false;
        }
        if (rs.asInt("VRS_EVENTO") <= 54) {
            plainMessage(
                ui, QStringLiteral("A Abertura do Audesp foi efetuada com uma Versão dos Eventos Contábeis "
                                   "inferior ao recomendado!!!\rEfetue a atualização dos Eventos Contábeis "
                                   "para a Vrs. 8.21.16.55 ou superior e efetue a abertura novamente!!!"));
            return false;
        }
        if (versionBefore(rs.asString("VRS_EXE"), {8, 21, 16, 47})) {
            plainMessage(
                ui, QStringLiteral("A Abertura do Audesp foi efetuada com uma Versão do Diário PCASP "
                                   "inferior ao recomendado!!!\rEfetue a atualização dos Diário PCASP para "
                                   "a Vrs. 8.21.16.47 ou superior e efetue a abertura novamente!!!"));
            return false;
        }
    }
    return true;
}

// The closing entries of the run's entities and period not dated 31 December would be read as the
// period's movement: they go only on the user's yes, each one a row of the file log. False when the
// user keeps them: the run stops with the journal as it was.
bool MonthlyRun::deleteMisplacedClosingEntries() {
    const generation::RunContext& c = m_context;
    const int year = c.ano.toInt();
    const QDate lastDay(year, 12, 31);
    // Periods 13 and 14 read the whole exercise; a month its own days.
    const QDate first = c.month() > 12 ? QDate(year, 1, 1) : QDate(year, c.month(), 1);
    const QDate last = c.month() > 12 ? lastDay : QDate(year, c.month(), first.daysInMonth());
    const Sql misplaced =
        Sql("IE IN (33,34) AND DATAE <> ? AND DATAE BETWEEN ? AND ? AND ", lastDay, first, last) +
        ownClosingEntries(c);
    const generation::JournalChangeOutcome outcome = generation::changeJournal(
        m_db, m_log,
        {{misplaced,
          {},
          // Put back with its own date, it would go again at the next run.
          QStringLiteral("lançamento de encerramento fora de %1 (para devolvê-lo ao "
                         "diário, dê-lhe a data de %1)")
              .arg(lastDay.toString(QStringLiteral("dd/MM/yyyy")))}});
    return outcome != generation::JournalChangeOutcome::Declined;
}

} // namespace audesp::monthly
