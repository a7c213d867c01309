#include "core/exchange/ExchangeFile.h"

#include "core/state/Cp1252.h"

#include <QFileInfo>
#include <QSaveFile>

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

} // namespace

qsizetype binaryOffset(const QByteArray& bytes)
{
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const char* const found = std::find_if(begin, end, isBinaryByte);
    return found == end ? -1 : found - begin;
}

namespace {

// How much of a file is read at a time when it is read in pieces.
constexpr qint64 kBlockBytes = 1024 * 1024;

// Opens FILE for reading when it is there, a file and not too large; an error text otherwise.
QString openChecked(QFile& file)
{
    const QFileInfo info(file.fileName());
    if (!info.exists() || info.isDir()) {
        return QStringLiteral("The file %1 cannot be found.").arg(file.fileName());
    }
    if (info.size() > kMaxFileBytes) {
        return QStringLiteral("The file %1 is %2 MB; files larger than %3 MB are not imported.")
            .arg(file.fileName(), megabytes(info.size()), megabytes(kMaxFileBytes));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The file %1 cannot be read: %2").arg(file.fileName(), file.errorString());
    }
    return {};
}

QString binaryError(const QString& path, qint64 offset)
{
    return QStringLiteral("The file %1 holds binary data (byte %2 is a control character): it is not a text file.")
        .arg(path)
        .arg(offset);
}

} // namespace

QString TextFile::open(const QString& path)
{
    m_file.setFileName(path);
    m_error = openChecked(m_file);
    if (m_error.isEmpty()) {
        m_error = scan();
    }
    return m_error;
}

// Finds the encoding and refuses a binary file, reading the whole file once a block at a time.
QString TextFile::scan()
{
    const QByteArray head = m_file.peek(3);
    const bool little = head.startsWith("\xFF\xFE");
    const bool utf16 = little || head.startsWith("\xFE\xFF");
    m_encoding = utf16 ? (little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE) : QStringDecoder::Utf8;
    m_start = utf16 ? 2 : head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    m_file.seek(m_start);
    QStringDecoder check(m_encoding);
    qint64 offset = 0;
    while (!m_file.atEnd()) {
        const QByteArray block = m_file.read(kBlockBytes);
        if (block.isEmpty()) {
            return QStringLiteral("The file %1 cannot be read: %2").arg(m_file.fileName(), m_file.errorString());
        }
        // Decoding finds whether the text is UTF-8; UTF-16 is looked at as the UTF-8 it becomes.
        const QString decodedBlock = check(block);
        const QByteArray text = utf16 ? decodedBlock.toUtf8() : block;
        const qsizetype binary = binaryOffset(text);
        if (binary >= 0) {
            return binaryError(m_file.fileName(), offset + binary);
        }
        offset += text.size();
    }
    m_cp1252 = !utf16 && check.hasError();
    m_decoder = QStringDecoder(m_encoding);
    m_file.seek(m_start);
    return {};
}

void TextFile::restart()
{
    if (m_error.isEmpty()) {
        m_decoder = QStringDecoder(m_encoding);
        m_file.seek(m_start);
    }
}

QByteArray TextFile::nextBlock()
{
    if (!m_error.isEmpty() || m_file.atEnd()) {
        return {};
    }
    const QByteArray block = m_file.read(kBlockBytes);
    if (block.isEmpty()) {
        m_error = QStringLiteral("The file %1 cannot be read: %2").arg(m_file.fileName(), m_file.errorString());
    }
    return block;
}

QString TextFile::next()
{
    for (QByteArray block = nextBlock(); !block.isEmpty(); block = nextBlock()) {
        const QString text = m_cp1252 ? cp1252::decode(block) : QString(m_decoder(block));
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

QByteArray TextFile::nextBytes()
{
    for (QByteArray block = nextBlock(); !block.isEmpty(); block = nextBlock()) {
        if (m_encoding == QStringDecoder::Utf8) {
            return block;
        }
        const QByteArray text = QString(m_decoder(block)).toUtf8();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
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
