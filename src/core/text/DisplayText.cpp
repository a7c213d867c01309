/*
 * Turns stored and live moments, phone numbers and tree-node texts into screen text. Dates read as
 * the user's short date, then a blank and the long time with every 't' removed; the time is left
 * off at exactly midnight. StoredDateTimeTexts compiles both formats once in its constructor and
 * falls back to asking the locale when compile gives nothing. storedMoment reads stored texts by
 * fixed character positions, so no per-row date parsing is needed.
 */
#include "core/text/DisplayText.h"

#include <QLocale>

#include <cmath>

namespace {

// The long time format without the time zone that Qt's long format carries.
QString longTimeFormat()
{
    // Every 't' goes, the zone field's letter; trimmed then drops the blank that stood before it,
    // so a format ending in " t" loses both.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

const QDate kZeroDate(1899, 12, 30);

QString displayDayAndTime(QDate day, QTime time)
{
    const QLocale locale;
    const QString date = locale.toString(day, QLocale::ShortFormat);
    // Equality includes milliseconds, so 00:00:00.500 still shows its time.
    if (time == QTime(0, 0)) {
        return date;
    }
    // Read on the first call only, with the locale of that moment; later calls reuse it.
    static const QString timeFormat = longTimeFormat();
    return date + u' ' + locale.toString(time, timeFormat);
}

// Reads COUNT ASCII digits from FROM as a number ("0712" gives 712), or -1 on any other character,
// which makes the QDate or QTime built from it invalid; callers check the text is long enough.
int digitsAt(const QString& text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The day and time of a stored text; the zero date at midnight for a text that holds no valid date.
std::pair<QDate, QTime> storedMoment(const QString& stored)
{
    if (stored.size() < 10) {
        return {kZeroDate, QTime(0, 0)};
    }
    // The separators at 4 and 7 are not checked: "2023-07-04" gives 2023, 7, 4.
    const QDate day(digitsAt(stored, 0, 4), digitsAt(stored, 5, 2), digitsAt(stored, 8, 2));
    QTime time(0, 0);
    // Only a full "yyyy-MM-dd HH:mm:ss" carries a time, read at positions 11, 14 and 17.
    if (stored.size() >= 19) {
        time = QTime(digitsAt(stored, 11, 2), digitsAt(stored, 14, 2), digitsAt(stored, 17, 2));
    }
    if (!day.isValid()) {
        return {kZeroDate, QTime(0, 0)};
    }
    // An impossible time such as "25:00:00" falls back to midnight, so only the date is shown.
    return {day, time.isValid() ? time : QTime(0, 0)};
}

} // namespace

QString displayDateTime(const QDateTime& moment)
{
    if (!moment.isValid()) {
        return displayDayAndTime(kZeroDate, QTime(0, 0));
    }
    return displayDayAndTime(moment.date(), moment.time());
}

StoredDateTimeTexts::StoredDateTimeTexts()
    : m_timeFormat(longTimeFormat())
{
    // Each reference ignores the other half of the moment; compile calls it to check its probes
    // before keeping the compiled form.
    m_date = CompiledDateFormat::compile(m_locale, m_locale.dateFormat(QLocale::ShortFormat), [this](QDate day, QTime) {
        return m_locale.toString(day, QLocale::ShortFormat);
    });
    m_time = CompiledDateFormat::compile(m_locale, m_timeFormat,
                                         [this](QDate, QTime time) { return m_locale.toString(time, m_timeFormat); });
}

void StoredDateTimeTexts::append(QString& text, const QString& stored) const
{
    const auto [day, time] = storedMoment(stored);
    if (m_date) {
        m_date->append(text, day, time);
    } else {
        text += m_locale.toString(day, QLocale::ShortFormat);
    }
    if (time == QTime(0, 0)) {
        return;
    }
    text += u' ';
    if (m_time) {
        m_time->append(text, day, time);
    } else {
        text += m_locale.toString(time, m_timeFormat);
    }
}

// Whole values below 1e15 are written as integers, avoiding an exponent; an empty variant gives 0,
// hence "0". For 5551234567 the ten digits give "(555) 123-4567"; eight digits "12345678" give
// "(123) 456-78".
QString phoneText(const QVariant& number)
{
    const double value = number.toDouble();
    const bool whole = value == std::trunc(value) && std::fabs(value) < 1e15;
    const QString digits =
        whole ? QString::number(qint64(value)) : QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (digits.size() <= 7) {
        return digits;
    }
    // Built in one string: the trees show a phone for every one of thousands of addresses.
    QString shown;
    shown.reserve(14);
    shown.append(u'(').append(QStringView(digits).left(3)).append(QStringLiteral(") "));
    shown.append(QStringView(digits).mid(3, 3)).append(u'-').append(QStringView(digits).mid(6, 4));
    return shown;
}

QString FormatScheduleDate(const QString& stored)
{
    if (stored.size() < 3) {
        return stored;
    }
    // "20240105" gives "01/05/2024".
    return stored.mid(4, 2) + u'/' + stored.mid(6, 2) + u'/' + stored.left(4);
}

QString namePart(const QString& nodeText)
{
    // "Smith - 12" gives "Smith".
    return nodeText.left(namePartLength(nodeText));
}

qsizetype namePartLength(const QString& nodeText)
{
    const qsizetype separator = nodeText.indexOf(kNodeSeparator);
    return separator < 0 ? nodeText.size() : separator;
}

QString textBeforeLastSeparator(const QString& nodeText)
{
    const qsizetype separator = nodeText.lastIndexOf(kNodeSeparator);
    // "a - b - c" gives "a - b"; a text without a separator comes back whole.
    return separator < 0 ? nodeText : nodeText.left(separator);
}
