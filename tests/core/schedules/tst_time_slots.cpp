/*
 * Checks the TimeSlots tables of 96 quarter-hour slots from midnight, each with a twelve-hour text
 * such as "9:15 Am" and a twenty-four-hour text such as "9:15". It also checks the lookups from
 * text back to slot and the eight-digit day keys.
 */
#include "core/schedules/TimeSlots.h"

#include <QTest>

class TestTimeSlots : public QObject
{
    Q_OBJECT

private slots:
    void slotsReadInBothForms_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("twelve");
        QTest::addColumn<QString>("twentyFour");
        // A slot is a count of quarter hours, so 37 is 9 hours 15 minutes. Midnight reads 12 Am,
        // noon reads 12 Pm, and hours carry no leading zero.
        QTest::newRow("midnight") << 0 << "12:00 Am"
                                  << "0:00";
        QTest::newRow("quarter past nine") << 37 << "9:15 Am"
                                           << "9:15";
        QTest::newRow("noon") << 48 << "12:00 Pm"
                              << "12:00";
        QTest::newRow("half past noon") << 50 << "12:30 Pm"
                                        << "12:30";
        QTest::newRow("half past eleven at night") << 94 << "11:30 Pm"
                                                   << "23:30";
        QTest::newRow("last slot") << 95 << "11:45 Pm"
                                   << "23:45";
    }

    // Each row checks both directions: slot to text, and text back to slot.
    void slotsReadInBothForms()
    {
        QFETCH(int, slot);
        QFETCH(QString, twelve);
        QFETCH(QString, twentyFour);
        QCOMPARE(TimeSlots::twelveHour().at(slot), twelve);
        QCOMPARE(TimeSlots::twentyFourHour().at(slot), twentyFour);
        QCOMPARE(TimeSlots::slotOfTwelveHour(twelve), slot);
        QCOMPARE(TimeSlots::slotOfTwentyFourHour(twentyFour), slot);
    }

    // The lookups match the text exactly. A leading zero, upper-case AM or "24:00" each give -1.
    void textsOutsideTheTablesMatchNoSlot()
    {
        QCOMPARE(TimeSlots::twelveHour().size(), 96);
        QCOMPARE(TimeSlots::slotOfTwelveHour(QStringLiteral("09:15 Am")), -1);
        QCOMPARE(TimeSlots::slotOfTwelveHour(QStringLiteral("9:15 AM")), -1);
        QCOMPARE(TimeSlots::slotOfTwentyFourHour(QStringLiteral("24:00")), -1);
    }

    // dayKey pads the month and day to two digits each. A seven-digit key gives an invalid QDate.
    void daysAreKeptAsYearMonthDayDigits()
    {
        QCOMPARE(TimeSlots::dayKey(QDate(2012, 3, 5)), QStringLiteral("20120305"));
        QCOMPARE(TimeSlots::dayKey(QDate(2012, 11, 28)), QStringLiteral("20121128"));
        QCOMPARE(TimeSlots::dayOfKey(QStringLiteral("20120305")), QDate(2012, 3, 5));
        QVERIFY(!TimeSlots::dayOfKey(QStringLiteral("2012035")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestTimeSlots)
#include "tst_time_slots.moc"
