#include "core/exchange/CsvText.h"

#include "core/state/Cp1252.h"

namespace CsvText {

namespace {

// Where the first line of TEXT ends; -1 when the text read so far holds no line end.
qsizetype firstLineEnd(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' || text[at] == u'\n') {
            return at;
        }
    }
    return -1;
}

QChar separatorOf(const QString& text)
{
    const QStringView first = QStringView(text).left(firstLineEnd(text));
    return !first.contains(u',') && first.contains(u';') ? QChar(u';') : QChar(u',');
}

bool isBlank(const Record& record)
{
    return record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
}

bool needsQuotes(const QString& field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r' || c == u';') {
            return true;
        }
    }
    return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace());
}

} // namespace

Reader::Reader(Source source)
    : m_source(std::move(source))
{
}

bool Reader::fill()
{
    if (m_ended) {
        return false;
    }
    // What is taken goes, so that the text held stays about one piece and one record long.
    m_text.remove(0, m_at);
    m_at = 0;
    const QString piece = m_source();
    m_ended = piece.isEmpty();
    m_text += piece;
    return !m_ended;
}

// At the end of the text read so far: whether the record may go on in the next piece.
bool Reader::needsMore()
{
    if (m_at < m_text.size() || m_ended) {
        return false;
    }
    m_short = true;
    return true;
}

bool Reader::fail(const QString& why)
{
    m_error = why;
    return false;
}

bool Reader::next(Record& record)
{
    if (m_separator.isNull()) {
        while (firstLineEnd(m_text) < 0 && m_text.size() <= kMaxRecordChars && fill()) {
        }
        m_separator = separatorOf(m_text);
    }
    while (m_error.isEmpty()) {
        if (m_at >= m_text.size() && !fill()) {
            return false;
        }
        const qsizetype begins = m_at;
        const int line = m_line;
        record = Record{{}, m_line};
        m_short = false;
        const bool read = readRecord(record.fields);
        if (m_error.isEmpty() && m_at - begins > kMaxRecordChars) {
            return fail(QStringLiteral("Line %1 holds a record longer than %2 million characters.")
                            .arg(line)
                            .arg(kMaxRecordChars / (1024 * 1024)));
        }
        if (m_short) { // read it again once more of the text is there
            const qsizetype held = m_at - begins;
            m_at = begins;
            m_line = line;
            // The text held at least doubles first, so that a record of many pieces is read again a few times, not
            // once per piece.
            while (fill() && m_text.size() - m_at < 2 * held) {
            }
            continue;
        }
        if (read && !isBlank(record)) {
            return true;
        }
    }
    return false;
}

// One field and the separator or line end after it; true at the end of the record.
bool Reader::readRecord(QStringList& fields)
{
    for (;;) {
        QString field;
        const int begins = m_line;
        if (m_at < m_text.size() && m_text[m_at] == u'"' && !readQuoted(field, begins)) {
            return false;
        }
        while (m_at < m_text.size() && m_text[m_at] != m_separator && m_text[m_at] != u'\n' && m_text[m_at] != u'\r') {
            field += m_text[m_at++];
        }
        if (needsMore() || tooLong(field, begins)) {
            return false;
        }
        fields << field;
        if (m_at < m_text.size() && m_text[m_at] == m_separator) {
            ++m_at;
            continue;
        }
        return skipLineEnd();
    }
}

bool Reader::readQuoted(QString& field, int begins)
{
    ++m_at;
    for (;;) {
        const qsizetype quote = m_text.indexOf(u'"', m_at);
        if (quote < 0) {
            m_at = m_text.size();
            return !needsMore() &&
                   fail(QStringLiteral("Line %1 opens a quoted field that is never closed.").arg(begins));
        }
        const QStringView part = QStringView(m_text).mid(m_at, quote - m_at);
        m_line += int(part.count(u'\n'));
        field += part;
        if (tooLong(field, begins)) {
            return false;
        }
        m_at = quote + 1;
        if (needsMore()) {
            return false;
        }
        if (m_at < m_text.size() && m_text[m_at] == u'"') {
            field += u'"';
            ++m_at;
            continue;
        }
        field.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        return true;
    }
}

bool Reader::tooLong(const QString& field, int begins)
{
    return field.size() > kMaxFieldChars &&
           !fail(QStringLiteral("Line %1 holds a field longer than %2 million characters.")
                     .arg(begins)
                     .arg(kMaxFieldChars / (1024 * 1024)));
}

// True once the line end is passed; false when it may go on in the next piece.
bool Reader::skipLineEnd()
{
    if (m_at < m_text.size() && m_text[m_at] == u'\r') {
        ++m_at;
        if (needsMore()) {
            return false;
        }
    }
    if (m_at < m_text.size() && m_text[m_at] == u'\n') {
        ++m_at;
    }
    ++m_line;
    return true;
}

Table read(const QString& text)
{
    bool given = false;
    Reader reader([&]() {
        const bool first = !given;
        given = true;
        return first ? text : QString();
    });
    Table table;
    Record record;
    while (reader.next(record)) {
        table.records.push_back(std::move(record));
    }
    table.error = reader.error();
    if (!table.error.isEmpty()) {
        table.records.clear();
    }
    return table;
}

QString decode(const QByteArray& bytes)
{
    return cp1252::decodeTextFile(bytes);
}

QByteArray line(const QStringList& fields)
{
    QString out;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            out += u',';
        }
        if (needsQuotes(fields[index])) {
            out += u'"' + QString(fields[index]).replace(u'"', QStringLiteral("\"\"")) + u'"';
        } else {
            out += fields[index];
        }
    }
    out += QStringLiteral("\r\n");
    return out.toUtf8();
}

} // namespace CsvText
