/*
 * Checks reminders on planner items through the whole application. An item's context menu sets or
 * clears a reminder, which is stored as a ScheduleReminder row, and a ReminderWatch in the main
 * window shows reminders as they fall due. Each test gets a fresh GuiFixture whose folder holds a
 * "Work" schedule with a standup and a lunch on 14 December 2026. DesktopNotices records notices
 * so the test can read them back. Time is set with Clock::setFixed and with the moment passed to
 * Reminders::setLead, and the watch is advanced by calling check directly, while menus are opened
 * and walked with real mouse and key events.
 */
#include "GuiFixture.h"

#include "core/schedules/DesktopNotices.h"
#include "core/schedules/Reminders.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "core/storage/Database.h"
#include "ui/frame/AddrBook.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/ReminderWatch.h"
#include "ui/schedules/SchdDetl.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Reminders of planner items: set and cleared from the item's context menu, by mouse and by keys, and shown by the
// main window once each, at their time or at the next start.
class TestPlannerReminders : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        DesktopNotices::record();
        m_f->folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Plans"}});
        // The returned entry ids let the tests compare a planner item's tag and find the entry's
        // reminder row.
        m_standup = addEntry("20261214", "9:15 Am", "10:00 Am", "Standup");
        m_lunch = addEntry("20261214", "1:00 Pm", "2:00 Pm", "Lunch");
        globals().CurrentSchedule = QStringLiteral("Work");
    }

    void cleanup()
    {
        m_f.reset();
        // Recording stays on until the fixture has been destroyed.
        DesktopNotices::stopRecording();
    }

    void theRightMouseButtonSetsAndClearsAReminder()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // 9:15 is slot 37 at four slots an hour. Scrolling to slot 36 puts the standup in view, so
        // a click on slot 38 lands on it.
        day->verticalScrollBar()->setValue(36 * DayPlanner::kSlotHeight);
        QMenu* menu = rightClick(day, 38);
        // The right click also selects the item under it, and that item's tag is the standup's
        // entry id.
        QCOMPARE(day->item(day->selectedItem()).tag, m_standup);
        QVERIFY(checked(planner, "ReminderNone"));
        chooseWithMouse(planner, menu, "Reminder15");
        // The row holds the lead in minutes, the due moment and a shown flag. 9:15 less 15 minutes
        // is 9:00 on the same day, and 0 means not yet shown.
        QCOMPARE(storedReminder(m_standup), QStringLiteral("15 2026-12-14 09:00:00 0"));

        menu = rightClick(day, 38);
        // When the menu opens a second time it marks the stored 15-minute choice and no longer
        // marks None.
        QVERIFY(checked(planner, "Reminder15"));
        QVERIFY(!checked(planner, "ReminderNone"));
        chooseWithMouse(planner, menu, "ReminderNone");
        // Choosing None removes the row altogether.
        QCOMPARE(m_f->folder.count("ScheduleReminder"), 0);
    }

    // An item made and not yet saved has no entry for a reminder to belong to.
    void anUnsavedItemOffersNoReminder()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // Slots 70..72 are 17:30 to 18:00, clear of both saved items.
        day->selectSpan(70, 72);
        planner->AddItem1Click();
        // With slot 68 at the top, the new item's slot 70 is in view for the right click.
        day->verticalScrollBar()->setValue(68 * DayPlanner::kSlotHeight);
        rightClick(day, 70);
        // Tag 0 marks an item that has no database entry yet.
        QCOMPARE(day->item(day->selectedItem()).tag, 0);
        QVERIFY(!planner->findChild<QAction*>(QStringLiteral("Reminder1"))->isEnabled());
        // The menu is still open; Escape closes it so the popup does not outlive the test.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }

    void theKeysSetAReminder_data()
    {
        QTest::addColumn<bool>("fromGrid");
        QTest::newRow("Menu key on the planner") << false;
        QTest::newRow("Shift+F10 on the entries") << true;
    }

    void theKeysSetAReminder()
    {
        QFETCH(bool, fromGrid);
        TSchdDetl1* planner = open();
        auto* grid = planner->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        grid->setFocus();
        // A click on the first row, the standup, gives the grid a current row for the keys to move
        // from.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QTest::keyClick(grid, Qt::Key_Down); // the keys make the lunch current, and the planner selects it
        QCOMPARE(planner->planner()->item(planner->planner()->selectedItem()).tag, m_lunch);
        if (fromGrid) {
            // Shift+F10 on the grid opens the same item menu that the Menu key opens on the
            // planner.
            QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            planner->planner()->setFocus();
            QTest::keyClick(planner->planner(), Qt::Key_Menu);
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        walkTo(menu, planner->findChild<QAction*>(QStringLiteral("Reminder1")));
        // Right opens the submenu of the active Reminder1 entry. The submenu appears after the
        // event loop runs, hence QTRY_COMPARE.
        QTest::keyClick(menu, Qt::Key_Right);
        auto* choices = planner->findChild<QMenu*>(QStringLiteral("ReminderMenu"));
        QTRY_COMPARE(QApplication::activePopupWidget(), choices);
        walkTo(choices, planner->findChild<QAction*>(QStringLiteral("Reminder60")));
        // Lunch begins at 13:00, so a 60-minute lead falls due at 12:00. Return picks the choice
        // and closes both menus.
        QTest::keyClick(choices, Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(storedReminder(m_lunch), QStringLiteral("60 2026-12-14 12:00:00 0"));
        QCOMPARE(m_f->folder.count("ScheduleReminder"), 1);
    }

    // A reminder missed while the organiser was closed shows at the start; one that falls due while it runs shows
    // when the watch wakes at its moment; none shows twice.
    void theMainWindowShowsEachReminderOnceAtItsTimeOrAtTheStart()
    {
        // The early call on 12 December, with a reminder at its start, fell due at 9:00 that day,
        // before the main window exists.
        const qint64 missed = addEntry("20261212", "9:00 Am", "9:30 Am", "Early call");
        setReminder(missed, ReminderLead::AtStart, at(12, 8, 0));
        setReminder(m_standup, ReminderLead::Minutes15, at(12, 8, 0));
        // Building the main window starts its watch, which is expected to show only the missed
        // reminder at once. The standup's reminder, due at 9:00 on the 14th, is not shown yet.
        m_f->mainWindow();
        QCOMPARE(shownEvents(), QStringList{"Early call"});
        auto* watch = m_f->mainWindow().findChild<ReminderWatch*>(QStringLiteral("ReminderWatch"));
        QVERIFY(watch);
        // Since nothing falls due within the longest sleep, the watch sleeps for that cap.
        QCOMPARE(watch->timer().interval(), ReminderWatch::kLongestSleepMs);

        // At 8:59:30 on the 14th the standup reminder is 30 seconds away, so check shows nothing
        // and sleeps for 30 seconds.
        Clock::setFixed(at(14, 8, 59).addSecs(30));
        watch->check();
        QCOMPARE(shownEvents(), QStringList{"Early call"});
        QCOMPARE(watch->timer().interval(), 30 * 1000);
        Clock::setFixed(at(14, 9, 0));
        watch->check();
        // At 9:00 the standup reminder falls due. Its notice carries the item's begin, its due
        // moment and a title made of the schedule name, date and begin time.
        QCOMPARE(shownEvents(), QStringList({"Early call", "Standup"}));
        const ReminderNotice standup = DesktopNotices::recorded().back();
        QCOMPARE(standup.begins, at(14, 9, 15));
        QCOMPARE(standup.due, at(14, 9, 0));
        QCOMPARE(standup.title(), QStringLiteral("Work - 12/14/2026 9:15"));
        // A further check at the same moment adds no second notice for the standup.
        watch->check();
        QCOMPARE(shownEvents(), QStringList({"Early call", "Standup"}));

        // A reminder set while the organiser runs wakes the watch at once, to sleep until its moment.
        Clock::setFixed(at(14, 12, 44).addSecs(50));
        // At 12:44:50, lunch at 13:00 with a 15-minute lead falls due at 12:45, 10 seconds away.
        // The watch picks this up without a check call, so the interval is polled.
        setReminder(m_lunch, ReminderLead::Minutes15, Clock::now());
        QTRY_COMPARE(watch->timer().interval(), 10 * 1000);
    }

private:
    TSchdDetl1* open() { return m_f->mainWindow().openPlannerWindow(); }

    // All moments fall in December 2026, the month of the test entries.
    static QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

    // Dates are written as yyyyMMdd text and times as "h:mm Am/Pm" text.
    qint64 addEntry(const QString& day, const QString& begin, const QString& end, const QString& event) const
    {
        return m_f->folder.addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                                     {"ScheduleDate", day},
                                                     {"ScheduleBeginTime", begin},
                                                     {"ScheduleEndTime", end},
                                                     {"ScheduleEvent", event}});
    }

    void setReminder(qint64 entry, ReminderLead lead, const QDateTime& now) const
    {
        QString error;
        // Opens a connection of its own from the folder's connection text; on failure, the error
        // text explains the QVERIFY2 failure.
        const auto db = DatabaseConnection::open(m_f->folder.connectionText(), error);
        QVERIFY2(db, qPrintable(error));
        // An empty string from setLead is the expected result; now is passed through as the moment
        // of setting.
        QCOMPARE(Reminders::setLead(*db, entry, lead, now), QString());
    }

    QString storedReminder(qint64 entry) const
    {
        // Joins lead, due moment and shown flag into one space-separated string with SQL ||, so
        // one compare checks the whole row.
        return m_f->folder
            .scalar("SELECT MinutesBefore || ' ' || DueAt || ' ' || Shown FROM ScheduleReminder WHERE EntryID = " +
                    QString::number(entry))
            .toString();
    }

    static QStringList shownEvents()
    {
        QStringList events;
        // Reduces the recorded notices, in the order they were recorded, to their event text.
        for (const ReminderNotice& notice : DesktopNotices::recorded()) {
            events << notice.event;
        }
        return events;
    }

    static bool checked(QWidget* planner, const char* name)
    {
        // Looks the action up by object name anywhere under the planner window, submenu included.
        return planner->findChild<QAction*>(QString::fromLatin1(name))->isChecked();
    }

    // A right press and release on SLOT, sent to the window as the user's are: the press opens the menu.
    static QMenu* rightClick(DayPlanner* day, int slot)
    {
        // The press goes to the top-level QWindow rather than to the viewport, so it passes
        // through Qt's normal dispatch, where the right press opens the menu before the release
        // arrives.
        QWindow* window = day->window()->windowHandle();
        const QPoint inArea(DayPlanner::kSideBar + 20, day->slotTop(slot) + DayPlanner::kSlotHeight / 2);
        // Maps the point from viewport coordinates through global coordinates to window
        // coordinates.
        const QPoint point = window->mapFromGlobal(day->viewport()->mapToGlobal(inArea));
        QTest::mousePress(window, Qt::RightButton, {}, point);
        QTest::mouseRelease(window, Qt::RightButton, {}, point);
        // Null when no popup opened.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    static void chooseWithMouse(QWidget* planner, QMenu* menu, const char* choice)
    {
        QVERIFY(menu);
        auto* reminder = planner->findChild<QAction*>(QStringLiteral("Reminder1"));
        QVERIFY(reminder->isEnabled());
        // Clicking Reminder1 opens its submenu instead of closing the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reminder).center());
        auto* choices = planner->findChild<QMenu*>(QStringLiteral("ReminderMenu"));
        QTRY_COMPARE(QApplication::activePopupWidget(), choices);
        auto* action = planner->findChild<QAction*>(QString::fromLatin1(choice));
        // Clicking the choice closes both the submenu and its parent menu, as the last check
        // confirms.
        QTest::mouseClick(choices, Qt::LeftButton, {}, choices->actionGeometry(action).center());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Presses Down in MENU until ACTION is the active one, as a user reading the menu would.
    static void walkTo(QMenu* menu, QAction* action)
    {
        // The loop makes at most one press more than the menu has actions. An action that never
        // becomes active therefore ends the loop and fails the compare instead of looping forever.
        for (int press = 0; press <= menu->actions().size() && menu->activeAction() != action; ++press) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QCOMPARE(menu->activeAction(), action);
    }

    std::unique_ptr<GuiFixture> m_f;
    // Entry ids of the two entries added in init.
    qint64 m_standup = 0;
    qint64 m_lunch = 0;
};

QTEST_MAIN(TestPlannerReminders)
#include "tst_planner_reminders.moc"
