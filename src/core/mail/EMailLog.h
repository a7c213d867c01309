#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// EMail.Log in the program folder: one line for each attachment and recipient of every send that carried
// attachments, oldest first, kept as a side file (CR LF, rewritten whole; Windows-1252 while every character
// fits, else UTF-8).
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

// The lines of one send: each entry with each of the addresses the message was sent to, as the To text holds
// them, entries outermost, the date and time taken anew for every line. Only addresses a message went to are
// logged: a To text "a;;b" sends to "a" alone, and a send that stopped part-way logs the recipients reached.
QStringList sendLines(const QStringList& entries, const QStringList& sentAddresses,
                      const std::function<QDateTime()>& now);

// "entry - address - short date long time".
QString line(const QString& entry, const QString& address, const QDateTime& moment);

} // namespace EMailLog
