/*
 * Carries planner entries between rows of ScheduleDetail and the server's iCalendar objects
 * through libical. Rows are read and written by ID with SQL built from EventMapping's columns, and
 * both sides become SyncValues of day, slots, text and looks, so they compare field by field.
 * parse reads a calendar's main VEVENT and reports what the planner cannot show. compose either
 * wraps a new event in a new calendar or edits the last agreed calendar, rewriting only the groups
 * of properties whose values changed. Parsed calendars live in a unique_ptr that frees them with
 * icalcomponent_free.
 */
#include "core/sync/SyncedEntries.h"

#include "core/exchange/EventMapping.h"
#include "core/schedules/TimeSlots.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/sync/FieldMerge.h"

#include <QSet>

#include <memory>

namespace {

// The keys of SyncValues, named as the ScheduleDetail columns.
const QString kDay = QStringLiteral("ScheduleDate");
const QString kBegin = QStringLiteral("ScheduleBeginTime");
const QString kEnd = QStringLiteral("ScheduleEndTime");
const QString kText = QStringLiteral("ScheduleEvent");
const QString kBackground = QStringLiteral("EventBkStrClr");
const QString kTextColor = QStringLiteral("EventTextClr");
const QString kFont = QStringLiteral("EventFont");
const QString kFontSize = QStringLiteral("EventFSize");
const QString kBold = QStringLiteral("EventFBold");
const QString kItalic = QStringLiteral("EventFItalic");
const QString kUnderline = QStringLiteral("EventFUndr");
// compose compares these groups one at a time, so a change in one group rewrites only that group's
// properties of the event.
const QStringList kTimes{kDay, kBegin, kEnd};
const QStringList kLooks{kBackground, kTextColor, kFont, kFontSize, kBold, kItalic, kUnderline};
// valuesOf cuts the font name to this length for rows and events alike, so both sides compare
// names of the same length.
constexpr int kFontLength = 25;

// What the planner shows of an event and what an entry writes to one: everything else an event holds stays.
const QSet<QByteArray> kTaken{"UID",         "DTSTAMP", "DTSTART",       "DTEND",    "DURATION", "SUMMARY",
                              "DESCRIPTION", "CREATED", "LAST-MODIFIED", "SEQUENCE", "RRULE"};

// Deleter that lets a unique_ptr own a libical component tree.
struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

SyncValues valuesOf(const PlannerEntry& entry)
{
    return {{kDay, entry.day},
            {kBegin, entry.begin},
            {kEnd, entry.end},
            {kText, entry.text},
            {kBackground, entry.background},
            {kTextColor, entry.textColor},
            {kFont, cutToLength(entry.font, kFontLength)},
            {kFontSize, entry.fontSize},
            {kBold, entry.bold},
            {kItalic, entry.italic},
            {kUnderline, entry.underline}};
}

// Keys missing from VALUES give the QVariant defaults: an invalid date, 0 or false.
PlannerEntry entryOf(const SyncValues& values)
{
    PlannerEntry entry;
    entry.day = values.value(kDay).toDate();
    entry.begin = values.value(kBegin).toInt();
    entry.end = values.value(kEnd).toInt();
    entry.text = values.value(kText).toString();
    entry.background = values.value(kBackground).toLongLong();
    entry.textColor = values.value(kTextColor).toLongLong();
    entry.font = values.value(kFont).toString();
    entry.fontSize = values.value(kFontSize).toInt();
    entry.bold = values.value(kBold).toBool();
    entry.italic = values.value(kItalic).toBool();
    entry.underline = values.value(kUnderline).toBool();
    return entry;
}

// The event a calendar object is about: the one that is no exception to a series, else the first.
icalcomponent* mainEvent(icalcomponent* calendar)
{
    icalcomponent* first = nullptr;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        if (!icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            return event;
        }
        first = first ? first : event;
    }
    // Null when the calendar holds no VEVENT at all.
    return first;
}

Component parseCalendar(const QByteArray& text, QString& why)
{
    // Turns off libical's fatal errors, so a malformed text is reported through the parsed
    // component instead of stopping the program.
    icalerror_set_errors_are_fatal(0);
    Component calendar(icalparser_parse_string(text.constData()));
    bool fatal = false;
    const QString errors = calendar ? EventMapping::errorsOf(calendar.get(), fatal) : QString();
    // Rejected when nothing parsed, an error was fatal, the top is no VCALENDAR, or no VEVENT is
    // inside; WHY then takes the collected errors or a fixed reason.
    if (!calendar || fatal || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT ||
        !mainEvent(calendar.get())) {
        why = errors.isEmpty() ? QStringLiteral("it holds no event.") : errors;
        return nullptr;
    }
    return calendar;
}

// The properties and parts of EVENT the planner does not show, by name.
QStringList untaken(icalcomponent* event)
{
    QStringList names;
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        const QByteArray name = icalproperty_get_property_name(property);
        // Each name is listed once, and properties named X-VARNADESK- are not reported.
        if (!kTaken.contains(name) && !name.startsWith("X-VARNADESK-") && !names.contains(QString::fromUtf8(name))) {
            names << QString::fromUtf8(name);
        }
    }
    for (icalcomponent* part = icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(event, ICAL_ANY_COMPONENT)) {
        // Nested components are listed by kind with no check for repeats, so an event with two
        // alarms names VALARM twice.
        names << QString::fromUtf8(icalcomponent_kind_to_string(icalcomponent_isa(part)));
    }
    return names;
}

// The values EVENT (of a parsed calendar) makes; false with WHY when it makes none. KEPT, when given, says what the
// planner does not show of it.
bool readEvent(icalcomponent* event, SyncValues& values, QString& why, QString* kept)
{
    QSet<QString> taken; // every all-day event on its day's first slot, however many there are
    const EventMapping::Reading reading = EventMapping::read(event, taken);
    // An event the mapping skips yields no values, and WHY reads "it " followed by the mapping's
    // reason.
    if (!reading.skipped.isEmpty()) {
        why = QStringLiteral("it %1.").arg(reading.skipped);
        return false;
    }
    PlannerEntry entry = reading.entry;
    // Only the first span becomes the entry's day and slots; an event over three days notes "it
    // lasts 3 days; only its first is on the planner".
    const SchedulePlacement::Slot& first = reading.placement.spans.front();
    entry.day = first.day;
    entry.begin = first.begin;
    entry.end = first.end;
    values = valuesOf(entry);
    // compose passes no KEPT, as it needs only the values.
    if (!kept) {
        return true;
    }
    QStringList notes;
    if (reading.placement.spans.size() > 1) {
        notes
            << QStringLiteral("it lasts %1 days; only its first is on the planner").arg(reading.placement.spans.size());
    }
    if (reading.repeats) {
        notes << QStringLiteral("it repeats; only its first occurrence is on the planner");
    }
    const QStringList names = untaken(event);
    if (!names.isEmpty()) {
        notes << QStringLiteral("%1 no column holds").arg(names.join(QStringLiteral(", ")));
    }
    *kept = notes.isEmpty() ? QString()
                            : notes.join(QStringLiteral("; ")) + QStringLiteral("; kept on the server's event.");
    return true;
}

QByteArray serialised(icalcomponent* calendar)
{
    // The _r form returns a string the caller owns, so it is copied into the QByteArray and then
    // freed.
    char* written = icalcomponent_as_ical_string_r(calendar);
    QByteArray bytes(written);
    free(written);
    return bytes;
}

} // namespace

SyncedEntries::SyncedEntries(DatabaseConnection& db)
    : m_db(db)
{
}

const QStringList& SyncedEntries::fields() const
{
    // Times first, then text, then looks.
    static const QStringList kFields = kTimes + QStringList{kText} + kLooks;
    return kFields;
}

std::vector<qint64> SyncedEntries::idsIn(const QString& local, QString& error)
{
    std::vector<qint64> ids;
    SqlStatement read(m_db, QStringLiteral("SELECT ID FROM ScheduleDetail WHERE ScheduleName = ? ORDER BY ID"));
    read.bind(1, local);
    while (read.nextRow()) {
        ids.push_back(read.value(0).toLongLong());
    }
    // An empty result with an empty error means the schedule has no rows.
    error = read.error();
    return ids;
}

bool SyncedEntries::read(qint64 id, const QString& local, SyncValues& values, bool& exists, QString& error)
{
    SqlStatement row(m_db,
                     QStringLiteral("SELECT %1 FROM ScheduleDetail WHERE ID = ?").arg(EventMapping::entryColumns()));
    row.bind(1, id);
    PlannerEntry entry;
    QString why;
    // A row whose date or begin is no slot is not on the planner, and no event either.
    exists = row.nextRow() && EventMapping::entryOfRow(row, entry, why) &&
             entry.schedule.compare(local, Qt::CaseInsensitive) == 0;
    values = exists ? valuesOf(entry) : SyncValues();
    error = row.error();
    return error.isEmpty();
}

qint64 SyncedEntries::insert(const QString& local, const SyncValues& values, QStringList&, QString& error)
{
    // NOTES stay untouched, as every value is bound to a column; the creation time is now.
    PlannerEntry entry = entryOf(values);
    entry.schedule = local;
    SqlStatement add(m_db, EventMapping::insertSql());
    const QVariantList columns = EventMapping::insertValues(entry, dateTimeText(Clock::now()));
    for (int index = 0; index < columns.size(); ++index) {
        add.bind(index + 1, columns[index]);
    }
    if (!add.run()) {
        error = add.error();
        return 0;
    }
    // Gives 0 when the ID cannot be read, the same value a failed insert returns.
    SqlStatement id(m_db, QStringLiteral("SELECT last_insert_rowid()"));
    return id.nextRow() ? id.value(0).toLongLong() : 0;
}

bool SyncedEntries::update(qint64 id, const SyncValues& values, QStringList&, QString& error)
{
    // The values of an insert but the schedule's name and the creation time.
    QVariantList columns = EventMapping::insertValues(entryOf(values), QString()).mid(1);
    columns.removeLast();
    // The SET list follows insertValues' order after its first value; the ID binds after them,
    // thirteenth when twelve values remain. ScheduleName is not set, so the row stays in its
    // schedule.
    SqlStatement change(m_db, QStringLiteral("UPDATE ScheduleDetail SET ScheduleDate = ?, ScheduleBeginTime = ?, "
                                             "ScheduleEndTime = ?, ScheduleDateTimeDisp = ?, ScheduleEvent = ?, "
                                             "EventBkStrClr = ?, EventTextClr = ?, EventFont = ?, EventFItalic = ?, "
                                             "EventFBold = ?, EventFUndr = ?, EventFSize = ? WHERE ID = ?"));
    for (int index = 0; index < columns.size(); ++index) {
        change.bind(index + 1, columns[index]);
    }
    change.bind(int(columns.size()) + 1, id);
    if (!change.run()) {
        error = change.error();
        return false;
    }
    return true;
}

bool SyncedEntries::remove(qint64 id, QString& error)
{
    SqlStatement drop(m_db, QStringLiteral("DELETE FROM ScheduleDetail WHERE ID = ?"));
    drop.bind(1, id);
    if (!drop.run()) {
        error = drop.error();
        return false;
    }
    return true;
}

bool SyncedEntries::parse(const QByteArray& text, SyncValues& values, QString& why, QString& kept)
{
    // The calendar is freed when parse returns, after VALUES are read from its main event.
    const Component calendar = parseCalendar(text, why);
    return calendar && readEvent(mainEvent(calendar.get()), values, why, &kept);
}

QByteArray SyncedEntries::compose(const SyncValues& values, const QByteArray& baseText, const QString& uid)
{
    const PlannerEntry entry = entryOf(values);
    QString why;
    // An empty base skips parsing; an unparsable base, or a main event the planner cannot read,
    // also leads to a new calendar below.
    Component calendar = baseText.isEmpty() ? nullptr : parseCalendar(baseText, why);
    SyncValues base;
    if (!calendar || !readEvent(mainEvent(calendar.get()), base, why, nullptr)) {
        // A new calendar carries VERSION, PRODID and one event made from the entry with UID.
        calendar.reset(icalcomponent_new_vcalendar());
        icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Varnadesk//Varnadesk//EN"));
        icalcomponent_add_component(calendar.get(), EventMapping::toEvent(entry, uid));
        return serialised(calendar.get());
    }
    // Only what changed here is written, so that the server's time zone, repetition and the rest stay as they are.
    icalcomponent* event = mainEvent(calendar.get());
    // Differences are measured against what the base text makes, not against the stored row: when
    // only the text changed, only the text is set and the server's times and looks stay as
    // written.
    if (FieldMerge::differ(kTimes, values, base)) {
        EventMapping::setTimes(event, entry);
    }
    if (FieldMerge::differ({kText}, values, base)) {
        EventMapping::setText(event, entry.text);
    }
    if (FieldMerge::differ(kLooks, values, base)) {
        EventMapping::setLooks(event, entry);
    }
    // DTSTAMP is set to now in UTC on each compose, changed fields or not.
    icalcomponent_set_dtstamp(
        event, icaltime_from_timet_with_zone(Clock::now().toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone()));
    return serialised(calendar.get());
}

SyncValues SyncedEntries::conflictCopy(const SyncValues& local, const QStringList& fields)
{
    SyncValues copy = local;
    // The note follows a line break, so label, which shows only the first line, names the copy as
    // it named the original.
    copy.insert(kText, QString(local.value(kText).toString() +
                               QStringLiteral("\nKept by the sync on %1: this entry was changed here and on the server "
                                              "(%2); the server's version is in the other entry.")
                                   .arg(Clock::now().toString(Qt::ISODate), fields.join(QStringLiteral(", ")))));
    return copy;
}

QString SyncedEntries::label(const SyncValues& values) const
{
    // Text "Dentist\nbring card" on 14 December 2026 gives "\"Dentist\" on 2026-12-14".
    return QStringLiteral("\"%1\" on %2")
        .arg(values.value(kText).toString().section(u'\n', 0, 0).trimmed(),
             values.value(kDay).toDate().toString(Qt::ISODate));
}
