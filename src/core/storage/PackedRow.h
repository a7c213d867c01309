#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <string_view>

struct sqlite3_stmt;

// One row of a data set held in a single allocation, so that a hundred thousand rows stay small: a table
// of column offsets, then for each column a tag byte and its value (text as UTF-8).
class PackedRow
{
public:
    enum class Kind : char { Null, Integer, Real, Text };

    PackedRow() = default;

    // The current row of a stepped statement, columns 0 to COLUMNS - 1.
    static PackedRow fromStatement(sqlite3_stmt* statement, int columns);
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
