#pragma once

#include "core/db/FbAttachment.h"
#include "core/db/FbValue.h"
#include "support/TempDir.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace audesp::test {

// A throw-away suite installation: a program folder with its Durv.ini (AUDESP_HOME points to it
// for the fixture's life), the suite folder DURV_8 with the year's data folder ARQ<ano> and the
// table-definition folder VELMOR, and, on request, embedded databases built from db/.
class SuiteFixture {
public:
    explicit SuiteFixture(const QString& ano = QStringLiteral("2016"));

    QString programFolder() const { return m_dir.file(QStringLiteral("program/")); }
    QString suiteFolder() const { return m_dir.file(QStringLiteral("DURV_8/")); }
    QString dataFolder() const { return suiteFolder() + QStringLiteral("ARQ") + m_ano + QLatin1Char('/'); }
    QString velmorFolder() const { return suiteFolder() + QStringLiteral("VELMOR/"); }
    const QString& ano() const { return m_ano; }

    QString yearDatabasePath() const {
        return dataFolder() + QStringLiteral("DURV") + m_ano + QStringLiteral(".FDB");
    }
    QString tcePcaspPath() const { return velmorFolder() + QStringLiteral("TCE_PCASP.FDB"); }
    QString tcePath() const { return velmorFolder() + QStringLiteral("TCE.FDB"); }

    // Builds each database from its script; the year database with no character set, the
    // court's databases in WIN1252.
    void createYearDatabase();
    void createTcePcasp();
    void createTce();
    void createAll();

    // Rewrites Durv.ini with `text` (CR LF line ends are the caller's choice).
    void writeDurvIni(const QByteArray& text) const;

    // Parameters to attach to a database of the fixture through the embedded engine.
    static FbConnectParams params(const QString& path, const QString& charset = {});
    // The same database through the Firebird server the test command starts (AUDESP_TEST_FB_SERVER,
    // "localhost/port"), as SYSDBA with the password in AUDESP_TEST_FB_PASSWORD; nothing when no
    // server is named. No attachment of the embedded engine may be open on the file meanwhile.
    static std::optional<FbConnectParams> servedParams(const QString& path, const QString& charset = {});

private:
    TempDir m_dir;
    QString m_ano;
    std::unique_ptr<ScopedEnv> m_home;
};

// Builds a database file from a script of db/.
void createDatabaseFromScript(const QString& path, const QString& script, const QString& charset);

// One fixture row: RowBuilder(db, "TABEMPRESA").set("EMPRESA", 1).set("NOME", "Prefeitura").insert();
// the values travel as parameters, in a transaction of their own. Setting a column again replaces
// its value.
class RowBuilder {
public:
    RowBuilder(FbAttachment& db, QString table) : m_db(db), m_table(std::move(table)) {}
    RowBuilder& set(const QString& column, FbValue value);
    RowBuilder& set(const QString& column, int value) { return set(column, FbValue(std::int32_t(value))); }
    RowBuilder& set(const QString& column, const char* value) {
        return set(column, FbValue(QString::fromUtf8(value)));
    }
    void insert();

private:
    FbAttachment& m_db;
    QString m_table;
    std::vector<std::pair<QString, FbValue>> m_values;
};

} // namespace audesp::test
