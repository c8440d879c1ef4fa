/*
 * Keeps a table's rows in memory, with a cursor, sorting, filtering, buffered editing and a log of
 * changes to write later through a RowWriter. The rows are owned by m_rows, while m_view holds
 * plain pointers to the visible ones in display order and m_cursor indexes into it. Edits go to
 * m_buffer and reach a row only in post, which marks it changed and puts it in its place.
 * applyUpdates then sends the marked rows in the order of their first change and accepts the ones
 * written. Cursor moves and changes of order or filter post a pending edit first.
 */
#include "core/data/ClientDataSet.h"

#include "core/data/DataSetError.h"
#include "core/data/UnitOfWork.h"
#include "core/db/DbError.h"
#include "core/text/ConversionError.h"

#include <algorithm>
#include <limits>

namespace audesp {

namespace {
// Field::value returns a reference, so an empty dataset needs a null that outlives the call.
const FieldValue NullValue;

// The columns that name a refused row: the table's key, else those its writer matches on that
// hold a value; with the values the row had when read (an insert's new values).
std::vector<std::pair<QString, FieldValue>> rowKey(const RowChange& change) {
    const auto& values = change.kind == UpdateKind::Insert ? change.values : change.original;
    const bool keyed = std::any_of(change.fields.begin(), change.fields.end(),
                                   [](const FieldDef& def) { return def.inKey; });
    std::vector<std::pair<QString, FieldValue>> key;
    for (std::size_t i = 0; i < change.fields.size() && i < values.size(); ++i)
        if (keyed ? change.fields[i].inKey : (change.fields[i].inWhere && !isNull(values[i])))
            key.emplace_back(change.fields[i].name, values[i]);
    return key;
}
} // namespace

// ---------------------------------------------------------------- Field and Record

const FieldValue& Field::value() const {
    // A field from the dataset looks its values up on each call, so it follows the cursor and sees
    // the edit buffer; one from a Record stays on that row's values.
    const auto* values = m_owner ? m_owner->currentValues() : m_values;
    return values ? (*values)[m_index] : NullValue;
}

int Field::asInteger() const {
    const std::int64_t v = toInt64(value(), QStringLiteral("field '%1'").arg(name()));
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ConversionError(
            QStringLiteral("Value %1 of field '%2' is out of the integer range").arg(v).arg(name()));
    return static_cast<int>(v);
}
std::int64_t Field::asInt64() const {
    return toInt64(value(), QStringLiteral("field '%1'").arg(name()));
}
Decimal Field::asDecimal() const {
    return toDecimal(value(), QStringLiteral("field '%1'").arg(name()));
}
QString Field::asString() const {
    return toText(value());
}
QDate Field::asDate() const {
    return toDate(value(), QStringLiteral("field '%1'").arg(name()));
}
QTime Field::asTime() const {
    return toTime(value(), QStringLiteral("field '%1'").arg(name()));
}
QDateTime Field::asDateTime() const {
    return toDateTime(value(), QStringLiteral("field '%1'").arg(name()));
}
bool Field::asBoolean() const {
    return toBoolean(value(), QStringLiteral("field '%1'").arg(name()));
}

void Field::setValue(const FieldValue& v) const {
    if (!m_owner)
        throw DataSetError(QStringLiteral("Field '%1' is read-only here").arg(name()));
    m_owner->setFieldValue(m_index, v);
}

Field Record::field(int index) const {
    return Field(nullptr, &m_owner->m_defs, index, m_values);
}

Field Record::fieldByName(const QString& name) const {
    return field(m_owner->checkedFieldIndex(name));
}

// ---------------------------------------------------------------- structure and opening

ClientDataSet::ClientDataSet(QString name) : m_name(std::move(name)) {}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::fail(const QString& message) const {
    throw DataSetError(m_name.isEmpty() ? message : m_name + QStringLiteral(": ") + message);
}

void ClientDataSet::requireActive() const {
    if (!active())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Names are compared in upper case, so `Valor` and `VALOR` count as duplicates. The map is built
// aside and both members are replaced only at the end, so a refused list leaves the old fields in
// place.
void ClientDataSet::setFieldDefs(std::vector<FieldDef> defs) {
    if (active())
        fail(QStringLiteral("Cannot change the fields of an open dataset"));
    QHash<QString, int> byName;
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        const QString key = defs[i].name.toUpper();
        if (defs[i].name.isEmpty() || byName.contains(key))
            fail(QStringLiteral("Duplicate or empty field name '%1'").arg(defs[i].name));
        byName.insert(key, i);
    }
    m_defs = std::move(defs);
    m_fieldByName = std::move(byName);
}

int ClientDataSet::fieldIndex(const QString& name) const {
    return m_fieldByName.value(name.trimmed().toUpper(), -1);
}

int ClientDataSet::checkedFieldIndex(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw FieldNotFound(name, m_name);
    return index;
}

void ClientDataSet::createDataSet() {
    loadData(m_defs, {});
}

// Replaces the whole content; changes not yet written are lost with the old rows. If a row has the
// wrong number of values, the dataset stays closed, though with the new fields.
void ClientDataSet::loadData(std::vector<FieldDef> defs, std::vector<std::vector<FieldValue>> rows) {
    close();
    if (defs.empty())
        fail(QStringLiteral("Missing data provider or data packet"));
    setFieldDefs(std::move(defs));
    std::vector<std::unique_ptr<Row>> loaded;
    loaded.reserve(rows.size());
    for (auto& values : rows) {
        if (values.size() != m_defs.size())
            fail(QStringLiteral("A row has %1 values for %2 fields").arg(values.size()).arg(m_defs.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = coerce(values[i], m_defs[i]);
        auto row = std::make_unique<Row>();
        row->values = std::move(values);
        row->arrival = m_nextArrival++;
        loaded.push_back(std::move(row));
    }
    m_rows = std::move(loaded);
    m_state = State::Browse;
    rebuildView(nullptr);
    first();
    if (m_afterOpen)
        m_afterOpen(*this);
    notify();
}

// Discards a pending edit and the unwritten changes without asking. The before hook still sees the
// rows; the after hook and the listeners find the dataset inactive.
void ClientDataSet::close() {
    if (!active())
        return;
    if (m_beforeClose)
        m_beforeClose(*this);
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    m_editRow = nullptr;
    m_cursor = 0;
    m_eof = m_bof = true;
    m_state = State::Inactive;
    if (m_afterClose)
        m_afterClose(*this);
    notify();
}

// Drops the rows without recording deletions, so a later applyUpdates writes nothing for them.
void ClientDataSet::emptyDataSet() {
    requireActive();
    if (m_state != State::Browse)
        cancel();
    m_rows.clear();
    m_view.clear();
    m_cursor = 0;
    m_eof = m_bof = true;
    notify();
}

// ---------------------------------------------------------------- cursor

void ClientDataSet::checkBrowseMode() {
    // post may throw on an empty required field; the caller then stops before moving, and the edit
    // stays open.
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

// Clamps to the view, so with 3 rows position 5 becomes 2. An empty view gives 0, which is no
// valid index; currentRow checks for that.
void ClientDataSet::moveTo(int position) {
    const int n = recordCount();
    m_cursor = n == 0 ? 0 : std::clamp(position, 0, n - 1);
}

void ClientDataSet::first() {
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void ClientDataSet::last() {
    checkBrowseMode();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

// m_eof is set by a step that finds no further row, while the cursor stays on the last one. With 2
// rows, starting at the first, the second call sets it, so a loop until eof visits both.
void ClientDataSet::next() {
    checkBrowseMode();
    if (m_cursor + 1 < recordCount()) {
        ++m_cursor;
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = m_view.empty();
}

void ClientDataSet::prior() {
    checkBrowseMode();
    if (m_cursor > 0) {
        --m_cursor;
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = m_view.empty();
}

void ClientDataSet::setRecNo(int recNo) {
    checkBrowseMode();
    moveTo(recNo - 1);
    m_eof = m_bof = m_view.empty();
}

Record ClientDataSet::recordAt(int row) const {
    if (row < 0 || row >= recordCount())
        fail(QStringLiteral("Record %1 out of range").arg(row));
    return Record(this, &m_view[row]->values);
}

ClientDataSet::Row* ClientDataSet::currentRow() const {
    return m_view.empty() ? nullptr : m_view[m_cursor];
}

const std::vector<FieldValue>* ClientDataSet::currentValues() const {
    if (m_state == State::Edit || m_state == State::Insert)
        return &m_buffer;
    const Row* row = currentRow();
    return row ? &row->values : nullptr;
}

Field ClientDataSet::fieldByName(const QString& name) {
    return Field(this, &m_defs, checkedFieldIndex(name), nullptr);
}

Field ClientDataSet::field(int index) {
    if (index < 0 || index >= fieldCount())
        fail(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, &m_defs, index, nullptr);
}

// ---------------------------------------------------------------- order, search and filter

std::vector<int> ClientDataSet::fieldList(const QString& names) const {
    std::vector<int> fields;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            fields.push_back(checkedFieldIndex(name));
    return fields;
}

ClientDataSet::SortKey ClientDataSet::sortKey() const {
    if (!m_indexName.isEmpty()) {
        for (const IndexDef& def : m_indexDefs)
            if (def.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                return {fieldList(def.fields.join(QLatin1Char(';'))), def.descending};
    }
    return {fieldList(m_indexFieldNames), false};
}

bool ClientDataSet::visible(const Row& row) const {
    return !m_filter || m_filter(Record(this, &row.values));
}

// Descending turns all the key's fields around but not the arrival tie-break. Since arrival
// numbers differ, no two rows compare equal, so std::sort gives a fixed order and lower_bound
// exactly one place.
bool ClientDataSet::before(const Row& a, const Row& b, const SortKey& key) const {
    for (const int f : key.fields) {
        const int c = compareValues(a.values[f], b.values[f]);
        if (c != 0)
            return key.descending ? c > 0 : c < 0;
    }
    return a.arrival < b.arrival;
}

// Sets the cursor on `keep` if it is still visible, else as near as possible to the old position.
// Deleted rows stay in m_rows for applyUpdates but are left out of the view.
void ClientDataSet::rebuildView(const Row* keep) {
    const int oldCursor = m_cursor;
    m_view.clear();
    for (const auto& row : m_rows)
        if (row->state != RowState::Deleted && visible(*row))
            m_view.push_back(row.get());
    const SortKey key = sortKey();
    // Without a key no sort is needed: m_rows only grows at the end, so it is already in arrival
    // order.
    if (!key.fields.empty())
        std::sort(m_view.begin(), m_view.end(),
                  [&](const Row* a, const Row* b) { return before(*a, *b, key); });
    const auto found = keep ? std::find(m_view.begin(), m_view.end(), keep) : m_view.end();
    moveTo(found != m_view.end() ? static_cast<int>(found - m_view.begin()) : oldCursor);
    m_eof = m_bof = m_view.empty();
}

// Puts a new or changed row where a rebuild would put it, without sorting everything again.
void ClientDataSet::placeInView(Row* row) {
    // The row must leave first: its changed values could be out of order at the old place, and the
    // binary search below needs a sorted view.
    if (const auto old = std::find(m_view.begin(), m_view.end(), row); old != m_view.end())
        m_view.erase(old);
    if (!visible(*row))
        return;
    const SortKey key = sortKey();
    auto at = m_view.end();
    if (!key.fields.empty())
        at = std::lower_bound(m_view.begin(), m_view.end(), row,
                              [&](const Row* a, const Row* b) { return before(*a, *b, key); });
    else
        at = std::lower_bound(m_view.begin(), m_view.end(), row,
                              [](const Row* a, const Row* b) { return a->arrival < b->arrival; });
    at = m_view.insert(at, row);
    m_cursor = static_cast<int>(at - m_view.begin());
    m_eof = m_bof = false;
}

// Scans the view from the top, so rows hidden by the filter are not found and the first match
// wins. The search values are coerced to the field types before comparing. Without a match the
// cursor stays.
bool ClientDataSet::locate(const QString& fieldNames, const std::vector<FieldValue>& values) {
    checkBrowseMode();
    const std::vector<int> fields = fieldList(fieldNames);
    if (fields.empty() || fields.size() != values.size())
        fail(QStringLiteral("Locate on '%1' needs one value per field").arg(fieldNames));
    std::vector<FieldValue> keys;
    for (std::size_t i = 0; i < fields.size(); ++i)
        keys.push_back(coerce(values[i], m_defs[fields[i]]));
    for (int pos = 0; pos < recordCount(); ++pos) {
        const Row& row = *m_view[pos];
        bool match = true;
        for (std::size_t i = 0; i < fields.size() && match; ++i)
            match = compareValues(row.values[fields[i]], keys[i]) == 0;
        if (match) {
            m_cursor = pos;
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

void ClientDataSet::setIndexFieldNames(const QString& fieldNames) {
    // Called only for its check: an unknown field throws before anything changes.
    fieldList(fieldNames);
    // The pending edit is posted while the old order still holds, because placeInView searches the
    // view by the current sort key.
    if (active())
        checkBrowseMode();
    m_indexFieldNames = fieldNames;
    m_indexName.clear();
    if (active()) {
        rebuildView(currentRow());
        notify();
    }
}

// Searches the active order for a leading part of its key: with fields A;B and the one value 5,
// the cursor lands on the first row where A is 5. Without a match it stays put.
bool ClientDataSet::findKey(const std::vector<FieldValue>& values) {
    checkBrowseMode();
    const SortKey key = sortKey();
    if (key.fields.empty())
        fail(QStringLiteral("No index currently active"));
    if (values.empty() || values.size() > key.fields.size())
        fail(QStringLiteral("FindKey needs one to %1 values").arg(key.fields.size()));
    std::vector<FieldValue> keys;
    for (std::size_t i = 0; i < values.size(); ++i)
        keys.push_back(coerce(values[i], m_defs[key.fields[i]]));
    // Negative means the row lies before the key in view order, so the sign is turned for a
    // descending index; partition_point needs those rows to come first.
    const auto compareKey = [&](const Row* row) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const int c = compareValues(row->values[key.fields[i]], keys[i]);
            if (c != 0)
                return key.descending ? -c : c;
        }
        return 0;
    };
    const auto at = std::partition_point(m_view.begin(), m_view.end(),
                                         [&](const Row* row) { return compareKey(row) < 0; });
    if (at == m_view.end() || compareKey(*at) != 0)
        return false;
    m_cursor = static_cast<int>(at - m_view.begin());
    m_eof = m_bof = false;
    return true;
}

void ClientDataSet::addIndex(IndexDef def) {
    fieldList(def.fields.join(QLatin1Char(';')));
    for (IndexDef& existing : m_indexDefs)
        if (existing.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            existing = std::move(def);
            return;
        }
    m_indexDefs.push_back(std::move(def));
}

void ClientDataSet::clearIndexDefs() {
    m_indexDefs.clear();
    if (!m_indexName.isEmpty())
        setIndexName({});
}

void ClientDataSet::setIndexName(const QString& name) {
    if (!name.isEmpty() && std::none_of(m_indexDefs.begin(), m_indexDefs.end(), [&](const IndexDef& d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        fail(QStringLiteral("Index '%1' not found").arg(name));
    if (active())
        checkBrowseMode();
    m_indexName = name;
    m_indexFieldNames.clear();
    if (active()) {
        rebuildView(currentRow());
        notify();
    }
}

void ClientDataSet::setFilter(Filter filter) {
    if (active())
        checkBrowseMode();
    m_filter = std::move(filter);
    if (active()) {
        rebuildView(currentRow());
        notify();
    }
}

// ---------------------------------------------------------------- editing

void ClientDataSet::setFieldValue(int index, const FieldValue& value) {
    if (m_state != State::Edit && m_state != State::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    m_buffer[index] = coerce(value, m_defs[index]);
}

void ClientDataSet::edit() {
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_view.empty()) {
        append();
        return;
    }
    m_editRow = currentRow();
    m_buffer = m_editRow->values;
    m_state = State::Edit;
}

void ClientDataSet::append() {
    checkBrowseMode();
    m_buffer.assign(m_defs.size(), FieldValue());
    m_state = State::Insert;
    // The hook runs in insert mode, so it can fill default values into the buffer. The cursor has
    // not moved, so cancel returns to the earlier record.
    if (m_afterInsert)
        m_afterInsert(*this);
}

// Must run before the new values are stored, because the first change copies the current ones to
// `original`. Later changes keep that copy and the first changeSeq: a price read as 10 and posted
// as 12, then 15, still has 10 as its original.
void ClientDataSet::markChanged(Row& row, RowState state) {
    if (row.state == RowState::Unmodified) {
        row.original = row.values;
        row.changeSeq = m_nextChange++;
    }
    // A new row edited again stays Inserted, since it still has to be written as an insert.
    if (row.state != RowState::Inserted || state == RowState::Deleted)
        row.state = state;
}

void ClientDataSet::post() {
    requireActive();
    if (m_state == State::Browse)
        return;
    // Checked before anything changes, so a refused post leaves the edit open with its buffer.
    for (std::size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].required && isNull(m_buffer[i]))
            fail(QStringLiteral("Field '%1' must have a value").arg(m_defs[i].name));
    if (m_state == State::Insert) {
        auto row = std::make_unique<Row>();
        row->values = std::move(m_buffer);
        row->state = RowState::Inserted;
        row->changeSeq = m_nextChange++;
        row->arrival = m_nextArrival++;
        Row* added = row.get();
        m_rows.push_back(std::move(row));
        m_state = State::Browse;
        placeInView(added);
    } else {
        Row* row = m_editRow;
        // Nulls are compared separately, so a change between null and a value counts whatever
        // compareValues makes of null. An edit that alters nothing adds no change to the log.
        bool differs = false;
        for (std::size_t i = 0; i < m_defs.size() && !differs; ++i)
            differs = compareValues(row->values[i], m_buffer[i]) != 0 ||
                      isNull(row->values[i]) != isNull(m_buffer[i]);
        if (differs) {
            markChanged(*row, RowState::Modified);
            row->values = std::move(m_buffer);
        }
        m_state = State::Browse;
        // Only a filter or a sort key can change where an edited row belongs; arrival order is
        // unaffected by its values.
        if (differs && (m_filter || !sortKey().fields.empty())) {
            const int position = m_cursor;
            placeInView(row);
            if (std::find(m_view.begin(), m_view.end(), row) == m_view.end()) {
                moveTo(position); // filtered out: the cursor stays where the record was
                m_eof = m_bof = m_view.empty();
            }
        }
    }
    // Everything is settled before the hook runs, so it may move the cursor or start another edit
    // without posting this one again.
    m_buffer.clear();
    m_editRow = nullptr;
    if (m_afterPost)
        m_afterPost(*this);
    notify();
}

void ClientDataSet::cancel() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    m_editRow = nullptr;
    m_state = State::Browse;
    notify();
}

// In insert mode this only drops the new record. An open edit is abandoned first, then the row
// itself is deleted.
void ClientDataSet::deleteRecord() {
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    Row* row = currentRow();
    if (!row)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // After the erase m_cursor points at the following row; moveTo steps back only if the last one
    // went.
    m_view.erase(m_view.begin() + m_cursor);
    // A row never written just disappears; a stored one stays in m_rows as Deleted, with its
    // original values, so that applyUpdates can write the deletion.
    if (row->state == RowState::Inserted)
        eraseRows({row});
    else
        markChanged(*row, RowState::Deleted);
    moveTo(m_cursor);
    m_eof = m_bof = m_view.empty();
    notify();
}

// ---------------------------------------------------------------- change log

int ClientDataSet::changeCount() const {
    return static_cast<int>(std::count_if(
        m_rows.begin(), m_rows.end(), [](const auto& row) { return row->state != RowState::Unmodified; }));
}

ClientDataSet::RowState ClientDataSet::updateStatus() const {
    if (m_state == State::Insert)
        return RowState::Inserted;
    const Row* row = currentRow();
    return row ? row->state : RowState::Unmodified;
}

void ClientDataSet::eraseRows(const std::vector<Row*>& rows) {
    if (rows.empty())
        return;
    const auto doomed = [&](const Row* row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    // m_rows owns the rows, so the pointers to them leave the view first. The cursor is not
    // adjusted here; callers that remove visible rows see to that.
    std::erase_if(m_view, doomed);
    std::erase_if(m_rows, [&](const std::unique_ptr<Row>& row) { return doomed(row.get()); });
}

void ClientDataSet::accept(Row& row) {
    row.state = RowState::Unmodified;
    row.original.clear();
    row.changeSeq = 0;
}

// Returns true for an inserted row, which has no earlier values to go back to and must be erased
// by the caller. A deleted row gets its values back but shows again only after rebuildView.
bool ClientDataSet::revert(Row& row) {
    if (row.state == RowState::Inserted)
        return true;
    if (row.state != RowState::Unmodified)
        row.values = row.original;
    accept(row);
    return false;
}

void ClientDataSet::mergeChangeLog() {
    checkBrowseMode();
    std::vector<Row*> deleted;
    for (const auto& row : m_rows) {
        if (row->state == RowState::Deleted)
            deleted.push_back(row.get());
        else
            accept(*row);
    }
    eraseRows(deleted);
}

void ClientDataSet::cancelUpdates() {
    requireActive();
    cancel();
    std::vector<Row*> inserted;
    for (const auto& row : m_rows)
        if (revert(*row))
            inserted.push_back(row.get());
    // Read before the erase, while m_cursor still fits the view. If the current row was itself an
    // insert it is gone afterwards, so nullptr is passed instead.
    Row* keep = currentRow();
    eraseRows(inserted);
    rebuildView(std::find(inserted.begin(), inserted.end(), keep) == inserted.end() ? keep : nullptr);
    notify();
}

int ClientDataSet::applyUpdates(int maxErrors) {
    if (!m_writer)
        fail(QStringLiteral("Missing data provider"));
    return applyUpdates(*m_writer, maxErrors);
}

// Writes the pending rows one by one and returns how many were refused. maxErrors is the number
// tolerated: 0 stops after the first refusal, 1 after the second, a negative value never. Rows not
// reached, and refused ones that are skipped, stay pending for the next call.
int ClientDataSet::applyUpdates(RowWriter& writer, int maxErrors, UnitOfWork* unit) {
    checkBrowseMode();
    std::vector<Row*> pending;
    for (const auto& row : m_rows)
        if (row->state != RowState::Unmodified)
            pending.push_back(row.get());
    // Order matters between rows: when one is deleted and then another with the same key is
    // inserted, the deletion has to be written first.
    std::sort(pending.begin(), pending.end(),
              [](const Row* a, const Row* b) { return a->changeSeq < b->changeSeq; });

    int failed = 0;
    std::vector<Row*> written;
    std::vector<Row*> cancelled;
    for (Row* row : pending) {
        if (maxErrors >= 0 && failed > maxErrors)
            break;
        const UpdateKind kind = row->state == RowState::Inserted   ? UpdateKind::Insert
                                : row->state == RowState::Modified ? UpdateKind::Modify
                                                                   : UpdateKind::Delete;
        const RowChange change{kind, m_defs, row->values, row->original};
        // Reports a refusal to `unit`, if given, then lets the reconcile hook choose. The unit
        // gets a copy of the DbError, while the hook gets a pointer to the exception being
        // handled, valid only during the call.
        auto refuse = [&](const QString& message, const DbError* dbError) {
            ++failed;
            if (unit)
                unit->refuse({.source = m_name,
                              .kind = kind,
                              .key = rowKey(change),
                              .message = message,
                              .dbError = dbError ? std::optional<DbError>(*dbError) : std::nullopt});
            const ReconcileAction action =
                m_onReconcile ? m_onReconcile(UpdateError{change, message, dbError}) : ReconcileAction::Skip;
            if (action == ReconcileAction::Cancel)
                cancelled.push_back(row);
        };
        try {
            writer.write(change);
            written.push_back(row);
        } catch (const DbError& e) {
            refuse(e.message(), &e);
        } catch (const std::exception& e) {
            refuse(QString::fromStdString(e.what()), nullptr);
        }
    }

    std::vector<Row*> gone;
    for (Row* row : written) {
        if (row->state == RowState::Deleted)
            gone.push_back(row);
        else
            accept(*row);
    }
    for (Row* row : cancelled)
        if (revert(*row))
            gone.push_back(row);
    Row* keep = currentRow();
    eraseRows(gone);
    // Only a cancelled change can alter the view here: a deleted row returns, an inserted one
    // goes, and old values may sort or filter differently. Written deletions had already left it.
    if (!cancelled.empty())
        rebuildView(std::find(gone.begin(), gone.end(), keep) == gone.end() ? keep : nullptr);
    notify();
    return failed;
}

// ---------------------------------------------------------------- listeners

int ClientDataSet::subscribe(std::function<void()> listener) {
    const int id = m_nextListener++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void ClientDataSet::unsubscribe(int id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void ClientDataSet::notify() {
    // Works on a copy, so a listener may subscribe or unsubscribe while being called; one removed
    // in the middle of a round is still called in that round.
    const auto listeners = m_listeners;
    for (const auto& entry : listeners)
        entry.second();
}

} // namespace audesp
