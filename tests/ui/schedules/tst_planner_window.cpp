/*
 * Drives the schedule planner window TSchdDetl1 as a user would, through its buttons, grid, date
 * picker, calendar, planner widget and the prompts and dialogs it raises. It checks both the
 * widgets and the rows saved in the folder's database. Each test gets a fresh GuiFixture with four
 * schedules and four "Work" entries on three dates, and opens the planner through the main window.
 * Answers to yes/no prompts are queued with Prompts::queueAnswer before the action that asks, and
 * dialogs are handled by lambdas queued with ModalDialog::queue. Mouse events go to the planner's
 * viewport, or to the window's QWindow where a right click has to open a menu.
 */
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/common/Choosers.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/PlannerCalendar.h"
#include "ui/schedules/SchdDetl.h"
#include "ui/schedules/SchdMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWindow>

// The schedule planner window, driven by its controls.
class TestPlannerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // Sorted by name, Work is third of the four schedules, and the progress bar checks rest on
        // that position.
        for (const char* schedule : {"Garden", "Home", "Work", "Zoo"}) {
            m_f->folder.addRow("Schedule", {{"ScheduleName", schedule}, {"ScheduleDesc", "Plans"}});
        }
        // The entries are given out of date order. 20120305 holds two entries, Standup at 9:15 Am
        // and Lunch at 1:00 Pm.
        const QList<QStringList> entries{{"20121128", "9:00 Am", "10:00 Am", "Review"},
                                         {"20120305", "9:15 Am", "10:00 Am", "Standup"},
                                         {"20120305", "1:00 Pm", "2:00 Pm", "Lunch"},
                                         {"20120701", "12:00 Pm", "12:30 Pm", "Picnic"}};
        for (const QStringList& entry : entries) {
            m_f->folder.addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                                  {"ScheduleDate", entry[0]},
                                                  {"ScheduleBeginTime", entry[1]},
                                                  {"ScheduleEndTime", entry[2]},
                                                  {"ScheduleEvent", entry[3]}});
        }
        // The lower-case "work" still opens the "Work" schedule, as the first test checks.
        globals().CurrentSchedule = QStringLiteral("work");
    }

    void cleanup() { m_f.reset(); }

    void opensOnTheEarliestDayOfTheSchedule()
    {
        TSchdDetl1* planner = open();
        // The window opens on the earliest date of the schedule, 20120305, even though the
        // 20121128 review was added first.
        QCOMPARE(planner->scheduleName(), QStringLiteral("Work"));
        QCOMPARE(planner->planner()->title(), QStringLiteral("    Work - 03/05/2012"));
        QCOMPARE(planner->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), QDate(2012, 3, 5));
        // The planner shows the two items of that day, while the grid lists all four entries of
        // the schedule.
        QCOMPARE(planner->planner()->itemCount(), 2);
        QCOMPARE(planner->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(), 4);
        // dates lists each date once, in ascending order, and the calendar marks the other dates
        // as well.
        QCOMPARE(planner->dates(), QStringList({"20120305", "20120701", "20121128"}));
        QVERIFY(planner->findChild<PlannerCalendar*>()->isMarked(QDate(2012, 7, 1)));
        // The expected values follow the schedule's place among the four names, counted from zero
        // and taken over three. Work is 2 of 3, giving 67; Home, in the find test, is 1 of 3,
        // giving 33.
        QCOMPARE(planner->findChild<QProgressBar*>(QStringLiteral("TProgressFill1"))->value(), 67);
        QCOMPARE(planner->windowTitle(), QStringLiteral("Schedule - Work"));
    }

    // A day without items opens on the morning's working hours rather than at midnight.
    void anEmptyDayOpensAtEight()
    {
        globals().CurrentSchedule = QStringLiteral("Garden");
        TSchdDetl1* planner = open();
        QCOMPARE(planner->planner()->itemCount(), 0);
        // 8 * 4 is the 8:00 slot at four slots an hour, and it sits first under the header.
        QCOMPARE(planner->planner()->slotAt(DayPlanner::kHeader), 8 * 4);
        QCOMPARE(planner->planner()->slotTop(8 * 4), DayPlanner::kHeader);
    }

    // A day with a single item opens with the item in sight, not at midnight.
    void aDayWithOneItemOpensOnIt()
    {
        TSchdDetl1* planner = open();
        // The picnic begins at 12:00 Pm, slot 48. The checks require that slot's full height to
        // lie between the header and the bottom of the viewport.
        planner->PlannerDatePicker1Change(QDate(2012, 7, 1));
        QCOMPARE(planner->planner()->itemCount(), 1);
        const DayPlanner* day = planner->planner();
        QVERIFY(day->slotTop(12 * 4) >= DayPlanner::kHeader);
        QVERIFY(day->slotTop(12 * 4) + DayPlanner::kSlotHeight <= day->viewport()->height());
    }

    void theDateButtonStepsThroughTheDates()
    {
        TSchdDetl1* planner = open();
        QStringList shown;
        // Each press moves to the next date, and after the last, 20121128, it wraps to the first.
        // Four presses from 20120305 therefore end on 20120701.
        for (int press = 0; press < 4; ++press) {
            GuiFixture::click(planner, QStringLiteral("TSwitchBtn"));
            shown << planner->dayKey();
        }
        QCOMPARE(shown, QStringList({"20120701", "20121128", "20120305", "20120701"}));
        // 20120701 holds only the picnic.
        QCOMPARE(planner->planner()->itemCount(), 1);
    }

    void findSelectsTheFirstScheduleBeginningWithTheText()
    {
        TSchdDetl1* planner = open();
        // The queued lambda runs on the next modal dialog, the search opened by TFindBtn below, so
        // it has to be queued before the click.
        ModalDialog::queue([](QDialog& search) {
            QCOMPARE(search.windowTitle(), QStringLiteral("Search for Schedule Name"));
            // "ho" matches "Home" despite the case, and Home is the first name that begins with
            // it.
            search.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ho"));
            GuiFixture::click(&search, QStringLiteral("OKBtn1"));
        });
        GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        QCOMPARE(planner->scheduleName(), QStringLiteral("Home"));
        QCOMPARE(globals().SearchText, QStringLiteral("ho"));
        // The progress bar follows the newly chosen schedule.
        QCOMPARE(planner->findChild<QProgressBar*>(QStringLiteral("TProgressFill1"))->value(), 33);
    }

    void theSearchDialogKeepsItsTextAndHandsItOverAsTyped()
    {
        TSchdDetl1* planner = open();
        ModalDialog::queue([](QDialog& search) {
            auto* text = search.findChild<QLineEdit*>(QStringLiteral("Text1"));
            // The spaces are kept, so " zo " does not match "Zoo" and the schedule stays Work.
            text->setText(QStringLiteral(" zo "));
            // Return in the text box acts as OK.
            QTest::keyClick(text, Qt::Key_Return);
        });
        GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        QCOMPARE(globals().SearchText, QStringLiteral(" zo "));
        QCOMPARE(planner->scheduleName(), QStringLiteral("Work"));
        // On the next search, the dialog opens with the text stored from last time.
        ModalDialog::queue([](QDialog& search) {
            QCOMPARE(search.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral(" zo "));
            GuiFixture::click(&search, QStringLiteral("CancelBtn"));
        });
        GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        // Cancel empties the stored search text.
        QCOMPARE(globals().SearchText, QString());
    }

    void theDeleteButtonEmptiesTheScheduleSoItCanBeDeleted()
    {
        TSchdDetl1* planner = open();
        // The yes is queued before the click that asks for it.
        Prompts::queueAnswer(true);
        GuiFixture::click(planner, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Schedule Detail Record - Work ?"});
        // All four entries belonged to Work, so its detail rows are all gone.
        QCOMPARE(m_f->folder.count("ScheduleDetail"), 0);
        TSchdMain1* schedules = ::windowOf<TSchdMain1>(m_f->mainWindow());
        schedules->show();
        // In the sorted list, Last reaches Zoo and Previous steps back to Work. The second yes
        // then lets the now empty schedule be deleted.
        GuiFixture::click(schedules, QStringLiteral("TLastBtn"));
        GuiFixture::click(schedules, QStringLiteral("TPreviousBtn"));
        Prompts::queueAnswer(true);
        GuiFixture::click(schedules, QStringLiteral("TDeleteBtn"));
        QCOMPARE(m_f->folder.count("Schedule", "ScheduleName = 'Work'"), 0);
    }

    void anAddedItemIsSavedOnlyWhenTheUserSaysYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void anAddedItemIsSavedOnlyWhenTheUserSaysYes()
    {
        QFETCH(bool, yes);
        TSchdDetl1* planner = open();
        // Slots 60..62 are 15:00 to 15:30, free of the day's items.
        planner->planner()->selectSpan(60, 62);
        // The added item lives only in the planner until it is saved; changed reports that unsaved
        // state.
        planner->AddItem1Click();
        QVERIFY(planner->changed());
        Prompts::queueAnswer(yes);
        // Closing the planner's parent window asks whether to save.
        planner->parentWidget()->close();
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Work ?"});
        // The new entry, with its begin written as "3:00 Pm", reaches the database only after a
        // yes.
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleBeginTime = '3:00 Pm'"), yes ? 1 : 0);
        NavigationModel* tree = m_f->mainWindow().scheduleTree();
        // The schedule tree in the main window gains a child for the saved entry, going from four
        // to five.
        QCOMPARE(tree->childCount(tree->findTop(QStringLiteral("Work"))), yes ? 5 : 4);
    }

    void aMovedItemSavesInPlaceAndAChangedDayAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("nextDay");
        // Each row leaves the changed day a different way and names the day expected afterwards.
        QTest::newRow("picker") << "picker"
                                << "20120701";
        QTest::newRow("Date button") << "Date button"
                                     << "20120701";
        QTest::newRow("Find") << "Find"
                              << "20130101";
    }

    // The changed day is saved under the date it was loaded for, whatever way the user leaves it.
    void aMovedItemSavesInPlaceAndAChangedDayAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(QString, nextDay);
        // A Zoo entry on 20130101 gives the Find row a schedule and a day to switch to, and it is
        // why the total below is five.
        m_f->folder.addRow("ScheduleDetail", {{"ScheduleName", "Zoo"},
                                              {"ScheduleDate", "20130101"},
                                              {"ScheduleBeginTime", "8:00 Am"},
                                              {"ScheduleEvent", "Feeding"}});
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // The larger size keeps the standup's slots in the viewport for the drag.
        day->resize(500, 2200);
        // 9:15 is slot 37.
        QCOMPARE(day->item(itemNamed(day, "Standup")).begin, 37);
        QWidget* area = day->viewport();
        // 8 pixels below the slot's top, which stays within the slot.
        const auto at = [day](int slot) { return QPoint(DayPlanner::kSideBar + 20, day->slotTop(slot) + 8); };
        // Pressing on slot 38 and releasing on 42 moves the item four slots, from 9:15 to 10:15,
        // and it keeps its length, so it ends at 11:00.
        QTest::mousePress(area, Qt::LeftButton, {}, at(38));
        QTest::mouseMove(area, at(42));
        QTest::mouseRelease(area, Qt::LeftButton, {}, at(42));
        QVERIFY(planner->changed());
        Prompts::queueAnswer(true);
        // Every way of leaving the day has to ask to save first, and the queued yes answers it.
        if (how == u"picker") {
            planner->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2012, 7, 1));
        } else if (how == u"Date button") {
            GuiFixture::click(planner, QStringLiteral("TSwitchBtn"));
        } else {
            ModalDialog::queue([](QDialog& search) {
                search.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("zo"));
                GuiFixture::click(&search, QStringLiteral("OKBtn1"));
            });
            GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        }
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Work ?"});
        // After saving, the window has moved on to the new day.
        QCOMPARE(planner->dayKey(), nextDay);
        // Four Work entries plus the Zoo entry: the save updated rows and added none.
        QCOMPARE(m_f->folder.count("ScheduleDetail"), 5);
        // The moved standup is saved under 20120305, the day it was loaded for, with its new
        // times.
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleName = 'Work' AND ScheduleDate = '20120305' AND "
                                                     "ScheduleEvent = 'Standup' AND ScheduleBeginTime = '10:15 Am' AND "
                                                     "ScheduleEndTime = '11:00 Am'"),
                 1);
        // The unmoved lunch keeps its times.
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleName = 'Work' AND ScheduleDate = '20120305' AND "
                                                     "ScheduleEvent = 'Lunch' AND ScheduleBeginTime = '1:00 Pm'"),
                 1);
        // Nothing from the old day is written under the day the window moved to.
        QCOMPARE(m_f->folder.count("ScheduleDetail", QStringLiteral("ScheduleDate = '%1' AND ScheduleEvent IN "
                                                                    "('Standup', 'Lunch')")
                                                         .arg(nextDay)),
                 0);
    }

    // A saved item of 11:00 to 13:15 in the middle of the view, pressed in its body or at an edge and dragged half
    // an hour down: the press decides move or resize as the user saw it, though making the item's row current
    // scrolls the view.
    void aDragOnAnItemInTheMiddleOfTheViewKeepsWhatThePressChose_data()
    {
        QTest::addColumn<int>("pressSlot");
        QTest::addColumn<int>("offset"); // pixels below the slot's top
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        // A press in the body moves both ends by the two-slot drag, so 11:00-1:15 Pm becomes
        // 11:30-1:45 Pm.
        QTest::newRow("body moves") << 48 << DayPlanner::kSlotHeight / 2 << "11:30 Am"
                                    << "1:45 Pm";
        // Two pixels below the top of slot 44, the item's first slot, catch the top edge. Only the
        // begin moves, to slot 46, which is 11:30.
        QTest::newRow("top edge resizes the begin") << 44 << 2 << "11:30 Am"
                                                    << "1:15 Pm";
        // Three pixels above the bottom of slot 52, the item's last slot, catch the bottom edge.
        // The end moves from 53 to 55, which is 1:45 Pm.
        QTest::newRow("bottom edge resizes the end") << 52 << DayPlanner::kSlotHeight - 3 << "11:00 Am"
                                                     << "1:45 Pm";
    }

    void aDragOnAnItemInTheMiddleOfTheViewKeepsWhatThePressChose()
    {
        QFETCH(int, pressSlot);
        QFETCH(int, offset);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        // 20120101 is earlier than the other entries, so the planner opens on this meeting's day.
        m_f->folder.addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                              {"ScheduleDate", "20120101"},
                                              {"ScheduleBeginTime", "11:00 Am"},
                                              {"ScheduleEndTime", "1:15 Pm"},
                                              {"ScheduleEvent", "Meeting"}});
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // 11:00 is slot 44.
        QCOMPARE(day->item(itemNamed(day, "Meeting")).begin, 44);
        // A viewport of 26 slots under the header, scrolled to slot 36, shows slots 36 to 61. The
        // meeting's slots 44 to 52 sit near the middle.
        day->resize(500, DayPlanner::kHeader + 26 * DayPlanner::kSlotHeight);
        showSlot(day, 36);
        QWidget* area = day->viewport();
        QVERIFY(area->rect().contains(day->itemRect(itemNamed(day, "Meeting"))));
        const QPoint press(DayPlanner::kSideBar + 20, day->slotTop(pressSlot) + offset);
        const QPoint halfHourDown = press + QPoint(0, 2 * DayPlanner::kSlotHeight);
        QTest::mousePress(area, Qt::LeftButton, {}, press);
        // A move of one slot comes before the full half hour, so the mode chosen at the press has
        // to hold across more than one move.
        QTest::mouseMove(area, press + QPoint(0, DayPlanner::kSlotHeight));
        QTest::mouseMove(area, halfHourDown);
        QTest::mouseRelease(area, Qt::LeftButton, {}, halfHourDown);
        // Saving writes the result, so it can be read back as stored text.
        GuiFixture::click(planner, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder
                     .scalar("SELECT ScheduleBeginTime || ' - ' || ScheduleEndTime FROM ScheduleDetail "
                             "WHERE ScheduleEvent = 'Meeting'")
                     .toString(),
                 begin + QStringLiteral(" - ") + end);
    }

    // A right press opens the menu, which takes the release; the mouse then moves with no button held.
    void aRightClickOnAnItemArmsNoDragAndADragAsksToSave()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        showSlot(day, 36);
        const int standup = itemNamed(day, "Standup");
        // The right press goes to the window, so Qt's dispatch opens the menu on the press. The
        // item under the press becomes selected.
        QTest::mousePress(windowOf(planner), Qt::RightButton, {}, inWindow(day, 38));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(day->selectedItem(), standup);
        // The release arrives while the menu is open.
        QTest::mouseRelease(windowOf(planner), Qt::RightButton, {}, inWindow(day, 38));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        // A move with no button held must not drag the item that the right press selected.
        QTest::mouseMove(windowOf(planner), inWindow(day, 42));
        QCOMPARE(day->item(standup).begin, 37);
        // Nothing changed, so the save writes the original times.
        QVERIFY(!planner->changed());
        GuiFixture::click(planner, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleEvent = 'Standup' AND ScheduleDate = '20120305' AND "
                                                     "ScheduleBeginTime = '9:15 Am' AND ScheduleEndTime = '10:00 Am'"),
                 1);

        // A left drag afterwards still works: slot 38 to 42 moves the standup's begin from 37 to
        // 41, so it runs 10:15 to 11:00.
        QTest::mousePress(windowOf(planner), Qt::LeftButton, {}, inWindow(day, 38));
        QTest::mouseMove(windowOf(planner), inWindow(day, 42));
        QTest::mouseRelease(windowOf(planner), Qt::LeftButton, {}, inWindow(day, 42));
        QCOMPARE(day->item(standup).begin, 41);
        QVERIFY(planner->changed());
        Prompts::queueAnswer(true);
        planner->parentWidget()->close();
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Work ?"});
        // Closing with a yes updates the single standup row rather than adding another.
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleEvent = 'Standup'"), 1);
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleEvent = 'Standup' AND ScheduleDate = '20120305' AND "
                                                     "ScheduleBeginTime = '10:15 Am' AND ScheduleEndTime = '11:00 Am'"),
                 1);
    }

    void aRightClickInsideTheChosenSpanAddsAnItemOverAllOfIt()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // Puts slot 63 at the top, so slots 64 to 68 are in view.
        showSlot(day, 63);
        QTest::mousePress(windowOf(planner), Qt::LeftButton, {}, inWindow(day, 64));
        QTest::mouseMove(windowOf(planner), inWindow(day, 68));
        QTest::mouseRelease(windowOf(planner), Qt::LeftButton, {}, inWindow(day, 68));
        QCOMPARE(day->spanBegin(), 64);
        // The release on slot 68 makes the span end one past it, at 69.
        QCOMPARE(day->spanEnd(), 69);
        // A right click inside the span keeps the span for the menu's Add command.
        QTest::mousePress(windowOf(planner), Qt::RightButton, {}, inWindow(day, 66));
        QTest::mouseRelease(windowOf(planner), Qt::RightButton, {}, inWindow(day, 66));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto* add = planner->findChild<QAction*>(QStringLiteral("AddItem1"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
        // The day already had two items, so the new one is index 2. It covers the whole span
        // 64..69, 16:00 to 17:15.
        QCOMPARE(day->itemCount(), 3);
        QCOMPARE(day->item(2).begin, 64);
        QCOMPARE(day->item(2).end, 69);
        Prompts::queueAnswer(true);
        planner->parentWidget()->close();
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Work ?"});
        // The item carries default text, and that text is saved as its event.
        QCOMPARE(m_f->folder.count("ScheduleDetail",
                                   "ScheduleName = 'Work' AND ScheduleDate = '20120305' AND "
                                   "ScheduleBeginTime = '4:00 Pm' AND ScheduleEndTime = '5:15 Pm' AND "
                                   "ScheduleEvent LIKE 'This schedule item is created%'"),
                 1);
    }

    void enterOrTypingOnTheChosenSpanMakesAnItemSavedWithTheTypedText_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("typing") << "typing";
    }

    void enterOrTypingOnTheChosenSpanMakesAnItemSavedWithTheTypedText()
    {
        QFETCH(QString, how);
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // Enter and typing reach the planner only when its window is active and focus is on it.
        day->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(day->window()));
        day->setFocus();
        day->selectSpan(60, 62);
        if (how == u"Enter") {
            QTest::keyClick(day, Qt::Key_Return);
            // Enter opens the editor empty, so the whole word is typed into it.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dentist"));
        } else {
            // The typed "D" opens the editor and becomes its first letter, so only the rest is
            // typed afterwards.
            QTest::keyClicks(day, QStringLiteral("D"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("entist"));
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("PlannerEditor"));
        // Tab leaves the editor, which ends the edit and keeps the text in the new item.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget()->objectName() != QStringLiteral("PlannerEditor"));
        QCOMPARE(day->itemCount(), 3);
        QCOMPARE(day->item(2).lines, QStringList{"Dentist"});
        // The typed text is saved as the event, over slots 60..62, 3:00 to 3:30 Pm.
        GuiFixture::click(planner, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.count("ScheduleDetail",
                                   "ScheduleName = 'Work' AND ScheduleDate = '20120305' AND "
                                   "ScheduleBeginTime = '3:00 Pm' AND ScheduleEndTime = '3:30 Pm' AND "
                                   "ScheduleEvent = 'Dentist'"),
                 1);
    }

    // The time placed in a new item is read as a plain local time: no time-zone name follows it.
    void aNewItemCarriesThePlainTimeOfItsMaking()
    {
        TSchdDetl1* planner = open();
        planner->planner()->selectSpan(60, 62);
        planner->AddItem1Click();
        // The third line of the default text holds the time the item was made. The saved event
        // joins the lines with newlines.
        QCOMPARE(planner->planner()->item(2).lines.value(2), QStringLiteral("at 9:30:00 AM"));
        GuiFixture::click(planner, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.scalar("SELECT ScheduleEvent FROM ScheduleDetail WHERE ScheduleBeginTime = '3:00 Pm'")
                     .toString(),
                 QStringLiteral("This schedule item is created\nby right mouse click\nat 9:30:00 AM"));
    }

    void theGridAndTheDayGoByTheTimeOfDay()
    {
        TSchdDetl1* planner = open();
        QAbstractItemModel* grid = planner->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model();
        QStringList shown;
        for (int row = 0; row < grid->rowCount(); ++row) {
            // Column 1 is the begin time and column 4 is the event.
            shown << grid->index(row, 1).data().toString() + u' ' + grid->index(row, 4).data().toString();
        }
        // Rows go by date, then by time of day within a date. On 20120305, "9:15 Am" comes before
        // "1:00 Pm", which plain text order would reverse.
        QCOMPARE(shown, QStringList({"9:15 Am Standup", "1:00 Pm Lunch", "12:00 Pm Picnic", "9:00 Am Review"}));
        // The planner orders the day's items the same way.
        QCOMPARE(planner->planner()->item(0).lines, QStringList{"Standup"});
        QCOMPARE(planner->planner()->item(1).lines, QStringList{"Lunch"});
    }

    // The keys move the grid's current row; the data row and the planner's selected item follow it.
    void theGridKeysMoveTheRowAndSelectItsItem()
    {
        TSchdDetl1* planner = open();
        auto* grid = planner->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        DayPlanner* day = planner->planner();
        grid->setFocus();
        // A click on the first row gives the grid focus and a current row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(planner->rows().text(QStringLiteral("ScheduleEvent")), QStringLiteral("Standup"));
        QCOMPARE(day->selectedItem(), itemNamed(day, "Standup"));
        // Down and Up step one row. PageDown and PageUp reach the last and the first of the four
        // rows here.
        const QList<std::pair<Qt::Key, QString>> presses{{Qt::Key_Down, "Lunch"},
                                                         {Qt::Key_PageDown, "Review"},
                                                         {Qt::Key_Up, "Picnic"},
                                                         {Qt::Key_PageUp, "Standup"},
                                                         {Qt::Key_Down, "Lunch"}};
        for (const auto& [key, event] : presses) {
            QTest::keyClick(grid, key);
            QCOMPARE(planner->rows().text(QStringLiteral("ScheduleEvent")), event);
            // After every key, the data rows' current record, the grid's current row and the
            // planner's selection must all name the same event.
            QCOMPARE(grid->currentIndex().siblingAtColumn(4).data().toString(), event);
            // itemNamed searches the day the planner shows and gives -1 when none of its items
            // carries the event.
            QCOMPARE(day->selectedItem(), itemNamed(day, event));
        }
        Prompts::queueAnswer(true);
        // Delete on the grid asks about the current row, the lunch, and the prompt ends with its
        // begin time.
        QTest::keyClick(grid, Qt::Key_Delete);
        QVERIFY(Prompts::shown().value(0).endsWith(QStringLiteral(" - 1:00 Pm ?")));
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleEvent = 'Lunch'"), 0);
        QCOMPARE(m_f->folder.count("ScheduleDetail"), 3);
    }

    void theCalendarShowsTheMonthOfTheShownDayAndStepsByYears()
    {
        TSchdDetl1* planner = open();
        auto* calendar = planner->findChild<PlannerCalendar*>();
        // The calendar opens on March 2012, the month of the first day shown.
        QCOMPARE(std::pair(calendar->yearShown(), calendar->monthShown()), std::pair(2012, 3));
        QCOMPARE(calendar->selectedDate(), QDate(2012, 3, 5));
        // Moving to 20120701 turns the calendar to July.
        GuiFixture::click(planner, QStringLiteral("TSwitchBtn"));
        QCOMPARE(std::pair(calendar->yearShown(), calendar->monthShown()), std::pair(2012, 7));
        QAbstractButton* previousYear = buttonWithHint(calendar, "Previous Year");
        QAbstractButton* nextYear = buttonWithHint(calendar, "Next Year");
        QVERIFY(previousYear && nextYear);
        // The year buttons keep the month: back to July 2011, then two presses forward to July
        // 2013.
        QTest::mouseClick(previousYear, Qt::LeftButton);
        QCOMPARE(std::pair(calendar->yearShown(), calendar->monthShown()), std::pair(2011, 7));
        QTest::mouseClick(nextYear, Qt::LeftButton);
        QTest::mouseClick(nextYear, Qt::LeftButton);
        QCOMPARE(std::pair(calendar->yearShown(), calendar->monthShown()), std::pair(2013, 7));
        QVERIFY(buttonWithHint(calendar, "Previous Month") && buttonWithHint(calendar, "Next Month"));
    }

    void theFontReachesTheRowOfAnItemThatHasOne()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        // Item 0 is the saved Standup.
        day->selectItem(0);
        // The next font chooser, which ItemFont1Click opens, returns the queued font.
        Choosers::queueFont(QFont(QStringLiteral("Courier"), 14));
        planner->ItemFont1Click();
        // A saved item's font is written to its row at once.
        QCOMPARE(m_f->folder.count("ScheduleDetail", "EventFont = 'Courier' AND EventFSize = 14"), 1);
        day->selectSpan(70, 72);
        // A fresh item has no row yet, so its font stays on the item only.
        planner->AddItem1Click();
        day->selectItem(day->itemCount() - 1);
        Choosers::queueFont(QFont(QStringLiteral("Serif"), 20));
        planner->ItemFont1Click();
        QCOMPARE(day->item(day->itemCount() - 1).font.pointSize(), 20);
        QCOMPARE(m_f->folder.count("ScheduleDetail", "EventFont = 'Serif'"), 0);
    }

private:
    TSchdDetl1* open() { return m_f->mainWindow().openPlannerWindow(); }

    // Index of the first item whose first line equals text, or -1.
    static int itemNamed(const DayPlanner* day, const QString& text)
    {
        for (int index = 0; index < day->itemCount(); ++index) {
            if (day->item(index).lines.value(0) == text) {
                return index;
            }
        }
        return -1;
    }

    // Finds a button by its tooltip, or null when none matches.
    static QAbstractButton* buttonWithHint(QWidget* root, const QString& hint)
    {
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            if (button->toolTip() == hint) {
                return button;
            }
        }
        return nullptr;
    }

    // Scrolls the planner so that SLOT is the first slot in sight.
    static void showSlot(DayPlanner* day, int slot)
    {
        // The scroll value is in pixels, so scrolling slot * kSlotHeight puts the slot's top right
        // under the fixed header.
        day->verticalScrollBar()->setValue(slot * DayPlanner::kSlotHeight);
        QCOMPARE(day->slotTop(slot), DayPlanner::kHeader);
    }

    // Mouse events sent to the window reach the planner as the user's do: a right press opens the menu.
    static QWindow* windowOf(QWidget* widget) { return widget->window()->windowHandle(); }

    static QPoint inWindow(DayPlanner* day, int slot)
    {
        // Half a slot down and a little right of the side bar, mapped from the viewport through
        // global coordinates into the window's.
        const QPoint inArea(DayPlanner::kSideBar + 20, day->slotTop(slot) + DayPlanner::kSlotHeight / 2);
        return windowOf(day)->mapFromGlobal(day->viewport()->mapToGlobal(inArea));
    }

    // Owns the folder and the main window; cleanup resets it.
    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestPlannerWindow)
#include "tst_planner_window.moc"
