#pragma once

#include "core/data/FieldValue.h"
#include "core/data/RowWriter.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace audesp {

class ClientDataSet;
class UnitOfWork;

// A handle on one field of one record. Handles from ClientDataSet::fieldByName() follow the
// dataset's current record (or its edit buffer) and may write; handles of a Record (filters,
// grids) only read. A handle is valid while its dataset's fields are unchanged.
class Field {
public:
    const FieldDef& def() const { return (*m_defs)[m_index]; }
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int index() const { return m_index; }

    const FieldValue& value() const;
    bool isNull() const { return audesp::isNull(value()); }
    // NULL reads as 0, "", false or an invalid date; a value that does not convert throws
    // ConversionError.
    int asInteger() const;
    std::int64_t asInt64() const;
    Decimal asDecimal() const;
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    // Writes into the edit buffer, converted to the field's type; throws DataSetError when the
    // dataset is not in edit or insert state, ConversionError when the value does not convert.
    void setValue(const FieldValue& value) const;
    void setValue(const QString& text) const { setValue(FieldValue(text)); }
    void setValue(const char* text) const { setValue(FieldValue(QString::fromUtf8(text))); }
    void setValue(int number) const { setValue(FieldValue(std::int64_t{number})); }
    void setNull() const { setValue(FieldValue()); }

private:
    friend class ClientDataSet;
    friend class Record;
    Field(ClientDataSet* owner, const std::vector<FieldDef>* defs, int index,
          const std::vector<FieldValue>* values)
        : m_owner(owner), m_defs(defs), m_index(index), m_values(values) {}

    ClientDataSet* m_owner;
    const std::vector<FieldDef>* m_defs;
    int m_index;
    const std::vector<FieldValue>* m_values;
};

// Read access to one record, for filters and grids.
class Record {
public:
    Field fieldByName(const QString& name) const;
    Field field(int index) const;
    const std::vector<FieldValue>& values() const { return *m_values; }

private:
    friend class ClientDataSet;
    Record(const ClientDataSet* owner, const std::vector<FieldValue>* values)
        : m_owner(owner), m_values(values) {}
    const ClientDataSet* m_owner;
    const std::vector<FieldValue>* m_values;
};

// A named index: the records ordered by `fields`, all ascending or all descending.
struct IndexDef {
    QString name;
    QStringList fields;
    bool descending = false;
};

// An in-memory table with a cursor: the suite's client dataset. It is filled from a query or a
// dataset file, or created empty from its own field definitions; it can be ordered by an
// index, filtered by a predicate, edited, and its changes are kept in a log until they are
// written through a RowWriter (applyUpdates) or merged. Field names are matched without
// regard to case. Not thread-safe; datasets live on the window thread.
class ClientDataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowState { Unmodified, Inserted, Modified, Deleted };
    using Filter = std::function<bool(const Record&)>;
    using Handler = std::function<void(ClientDataSet&)>;

    explicit ClientDataSet(QString name = {});
    virtual ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    const QString& name() const { return m_name; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // --- structure and opening
    // Field definitions of a closed dataset (throws DataSetError when it is open).
    void setFieldDefs(std::vector<FieldDef> defs);
    const std::vector<FieldDef>& fieldDefs() const { return m_defs; }
    int fieldCount() const { return static_cast<int>(m_defs.size()); }
    // -1 when there is no such field.
    int fieldIndex(const QString& name) const;
    // Opens the dataset empty over its field definitions.
    void createDataSet();
    // Opens the dataset with these fields and rows, none of them pending. Each row holds one
    // value per field, converted to the field's type.
    void loadData(std::vector<FieldDef> defs, std::vector<std::vector<FieldValue>> rows);
    // Drops the rows and the change log; definitions, index and filter stay.
    void close();
    void emptyDataSet();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // --- dataset files (the platform's client-dataset XML, Windows-1252); throw
    // DataSetFileError on a file that cannot be read or written.
    void loadFromFile(const QString& path);
    // Writes the records as they stand now, pending changes included, without a change log.
    void saveToFile(const QString& path) const;

    // --- cursor over the visible records (filter and index applied)
    int recordCount() const { return static_cast<int>(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // 1-based position of the current record, 0 when there is none.
    int recNo() const { return m_view.empty() ? 0 : m_cursor + 1; }
    void setRecNo(int recNo);
    // The visible record at 0-based `row`, without moving the cursor.
    Record recordAt(int row) const;

    // --- fields of the current record (the edit buffer while editing)
    Field fieldByName(const QString& name);
    Field field(int index);
    // Throws FieldNotFound.
    int checkedFieldIndex(const QString& name) const;

    // --- searching
    // Moves to the first visible record whose `fieldNames` (";"-separated) equal `values`
    // exactly (values converted to each field's type); false, cursor unchanged, otherwise.
    bool locate(const QString& fieldNames, const std::vector<FieldValue>& values);
    // Orders the records by these ";"-separated fields; an empty text returns to the order of
    // arrival. Replaces any selected named index.
    void setIndexFieldNames(const QString& fieldNames);
    QString indexFieldNames() const { return m_indexFieldNames; }
    // Moves to the first record whose leading index fields (index field names or the selected
    // named index) equal `values` exactly; false, cursor unchanged, when there is none.
    // Throws DataSetError when no index is active.
    bool findKey(const std::vector<FieldValue>& values);
    // Named indexes, selected by name; selecting one clears the index field names.
    void addIndex(IndexDef def);
    void clearIndexDefs();
    const std::vector<IndexDef>& indexDefs() const { return m_indexDefs; }
    void setIndexName(const QString& name);
    QString indexName() const { return m_indexName; }
    // Only the records the predicate accepts are visible; an empty function shows all.
    void setFilter(Filter filter);
    void clearFilter() { setFilter({}); }
    bool filtered() const { return static_cast<bool>(m_filter); }

    // --- editing
    void edit();
    void append();
    void post();
    void cancel();
    // Deletes the current record (in insert state, drops the new record).
    void deleteRecord();

    // --- change log
    int changeCount() const;
    RowState updateStatus() const;
    // Accepts every pending change as written.
    void mergeChangeLog();
    // Undoes every pending change.
    void cancelUpdates();
    // Writes the pending changes in the order they were made. A refused row goes to the
    // reconcile handler (kept pending when there is none) and counts as failed; once more
    // than `maxErrors` rows failed (maxErrors -1: no limit) nothing further is tried. Written
    // rows leave the change log. Each refused row is also recorded in `unit`, when given, which
    // then rolls back. Returns the number of failed rows.
    int applyUpdates(RowWriter& writer, int maxErrors, UnitOfWork* unit = nullptr);
    // The same through the dataset's own writer (throws DataSetError without one); a dataset on
    // a connection writes through it instead.
    virtual int applyUpdates(int maxErrors);
    void setRowWriter(std::shared_ptr<RowWriter> writer) { m_writer = std::move(writer); }
    RowWriter* rowWriter() const { return m_writer.get(); }
    void setReconcileHandler(ReconcileHandler handler) { m_onReconcile = std::move(handler); }

    // --- events, run after the step they are named for
    void setAfterOpen(Handler h) { m_afterOpen = std::move(h); }
    void setBeforeClose(Handler h) { m_beforeClose = std::move(h); }
    void setAfterClose(Handler h) { m_afterClose = std::move(h); }
    void setAfterInsert(Handler h) { m_afterInsert = std::move(h); }
    void setAfterPost(Handler h) { m_afterPost = std::move(h); }

    // Called after any change of the visible records or their values (grids refresh on it).
    int subscribe(std::function<void()> listener);
    void unsubscribe(int id);

private:
    friend class Field;
    friend class Record;
    struct Row {
        std::vector<FieldValue> values;
        std::vector<FieldValue> original;
        RowState state = RowState::Unmodified;
        std::uint64_t changeSeq = 0;
        // Order of arrival: breaks ties between records of equal index key.
        std::uint64_t arrival = 0;
    };
    struct SortKey {
        std::vector<int> fields;
        bool descending = false;
    };

    [[noreturn]] void fail(const QString& message) const;
    void requireActive() const;
    void checkBrowseMode();
    void setFieldValue(int index, const FieldValue& value);
    const std::vector<FieldValue>* currentValues() const;
    Row* currentRow() const;
    std::vector<int> fieldList(const QString& names) const;
    SortKey sortKey() const;
    bool visible(const Row& row) const;
    bool before(const Row& a, const Row& b, const SortKey& key) const;
    void rebuildView(const Row* keep);
    void placeInView(Row* row);
    void moveTo(int position);
    void markChanged(Row& row, RowState state);
    void eraseRows(const std::vector<Row*>& rows);
    // Undoes a row's pending change; true when the row is to be erased.
    bool revert(Row& row);
    void accept(Row& row);
    void notify();

    QString m_name;
    int m_tag = 0;
    std::vector<FieldDef> m_defs;
    QHash<QString, int> m_fieldByName;
    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<Row*> m_view;
    int m_cursor = 0;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<FieldValue> m_buffer;
    Row* m_editRow = nullptr;
    std::uint64_t m_nextChange = 1;
    std::uint64_t m_nextArrival = 1;
    QString m_indexFieldNames;
    std::vector<IndexDef> m_indexDefs;
    QString m_indexName;
    Filter m_filter;
    std::shared_ptr<RowWriter> m_writer;
    ReconcileHandler m_onReconcile;
    Handler m_afterOpen, m_beforeClose, m_afterClose, m_afterInsert, m_afterPost;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
};

} // namespace audesp
