/*
 * Runs schedule sync end to end between the fixture's folder tables and the calendar collections
 * on its CalDAV server. Each test seeds rows and calendar resources, calls start() once and then
 * sync() one or more times, and changes one side or both between syncs the way another device
 * would. It then checks the rows, the resources and the SyncReport counters, notes and conflicts.
 * Resources are read back through libical into a ServerEvent, so checks see properties as a
 * standard parser reads them, while the raw unfolded lines let a check see parameters such as a
 * time zone. Entry times are slot indexes into the twelve-hour slot list; the checks pair slot 36
 * with 09:00 and 40 with 10:00, so each slot is a quarter hour counted from midnight.
 */
#include "SyncPair.h"

#include "core/schedules/TimeSlots.h"
#include "core/sync/SyncState.h"

#include <libical/ical.h>

#include <QTest>

namespace {

// Builds a one-event calendar from CRLF-ended lines; TIMES and EXTRA are spliced between the fixed
// lines, so each must end in CRLF itself, and an empty EXTRA adds nothing.
QByteArray calendar(const QString& uid, const QString& times, const QString& summary, const QString& extra = {})
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Program//EN\r\nBEGIN:VEVENT\r\n"
                          "UID:%1\r\nDTSTAMP:20261201T000000Z\r\n%2SUMMARY:%3\r\n%4END:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(uid, times, summary, extra)
        .toUtf8();
}

// Text of the slot at INDEX in the twelve-hour list, the form in which entries store their begin
// and end times.
QString slot(int index)
{
    return TimeSlots::twelveHour().at(index);
}

// An event on the server as a standard parser reads it: its properties as the calendar writes them.
struct ServerEvent
{
    QString summary;
    QString description;
    QString start; // "20261215T090000"
    QString end;
    QStringList names; // every property's name
    QString value(const char* name) const;
    // The resource text with folded lines joined and split at CRLF, so a check can find a whole
    // property line, parameters included.
    QStringList lines;
};

// Returns the rest of the first raw line that begins with NAME followed directly by a colon, or
// empty when no line does; a property written with parameters, such as a start in a named zone,
// never matches.
QString ServerEvent::value(const char* name) const
{
    const QString prefix = QString::fromLatin1(name) + u':';
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size());
        }
    }
    return {};
}

// The fixture's pair, with schedules read as events.
struct Pair : SyncPair
{
    // Reads the resource at HREF and fills a ServerEvent from its first VEVENT; a read that does
    // not answer 200, text libical cannot parse, or a calendar with no event all give an empty
    // ServerEvent.
    ServerEvent onServer(const QString& href)
    {
        QByteArray text;
        QString etag;
        ServerEvent found;
        if (server.readResource(href, text, etag) != 200) {
            return found;
        }
        icalcomponent* parsed = icalparser_parse_string(text.constData());
        icalcomponent* event = parsed ? icalcomponent_get_first_component(parsed, ICAL_VEVENT_COMPONENT) : nullptr;
        if (event) {
            found.summary = QString::fromUtf8(icalcomponent_get_summary(event));
            found.description = QString::fromUtf8(icalcomponent_get_description(event));
            // Start and end come out as the digits the event is written in; a start in a named
            // zone keeps its own wall-clock digits, which the check of the Berlin event relies on.
            found.start = QString::fromUtf8(icaltime_as_ical_string(icalcomponent_get_dtstart(event)));
            found.end = QString::fromUtf8(icaltime_as_ical_string(icalcomponent_get_dtend(event)));
            for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); property;
                 property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
                found.names << QString::fromUtf8(icalproperty_get_property_name(property));
            }
            // Removing CRLF followed by a space undoes iCalendar line folding before the split, so
            // a long property comes back as one line.
            found.lines =
                QString::fromUtf8(text).replace(QStringLiteral("\r\n "), QString()).split(QStringLiteral("\r\n"));
        }
        // The tree is freed only after every string has been copied into a QString, since the
        // summary, description and property names point into it.
        if (parsed) {
            icalcomponent_free(parsed);
        }
        return found;
    }

    // The href of the server's event whose summary is SUMMARY in COLLECTION; empty for none.
    QString hrefOf(const QString& collection, const QString& summary)
    {
        // Each resource in the collection is fetched and parsed in turn, and the first whose
        // summary matches exactly is returned; a summary that only begins with SUMMARY does not
        // match.
        for (const QString& href : server.hrefs(collection)) {
            if (onServer(href).summary == summary) {
                return href;
            }
        }
        return {};
    }

    // A column of the entry whose text begins with TEXT.
    QString field(const QString& text, const QString& column) const
    {
        // The pattern puts % after TEXT, so 'Dentist' also finds 'Dentist\nBring the card'; TEXT
        // is placed inside the quoted pattern as it is, so it is written without quotes.
        return folder
            .scalar(QStringLiteral("SELECT %1 FROM ScheduleDetail WHERE ScheduleEvent LIKE '%2%'").arg(column, text))
            .toString();
    }

    // Adds one entry to SCHEDULE on DAY, a yyyyMMdd text, from slot BEGIN to slot END, with a
    // fixed color and font; the bold flag of 1 is what the first test finds on the server as a
    // bold font style.
    void addEntry(const QString& schedule, const QString& day, int begin, int end, const QString& text)
    {
        folder.addRow("ScheduleDetail", {{"ScheduleName", schedule},
                                         {"ScheduleDate", day},
                                         {"ScheduleBeginTime", slot(begin)},
                                         {"ScheduleEndTime", slot(end)},
                                         {"ScheduleEvent", text},
                                         {"EventBkStrClr", 16777215},
                                         {"EventTextClr", 0},
                                         {"EventFont", "Tahoma"},
                                         {"EventFSize", 8},
                                         {"EventFBold", 1}});
    }
};

} // namespace

// Sync of schedules with a real CalDAV server (Radicale on 127.0.0.1), another device changing the server between
// syncs with requests of its own.
class TestScheduleSync : public QObject
{
    Q_OBJECT

private slots:
    // The first sync sends the schedule's entries and brings the server's events, each on its day's slots; a
    // calendar without a schedule is taken in as a new one. What the planner cannot show is reported.
    void firstSyncGoesBothWays()
    {
        Pair pair;
        pair.folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Work"}});
        pair.addEntry("Work", "20261215", 36, 40, "Dentist\nBring the card");
        // 201 means the server created the collection; the second has no display name, which the
        // checks below turn into a schedule named after its path.
        QCOMPARE(pair.server.makeCollection("/tester/home/", false, "Home"), 201);
        QCOMPARE(pair.server.makeCollection("/tester/trips/", false, {}), 201);
        // A timed event with no zone, from 14:30 to 15:00.
        pair.server.putResource(
            "/tester/home/h1.ics",
            calendar("h1", "DTSTART:20261216T143000\r\nDTEND:20261216T150000\r\n", "Lunch with Kim"));
        // An all-day event whose exclusive end makes it two days long.
        pair.server.putResource("/tester/home/h2.ics",
                                calendar("h2", "DTSTART;VALUE=DATE:20261217\r\nDTEND;VALUE=DATE:20261219\r\n", "Trip"));
        // A repeating UTC event that carries two properties no planner column holds.
        pair.server.putResource("/tester/home/h3.ics",
                                calendar("h3", "DTSTART:20261218T093000Z\r\nDTEND:20261218T094500Z\r\n", "Standup",
                                         "RRULE:FREQ=WEEKLY\r\nATTENDEE:mailto:kim@example.com\r\n"
                                         "LOCATION:Room 4\r\n"));
        // start() must succeed before any sync.
        QVERIFY(pair.start());

        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        // The sync created a collection for the local schedule, and the entry went there.
        const QString work = pair.collectionOf("Work");
        const ServerEvent dentist = pair.onServer(pair.hrefOf(work, "Dentist"));
        // Slot 36 is written as 09:00 on the entry's day and slot 40 as 10:00, with no zone.
        QCOMPARE(dentist.start, QStringLiteral("20261215T090000"));
        QCOMPARE(dentist.end, QStringLiteral("20261215T100000"));
        QCOMPARE(dentist.description, QStringLiteral("Dentist\nBring the card"));
        // The bold flag set by addEntry travels as a property the planner writes and reads back.
        QCOMPARE(dentist.value("X-VARNADESK-FONTSTYLE"), QStringLiteral("bold"));

        QCOMPARE(pair.folder.count("Schedule", "ScheduleName = 'Home'"), 1);
        // A calendar without a name of its own is named after the last part of its path.
        QCOMPARE(pair.folder.count("Schedule", "ScheduleName = 'trips'"), 1);
        QCOMPARE(pair.field("Lunch with Kim", "ScheduleName"), QStringLiteral("Home"));
        QCOMPARE(pair.field("Lunch with Kim", "ScheduleDate"), QStringLiteral("20261216"));
        // 14:30 is 58 quarter hours after midnight (58 × 15 = 870 minutes), and 15:00 is 60.
        QCOMPARE(pair.field("Lunch with Kim", "ScheduleBeginTime"), slot(58));
        QCOMPARE(pair.field("Lunch with Kim", "ScheduleEndTime"), slot(60));
        QCOMPARE(pair.field("Trip", "ScheduleDate"), QStringLiteral("20261217"));
        // The all-day event sits on its first day from the first slot; the second day is only
        // reported in a note.
        QCOMPARE(pair.field("Trip", "ScheduleBeginTime"), slot(0));
        // 09:30 UTC is 4:30 in the morning in New York, the tests' time zone.
        QCOMPARE(pair.field("Standup", "ScheduleBeginTime"), slot(18));
        // Notes are joined so each expected phrase can be searched for anywhere in them.
        const QString notes = report.notes.join(u'\n');
        QVERIFY2(notes.contains("\"Trip\" on 2026-12-17 in Home: it lasts 2 days"), qPrintable(notes));
        QVERIFY2(notes.contains("\"Standup\" on 2026-12-18 in Home: it repeats"), qPrintable(notes));
        // Properties that no column holds are named together in one note.
        QVERIFY2(notes.contains("ATTENDEE, LOCATION no column holds"), qPrintable(notes));

        // A second sync with nothing changed on either side moves nothing: the first sync's own
        // writes are not taken as new changes, so the four counters sum to zero.
        const SyncReport again = pair.sync();
        QVERIFY2(again.ok(), qPrintable(again.summary()));
        QCOMPARE(again.sent + again.received + again.removedHere + again.removedThere, 0);
    }

    // Changes and removals on each side reach the other. A change made here rewrites only what it changed: the
    // server's time zone, repetition, attendees and place stay.
    void changesAndRemovalsGoBothWays()
    {
        Pair pair;
        pair.folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Work"}});
        pair.addEntry("Work", "20261215", 36, 40, "Dentist");
        pair.addEntry("Work", "20261215", 44, 46, "Call Bob");
        QVERIFY(pair.start());
        const QString work = pair.collectionOf("Work");
        // A repeating event in the Berlin zone with an attendee, put straight into the schedule's
        // collection as another device would.
        pair.server.putResource(work + "s1.ics",
                                calendar("s1",
                                         "DTSTART;TZID=Europe/Berlin:20261218T093000\r\n"
                                         "DTEND;TZID=Europe/Berlin:20261218T100000\r\n",
                                         "Standup", "RRULE:FREQ=WEEKLY\r\nATTENDEE:mailto:kim@example.com\r\n"));
        // An all-day event with a start and no end.
        pair.server.putResource(work + "t1.ics", calendar("t1", "DTSTART;VALUE=DATE:20261220\r\n", "Trip"));
        QVERIFY(pair.sync().ok());
        // Slot 14 is 14 × 15 = 210 minutes after midnight.
        QCOMPARE(pair.field("Standup", "ScheduleBeginTime"), slot(14)); // 9:30 in Berlin is 3:30 in New York

        // Local side: a new text for the server's event, a new time for one entry, and one entry
        // removed.
        pair.folder.execute("UPDATE ScheduleDetail SET ScheduleEvent = 'Standup (room 4)' WHERE ScheduleEvent = "
                            "'Standup'");
        // Slots 48 and 50 give 12:00 to 12:30, the start checked below.
        pair.folder.execute(QStringLiteral("UPDATE ScheduleDetail SET ScheduleBeginTime = '%1', ScheduleEndTime = "
                                           "'%2' WHERE ScheduleEvent = 'Call Bob'")
                                .arg(slot(48), slot(50)));
        pair.folder.execute("DELETE FROM ScheduleDetail WHERE ScheduleEvent = 'Dentist'");
        // The href is taken before the sync removes the resource, so its absence can be checked
        // afterwards.
        const QString dentist = pair.hrefOf(work, "Dentist");
        // Server side: the all-day event is removed and a timed one is added, 16:00 being slot 64.
        QCOMPARE(pair.server.deleteResource(work + "t1.ics"), 200);
        const QString lunch = work + "l1.ics";
        pair.server.putResource(lunch, calendar("l1", "DTSTART:20261216T160000\r\nDTEND:20261216T163000\r\n", "Lunch"));

        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        // The renamed event keeps its start written in the Berlin zone, its repetition and its
        // attendee, so the rename rewrote only the summary.
        const ServerEvent standup = pair.onServer(work + "s1.ics");
        QCOMPARE(standup.summary, QStringLiteral("Standup (room 4)"));
        QCOMPARE(standup.start, QStringLiteral("20261218T093000"));
        QVERIFY2(standup.lines.contains("DTSTART;TZID=Europe/Berlin:20261218T093000"),
                 qPrintable(standup.lines.join('\n')));
        QVERIFY(standup.names.contains("RRULE"));
        QVERIFY(standup.names.contains("ATTENDEE"));
        QCOMPARE(pair.onServer(pair.hrefOf(work, "Call Bob")).start, QStringLiteral("20261215T120000"));
        QVERIFY(!pair.server.hrefs(work).contains(dentist));
        QCOMPARE(pair.folder.count("ScheduleDetail", "ScheduleEvent = 'Trip'"), 0);
        QCOMPARE(pair.field("Lunch", "ScheduleBeginTime"), slot(64));
        // Sent counts the rename and the moved time, received the new event, removedHere the
        // all-day event and removedThere the deleted entry.
        QCOMPARE(report.sent, 2);
        QCOMPARE(report.received, 1);
        QCOMPARE(report.removedHere, 1);
        QCOMPARE(report.removedThere, 1);
    }

    // Changed on both sides: fields changed on one side merge; the text changed on both keeps the server's, and
    // the entry as it was here is kept as a copy in the same schedule with a note.
    void conflictsMergeOrKeepACopy()
    {
        Pair pair;
        pair.folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Work"}});
        pair.addEntry("Work", "20261215", 36, 40, "Dentist");
        QVERIFY(pair.start());
        QVERIFY(pair.sync().ok());
        const QString work = pair.collectionOf("Work");
        const QString href = pair.hrefOf(work, "Dentist");
        QByteArray text;
        QString etag;
        // The server-side edits start from the text the first sync put there.
        pair.server.readResource(href, text, etag);

        // Only the background color changes here while the server moves the time, so the two sides
        // changed different fields and merge without a conflict.
        pair.folder.execute("UPDATE ScheduleDetail SET EventBkStrClr = 255 WHERE ScheduleEvent = 'Dentist'");
        // The start is replaced before the end, so the end's new 09:00 is not then turned into
        // 08:00.
        pair.server.putResource(href, QByteArray(text).replace("T090000", "T080000").replace("T100000", "T090000"));
        SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QVERIFY(report.conflicts.isEmpty());
        // 08:00 is slot 32 (32 × 15 = 480 minutes).
        QCOMPARE(pair.field("Dentist", "ScheduleBeginTime"), slot(32));
        QCOMPARE(pair.field("Dentist", "EventBkStrClr"), QStringLiteral("255"));
        QCOMPARE(pair.onServer(href).value("X-VARNADESK-BACKGROUND"), QStringLiteral("255"));
        QCOMPARE(pair.onServer(href).start, QStringLiteral("20261215T080000"));

        pair.folder.execute("UPDATE ScheduleDetail SET ScheduleEvent = 'Dentist at 8' WHERE ScheduleEvent = 'Dentist'");
        // Read again, since the merge rewrote the resource on the server.
        pair.server.readResource(href, text, etag);
        // The server changes the text too, so the same field now differs on both sides.
        pair.server.putResource(href, QByteArray(text).replace("Dentist", "Dentist (moved)"));
        report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(report.conflicts.size(), 1);
        QVERIFY2(report.conflicts.first().contains("ScheduleEvent"), qPrintable(report.conflicts.first()));
        // The server's text wins on the entry itself.
        QCOMPARE(pair.folder.count("ScheduleDetail", "ScheduleName = 'Work' AND ScheduleEvent = 'Dentist (moved)'"), 1);
        // The local text survives as a second entry on the same day, with the clashing field named
        // in a note appended to its text.
        QCOMPARE(pair.folder.count("ScheduleDetail",
                                   "ScheduleName = 'Work' AND ScheduleEvent LIKE 'Dentist at 8%changed here and on the "
                                   "server (ScheduleEvent)%' AND ScheduleDate = '20261215'"),
                 1);
        QCOMPARE(pair.server.hrefs(work).size(), 2); // the copy went up in the same sync
    }

    // A file synced before schedules could sync keeps its account and pairings, gains the entries' triggers at its
    // next sync, and sends what is written afterwards.
    void aFileSyncedBeforeSchedulesGoesOn()
    {
        Pair pair;
        pair.folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Work"}});
        QVERIFY(pair.start());
        QVERIFY(pair.sync().ok());
        // Dropping the three triggers leaves the file like one from before schedules synced, with
        // its account and pairings still stored.
        for (const char* trigger : {"SyncEntryAdded", "SyncEntryChanged", "SyncEntryRemoved"}) {
            pair.folder.execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        }
        QString error;
        QVERIFY(SyncState::account(*pair.db, error).has_value());
        const QString work = pair.collectionOf("Work");
        QVERIFY(!work.isEmpty());
        // This sync must restore the triggers, since the entry is added only after it; the entry
        // reaching the server is what the test checks.
        QVERIFY(pair.sync().ok());
        pair.addEntry("Work", "20261215", 36, 40, "Dentist");
        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QVERIFY(!pair.hrefOf(work, "Dentist").isEmpty());
    }

    // An event the planner cannot place (ten years long) is left out with a note and never changed on the server.
    void anEventThePlannerCannotPlaceIsLeftOutAndLeftAlone()
    {
        Pair pair;
        pair.folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Work"}});
        QVERIFY(pair.start());
        const QString work = pair.collectionOf("Work");
        // The all-day span runs ten years; 201 means the resource was created.
        QCOMPARE(pair.server.putResource(
                     work + "x.ics",
                     calendar("x", "DTSTART;VALUE=DATE:20200101\r\nDTEND;VALUE=DATE:20300101\r\n", "Decade")),
                 201);
        QByteArray before;
        QString etag;
        // The bytes before the sync are kept so the resource can be compared with them afterwards.
        pair.server.readResource(work + "x.ics", before, etag);
        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        // The note names the resource that was left out.
        QVERIFY2(report.notes.join(u'\n').contains("x.ics"), qPrintable(report.summary()));
        QCOMPARE(pair.folder.count("ScheduleDetail"), 0);
        QByteArray after;
        pair.server.readResource(work + "x.ics", after, etag);
        // Equal bytes show the sync wrote nothing back to the resource.
        QCOMPARE(after, before);
    }
};

// Runs the slots under a QCoreApplication, as no widget is needed.
QTEST_GUILESS_MAIN(TestScheduleSync)

#include "tst_schedule_sync.moc"
