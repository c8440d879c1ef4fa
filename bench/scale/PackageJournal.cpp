#include "PackageJournal.h"

#include "BulkInsert.h"

#include "core/db/FbAttachment.h"
#include "core/db/FbResultSet.h"
#include "core/db/FbStatement.h"
#include "core/db/FbTransaction.h"

#include <random>
#include <stdexcept>

namespace audesp::bench {

namespace {

struct Template {
    std::vector<FbValue> values;
};

struct Templates {
    QStringList columns;
    int codigo = -1, empresa = -1, ug = -1, debit = -1, credi = -1;
    std::vector<Template> rows;
    int lastCode = 0;
};

// The demo's entries, every column as stored, and where the columns the copies change sit.
Templates readTemplates(FbAttachment& db) {
    Templates t;
    FbTransaction tr = db.begin();
    FbStatement st(tr, "SELECT * FROM CONDIA_TCE ORDER BY CODIGO");
    FbResultSet rs = st.open();
    for (int n = 0; n < rs.columnCount(); ++n)
        t.columns << rs.column(n).name;
    t.codigo = static_cast<int>(t.columns.indexOf(QStringLiteral("CODIGO")));
    t.empresa = static_cast<int>(t.columns.indexOf(QStringLiteral("EMPRESA")));
    t.ug = static_cast<int>(t.columns.indexOf(QStringLiteral("UG")));
    t.debit = static_cast<int>(t.columns.indexOf(QStringLiteral("DEBIT")));
    t.credi = static_cast<int>(t.columns.indexOf(QStringLiteral("CREDI")));
    while (rs.next()) {
        Template row;
        for (int n = 0; n < rs.columnCount(); ++n)
            row.values.push_back(rs.value(n));
        t.lastCode = std::max(t.lastCode, rs.asInt(t.codigo));
        if (!rs.isNull(QStringLiteral("BALCO")))
            t.rows.push_back(std::move(row));
    }
    rs.close();
    tr.commit();
    if (t.rows.empty())
        throw std::runtime_error("the year database holds no journal to model the package on");
    return t;
}

} // namespace

int writePackageJournal(FbAttachment& db, const Scale& scale, int rowsPerCommit) {
    const Templates t = readTemplates(db);
    Sql insert = "INSERT INTO CONDIA_TCE (";
    Sql values;
    for (qsizetype n = 0; n < t.columns.size(); ++n) {
        insert += (n == 0 ? Sql() : Sql(", ")) + Sql::identifier(t.columns[n]);
        values += n == 0 ? Sql("?") : Sql(", ?");
    }
    insert += ") VALUES (" + values + ")";

    std::mt19937_64 random(scale.seed);
    BulkInsert rows(db, insert, rowsPerCommit);
    int codigo = t.lastCode;
    int written = 0;
    const auto write = [&](const Template& row, int ug, const Decimal& debit, const Decimal& credit) {
        FbStatement& st = rows.statement();
        for (std::size_t n = 0; n < row.values.size(); ++n)
            st.setValue(static_cast<int>(n), row.values[n]);
        st.set(t.codigo, ++codigo);
        if (t.empresa >= 0)
            st.set(t.empresa, ug);
        st.set(t.ug, ug);
        st.set(t.debit, debit);
        st.set(t.credi, credit);
        rows.execute();
        ++written;
    };
    const int pairs = scale.journalRows / 2;
    for (int n = 0; n < pairs; ++n) {
        const Template& row = t.rows[random() % t.rows.size()];
        const auto share = random() % 10;
        const int ug = share < 7 ? 1 : share < 9 ? 2 : 3;
        const Decimal amount = Money::fromCents(static_cast<std::int64_t>(random() % 10'000'000) + 1);
        write(row, ug, amount, Money::fromCents(0));
        write(row, ug, Money::fromCents(0), amount);
    }
    rows.finish();
    return written;
}

} // namespace audesp::bench
