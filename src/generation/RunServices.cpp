/*
 * Gives document writers their shared database and reporting helpers: opening a section's rows,
 * translating between company and court codes, and turning exceptions into log lines and boxes.
 * sql and exerciseYear catch their own errors, while the two code lookups let them pass to the
 * caller, where guardedDocument can hand them to reportError. Every failure reported here adds to
 * the error log, and that makes RunLog::hasErrors() true for the run.
 */
#include "generation/RunServices.h"

#include "core/app/ErrorTranslation.h"
#include "core/app/UserInteraction.h"
#include "core/data/ClientDataSet.h"
#include "core/data/ClientDataSetFb.h"
#include "core/data/DataSetError.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"
#include "core/text/ErrorText.h"
#include "generation/Queries.h"
#include "generation/RunLog.h"

namespace audesp::generation {

UserInteraction& RunEnv::ui() const {
    return log.ui();
}

bool RunEnv::cancelRequested() const {
    return log.cancelRequested();
}

void RunEnv::stopIfCancelled() const {
    if (log.cancelRequested())
        throw RunCancelled();
}

// Works on a const RunEnv because `log` is a reference. The failure line goes in first, so the
// refused rows read as its details.
bool RunEnv::finish(UnitOfWork& unit, const QString& failureLine) const {
    if (unit.finish())
        return true;
    log.addError(failureLine);
    for (const RefusedRow& row : unit.refused())
        log.addError(QStringLiteral("ERRO: ") + row.message);
    return false;
}

namespace {

// The first column of the first row of `select`; nothing when there is no row.
std::optional<FbValue> firstValue(FbAttachment& db, const Sql& select) {
    FbTransaction tr = db.beginRead();
    FbStatement st(tr, select);
    FbResultSet rs = st.open();
    // The value is taken into `out` before the result set is closed and the transaction committed,
    // so it outlives both.
    std::optional<FbValue> out;
    if (rs.next())
        out = rs.value(0);
    rs.close();
    tr.commit();
    return out;
}

// Takes the integer widths and text alike: " 42 " gives 42. Text that is no number, a missing row
// and any other kind of value all give 0, the same answer as "no code".
int asInt(const std::optional<FbValue>& value) {
    if (!value)
        return 0;
    if (const auto* i = std::get_if<std::int64_t>(&*value))
        return static_cast<int>(*i);
    if (const auto* i = std::get_if<std::int32_t>(&*value))
        return *i;
    if (const auto* s = std::get_if<QString>(&*value))
        return s->trimmed().toInt();
    return 0;
}

} // namespace

bool sql(RunEnv& env, ClientDataSet& rows, const QString& node, const Sql& statement) {
    // Closed before anything can fail, so rows of an earlier section are not left for the caller's
    // loop.
    rows.close();
    try {
        FbTransaction tr = env.db.beginRead();
        FbStatement st(tr, statement);
        env.ui().keepResponsive();
        openQuery(rows, st);
        tr.commit();
        // Has to precede Insere, which writes this total into the row's records text and restarts
        // the section's done count.
        env.log.setSectionTotal(rows.recordCount());
        env.log.Insere(node);
        // Set explicitly because Insere starts the row in whatever image setNewRowImage chose.
        env.log.setCurrentImage(LogImage::Filling);
        return true;
    } catch (const std::exception& e) {
        const QString message = errorText(e);
        rows.close();
        env.log.setCurrentImage(LogImage::Incorrect);
        env.log.addError(QStringLiteral("ERRO: ") + message);
        env.ui().warning(message);
        return false;
    }
}

int RETORNA_ENTIDADE(FbAttachment& db, const QString& e) {
    if (e.isEmpty() || e == u"0")
        return 0;
    return asInt(firstValue(db, Sql("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?", e)));
}

int RETORNA_ENTIDADE_DURV(FbAttachment& db, const QString& e) {
    if (e.isEmpty() || e == u"0")
        return 0;
    bool ok = false;
    const int code = e.trimmed().toInt(&ok);
    // Text such as "12a" ends here without a query, while " 12 " is looked up as 12.
    if (!ok)
        return 0;
    // For companies 3 (TIPO 2), 7 (TIPO 1) and 9 (TIPO 1) sharing the code, the sort keys are
    // (1,3), (0,7) and (0,9), so 7 is returned.
    return asInt(firstValue(db, Sql("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? "
                                    "ORDER BY CASE WHEN TIPO = 1 THEN 0 ELSE 1 END, EMPRESA",
                                    std::int32_t(code))));
}

void VER_ERRO(RunEnv& env, const FieldNotFound& e) {
    env.ui().showMessage(
        MessageIcon::Information, QStringLiteral("ERRO DE ESTRUTURA"),
        QStringLiteral("O Campo \"") + e.field() + QStringLiteral("\" não foi encontrado na tabela ") +
            e.dataSet() +
            QStringLiteral(
                "!! \rAtualize a estrutura dos arquivos!!!\r"
                "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!"
                "\r\r"
                "Caso a atualização não resolva o problema, atualize a \"Definição das tabelas\" do "
                "pacote VELMOR pelo atualizador automático ou pelo site do fabricante."));
    env.log.addError(QStringLiteral("ERRO: ") + errorText(e));
}

void reportError(RunEnv& env, const std::exception& error) {
    // Tested first because a missing field gets its own box and log line from VER_ERRO; falling
    // through as well would report it twice.
    if (const auto* missing = dynamic_cast<const FieldNotFound*>(&error)) {
        VER_ERRO(env, *missing);
        return;
    }
    const QString message = engineRefusal(errorText(error));
    env.log.addError(QStringLiteral("ERRO: ") + message);
    env.ui().warning(message);
}

std::optional<QString> exerciseYear(FbAttachment& db, RunLog& log) {
    try {
        // No text found gives an empty string, which is a successful answer; callers must tell it
        // apart from nullopt, which means the error was already reported. "202405" would give
        // "2024".
        return query::firstText(db, "SELECT MEXER FROM CADCLI").value_or(QString()).left(4);
    } catch (const std::exception& error) {
        // Built just to reach reportError, so its optional members stay null.
        RunEnv env{db, log};
        reportError(env, error);
        return std::nullopt;
    }
}

} // namespace audesp::generation
