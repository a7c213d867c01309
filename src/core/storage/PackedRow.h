#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

// Memory for many rows that are read and dropped together, such as the keys of a large set: one
// allocation for a block of rows instead of one for each. Rows placed in it live until clear().
class RowArena
{
public:
    char* allocate(qsizetype size);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_free = 0;
    char* m_next = nullptr;
};

// One row of a data set held in a single allocation, so that a hundred thousand rows stay small: a table
// of column offsets, then for each column a tag byte and its value (text as UTF-8).
class PackedRow
{
public:
    enum class Kind : char { Null, Integer, Real, Text };

    PackedRow() = default;

    // The current row of a stepped statement, columns 0 to COLUMNS - 1; in ARENA when one is given.
    static PackedRow fromStatement(sqlite3_stmt* statement, int columns, RowArena* arena = nullptr);
    // Values of the kinds value() gives back: null, qlonglong, double, QString.
    static PackedRow fromValues(const QVector<QVariant>& values);

    int columnCount() const;
    Kind kind(int column) const;
    QVariant value(int column) const;
    QVector<QVariant> values() const;
    // The value as text: empty for null, numbers in their shortest form.
    QString text(int column) const;

    // Raw access for comparing without decoding.
    std::string_view textBytes(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;

private:
    const char* cell(int column) const;
    qsizetype cellSize(int column) const;

    QByteArray m_data;
};
