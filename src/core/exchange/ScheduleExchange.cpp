#include "core/exchange/ScheduleExchange.h"

#include "core/exchange/ExchangeFile.h"
#include "core/exchange/SchedulePlacement.h"
#include "core/schedules/TimeSlots.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"

#include <libical/ical.h>

#include <QHash>
#include <QUuid>

#include <memory>
#include <vector>

namespace ScheduleExchange {

namespace {

const QByteArray kOwnPrefix("X-VARNADESK-");
constexpr qint64 kWhite = 0xFFFFFF;
constexpr int kDefaultFontSize = 8;
const QString kDefaultFont = QStringLiteral("Tahoma");

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// One row of ScheduleDetail as the exchange carries it.
struct Entry
{
    qint64 id = 0;
    QString schedule;
    QDate day;
    int begin = 0;
    int end = 1; // up to 96, the midnight that ends the day
    QString text;
    qint64 background = kWhite;
    qint64 textColor = 0;
    QString font = kDefaultFont;
    int fontSize = kDefaultFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QDateTime created;
};

std::shared_ptr<DatabaseConnection> openDatabase(const QString& connectionText, QString& error)
{
    return DatabaseConnection::open(connectionText, error);
}

QString scheduleNamed(DatabaseConnection& db, const QString& name, QString& error)
{
    SqlStatement find(
        db, QStringLiteral("SELECT ScheduleName FROM Schedule WHERE ScheduleName = ? ORDER BY ScheduleName LIMIT 1"));
    find.bind(1, name);
    if (!find.nextRow()) {
        error = find.error().isEmpty() ? QStringLiteral("There is no schedule named \"%1\".").arg(name) : find.error();
        return {};
    }
    return find.text(0);
}

// ---- export ----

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

void addOwn(icalcomponent* event, const char* name, const QString& value)
{
    icalproperty* property = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(property, (kOwnPrefix + name).constData());
    icalcomponent_add_property(event, property);
}

icalcomponent* eventOf(const Entry& entry, const QString& databasePath)
{
    static const QUuid kNamespace(QStringLiteral("{6f1d3c52-8d0e-4f55-9a51-0c3b7c1e9a21}"));
    icalcomponent* event = icalcomponent_new_vevent();
    const QString uid =
        QUuid::createUuidV5(kNamespace, databasePath + u'#' + QString::number(entry.id)).toString(QUuid::WithoutBraces);
    icalcomponent_set_uid(event, (uid + QStringLiteral("@varnadesk")).toUtf8().constData());
    icalcomponent_set_dtstamp(event, utc(Clock::now()));
    icalcomponent_set_dtstart(event, floating(entry.day, entry.begin));
    icalcomponent_set_dtend(event, floating(entry.day, entry.end));
    icalcomponent_set_summary(event, entry.text.section(u'\n', 0, 0).toUtf8().constData());
    icalcomponent_add_property(event, icalproperty_new_description(entry.text.toUtf8().constData()));
    if (entry.created.isValid()) {
        icalcomponent_add_property(event, icalproperty_new_created(utc(entry.created)));
    }
    addOwn(event, "SCHEDULE", entry.schedule);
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
    if (!style.isEmpty()) {
        addOwn(event, "FONTSTYLE", style.join(u','));
    }
    return event;
}

// The entry a row makes; false with WHY when its date or begin time is no planner slot.
bool entryOfRow(SqlStatement& rows, Entry& entry, QString& why)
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
    entry.end = end < 0 ? entry.begin + 1 : (end <= entry.begin ? TimeSlots::kSlots : end);
    entry.text = rows.text(5);
    entry.background = rows.value(6).isNull() ? kWhite : rows.value(6).toLongLong();
    entry.textColor = rows.value(7).toLongLong();
    entry.font = rows.text(8).isEmpty() ? kDefaultFont : rows.text(8);
    entry.fontSize = rows.value(9).toInt() > 0 ? rows.value(9).toInt() : kDefaultFontSize;
    entry.bold = rows.value(10).toLongLong() != 0;
    entry.italic = rows.value(11).toLongLong() != 0;
    entry.underline = rows.value(12).toLongLong() != 0;
    entry.created = dateTimeFromText(rows.text(13));
    return true;
}

// ---- import ----

QString errorsOf(icalcomponent* component, bool& fatal)
{
    QStringList errors;
    for (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); error;
         error = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
        const icalparameter_xlicerrortype kind = type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
        fatal =
            fatal || kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR || kind == ICAL_XLICERRORTYPE_PROPERTYPARSEERROR;
        errors << QString::fromUtf8(icalproperty_get_xlicerror(error));
    }
    return errors.join(QStringLiteral("; "));
}

// Why BYTES give libical no calendar, by the line that is missing: a file without BEGIN:VCALENDAR is no
// calendar at all, one whose calendar never ends was cut short.
QString missingCalendarLine(QByteArrayView bytes)
{
    int begins = 0;
    int ends = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end;
        const QByteArrayView line = bytes.sliced(start, end - start).trimmed();
        begins += line.compare("BEGIN:VCALENDAR", Qt::CaseInsensitive) == 0 ? 1 : 0;
        ends += line.compare("END:VCALENDAR", Qt::CaseInsensitive) == 0 ? 1 : 0;
        start = end + 1;
    }
    if (begins == 0) {
        return QStringLiteral("it is not an iCalendar file (no BEGIN:VCALENDAR).");
    }
    return ends < begins ? QStringLiteral("its calendar has no END:VCALENDAR; the file may have been cut short.")
                         : QStringLiteral("its calendar is not complete: a BEGIN line has no END line.");
}

// A time of the file as a local time of this computer: UTC and zoned times are converted, floating ones
// are taken as they stand.
QDateTime localTime(icaltimetype time)
{
    if (icaltime_is_utc(time) || time.zone) {
        const icaltimetype inUtc = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
        return QDateTime(QDate(inUtc.year, inUtc.month, inUtc.day), QTime(inUtc.hour, inUtc.minute, inUtc.second),
                         Qt::UTC)
            .toLocalTime();
    }
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

QString ownValue(icalcomponent* event, const char* name)
{
    const QByteArray wanted = kOwnPrefix + name;
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (wanted.compare(icalproperty_get_x_name(property), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf8(icalproperty_get_x(property));
        }
    }
    return {};
}

void readLooks(icalcomponent* event, Entry& entry)
{
    bool ok = false;
    const qint64 background = ownValue(event, "BACKGROUND").toLongLong(&ok);
    entry.background = ok ? background : kWhite;
    entry.textColor = ownValue(event, "TEXTCOLOR").toLongLong();
    const QString font = ownValue(event, "FONT").trimmed();
    entry.font = font.isEmpty() ? kDefaultFont : font;
    const int size = ownValue(event, "FONTSIZE").toInt();
    entry.fontSize = size > 0 ? size : kDefaultFontSize;
    const QStringList style = ownValue(event, "FONTSTYLE").toLower().split(u',');
    entry.bold = style.contains(QStringLiteral("bold"));
    entry.italic = style.contains(QStringLiteral("italic"));
    entry.underline = style.contains(QStringLiteral("underline"));
}

QString eventText(icalcomponent* event)
{
    const QString summary = QString::fromUtf8(icalcomponent_get_summary(event)).trimmed();
    const QString description = QString::fromUtf8(icalcomponent_get_description(event));
    if (description.trimmed().isEmpty()) {
        return summary;
    }
    return description.startsWith(summary) ? description : summary + u'\n' + description;
}

struct ImportState
{
    std::vector<Entry> entries;
    QSet<QString> taken;
    ExchangeReport report;
};

void importEvent(icalcomponent* event, int number, ImportState& state)
{
    Entry entry;
    entry.text = eventText(event);
    const QString label = QStringLiteral("event %1 (%2)").arg(number).arg(entry.text.section(u'\n', 0, 0).left(60));
    bool fatal = false;
    const QString errors = errorsOf(event, fatal);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
        state.report.skipped << QStringLiteral("%1 has no start%2.")
                                    .arg(label, errors.isEmpty() ? QString() : QStringLiteral(": ") + errors);
        return;
    }
    if (entry.text.isEmpty()) {
        state.report.skipped << QStringLiteral("%1 has no summary or description.").arg(label);
        return;
    }
    readLooks(event, entry);
    const icaltimetype end = icalcomponent_get_dtend(event);
    const bool hasEnd = !icaltime_is_null_time(end) && icaltime_is_valid_time(end);
    SchedulePlacement::Placement placement;
    if (icaltime_is_date(start)) {
        const QDate first(start.year, start.month, start.day);
        placement = SchedulePlacement::allDay(first, hasEnd ? QDate(end.year, end.month, end.day) : first.addDays(1),
                                              state.taken);
    } else {
        placement = SchedulePlacement::timed(localTime(start), hasEnd ? localTime(end) : QDateTime());
    }
    if (placement.spans.empty()) {
        state.report.skipped << QStringLiteral("%1 %2.").arg(label, placement.note);
        return;
    }
    if (!placement.note.isEmpty()) {
        state.report.notes << QStringLiteral("%1 %2.").arg(label, placement.note);
    }
    if (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        state.report.notes << QStringLiteral("%1 repeats; only its first occurrence was imported.").arg(label);
    }
    for (const SchedulePlacement::Slot& slot : placement.spans) {
        entry.day = slot.day;
        entry.begin = slot.begin;
        entry.end = slot.end;
        state.taken.insert(SchedulePlacement::takenKey(slot.day, slot.begin));
        state.entries.push_back(entry);
    }
}

void collectEvents(icalcomponent* calendar, ImportState& state, int& number)
{
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        importEvent(event, ++number, state);
    }
}

// The slots the schedule's entries already begin in, so that all-day events find free ones.
QSet<QString> takenSlots(DatabaseConnection& db, const QString& schedule)
{
    QSet<QString> taken;
    SqlStatement rows(
        db, QStringLiteral("SELECT ScheduleDate, ScheduleBeginTime FROM ScheduleDetail WHERE ScheduleName = ?"));
    rows.bind(1, schedule);
    while (rows.nextRow()) {
        taken.insert(rows.text(0) + u'/' + QString::number(TimeSlots::slotOfTwelveHour(rows.text(1))));
    }
    return taken;
}

QString insertEntries(DatabaseConnection& db, const QString& schedule, const std::vector<Entry>& entries)
{
    QString failure = db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (!failure.isEmpty()) {
        return failure;
    }
    {
        SqlStatement add(
            db, QStringLiteral(
                    "INSERT INTO ScheduleDetail (ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, "
                    "ScheduleDateTimeDisp, ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFItalic, "
                    "EventFBold, EventFUndr, EventFSize, DateCreated) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        const QString now = dateTimeText(Clock::now());
        for (const Entry& entry : entries) {
            const QVariantList values{schedule,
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
            for (int index = 0; index < values.size(); ++index) {
                add.bind(index + 1, values[index]);
            }
            if (!add.run()) {
                failure = add.error();
                break;
            }
            add.rewind();
        }
    }
    if (failure.isEmpty()) {
        failure = db.execute(QStringLiteral("COMMIT"));
    }
    if (!failure.isEmpty()) {
        db.execute(QStringLiteral("ROLLBACK"));
    }
    return failure;
}

} // namespace

ExchangeReport exportIcs(const QString& connectionText, const QString& scheduleName, const QString& path)
{
    QString error;
    const auto db = openDatabase(connectionText, error);
    QString schedule = scheduleName;
    if (db && !schedule.isEmpty()) {
        schedule = scheduleNamed(*db, schedule, error);
    }
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    ExchangeReport report;
    report.error = ExchangeFile::writeWhole(path, [&](const ExchangeFile::Sink& sink) {
        QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Varnadesk//Varnadesk//EN\r\n";
        if (!schedule.isEmpty()) {
            out += "X-WR-CALNAME:" + schedule.toUtf8().replace('\n', ' ').replace('\r', ' ') + "\r\n";
        }
        SqlStatement rows(
            *db, QStringLiteral("SELECT ID, ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, "
                                "ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFSize, EventFBold, "
                                "EventFItalic, EventFUndr, DateCreated FROM ScheduleDetail%1 "
                                "ORDER BY ScheduleName, ScheduleDate, ID")
                     .arg(schedule.isEmpty() ? QString() : QStringLiteral(" WHERE ScheduleName = ?")));
        if (!schedule.isEmpty()) {
            rows.bind(1, schedule);
        }
        while (rows.nextRow()) {
            Entry entry;
            QString why;
            if (!entryOfRow(rows, entry, why)) {
                report.skipped << why;
                continue;
            }
            const Component event(eventOf(entry, db->path()));
            char* text = icalcomponent_as_ical_string_r(event.get());
            out += text;
            free(text);
            ++report.written;
        }
        out += "END:VCALENDAR\r\n";
        if (!rows.error().isEmpty()) {
            return rows.error();
        }
        return sink(out) ? QString() : QStringLiteral("The file %1 cannot be written.").arg(path);
    });
    if (!report.ok()) {
        report.written = 0;
    }
    return report;
}

ExchangeReport importIcs(const QString& connectionText, const QString& scheduleName, const QString& path)
{
    QString error;
    const QByteArray bytes = ExchangeFile::readText(path, error);
    const auto db = error.isEmpty() ? openDatabase(connectionText, error) : nullptr;
    const QString schedule = db ? scheduleNamed(*db, scheduleName, error) : QString();
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    icalerror_set_errors_are_fatal(0);
    const Component root(icalparser_parse_string(bytes.constData()));
    const icalcomponent_kind kind = root ? icalcomponent_isa(root.get()) : ICAL_NO_COMPONENT;
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT) {
        return ExchangeReport::failure(
            QStringLiteral("The file %1 cannot be imported: %2").arg(path, missingCalendarLine(bytes)));
    }
    std::vector<icalcomponent*> calendars;
    if (kind == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    }
    for (icalcomponent* calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); calendar;
         calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
        calendars.push_back(calendar);
    }
    ImportState state;
    state.taken = takenSlots(*db, schedule);
    int number = 0;
    for (icalcomponent* calendar : calendars) {
        bool fatal = false;
        QString errors = errorsOf(calendar, fatal);
        for (icalcomponent* part = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); part && !fatal;
             part = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            const QString inner = errorsOf(part, fatal);
            errors = fatal ? inner : errors;
        }
        if (fatal) {
            return ExchangeReport::failure(
                QStringLiteral("The file %1 cannot be imported: %2").arg(path, errors.left(500)));
        }
        collectEvents(calendar, state, number);
    }
    if (number == 0) {
        return ExchangeReport::failure(QStringLiteral("The file %1 holds no event (no VEVENT).").arg(path));
    }
    const QString failure = insertEntries(*db, schedule, state.entries);
    if (!failure.isEmpty()) {
        return ExchangeReport::failure(QStringLiteral("The events of %1 cannot be stored: %2").arg(path, failure));
    }
    state.report.written = int(state.entries.size());
    return state.report;
}

} // namespace ScheduleExchange
