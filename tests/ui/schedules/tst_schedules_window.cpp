/*
 * Qt Test cases for the schedules window, each run on a fresh GuiFixture seeded with schedules
 * "Work" and "Workshop" and one detail row that belongs only to "Workshop". The cases press the
 * window's buttons by object name, then read back the edit fields, the list of prompts shown and
 * the main window's schedule tree.
 */
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/schedules/SchdMain.h"

#include <QLineEdit>
#include <QTest>

// The schedules window: its checks, the exact in-use test on entries, the find box and the tree rebuild.
class TestSchedulesWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // "Work" is a prefix of "Workshop", so a test that matched schedule names by prefix would
        // find Workshop's detail and wrongly call Work in use.
        m_f->folder.addRow(QStringLiteral("Schedule"), {{"ScheduleName", "Work"}, {"ScheduleDesc", "Office"}});
        m_f->folder.addRow(QStringLiteral("Schedule"), {{"ScheduleName", "Workshop"}, {"ScheduleDesc", "Bench"}});
        m_f->folder.addRow(QStringLiteral("ScheduleDetail"), {{"ScheduleName", "Workshop"}, {"ScheduleEvent", "Saw"}});
        m_window = windowOf<TSchdMain1>(m_f->mainWindow());
        GuiFixture::click(&m_f->mainWindow(), QStringLiteral("OpenDbBtn2"));
    }

    // Destroying the fixture after each case lets the next init build its rows and windows from
    // scratch.
    void cleanup() { m_f.reset(); }

    void entriesOfAnotherScheduleDoNotCount()
    {
        QCOMPARE(m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text(), QStringLiteral("Work"));
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        // At Work only the confirmation appears, so Workshop's detail did not count against Work.
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Schedule - Work ?"});
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        // At Workshop the delete is refused because of its own detail row.
        QCOMPARE(Prompts::shown().last(),
                 QStringLiteral("   Workshop contains Schedule Detail - Please Delete Schedule Detail from Schedule."));
        // Both schedule rows are still in the table after both delete attempts.
        QCOMPARE(m_f->folder.count(QStringLiteral("Schedule")), 2);
    }

    void findLandsOnTheFirstNameInOrder()
    {
        // Starting from the last record means the find has to move back to reach its answer.
        GuiFixture::click(m_window, QStringLiteral("TLastBtn"));
        auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        // "Wo" matches both names, and Work comes first in name order.
        box->setText(QStringLiteral("Wo"));
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        QCOMPARE(m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text(), QStringLiteral("Work"));
    }

    void onlyTheNameMessageShowsWhenBothAreBlank()
    {
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        // The description is blank as well, yet exactly one message is shown: the one about the
        // name.
        QCOMPARE(Prompts::shown(), QStringList{"Schedule Name cannot be Blank. "});
    }

    void anAddedScheduleRebuildsTheTreeAtClose()
    {
        TAddrBook1& main = m_f->mainWindow();
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Outside"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        // Saving alone leaves the tree at its two schedules.
        QCOMPARE(main.scheduleTree()->topCount(), 2);
        m_window->close();
        QCOMPARE(main.scheduleTree()->topCount(), 3);
        // After close the tree holds three schedules, and Garden is at index 0 because it sorts
        // before Work and Workshop.
        QCOMPARE(main.scheduleTree()->topName(0), QStringLiteral("Garden"));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
    TSchdMain1* m_window = nullptr;
};

QTEST_MAIN(TestSchedulesWindow)
#include "tst_schedules_window.moc"
