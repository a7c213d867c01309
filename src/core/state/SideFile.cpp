#include "core/state/SideFile.h"

#include "core/state/Cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isBlankOrLineEnd(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool endsToken(QChar c)
{
    return c == u' ' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

QString textOf(const QByteArray& bytes)
{
    return bytes.startsWith(kUtf8Mark) ? QString::fromUtf8(bytes.mid(kUtf8Mark.size())) : cp1252::decode(bytes);
}

// Windows-1252 keeps the files that older versions read and wrote exactly as they were; only text it cannot
// hold, such as a Cyrillic name, makes the file UTF-8, so that nothing typed is lost.
QByteArray bytesOf(const QStringList& lines)
{
    const QString text = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (std::optional<QByteArray> bytes = cp1252::encodeWhole(text)) {
        return *bytes;
    }
    return kUtf8Mark + text.toUtf8();
}

} // namespace

std::optional<SideFileReader> SideFileReader::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return SideFileReader(textOf(bytes));
}

SideFileReader::SideFileReader(const QString& text)
    : m_text(text)
{
}

QString SideFileReader::readLine()
{
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n') {
        ++m_pos;
    }
    const QString line = m_text.mid(start, m_pos - start);
    skipRestOfLine();
    return line;
}

std::optional<int> SideFileReader::readInteger()
{
    while (m_pos < m_text.size() && isBlankOrLineEnd(m_text[m_pos])) {
        ++m_pos;
    }
    if (m_pos >= m_text.size()) {
        return 0;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && !endsToken(m_text[m_pos])) {
        ++m_pos;
    }
    const QString token = m_text.mid(start, m_pos - start);
    skipRestOfLine();
    bool ok = false;
    const int value = token.toInt(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

void SideFileReader::skipRestOfLine()
{
    while (m_pos < m_text.size() && m_text[m_pos] != u'\r' && m_text[m_pos] != u'\n') {
        ++m_pos;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == u'\r') {
        ++m_pos;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == u'\n') {
        ++m_pos;
    }
}

QString writeSideFile(const QString& path, const QStringList& lines)
{
    const QByteArray bytes = bytesOf(lines);
    // Unbuffered, so that a short write shows here: a buffered one can fail in commit() unnoticed and
    // replace the old file with a cut one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write %1: %2").arg(path, error);
    }
    if (!file.commit()) {
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    }
    return {};
}
