#include "core/exchange/CsvText.h"

#include "core/state/Cp1252.h"

namespace CsvText {

namespace {

QChar separatorOf(const QString& text)
{
    const QStringView first = QStringView(text).left(text.indexOf(u'\n'));
    return !first.contains(u',') && first.contains(u';') ? QChar(u';') : QChar(u',');
}

bool isBlank(const Record& record)
{
    return record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
}

// Reads the records of a text one at a time.
class Reader
{
public:
    Reader(const QString& text, QChar separator)
        : m_text(text)
        , m_separator(separator)
    {
    }

    Table readAll()
    {
        Table table;
        while (m_at < m_text.size()) {
            Record record;
            record.line = m_line;
            if (!readRecord(record.fields)) {
                table.error = m_error;
                table.records.clear();
                return table;
            }
            if (!isBlank(record)) {
                table.records.push_back(std::move(record));
            }
        }
        return table;
    }

private:
    bool fail(const QString& why)
    {
        m_error = why;
        return false;
    }

    // One field and the separator or line end after it; true at the end of the record.
    bool readRecord(QStringList& fields)
    {
        for (;;) {
            QString field;
            const int begins = m_line;
            if (m_at < m_text.size() && m_text[m_at] == u'"') {
                if (!readQuoted(field, begins)) {
                    return false;
                }
            }
            while (m_at < m_text.size() && m_text[m_at] != m_separator && m_text[m_at] != u'\n' &&
                   m_text[m_at] != u'\r') {
                field += m_text[m_at++];
            }
            if (field.size() > kMaxFieldChars) {
                return fail(QStringLiteral("Line %1 holds a field longer than %2 million characters.")
                                .arg(begins)
                                .arg(kMaxFieldChars / (1024 * 1024)));
            }
            fields << field;
            if (m_at < m_text.size() && m_text[m_at] == m_separator) {
                ++m_at;
                continue;
            }
            skipLineEnd();
            return true;
        }
    }

    bool readQuoted(QString& field, int begins)
    {
        ++m_at;
        for (;;) {
            const qsizetype quote = m_text.indexOf(u'"', m_at);
            if (quote < 0) {
                return fail(QStringLiteral("Line %1 opens a quoted field that is never closed.").arg(begins));
            }
            const QStringView part = QStringView(m_text).mid(m_at, quote - m_at);
            m_line += int(part.count(u'\n'));
            field += part;
            if (field.size() > kMaxFieldChars) {
                return fail(QStringLiteral("Line %1 holds a field longer than %2 million characters.")
                                .arg(begins)
                                .arg(kMaxFieldChars / (1024 * 1024)));
            }
            m_at = quote + 1;
            if (m_at < m_text.size() && m_text[m_at] == u'"') {
                field += u'"';
                ++m_at;
                continue;
            }
            field.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            return true;
        }
    }

    void skipLineEnd()
    {
        if (m_at < m_text.size() && m_text[m_at] == u'\r') {
            ++m_at;
        }
        if (m_at < m_text.size() && m_text[m_at] == u'\n') {
            ++m_at;
        }
        ++m_line;
    }

    const QString& m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    QString m_error;
};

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

Table read(const QString& text)
{
    Reader reader(text, separatorOf(text));
    return reader.readAll();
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
