/*
 * Drives PlannerRows::load, save, saveFont and saveColors against a ScheduleDetail table in a
 * TestFolder, through a DataSet filtered to schedule Work. Loading turns each row's begin and end
 * times into quarter-hour slots, with slot 0 at midnight and 96 at the end of the day. It also
 * turns the event text and font columns into a PlannerItem. Saving writes an item's slots back as
 * times: it inserts a row for an item with no tag and keeps the new id in it, and updates the
 * tagged row otherwise. The clock is fixed in init so the DateCreated written on insert is known.
 */
#include "TestFolder.h"

#include "core/schedules/PlannerRows.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"

#include <QTest>

// How stored entries become planner items and items are saved back, on a real file.
class TestPlannerRows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Fixes the time stamped into DateCreated, which a later test checks.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        m_folder = std::make_unique<TestFolder>();
    }

    void cleanup()
    {
        // The DataSet goes before the folder it reads is removed.
        m_rows.reset();
        m_folder.reset();
    }

    void rowsBecomeItems_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<int>("beginSlot"); // -1: the row gets no item
        QTest::addColumn<int>("endSlot");
        QTest::addColumn<int>("pointSize");
        // Slots are quarter hours from midnight: 12:30 Am is 30/15 = 2, 1:00 Pm is 13*4 = 52, and
        // a size of 10 becomes the point size while 0 gives 8.
        QTest::newRow("midnight") << "12:00 Am"
                                  << "12:30 Am" << QVariant(10) << 0 << 2 << 10;
        QTest::newRow("noon") << "12:00 Pm"
                              << "1:00 Pm" << QVariant(0) << 48 << 52 << 8;
        // An end of 12:00 Am after 11:30 Pm is the day's end, slot 96, not slot 0; a missing size
        // gives point size 8.
        QTest::newRow("to midnight") << "11:30 Pm"
                                     << "12:00 Am" << QVariant() << 94 << 96 << 8;
        // An end that is not a valid time gives a one-slot item: 9:15 Am is slot 37, so the item
        // ends at 38.
        QTest::newRow("unknown end") << "9:15 Am"
                                     << "13:00 Pm" << QVariant() << 37 << 38 << 8;
        // A begin time with a leading zero is not read, and the row yields no item.
        QTest::newRow("leading zero") << "09:15 Am"
                                      << "10:00 Am" << QVariant() << -1 << 0 << 0;
    }

    void rowsBecomeItems()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QVariant, size);
        QFETCH(int, beginSlot);
        QFETCH(int, endSlot);
        QFETCH(int, pointSize);
        const qint64 id = m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                                              {"ScheduleDate", "20120305"},
                                                              {"ScheduleBeginTime", begin},
                                                              {"ScheduleEndTime", end},
                                                              {"ScheduleEvent", "Lunch\nWith Ann"},
                                                              {"EventFSize", size},
                                                              {"EventFBold", 1},
                                                              {"EventFUndr", 1}});
        // Loads the items of one date together with the list of the schedule's dates.
        const PlannerRows::Day day = PlannerRows::load(open(), QStringLiteral("20120305"));
        QCOMPARE(day.dates, QStringList{"20120305"});
        QCOMPARE(int(day.items.size()), beginSlot < 0 ? 0 : 1);
        if (beginSlot < 0) {
            return;
        }
        const PlannerItem& item = day.items.front();
        QCOMPARE(item.begin, beginSlot);
        QCOMPARE(item.end, endSlot);
        QCOMPARE(item.tag, id);
        // The event text is split at its line break.
        QCOMPARE(item.lines, QStringList({"Lunch", "With Ann"}));
        QCOMPARE(item.font.pointSize(), pointSize);
        // Bold and underline come from the flags set to 1; italic is unset in the row.
        QVERIFY(item.font.bold() && item.font.underline() && !item.font.italic());
    }

    void everyDateOfTheScheduleIsListed()
    {
        // 150 consecutive days, each with one row.
        for (int day = 0; day < 150; ++day) {
            m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                                {"ScheduleDate", QDate(2012, 1, 1).addDays(day).toString("yyyyMMdd")},
                                                {"ScheduleBeginTime", "9:00 Am"}});
        }
        // All 150 dates are listed, though only one date's items are loaded.
        QCOMPARE(PlannerRows::load(open(), QStringLiteral("20120101")).dates.size(), 150);
    }

    void aNewItemGetsItsOwnRowAndKeepsIt()
    {
        DataSet& rows = open();
        PlannerItem item;
        item.begin = 94;
        item.end = 96;
        item.lines = QStringList{"Late call"};
        item.background = QColor(0x10, 0x20, 0x30);
        // An empty result means the save reported no error.
        QCOMPARE(PlannerRows::save(rows, item, QStringLiteral("Work"), QDate(2012, 3, 5)), QString());
        // The insert stores the new row's id in the item's tag.
        QVERIFY(item.tag > 0);
        // Slot 94 is written as 11:30 Pm, slot 96 as 12:00 Am, and the display time as 23:30 on
        // the date. The background colour is stored as red + green*256 + blue*65536 = 0x10 +
        // 0x20*256 + 0x30*65536 = 3153936.
        QCOMPARE(m_folder
                     ->scalar("SELECT ScheduleDate || ' ' || ScheduleBeginTime || ' ' || ScheduleEndTime || ' ' || "
                              "ScheduleDateTimeDisp || ' ' || EventBkStrClr || ' ' || DateCreated FROM ScheduleDetail")
                     .toString(),
                 QStringLiteral("20120305 11:30 Pm 12:00 Am 2012-03-05 23:30:00 3153936 2026-12-12 09:30:00"));
        item.lines = QStringList{"Later call"};
        // Saved again with its tag, the item updates its row instead of adding one.
        QCOMPARE(PlannerRows::save(rows, item, QStringLiteral("Work"), QDate(2012, 3, 5)), QString());
        QCOMPARE(m_folder->count("ScheduleDetail"), 1);
    }

    void aMovedItemUpdatesItsOwnRowAndSameSlotItemsStayApart()
    {
        m_folder->addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                            {"ScheduleDate", "20120305"},
                                            {"ScheduleBeginTime", "9:00 Am"},
                                            {"ScheduleEndTime", "10:00 Am"},
                                            {"ScheduleEvent", "Standup"}});
        DataSet& rows = open();
        PlannerItem moved = PlannerRows::load(rows, QStringLiteral("20120305")).items.front();
        // Slot 40 is 40*15 = 600 minutes, so the row becomes 10:00 Am.
        moved.begin = 40;
        moved.end = 44;
        QCOMPARE(PlannerRows::save(rows, moved, QStringLiteral("Work"), QDate(2012, 3, 5)), QString());
        // twin starts in the same slot but has no tag, so it becomes a second row rather than
        // overwriting moved.
        PlannerItem twin;
        twin.begin = 40;
        twin.end = 41;
        twin.lines = QStringList{"Coffee"};
        // An item whose lines are only blanks adds no row, yet still reports no error.
        PlannerItem blank;
        blank.lines = QStringList{"  "};
        QCOMPARE(PlannerRows::save(rows, twin, QStringLiteral("Work"), QDate(2012, 3, 5)), QString());
        QCOMPARE(PlannerRows::save(rows, blank, QStringLiteral("Work"), QDate(2012, 3, 5)), QString());
        // Two rows, both at 10:00 Am, and none left at 9:00 Am, because moved was updated in
        // place.
        QCOMPARE(m_folder->count("ScheduleDetail"), 2);
        QCOMPARE(m_folder->count("ScheduleDetail", "ScheduleBeginTime = '10:00 Am'"), 2);
        QCOMPARE(m_folder->count("ScheduleDetail", "ScheduleBeginTime = '9:00 Am'"), 0);
    }

    void fontsAndColoursReachOnlyRowsThatExist()
    {
        const qint64 id = m_folder->addRow(
            "ScheduleDetail",
            {{"ScheduleName", "Work"}, {"ScheduleDate", "20120305"}, {"ScheduleBeginTime", "9:00 Am"}});
        DataSet& rows = open();
        PlannerItem item;
        item.tag = id;
        // Courier 12, italic, not bold, with red text.
        item.font = QFont(QStringLiteral("Courier"), 12);
        item.font.setItalic(true);
        item.textColor = QColor(255, 0, 0);
        QCOMPARE(PlannerRows::saveFont(rows, item), QString());
        QCOMPARE(PlannerRows::saveColors(rows, item), QString());
        // EventFBold is 0 because the font is not bold, and pure red is stored as 255.
        QCOMPARE(
            m_folder
                ->scalar("SELECT EventFont || ' ' || EventFSize || ' ' || EventFItalic || ' ' || EventFBold || ' ' "
                         "|| EventTextClr FROM ScheduleDetail")
                .toString(),
            QStringLiteral("Courier 12 1 0 255"));
        // With no tag, saveFont finds no row, adds none, and still reports no error.
        item.tag = 0;
        QCOMPARE(PlannerRows::saveFont(rows, item), QString());
        QCOMPARE(m_folder->count("ScheduleDetail"), 1);
    }

private:
    // Replaces m_rows on each call, so rows from an earlier open are gone; a failed open stops the
    // whole run.
    DataSet& open()
    {
        m_rows = std::make_unique<DataSet>();
        m_rows->setConnectionString(m_folder->connectionText());
        m_rows->setTableName(QStringLiteral("ScheduleDetail"));
        m_rows->setSort(QStringLiteral("ScheduleName;ScheduleDate;ScheduleBeginTime"));
        // Only rows of schedule Work are seen, sorted by name, date and begin time.
        m_rows->setFilter(equalsFilter(QStringLiteral("ScheduleName"), QStringLiteral("Work")));
        m_rows->setFiltered(true);
        if (!m_rows->open()) {
            qFatal("%s", qPrintable(m_rows->lastError()));
        }
        return *m_rows;
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<DataSet> m_rows;
};

QTEST_GUILESS_MAIN(TestPlannerRows)
#include "tst_planner_rows.moc"
