/*
 * Tests iCalendar export and import through ScheduleExchange, and the slot placement in
 * SchedulePlacement, against a fresh TestFolder database per test. init fixes the clock and
 * creates the "Work" and "Copy" schedules, and cleanup destroys the folder before freeing the
 * clock, so every test starts with no entries and a known time. Exports are read back by a Python
 * script through runPython, whose printed JSON the test inspects. Imports are checked through
 * entries(), which flattens rows into sortable strings. A refused file must leave the
 * ScheduleDetail table exactly as it was.
 */
#include "ExternalPython.h"
#include "TestFolder.h"

#include "core/exchange/ScheduleExchange.h"
#include "core/exchange/SchedulePlacement.h"
#include "core/state/Clock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// Schedules to and from iCalendar files, checked against python3-icalendar, with the placing of events
// from other calendars on the planner's quarter-hour slots.
class TestIcsExchange : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup, so no entry or file outlives the test that made it.
    std::unique_ptr<TestFolder> m_folder;

    // The connection text every ScheduleExchange call below is given; it points at this test's own
    // database.
    QString connection() const { return m_folder->connectionText(); }

    // The entries of a schedule as "date begin-end text", in the order of date and begin.
    QStringList entries(const QString& schedule) const
    {
        // Rows are fetched one per query with LIMIT 1 OFFSET index, so the count taken first
        // bounds the loop.
        QStringList rows;
        // Counts only the rows of this schedule, the same filter the query below uses.
        const int count = m_folder->count("ScheduleDetail", QStringLiteral("ScheduleName = '%1'").arg(schedule));
        for (int index = 0; index < count; ++index) {
            // The order is ScheduleDateTimeDisp, then ID, so entries at the same time keep their
            // insertion order. A newline in ScheduleEvent becomes '|', so "Meeting\nagenda" reads
            // "Meeting|agenda" on one line.
            rows << m_folder
                        ->scalar(
                            QStringLiteral(
                                "SELECT ScheduleDate || ' ' || ScheduleBeginTime || '-' || ScheduleEndTime || ' ' || "
                                "replace(ScheduleEvent, char(10), '|') FROM ScheduleDetail WHERE ScheduleName = '%1' "
                                "ORDER BY ScheduleDateTimeDisp, ID LIMIT 1 OFFSET %2")
                                .arg(schedule)
                                .arg(index))
                        .toString();
        }
        // An empty list when the schedule has no entries.
        return rows;
    }

    // Three "Work" entries. The first carries every look and a creation time. The second runs from
    // 11:30 Pm to 12:00 Am, across midnight. The third begins at "09:15 Am", whose leading zero is
    // no planner slot, so export skips it.
    void addEntries()
    {
        // EventFBold and EventFUndr are 1 and italic is left unset, which the export writes as
        // "bold,underline".
        m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                            {"ScheduleDate", "20120305"},
                                            {"ScheduleBeginTime", "9:15 Am"},
                                            {"ScheduleEndTime", "10:00 Am"},
                                            {"ScheduleEvent", "Meeting\nagenda; items, more"},
                                            {"EventBkStrClr", 255},
                                            {"EventTextClr", 65280},
                                            {"EventFont", "Arial"},
                                            {"EventFSize", 10},
                                            {"EventFBold", 1},
                                            {"EventFUndr", 1},
                                            {"DateCreated", "2012-03-01 08:00:00"}});
        m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                            {"ScheduleDate", "20121128"},
                                            {"ScheduleBeginTime", "11:30 Pm"},
                                            {"ScheduleEndTime", "12:00 Am"},
                                            {"ScheduleEvent", "Late"},
                                            {"DateCreated", "2012-11-01 12:00:00"}});
        m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                            {"ScheduleDate", "20121129"},
                                            {"ScheduleBeginTime", "09:15 Am"},
                                            {"ScheduleEndTime", "10:00 Am"},
                                            {"ScheduleEvent", "No slot"}});
    }

private slots:
    // The fixed clock makes the DateCreated of imported rows predictable.
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        m_folder = std::make_unique<TestFolder>();
        m_folder->addRow("Schedule", {{"ScheduleName", "Work"}});
        m_folder->addRow("Schedule", {{"ScheduleName", "Copy"}});
    }

    void cleanup()
    {
        m_folder.reset();
        // Releases the fixed clock only after the folder is gone.
        Clock::setFixed({});
    }

    // Our export read by python3-icalendar: one event per entry, with its times, texts, creation and looks.
    void exportReadByPythonIcalendar()
    {
        addEntries();
        const QString path = m_folder->filePath("out.ics");
        // The lower-case name is still expected to find "Work".
        const ExchangeReport report = ScheduleExchange::exportIcs(connection(), "work", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        // Two written because the "09:15 Am" entry is reported as skipped, not as an error.
        QCOMPARE(report.written, 2);
        QCOMPARE(report.skipped.size(), 1);
        QVERIFY2(report.skipped.first().contains("\"09:15 Am\" is no planner slot"),
                 qPrintable(report.skipped.first()));
        // The script gets the path as its argument. "own" lists the X-VARNADESK properties sorted,
        // so their order in the file does not matter.
        const QJsonDocument read = runPython(QStringLiteral(R"(
import sys, json, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = []
for e in cal.walk('VEVENT'):
    out.append({'summary': str(e['SUMMARY']), 'description': str(e['DESCRIPTION']),
                'start': e.decoded('DTSTART').isoformat(), 'end': e.decoded('DTEND').isoformat(),
                'created': e.decoded('CREATED').isoformat(), 'uid': str(e['UID']),
                'own': sorted(k + '=' + str(v) for k, v in e.items() if k.startswith('X-VARNADESK'))})
print(json.dumps(out))
)"),
                                             {path});
        const QJsonArray events = read.array();
        QCOMPARE(events.size(), 2);
        const QJsonObject first = events[0].toObject();
        QCOMPARE(first["summary"].toString(), "Meeting");
        QCOMPARE(first["description"].toString(), "Meeting\nagenda; items, more");
        QCOMPARE(first["start"].toString(), "2012-03-05T09:15:00");
        QCOMPARE(first["end"].toString(), "2012-03-05T10:00:00");
        QCOMPARE(first["created"].toString(), "2012-03-01T13:00:00+00:00"); // 8:00 in New York
        // These mirror the columns set in addEntries: background 255, text colour 65280, font,
        // size, and the two style flags.
        QCOMPARE(first["own"].toArray().toVariantList(),
                 QVariantList({"X-VARNADESK-BACKGROUND=255", "X-VARNADESK-FONT=Arial", "X-VARNADESK-FONTSIZE=10",
                               "X-VARNADESK-FONTSTYLE=bold,underline", "X-VARNADESK-SCHEDULE=Work",
                               "X-VARNADESK-TEXTCOLOR=65280"}));
        const QJsonObject late = events[1].toObject();
        // An end of 12:00 Am after a later begin is read as midnight of the next day, so the event
        // ends on 2012-11-29.
        QCOMPARE(late["start"].toString(), "2012-11-28T23:30:00");
        QCOMPARE(late["end"].toString(), "2012-11-29T00:00:00");
        // Each exported entry gets a distinct UID.
        QVERIFY(first["uid"].toString() != late["uid"].toString());
    }

    // Our own export imported again gives the same entries, looks and all.
    void ownRoundTripKeepsEntries()
    {
        addEntries();
        const QString path = m_folder->filePath("out.ics");
        QVERIFY(ScheduleExchange::exportIcs(connection(), "Work", path).ok());
        // Imported into "Copy", so the copies can be compared apart from the originals still in
        // "Work".
        const ExchangeReport report = ScheduleExchange::importIcs(connection(), "Copy", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 2);
        // No notes, because every time in our own export already lies on a quarter-hour slot.
        QVERIFY2(report.notes.isEmpty(), qPrintable(report.notes.join('\n')));
        QCOMPARE(entries("Copy"), QStringList({"20120305 9:15 Am-10:00 Am Meeting|agenda; items, more",
                                               "20121128 11:30 Pm-12:00 Am Late"}));
        // "101" is the bold, italic and underline flags run together. DateCreated is the fixed
        // clock's time rather than the exported creation time, and ScheduleDateTimeDisp is built
        // from the entry's date and begin.
        QCOMPARE(
            m_folder
                ->scalar(
                    "SELECT EventBkStrClr || ' ' || EventTextClr || ' ' || EventFont || ' ' || EventFSize || ' ' || "
                    "EventFBold || EventFItalic || EventFUndr || ' ' || ScheduleDateTimeDisp || ' ' || DateCreated "
                    "FROM ScheduleDetail WHERE ScheduleName = 'Copy' AND ScheduleDate = '20120305'")
                .toString(),
            "255 65280 Arial 10 101 2012-03-05 09:15:00 2026-12-12 09:30:00");
    }

    // Events written by python3-icalendar in several forms, placed on the slots of their days (New York time).
    void othersEventsArePlaced()
    {
        const QString path = m_folder->filePath("theirs.ics");
        // The script prints '{}' only so that runPython has JSON to parse; its real output is the
        // file.
        runPython(QStringLiteral(R"(
import sys, datetime, zoneinfo, icalendar
cal = icalendar.Calendar(); cal.add('prodid', '-//test//'); cal.add('version', '2.0')
def event(summary, start, end=None, **more):
    e = icalendar.Event(); e.add('uid', summary); e.add('summary', summary); e.add('dtstart', start)
    if end is not None: e.add('dtend', end)
    for k, v in more.items(): e.add(k, v)
    cal.add_component(e)
berlin = zoneinfo.ZoneInfo('Europe/Berlin')
event('Berlin call', datetime.datetime(2012, 3, 5, 15, 10, tzinfo=berlin), datetime.datetime(2012, 3, 5, 16, 0, tzinfo=berlin))
event('UTC lunch', datetime.datetime(2012, 3, 5, 17, 0, tzinfo=datetime.timezone.utc), datetime.datetime(2012, 3, 5, 18, 0, tzinfo=datetime.timezone.utc), description='with Ann')
event('Holiday', datetime.date(2012, 3, 6), datetime.date(2012, 3, 8))
event('Night shift', datetime.datetime(2012, 3, 9, 22, 0), datetime.datetime(2012, 3, 10, 6, 0))
event('Weekly', datetime.datetime(2012, 3, 12, 8, 0), datetime.datetime(2012, 3, 12, 8, 30), rrule={'freq': 'weekly'})
e = icalendar.Event(); e.add('uid', 'x'); e.add('summary', 'No start'); cal.add_component(e)
open(sys.argv[1], 'wb').write(cal.to_ical())
print('{}')
)"),
                  {path});
        // Berlin 15:10 is 14:10 UTC and 9:10 in New York, which rounds to 9:00. UTC 17:00 becomes
        // 12:00 Pm. The all-day end date of March 8 is exclusive, so the Holiday covers March 6
        // and 7. The floating Night shift splits at midnight into two entries.
        const ExchangeReport report = ScheduleExchange::importIcs(connection(), "Work", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(entries("Work"),
                 QStringList({"20120305 9:00 Am-10:00 Am Berlin call", "20120305 12:00 Pm-1:00 Pm UTC lunch|with Ann",
                              "20120306 12:00 Am-12:15 Am Holiday", "20120307 12:00 Am-12:15 Am Holiday",
                              "20120309 10:00 Pm-12:00 Am Night shift", "20120310 12:00 Am-6:00 Am Night shift",
                              "20120312 8:00 Am-8:30 Am Weekly"}));
        // Seven entries from five events: the Holiday and the Night shift each give two.
        QCOMPARE(report.written, 7);
        // Events are numbered by their position in the file, so the startless sixth event is
        // "event 6".
        QCOMPARE(report.skipped, QStringList{"event 6 (No start) has no start."});
        QCOMPARE(report.notes,
                 QStringList({"event 1 (Berlin call) rounded to quarter-hour slots.",
                              "event 3 (Holiday) lasts all day on 2 days; placed on the first free slot of each.",
                              "event 4 (Night shift) spans 2 days; placed on each.",
                              "event 5 (Weekly) repeats; only its first occurrence was imported."}));
    }

    // All-day events look for a slot no entry of their day begins in yet.
    void allDayEventsTakeFreeSlots()
    {
        // Slot 0 of March 6, the 12:00 Am quarter, is marked as taken before any placement.
        QSet<QString> taken{SchedulePlacement::takenKey(QDate(2012, 3, 6), 0)};
        // Skips the taken slot 0. The second call finding slot 2 shows that this call also adds
        // its own slot to the taken set.
        const SchedulePlacement::Placement first =
            SchedulePlacement::allDay(QDate(2012, 3, 6), QDate(2012, 3, 7), taken);
        // An invalid end date is treated as a one-day event, so only one span is made.
        const SchedulePlacement::Placement second = SchedulePlacement::allDay(QDate(2012, 3, 6), QDate(), taken);
        QCOMPARE(first.spans.front().begin, 1);
        QCOMPARE(second.spans.front().begin, 2);
        QCOMPARE(int(second.spans.size()), 1);
        // 2012 is a leap year, so the two years are 731 days apart; counting the last day too
        // gives 732, above the 366 limit, so nothing is placed.
        const SchedulePlacement::Placement tooLong = SchedulePlacement::timed(
            QDateTime(QDate(2012, 1, 1), QTime(9, 0)), QDateTime(QDate(2014, 1, 1), QTime(9, 0)));
        QVERIFY(tooLong.spans.empty());
        QCOMPARE(tooLong.note, "spans 732 days, more than 366");
    }

    // A file that cannot be read is refused whole, with a message, and nothing is written.
    void hostileFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // A complete event that comes before each fault, so every refusal below happens after
        // something readable was seen.
        const QByteArray good = "BEGIN:VEVENT\r\nUID:1\r\nDTSTART:20120305T090000\r\nSUMMARY:Fine\r\nEND:VEVENT\r\n";
        QTest::newRow("malformed line") << "BEGIN:VCALENDAR\r\n" + good +
                                               "BEGIN:VEVENT\r\nDTSTART:20120305T100000\r\nSUMMARY:x\r\n"
                                               "this is no property\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
                                        << "could not find a property name";
        // The length is given explicitly because the bytes hold a NUL: 17 header bytes plus 4 junk
        // bytes make 21.
        QTest::newRow("binary junk") << QByteArray("BEGIN:VCALENDAR\r\n\x00\x01\x02\xff", 21) << "holds binary data";
        QTest::newRow("vcard") << QByteArray("BEGIN:VCARD\r\nN:a;b\r\nEND:VCARD\r\n")
                               << "it is not an iCalendar file (no BEGIN:VCALENDAR).";
        QTest::newRow("cut short") << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + good
                                   << "its calendar has no END:VCALENDAR; the file may have been cut short.";
        QTest::newRow("no event") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n")
                                  << "holds no event";
        QTest::newRow("last event without END") << "BEGIN:VCALENDAR\r\n" + good +
                                                       "BEGIN:VEVENT\r\nDTSTART:20120305T100000\r\nSUMMARY:Open\r\n"
                                                       "END:VCALENDAR\r\n"
                                                << "its calendar is not complete: a BEGIN line has no END line.";
        QTest::newRow("second calendar cut short")
            << "BEGIN:VCALENDAR\r\n" + good + "END:VCALENDAR\r\nBEGIN:VCALENDAR\r\n" + good
            << "its calendar has no END:VCALENDAR; the file may have been cut short.";
        QTest::newRow("nested too deep")
            << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20120305T100000\r\nSUMMARY:x\r\n" +
                   QByteArray("BEGIN:X-DEEP\r\n").repeated(100000) + QByteArray("END:X-DEEP\r\n").repeated(100000) +
                   "END:VEVENT\r\nEND:VCALENDAR\r\n"
            << "line 19 nests components more than 16 deep.";
        // Events read and stored before the fault are taken back with the rest.
        const QByteArray many = "BEGIN:VCALENDAR\r\n" + good.repeated(2 * 1024 * 1024 / int(good.size()));
        // The last event is malformed, so events from many earlier read pieces must be taken back.
        QTest::newRow("malformed line after 2 MB of events")
            << many +
                   "BEGIN:VEVENT\r\nDTSTART:20120305T100000\r\nthis is no property\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"
            << "could not find a property name";
        // The fault lies outside any event, in the calendar itself.
        QTest::newRow("malformed calendar line after 2 MB of events")
            << many + "this is no property\r\nEND:VCALENDAR\r\n"
            << "could not find a property name";
        // The cut comes only at the very end, after every event has been read.
        QTest::newRow("cut short after 2 MB of events")
            << many << "its calendar has no END:VCALENDAR; the file may have been cut short.";
        // Grown to 300 MB as a sparse file below: refused by its size before a byte is read.
        QTest::newRow("huge file") << "BEGIN:VCALENDAR\r\n" + good + "BEGIN:VEVENT\r\nSUMMARY:"
                                   << "files larger than 256.0 MB";
    }

    void hostileFilesChangeNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        m_folder->writeFile("bad.ics", file);
        // Grows the file without writing data, past the size limit named in the message.
        if (QTest::currentDataTag() == QByteArray("huge file")) {
            QVERIFY(QFile::resize(m_folder->filePath("bad.ics"), qint64(300) * 1024 * 1024));
        }
        const ExchangeReport report = ScheduleExchange::importIcs(connection(), "Work", m_folder->filePath("bad.ics"));
        QVERIFY(!report.ok());
        QVERIFY2(report.error.contains(message), qPrintable(report.error));
        // Counts every schedule, so a partial import into any of them would fail here.
        QCOMPARE(m_folder->count("ScheduleDetail"), 0);
    }

    // The file is read a piece at a time: a line end or a fold split between two pieces joins as it would in one.
    void foldAcrossReadPiecesJoins_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<int>("into"); // how far into the fold's line end the first piece ends
        QTest::newRow("CR LF, between CR and LF") << QByteArray("\r\n") << 1;
        QTest::newRow("CR LF, before the blank") << QByteArray("\r\n") << 2;
        QTest::newRow("CR LF, after the blank") << QByteArray("\r\n") << 3;
        QTest::newRow("LF, before the blank") << QByteArray("\n") << 1;
        QTest::newRow("CR, before the blank") << QByteArray("\r") << 1;
    }

    void foldAcrossReadPiecesJoins()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(int, into);
        // Assumed to equal the reader's piece size; if the two differ, the cut no longer falls
        // inside the fold.
        constexpr qsizetype kPiece = 1024 * 1024; // what the file is read by
        const auto event = [&lineEnd](const QByteArrayList& lines) -> QByteArray {
            return "BEGIN:VEVENT" + lineEnd + lines.join(lineEnd) + lineEnd + "END:VEVENT" + lineEnd;
        };
        const QByteArray head =
            "BEGIN:VCALENDAR" + lineEnd + event({"DTSTART:20120305T090000", "SUMMARY:Pad", "X-PAD:"});
        const QByteArray folded =
            event({"DTSTART:20120306T090000", "SUMMARY:Folded sum" + lineEnd + " mary"}) + "END:VCALENDAR" + lineEnd;
        // Chosen so the first piece ends "into" bytes after "sum". For example, with CR LF and
        // into 2, the cut falls after the CR LF and before the blank that continues the line.
        const qsizetype padding = kPiece - head.size() - (folded.indexOf("sum") + 3 + into);
        const QByteArray file = "BEGIN:VCALENDAR" + lineEnd +
                                event({"DTSTART:20120305T090000", "SUMMARY:Pad", "X-PAD:" + QByteArray(padding, 'x')}) +
                                folded;
        // Confirms the arithmetic: the end of "Folded sum" plus into lands exactly on the piece
        // boundary.
        QCOMPARE(file.indexOf("Folded sum") + 10 + into, kPiece);
        m_folder->writeFile("in.ics", file);
        const ExchangeReport report = ScheduleExchange::importIcs(connection(), "Work", m_folder->filePath("in.ics"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(entries("Work"),
                 QStringList({"20120305 9:00 Am-9:15 Am Pad", "20120306 9:00 Am-9:15 Am Folded summary"}));
    }

    // A file read in blocks of any size imports as one read whole: events, CR LF pairs, folds and letters of two to
    // four bytes cut anywhere by a block's end, and a last line without its line end. A fault found after many blocks
    // takes back every entry stored before it, and the schedule keeps what it held.
    void eventsCutAnywhereImportWhole_data()
    {
        QTest::addColumn<int>("blockBytes");
        QTest::addColumn<bool>("broken");
        // One-byte blocks cut every multibyte letter and every CR LF pair; kBlockBytes is the
        // reader's own default size.
        for (const int size : {1, 2, 3, 7, 64, int(ExchangeFile::kBlockBytes)}) {
            QTest::addRow("blocks of %d", size) << size << false;
        }
        for (const int size : {1, 7}) {
            QTest::addRow("blocks of %d, unreadable end", size) << size << true;
        }
    }

    void eventsCutAnywhereImportWhole()
    {
        QFETCH(int, blockBytes);
        QFETCH(bool, broken);
        addEntries();
        const QStringList before = entries("Work");
        // The events mix CR LF, LF and CR line ends, and letters of two, three and four bytes. The
        // folded " rg €" joins onto "Jö" to give "Jörg €". The second event has no DTEND and gets
        // a single 15-minute slot.
        const QByteArray events = "BEGIN:VEVENT\r\nDTSTART:20120307T090000\r\nDTEND:20120307T093000\r\n"
                                  "SUMMARY:Grüße 😀 an Jö\r\n rg €\r\nEND:VEVENT\n"
                                  "BEGIN:VEVENT\rDTSTART:20120308T140000\rSUMMARY:Zweites\rEND:VEVENT\r\n";
        QByteArray file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events;
        if (broken) {
            // The twenty repeats push the fault many blocks past the first stored events.
            file += events.repeated(20) + "BEGIN:VEVENT\r\nDTSTART:20120309T100000\r\nthis is no property\r\n"
                                          "END:VEVENT\r\n";
        }
        // No line end after the last line, which the reader must still accept.
        file += "END:VCALENDAR";
        m_folder->writeFile("in.ics", file);
        const ExchangeReport report =
            ScheduleExchange::importIcs(connection(), "Work", m_folder->filePath("in.ics"), {}, qint64(blockBytes));
        if (broken) {
            QVERIFY2(report.error.contains("could not find a property name"), qPrintable(report.error));
            // The rows from addEntries are still there and the rolled-back rows are gone.
            QCOMPARE(entries("Work"), before);
            return;
        }
        QVERIFY2(report.ok(), qPrintable(report.error));
        const QStringList expected =
            before + QStringList{"20120307 9:00 Am-9:30 Am Grüße 😀 an Jörg €", "20120308 2:00 Pm-2:15 Pm Zweites"};
        QCOMPARE(entries("Work"), expected);
    }

    // Each event is read on its own, yet finds the time zone its calendar defines, before or after the event; two
    // calendars may give one zone name different offsets. An event that cannot be placed leaves the others alone.
    void eventsFindTheirCalendarsTimeZones()
    {
        // Both calendars use the same TZID. Offsets come from a single STANDARD rule with no
        // summer time.
        const auto zone = [](const QByteArray& offset) -> QByteArray {
            return "BEGIN:VTIMEZONE\r\nTZID:Custom/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                   "TZOFFSETFROM:" +
                   offset + "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
        };
        const auto event = [](const QByteArray& summary) -> QByteArray {
            return "BEGIN:VEVENT\r\nDTSTART;TZID=Custom/Zone:20120305T100000\r\n"
                   "DTEND;TZID=Custom/Zone:20120305T113000\r\nSUMMARY:" +
                   summary + "\r\nEND:VEVENT\r\n";
        };
        // The damaged event comes first. The first calendar defines its zone after its event and
        // the second defines it before. So 10:00 at +05:00 is 05:00 UTC, or 12:00 Am in New York,
        // and 10:00 at -03:00 is 13:00 UTC, or 8:00 Am.
        m_folder->writeFile("in.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:notadate\r\nSUMMARY:Damaged\r\n"
                                      "END:VEVENT\r\n" +
                                          event("Five ahead") + zone("+0500") + "END:VCALENDAR\r\nBEGIN:VCALENDAR\r\n" +
                                          zone("-0300") + event("Three behind") + "END:VCALENDAR\r\n");
        const ExchangeReport report = ScheduleExchange::importIcs(connection(), "Work", m_folder->filePath("in.ics"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        // New York is five hours behind UTC in March before the change to summer time.
        QCOMPARE(entries("Work"),
                 QStringList({"20120305 12:00 Am-1:30 Am Five ahead", "20120305 8:00 Am-9:30 Am Three behind"}));
        // The damaged event is skipped without stopping the other two from being stored.
        QCOMPARE(report.skipped.size(), 1);
        QVERIFY2(report.skipped.first().startsWith("event 1 (Damaged) has no start"),
                 qPrintable(report.skipped.first()));
    }

    void missingScheduleWritesNothing()
    {
        m_folder->writeFile("in.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20120305T090000\r\nSUMMARY:a\r\nEND:"
                                      "VEVENT\r\nEND:VCALENDAR\r\n");
        // "Home" was never created in init, so the import must stop before storing anything.
        const ExchangeReport report = ScheduleExchange::importIcs(connection(), "Home", m_folder->filePath("in.ics"));
        QCOMPARE(report.error, "There is no schedule named \"Home\".");
        QCOMPARE(m_folder->count("ScheduleDetail"), 0);
    }
};

QTEST_GUILESS_MAIN(TestIcsExchange)
#include "tst_ics_exchange.moc"
