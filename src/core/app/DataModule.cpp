/*
 * Holds the program's database connections and prepares each one just before it opens. The year
 * read from Durv.ini drives the main connection: ConexaoBeforeConnect turns it into the DURV file
 * name, the layout year and the schema names, while the other connections go through
 * courtBeforeConnect. A probe of the database comes before the login is filled in; when it fails,
 * the main connection ends the program with TerminationRequested, whereas the others report it and
 * let the connection fail. Several other methods only pass the call on, to free functions, the
 * lookup or the correlation.
 */
#include "core/app/DataModule.h"

#include "core/app/ErrorTranslation.h"
#include "core/data/RecentFiles.h"
#include "core/db/DbError.h"
#include "core/db/FbValue.h"
#include "core/db/SuiteDatabases.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"
#include "core/text/ErrorText.h"
#include "core/text/Utils.h"

#include <QFileInfo>

namespace audesp {
namespace {

const QString kTitle = QStringLiteral("Erro na Base de Dados");
const QString kTcePcasp = QStringLiteral("TCE_PCASP.FDB");
const QString kTce = QStringLiteral("TCE.FDB");
const QString kWin1252 = QStringLiteral("WIN1252");

// One row per schema name: its base, the years added to the layout year, and whether it exists
// only from 2007 on.
struct XsdRow {
    Xsd name;
    const char* base;
    int yearOffset;
    bool from2007;
};
// buildNomesXsd stores by the row's name and not by its position, so the rows may stand in any
// order. Their number must match kXsdCount, though: one row too many does not compile, and one too
// few leaves a zeroed row that would write over slot 0.
constexpr XsdRow kXsdRows[kXsdCount] = {
    {Xsd::XSD_PPA_INICIAL, "AUDESP_PPA_INICIAL_", 0, true},
    {Xsd::XSD_LDO_INICIAL, "AUDESP_LDO_INICIAL_", 0, true},
    {Xsd::XSD_LOA_INICIAL, "AUDESP_LOA_INICIAL_", 0, true},
    {Xsd::XSD_PPA_ATUALIZADO, "AUDESP_PPA_ATUALIZADO_", 0, false},
    {Xsd::XSD_LDO_ATUALIZADA, "AUDESP_LDO_ATUALIZADA_", 0, false},
    {Xsd::XSD_LOA_ATUALIZADA, "AUDESP_LOA_ATUALIZADA_", 0, false},
    {Xsd::XSD_CADASTRO_PLANEJAMENTO, "AUDESP_CADASTRO_PLANEJAMENTO_", 0, false},
    {Xsd::XSD_CADASTROSCONTABEIS, "AUDESP_CADASTROSCONTABEIS_", 0, false},
    {Xsd::XSD_CONTASCORRENTES, "AUDESP_CONTASCORRENTES_", 0, false},
    {Xsd::XSD_CONTASCONTABEIS, "AUDESP_CONTASCONTABEIS_", 0, false},
    {Xsd::XSD_CONTASCONTABEIS_13, "AUDESP_CONTASCONTABEIS_13_", 0, false},
    {Xsd::XSD_CONTASCORRENTES_13, "AUDESP_CONTASCORRENTES_13_", 0, false},
    {Xsd::XSD_CONTASCONTABEIS_14, "AUDESP_CONTASCONTABEIS_14_", 0, false},
    {Xsd::XSD_CONTASCORRENTES_14, "AUDESP_CONTASCORRENTES_14_", 0, false},
    {Xsd::XSD_CONCILIACOESBANCARIASMENSAIS, "AUDESP_CONCILIACOESBANCARIASMENSAIS_", 0, false},
    {Xsd::XSD_CONCILIACOESBANCARIAS, "AUDESP_CONCILIACOESBANCARIAS_", 0, false},
    {Xsd::XSD_BALANCOS, "AUDESP_BALANCOS_", 1, false},
    {Xsd::XSD_CONTRATOSCONCESSAO, "AUDESP_CONTRATOSCONCESSAO_", 0, false},
    {Xsd::XSD_PRECATORIOS, "AUDESP_PRECATORIOS_", 0, false},
};

// Surrounding blanks are accepted, so " 2016 " gives 2016; an empty text or "2016A" throws instead
// of passing as year 0.
int toYear(const QString& text) {
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok)
        throw FbConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return year;
}

// Key `ano` of section DURV of Durv.ini in the program folder, read at every opening.
QString readAno(const QString& fallback) {
    return IniFile::read(durvIniPath(programFolder()), QStringLiteral("DURV"), QStringLiteral("ano"),
                         fallback);
}

// Why the program cannot go on without its year database, and where it looked.
QString yearDatabaseUnavailable(const DatabaseProbe& probe) {
    const QString end = QStringLiteral(" !!! O Sistema será finalizado.\r") + probe.database;
    switch (probe.result) {
    case DatabaseProbe::Result::NotFound:
        return QStringLiteral("Base de Dados do sistema não encontrada") + end;
    case DatabaseProbe::Result::InUse:
        return QStringLiteral("Base de Dados do sistema em uso por outro programa") + end +
               QStringLiteral("\rVários usuários trabalham na mesma base através do servidor Firebird "
                              "(chave Servidor do Durv.ini).");
    // Opened does not get here, as the caller asks only after a failed probe; naming it keeps the
    // switch complete without a default.
    case DatabaseProbe::Result::Opened:
    case DatabaseProbe::Result::Failed:
        break;
    }
    // Only this text carries the engine's own reason, as the cases above already name theirs.
    return QStringLiteral("Base de Dados do sistema não pôde ser aberta") + end + QLatin1Char('\r') +
           engineRefusal(probe.reason);
}

} // namespace

QString anoLayout(const QString& anoExercicio) {
    // Years up to 2014 share the 2014 layout: "2009" gives "2014", while "2016" stays "2016".
    return toYear(anoExercicio) <= 2014 ? QStringLiteral("2014") : anoExercicio.trimmed();
}

NomesXsd buildNomesXsd(const QString& anoExercicio, const QString& layout) {
    // The two years play different parts: the fiscal year decides whether a row applies, the
    // layout year goes into the name. For 2006 with layout 2014 the three initial plans are
    // skipped and their names stay empty, and XSD_BALANCOS, whose offset is 1, becomes
    // "AUDESP_BALANCOS_2015_A".
    const int year = toYear(anoExercicio);
    const int layoutYear = toYear(layout);
    NomesXsd names;
    for (const XsdRow& row : kXsdRows) {
        if (row.from2007 && year < 2007)
            continue;
        names.values[static_cast<std::size_t>(row.name)] = QString::fromLatin1(row.base) +
                                                           QString::number(layoutYear + row.yearOffset) +
                                                           QStringLiteral("_A");
    }
    return names;
}

// The shared datasets are a base class, so they are built before the connections and the message
// sink. They are therefore given functions that fetch an attachment or send a message when called,
// and none of these may be called while the base is still being built. Each connection likewise
// gets a hook that fills in its parameters at opening time, not here.
TDM::TDM(MessageSink messages)
    : SharedDataSets(DataModuleConnections{[this]() -> FbAttachment& { return Conexao.attachment(); },
                                           [this]() -> FbAttachment& { return ConexaoPCASP.attachment(); },
                                           [this]() -> FbAttachment& { return plano.attachment(); },
                                           [this]() -> FbAttachment& { return ConexaoTCEFDB.attachment(); }},
                     [this](const UserMessage& m) { tell(m); }),
      Conexao(QStringLiteral("Conexao"), {}, [this](FbConnectParams& p) { ConexaoBeforeConnect(p); }),
      ConexaoPCASP(QStringLiteral("ConexaoPCASP"), {},
                   [this](FbConnectParams& p) { ConexaoPCASPBeforeConnect(p); }),
      plano(QStringLiteral("plano"), {QString(), QString(), QString(), QString(), kWin1252},
            [this](FbConnectParams& p) { planoBeforeConnect(p); }),
      ConexaoTCEFDB(QStringLiteral("ConexaoTCEFDB"), {},
                    [this](FbConnectParams& p) { ConexaoTCEFDBBeforeConnect(p); }),
      m_messages(std::move(messages)), m_lookup([this] { return Conexao.params(); }),
      m_correlation(CdsCorrelacao) {
    setErroBancoLookup(this);
    // A transaction cannot outlive its attachment: closing a connection ends the work on it.
    Conexao.setBeforeDisconnect([this] { dropTransactions(); });
    // The separators hold for the whole program, whatever the machine's locale says.
    formatSettings.decimalSeparator = QLatin1Char('.');
    formatSettings.thousandSeparator = QLatin1Char(',');
    NIVEIS_CONTA = NIVEIS_MASCARA(MASCARA_CONTA);
}

TDM::~TDM() = default;

void TDM::tell(const UserMessage& message) const {
    // A data module built without a sink drops its messages.
    if (m_messages)
        m_messages(message);
}

void TDM::XML_RECENTES(const QString& arquivo) {
    // The qualifier reaches the free function, which this method's own name hides.
    audesp::XML_RECENTES(cdsRecente, arquivo);
}

// An exception from the log writer comes back as text, so a failed log entry does not interrupt
// the caller.
std::optional<QString> TDM::GRAVA_LOG_PCASP(const QString& ref, const QString& tipoLanc) noexcept {
    try {
        return audesp::GRAVA_LOG_PCASP(CdsLogPcasp,
                                       {ref, tipoLanc, VERSAO_PCASP, VERSAO_EXE(), NOME_USUARIO});
    } catch (const std::exception& e) {
        return QStringLiteral("O registro do log de geração (PCASP_LOG) não foi gravado: ") + errorText(e);
    }
}

QString TDM::CONTA_CORRELACAO(const QString& conta, const QString& uf, const QString& ano,
                              const QString& flag) {
    return m_correlation.CONTA_CORRELACAO(conta, uf, ano, flag);
}

QString TDM::CORRELACAO_INVERTE(const QString& conta, const QString& uf, const QString& ano,
                                const QString& flag) {
    return m_correlation.CORRELACAO_INVERTE(conta, uf, ano, flag);
}

QString TDM::contasParameter(const QString& parametro) {
    return m_lookup.contasParameter(parametro);
}

ErroBancoLookup::DatabaseBlock TDM::databaseBlock() {
    return m_lookup.databaseBlock();
}

void TDM::dropTransactions() {
    // A closed connection has no work to abandon, and its attachment must not be asked for.
    if (Conexao.connected())
        UnitOfWork::abandon(Conexao.attachment());
}

void TDM::reconnect() {
    try {
        Conexao.close();
    } catch (const DbError&) {
        // The link is already gone; detaching it cannot succeed and nothing is lost.
    }
    // Opening goes through ConexaoBeforeConnect again, so the year, the layout and the schema
    // names are taken afresh from Durv.ini.
    Conexao.open();
}

void TDM::ConexaoBeforeConnect(FbConnectParams& params) {
    // Without Durv.ini the program knows neither the year nor where the databases are: the file it
    // looked for is named, rather than a database path made of nothing.
    const QString durvIni = durvIniPath(DIRETORIO_INI(QStringLiteral("DURV.INI")));
    if (!QFileInfo::exists(durvIni)) {
        const QString text = QStringLiteral("Arquivo Durv.ini não encontrado: o programa o procura em ") +
                             durvIni +
                             QStringLiteral(" para saber o ano e onde estão as bases de dados. Copie-o da "
                                            "instalação do sistema para essa pasta. !!! O Sistema será "
                                            "finalizado.");
        tell({kTitle, text, MessageIcon::Error});
        throw TerminationRequested(text.toStdString());
    }
    // There is no fallback year here: "2016" gives "DURV2016.FDB" below, while a missing key
    // leaves just "DURV.FDB".
    ANO_EXERCICIO = readAno({});
    const QString file = QStringLiteral("DURV") + ANO_EXERCICIO + QStringLiteral(".FDB");
    const DatabaseProbe probe = probeSuiteDatabase(file, QStringLiteral("D"));
    if (probe.result != DatabaseProbe::Result::Opened) {
        const QString text = yearDatabaseUnavailable(probe);
        // The user is told before the throw; params are still unchanged at this point.
        tell({kTitle, text, MessageIcon::Error});
        throw TerminationRequested(text.toStdString());
    }
    params = connectParams(RETORNA_DIRETORIO(QStringLiteral("B")) + file, LoginKind::Suite);
    // The layout year must be set before the schema names, which are built from it.
    ANO_LAYOUT = anoLayout(ANO_EXERCICIO);
    NOMES_XSD = buildNomesXsd(ANO_EXERCICIO, ANO_LAYOUT);
}

// Common hook of the connections to TCE.FDB and TCE_PCASP.FDB. A successful probe replaces params
// with a new login in WIN1252; otherwise they stay as they came. ANO_EXERCICIO is shared with the
// main connection, and each opening here sets it again, to defaultYear if Durv.ini gives none.
void TDM::courtBeforeConnect(FbConnectParams& params, const QString& fileName, const QString& defaultYear) {
    ANO_EXERCICIO = readAno(defaultYear);
    // Only TCE.FDB takes the court login; TCE_PCASP.FDB is opened with the suite's.
    const LoginKind kind = fileName == kTce ? LoginKind::Court : LoginKind::Suite;
    const DatabaseProbe probe = probeSuiteDatabase(fileName, QStringLiteral("TD"));
    if (probe.result == DatabaseProbe::Result::Opened) {
        const FbConnectParams login =
            connectParams(RETORNA_DIRETORIO(QStringLiteral("TB")) + fileName, kind, kWin1252);
        params = login;
        return;
    }
    // The connection goes on with its previous database and fails; the caller sees that error.
    tell({kTitle,
          QStringLiteral("Base de Dados com o plano de contas ") + QStringLiteral("AUDESP") +
              QStringLiteral(" não encontrada ") + fileName +
              QStringLiteral("!!! O Sistema será finalizado.") +
              // Found but refused (a login, a server that does not answer): the cause, not only "não
              // encontrada".
              (probe.result == DatabaseProbe::Result::NotFound || probe.reason.isEmpty()
                   ? QString()
                   : QLatin1Char('\r') + engineRefusal(probe.reason)),
          MessageIcon::Error});
}

void TDM::ConexaoPCASPBeforeConnect(FbConnectParams& params) {
    // The same file as in planoBeforeConnect; the two differ only in the year used when Durv.ini
    // gives none, 2014 here and 2007 there.
    courtBeforeConnect(params, kTcePcasp, QStringLiteral("2014"));
}

void TDM::planoBeforeConnect(FbConnectParams& params) {
    courtBeforeConnect(params, kTcePcasp, QStringLiteral("2007"));
}

void TDM::ConexaoTCEFDBBeforeConnect(FbConnectParams& params) {
    courtBeforeConnect(params, kTce, QStringLiteral("2007"));
}

} // namespace audesp
