/*
 * Builds a suite installation in a temporary folder and fills its databases from scripts. The
 * constructor lays out the folders, writes Durv.ini and then points AUDESP_HOME at the program
 * folder; databases exist only once a create method has run. RowBuilder adds single rows to an
 * attached database.
 */
#include "support/SuiteFixture.h"

#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "support/SqlScript.h"

#include <QDir>

#include <stdexcept>

namespace audesp::test {

SuiteFixture::SuiteFixture(const QString& ano) : m_ano(ano) {
    // The folders come first because TempDir::write does not create the parent of the file it
    // writes.
    for (const QString& folder : {programFolder(), dataFolder(), velmorFolder()})
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create " + folder.toStdString());
    writeDurvIni(
        QStringLiteral("[DURV]\r\nano=%1\r\nCaminho_Base_Dados=%2\r\n").arg(ano, suiteFolder()).toUtf8());
    // m_home is declared after m_dir, so it is destroyed first and the variable is restored before
    // the folder goes.
    m_home = std::make_unique<ScopedEnv>("AUDESP_HOME", programFolder());
}

void SuiteFixture::writeDurvIni(const QByteArray& text) const {
    m_dir.write(QStringLiteral("program/Durv.ini"), text);
}

FbConnectParams SuiteFixture::params(const QString& path, const QString& charset) {
    FbConnectParams p;
    p.database = path;
    p.charset = charset;
    return p;
}

std::optional<FbConnectParams> SuiteFixture::servedParams(const QString& path, const QString& charset) {
    const QString server = qEnvironmentVariable("AUDESP_TEST_FB_SERVER");
    if (server.isEmpty())
        return std::nullopt;
    // The server goes in front of the path, as in "localhost/port:path". Unlike the embedded
    // parameters, these also carry a user and password.
    FbConnectParams p = params(server + QLatin1Char(':') + path, charset);
    p.user = QStringLiteral("SYSDBA");
    p.password = qEnvironmentVariable("AUDESP_TEST_FB_PASSWORD");
    return p;
}

void createDatabaseFromScript(const QString& path, const QString& script, const QString& charset) {
    const FbConnectParams p = SuiteFixture::params(path, charset);
    FbAttachment::createDatabase(p);
    // The file has to exist before it can be attached, and the script runs over this attachment.
    FbAttachment db(p);
    runScript(db, scriptFolder() + script);
}

void SuiteFixture::createYearDatabase() {
    createDatabaseFromScript(yearDatabasePath(), QStringLiteral("durv_ano.sql"), {});
}

void SuiteFixture::createTcePcasp() {
    createDatabaseFromScript(tcePcaspPath(), QStringLiteral("tce_pcasp.sql"), QStringLiteral("WIN1252"));
}

void SuiteFixture::createTce() {
    createDatabaseFromScript(tcePath(), QStringLiteral("tce.sql"), QStringLiteral("WIN1252"));
}

void SuiteFixture::createAll() {
    createYearDatabase();
    createTcePcasp();
    createTce();
}

RowBuilder& RowBuilder::set(const QString& column, FbValue value) {
    // Column names match without regard to case, so "nome" replaces the value of "NOME" and keeps
    // its place in the list.
    for (auto& [name, old] : m_values)
        if (name.compare(column, Qt::CaseInsensitive) == 0) {
            old = std::move(value);
            return *this;
        }
    m_values.emplace_back(column, std::move(value));
    return *this;
}

void RowBuilder::insert() {
    // Both lists grow in step, so marks and columns pair up: EMPRESA and NOME give two columns and
    // "?, ?". At least one column must be set, as empty lists make no valid INSERT.
    Sql columns, marks;
    for (const auto& [column, value] : m_values) {
        const Sql separator = columns.isEmpty() ? Sql() : Sql(", ");
        columns += separator + Sql::identifier(column);
        marks += separator + Sql("?", value);
    }
    // The values are kept after the commit, so a second insert() sends the same row again.
    FbTransaction tr = m_db.begin();
    FbStatement(tr, "INSERT INTO " + Sql::identifier(m_table) + " (" + columns + ") VALUES (" + marks + ")")
        .execute();
    tr.commit();
}

} // namespace audesp::test
