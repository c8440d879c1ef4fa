#pragma once

#include "core/data/ClientDataSet.h"
#include "core/db/FbAttachment.h"
#include "core/db/FbTransaction.h"
#include "core/db/FbValue.h"
#include "core/db/Sql.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

namespace audesp {

// A connection as the data module's datasets use it: every statement runs inside the unit of work
// open on it (UnitOfWork) or, when none is, in a transaction of its own committed as soon as the
// work returns (rolled back when it throws): read-only for a select. While a moment is open on it
// (Moment), a select reads in the moment, and a write needs a unit of work (staged or of the
// present). Window thread only.
class SqlConnection {
public:
    // The attachment, connected first when closed (the data module's connection runs its
    // before-connect work then); throws DbError when it cannot connect.
    using Attach = std::function<FbAttachment&()>;

    explicit SqlConnection(Attach attach) : m_attach(std::move(attach)) {}
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    FbAttachment& connected() { return m_attach(); }
    // The explicit transaction in which statements run now, or null.
    FbTransaction* activeTransaction();

    // Runs work(FbTransaction&) as described above and returns what it returns.
    template <typename Work> auto run(Work&& work) { return within(false, std::forward<Work>(work)); }
    // The same for work that writes nothing: with no unit open, its transaction is read-only.
    template <typename Work> auto read(Work&& work) { return within(true, std::forward<Work>(work)); }

private:
    template <typename Work> auto within(bool readOnly, Work&& work);

    Attach m_attach;
    // The transaction of an outer run() or read() of our own, so nested work shares it (a read's
    // holds a select and nothing that writes).
    FbTransaction* m_own = nullptr;
};

// A client dataset over a provider on a connection: the caller closes it, sets its statement
// text (and parameters), opens it and reads it by field name; or executes the statement. Its
// pending changes go back to the table of its statement (the first table after FROM, unless set)
// through the connection. Outside values travel only as bound parameters: the statement's own
// values and named ones (":name").
class SqlDataSet : public ClientDataSet {
public:
    // Adjusts the field definitions read from the select before the rows are loaded (which
    // columns are key, matched or written back).
    using FieldSetup = std::function<void(std::vector<FieldDef>&)>;

    SqlDataSet(QString name, SqlConnection& connection);

    SqlConnection& connection() { return m_connection; }
    void setCommandText(Sql sql) { m_sql = std::move(sql); }
    const Sql& commandText() const { return m_sql; }
    void setParam(const QString& name, FbValue value) { m_params[name] = std::move(value); }
    void clearParams() { m_params.clear(); }
    void setUpdateTable(QString table) { m_updateTable = std::move(table); }
    // The table pending changes are written to.
    QString updateTable() const;
    void setFieldSetup(FieldSetup setup) { m_fieldSetup = std::move(setup); }

    // Runs the select and loads its rows (after-open runs once the rows are read and the
    // reading transaction is over). Throws DbError.
    void open();
    // Runs the statement (an update, insert or delete) and returns the rows it touched.
    std::uint64_t execute();
    // Writes the pending changes in one transaction: the open unit of work's, which hears of
    // every refused row, or one of its own that keeps the rows written. See
    // ClientDataSet::applyUpdates for maxErrors and the result.
    int applyUpdates(int maxErrors) override;

private:
    SqlConnection& m_connection;
    Sql m_sql;
    std::map<QString, FbValue> m_params;
    QString m_updateTable;
    FieldSetup m_fieldSetup;
};

// --- implementation of the template

template <typename Work> auto SqlConnection::within(bool readOnly, Work&& work) {
    if (FbTransaction* tr = activeTransaction())
        return std::forward<Work>(work)(*tr);
    FbTransaction own = readOnly ? connected().beginRead() : connected().begin();
    struct Scope {
        FbTransaction*& slot;
        ~Scope() { slot = nullptr; }
    } scope{m_own};
    m_own = &own;
    if constexpr (std::is_void_v<decltype(std::forward<Work>(work)(own))>) {
        std::forward<Work>(work)(own);
        own.commit();
    } else {
        auto result = std::forward<Work>(work)(own);
        own.commit();
        return result;
    }
}

} // namespace audesp
