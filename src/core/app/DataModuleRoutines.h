#pragma once

#include <QString>

#include <optional>

namespace audesp {

class SqlDataSet;

// Whether the folder exists; with `cria`, a missing folder is created with all its parents
// first. False when the folder is missing at the end, also when it could not be created.
bool diretorio(const QString& diret, bool cria);

// The number of levels of an account mask: 1 + its "." characters ("!9.9.9.99.99.99;0;_" has 6).
int NIVEIS_MASCARA(const QString& mask);

// One row of the generation log PCASP_LOG.
struct PcaspLogEntry {
    QString ref;      // the month, "01" to "14"
    QString tipoLanc; // "XML_CONTABIL", "XML_CORRENTE"
    int versaoPcasp = 0;
    QString versaoExe;
    QString usuario;
};

// Appends `entry` to PCASP_LOG through `CdsLogPcasp` (opened on its empty template when
// closed) and applies it. A missing log row must not stop a generation run, so this never
// throws: it answers the reason when the row was not written, for the caller's error log.
[[nodiscard]] std::optional<QString> GRAVA_LOG_PCASP(SqlDataSet& CdsLogPcasp,
                                                     const PcaspLogEntry& entry) noexcept;

// The correlation of the former chart's accounts with the current chart, read through
// `CdsCorrelacao` (on the connection `plano`, connected on first use). The rows of one state
// and year stay loaded while the dataset stays open and the same state and year are asked; a
// call for another state or year reads that one's rows. Database errors are not caught.
class AccountCorrelation {
public:
    explicit AccountCorrelation(SqlDataSet& CdsCorrelacao) : m_ds(CdsCorrelacao) {}

    // The current account for `conta`; with `flag` "S", `conta` itself. An account without a
    // correlation gives "NAO_ECONTRADO" for a year up to 2013 and `conta` from 2014 on (a year
    // that is no number then throws ConversionError).
    QString CONTA_CORRELACAO(const QString& conta, const QString& uf, const QString& ano,
                             const QString& flag = QStringLiteral("N"));
    // "S" when the correlation of `conta` takes the balance with the opposite nature, else "N"
    // (also for a blank account, flag "S" or an account without a correlation).
    QString CORRELACAO_INVERTE(const QString& conta, const QString& uf, const QString& ano,
                               const QString& flag = QStringLiteral("N"));

private:
    // Positions the dataset on the row of `conta`; false when there is none.
    bool find(const QString& conta, const QString& uf, const QString& ano);

    SqlDataSet& m_ds;
    QString m_uf;
    QString m_ano;
};

} // namespace audesp

namespace audesp {

class SqlDataSet;

// CAMPO_ANO_PPA over the planning laws of the year database, read through `cdsLdo` (which stays
// open on the PPA law afterwards); database errors go up to the caller.
QString CAMPO_ANO_PPA(SqlDataSet& cdsLdo, const QString& item);

} // namespace audesp
