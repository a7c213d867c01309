#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// EMail.Log in the program folder: one line for each attachment and recipient of every send that carried
// attachments, oldest first, kept as a side file (Windows-1252, CR LF, rewritten whole).
namespace EMailLog {

inline const QString kFileName = QStringLiteral("EMail.Log");

struct ReadResult
{
    QStringList lines;
    QString error; // empty when the file was read or is missing
};

// The log's lines without their line ends; a missing file gives an empty log.
ReadResult read(const QString& path);

// Replaces the file by LINES, all or nothing. Returns an error text, empty on success.
QString write(const QString& path, const QStringList& lines);

// The lines of one send: each entry with each address of TO_TEXT's address list, entries outermost, the
// date and time taken anew for every line.
QStringList sendLines(const QStringList& entries, const QString& toText, const std::function<QDateTime()>& now);

// "entry - address - short date long time".
QString line(const QString& entry, const QString& address, const QDateTime& moment);

} // namespace EMailLog
