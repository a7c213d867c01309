/*
 * Reads filter text into conditions with a small cursor reader, and builds the equality filter
 * that the reader accepts back. FilterReader walks the text once, keeping its place in m_pos; each
 * read step takes characters or gives back nothing when the text does not fit, and read() turns
 * that into one error naming the whole text.
 */
#include "core/storage/FilterText.h"

namespace {

class FilterReader
{
public:
    explicit FilterReader(const QString& text)
        : m_text(text)
    {
    }

    ParsedFilter read()
    {
        ParsedFilter filter;
        skipBlanks();
        // Blank or empty text gives no conditions and no error; after a failure, the conditions
        // already read stay in the result beside the error.
        while (m_pos < m_text.size()) {
            std::optional<FilterCondition> condition = readCondition();
            if (!condition) {
                filter.error = QStringLiteral("The filter \"%1\" cannot be read.").arg(m_text);
                return filter;
            }
            filter.conditions.append(*condition);
            skipBlanks();
            if (m_pos < m_text.size() && !takeWord(QStringLiteral("AND"))) {
                filter.error = QStringLiteral("The filter \"%1\" cannot be read.").arg(m_text);
                return filter;
            }
        }
        return filter;
    }

private:
    std::optional<FilterCondition> readCondition()
    {
        skipBlanks();
        if (!take(u'[')) {
            return std::nullopt;
        }
        // The column runs to the first ']', so a column name cannot hold one.
        const qsizetype close = m_text.indexOf(u']', m_pos);
        if (close < 0) {
            return std::nullopt;
        }
        FilterCondition condition;
        condition.column = m_text.mid(m_pos, close - m_pos).trimmed();
        m_pos = close + 1;
        skipBlanks();
        condition.comparison = readComparison();
        skipBlanks();
        std::optional<QVariant> value = readValue();
        if (condition.column.isEmpty() || condition.comparison.isEmpty() || !value) {
            return std::nullopt;
        }
        condition.value = *value;
        return condition;
    }

    QString readComparison()
    {
        // Two-character comparisons are tried first, so that in "[A] <= 5" the '<=' is taken, and
        // not '<' followed by the value "= 5".
        for (const char* comparison : {"<>", "<=", ">=", "=", "<", ">"}) {
            const QString candidate = QString::fromLatin1(comparison);
            if (m_text.mid(m_pos, candidate.size()) == candidate) {
                m_pos += candidate.size();
                return candidate;
            }
        }
        return {};
    }

    std::optional<QVariant> readValue()
    {
        if (take(u'\'')) {
            return readQuoted();
        }
        if (takeWord(QStringLiteral("TRUE"))) {
            return QVariant(qlonglong(1));
        }
        if (takeWord(QStringLiteral("FALSE"))) {
            return QVariant(qlonglong(0));
        }
        // A bare value runs to the next blank and must read wholly as a number: "5" becomes 5.0,
        // while "5x" fails the condition.
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace()) {
            ++m_pos;
        }
        bool ok = false;
        const double number = m_text.mid(start, m_pos - start).toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }

    std::optional<QVariant> readQuoted()
    {
        QString value;
        while (m_pos < m_text.size()) {
            // A doubled quote stands for one quote and a single one ends the text, so 'O''Brien'
            // reads as O'Brien; text that ends before its closing quote gives nothing.
            const QChar c = m_text[m_pos++];
            if (c != u'\'') {
                value += c;
            } else if (take(u'\'')) {
                value += u'\'';
            } else {
                return QVariant(value);
            }
        }
        return std::nullopt;
    }

    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool takeWord(const QString& word)
    {
        // Compared without case, and refused when a letter or digit follows, so "ANDY" is not the
        // word AND; near the end, mid() gives a shorter text that cannot match.
        const qsizetype end = m_pos + word.size();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0 ||
            (end < m_text.size() && m_text[end].isLetterOrNumber())) {
            return false;
        }
        m_pos = end;
        return true;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) {
            ++m_pos;
        }
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

ParsedFilter parseFilter(const QString& text)
{
    return FilterReader(text).read();
}

QString equalsFilter(const QString& column, const QString& value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("[%1] = '%2'").arg(column, quoted);
}
