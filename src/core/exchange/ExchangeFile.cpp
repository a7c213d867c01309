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

QString tooLarge(const QString& path, const QString& size, qint64 maxBytes)
{
    return QStringLiteral("The file %1 is %2 MB; files larger than %3 MB are not imported.")
        .arg(path, size, megabytes(maxBytes));
}

// Opens FILE for reading when it is there, a file and not too large; an error text otherwise. A pipe or a device
// is refused before it is opened: opening a pipe waits for a writer, and a device may never end.
QString openChecked(QFile& file, qint64 maxBytes)
{
    const QFileInfo info(file.fileName());
    if (!info.exists() || info.isDir()) {
        return QStringLiteral("The file %1 cannot be found.").arg(file.fileName());
    }
    if (!info.isFile()) {
        return QStringLiteral("%1 is not a file but a pipe, socket or device; only files are imported.")
            .arg(file.fileName());
    }
    if (info.size() > maxBytes) {
        return tooLarge(file.fileName(), megabytes(info.size()), maxBytes);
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

QString importCancelled(const QString& path)
{
    return QStringLiteral("The import of %1 was cancelled: nothing of it was added.").arg(path);
}

QString exportCancelled(const QString& path)
{
    return QStringLiteral("The export to %1 was cancelled: the file was not written.").arg(path);
}

TextFile::TextFile(qint64 blockBytes)
    : m_blockBytes(blockBytes)
{
}

void TextFile::watch(const Progress& progress, int passes)
{
    m_progress = progress;
    m_passes = passes;
}

QString TextFile::open(const QString& path, qint64 maxBytes)
{
    m_file.setFileName(path);
    m_maxBytes = maxBytes;
    m_error = openChecked(m_file, maxBytes);
    m_expectedBytes = std::max(qint64(1), m_file.size()) * m_passes;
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
    m_read = m_start;
    while (!m_file.atEnd()) {
        const QByteArray block = readBlock();
        if (block.isEmpty()) {
            return m_error;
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
    restart();
    return {};
}

void TextFile::restart()
{
    if (m_error.isEmpty()) {
        m_decoder = QStringDecoder(m_encoding);
        m_file.seek(m_start);
        m_read = m_start;
    }
}

// The next block, counting the bytes really read: a file that grows while it is read stops at the same limit as
// one that was large from the start. Empty with m_error set when reading fails or goes past the limit.
QByteArray TextFile::readBlock()
{
    const QByteArray block = m_file.read(m_blockBytes);
    m_read += block.size();
    if (!tell(block.size())) {
        return {};
    }
    if (block.isEmpty()) {
        m_error = QStringLiteral("The file %1 cannot be read: %2").arg(m_file.fileName(), m_file.errorString());
    } else if (m_read > m_maxBytes) {
        m_error = tooLarge(m_file.fileName(), QStringLiteral("more than %1").arg(megabytes(m_maxBytes)), m_maxBytes);
        return {};
    }
    return block;
}

// Tells the watcher what was read; false with m_error set when it answers that the reading should stop.
bool TextFile::tell(qint64 blockBytes)
{
    if (m_cancelled) {
        return false;
    }
    if (!m_progress) {
        return true;
    }
    m_readInAllPasses += blockBytes;
    const qint64 expected = std::max(m_expectedBytes, m_readInAllPasses);
    if (m_progress(int(m_readInAllPasses * 1000 / expected))) {
        return true;
    }
    m_cancelled = true;
    m_error = importCancelled(m_file.fileName());
    return false;
}

QByteArray TextFile::nextBlock()
{
    return m_error.isEmpty() && !m_file.atEnd() ? readBlock() : QByteArray();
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

BlockWriter::BlockWriter(const Sink& sink, qsizetype blockBytes)
    : m_sink(sink)
    , m_blockBytes(blockBytes)
{
    m_buffer.reserve(blockBytes);
}

bool BlockWriter::write(const QByteArray& bytes)
{
    if (!m_written) {
        return false;
    }
    m_buffer += bytes;
    if (m_buffer.size() >= m_blockBytes) {
        m_written = m_sink(m_buffer);
        m_buffer.resize(0); // keeps its room for the next block
    }
    return m_written;
}

bool BlockWriter::finish()
{
    if (m_written && !m_buffer.isEmpty()) {
        m_written = m_sink(m_buffer);
        m_buffer.clear();
    }
    return m_written;
}

} // namespace ExchangeFile
