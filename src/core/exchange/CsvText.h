#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Comma-separated values as RFC 4180 has them: fields in double quotes may hold commas, quotes (doubled)
// and line breaks; records end with CR LF (LF or CR alone are read too).
namespace CsvText {

struct Record
{
    QStringList fields;
    int line = 0; // where the record begins, from 1
};

struct Table
{
    std::vector<Record> records;
    QString error; // empty when the whole text was read
};

// Fields longer than this make the file unreadable.
constexpr qsizetype kMaxFieldChars = 10 * 1024 * 1024;

// Reads TEXT, taking ";" as the separator when the first line holds ";" but no ",". Blank lines are left out.
Table read(const QString& text);

// The text of a file's bytes: UTF-8 (with or without its byte-order mark), else Windows-1252.
QString decode(const QByteArray& bytes);

// One record, quoted where needed, ended by CR LF, in UTF-8.
QByteArray line(const QStringList& fields);

} // namespace CsvText
