#pragma once

#include "core/storage/Database.h"
#include "core/storage/PackedRow.h"
#include "core/storage/RowOrder.h"
#include "core/storage/RowWindow.h"
#include "core/storage/Schema.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

// The rows of one table (sorted, optionally filtered) or of one read-only SELECT, with a current row
// that the windows read and write column by column. Moving away from a changed row saves it; a new row
// that was never changed is never written; each save is one write of one row.
class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Match { Exact, Prefix };

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // Before opening.
    void setConnectionString(const QString& connectionText);
    void setTableName(const QString& table);
    void setQuery(const QString& selectStatement); // read-only rows instead of a table
    // Reads only these columns of the table (and its ID), for readers that need few of many.
    void setColumns(const QStringList& columns);
    // Reads at most this many rows; 0 reads them all.
    void setRowLimit(int rows) { m_rowLimit = rows; }
    // Reads the rows once from first to last without keeping them, for a reader that walks a large table
    // in one pass: only first(), next(), eof() and reading columns are offered, and the count is the rows
    // read so far.
    void setForwardOnly(bool forwardOnly) { m_forwardOnly = forwardOnly; }
    // Holds the sort columns and number of every row but the whole rows only of a window of this many
    // around the current one, for a table too large to hold; positions and counts stay exact. 0 holds
    // every whole row.
    void setWindowRows(int rows) { m_windowRows = rows; }

    // Sort list such as "ADBOOKID;LASTNAME;FIRSTNAME"; on an open set the rows are re-sorted at once.
    bool setSort(const QString& sortList);
    // Filter such as "[ADBOOKID] = 'O''Brien'"; takes effect when filtering is on.
    bool setFilter(const QString& filter);
    bool setFiltered(bool on);

    bool open();
    void close(); // drops unsaved changes
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    QString lastError() const { return m_error; }
    // The kind of the last failure (a lock, damaged pages, a wrong password), for callers that act on it.
    DatabaseFault fault() const { return m_fault; }
    QString tableName() const { return m_table; }

    // Rows of the filtered set, counting a new row being added.
    int recordCount() const;
    // 1-based position of the current row; 0 without one.
    int recordNumber() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // Moving saves a changed current row first and drops an unchanged one; false when that save fails.
    bool first();
    bool last();
    bool next();
    bool prior();
    // Moves to the row at RECORDNUMBER (1-based), as the other moves do.
    bool seek(int recordNumber);
    // Makes current the first row, in sort order, whose COLUMNS hold VALUES; false when none does.
    bool locate(const QStringList& columns, const QVariantList& values, Match match);

    bool append();
    bool edit();
    bool post();
    void cancel();
    bool remove();
    bool isModified() const;

    // Columns are named without regard to letter case; a loop over many rows can look the index up once.
    int columnIndex(const QString& column) const; // -1 when there is no such column
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    // The stored value of any row (0-based), for views that show all rows at once.
    QVariant valueAt(int row, int column) const;
    bool isNull(const QString& column) const;
    QString text(int column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double number(const QString& column) const;
    bool yesNo(const QString& column) const;
    QDateTime dateTime(const QString& column) const;

    // Puts the current row into edit mode if need be and changes the column. Texts are cut to their
    // column's length; a value the column cannot hold is refused with a message in lastError().
    bool setValue(const QString& column, const QVariant& value);

signals:
    void newRecord(); // values set while this runs are defaults, not changes
    void afterInsert();
    void afterEdit();
    void beforePost();
    void afterDelete();
    void moveComplete();

private:
    bool fail(const QString& error);
    bool fail(const DatabaseFailure& failure);
    bool abandonOpening();
    bool requireOpen();
    bool leaveEditing(); // the moving rule: save a changed row, drop an unchanged one
    bool loadRows();
    bool loadColumns();
    QString selectStatement(QVector<QVariant>& parameters);
    bool buildWhere(QString& where, QVector<QVariant>& parameters);
    const PackedRow* currentRow() const;
    bool isQuery() const { return !m_query.isEmpty(); }
    bool isReadOnly() const { return isQuery() || m_forwardOnly; }
    bool isWindowed() const { return m_windowRows > 0 && !isQuery() && !m_forwardOnly; }
    // Where COLUMN is found in the rows kept in order: the whole rows, or the keys of a windowed set.
    int keyPosition(int column) const;
    QStringList columnNames() const;
    QStringList keyColumnNames() const;
    PackedRow keyRowOf(const QVector<QVariant>& values) const;
    const PackedRow* wholeRow(int index) const;
    bool stepCursor();
    bool resolveSortColumns();
    bool reload();
    bool resortWindowed();
    qint64 currentNumber() const; // the current row's ID, -1 without one
    QVector<roworder::Key> keysFor(const QVector<int>& columns, const QVariantList& values) const;
    bool ignoresCase(int column) const;
    bool insertRow();
    bool updateRow();
    void placeSorted(PackedRow row);
    void sortRows();
    bool lessThan(const PackedRow& a, const PackedRow& b) const;
    int compareToKeys(const PackedRow& row, const QVector<int>& columns, const QVector<roworder::Key>& keys,
                      Match match, bool whole) const;
    int findRow(const QVector<int>& columns, const QVector<roworder::Key>& keys, Match match);
    bool canBinarySearch(const QVector<int>& columns, Match match) const;
    bool moveTo(int index); // false when a windowed set cannot read the row

    QString m_connectionText;
    QString m_table;
    QString m_query;
    QStringList m_wantedColumns;
    int m_rowLimit = 0;
    bool m_forwardOnly = false;
    std::unique_ptr<SqlStatement> m_cursor; // the open SELECT of a forward-only set
    QStringList m_sort;
    QVector<int> m_sortColumns;
    QString m_filter;
    bool m_filtered = false;

    std::shared_ptr<DatabaseConnection> m_connection;
    std::vector<schema::Column> m_columns;
    QHash<QString, int> m_columnByName;
    int m_idColumn = -1;
    int m_windowRows = 0;
    QVector<int> m_keyColumns;               // of a windowed set: its sort columns, then its number
    QVector<int> m_keyPositions;             // of a windowed set: where each column stands in its keys, or -1
    RowArena m_keyArena;                     // holds the keys of a windowed set
    std::vector<PackedRow> m_rows;           // in order: whole rows, or the keys of a windowed set
    mutable RowWindow m_window;              // of a windowed set: the whole rows around the current one
    mutable DatabaseFailure m_windowFailure; // why the window could not be read
    int m_current = -1;
    int m_beforeInsert = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    QVector<QVariant> m_buffer;
    std::vector<bool> m_changed;
    bool m_settingDefaults = false;
    QString m_error;
    DatabaseFault m_fault = DatabaseFault::None;
};
