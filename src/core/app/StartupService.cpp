/*
 * Runs the program's start against the year database and TCE_PCASP.FDB. The version check decides
 * whether the start goes on; FormCreate then records the user name and table version in the data
 * module and builds the frame's texts, and FormShow compares the planning cycle of the exercise
 * with the recorded one. The steps share the data module's connections, and the connection to
 * TCE_PCASP.FDB is closed again after each use here. The version rules, cycle arithmetic and most
 * message texts come from the functions of Startup.h.
 */
#include "core/app/StartupService.h"

#include "core/app/DataModule.h"
#include "core/app/ErrorTranslation.h"
#include "core/app/Startup.h"
#include "core/app/UserInteraction.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/settings/AudespIni.h"
#include "core/settings/IniFile.h"
#include "core/settings/SuiteFolders.h"
#include "core/text/ErrorText.h"
#include "core/text/Utils.h"

#include <QFileInfo>

namespace audesp {
namespace {

// Runs a one-row query and returns its first column as an integer.
int firstInteger(FbAttachment& db, const Sql& sql) {
    FbTransaction tx = db.beginRead();
    FbStatement statement(tx, sql);
    FbResultSet rows = statement.open();
    // An empty table counts as 0, which lies below both version minimums and so makes the version
    // checks refuse the database.
    const int value = rows.next() ? rows.asInt(0) : 0;
    rows.close();
    tx.commit();
    return value;
}

} // namespace

bool StartupService::VERIFICA_VERSAO_BASE(bool showMessages) {
    // Read outside the try block: an error of the year database goes on to the caller and is not
    // reported as an unreadable TCE_PCASP.FDB.
    const int script = firstInteger(m_dm.Conexao.attachment(), "SELECT NROSCRIPT FROM VERSAO");
    if (const auto message = mensagemVersaoScript(script)) {
        if (showMessages)
            m_ui.information(*message);
        return false;
    }
    try {
        // Closing first drops a connection that may already be open, so the version is read over a
        // new one.
        m_dm.ConexaoPCASP.close();
        m_dm.ConexaoPCASP.open();
        const int version = firstInteger(m_dm.ConexaoPCASP.attachment(), "select NROVERSAO from versao");
        m_dm.ConexaoPCASP.close();
        if (const auto message = mensagemVersaoPcasp(version)) {
            if (showMessages)
                m_ui.information(*message);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // A court database that cannot be opened or read is not an older one: the user is told
        // which file and what the engine said, not to update the events module.
        m_dm.ConexaoPCASP.close();
        // The box has to name a file even when the connection has no database set.
        const QString database = m_dm.ConexaoPCASP.params().database;
        m_ui.information(mensagemPcaspIlegivel(
            database.isEmpty() ? QStringLiteral("TCE_PCASP.FDB") : database, errorText(e)));
        return false;
    }
}

bool StartupService::startChecksPass(TfrmAppException& errors) {
    bool passed = false;
    // `passed` stays false when the check throws, so an error and a refused version both end in
    // the close below.
    if (guarded(errors, [&] { passed = VERIFICA_VERSAO_BASE(true); }) && passed)
        return true;
    // Guarded as well, so that an error while closing is shown like the others and the result is
    // still false.
    guarded(errors, [&] { m_dm.Conexao.close(); });
    return false;
}

FrameTexts StartupService::FormCreate(const QString& parameter2, const QString& word,
                                      const QString& executable) {
    m_dm.NOME_USUARIO = nomeUsuario(parameter2, word);
    m_dm.VERSAO_PCASP = firstInteger(m_dm.ConexaoPCASP.attachment(), "SELECT NROVERSAO FROM VERSAO ");
    m_dm.ConexaoPCASP.close();

    FrameTexts texts;
    const QFileInfo exe(executable);
    if (exe.exists())
        texts.caption = QStringLiteral("DURV 8.0 - MÓDULO AUDESP(") + QLatin1String(kAnoLayout) +
                        QStringLiteral(") - Atualizado dia ") +
                        exe.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                        QStringLiteral(" - Versão : ") + VERSAO_EXE();

    FbAttachment& db = m_dm.Conexao.attachment();
    FbTransaction tx = db.beginRead();
    FbStatement client(tx, "SELECT CLNT1, MEXER FROM CADCLI");
    FbResultSet row = client.open();
    if (row.next()) {
        // These are the bare column values; the label of the exercise is put in front only after
        // the read, so without a client row the label stands alone.
        texts.cliente = row.asString(QStringLiteral("CLNT1"));
        texts.exercicio = row.asString(QStringLiteral("MEXER"));
    }
    row.close();
    tx.commit();
    texts.exercicio = QStringLiteral("Exercício: ") + texts.exercicio;
    texts.versao = QStringLiteral("Versão: ") + VERSAO_EXE();

    // An empty court chart is filled from the table-definition folder's PLANO_AUDESP.XML by the
    // chart dataset's opening.
    if (firstInteger(db, "SELECT COUNT(BALCO) QUANTOS FROM CONPLA_TCE") == 0) {
        // Filling the chart is a side effect of opening the dataset, hence the close first, which
        // makes the open a real one. The last close leaves the shared dataset as its other users
        // expect it.
        m_dm.CdsConpla_Tce.close();
        m_dm.CdsConpla_Tce.open();
        m_dm.CdsConpla_Tce.close();
    }
    return texts;
}

void StartupService::FormShow() {
    FbAttachment& db = m_dm.Conexao.attachment();
    QString exercicio;
    // With no client row the year text stays empty, its cycle is 0 and equals this 0, so nothing
    // is reset.
    int cicloGravado = 0;
    {
        FbTransaction tx = db.beginRead();
        FbStatement client(tx, "SELECT CGC, MEXER, CICLO_PPA FROM CADCLI");
        FbResultSet row = client.open();
        if (row.next()) {
            // Recorded before the cycles are compared, so the CNPJ is set even when the method
            // returns early.
            m_dm.CNPJ_CLIENTE = row.asString(QStringLiteral("CGC"));
            exercicio = row.asString(QStringLiteral("MEXER"));
            cicloGravado = row.asInt(QStringLiteral("CICLO_PPA"));
        }
        row.close();
        tx.commit();
    }
    // Only the first four characters count as the year. For "2014" the cycle is 3: a recorded 3
    // ends the method here, a recorded 2 leads to the reset.
    const int ciclo = cicloPpa(exercicio.left(4).toInt());
    if (ciclo == cicloGravado)
        return;
    try {
        UnitOfWork unit = m_dm.unitOfWork();
        FbTransaction& tx = unit.transaction();
        // The new cycle must be recorded together with the three clearings. If it were written
        // without them, the next start would find equal cycles and leave the old court codes in
        // place.
        for (const Sql& sql :
             {Sql("UPDATE TABEMPRESA SET CODAUDESP = NULL"), Sql("UPDATE TABORGAO SET CODAUDESP = NULL"),
              Sql("UPDATE TABUNIDADE SET CODAUDESP = NULL"), Sql("UPDATE CADCLI SET CICLO_PPA = ?", ciclo)})
            FbStatement(tx, sql).execute();
        // A false result is reported here without raising anything, while an exception from the
        // statements or from finish() goes to the handler below.
        if (unit.finish())
            m_ui.information(
                QStringLiteral("Devido a mudança de PPA efetue novamente a Classificação Orçamentária!!!"));
        else
            m_ui.error(QStringLiteral("Erro ao analisar a Classificação Orçamentária"));
    } catch (...) {
        // Whatever stopped the reset, the user hears of it here and the global handler after.
        m_ui.error(QStringLiteral("Ocorreu o seguinte erro: ") +
                   describeError(std::current_exception()).message);
        throw;
    }
}

QString developerWord() {
    const QString ini = audespIniPath(programFolder());
    // The last argument is the word used when the file gives none. The result is meant for
    // FormCreate, where nomeUsuario compares it without regard to case.
    return IniFile::read(ini, QStringLiteral("PROGRAMA"), QStringLiteral("PALAVRA_MASTER"),
                         QStringLiteral("MZACTH"));
}

} // namespace audesp
