#pragma once

#include "bindings/ContasCorrentes.h"
#include "bindings/DocumentWriter.h"
#include "core/db/FbAttachment.h"
#include "currentaccounts/Driver.h"
#include "generation/RunContext.h"
#include "generation/RunLog.h"
#include "generation/RunServices.h"
#include "support/DbRows.h"
#include "support/GenerationLog.h"
#include "support/PackageValidity.h"
#include "support/PrintQt.h"
#include "support/ScriptedInteraction.h"
#include "support/SuiteFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

namespace audesp::currentaccounts::test {

using audesp::test::RowBuilder;
using audesp::test::ScriptedInteraction;
using audesp::test::SuiteFixture;

// Cash, bank and supplier accounts of the chart, each of one kind.
inline const char* const kCaixa = "111110100";
inline const char* const kBanco = "111110200";
inline const char* const kFornecedor = "213110100";

// Exercise 2016, the city hall (entity 1, court code 5) with its journal routine run to the year's
// end, the three kinds' accounts, resource group "01", a scripted user and the run's log. Each
// test adds its journal entries and runs the document for a month.
class CurrentAccountDb : public ::testing::Test {
public:
    void SetUp() override {
        suite.createYearDatabase();
        db.open(SuiteFixture::params(suite.yearDatabasePath()));
        RowBuilder(db, "CADCLI")
            .set("EMPRESA", 1)
            .set("MEXER", "2016")
            .set("EST", "SP")
            .set("CONSIDERA_ANOANT", "N")
            .insert();
        addEntity(1, 5);
        account(kCaixa, "D", "(1)");
        account(kBanco, "D", "(2)");
        account(kFornecedor, "C", "(3)");
        RowBuilder(db, "FONGRUPO").set("FONGRUPO", "01").set("NOME", "TESOURO").insert();
    }

    void addEntity(int empresa, int codaudesp) {
        RowBuilder(db, "TABEMPRESA")
            .set("EMPRESA", empresa)
            .set("NOME", "ENTIDADE")
            .set("TIPO", empresa)
            .set("CODAUDESP", codaudesp)
            .set("GERA_AUDESP", "S")
            .set("TRAVA", FbValue(QDate(2016, 12, 31)))
            .insert();
    }

    void account(const char* balco, const char* dc, const char* especific) {
        RowBuilder(db, "CONPLA_TCE")
            .set("BALCO", balco)
            .set("D_C", dc)
            .set("ESPECIFIC", especific)
            .set("INVERTE_SALDO", "N")
            .insert();
    }

    // A journal entry of `ug`; `detail` gives its detail columns and may replace its month (MES).
    void entry(QDate date, int ie, const char* balco, std::int64_t debitCents, std::int64_t creditCents,
               std::initializer_list<std::pair<const char*, const char*>> detail, int ug = 1) {
        Detail columns;
        for (const auto& [column, value] : detail)
            columns.append({QString::fromUtf8(column),
                            value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt});
        entry(date, ie, balco, debitCents, creditCents, columns, ug);
    }
    // Detail columns of an entry; no value leaves the column NULL.
    using Detail = QList<std::pair<QString, std::optional<QString>>>;
    void entry(QDate date, int ie, const char* balco, std::int64_t debitCents, std::int64_t creditCents,
               const Detail& detail, int ug = 1) {
        const int codigo = ++m_entries;
        RowBuilder row(db, "CONDIA_TCE");
        row.set("CODIGO", codigo)
            .set("SEQUENCIA", codigo)
            .set("UG", ug)
            .set("IE", ie)
            .set("DATAE", FbValue(date))
            .set("BALCO", balco)
            .set("DEBIT", FbValue(Decimal::fromCents(debitCents)))
            .set("CREDI", FbValue(Decimal::fromCents(creditCents)))
            .set("EVENTO", "100")
            .set("GRUPO", "1")
            .set("DISCRI", "HISTORICO");
        bool month = false;
        for (const auto& [column, value] : detail) {
            month = month || column == u"MES";
            if (value)
                row.set(column, FbValue(*value));
        }
        if (!month)
            row.set("MES", date.month());
        row.insert();
    }
    // A cash entry of source 1 and application code 110.000.
    void caixa(QDate date, int ie, std::int64_t debitCents, std::int64_t creditCents, int ug = 1) {
        entry(date, ie, kCaixa, debitCents, creditCents,
              {{"FONGRUPO", "1"}, {"VINGRUPO", "110"}, {"VINCODIGO", "000"}}, ug);
    }

    void exec(const Sql& sql) { audesp::test::exec(db, sql); }
    // The rows of a select, each row's columns joined by "|", NULL as "<null>".
    QStringList rows(const Sql& sql) { return audesp::test::rows(db, sql); }

    generation::MonthlyChoices choices(int month, generation::Package package = generation::Package::Isolado,
                                       QString entity = QStringLiteral("1")) {
        generation::MonthlyChoices c;
        c.package = package;
        c.month = month;
        c.entity = std::move(entity);
        c.items[static_cast<int>(generation::Item::ContaCorrente)] = true;
        return c;
    }

    generation::RunContext context(const generation::MonthlyChoices& c) {
        generation::RunContext ctx;
        ctx.choices = c;
        ctx.ano = QStringLiteral("2016");
        ctx.diretorioXml = suite.dataFolder();
        ctx.codigoMunicipio = QStringLiteral("7107");
        ctx.codigoEntidadeAudesp = QStringLiteral("5");
        ctx.verificaDetalhamento = c.month >= 13;
        return ctx;
    }

    // Runs the document with fresh logs; `adjust` may change the context first.
    generation::StepResult run(const generation::RunContext& ctx) {
        log.clear();
        generation::MonthlyEnv env{ctx, log, db};
        DriverServices services{writer};
        services.pcasp = courtDatabase;
        services.gravaLogPcasp = generationLog.routine();
        services.today = QDate(2016, 3, 10);
        services.readJournalOnce = readJournalOnce;
        lastContext = ctx;
        return contasCorrentes(env, services);
    }
    generation::StepResult run(int month, generation::Package package = generation::Package::Isolado) {
        return run(context(choices(month, package)));
    }

    // The file the last run wrote, checked against the schema package unless a test writes one
    // it knows the collector refuses (a run that logged why).
    QByteArray written(bool checked = true) {
        QFile f(lastContext.diretorioXml +
                nomeArquivoContasCorrentes(generation::packageText(lastContext.choices.package),
                                           QStringLiteral("2016"), lastContext.choices.month));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return checked ? audesp::test::validated(f.readAll(), f.fileName()) : f.readAll();
    }
    // Whether the error log holds `line`.
    bool logged(const QString& line) const { return log.errors().contains(line); }

    // The file-log row of a section.
    generation::FileLogRow logRow(const QString& description) const {
        for (const auto& row : log.rows())
            if (row.description == description)
                return row;
        ADD_FAILURE() << "no log row " << description.toStdString();
        return {};
    }
    static QString suffix(int month) {
        return month == 13 ? QStringLiteral("_13") : month == 14 ? QStringLiteral("_14") : QString();
    }
    // The texts of every `tag` element of the file, in order.
    static QStringList values(const QByteArray& xml, const QString& tag) {
        QStringList out;
        const QString text = QString::fromLatin1(xml);
        const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
        for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
            const qsizetype start = at + open.size();
            out << text.mid(start, text.indexOf(QLatin1Char('<'), start) - start);
        }
        return out;
    }

    // What the runs' kinds read their sums by (DriverServices::readJournalOnce).
    bool readJournalOnce = true;
    SuiteFixture suite{"2016"};
    FbAttachment db;
    audesp::test::GenerationLog generationLog{db, QStringLiteral("TESTE")};
    ScriptedInteraction ui;
    generation::RunLog log{ui};
    xml::CourtDocumentWriter writer{QStringLiteral("1.0.0.0"), nullptr};
    generation::RunContext lastContext;
    FbAttachment* courtDatabase =
        nullptr; // the court's revenue codes and expense classes, when a test has them

private:
    int m_entries = 0;
};

} // namespace audesp::currentaccounts::test
