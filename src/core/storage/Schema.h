#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The eight tables of Tolvamer.Mdb: every column with its kind and text length, and the sort orders the
// windows use. The setup tool creates the file from this, and the data sets check a file against it.
namespace schema {

// The version of the tables this program reads and writes, kept in the file's user_version. A file of a
// higher version was made by a newer program: it is opened for reading only. Files made before the
// version was kept carry 0 and open as ever.
inline constexpr int kVersion = 1;

enum class ColumnType { AutoNumber, Text, Memo, DateTime, Double, YesNo, Integer };

struct Column
{
    QString name;
    ColumnType type;
    int length = 0; // characters, for Text only
};

struct Table
{
    QString name;
    std::vector<Column> columns;
    std::vector<QStringList> indexes; // the sort orders and relation columns looked up by value

    const Column* column(const QString& columnName) const; // letter case ignored
};

const std::vector<Table>& tables();

// The table named NAME (letter case ignored), or none.
const Table* table(const QString& name);

// The SQL that creates every table and index, and sets the file's version.
QStringList createStatements();

} // namespace schema
