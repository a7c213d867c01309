#include "core/exchange/ExchangeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace ExchangeFile {

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Control characters besides tab, line feed, form feed and carriage return do not occur in text.
bool isBinaryByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
}

// Windows address books may write UTF-16 with its byte-order mark; the readers take UTF-8.
QByteArray asUtf8(const QByteArray& bytes)
{
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF")) {
        return bytes;
    }
    QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return QString(decoder(bytes.mid(2))).toUtf8();
}

} // namespace

qsizetype binaryOffset(const QByteArray& bytes)
{
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const char* const found = std::find_if(begin, end, isBinaryByte);
    return found == end ? -1 : found - begin;
}

QByteArray readText(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        error = QStringLiteral("The file %1 cannot be found.").arg(path);
        return {};
    }
    if (info.size() > kMaxFileBytes) {
        error = QStringLiteral("The file %1 is %2 MB; files larger than %3 MB are not imported.")
                    .arg(path, megabytes(info.size()), megabytes(kMaxFileBytes));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString());
        return {};
    }
    QByteArray bytes = asUtf8(file.readAll());
    const qsizetype binary = binaryOffset(bytes);
    if (binary >= 0) {
        error = QStringLiteral("The file %1 holds binary data (byte %2 is a control character): it is not a "
                               "text file.")
                    .arg(path)
                    .arg(binary);
        return {};
    }
    return bytes;
}

QString writeWhole(const QString& path, const std::function<QString(const Sink&)>& fill)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
    }
    const Sink sink = [&file](const QByteArray& bytes) { return file.write(bytes) == bytes.size(); };
    const QString error = fill(sink);
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
    }
    return {};
}

} // namespace ExchangeFile
