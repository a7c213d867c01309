/*
 * Maps planner entries to and from libical VEVENTs, and reads and writes the matching
 * ScheduleDetail rows. For the database, entryColumns and entryOfRow read rows in one fixed column
 * order, and insertSql and insertValues write them in another. For iCalendar, toEvent builds an
 * event through setTimes, setText and setLooks, and each setter first removes the properties it
 * replaces, so it can also update an existing event in place. read goes the other way: it takes
 * the text, looks and times from an event and passes the times to SchedulePlacement. Looks travel
 * as properties named kOwnPrefix plus one of kLooks; the schedule name travels as kOwnPrefix plus
 * SCHEDULE.
 */
#include "core/exchange/EventMapping.h"

#include "core/schedules/TimeSlots.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"

#include <QStringList>

namespace {

const QByteArray kOwnPrefix("X-VARNADESK-");
// The look properties setLooks replaces. SCHEDULE is not in this list, so setLooks keeps it.
const std::vector<const char*> kLooks{"BACKGROUND", "TEXTCOLOR", "FONT", "FONTSIZE", "FONTSTYLE"};

// Builds a floating time (no zone, not a date) from a slot of 15 minutes. For example, slot 38 on
// a day gives 09:30, and slot 96 gives 00:00 of the next day, so an entry that ends at midnight
// ends on the following date.
icaltimetype floating(const QDate& day, int slot)
{
    const QDateTime moment = day.startOfDay().addSecs(qint64(slot) * 15 * 60);
    icaltimetype time = icaltime_null_time();
    time.year = moment.date().year();
    time.month = moment.date().month();
    time.day = moment.date().day();
    time.hour = moment.time().hour();
    time.minute = moment.time().minute();
    return time;
}

icaltimetype utc(const QDateTime& moment)
{
    return icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

void removeAll(icalcomponent* event, icalproperty_kind kind)
{
    // Always takes the first remaining property of KIND, so the loop never steps over a property
    // that was just freed. It stops when none is left.
    while (icalproperty* property = icalcomponent_get_first_property(event, kind)) {
        icalcomponent_remove_property(event, property);
        icalproperty_free(property);
    }
}

bool isOwn(icalproperty* property, const char* name)
{
    // Compares the whole X- name without regard to case. For example, x-varnadesk-font matches
    // FONT.
    return QByteArray(kOwnPrefix + name).compare(icalproperty_get_x_name(property), Qt::CaseInsensitive) == 0;
}

void removeOwn(icalcomponent* event, const char* name)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY);
    while (property) {
        // The next property is fetched before the current one is removed and freed, so the loop
        // never reads from a freed property.
        icalproperty* next = icalcomponent_get_next_property(event, ICAL_X_PROPERTY);
        if (isOwn(property, name)) {
            icalcomponent_remove_property(event, property);
            icalproperty_free(property);
        }
        property = next;
    }
}

void addOwn(icalcomponent* event, const char* name, const QString& value)
{
    icalproperty* property = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(property, QByteArray(kOwnPrefix + name).constData());
    icalcomponent_add_property(event, property);
}

QString ownValue(icalcomponent* event, const char* name)
{
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (isOwn(property, name)) {
            return QString::fromUtf8(icalproperty_get_x(property));
        }
    }
    return {};
}

// Fills in the defaults for missing or unparsable values. BACKGROUND falls back to white,
// TEXTCOLOR falls back to 0, a blank FONT gives the default font, and a size of 0 or less gives
// the default size. FONTSTYLE "Bold,Italic" is lowercased and split, which sets bold and italic.
void readLooks(icalcomponent* event, PlannerEntry& entry)
{
    bool ok = false;
    const qint64 background = ownValue(event, "BACKGROUND").toLongLong(&ok);
    entry.background = ok ? background : PlannerEntry::kWhite;
    entry.textColor = ownValue(event, "TEXTCOLOR").toLongLong();
    const QString font = ownValue(event, "FONT").trimmed();
    entry.font = font.isEmpty() ? PlannerEntry::defaultFont() : font;
    const int size = ownValue(event, "FONTSIZE").toInt();
    entry.fontSize = size > 0 ? size : PlannerEntry::kDefaultFontSize;
    const QStringList style = ownValue(event, "FONTSTYLE").toLower().split(u',');
    entry.bold = style.contains(QStringLiteral("bold"));
    entry.italic = style.contains(QStringLiteral("italic"));
    entry.underline = style.contains(QStringLiteral("underline"));
}

QString eventText(icalcomponent* event)
{
    const QString summary = QString::fromUtf8(icalcomponent_get_summary(event)).trimmed();
    const QString description = QString::fromUtf8(icalcomponent_get_description(event));
    // If the description is blank, the text is just the trimmed summary.
    if (description.trimmed().isEmpty()) {
        return summary;
    }
    // The description an entry writes is its whole text, which begins with the summary, spaces before it aside.
    return description.trimmed().startsWith(summary) ? description : summary + u'\n' + description;
}

// A time of an event as a local time of this computer: UTC and zoned times are converted, floating ones are taken
// as they stand.
QDateTime localTime(icaltimetype time)
{
    // UTC and zoned times are first converted to UTC, and Qt then turns that UTC time into local
    // time.
    if (icaltime_is_utc(time) || time.zone) {
        const icaltimetype inUtc = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(inUtc.year, inUtc.month, inUtc.day), QTime(inUtc.hour, inUtc.minute, inUtc.second),
                         Qt::UTC)
            .toLocalTime();
    }
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

} // namespace

namespace EventMapping {

QString entryColumns()
{
    // The order here must match the indices 0 to 13 that entryOfRow reads.
    return QStringLiteral("ID, ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, ScheduleEvent, "
                          "EventBkStrClr, EventTextClr, EventFont, EventFSize, EventFBold, EventFItalic, EventFUndr, "
                          "DateCreated");
}

bool entryOfRow(SqlStatement& rows, PlannerEntry& entry, QString& why)
{
    entry.id = rows.value(0).toLongLong();
    entry.schedule = rows.text(1);
    entry.day = TimeSlots::dayOfKey(rows.text(2));
    entry.begin = TimeSlots::slotOfTwelveHour(rows.text(3));
    if (!entry.day.isValid() || entry.begin < 0) {
        why = QStringLiteral("entry %1 of %2: its date \"%3\" or begin time \"%4\" is no planner slot.")
                  .arg(entry.id)
                  .arg(entry.schedule, rows.text(2), rows.text(3));
        return false;
    }
    const int end = TimeSlots::slotOfTwelveHour(rows.text(4));
    // An end that does not parse gives one slot after begin. An end at or before begin means
    // midnight: for example, begin 40 with end "12:00 AM" (slot 0) gives TimeSlots::kSlots.
    entry.end = end < 0 ? entry.begin + 1 : (end <= entry.begin ? TimeSlots::kSlots : end);
    entry.text = rows.text(5);
    // A NULL background is read as white, and a non-positive font size as the default size.
    entry.background = rows.value(6).isNull() ? PlannerEntry::kWhite : rows.value(6).toLongLong();
    entry.textColor = rows.value(7).toLongLong();
    entry.font = rows.text(8).isEmpty() ? PlannerEntry::defaultFont() : rows.text(8);
    entry.fontSize = rows.value(9).toInt() > 0 ? rows.value(9).toInt() : PlannerEntry::kDefaultFontSize;
    entry.bold = rows.value(10).toLongLong() != 0;
    entry.italic = rows.value(11).toLongLong() != 0;
    entry.underline = rows.value(12).toLongLong() != 0;
    entry.created = dateTimeFromText(rows.text(13));
    return true;
}

QString insertSql()
{
    return QStringLiteral("INSERT INTO ScheduleDetail (ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, "
                          "ScheduleDateTimeDisp, ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFItalic, "
                          "EventFBold, EventFUndr, EventFSize, DateCreated) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
}

QVariantList insertValues(const PlannerEntry& entry, const QString& now)
{
    // The values follow the column order of insertSql, which lists italic before bold. The modulo
    // turns an end of kSlots back into slot 0, so midnight is stored as the twelve-hour text of
    // slot 0. ScheduleDateTimeDisp holds the start as a date-time, and the font is cut to 25
    // characters.
    return {entry.schedule,
            TimeSlots::dayKey(entry.day),
            TimeSlots::twelveHour().at(entry.begin),
            TimeSlots::twelveHour().at(entry.end % TimeSlots::kSlots),
            dateTimeText(entry.day.startOfDay().addSecs(qint64(entry.begin) * 15 * 60)),
            entry.text,
            entry.background,
            entry.textColor,
            cutToLength(entry.font, 25),
            entry.italic,
            entry.bold,
            entry.underline,
            entry.fontSize,
            now};
}

QString errorsOf(icalcomponent* component, bool& fatal)
{
    QStringList errors;
    for (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); error;
         error = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
        const icalparameter_xlicerrortype kind = type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
        // FATAL is only ever set, never cleared, so the caller must start it at false. Only
        // component and property parse errors count as fatal; any other error type is only listed
        // in the returned text.
        fatal =
            fatal || kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR || kind == ICAL_XLICERRORTYPE_PROPERTYPARSEERROR;
        errors << QString::fromUtf8(icalproperty_get_xlicerror(error));
    }
    return errors.join(QStringLiteral("; "));
}

icalcomponent* toEvent(const PlannerEntry& entry, const QString& uid)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_set_uid(event, uid.toUtf8().constData());
    // DTSTAMP is the time of export in UTC. CREATED is added only when the entry has a valid
    // creation time.
    icalcomponent_set_dtstamp(event, utc(Clock::now()));
    setTimes(event, entry);
    setText(event, entry.text);
    if (entry.created.isValid()) {
        icalcomponent_add_property(event, icalproperty_new_created(utc(entry.created)));
    }
    addOwn(event, "SCHEDULE", entry.schedule);
    setLooks(event, entry);
    return event;
}

void setTimes(icalcomponent* event, const PlannerEntry& entry)
{
    // DURATION is removed as well, because iCalendar does not allow DTEND and DURATION on the same
    // event.
    removeAll(event, ICAL_DTSTART_PROPERTY);
    removeAll(event, ICAL_DTEND_PROPERTY);
    removeAll(event, ICAL_DURATION_PROPERTY);
    icalcomponent_add_property(event, icalproperty_new_dtstart(floating(entry.day, entry.begin)));
    icalcomponent_add_property(event, icalproperty_new_dtend(floating(entry.day, entry.end)));
}

void setText(icalcomponent* event, const QString& text)
{
    removeAll(event, ICAL_SUMMARY_PROPERTY);
    removeAll(event, ICAL_DESCRIPTION_PROPERTY);
    // The summary is the first line of the text, and the description is the whole text, which
    // eventText later rebuilds into the same entry text.
    icalcomponent_add_property(event, icalproperty_new_summary(text.section(u'\n', 0, 0).toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_description(text.toUtf8().constData()));
}

void setLooks(icalcomponent* event, const PlannerEntry& entry)
{
    // Removing each look first means every look property occurs at most once. This holds even when
    // setLooks runs on an event that came from a file.
    for (const char* name : kLooks) {
        removeOwn(event, name);
    }
    addOwn(event, "BACKGROUND", QString::number(entry.background));
    addOwn(event, "TEXTCOLOR", QString::number(entry.textColor));
    addOwn(event, "FONT", entry.font);
    addOwn(event, "FONTSIZE", QString::number(entry.fontSize));
    QStringList style;
    if (entry.bold) {
        style << QStringLiteral("bold");
    }
    if (entry.italic) {
        style << QStringLiteral("italic");
    }
    if (entry.underline) {
        style << QStringLiteral("underline");
    }
    // When no style is set, no FONTSTYLE property is written, and readLooks then turns all three
    // styles off.
    if (!style.isEmpty()) {
        addOwn(event, "FONTSTYLE", style.join(u','));
    }
}

Reading read(icalcomponent* event, QSet<QString>& taken)
{
    Reading reading;
    // The text is read before the checks, so even a skipped reading carries it.
    reading.entry.text = eventText(event);
    bool fatal = false;
    const QString errors = errorsOf(event, fatal);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // A missing or invalid start skips the event, and the text of any parse errors is added to the
    // reason.
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
        reading.skipped =
            QStringLiteral("has no start%1").arg(errors.isEmpty() ? QString() : QStringLiteral(": ") + errors);
        return reading;
    }
    if (reading.entry.text.isEmpty()) {
        reading.skipped = QStringLiteral("has no summary or description");
        return reading;
    }
    readLooks(event, reading.entry);
    const icaltimetype end = icalcomponent_get_dtend(event);
    const bool hasEnd = !icaltime_is_null_time(end) && icaltime_is_valid_time(end);
    // For a date-only start, DTEND is an exclusive date. A missing end therefore covers only the
    // first day; for example, a start of 3 May with no end gives the range 3 May to 4 May.
    if (icaltime_is_date(start)) {
        const QDate first(start.year, start.month, start.day);
        reading.placement =
            SchedulePlacement::allDay(first, hasEnd ? QDate(end.year, end.month, end.day) : first.addDays(1), taken);
    } else {
        // A missing end is passed as an invalid QDateTime, and SchedulePlacement::timed decides
        // how long the entry lasts.
        reading.placement = SchedulePlacement::timed(localTime(start), hasEnd ? localTime(end) : QDateTime());
    }
    // An event that cannot be placed takes its reason from the placement's note.
    if (reading.placement.spans.empty()) {
        reading.skipped = reading.placement.note;
    }
    // Only the presence of an RRULE is recorded; its repetitions are not expanded here.
    reading.repeats = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr;
    return reading;
}

} // namespace EventMapping
