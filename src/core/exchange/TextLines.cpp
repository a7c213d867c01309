#include "core/exchange/TextLines.h"

#include <algorithm>

TextLines::TextLines(Source source, qsizetype maxLineBytes, BeforeMove beforeMove)
    : m_source(std::move(source))
    , m_maxLineBytes(maxLineBytes)
    , m_beforeMove(std::move(beforeMove))
{
}

bool TextLines::next(QByteArrayView& line)
{
    while (!m_tooLong) {
        const char* const bytes = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        qsizetype end = m_scanned;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        m_scanned = end;
        // A CR may have its LF in the next piece, and the next line's first byte is wanted before this one is given.
        const qsizetype after = end + (end + 1 < size && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
        if (end - m_at > m_maxLineBytes) {
            ++m_number;
            m_tooLong = true;
        } else if ((end < size && after < size) || m_ended) {
            return m_at < size && take(line, end, std::min(after, size));
        } else {
            fill();
        }
    }
    return false;
}

bool TextLines::take(QByteArrayView& line, qsizetype end, qsizetype after)
{
    line = QByteArrayView(m_bytes).sliced(m_at, end - m_at);
    m_at = after;
    m_scanned = after;
    ++m_number;
    return true;
}

void TextLines::fill()
{
    const QByteArray piece = m_source();
    m_ended = piece.isEmpty();
    if (m_ended) {
        return;
    }
    if (m_beforeMove) {
        m_beforeMove();
    }
    // What was given goes, so that the bytes held stay about one piece and one line long.
    m_bytes.remove(0, m_at);
    m_scanned -= m_at;
    m_at = 0;
    if (m_bytes.isEmpty()) {
        m_bytes = piece; // the common first piece, taken without a copy
    } else {
        m_bytes += piece;
    }
}
