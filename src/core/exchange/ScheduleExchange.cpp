#include "core/exchange/ScheduleExchange.h"

#include "core/exchange/CalendarText.h"
#include "core/exchange/ExchangeFile.h"
#include "core/exchange/SchedulePlacement.h"
#include "core/schedules/TimeSlots.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/storage/FileCheck.h"

#include <libical/ical.h>

#include <QHash>
#include <QUuid>

#include <memory>
#include <optional>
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
    icalproperty_set_x_name(property, QByteArray(kOwnPrefix + name).constData());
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
    std::vector<Entry> entries; // the slots of the event read last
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

// Adds entries to a schedule in one transaction, begun with the first entry: nothing is kept unless end(true) is
// reached. Each call gives an error text, empty on success.
class EntryWriter
{
public:
    EntryWriter(DatabaseConnection& db, const QString& schedule)
        : m_db(db)
        , m_schedule(schedule)
        , m_now(dateTimeText(Clock::now()))
    {
    }
    ~EntryWriter() { end(false); }

    QString add(const Entry& entry)
    {
        if (!m_add) {
            // Nothing is added to a file whose pages reading already finds damaged.
            if (const QString damage = FileCheck::damageOf(m_db); !damage.isEmpty()) {
                return damage;
            }
            const QString failure = m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
            if (!failure.isEmpty()) {
                return failure;
            }
            m_add.emplace(m_db, QStringLiteral("INSERT INTO ScheduleDetail (ScheduleName, ScheduleDate, "
                                               "ScheduleBeginTime, ScheduleEndTime, ScheduleDateTimeDisp, "
                                               "ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFItalic, "
                                               "EventFBold, EventFUndr, EventFSize, DateCreated) "
                                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        }
        const QVariantList values{m_schedule,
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
                                  m_now};
        for (int index = 0; index < values.size(); ++index) {
            m_add->bind(index + 1, values[index]);
        }
        if (!m_add->run()) {
            return m_add->error();
        }
        m_add->rewind();
        return {};
    }

    QString end(bool keep)
    {
        if (!m_add) {
            return {};
        }
        m_add.reset(); // the statement is finished before the transaction ends
        const QString failure = keep ? m_db.execute(QStringLiteral("COMMIT")) : QString();
        if (!keep || !failure.isEmpty()) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        }
        return failure;
    }

private:
    DatabaseConnection& m_db;
    QString m_schedule;
    QString m_now;
    std::optional<SqlStatement> m_add; // while the transaction is open
};

// Parses what each calendar says about itself: its own properties and its time zones, which its events find through
// it. The errors that make the file unreadable; empty when there are none.
QString readCalendars(const std::vector<QByteArray>& heads, std::vector<Component>& calendars)
{
    for (const QByteArray& head : heads) {
        Component calendar(icalparser_parse_string(head.constData()));
        if (!calendar) {
            calendar.reset(icalcomponent_new_vcalendar());
        }
        bool fatal = false;
        QString errors = errorsOf(calendar.get(), fatal);
        for (icalcomponent* part = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT);
             part && !fatal; part = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
            const QString inner = errorsOf(part, fatal);
            errors = fatal ? inner : errors;
        }
        if (fatal) {
            return errors;
        }
        calendars.push_back(std::move(calendar));
    }
    return {};
}

// Imports one component of a calendar read from the file, storing the slots of an event as soon as it is placed.
// False with UNREADABLE, the component's errors, when they make the file unreadable, or with FAILURE when storing
// fails.
bool importPart(const QByteArray& part, icalcomponent* calendar, ImportState& state, int& number, EntryWriter& writer,
                QString& unreadable, QString& failure)
{
    const Component component(icalparser_parse_string(part.constData()));
    if (!component) {
        return true;
    }
    bool fatal = false;
    const QString errors = errorsOf(component.get(), fatal);
    if (fatal) {
        unreadable = errors;
        return false;
    }
    if (icalcomponent_isa(component.get()) != ICAL_VEVENT_COMPONENT) {
        return true;
    }
    // Inside its calendar while it is read, so that a time zone it names is found.
    icalcomponent_add_component(calendar, component.get());
    importEvent(component.get(), ++number, state);
    icalcomponent_remove_component(calendar, component.get());
    for (const Entry& entry : state.entries) {
        failure = writer.add(entry);
        if (!failure.isEmpty()) {
            return false;
        }
        ++state.report.written;
    }
    state.entries.clear();
    return true;
}

} // namespace

ExchangeReport exportIcs(const QString& connectionText, const QString& scheduleName, const QString& path,
                         const ExchangeFile::Progress& progress)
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
        // Each event is written as it is made, so that the export holds one block of the file whatever its size.
        ExchangeFile::BlockWriter writer(sink);
        QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Varnadesk//Varnadesk//EN\r\n";
        if (!schedule.isEmpty()) {
            head += "X-WR-CALNAME:" + schedule.toUtf8().replace('\n', ' ').replace('\r', ' ') + "\r\n";
        }
        bool written = writer.write(head);
        SqlStatement rows(
            *db, QStringLiteral("SELECT ID, ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, "
                                "ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFSize, EventFBold, "
                                "EventFItalic, EventFUndr, DateCreated FROM ScheduleDetail%1 "
                                "ORDER BY ScheduleName, ScheduleDate, ID")
                     .arg(schedule.isEmpty() ? QString() : QStringLiteral(" WHERE ScheduleName = ?")));
        if (!schedule.isEmpty()) {
            rows.bind(1, schedule);
        }
        while (written && rows.nextRow()) {
            if (progress && !progress(-1)) {
                return ExchangeFile::exportCancelled(path);
            }
            Entry entry;
            QString why;
            if (!entryOfRow(rows, entry, why)) {
                report.skipped << why;
                continue;
            }
            const Component event(eventOf(entry, db->path()));
            char* text = icalcomponent_as_ical_string_r(event.get());
            written = writer.write(QByteArray::fromRawData(text, qsizetype(qstrlen(text))));
            free(text);
            ++report.written;
        }
        if (!rows.error().isEmpty()) {
            return rows.error();
        }
        written = written && writer.write("END:VCALENDAR\r\n") && writer.finish();
        return written ? QString() : QStringLiteral("The file %1 cannot be written.").arg(path);
    });
    if (!report.ok()) {
        report.written = 0;
    }
    return report;
}

namespace {

// The file is read twice, a piece at a time: first for its structure and what each calendar says about itself, then
// for its events, each parsed, placed and stored on its own, so that memory stays small whatever the file's size.
ExchangeReport readIcs(const QString& connectionText, const QString& scheduleName, const QString& path,
                       const ExchangeFile::Progress& progress, qint64 blockBytes)
{
    ExchangeFile::TextFile file(blockBytes);
    file.watch(progress, 3); // once to open it, once for its structure, once for its events
    QString error = file.open(path);
    const auto db = error.isEmpty() ? openDatabase(connectionText, error) : nullptr;
    const QString schedule = db ? scheduleNamed(*db, scheduleName, error) : QString();
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    const TextLines::Source source = [&file] { return file.nextBytes(); };
    const CalendarText::Survey survey = CalendarText::survey(source);
    icalerror_set_errors_are_fatal(0);
    std::vector<Component> calendars;
    QString unreadable = survey.error.isEmpty() ? readCalendars(survey.heads, calendars) : survey.error;
    ImportState state;
    EntryWriter writer(*db, schedule);
    QString failure;
    int number = 0;
    if (unreadable.isEmpty() && file.error().isEmpty()) {
        state.taken = takenSlots(*db, schedule);
        file.restart();
        CalendarText::readEach(source, [&](size_t calendar, const QByteArray& part) {
            if (!file.goOn()) {
                return false;
            }
            if (calendar >= calendars.size()) {
                unreadable = QStringLiteral("it changed while it was read.");
                return false;
            }
            return importPart(part, calendars[calendar].get(), state, number, writer, unreadable, failure);
        });
    }
    if (!file.error().isEmpty()) {
        return ExchangeReport::failure(file.error());
    }
    if (!unreadable.isEmpty()) {
        return ExchangeReport::failure(
            QStringLiteral("The file %1 cannot be imported: %2").arg(path, unreadable.left(500)));
    }
    if (number == 0) {
        return ExchangeReport::failure(QStringLiteral("The file %1 holds no event (no VEVENT).").arg(path));
    }
    failure = failure.isEmpty() ? writer.end(true) : failure;
    if (!failure.isEmpty()) {
        return ExchangeReport::failure(QStringLiteral("The events of %1 cannot be stored: %2").arg(path, failure));
    }
    return state.report;
}

} // namespace

ExchangeReport importIcs(const QString& connectionText, const QString& scheduleName, const QString& path,
                         const ExchangeFile::Progress& progress, qint64 blockBytes)
{
    return ExchangeReport::withinMemory(
        path, [&] { return readIcs(connectionText, scheduleName, path, progress, blockBytes); });
}

} // namespace ScheduleExchange
