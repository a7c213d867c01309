#include "core/exchange/ScheduleExchange.h"

#include "core/exchange/CalendarText.h"
#include "core/exchange/EventMapping.h"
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

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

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

icalcomponent* eventOf(const PlannerEntry& entry, const QString& databasePath)
{
    static const QUuid kNamespace(QStringLiteral("{6f1d3c52-8d0e-4f55-9a51-0c3b7c1e9a21}"));
    const QString uid =
        QUuid::createUuidV5(kNamespace, databasePath + u'#' + QString::number(entry.id)).toString(QUuid::WithoutBraces);
    return EventMapping::toEvent(entry, uid + QStringLiteral("@varnadesk"));
}

// ---- import ----

struct ImportState
{
    std::vector<PlannerEntry> entries; // the slots of the event read last
    QSet<QString> taken;
    ExchangeReport report;
};

void importEvent(icalcomponent* event, int number, ImportState& state)
{
    const EventMapping::Reading reading = EventMapping::read(event, state.taken);
    const QString label =
        QStringLiteral("event %1 (%2)").arg(number).arg(reading.entry.text.section(u'\n', 0, 0).left(60));
    if (!reading.skipped.isEmpty()) {
        state.report.skipped << QStringLiteral("%1 %2.").arg(label, reading.skipped);
        return;
    }
    if (!reading.placement.note.isEmpty()) {
        state.report.notes << QStringLiteral("%1 %2.").arg(label, reading.placement.note);
    }
    if (reading.repeats) {
        state.report.notes << QStringLiteral("%1 repeats; only its first occurrence was imported.").arg(label);
    }
    PlannerEntry entry = reading.entry;
    for (const SchedulePlacement::Slot& slot : reading.placement.spans) {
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

    QString add(const PlannerEntry& entry)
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
            m_add.emplace(m_db, EventMapping::insertSql());
        }
        PlannerEntry row = entry;
        row.schedule = m_schedule;
        const QVariantList values = EventMapping::insertValues(row, m_now);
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
        QString errors = EventMapping::errorsOf(calendar.get(), fatal);
        for (icalcomponent* part = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT);
             part && !fatal; part = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
            const QString inner = EventMapping::errorsOf(part, fatal);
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
    const QString errors = EventMapping::errorsOf(component.get(), fatal);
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
    for (const PlannerEntry& entry : state.entries) {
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
        SqlStatement rows(*db, QStringLiteral("SELECT %1 FROM ScheduleDetail%2 ORDER BY ScheduleName, ScheduleDate, ID")
                                   .arg(EventMapping::entryColumns())
                                   .arg(schedule.isEmpty() ? QString() : QStringLiteral(" WHERE ScheduleName = ?")));
        if (!schedule.isEmpty()) {
            rows.bind(1, schedule);
        }
        while (written && rows.nextRow()) {
            if (progress && !progress(-1)) {
                return ExchangeFile::exportCancelled(path);
            }
            PlannerEntry entry;
            QString why;
            if (!EventMapping::entryOfRow(rows, entry, why)) {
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
