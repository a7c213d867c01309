#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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

// Fields longer than this make the file unreadable, and so do records longer than the other limit, so that a
// reader holds no more than one record of the text.
constexpr qsizetype kMaxFieldChars = 10 * 1024 * 1024;
constexpr qsizetype kMaxRecordChars = 2 * kMaxFieldChars;

// Reads records one at a time from text handed over in pieces, so that a large file is never held whole. The
// separator is ";" when the first line (up to its CR or LF) holds ";" but no ","; blank lines are left out.
class Reader
{
public:
    // Gives the next piece of the text; empty at its end.
    using Source = std::function<QString()>;

    explicit Reader(Source source);

    // The next record; false at the end of the text, or on an error, with error() saying why.
    bool next(Record& record);
    QString error() const { return m_error; }

private:
    bool fill();
    bool needsMore();
    bool fail(const QString& why);
    bool readRecord(QStringList& fields);
    bool readQuoted(QString& field, int begins);
    bool tooLong(const QString& field, int begins);
    bool skipLineEnd();

    Source m_source;
    QString m_text; // what is read and not yet taken, from m_at
    qsizetype m_at = 0;
    int m_line = 1;
    QChar m_separator;
    bool m_ended = false; // the source has given everything
    bool m_short = false; // the record read last ran past the text read so far
    QString m_error;
};

// Reads the whole of TEXT.
Table read(const QString& text);

// The text of a file's bytes: UTF-8 (with or without its byte-order mark), else Windows-1252.
QString decode(const QByteArray& bytes);

// One record, quoted where needed, ended by CR LF, in UTF-8.
QByteArray line(const QStringList& fields);

} // namespace CsvText
