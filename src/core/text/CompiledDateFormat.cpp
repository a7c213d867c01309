#include "core/text/CompiledDateFormat.h"

#include <array>

namespace {

// Dates and times that tell the fields apart: one and two digits, the years 2000 and before, the hours around
// midnight and noon that a twelve-hour clock writes differently.
const std::array<QDate, 4> kProbeDays{QDate(2026, 3, 5), QDate(1999, 12, 31), QDate(2005, 10, 1), QDate(2000, 1, 9)};
const std::array<QTime, 6> kProbeTimes{QTime(0, 5, 9),    QTime(9, 7, 8),    QTime(12, 0, 0),
                                       QTime(13, 45, 30), QTime(23, 59, 59), QTime(11, 59, 1)};

// Whether a field letter may be written so many times: as a number (one or two letters, a year two or four), or as
// the name of a month or day (three or four).
bool compiles(char16_t field, qsizetype letters)
{
    switch (field) {
    case u'd':
    case u'M':
        return letters >= 1 && letters <= 4;
    case u'h':
    case u'H':
    case u'm':
    case u's':
        return letters == 1 || letters == 2;
    case u'y':
        return letters == 2 || letters == 4;
    default:
        return false;
    }
}

bool isName(char16_t field, int letters)
{
    return (field == u'd' || field == u'M') && letters >= 3;
}

// The names a field of three or four letters writes, as LOCALE writes them: months from January, days from Monday
// (1 January 2024 was a Monday).
QStringList names(const QLocale& locale, char16_t field, const QString& letters)
{
    QStringList texts;
    const int count = field == u'M' ? 12 : 7;
    for (int each = 1; each <= count; ++each) {
        texts << locale.toString(field == u'M' ? QDate(2024, each, 1) : QDate(2024, 1, each), letters);
    }
    return texts;
}

// The text quoted from AT, as the locale reads it: '' is one quote, inside quotes and out.
QString quotedText(const QString& format, qsizetype& at)
{
    ++at;
    if (at < format.size() && format[at] == u'\'') {
        ++at;
        return QStringLiteral("'");
    }
    QString text;
    while (at < format.size()) {
        if (format[at] != u'\'') {
            text += format[at++];
        } else if (at + 1 < format.size() && format[at + 1] == u'\'') {
            text += u'\'';
            at += 2;
        } else {
            ++at;
            break;
        }
    }
    return text;
}

// VALUE (not negative) in at least WIDTH digits, written without a text of its own: thousands of rows pass here.
void appendNumber(QString& text, int value, int width)
{
    std::array<char16_t, 10> digits{};
    int count = 0;
    do {
        digits[size_t(count++)] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = width - count; pad > 0; --pad) {
        text += u'0';
    }
    while (count > 0) {
        text += QChar(digits[size_t(--count)]);
    }
}

// The number a field of the time writes.
int timeNumber(char16_t field, QTime time, bool twelveHours)
{
    switch (field) {
    case u'h':
        return !twelveHours ? time.hour() : time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    case u'H':
        return time.hour();
    case u'm':
        return time.minute();
    default:
        return time.second();
    }
}

} // namespace

std::optional<CompiledDateFormat> CompiledDateFormat::compile(const QLocale& locale, const QString& format,
                                                              const Reference& reference)
{
    CompiledDateFormat compiled;
    if (locale.zeroDigit() != QStringLiteral("0") || !compiled.read(locale, format)) {
        return std::nullopt;
    }
    for (size_t probe = 0; probe < kProbeTimes.size(); ++probe) {
        const QDate day = kProbeDays[probe % kProbeDays.size()];
        QString text;
        compiled.append(text, day, kProbeTimes[probe]);
        if (text != reference(day, kProbeTimes[probe])) {
            return std::nullopt;
        }
    }
    return compiled;
}

bool CompiledDateFormat::read(const QLocale& locale, const QString& format)
{
    for (qsizetype at = 0; at < format.size();) {
        const QChar c = format[at];
        if (c == u'\'' || !(c.isLetter() && c.unicode() < 0x80)) {
            const QString fixed = c == u'\'' ? quotedText(format, at) : QString(format[at++]);
            if (m_parts.empty() || m_parts.back().field != 0) {
                m_parts.push_back({0, 0, {QString()}});
            }
            m_parts.back().texts[0] += fixed;
        } else if (!readField(locale, format, at)) {
            return false;
        }
    }
    return true;
}

// A field at AT: a number, a name, or the AM/PM marker (A, a, AP, ap and the mixed forms), whose two texts are the
// locale's own for that marker.
bool CompiledDateFormat::readField(const QLocale& locale, const QString& format, qsizetype& at)
{
    const char16_t field = format[at].unicode();
    if (field == u'A' || field == u'a') {
        const qsizetype letters = at + 1 < format.size() && format[at + 1].toLower() == u'p' ? 2 : 1;
        const QString marker = format.mid(at, letters);
        m_parts.push_back(
            {u'a', int(letters), {locale.toString(QTime(1, 0), marker), locale.toString(QTime(13, 0), marker)}});
        m_twelveHours = true;
        at += letters;
        return true;
    }
    qsizetype letters = 1;
    while (at + letters < format.size() && format[at + letters] == field) {
        ++letters;
    }
    if (!compiles(field, letters)) {
        return false;
    }
    m_parts.push_back({field, int(letters),
                       isName(field, int(letters)) ? names(locale, field, format.mid(at, letters)) : QStringList()});
    at += letters;
    return true;
}

void CompiledDateFormat::append(QString& text, QDate day, QTime time) const
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth); // once: each of QDate's parts is worked out from the whole date
    for (const Part& part : m_parts) {
        switch (part.field) {
        case 0:
            text += part.texts[0];
            break;
        case u'a':
            text += part.texts[time.hour() < 12 ? 0 : 1];
            break;
        case u'd':
            if (isName(part.field, part.letters)) {
                text += part.texts[day.dayOfWeek() - 1];
            } else {
                appendNumber(text, dayOfMonth, part.letters);
            }
            break;
        case u'M':
            if (isName(part.field, part.letters)) {
                text += part.texts[month - 1];
            } else {
                appendNumber(text, month, part.letters);
            }
            break;
        case u'y':
            appendNumber(text, part.letters == 4 ? year : year % 100, part.letters);
            break;
        default:
            appendNumber(text, timeNumber(part.field, time, m_twelveHours), part.letters);
        }
    }
}
