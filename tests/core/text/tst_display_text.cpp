#include "core/text/DisplayText.h"

#include <QTest>

class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void phonesReadAsTheTreeShowsThem_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seven digits") << QVariant(1234567.0) << "1234567";
        QTest::newRow("eight digits") << QVariant(12345678.0) << "(123) 456-78";
        QTest::newRow("ten digits") << QVariant(5551234567.0) << "(555) 123-4567";
        QTest::newRow("none") << QVariant() << "0";
    }

    void phonesReadAsTheTreeShowsThem()
    {
        QFETCH(QVariant, number);
        QFETCH(QString, shown);
        QCOMPARE(phoneText(number), shown);
    }

    void scheduleDatesReadMonthDayYear()
    {
        QCOMPARE(FormatScheduleDate(QStringLiteral("20120305")), QStringLiteral("03/05/2012"));
        QCOMPARE(FormatScheduleDate(QStringLiteral("20121128")), QStringLiteral("11/28/2012"));
        QCOMPARE(FormatScheduleDate(QStringLiteral("12")), QStringLiteral("12"));
    }

    void dateTimesDropMidnightAndMissingIsTheZeroDate()
    {
        QCOMPARE(displayDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5))), QStringLiteral("3/5/26 2:30:05 PM"));
        QCOMPARE(displayDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), QStringLiteral("3/5/26"));
        QCOMPARE(displayDateTime(QDateTime()), QStringLiteral("12/30/99"));
    }

    void namePartsSplitAtTheSeparator()
    {
        QCOMPARE(namePart(QStringLiteral("Jean-Paul - Friends - 3/5/26")), QStringLiteral("Jean-Paul"));
        QCOMPARE(namePart(QStringLiteral("Work")), QStringLiteral("Work"));
        QCOMPARE(textBeforeLastSeparator(QStringLiteral("Smith - Ann - 0 - 17")), QStringLiteral("Smith - Ann - 0"));
    }
};

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
