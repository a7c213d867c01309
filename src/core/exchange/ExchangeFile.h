#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Reading the files an import is given and writing the files an export makes.
namespace ExchangeFile {

// Files larger than this are refused before they are read.
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

// The whole file; on failure an empty array and a message that names the file and says what is wrong
// (missing, unreadable, too large, or holding binary data).
QByteArray readText(const QString& path, QString& error);

// Writes what FILL gives to the sink it is handed, all or nothing: the file appears only when everything
// was written. FILL returns an error text to give up. Returns an error text, empty on success.
using Sink = std::function<bool(const QByteArray&)>;
QString writeWhole(const QString& path, const std::function<QString(const Sink&)>& fill);

// The first bytes of a text that holds a NUL byte or other control characters text files never hold;
// -1 when there is none. Such a file is binary, not an exchange file.
qsizetype binaryOffset(const QByteArray& bytes);

} // namespace ExchangeFile
