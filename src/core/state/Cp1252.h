#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Windows-1252 code page of the side files. Qt 6.4 has no codec for it, so we keep its table here.
namespace cp1252 {

QString decode(const QByteArray& bytes);

// Characters the code page cannot hold are written as "?".
QByteArray encode(const QString& text);

// The bytes of TEXT, or none when a character of it is outside the code page.
std::optional<QByteArray> encodeWhole(const QString& text);

// A text file as the workstation's programs write it: UTF-8 when the bytes are valid UTF-8 (a byte-order
// mark dropped), otherwise Windows-1252, the code page of older programs.
QString decodeTextFile(const QByteArray& bytes);

} // namespace cp1252
