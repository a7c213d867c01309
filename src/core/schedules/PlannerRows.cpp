/*
 * Turns the rows of a schedule's data set into planner items and writes items back to them. Begin
 * and end times are stored as twelve-hour slot texts and day keys from TimeSlots, and colours as
 * packed integers. load() and itemOf() read rows, while save(), saveFont() and saveColors() first
 * move the data set onto the item's row through its tag, then write columns and post.
 */
#include "core/schedules/PlannerRows.h"

#include "core/schedules/TimeSlots.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace PlannerRows {

namespace {

const QString kId = QStringLiteral("ID");

bool findRow(DataSet& rows, qint64 id)
{
    // A tag of 0 or below means the item has no row yet; otherwise the search also moves the data
    // set's current row onto the match, which the setValue calls that follow depend on.
    return id > 0 && rows.locate({kId}, {id}, DataSet::Match::Exact);
}

QString post(DataSet& rows)
{
    return rows.post() ? QString() : rows.lastError();
}

} // namespace

qint32 colorValue(const QColor& color)
{
    // Red goes in the lowest byte: red 255, green 128 and blue 0 give 255 + 128 × 256 = 33023,
    // which colorOf() splits back into the same three values.
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QColor colorOf(qint64 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::optional<PlannerItem> itemOf(const DataSet& rows)
{
    // A row whose begin text is not one of the slot texts gives no item at all, so load() leaves
    // it out.
    const int begin = TimeSlots::slotOfTwelveHour(rows.text(QStringLiteral("ScheduleBeginTime")));
    if (begin < 0) {
        return std::nullopt;
    }
    PlannerItem item;
    item.begin = begin;
    // An end that is no slot text makes the item one slot long; an end at or before the begin,
    // such as begin "11:00 Pm" (slot 92) with end "12:00 Am" (slot 0), becomes 96.
    const int end = TimeSlots::slotOfTwelveHour(rows.text(QStringLiteral("ScheduleEndTime")));
    // An entry that runs to midnight ends at the day's end.
    item.end = end < 0 ? begin + 1 : (end <= begin ? TimeSlots::kSlots : end);
    item.lines = rows.text(QStringLiteral("ScheduleEvent")).split(u'\n');
    item.tag = rows.integer(kId);
    item.background = colorOf(rows.integer(QStringLiteral("EventBkStrClr")));
    item.textColor = colorOf(rows.integer(QStringLiteral("EventTextClr")));
    // An empty font name or a size of 0 keeps the item's default Tahoma 8.
    if (!rows.text(QStringLiteral("EventFont")).isEmpty()) {
        item.font.setFamily(rows.text(QStringLiteral("EventFont")));
    }
    if (rows.integer(QStringLiteral("EventFSize")) > 0) {
        item.font.setPointSize(int(rows.integer(QStringLiteral("EventFSize"))));
    }
    item.font.setBold(rows.yesNo(QStringLiteral("EventFBold")));
    item.font.setItalic(rows.yesNo(QStringLiteral("EventFItalic")));
    item.font.setUnderline(rows.yesNo(QStringLiteral("EventFUndr")));
    return item;
}

Day load(DataSet& rows, const QString& dayKey)
{
    Day day;
    QString previous;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString date = rows.text(QStringLiteral("ScheduleDate"));
        // A date is added only when it differs from the row before it, so a date appears once as
        // long as the rows of each date are next to each other.
        if (date != previous && !date.isEmpty()) {
            previous = date;
            day.dates << date;
        }
        if (date == dayKey) {
            if (std::optional<PlannerItem> item = itemOf(rows)) {
                day.items.push_back(*item);
            }
        }
    }
    // The rows come in the text order of their times, where "1:00 Pm" sorts before "9:00 Am"; the day goes by slot.
    std::stable_sort(day.items.begin(), day.items.end(),
                     [](const PlannerItem& a, const PlannerItem& b) { return a.begin < b.begin; });
    return day;
}

std::vector<int> timeOrder(const DataSet& rows)
{
    const int dateColumn = rows.columnIndex(QStringLiteral("ScheduleDate"));
    const int beginColumn = rows.columnIndex(QStringLiteral("ScheduleBeginTime"));
    // While a row is being inserted it counts as a record but is not stored yet, so the last index
    // is left out.
    const int stored = rows.recordCount() - (rows.state() == DataSet::State::Insert ? 1 : 0);
    std::vector<std::pair<QString, int>> keys;
    std::vector<int> order;
    for (int row = 0; row < stored; ++row) {
        keys.emplace_back(rows.valueAt(row, dateColumn).toString(),
                          TimeSlots::slotOfTwelveHour(rows.valueAt(row, beginColumn).toString()));
        order.push_back(row);
    }
    // Pairs compare date text first, then slot; day keys in "yyyyMMdd" form sort by text in date
    // order, and a slot of -1 comes before any real slot.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    return order;
}

QString save(DataSet& rows, PlannerItem& item, const QString& schedule, QDate day)
{
    // A blank first line saves nothing and reports no error; the tag stays as it was.
    if (item.lines.isEmpty() || item.lines.first().trimmed().isEmpty()) {
        return {};
    }
    if (!findRow(rows, item.tag)) {
        if (!rows.append()) {
            return rows.lastError();
        }
        rows.setValue(QStringLiteral("DateCreated"), Clock::now());
    } else if (!rows.edit()) {
        return rows.lastError();
    }
    // Each slot is 15 minutes: slot 37 is 37 × 15 = 555 minutes, which is 9:15.
    const QTime begins = QTime(0, 0).addSecs(item.begin * 15 * 60);
    rows.setValue(QStringLiteral("ScheduleName"), schedule);
    rows.setValue(QStringLiteral("ScheduleDate"), TimeSlots::dayKey(day));
    rows.setValue(QStringLiteral("ScheduleBeginTime"), TimeSlots::twelveHour().at(item.begin));
    // An item running to the day's end has end 96, which wraps to slot 0 and is stored as "12:00
    // Am"; itemOf() turns that back into 96.
    rows.setValue(QStringLiteral("ScheduleEndTime"), TimeSlots::twelveHour().at(item.end % TimeSlots::kSlots));
    rows.setValue(QStringLiteral("ScheduleDateTimeDisp"), QDateTime(day, begins));
    rows.setValue(QStringLiteral("ScheduleEvent"), item.lines.join(u'\n'));
    rows.setValue(QStringLiteral("EventBkStrClr"), colorValue(item.background));
    rows.setValue(QStringLiteral("EventTextClr"), colorValue(item.textColor));
    rows.setValue(QStringLiteral("EventFont"), item.font.family());
    const QString error = post(rows);
    if (error.isEmpty()) {
        // The tag takes the row's ID only after a successful post, so a new item is edited rather
        // than appended the next time it is saved.
        item.tag = rows.integer(kId);
    }
    return error;
}

QString saveFont(DataSet& rows, const PlannerItem& item)
{
    if (!findRow(rows, item.tag)) {
        return {};
    }
    // Only a row that is already there is written; an item without one gets an empty result and
    // nothing changes.
    rows.setValue(QStringLiteral("EventFont"), item.font.family());
    rows.setValue(QStringLiteral("EventFSize"), item.font.pointSize());
    rows.setValue(QStringLiteral("EventFBold"), item.font.bold());
    rows.setValue(QStringLiteral("EventFItalic"), item.font.italic());
    rows.setValue(QStringLiteral("EventFUndr"), item.font.underline());
    return post(rows);
}

QString saveColors(DataSet& rows, const PlannerItem& item)
{
    if (!findRow(rows, item.tag)) {
        return {};
    }
    rows.setValue(QStringLiteral("EventTextClr"), colorValue(item.textColor));
    rows.setValue(QStringLiteral("EventBkStrClr"), colorValue(item.background));
    return post(rows);
}

} // namespace PlannerRows
