/*
 * Maps appointments onto quarter-hour slots, 96 to a day. Timed ones are rounded outward through
 * whole seconds since midnight and split into one span per day; all-day ones take one free slot
 * per day, found in and added to the shared set of taken keys.
 */
#include "core/exchange/SchedulePlacement.h"

#include "core/schedules/TimeSlots.h"

namespace SchedulePlacement {

namespace {

constexpr int kSlotSeconds = 15 * 60;

int slotFloor(const QTime& time)
{
    // Milliseconds are dropped before dividing, so 10:14:59.9 (36899 seconds) falls in slot 40.
    return time.msecsSinceStartOfDay() / 1000 / kSlotSeconds;
}

int slotCeiling(const QTime& time)
{
    const int seconds = time.msecsSinceStartOfDay() / 1000;
    // Rounds up: 10:05 is 36300 seconds and (36300 + 899) / 900 gives 41, while 10:00 gives
    // exactly 40.
    return (seconds + kSlotSeconds - 1) / kSlotSeconds;
}

bool onSlot(const QTime& time)
{
    return time.msecsSinceStartOfDay() % (kSlotSeconds * 1000) == 0;
}

} // namespace

QString takenKey(QDate day, int slot)
{
    return TimeSlots::dayKey(day) + u'/' + QString::number(slot);
}

Placement timed(const QDateTime& begins, const QDateTime& ends)
{
    Placement placement;
    const QDate firstDay = begins.date();
    const int begin = slotFloor(begins.time());
    // An invalid end, or one not after the begin, still places the appointment on the one slot it
    // begins in.
    if (!ends.isValid() || ends <= begins) {
        placement.spans.push_back({firstDay, begin, begin + 1});
        placement.note = QStringLiteral("has no length; placed on one slot");
        return placement;
    }
    // An end at midnight closes the day before it.
    const QDate lastDay = ends.time() == QTime(0, 0) ? ends.date().addDays(-1) : ends.date();
    // qMax covers an end within the first second after midnight, whose whole seconds are 0 and
    // whose ceiling would be slot 0.
    const int end = ends.time() == QTime(0, 0) ? TimeSlots::kSlots : qMax(1, slotCeiling(ends.time()));
    // Counted inclusively: 23:00 on the 5th to 01:00 on the 6th gives 2 days.
    const qint64 days = firstDay.daysTo(lastDay) + 1;
    // A longer appointment gets no spans at all, only this note.
    if (days > kMaxDays) {
        placement.note = QStringLiteral("spans %1 days, more than %2").arg(days).arg(kMaxDays);
        return placement;
    }
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        const int from = day == firstDay ? begin : 0;
        const int to = day == lastDay ? end : TimeSlots::kSlots;
        // qMax keeps each span at least one slot long: a begin of 10:00:00.000 and an end of
        // 10:00:00.500 both reach slot 40 once milliseconds are dropped, and the span becomes 40
        // to 41.
        placement.spans.push_back({day, from, qMax(to, from + 1)});
    }
    QStringList notes;
    if (!onSlot(begins.time()) || !onSlot(ends.time())) {
        notes << QStringLiteral("rounded to quarter-hour slots");
    }
    if (days > 1) {
        notes << QStringLiteral("spans %1 days; placed on each").arg(days);
    }
    placement.note = notes.join(QStringLiteral("; "));
    return placement;
}

Placement allDay(QDate first, QDate after, QSet<QString>& taken)
{
    Placement placement;
    // An AFTER not later than FIRST counts as a single day.
    const QDate last = after > first ? after.addDays(-1) : first;
    const qint64 days = first.daysTo(last) + 1;
    if (days > kMaxDays) {
        placement.note = QStringLiteral("spans %1 days, more than %2").arg(days).arg(kMaxDays);
        return placement;
    }
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        int slot = 0;
        // The search stops at the day's last slot, which is then used even when taken, so every
        // day still gets a span.
        while (slot < TimeSlots::kSlots - 1 && taken.contains(takenKey(day, slot))) {
            ++slot;
        }
        // Inserting here lets later days, and later events read with the same set, see this slot
        // as taken.
        taken.insert(takenKey(day, slot));
        placement.spans.push_back({day, slot, slot + 1});
    }
    placement.note = days > 1
                         ? QStringLiteral("lasts all day on %1 days; placed on the first free slot of each").arg(days)
                         : QStringLiteral("lasts all day; placed on the first free slot of the day");
    return placement;
}

} // namespace SchedulePlacement
