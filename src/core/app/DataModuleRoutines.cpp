/*
 * Runs small database routines on datasets their callers lend: it writes a generation-log row,
 * looks up account correlations and reads the years of the planning laws. The log routine turns a
 * std::exception into a text for the caller, while the lookups let database errors pass. Both
 * account lookups go through find(), which keeps the rows of one state and year loaded and leaves
 * the dataset on the matching row, where they read their field. A lent dataset may have been used
 * elsewhere in between, so find() checks or resets its command, filter and index on each call.
 */
#include "core/app/DataModuleRoutines.h"

#include "core/data/SqlDataSet.h"
#include "core/data/UnitOfWork.h"
#include "core/text/ErrorText.h"
#include "core/text/Utils.h"

#include <exception>

namespace audesp {
namespace {

const Sql kCorrelationSql = "select * from correlacao where uf = :uf and ano = :ano";
const QString kNotFound = QStringLiteral("NAO_ECONTRADO");

// A log row that could not be written is dropped, so that a later call does not write it late.
void dropPending(SqlDataSet& ds) noexcept {
    try {
        // The row still being edited is cancelled first, then the posted rows waiting to be
        // applied; which of the two is left depends on the step that threw.
        if (ds.state() == ClientDataSet::State::Insert || ds.state() == ClientDataSet::State::Edit)
            ds.cancel();
        if (ds.active())
            ds.cancelUpdates();
    } catch (...) {
        // The dataset is left as it is; the caller has already been told the row is missing.
    }
}

} // namespace

bool diretorio(const QString& diret, bool cria) {
    return DIRETORIO_EXISTE(diret, cria);
}

int NIVEIS_MASCARA(const QString& mask) {
    return 1 + static_cast<int>(mask.count(QLatin1Char('.')));
}

std::optional<QString> GRAVA_LOG_PCASP(SqlDataSet& CdsLogPcasp, const PcaspLogEntry& entry) noexcept {
    try {
        if (!CdsLogPcasp.active())
            CdsLogPcasp.open();
        // The record of a document written: in the present, whatever moment it was read from.
        UnitOfWork unit(presentWrite, CdsLogPcasp.connection().connected());
        CdsLogPcasp.append();
        CdsLogPcasp.fieldByName(QStringLiteral("SEQ")).setValue(0);
        CdsLogPcasp.fieldByName(QStringLiteral("REF")).setValue(entry.ref);
        CdsLogPcasp.fieldByName(QStringLiteral("TIPO_LANC")).setValue(entry.tipoLanc);
        CdsLogPcasp.fieldByName(QStringLiteral("VRS_EVENTO")).setValue(entry.versaoPcasp);
        CdsLogPcasp.fieldByName(QStringLiteral("VRS_EXE")).setValue(entry.versaoExe);
        CdsLogPcasp.fieldByName(QStringLiteral("USUARIO")).setValue(entry.usuario);
        CdsLogPcasp.post();
        QString refused;
        CdsLogPcasp.setReconcileHandler([&refused](const UpdateError& e) {
            refused = e.message;
            return ReconcileAction::Cancel; // the row is not tried again by a later call
        });
        // The handler points into this call: it must not outlive it, whatever the apply throws.
        struct ResetHandler {
            SqlDataSet& ds;
            ~ResetHandler() { ds.setReconcileHandler({}); }
        } reset{CdsLogPcasp};
        const int failed = CdsLogPcasp.applyUpdates(-1);
        // The row counts as written only when no update failed and the unit finished; otherwise
        // the answer carries what the reconcile handler kept in `refused`.
        if (failed == 0 && unit.finish())
            return std::nullopt;
        return QStringLiteral("O registro do log de geração (PCASP_LOG) não foi gravado: ") + refused;
    } catch (const std::exception& e) {
        dropPending(CdsLogPcasp);
        return QStringLiteral("O registro do log de geração (PCASP_LOG) não foi gravado: ") + errorText(e);
    }
}

bool AccountCorrelation::find(const QString& conta, const QString& uf, const QString& ano) {
    // The command text is compared too, since the dataset may have been given another query
    // meanwhile. Two accounts asked for "SP" and "2013" cost one query; a following call for
    // "2014" reads again.
    const bool loaded = m_ds.active() && m_ds.commandText() == kCorrelationSql && uf == m_uf && ano == m_ano;
    if (!loaded) {
        m_ds.close();
        m_ds.setCommandText(kCorrelationSql);
        m_ds.clearParams();
        m_ds.setParam(QStringLiteral("uf"), uf);
        m_ds.setParam(QStringLiteral("ano"), ano);
        m_ds.open();
        m_uf = uf;
        m_ano = ano;
    }
    // A filter left on the dataset would hide rows, and findKey() searches by the current index,
    // so both are put right even when the rows were already loaded.
    m_ds.clearFilter();
    if (m_ds.indexFieldNames().compare(QLatin1String("contaanterior"), Qt::CaseInsensitive) != 0)
        m_ds.setIndexFieldNames(QStringLiteral("contaanterior"));
    if (m_ds.isEmpty())
        return false;
    return m_ds.findKey({conta});
}

QString AccountCorrelation::CONTA_CORRELACAO(const QString& conta, const QString& uf, const QString& ano,
                                             const QString& flag) {
    if (flag == QLatin1String("S"))
        return conta;
    if (find(conta, uf, ano))
        return m_ds.fieldByName(QStringLiteral("contaatual")).asString();
    // The year is converted only here, so an account with a correlation never needs a numeric
    // year. Without one, "2013" gives "NAO_ECONTRADO" and "2014" gives the account back.
    return toInt64(FieldValue(ano.trimmed()), QStringLiteral("ano")) < 2014 ? kNotFound : conta;
}

QString AccountCorrelation::CORRELACAO_INVERTE(const QString& conta, const QString& uf, const QString& ano,
                                               const QString& flag) {
    if (conta.trimmed().isEmpty() || flag == QLatin1String("S"))
        return QStringLiteral("N");
    if (!find(conta, uf, ano))
        return QStringLiteral("N");
    return m_ds.fieldByName(QStringLiteral("INVERTE_ORIGEM")).asString().trimmed() == QLatin1String("S")
               ? QStringLiteral("S")
               : QStringLiteral("N");
}

} // namespace audesp

namespace audesp {

QString CAMPO_ANO_PPA(SqlDataSet& cdsLdo, const QString& item) {
    PpaLaws laws;
    // Answers whether the law has a row and leaves the dataset on the first one. The next call
    // closes the dataset, so its fields must be copied into `laws` before that; a law without a
    // row leaves the initial values there.
    const auto readLaw = [&cdsLdo](const char* modulo) {
        cdsLdo.close();
        cdsLdo.clearParams();
        cdsLdo.setCommandText("SELECT * FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND MODULO = :modulo");
        cdsLdo.setParam(QStringLiteral("modulo"), QString::fromLatin1(modulo));
        cdsLdo.open();
        cdsLdo.first();
        return !cdsLdo.isEmpty();
    };
    if (readLaw("LDO")) {
        laws.ldoStartYear = cdsLdo.fieldByName(QStringLiteral("ANOINI")).asInteger();
        laws.ldoLawCode = cdsLdo.fieldByName(QStringLiteral("CODLEI")).asString();
    }
    if (readLaw("PPA"))
        laws.ppaStartYear = cdsLdo.fieldByName(QStringLiteral("ANOINI")).asInteger();
    return CAMPO_ANO_PPA(item, laws);
}

} // namespace audesp
