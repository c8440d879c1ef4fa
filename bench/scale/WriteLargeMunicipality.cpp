/*
 * Fills a year database with generated installation, entity, chart and journal rows through
 * prepared inserts. The chart is committed before the journal begins, and the rows already stored
 * decide what is added: accounts found are skipped, and journal codes are shifted past the highest
 * one. The installation and its entities are written by a separate call, which the chart and
 * journal path does not make. The chart and installation each use one transaction, while the
 * journal is split over several.
 */
#include "WriteLargeMunicipality.h"

#include "BulkInsert.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <QSet>

namespace audesp::bench {

namespace {

// The accounts the chart has already: a demo's own slice of the court's chart, kept as it stands.
QSet<QString> accountsPresent(FbAttachment& db) {
    QSet<QString> present;
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT BALCO FROM CONPLA_TCE");
    FbResultSet rows = st.open();
    // Codes are trimmed because a blank-padded value would not match the generated code, and
    // writeChart would then insert that account again.
    while (rows.next())
        present.insert(rows.asString(0).trimmed());
    rows.close();
    tr.commit();
    return present;
}

// The highest journal code in use, so that the generated entries follow a demo's own.
int lastJournalCode(FbAttachment& db) {
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT MAX(CODIGO) FROM CONDIA_TCE");
    FbResultSet rows = st.open();
    // MAX over an empty table still returns one row, holding null, so the null test is what makes
    // numbering start from 0 there.
    const int last = rows.next() && !rows.isNull(0) ? rows.asInt(0) : 0;
    rows.close();
    tr.commit();
    return last;
}

} // namespace

void writeChart(FbAttachment& db, const std::vector<ChartRow>& chart) {
    const QSet<QString> present = accountsPresent(db);
    FbTransaction tr = db.begin();
    FbStatement st(tr, "INSERT INTO CONPLA_TCE (BALCO, TITCO, D_C, TIPO, IDENTIFICADOR_SUP_FINAN, "
                       "N1, N2, N3, N4, N5, N6) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ChartRow& row : chart) {
        if (present.contains(row.account.balco))
            continue;
        st.set(0, row.account.balco);
        st.set(1, row.titco);
        st.set(2, QString(row.dc));
        st.set(3, row.account.synthetic ? QStringLiteral("S") : QStringLiteral("A"));
        st.set(4, row.account.defaultIndicator);
        // Levels fill parameters 5 to 10, N1 to N6, so AccountLevels has to agree with the six
        // columns named in the insert. An unused level is stored as null, not as an empty string.
        for (int i = 0; i < trialbalance::AccountLevels; ++i) {
            const QString& code = row.account.levels[static_cast<size_t>(i)];
            if (code.isEmpty())
                st.setNull(5 + i);
            else
                st.set(5 + i, code);
        }
        st.execute();
    }
    tr.commit();
}

// Inserts without looking for existing rows, unlike writeChart. Both tables share one commit, so
// the installation row is not committed without its entities.
void writeInstallation(FbAttachment& db, const Scale& scale) {
    FbTransaction tr = db.begin();
    {
        FbStatement st(tr, "INSERT INTO CADCLI (EMPRESA, CLNT1, EST, MEXER, ADP_TIPOBALANC) "
                           "VALUES (1, 'MUNICIPIO GRANDE', 'SP', ?, 'G')");
        st.set(0, QString::number(scale.year));
        st.execute();
    }
    FbStatement st(tr, "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, GERA_AUDESP) "
                       "VALUES (?, ?, ?, ?, 'S')");
    for (const EntityRow& e : entities()) {
        st.set(0, e.empresa);
        st.set(1, e.nome);
        st.set(2, e.tipo);
        st.set(3, e.codaudesp);
        st.execute();
    }
    tr.commit();
}

void writeChartAndJournal(FbAttachment& db, const Scale& scale, int rowsPerCommit) {
    const std::vector<ChartRow> chartRows = chart();
    writeChart(db, chartRows);
    // Read once, before any generated row goes in, because the offset must stay fixed for the
    // whole journal: with 500 as the highest code, codigo 1 is stored as 501.
    const int firstCode = lastJournalCode(db);
    const Sql insert = "INSERT INTO CONDIA_TCE (CODIGO, EMPRESA, UG, IE, MES, DATAE, BALCO, ISF, "
                       "DEBIT, CREDI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    BulkInsert rows(db, insert, rowsPerCommit);
    journal(scale, chartRows, [&](const JournalRow& r) {
        FbStatement& st = rows.statement(); // a new one after every commit
        st.set(0, firstCode + r.codigo);
        st.set(1, r.ug);
        st.set(2, r.ug);
        st.set(3, r.ie);
        // MES is taken from the entry's own date so that the two columns agree: an entry of 15
        // March gets 3.
        st.set(4, r.datae.month());
        st.set(5, r.datae);
        st.set(6, r.balco);
        st.set(7, r.isf);
        st.set(8, r.debit);
        st.set(9, r.credit);
        rows.execute();
    });
    rows.finish();
}

} // namespace audesp::bench
