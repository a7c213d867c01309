#pragma once

#include "core/storage/Database.h"
#include "core/storage/PackedRow.h"

#include <QVector>

#include <memory>
#include <vector>

// The whole rows of a window of positions in a sorted set that holds only each row's keys. A position
// outside the window reads the rows around it by their numbers, in one statement.
class RowWindow
{
public:
    // KEYCOLUMNS names, for each column of a key row, the column of the whole row it comes from; its last
    // one is the row's number.
    void open(std::shared_ptr<DatabaseConnection> connection, const QString& table, const QStringList& columns,
              const QVector<int>& keyColumns, int rows);
    void close();
    // Drops the rows read, after the keys changed.
    void forget();

    // The whole row at POSITION of KEYS, reading its window when need be; null when that read fails, with
    // the failure given back.
    const PackedRow* rowAt(int position, const std::vector<PackedRow>& keys, DatabaseFailure& failure);

private:
    bool read(int start, const std::vector<PackedRow>& keys, DatabaseFailure& failure);
    PackedRow standIn(const PackedRow& key) const;

    std::shared_ptr<DatabaseConnection> m_connection;
    std::unique_ptr<SqlStatement> m_select;
    QVector<int> m_keyColumns;
    int m_columns = 0;
    int m_size = 0;
    int m_start = 0;
    std::vector<PackedRow> m_rows;
};
