/*
 * Drives the Reminders functions against a file in a fresh TestFolder made for each test. setLead
 * stores a lead on a ScheduleDetail row and returns an error text. takeDue hands out the notices
 * due by a given moment and marks them shown. nextDue reports the earliest unshown moment. Every
 * test passes "now" explicitly through at(), so no result depends on the clock. Checks on the file
 * itself go through TestFolder's own queries rather than Reminders, and takeInNewSession takes
 * notices on a thread of its own to act as a later start of the program.
 */
#include "TestFolder.h"

#include "core/schedules/PlannerRows.h"
#include "core/schedules/Reminders.h"
#include "core/schedules/TimeSlots.h"
#include "core/storage/DataSet.h"
#include "core/storage/Database.h"

#include <QTest>

#include <thread>

// Reminders of planner entries on a real file: when they fall due, that each shows once, in this session or the
// next, and that they follow their entries whoever moves or deletes them.
class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. It makes a new folder and the 9:00 Am
    // entry on 14 December 2026 that most tests set their reminders on.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // The event text holds <, > and &, so the notice test can check that it comes back exactly
        // as stored.
        m_entry = addEntry("20261214", "9:00 Am", "Dentist <Dr. Ho> & son");
    }

    void cleanup()
    {
        // The data set is released before the folder that holds the file it has open.
        m_rows.reset();
        m_folder.reset();
    }

    // Each due moment is the entry's start, 14 December 9:00, minus the lead. For example, 15
    // minutes gives 8:45 and one day gives 13 December 9:00.
    void aDueReminderIsShownOnceWithTheEntrysTimeAndText_data()
    {
        QTest::addColumn<ReminderLead>("lead");
        QTest::addColumn<QDateTime>("due");
        QTest::newRow("at start") << ReminderLead::AtStart << at(14, 9, 0);
        QTest::newRow("5 minutes") << ReminderLead::Minutes5 << at(14, 8, 55);
        QTest::newRow("15 minutes") << ReminderLead::Minutes15 << at(14, 8, 45);
        QTest::newRow("30 minutes") << ReminderLead::Minutes30 << at(14, 8, 30);
        QTest::newRow("1 hour") << ReminderLead::Hour << at(14, 8, 0);
        QTest::newRow("1 day") << ReminderLead::Day << at(13, 9, 0);
    }

    void aDueReminderIsShownOnceWithTheEntrysTimeAndText()
    {
        QFETCH(ReminderLead, lead);
        QFETCH(QDateTime, due);
        // An empty text means success. The last argument is the moment the lead is set, two days
        // before the entry, so every due moment still lies ahead.
        QCOMPARE(Reminders::setLead(db(), m_entry, lead, at(12, 9, 30)), QString());
        QCOMPARE(Reminders::leadOf(db(), m_entry, m_error), lead);
        // One second early yields nothing, and the due moment itself yields the notice, so a
        // reminder is due from its exact second on.
        QVERIFY(take(due.addSecs(-1)).empty());
        QCOMPARE(next(), std::optional<QDateTime>(due));
        const std::vector<ReminderNotice> shown = take(due);
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].entry, m_entry);
        QCOMPARE(shown[0].begins, at(14, 9, 0));
        QCOMPARE(shown[0].due, due);
        QCOMPARE(shown[0].event, QStringLiteral("Dentist <Dr. Ho> & son"));
        // title() joins the schedule name, the day as month/day/year and the start in 24-hour
        // form, even though the row stores "9:00 Am".
        QCOMPARE(shown[0].title(), QStringLiteral("Work - 12/14/2026 9:00"));
        // An hour later nothing more comes and nextDue is empty: the first take marked the notice
        // shown, as the Shown column of 1 confirms.
        QVERIFY(take(due.addSecs(3600)).empty());
        QCOMPARE(next(), std::nullopt);
        QCOMPARE(m_folder->scalar("SELECT Shown FROM ScheduleReminder").toInt(), 1);
    }

    void aReminderMissedWhileClosedShowsOnceAtTheNextStart()
    {
        // These are two entries on the same day. Fifteen minutes before 9:00 is due at 8:45, and
        // an hour before 3:00 Pm is due at 14:00.
        const qint64 later = addEntry("20261214", "3:00 Pm", "Call Ann");
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::Minutes15, at(12, 9, 30)), QString());
        QCOMPARE(Reminders::setLead(db(), later, ReminderLead::Hour, at(12, 9, 30)), QString());
        // At noon only the 8:45 reminder has passed; the 14:00 one is still ahead, so a single
        // late notice shows.
        const std::vector<ReminderNotice> atStart = takeInNewSession(at(14, 12, 0));
        QCOMPARE(int(atStart.size()), 1);
        QCOMPARE(atStart[0].event, QStringLiteral("Dentist <Dr. Ho> & son"));
        QCOMPARE(atStart[0].due, at(14, 8, 45));
        // A further start at 13:00 gets nothing, because the shown mark written in the earlier
        // session is read back in this one.
        QVERIFY(takeInNewSession(at(14, 13, 0)).empty());
        // By 16:00 the 14:00 reminder is overdue, and it shows once, late.
        const std::vector<ReminderNotice> afternoon = takeInNewSession(at(14, 16, 0));
        QCOMPARE(int(afternoon.size()), 1);
        QCOMPARE(afternoon[0].event, QStringLiteral("Call Ann"));
        QVERIFY(takeInNewSession(at(15, 9, 0)).empty());
    }

    void aFileIsNotWrittenUntilItsFirstReminderIsSet()
    {
        // These are the file's bytes before the calls that must not write, for comparison
        // afterwards.
        const QByteArray before = m_folder->readFile(QStringLiteral("Tolvamer.Mdb"));
        QVERIFY(take(at(20, 0, 0)).empty());
        QCOMPARE(next(), std::nullopt);
        QCOMPARE(Reminders::leadOf(db(), m_entry, m_error), ReminderLead::None);
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::None, at(12, 9, 30)), QString());
        QCOMPARE(m_error, QString());
        QCOMPARE(m_folder->readFile(QStringLiteral("Tolvamer.Mdb")), before);
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::Minutes30, at(12, 9, 30)), QString());
        // The first real lead creates four schema objects named ScheduleReminder-something.
        // sqlite_master lists tables, indexes and triggers alike.
        QCOMPARE(m_folder->count("sqlite_master", "name LIKE 'ScheduleReminder%'"), 4);
        // The stored row keeps the lead in minutes, the due moment as text with seconds, and Shown
        // 0: 9:00 less 30 minutes is 08:30:00.
        QCOMPARE(m_folder
                     ->scalar("SELECT MinutesBefore || ' ' || DueAt || ' ' || Shown FROM ScheduleReminder "
                              "WHERE EntryID = " +
                              QString::number(m_entry))
                     .toString(),
                 QStringLiteral("30 2026-12-14 08:30:00 0"));
        // Setting None again deletes the row rather than keeping one with an empty lead.
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::None, at(12, 9, 30)), QString());
        QCOMPARE(m_folder->count("ScheduleReminder"), 0);
    }

    void aReminderThatCannotBeSetLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("error");
        // "9:07 Am" is not one of the quarter-hour slot texts, so the entry has no start to count
        // from.
        QTest::newRow("no slot time") << "9:07 Am" << false
                                      << "The schedule entry has no start time (9:07 Am on 20261214) that a "
                                         "reminder can count from.";
        QTest::newRow("deleted entry") << "9:00 Am" << true
                                       << "The schedule entry is no longer there: another window or program "
                                          "deleted it.";
    }

    // A failing setLead returns its error text, and the file is left without even the reminder
    // table.
    void aReminderThatCannotBeSetLeavesTheFileAsItWas()
    {
        QFETCH(QString, begin);
        QFETCH(bool, deleted);
        QFETCH(QString, error);
        const qint64 entry = addEntry("20261214", begin, "Odd");
        if (deleted) {
            // The row is deleted behind Reminders' back after its ID was taken, so setLead meets
            // an ID with no row.
            m_folder->execute("DELETE FROM ScheduleDetail WHERE ID = " + QString::number(entry));
        }
        QCOMPARE(Reminders::setLead(db(), entry, ReminderLead::Minutes5, at(12, 9, 30)), error);
        QCOMPARE(m_folder->count("sqlite_master", "name LIKE 'ScheduleReminder%'"), 0);
    }

    // Deletes come from the planner's data set, the exchange tool and other programs on their own connections.
    void deletingAnEntryDeletesItsReminder_data()
    {
        QTest::addColumn<bool>("byDataSet");
        QTest::newRow("the planner's data set") << true;
        QTest::newRow("plain SQL of another program") << false;
    }

    void deletingAnEntryDeletesItsReminder()
    {
        QFETCH(bool, byDataSet);
        // A second entry with its own reminder shows that the delete removes only the deleted
        // entry's reminder.
        const qint64 kept = addEntry("20261214", "3:00 Pm", "Call Ann");
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::Minutes15, at(12, 9, 30)), QString());
        QCOMPARE(Reminders::setLead(db(), kept, ReminderLead::Minutes15, at(12, 9, 30)), QString());
        if (byDataSet) {
            DataSet& rows = open();
            QVERIFY(rows.locate({QStringLiteral("ID")}, {m_entry}, DataSet::Match::Exact));
            // remove() deletes the row the data set is positioned on, which open() and locate left
            // at m_entry.
            QVERIFY(rows.remove());
        } else {
            // Only the folder's own SQL runs here, with no planner code involved. The reminder
            // still goes, so the file itself drops it along with the entry.
            m_folder->execute("DELETE FROM ScheduleDetail WHERE ID = " + QString::number(m_entry));
        }
        QCOMPARE(m_folder->count("ScheduleReminder"), 1);
        QCOMPARE(m_folder->scalar("SELECT EntryID FROM ScheduleReminder").toLongLong(), kept);
        // At 23:00 both reminders of 14 December would be past; only the kept entry's one shows.
        const std::vector<ReminderNotice> shown = take(at(14, 23, 0));
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].entry, kept);
    }

    void movingAnEntryMovesItsReminder_data()
    {
        QTest::addColumn<bool>("byPlanner");
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QDateTime>("due"); // invalid: never shown
        // Slots are quarter hours from midnight, so 44 is 11:00 and the 15-minute reminder is due
        // at 10:45. Slot 36 is 9:00 and slot 60 is 15:00. Moving to the 13th puts 8:45 before
        // "now", hence the invalid moment.
        QTest::newRow("later, by plain SQL") << false << false << QDate(2026, 12, 14) << 44 << at(14, 10, 45);
        QTest::newRow("another day, by the planner") << true << false << QDate(2026, 12, 16) << 36 << at(16, 8, 45);
        QTest::newRow("after it was shown, later") << false << true << QDate(2026, 12, 14) << 60 << at(14, 14, 45);
        QTest::newRow("into the past") << true << false << QDate(2026, 12, 13) << 36 << QDateTime();
    }

    void movingAnEntryMovesItsReminder()
    {
        QFETCH(bool, byPlanner);
        QFETCH(bool, shownBefore);
        QFETCH(QDate, day);
        QFETCH(int, slot);
        QFETCH(QDateTime, due);
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::Minutes15, at(12, 9, 30)), QString());
        // With shownBefore, "now" is the due moment 8:45, so the notice is taken before the move;
        // otherwise "now" is 8:00, before anything is due.
        const QDateTime now = shownBefore ? at(14, 8, 45) : at(14, 8, 0);
        QCOMPARE(int(take(now).size()), shownBefore ? 1 : 0);
        if (byPlanner) {
            DataSet& rows = open();
            // itemOf reads the current row as a PlannerItem with slot numbers for begin and end.
            // Keeping end minus begin moves the entry without changing its length.
            PlannerItem item = *PlannerRows::itemOf(rows);
            item.end = slot + (item.end - item.begin);
            item.begin = slot;
            QCOMPARE(PlannerRows::save(rows, item, QStringLiteral("Work"), day), QString());
        } else {
            // This direct update rewrites only the start text, using the twelve-hour form the rows
            // store.
            m_folder->execute(QStringLiteral("UPDATE ScheduleDetail SET ScheduleBeginTime = '%1' WHERE ID = %2")
                                  .arg(TimeSlots::twelveHour().at(slot))
                                  .arg(m_entry));
        }
        // Nothing is due at "now" after the move. In the "after it was shown" row, the notice
        // still comes again at its new moment, 14:45.
        QVERIFY(take(now).empty());
        QCOMPARE(next(), due.isValid() ? std::optional<QDateTime>(due) : std::nullopt);
        if (!due.isValid()) {
            QVERIFY(take(at(20, 0, 0)).empty());
            return;
        }
        QVERIFY(take(due.addSecs(-1)).empty());
        const std::vector<ReminderNotice> shown = take(due);
        QCOMPARE(int(shown.size()), 1);
        // The notice's start is its due moment plus the 15-minute lead, so the start and the due
        // moment moved together.
        QCOMPARE(shown[0].begins, due.addSecs(15 * 60));
        // A day later nothing remains: the moved reminder shows once.
        QVERIFY(take(due.addDays(1)).empty());
    }

    // A reminder set on an entry already under way is kept, but a reminder warns ahead: it is never shown.
    void aReminderWhoseMomentHasPassedIsNeverShown()
    {
        // It is set at 8:30 with an hour's lead, so its due moment of 8:00 is already past when it
        // is set.
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::Hour, at(14, 8, 30)), QString());
        QCOMPARE(Reminders::leadOf(db(), m_entry, m_error), ReminderLead::Hour);
        // Even taken at the moment it was set, it yields nothing, and nextDue skips it.
        QVERIFY(take(at(14, 8, 30)).empty());
        QCOMPARE(next(), std::nullopt);
    }

    void aProtectedFileKeepsItsRemindersUnreadable()
    {
        // This replaces init's folder with one opened with a key text. init's entry went with the
        // old file, hence the new entry.
        m_folder = std::make_unique<TestFolder>(QStringLiteral("reminder-secret"));
        m_entry = addEntry("20261214", "9:00 Am", "Dentist");
        QCOMPARE(Reminders::setLead(db(), m_entry, ReminderLead::Minutes15, at(12, 9, 30)), QString());
        QCOMPARE(Reminders::leadOf(db(), m_entry, m_error), ReminderLead::Minutes15);
        const QByteArray bytes = m_folder->readFile(QStringLiteral("Tolvamer.Mdb"));
        // Neither the table name nor the due text appears in the raw bytes, as they would in a
        // plain SQLite file.
        QVERIFY(!bytes.contains("ScheduleReminder"));
        QVERIFY(!bytes.contains("2026-12-14 08:45:00"));
        // A new session can still read the reminder through the key and show it at 8:45.
        QCOMPARE(int(takeInNewSession(at(14, 8, 45)).size()), 1);
    }

private:
    // Every moment in these tests falls in December 2026; only the day, hour and minute vary.
    static QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

    // Adds a Work entry ending at 10:00 Am through TestFolder and returns the new row's ID.
    qint64 addEntry(const QString& day, const QString& begin, const QString& event) const
    {
        return m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                                   {"ScheduleDate", day},
                                                   {"ScheduleBeginTime", begin},
                                                   {"ScheduleEndTime", "10:00 Am"},
                                                   {"ScheduleEvent", event}});
    }

    // Opens the folder's connection text. A failure aborts the whole run, since there is no
    // connection to hand back by reference.
    DatabaseConnection& db()
    {
        QString error;
        const auto connection = DatabaseConnection::open(m_folder->connectionText(), error);
        if (!connection) {
            qFatal("%s", qPrintable(error));
        }
        return *connection; // the thread keeps its connections open
    }

    // Wraps takeDue and turns any error text into a fatal abort, so tests compare only the
    // notices.
    std::vector<ReminderNotice> take(const QDateTime& now)
    {
        QString error;
        std::vector<ReminderNotice> shown = Reminders::takeDue(db(), now, error);
        if (!error.isEmpty()) {
            qFatal("%s", qPrintable(error));
        }
        return shown;
    }

    // Wraps nextDue the same way. An empty optional means no unshown reminder lies ahead.
    std::optional<QDateTime> next()
    {
        QString error;
        const std::optional<QDateTime> moment = Reminders::nextDue(db(), error);
        if (!error.isEmpty()) {
            qFatal("%s", qPrintable(error));
        }
        return moment;
    }

    // A later start of the organiser: the file opened anew, on a connection of its own.
    std::vector<ReminderNotice> takeInNewSession(const QDateTime& now)
    {
        std::vector<ReminderNotice> shown;
        // The thread is joined before returning, so its write into shown has finished before the
        // vector is returned.
        std::thread([this, &shown, now] { shown = take(now); }).join();
        return shown;
    }

    // Replaces any earlier data set and opens ScheduleDetail sorted by name, day and start text.
    // It leaves the set positioned on m_entry; a failed open or locate aborts.
    DataSet& open()
    {
        m_rows = std::make_unique<DataSet>();
        m_rows->setConnectionString(m_folder->connectionText());
        m_rows->setTableName(QStringLiteral("ScheduleDetail"));
        m_rows->setSort(QStringLiteral("ScheduleName;ScheduleDate;ScheduleBeginTime"));
        if (!m_rows->open() || !m_rows->locate({QStringLiteral("ID")}, {m_entry}, DataSet::Match::Exact)) {
            qFatal("%s", qPrintable(m_rows->lastError()));
        }
        return *m_rows;
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<DataSet> m_rows;
    qint64 m_entry = 0;
    // Receives leadOf's error text, which the tests expect to stay empty.
    QString m_error;
};

QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
