#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page of the side files. Qt 6.4 has no codec for it, so we keep its table here.
namespace cp1252 {

QString decode(const QByteArray& bytes);

// Characters the code page cannot hold are written as "?".
QByteArray encode(const QString& text);

} // namespace cp1252
