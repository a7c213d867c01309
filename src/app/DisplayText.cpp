/*
 * Turns stored values into display texts: dates and times in the locale's formats, grouped phone
 * numbers, reordered schedule dates, and node texts cut at a separator.
 */
#include "app/DisplayText.h"

#include <QLocale>

namespace {

// The long time format without the time zone that Qt's long format carries.
QString longTimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

QString displayDateTime(const QDateTime& moment)
{
    // An invalid moment shows as 30 December 1899 at midnight, and so as a date alone.
    const QDateTime shown = moment.isValid() ? moment : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    const QLocale locale;
    const QString date = locale.toString(shown.date(), QLocale::ShortFormat);
    if (shown.time() == QTime(0, 0)) {
        return date;
    }
    // The format is static, so it comes from the locale in force at the first call that shows a
    // time.
    static const QString timeFormat = longTimeFormat();
    return date + u' ' + locale.toString(shown.time(), timeFormat);
}

QString phoneText(const QVariant& number)
{
    const QString digits = QString::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
    // More than seven digits are grouped as 3, 3 and 4: 5551234567 gives (555) 123-4567, and any
    // digits past the tenth are dropped.
    if (digits.size() <= 7) {
        return digits;
    }
    return u'(' + digits.left(3) + QStringLiteral(") ") + digits.mid(3, 3) + u'-' + digits.mid(6, 4);
}

QString FormatScheduleDate(const QString& stored)
{
    if (stored.size() < 3) {
        return stored;
    }
    // Stored digits in year-month-day order become month/day/year.
    return stored.mid(4, 2) + u'/' + stored.mid(6, 2) + u'/' + stored.left(4);
}

QString namePart(const QString& nodeText)
{
    const qsizetype separator = nodeText.indexOf(kNodeSeparator);
    return separator < 0 ? nodeText : nodeText.left(separator);
}

QString textBeforeLastSeparator(const QString& nodeText)
{
    const qsizetype separator = nodeText.lastIndexOf(kNodeSeparator);
    return separator < 0 ? nodeText : nodeText.left(separator);
}
