/*
 * Caches full rows for a window of up to m_size consecutive positions of a sorted key vector,
 * fetched by one prepared SELECT whose WHERE "ID" IN list has m_size placeholders. Each key row
 * carries its ID in its last column. read() binds the window's IDs, matches the unordered results
 * back to positions by ID, and builds from the key alone any row the select no longer returns.
 * Before open(), rowAt() fails with "The rows are not open."; forget() only drops the cached rows,
 * so the next rowAt() reads again.
 */
#include "core/storage/RowWindow.h"

#include <QHash>

#include <algorithm>

namespace {

QString quoted(const QString& name)
{
    // Doubles any embedded quote: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

void RowWindow::open(std::shared_ptr<DatabaseConnection> connection, const QString& table, const QStringList& columns,
                     const QVector<int>& keyColumns, int rows)
{
    m_connection = std::move(connection);
    m_keyColumns = keyColumns;
    m_columns = int(columns.size());
    // At least 1, so the IN list is never empty.
    m_size = std::max(rows, 1);
    QStringList names;
    for (const QString& column : columns) {
        names << quoted(column);
    }
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE \"ID\" IN (%3)")
            .arg(names.join(u", "), quoted(table), QStringList(m_size, QStringLiteral("?")).join(u", "));
    m_select = std::make_unique<SqlStatement>(*m_connection, sql);
    forget();
}

void RowWindow::close()
{
    m_select.reset();
    m_connection.reset();
    forget();
}

void RowWindow::forget()
{
    m_rows.clear();
    m_start = 0;
}

const PackedRow* RowWindow::rowAt(int position, const std::vector<PackedRow>& keys, DatabaseFailure& failure)
{
    if (position < 0 || position >= int(keys.size())) {
        return nullptr;
    }
    if (position < m_start || position >= m_start + int(m_rows.size())) {
        // The window is laid so that the position has neighbours on both sides for stepping either way.
        const int start = std::clamp(position - m_size / 2, 0, std::max(int(keys.size()) - m_size, 0));
        // With a window of 100 over 1000 keys, position 10 gives start 0 and position 980 gives
        // start 900, so the window never runs past either end.
        if (!read(start, keys, failure)) {
            return nullptr;
        }
    }
    return &m_rows[size_t(position - m_start)];
}

bool RowWindow::read(int start, const std::vector<PackedRow>& keys, DatabaseFailure& failure)
{
    // The rows are forgotten first, so a failed read leaves none and the next rowAt() tries again.
    forget();
    if (!m_select || !m_select->isValid()) {
        failure = m_select ? m_select->failure() : DatabaseFailure{QStringLiteral("The rows are not open."), {}};
        return false;
    }
    const int end = std::min(start + m_size, int(keys.size()));
    const int idPosition = int(m_keyColumns.size()) - 1;
    m_select->rewind();
    for (int slot = 0; slot < m_size; ++slot) {
        const int position = start + slot;
        // Slots past the last key are bound to null, which IN never matches.
        m_select->bind(slot + 1, position < end ? QVariant(keys[size_t(position)].integer(idPosition)) : QVariant());
    }
    QHash<qint64, PackedRow> byNumber;
    // idColumn is where the ID sits among the selected columns; idPosition is where it sits in a
    // key row.
    const int idColumn = m_keyColumns.last();
    while (m_select->nextRow()) {
        PackedRow row = PackedRow::fromStatement(m_select->handle(), m_columns);
        byNumber.insert(row.integer(idColumn), std::move(row));
    }
    if (!m_select->error().isEmpty()) {
        failure = m_select->failure();
        return false;
    }
    for (int position = start; position < end; ++position) {
        const PackedRow& key = keys[size_t(position)];
        const auto found = byNumber.find(key.integer(idPosition));
        m_rows.push_back(found == byNumber.end() ? standIn(key) : std::move(found.value()));
    }
    m_start = start;
    return true;
}

// A row another window deleted meanwhile shows its keys until the set is read again.
PackedRow RowWindow::standIn(const PackedRow& key) const
{
    QVector<QVariant> values(m_columns);
    for (int position = 0; position < m_keyColumns.size(); ++position) {
        values[m_keyColumns[position]] = key.value(position);
    }
    return PackedRow::fromValues(values);
}
