/*
 * Gives one table, or one SELECT query, a row cursor that windows move through, edit and save
 * back. open connects, checks the columns against the schema, resolves the sort and reads the rows
 * into m_rows in sort order; a windowed set keeps only the key columns of each row there and gets
 * whole rows through m_window, while a forward-only set keeps just the statement in m_cursor and
 * steps it. Changes collect in m_buffer in Edit or Insert state and are written on post, after
 * which the saved row is placed at its sorted position. fail records the message and fault and
 * returns false.
 */
#include "core/storage/DataSet.h"

#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/storage/FilterText.h"

#include <sqlite3.h>

#include <QLocale>

#include <algorithm>

namespace {

QString quoted(const QString& name)
{
    // Doubles any quote inside the name, so a"b becomes "a""b" and stays one identifier in the
    // SQL.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal whatever their types, and a null never equals a non-null; setValue
    // relies on this so that writing the value a column already holds marks nothing as changed.
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

} // namespace

DataSet::DataSet(QObject* parent)
    : QObject(parent)
{
}

DataSet::~DataSet() = default;

void DataSet::setConnectionString(const QString& connectionText)
{
    m_connectionText = connectionText;
}

void DataSet::setTableName(const QString& table)
{
    // Setting a table clears any query and setQuery clears the table, so the last of the two calls
    // decides what the set reads.
    m_table = table;
    m_query.clear();
}

void DataSet::setColumns(const QStringList& columns)
{
    m_wantedColumns = columns;
}

void DataSet::setQuery(const QString& selectStatement)
{
    m_query = selectStatement;
    m_table.clear();
}

bool DataSet::fail(const QString& error)
{
    return fail(DatabaseFailure{error, DatabaseFault::Other});
}

bool DataSet::fail(const DatabaseFailure& failure)
{
    m_error = failure.message;
    m_fault = failure.fault;
    return false;
}

bool DataSet::requireOpen()
{
    // The previous error is cleared first, so a call that succeeds leaves no stale message; the
    // failure names the table, or the query text when there is no table.
    m_error.clear();
    m_fault = DatabaseFault::None;
    return isOpen() || fail(QStringLiteral("The data set %1 is not open.").arg(m_table.isEmpty() ? m_query : m_table));
}

// ---- opening and closing

bool DataSet::open()
{
    // Opening an open set succeeds at once and keeps its rows and position.
    m_error.clear();
    m_fault = DatabaseFault::None;
    if (isOpen()) {
        return true;
    }
    m_connection = DatabaseConnection::open(m_connectionText, m_error, &m_fault);
    // The order matters: sort names are resolved against the loaded columns, and loadRows needs
    // both columns and sort to build its statement; any failure tears down what was opened through
    // abandonOpening.
    if (!m_connection || !loadColumns() || !resolveSortColumns() || !loadRows()) {
        return abandonOpening();
    }
    m_state = State::Browse;
    if (m_forwardOnly) {
        // The first row is read now: a read that fails at once leaves the set closed, not open and empty.
        return first() || abandonOpening();
    }
    // The first row becomes current with BOF set; an empty set has no current row and is both BOF
    // and EOF.
    if (!moveTo(m_rows.empty() ? -1 : 0)) {
        return abandonOpening();
    }
    m_bof = true;
    m_eof = m_rows.empty();
    emit moveComplete();
    return true;
}

bool DataSet::abandonOpening()
{
    // The failure is taken before close and set again after it, so the set ends Inactive while
    // still reporting why opening stopped.
    const DatabaseFailure failure{m_error, m_fault};
    close();
    return fail(failure);
}

void DataSet::close()
{
    // Leaves no rows, no current row and both BOF and EOF set; the table, query, sort and filter
    // stay for the next open.
    m_cursor.reset();
    m_window.close();
    m_connection.reset();
    m_columns.clear();
    m_columnByName.clear();
    m_rows.clear();
    m_keyArena.clear();
    m_buffer.clear();
    m_changed.clear();
    m_current = -1;
    m_idColumn = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
}

bool DataSet::loadColumns()
{
    if (isQuery()) {
        // A query's columns come from its prepared statement and are all typed as Memo, as no
        // schema describes them.
        SqlStatement statement(*m_connection, m_query);
        if (!statement.isValid()) {
            return fail(DatabaseFailure{QStringLiteral("The query cannot be read: %1").arg(statement.error()),
                                        statement.failure().fault});
        }
        // A statement that would write is refused, so a query set only reads.
        if (!sqlite3_stmt_readonly(statement.handle())) {
            return fail(QStringLiteral("Only SELECT statements can be read as rows: %1").arg(m_query));
        }
        for (int column = 0; column < statement.columnCount(); ++column) {
            m_columns.push_back({statement.columnName(column), schema::ColumnType::Memo});
        }
    } else {
        const schema::Table* table = schema::table(m_table);
        if (!table) {
            return fail(QStringLiteral("There is no table named %1 in Varnadesk.").arg(m_table));
        }
        DatabaseFailure unread;
        const QStringList present = m_connection->columnsOf(table->name, unread);
        // A read error is reported as such; an empty list without one means the table is not in
        // the file.
        if (!unread.message.isEmpty()) {
            return fail(unread);
        }
        if (present.isEmpty()) {
            return fail(QStringLiteral("The table %1 is missing from the database file %2.")
                            .arg(table->name, m_connection->path()));
        }
        // Each wanted name must be a schema column. The columns are then taken in schema order,
        // not the order asked for; every schema column must exist in the file even if unwanted,
        // and the AutoNumber column is kept whether or not it was asked for.
        for (const QString& wanted : m_wantedColumns) {
            if (!table->column(wanted)) {
                return fail(QStringLiteral("The table %1 has no column %2.").arg(table->name, wanted));
            }
        }
        for (const schema::Column& column : table->columns) {
            if (!present.contains(column.name, Qt::CaseInsensitive)) {
                return fail(QStringLiteral("The column %1 is missing from the table %2 of the database file %3.")
                                .arg(column.name, table->name, m_connection->path()));
            }
            if (m_wantedColumns.isEmpty() || column.type == schema::ColumnType::AutoNumber ||
                m_wantedColumns.contains(column.name, Qt::CaseInsensitive)) {
                m_columns.push_back(column);
            }
        }
    }
    for (int index = 0; index < int(m_columns.size()); ++index) {
        m_columnByName.insert(m_columns[index].name, index);
    }
    // m_idColumn is -1 when no column is named ID, as in a query that does not select it.
    m_idColumn = columnIndex(QStringLiteral("ID"));
    return true;
}

bool DataSet::resolveSortColumns()
{
    m_sortColumns.clear();
    for (const QString& name : std::as_const(m_sort)) {
        const int index = columnIndex(name);
        if (index < 0) {
            return fail(QStringLiteral("The sort order names the column %1, which %2 does not have.")
                            .arg(name, m_table.isEmpty() ? QStringLiteral("the query") : m_table));
        }
        m_sortColumns.append(index);
    }
    // A windowed set's key is its sort columns followed by ID, and m_keyPositions maps a column to
    // its place in a key row, -1 when absent: with columns ID, Name, City, Phone and sort City,
    // the key columns are 2, 0 and the positions are 1, -1, 0, -1.
    m_keyColumns.clear();
    m_keyPositions.clear();
    if (isWindowed()) {
        m_keyColumns = m_sortColumns;
        m_keyColumns.append(m_idColumn);
        m_keyPositions = QVector<int>(qsizetype(m_columns.size()), -1);
        for (int position = 0; position < m_keyColumns.size(); ++position) {
            m_keyPositions[m_keyColumns[position]] = position;
        }
    }
    return true;
}

int DataSet::keyPosition(int column) const
{
    // In a windowed set m_rows holds key rows, so a column number must be mapped to its place in
    // the key; otherwise rows are whole and the column number is the place.
    return isWindowed() ? m_keyPositions[column] : column;
}

QStringList DataSet::columnNames() const
{
    QStringList names;
    for (const schema::Column& column : m_columns) {
        names << column.name;
    }
    return names;
}

QStringList DataSet::keyColumnNames() const
{
    QStringList names;
    for (int column : m_keyColumns) {
        names << m_columns[size_t(column)].name;
    }
    return names;
}

PackedRow DataSet::keyRowOf(const QVector<QVariant>& values) const
{
    if (!isWindowed()) {
        return PackedRow::fromValues(values);
    }
    QVector<QVariant> keys;
    for (int column : m_keyColumns) {
        keys << values[column];
    }
    return PackedRow::fromValues(keys);
}

QString DataSet::selectStatement(QVector<QVariant>& parameters)
{
    QStringList names;
    // A windowed set selects only its key columns, leaving whole rows to m_window.
    for (const QString& name : isWindowed() ? keyColumnNames() : columnNames()) {
        names << quoted(name);
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(u", "), quoted(m_table));
    QString where;
    if (!buildWhere(where, parameters)) {
        return {};
    }
    sql += where;
    QStringList order;
    for (int column : m_sortColumns) {
        // Text sort columns compare without case and others byte by byte, the same choice
        // ignoresCase gives lessThan and the searches.
        order << quoted(m_columns[column].name) +
                     (ignoresCase(column) ? QStringLiteral(" COLLATE NOCASE") : QStringLiteral(" COLLATE BINARY"));
    }
    // Rows equal in the sort order come in the order of the sort's index; unsorted rows in the order of
    // their numbers.
    if (order.isEmpty()) {
        order << quoted(QStringLiteral("ID"));
    }
    sql += QStringLiteral(" ORDER BY ") + order.join(u", ");
    // A positive m_rowLimit caps the rows read, as in LIMIT 50; zero or less reads them all.
    return m_rowLimit > 0 ? sql + QStringLiteral(" LIMIT %1").arg(m_rowLimit) : sql;
}

bool DataSet::buildWhere(QString& where, QVector<QVariant>& parameters)
{
    // An empty or switched-off filter adds no WHERE clause.
    if (!m_filtered || m_filter.trimmed().isEmpty()) {
        return true;
    }
    const ParsedFilter filter = parseFilter(m_filter);
    if (!filter.error.isEmpty()) {
        return fail(filter.error);
    }
    QStringList conditions;
    for (const FilterCondition& condition : filter.conditions) {
        const int column = columnIndex(condition.column);
        if (column < 0) {
            return fail(QStringLiteral("The filter names the column %1, which %2 does not have.")
                            .arg(condition.column, m_table));
        }
        // A text is compared whole: a name longer than its column matches no stored row.
        const bool isText = m_columns[column].type == schema::ColumnType::Text;
        // Values of other columns go through toStored, so a filter value the column could not
        // store is refused before any SQL runs.
        const StoredValue value =
            isText ? StoredValue{condition.value.toString(), {}} : toStored(m_columns[column], condition.value);
        if (!value.error.isEmpty()) {
            return fail(value.error);
        }
        // Each condition becomes one term whose value is bound as a parameter, not written into
        // the SQL: for a text column City and comparison "=" the term is "City" = ? COLLATE
        // NOCASE, and the terms are joined with AND.
        conditions << QStringLiteral("%1 %2 ?%3")
                          .arg(quoted(m_columns[column].name), condition.comparison,
                               ignoresCase(column) ? QStringLiteral(" COLLATE NOCASE") : QString());
        parameters << value.value;
    }
    where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return true;
}

bool DataSet::loadRows()
{
    // The old rows are dropped before reading, so nothing read earlier stays whether or not this
    // read succeeds.
    m_rows.clear();
    m_keyArena.clear();
    m_window.forget();
    QVector<QVariant> parameters;
    const QString sql = isQuery() ? m_query : selectStatement(parameters);
    // An empty statement means buildWhere has already failed and set the error.
    if (sql.isEmpty()) {
        return false;
    }
    auto statement = std::make_unique<SqlStatement>(*m_connection, sql);
    if (!statement->isValid()) {
        return fail(statement->failure());
    }
    for (int index = 0; index < parameters.size(); ++index) {
        // SQL parameters are numbered from 1.
        statement->bind(index + 1, parameters[index]);
    }
    if (m_forwardOnly) {
        // A forward-only set keeps the statement unstepped; first steps it to the first row.
        m_cursor = std::move(statement);
        return true;
    }
    if (isWindowed()) {
        m_window.open(m_connection, m_table, columnNames(), m_keyColumns, m_windowRows);
    }
    const int columns = isWindowed() ? int(m_keyColumns.size()) : int(m_columns.size());
    // The keys of a windowed set are many and small, and are read and dropped together.
    RowArena* arena = isWindowed() ? &m_keyArena : nullptr;
    while (statement->nextRow()) {
        // Each row read is packed on its own, and in a windowed set the key rows share m_keyArena.
        m_rows.push_back(PackedRow::fromStatement(statement->handle(), columns, arena));
    }
    if (!statement->error().isEmpty()) {
        m_rows.clear(); // the rows read before the failure are not the table
        return fail(statement->failure());
    }
    // A query runs as written, so its rows are put in the sort order here, in memory.
    if (isQuery() && !m_sortColumns.isEmpty()) {
        sortRows();
    }
    return true;
}

bool DataSet::reload()
{
    // A pending change is saved or dropped first, and a save that fails stops the reload and keeps
    // the edit.
    if (!leaveEditing()) {
        return false;
    }
    // A failed read keeps no row, so nothing stale stays current either.
    const bool loaded = loadRows();
    // The first row becomes current and moveComplete is emitted even when the read failed, so
    // windows see the empty set.
    const bool shown = moveTo(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
    emit moveComplete();
    return loaded && shown;
}

bool DataSet::setSort(const QString& sortList)
{
    m_error.clear();
    QStringList sort;
    // Names are separated by ";" with blanks dropped: " Name ; ;City" gives Name, City. On a
    // closed set the list is only stored and is checked at the next open.
    for (const QString& name : sortList.split(u';')) {
        if (!name.trimmed().isEmpty()) {
            sort << name.trimmed();
        }
    }
    const bool unchanged = sort == m_sort;
    m_sort = sort;
    if (!isOpen() || unchanged) {
        return true;
    }
    if (!leaveEditing()) {
        return false;
    }
    if (isWindowed()) {
        return resortWindowed();
    }
    if (!resolveSortColumns()) {
        return false;
    }
    // The current row is copied before sorting, and the first row not less than it becomes current
    // afterwards; that is the same row unless rows equal to it in the new order come first.
    const PackedRow* current = currentRow();
    const PackedRow kept = current ? *current : PackedRow();
    sortRows();
    if (current) {
        moveTo(int(std::lower_bound(m_rows.begin(), m_rows.end(), kept,
                                    [this](const PackedRow& a, const PackedRow& b) { return lessThan(a, b); }) -
                   m_rows.begin()));
    }
    return true;
}

// A windowed set reads its keys again in the new order and stays on the same row.
bool DataSet::resortWindowed()
{
    // The current row is found again by its ID, by a linear scan since the keys are in the new
    // order; when it is gone, or there was none, the first row becomes current.
    const qint64 kept = currentNumber();
    const bool read = resolveSortColumns() && loadRows();
    const int idPosition = keyPosition(m_idColumn);
    const auto at = std::find_if(m_rows.begin(), m_rows.end(),
                                 [&](const PackedRow& key) { return key.integer(idPosition) == kept; });
    const bool shown = moveTo(at != m_rows.end() ? int(at - m_rows.begin()) : (m_rows.empty() ? -1 : 0));
    // BOF holds only when the current row is the first one or there is none.
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    emit moveComplete();
    return read && shown;
}

qint64 DataSet::currentNumber() const
{
    // The ID is read from m_rows, a key row in a windowed set, so no whole row has to be read; -1
    // without a current row.
    return m_current >= 0 && m_current < int(m_rows.size()) ? m_rows[size_t(m_current)].integer(keyPosition(m_idColumn))
                                                            : -1;
}

bool DataSet::setFilter(const QString& filter)
{
    m_error.clear();
    // The filter is parsed before it is stored, so one that does not parse leaves the old filter
    // in place; it takes effect at once only when the set is open and filtering is on.
    const ParsedFilter parsed = parseFilter(filter);
    if (!parsed.error.isEmpty()) {
        return fail(parsed.error);
    }
    if (isQuery() && !filter.trimmed().isEmpty()) {
        return fail(QStringLiteral("A filter applies to a table, not to a query."));
    }
    m_filter = filter;
    return !isOpen() || !m_filtered || reload();
}

bool DataSet::setFiltered(bool on)
{
    m_error.clear();
    if (m_filtered == on) {
        return true;
    }
    m_filtered = on;
    return !isOpen() || reload();
}

// ---- position

int DataSet::recordCount() const
{
    // A forward-only set knows only the rows stepped so far; otherwise a row being inserted counts
    // as one more.
    if (!isOpen()) {
        return 0;
    }
    if (m_forwardOnly) {
        return m_current + 1;
    }
    return int(m_rows.size()) + (m_state == State::Insert ? 1 : 0);
}

int DataSet::recordNumber() const
{
    return m_current + 1;
}

bool DataSet::moveTo(int index)
{
    // The index moves first; in a windowed set the whole row is then read, so a failed read is
    // reported by the move itself, with the index already moved.
    m_current = index;
    if (isWindowed() && index >= 0 && index < int(m_rows.size()) && !wholeRow(index)) {
        return fail(m_windowFailure);
    }
    return true;
}

const PackedRow* DataSet::currentRow() const
{
    return m_state == State::Insert ? nullptr : wholeRow(m_current);
}

const PackedRow* DataSet::wholeRow(int index) const
{
    if (index < 0 || index >= int(m_rows.size())) {
        return nullptr;
    }
    // The window supplies a windowed set's rows; when it gives none, m_windowFailure is what
    // moveTo and edit report.
    return isWindowed() ? m_window.rowAt(index, m_rows, m_windowFailure) : &m_rows[size_t(index)];
}

bool DataSet::leaveEditing()
{
    // Run before every move: a changed row is saved and an untouched one dropped, so moving does
    // not silently lose an edit, and a save that fails stops the move.
    if (m_state != State::Edit && m_state != State::Insert) {
        return true;
    }
    if (isModified()) {
        return post();
    }
    cancel();
    return true;
}

// A forward-only set steps its statement and keeps the current row in it.
bool DataSet::stepCursor()
{
    // EOF is set when no row follows, and the index advances only when a row was read, so
    // recordCount counts the rows read.
    m_eof = !m_cursor->nextRow();
    if (!m_cursor->error().isEmpty()) {
        return fail(m_cursor->failure());
    }
    m_current = m_eof ? m_current : m_current + 1;
    emit moveComplete();
    return true;
}

bool DataSet::first()
{
    if (!requireOpen() || !leaveEditing()) {
        return false;
    }
    if (m_forwardOnly) {
        // After the rewind the index goes back to -1, and the step to the first row brings it to
        // 0.
        m_cursor->rewind();
        m_current = -1;
        m_bof = true;
        return stepCursor();
    }
    const bool shown = moveTo(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
    emit moveComplete();
    return shown;
}

bool DataSet::last()
{
    if (!requireOpen() || !leaveEditing()) {
        return false;
    }
    if (m_forwardOnly) {
        return fail(QStringLiteral("A forward-only data set only moves forward."));
    }
    const bool shown = moveTo(int(m_rows.size()) - 1);
    m_bof = m_rows.empty();
    m_eof = true;
    emit moveComplete();
    return shown;
}

bool DataSet::next()
{
    if (!requireOpen() || !leaveEditing()) {
        return false;
    }
    if (m_forwardOnly) {
        m_bof = false;
        // At EOF next does nothing and succeeds; otherwise one more row is stepped.
        return m_eof || stepCursor();
    }
    bool shown = true;
    // Past the last row only EOF is set, and the last row stays current.
    if (m_current + 1 < int(m_rows.size())) {
        shown = moveTo(m_current + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
    emit moveComplete();
    return shown;
}

bool DataSet::prior()
{
    if (!requireOpen() || !leaveEditing()) {
        return false;
    }
    if (m_forwardOnly) {
        return fail(QStringLiteral("A forward-only data set only moves forward."));
    }
    bool shown = true;
    if (m_current > 0) {
        shown = moveTo(m_current - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
    emit moveComplete();
    return shown;
}

bool DataSet::seek(int recordNumber)
{
    if (!requireOpen() || !leaveEditing()) {
        return false;
    }
    if (m_forwardOnly) {
        return fail(QStringLiteral("A forward-only data set only moves forward."));
    }
    // Record numbers start at 1: seek(1) makes index 0 current.
    if (recordNumber < 1 || recordNumber > int(m_rows.size())) {
        return fail(QStringLiteral("There is no row %1.").arg(recordNumber));
    }
    const bool shown = moveTo(recordNumber - 1);
    m_bof = m_eof = false;
    emit moveComplete();
    return shown;
}

// ---- locate

bool DataSet::ignoresCase(int column) const
{
    // Only Text columns compare without case; Memo and every other type compare exactly.
    return m_columns[size_t(column)].type == schema::ColumnType::Text;
}

QVector<roworder::Key> DataSet::keysFor(const QVector<int>& columns, const QVariantList& values) const
{
    QVector<roworder::Key> keys;
    // Number-like columns become doubles through toStored, with AutoNumber passed as Integer
    // because toStored refuses AutoNumber values; a QDateTime becomes stored date text, and
    // anything else becomes UTF-8 text.
    for (int i = 0; i < columns.size(); ++i) {
        const schema::Column& column = m_columns[size_t(columns[i])];
        roworder::Key key;
        switch (column.type) {
        case schema::ColumnType::AutoNumber:
        case schema::ColumnType::Double:
        case schema::ColumnType::Integer:
        case schema::ColumnType::YesNo: {
            const StoredValue stored = toStored(column.type == schema::ColumnType::AutoNumber
                                                    ? schema::Column{column.name, schema::ColumnType::Integer}
                                                    : column,
                                                values[i]);
            key.isNumber = true;
            key.number = stored.value.toDouble();
            break;
        }
        case schema::ColumnType::DateTime:
            key.text = (values[i].typeId() == QMetaType::QDateTime ? dateTimeText(values[i].toDateTime())
                                                                   : values[i].toString())
                           .toUtf8();
            break;
        default:
            key.text = values[i].toString().toUtf8();
        }
        keys.append(key);
    }
    return keys;
}

int DataSet::compareToKeys(const PackedRow& row, const QVector<int>& columns, const QVector<roworder::Key>& keys,
                           Match match, bool whole) const
{
    for (int i = 0; i < columns.size(); ++i) {
        // WHOLE means ROW is a whole row in table order; otherwise it is a key row and each column
        // is mapped through keyPosition. The first column that differs decides.
        const int order = roworder::compareCellToKey(row, whole ? columns[i] : keyPosition(columns[i]), keys[i],
                                                     ignoresCase(columns[i]), match == Match::Prefix);
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

// The rows are in sort order, so a search on the leading sort columns can halve its way to the row.
bool DataSet::canBinarySearch(const QVector<int>& columns, Match match) const
{
    // The searched columns must be a leading run of the sort columns, in the same order. A prefix
    // search must be on one column, since rows sharing a prefix of the first column are not
    // ordered by the second: with sort Name, City, a search on Name qualifies and one on City does
    // not.
    if (columns.size() > m_sortColumns.size() || (match == Match::Prefix && columns.size() > 1)) {
        return false;
    }
    return std::equal(columns.begin(), columns.end(), m_sortColumns.begin());
}

bool DataSet::locate(const QStringList& columnNames, const QVariantList& values, Match match)
{
    if (!requireOpen()) {
        return false;
    }
    if (m_forwardOnly) {
        return fail(QStringLiteral("A forward-only data set cannot search."));
    }
    // Each column needs exactly one value, and an empty search is refused.
    if (columnNames.isEmpty() || columnNames.size() != values.size()) {
        return fail(QStringLiteral("A search needs one value for each of its columns."));
    }
    QVector<int> columns;
    for (const QString& name : columnNames) {
        const int column = columnIndex(name);
        if (column < 0) {
            return fail(QStringLiteral("The search names the column %1, which %2 does not have.").arg(name, m_table));
        }
        columns.append(column);
    }
    // Names are checked before a pending edit is saved, so a bad name leaves the edit in place.
    if (!leaveEditing()) {
        return false;
    }
    const int found = findRow(columns, keysFor(columns, values), match);
    // No match returns false with no error set, and the current row stays where it was.
    if (found < 0) {
        return false;
    }
    const bool shown = moveTo(found);
    m_bof = m_eof = false;
    emit moveComplete();
    return shown;
}

// The index of the first row in order that matches, or -1. The rows kept in order hold every column a
// search names, unless a windowed set is searched on a column outside its keys: then the whole rows are
// read window by window.
int DataSet::findRow(const QVector<int>& columns, const QVector<roworder::Key>& keys, Match match)
{
    const auto matches = [&](const PackedRow& row, bool whole) {
        return compareToKeys(row, columns, keys, match, whole) == 0;
    };
    // partition_point finds the first row not below the keys; since the columns lead the sort
    // order, a match exists only if that row matches.
    if (canBinarySearch(columns, match)) {
        const auto at = std::partition_point(m_rows.begin(), m_rows.end(), [&](const PackedRow& row) {
            return compareToKeys(row, columns, keys, match, false) < 0;
        });
        return at != m_rows.end() && matches(*at, false) ? int(at - m_rows.begin()) : -1;
    }
    // Otherwise the search is a linear scan, over the rows held when they contain every searched
    // column, which is always so outside a windowed set.
    const bool inKeys =
        std::all_of(columns.begin(), columns.end(), [this](int column) { return keyPosition(column) >= 0; });
    if (inKeys) {
        const auto at =
            std::find_if(m_rows.begin(), m_rows.end(), [&](const PackedRow& row) { return matches(row, false); });
        return at == m_rows.end() ? -1 : int(at - m_rows.begin());
    }
    for (int index = 0; index < int(m_rows.size()); ++index) {
        const PackedRow* row = wholeRow(index);
        // A row that cannot be read is passed over rather than ending the search.
        if (row && matches(*row, true)) {
            return index;
        }
    }
    return -1;
}

// ---- changing rows

bool DataSet::append()
{
    // The current index is remembered so that cancel can return to it, and the index moves past
    // the last row. Values set while newRecord is emitted are defaults: they fill the buffer but
    // are not marked changed, so a new row holding only defaults is dropped, not saved, when the
    // user moves away.
    if (!requireOpen()) {
        return false;
    }
    if (isReadOnly()) {
        return fail(QStringLiteral("These rows come from a query and cannot be changed."));
    }
    if (!leaveEditing()) {
        return false;
    }
    m_beforeInsert = m_current;
    moveTo(int(m_rows.size()));
    m_state = State::Insert;
    m_buffer = QVector<QVariant>(qsizetype(m_columns.size()));
    m_changed.assign(m_columns.size(), false);
    m_bof = m_eof = false;
    m_settingDefaults = true;
    emit newRecord();
    m_settingDefaults = false;
    emit afterInsert();
    return true;
}

bool DataSet::edit()
{
    if (!requireOpen()) {
        return false;
    }
    if (isReadOnly()) {
        return fail(QStringLiteral("These rows come from a query and cannot be changed."));
    }
    if (m_state == State::Edit || m_state == State::Insert) {
        return true;
    }
    // With no current row, editing starts a new row instead.
    if (m_current < 0 || m_current >= int(m_rows.size())) {
        return append();
    }
    const PackedRow* row = currentRow();
    if (!row) {
        return fail(m_windowFailure);
    }
    // The buffer takes whole values even in a windowed set, since currentRow gives the whole row.
    m_buffer = row->values();
    m_changed.assign(m_columns.size(), false);
    m_state = State::Edit;
    emit afterEdit();
    return true;
}

bool DataSet::isModified() const
{
    return std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
}

bool DataSet::setValue(const QString& columnName, const QVariant& value)
{
    if (!requireOpen()) {
        return false;
    }
    const int column = columnIndex(columnName);
    if (column < 0) {
        return fail(QStringLiteral("%1 has no column %2.").arg(m_table, columnName));
    }
    // In Browse the first value starts editing the current row, or a new row when there is none.
    if (m_state == State::Browse && !edit()) {
        return false;
    }
    // The value is held as the column stores it, so "12" given to an Integer column is held as 12.
    const StoredValue stored = toStored(m_columns[size_t(column)], value);
    if (!stored.error.isEmpty()) {
        return fail(stored.error);
    }
    if (!sameValue(m_buffer[column], stored.value)) {
        m_buffer[column] = stored.value;
        // A column once marked changed stays marked, even if set back to its old value.
        m_changed[size_t(column)] = m_changed[size_t(column)] || !m_settingDefaults;
    }
    return true;
}

bool DataSet::post()
{
    if (!requireOpen()) {
        return false;
    }
    if (m_state == State::Browse) {
        return true;
    }
    // Handlers of beforePost run while the buffer is still open, and values they set are saved
    // with the row; a failed save keeps the state and buffer so the user can correct them.
    emit beforePost();
    const bool saved = m_state == State::Insert ? insertRow() : updateRow();
    if (!saved) {
        return false;
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
    return true;
}

bool DataSet::insertRow()
{
    QStringList names;
    QVector<QVariant> values;
    for (int column = 0; column < int(m_columns.size()); ++column) {
        // ID and null columns are left out so the database numbers the row and fills its defaults;
        // with every column null the row is inserted with DEFAULT VALUES.
        if (column != m_idColumn && !m_buffer[column].isNull()) {
            names << quoted(m_columns[size_t(column)].name);
            values << m_buffer[column];
        }
    }
    const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(quoted(m_table), names.join(u", "),
                                                   QStringList(names.size(), QStringLiteral("?")).join(u", "));
    SqlStatement statement(*m_connection, sql);
    for (int index = 0; index < values.size(); ++index) {
        statement.bind(index + 1, values[index]);
    }
    if (!statement.run()) {
        return fail(QStringLiteral("The row could not be saved: %1").arg(statement.error()));
    }
    // The rowid of the inserted row is taken as its ID, and the row, reduced to its key in a
    // windowed set, is placed at its sorted position.
    m_buffer[m_idColumn] = qlonglong(sqlite3_last_insert_rowid(m_connection->handle()));
    placeSorted(keyRowOf(m_buffer));
    return true;
}

bool DataSet::updateRow()
{
    QStringList assignments;
    QVector<QVariant> values;
    for (int column = 0; column < int(m_columns.size()); ++column) {
        // Only columns marked changed are written, matched by ID, so values others saved in the
        // row's other columns stay.
        if (m_changed[size_t(column)]) {
            assignments << quoted(m_columns[size_t(column)].name) + QStringLiteral(" = ?");
            values << m_buffer[column];
        }
    }
    // An edit that changed nothing writes nothing and counts as saved.
    if (assignments.isEmpty()) {
        return true;
    }
    SqlStatement statement(
        *m_connection,
        QStringLiteral("UPDATE %1 SET %2 WHERE \"ID\" = ?").arg(quoted(m_table), assignments.join(u", ")));
    values << m_buffer[m_idColumn];
    for (int index = 0; index < values.size(); ++index) {
        statement.bind(index + 1, values[index]);
    }
    if (!statement.run()) {
        return fail(QStringLiteral("The row could not be saved: %1").arg(statement.error()));
    }
    // Zero changed rows means no row had this ID any more.
    if (sqlite3_changes(m_connection->handle()) == 0) {
        return fail(QStringLiteral("The row could not be saved: it was deleted from %1 meanwhile.").arg(m_table));
    }
    // The row leaves its old place and is put at its new one, since the changed values may move it
    // in the sort order.
    m_rows.erase(m_rows.begin() + m_current);
    placeSorted(keyRowOf(m_buffer));
    return true;
}

// The saved row is current at its place; a windowed set reads the rows around it when they are shown, so
// that a failed read cannot undo a save that was made.
void DataSet::placeSorted(PackedRow row)
{
    // upper_bound puts the row after any rows equal to it, and the current index follows it there.
    const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                     [this](const PackedRow& a, const PackedRow& b) { return lessThan(a, b); });
    m_current = int(at - m_rows.begin());
    m_rows.insert(at, std::move(row));
    m_window.forget();
}

void DataSet::sortRows()
{
    // stable_sort keeps rows equal in the sort order in the order they were read.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const PackedRow& a, const PackedRow& b) { return lessThan(a, b); });
}

bool DataSet::lessThan(const PackedRow& a, const PackedRow& b) const
{
    // Sort columns are compared in order. With no sort columns rows go by ID, so ID 5 comes before
    // ID 9; rows equal in every sort column compare equal and keep their relative order.
    for (int column : m_sortColumns) {
        const int order = roworder::compareCells(a, b, keyPosition(column), ignoresCase(column));
        if (order != 0) {
            return order < 0;
        }
    }
    const int idPosition = keyPosition(m_idColumn);
    return m_sortColumns.isEmpty() && idPosition >= 0 && a.integer(idPosition) < b.integer(idPosition);
}

void DataSet::cancel()
{
    // A cancelled insert returns to the row that was current before append, clamped to the last
    // row; a cancelled edit just returns to Browse, and the row shows its stored values again.
    if (m_state == State::Insert) {
        moveTo(std::min(m_beforeInsert, int(m_rows.size()) - 1));
        m_state = State::Browse;
        m_eof = m_rows.empty();
        emit moveComplete();
    } else if (m_state == State::Edit) {
        m_state = State::Browse;
    }
    m_buffer.clear();
    m_changed.clear();
}

bool DataSet::remove()
{
    if (!requireOpen()) {
        return false;
    }
    if (isReadOnly()) {
        return fail(QStringLiteral("These rows come from a query and cannot be changed."));
    }
    // On a row being inserted, removing just cancels the insert.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    const qint64 number = currentNumber();
    if (number < 0) {
        return fail(QStringLiteral("There is no row to delete."));
    }
    // The row is deleted by its ID; any edit pending on it is discarded.
    SqlStatement statement(*m_connection, QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(quoted(m_table)));
    statement.bind(1, qlonglong(number));
    if (!statement.run()) {
        return fail(QStringLiteral("The row could not be deleted: %1").arg(statement.error()));
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_rows.erase(m_rows.begin() + m_current);
    m_window.forget();
    // The row that takes the deleted row's place becomes current, or the new last row: deleting
    // index 4 of 5 rows makes index 3 current.
    const bool shown = moveTo(std::min(m_current, int(m_rows.size()) - 1));
    // BOF and EOF are set only when no rows remain.
    m_bof = m_eof = m_rows.empty();
    emit afterDelete();
    emit moveComplete();
    return shown;
}

// ---- reading columns

int DataSet::columnIndex(const QString& column) const
{
    // The exact name is tried first through the hash, then a scan that ignores case, so "id" finds
    // ID; -1 when nothing matches.
    const auto exact = m_columnByName.constFind(column);
    if (exact != m_columnByName.constEnd()) {
        return exact.value();
    }
    for (int index = 0; index < int(m_columns.size()); ++index) {
        if (m_columns[size_t(index)].name.compare(column, Qt::CaseInsensitive) == 0) {
            return index;
        }
    }
    return -1;
}

QVariant DataSet::value(int column) const
{
    if (column < 0 || column >= int(m_columns.size())) {
        return {};
    }
    if (m_forwardOnly) {
        return m_cursor && !m_eof ? m_cursor->value(column) : QVariant();
    }
    // While editing or inserting, reads come from the buffer, so a window sees values not yet
    // saved.
    if (m_state == State::Edit || m_state == State::Insert) {
        return m_buffer[column];
    }
    const PackedRow* row = currentRow();
    return row ? row->value(column) : QVariant();
}

QVariant DataSet::valueAt(int row, int column) const
{
    // Reads any row by index without moving the cursor, through wholeRow as for the current row.
    const PackedRow* whole = column >= 0 && column < int(m_columns.size()) ? wholeRow(row) : nullptr;
    return whole ? whole->value(column) : QVariant();
}

QVariant DataSet::value(const QString& column) const
{
    return value(columnIndex(column));
}

bool DataSet::isNull(const QString& column) const
{
    return value(column).isNull();
}

QString DataSet::text(int column) const
{
    if (m_forwardOnly) {
        return m_cursor && !m_eof && column >= 0 && column < int(m_columns.size()) ? m_cursor->text(column) : QString();
    }
    // In Browse the stored row gives its own text.
    if (m_state == State::Browse && column >= 0 && column < int(m_columns.size())) {
        const PackedRow* row = currentRow();
        return row ? row->text(column) : QString();
    }
    const QVariant stored = value(column);
    if (stored.typeId() == QMetaType::Double) {
        // While editing, a double is written in the shortest form that reads back to the same
        // value: 0.1 gives "0.1", not "0.10000000000000001".
        return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return stored.toString();
}

QString DataSet::text(const QString& column) const
{
    return text(columnIndex(column));
}

qint64 DataSet::integer(const QString& column) const
{
    return value(column).toLongLong();
}

double DataSet::number(const QString& column) const
{
    return value(column).toDouble();
}

bool DataSet::yesNo(const QString& column) const
{
    // Any nonzero stored value is Yes, and null is No.
    return value(column).toLongLong() != 0;
}

QDateTime DataSet::dateTime(const QString& column) const
{
    const QVariant stored = value(column);
    // A null column gives an invalid QDateTime, and so does a stored text that dateTimeFromText
    // cannot read.
    return stored.isNull() ? QDateTime() : dateTimeFromText(stored.toString());
}
