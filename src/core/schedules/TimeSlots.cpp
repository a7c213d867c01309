/*
 * Builds the 96 quarter-hour slot texts in twelve-hour and twenty-four-hour form, each table once
 * on first use, and finds a slot by exact text match. It also converts days to and from their
 * "yyyyMMdd" keys.
 */
#include "core/schedules/TimeSlots.h"

namespace TimeSlots {

namespace {

QStringList makeTable(bool twelve)
{
    QStringList texts;
    for (int slot = 0; slot < kSlots; ++slot) {
        const int hour = slot / 4;
        // Slot 54 is hour 13 with minutes 15 × 2 = "30"; it becomes "1:30 Pm" here and "13:30"
        // below.
        const QString minutes = QStringLiteral("%1").arg(15 * (slot % 4), 2, 10, QChar(u'0'));
        if (twelve) {
            // Hours 0 and 12 show as 12, so slot 0 is "12:00 Am" and slot 48 is "12:00 Pm".
            const int shown = hour % 12 == 0 ? 12 : hour % 12;
            texts << QStringLiteral("%1:%2 %3")
                         .arg(shown)
                         .arg(minutes, hour < 12 ? QStringLiteral("Am") : QStringLiteral("Pm"));
        } else {
            texts << QStringLiteral("%1:%2").arg(hour).arg(minutes);
        }
    }
    return texts;
}

} // namespace

const QStringList& twelveHour()
{
    static const QStringList table = makeTable(true);
    return table;
}

const QStringList& twentyFourHour()
{
    static const QStringList table = makeTable(false);
    return table;
}

int slotOfTwelveHour(const QString& text)
{
    // Only an exact match counts, so "9:15 am" or "09:15 Am" gives -1.
    return int(twelveHour().indexOf(text));
}

int slotOfTwentyFourHour(const QString& text)
{
    return int(twentyFourHour().indexOf(text));
}

QString dayKey(QDate day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

QDate dayOfKey(const QString& key)
{
    return QDate::fromString(key, QStringLiteral("yyyyMMdd"));
}

} // namespace TimeSlots
