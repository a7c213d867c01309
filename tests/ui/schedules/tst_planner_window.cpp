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

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTableView>
#include <QTest>

// The schedule planner window, driven by its controls.
class TestPlannerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        for (const char* schedule : {"Garden", "Home", "Work", "Zoo"}) {
            m_f->folder.addRow("Schedule", {{"ScheduleName", schedule}, {"ScheduleDesc", "Plans"}});
        }
        const QList<QStringList> entries{{"20121128", "9:00 Am", "10:00 Am", "Review"},
                                         {"20120305", "9:15 Am", "10:00 Am", "Standup"},
                                         {"20120305", "1:00 Pm", "2:00 Pm", "Lunch"},
                                         {"20120701", "12:00 Pm", "12:30 Pm", "Picnic"}};
        for (const QStringList& entry : entries) {
            m_f->folder.addRow("ScheduleDetail", {{"ScheduleName", "Work"}, {"ScheduleDate", entry[0]},
                                                  {"ScheduleBeginTime", entry[1]}, {"ScheduleEndTime", entry[2]},
                                                  {"ScheduleEvent", entry[3]}});
        }
        globals().CurrentSchedule = QStringLiteral("work");
    }

    void cleanup() { m_f.reset(); }

    void opensOnTheEarliestDayOfTheSchedule()
    {
        TSchdDetl1* planner = open();
        QCOMPARE(planner->scheduleName(), QStringLiteral("Work"));
        QCOMPARE(planner->planner()->title(), QStringLiteral("    Work - 03/05/2012"));
        QCOMPARE(planner->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->date(), QDate(2012, 3, 5));
        QCOMPARE(planner->planner()->itemCount(), 2);
        QCOMPARE(planner->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(), 4);
        QCOMPARE(planner->dates(), QStringList({"20120305", "20120701", "20121128"}));
        QVERIFY(planner->findChild<PlannerCalendar*>()->isMarked(QDate(2012, 7, 1)));
        QCOMPARE(planner->findChild<QProgressBar*>(QStringLiteral("TProgressFill1"))->value(), 67);
        QCOMPARE(planner->windowTitle(), QStringLiteral("Schedule - Work"));
    }

    void theDateButtonStepsThroughTheDates()
    {
        TSchdDetl1* planner = open();
        QStringList shown;
        for (int press = 0; press < 4; ++press) {
            GuiFixture::click(planner, QStringLiteral("TSwitchBtn"));
            shown << planner->dayKey();
        }
        QCOMPARE(shown, QStringList({"20120701", "20121128", "20120305", "20120701"}));
        QCOMPARE(planner->planner()->itemCount(), 1);
    }

    void findSelectsTheFirstScheduleBeginningWithTheText()
    {
        TSchdDetl1* planner = open();
        ModalDialog::queue([](QDialog& search) {
            QCOMPARE(search.windowTitle(), QStringLiteral("Search for Schedule Name"));
            search.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ho"));
            GuiFixture::click(&search, QStringLiteral("OKBtn1"));
        });
        GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        QCOMPARE(planner->scheduleName(), QStringLiteral("Home"));
        QCOMPARE(globals().SearchText, QStringLiteral("ho"));
        QCOMPARE(planner->findChild<QProgressBar*>(QStringLiteral("TProgressFill1"))->value(), 33);
    }

    void theSearchDialogKeepsItsTextAndHandsItOverAsTyped()
    {
        TSchdDetl1* planner = open();
        ModalDialog::queue([](QDialog& search) {
            auto* text = search.findChild<QLineEdit*>(QStringLiteral("Text1"));
            text->setText(QStringLiteral(" zo "));
            QTest::keyClick(text, Qt::Key_Return);
        });
        GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        QCOMPARE(globals().SearchText, QStringLiteral(" zo "));
        QCOMPARE(planner->scheduleName(), QStringLiteral("Work"));
        ModalDialog::queue([](QDialog& search) {
            QCOMPARE(search.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral(" zo "));
            GuiFixture::click(&search, QStringLiteral("CancelBtn"));
        });
        GuiFixture::click(planner, QStringLiteral("TFindBtn"));
        QCOMPARE(globals().SearchText, QString());
    }

    void theDeleteButtonEmptiesTheScheduleSoItCanBeDeleted()
    {
        TSchdDetl1* planner = open();
        Prompts::queueAnswer(true);
        GuiFixture::click(planner, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Schedule Detail Record - Work ?"});
        QCOMPARE(m_f->folder.count("ScheduleDetail"), 0);
        TSchdMain1* schedules = m_f->mainWindow().scheduleWindow();
        schedules->show();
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
        planner->planner()->selectSpan(60, 62);
        planner->AddItem1Click();
        QVERIFY(planner->changed());
        Prompts::queueAnswer(yes);
        planner->parentWidget()->close();
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Work ?"});
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleBeginTime = '3:00 Pm'"), yes ? 1 : 0);
        NavigationModel* tree = m_f->mainWindow().scheduleTree();
        QCOMPARE(tree->childCount(tree->findTop(QStringLiteral("Work"))), yes ? 5 : 4);
    }

    void aMovedItemSavesInPlaceAndAChangedDayAsksFirst()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        day->resize(500, 2200);
        const int standup = 1; // the rows come in the text order of their begin times
        QCOMPARE(day->item(standup).lines, QStringList{"Standup"});
        QWidget* area = day->viewport();
        const auto at = [day](int slot) { return QPoint(DayPlanner::kSideBar + 20, day->slotTop(slot) + 8); };
        QTest::mousePress(area, Qt::LeftButton, {}, at(38));
        QTest::mouseMove(area, at(42));
        QTest::mouseRelease(area, Qt::LeftButton, {}, at(42));
        QVERIFY(planner->changed());
        Prompts::queueAnswer(true);
        GuiFixture::click(planner, QStringLiteral("TSwitchBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Work ?"});
        QCOMPARE(m_f->folder.count("ScheduleDetail"), 4);
        QCOMPARE(m_f->folder.count("ScheduleDetail", "ScheduleBeginTime = '10:15 Am' AND ScheduleEndTime = '11:00 Am'"), 1);
    }

    void theFontReachesTheRowOfAnItemThatHasOne()
    {
        TSchdDetl1* planner = open();
        DayPlanner* day = planner->planner();
        day->selectItem(0);
        Choosers::queueFont(QFont(QStringLiteral("Courier"), 14));
        planner->ItemFont1Click();
        QCOMPARE(m_f->folder.count("ScheduleDetail", "EventFont = 'Courier' AND EventFSize = 14"), 1);
        day->selectSpan(70, 72);
        planner->AddItem1Click();
        day->selectItem(day->itemCount() - 1);
        Choosers::queueFont(QFont(QStringLiteral("Serif"), 20));
        planner->ItemFont1Click();
        QCOMPARE(day->item(day->itemCount() - 1).font.pointSize(), 20);
        QCOMPARE(m_f->folder.count("ScheduleDetail", "EventFont = 'Serif'"), 0);
    }

private:
    TSchdDetl1* open()
    {
        return m_f->mainWindow().openPlannerWindow();
    }

    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestPlannerWindow)
#include "tst_planner_window.moc"
