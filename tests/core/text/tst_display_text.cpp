/*
 * Checks the DisplayText helpers that turn stored values into the text the trees show: phone
 * numbers, yyyyMMdd schedule dates, date-times with a zero date for a missing value, date-time
 * texts read from rows and written in the user's locale, and name parts split at ' - '. Most
 * expected texts are US English, which initTestCase makes the default.
 */
#include "core/text/DisplayText.h"

#include <QTest>

class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    // Set once here because the expected texts of the checks that take no locale are US English.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void phonesReadAsTheTreeShowsThem_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("shown");
        // Seven digits stay plain, eight are grouped as an area code and digits with the last
        // group cut short, ten get the full grouping, and a null value shows 0.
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
        // A text too short to hold a yyyyMMdd date comes back unchanged.
        QCOMPARE(FormatScheduleDate(QStringLiteral("12")), QStringLiteral("12"));
    }

    void dateTimesDropMidnightAndMissingIsTheZeroDate()
    {
        QCOMPARE(displayDateTime(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5))), QStringLiteral("3/5/26 2:30:05 PM"));
        QCOMPARE(displayDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), QStringLiteral("3/5/26"));
        // An invalid date-time is shown as the zero date, the same text that missing stored values
        // get.
        QCOMPARE(displayDateTime(QDateTime()), QStringLiteral("12/30/99"));
    }

    // The trees' dates of many rows read as the user's locale writes them: its short date, and its long time
    // without the time zone unless it is exactly midnight.
    void storedDateTimesReadInTheUsersLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Each stored text is 'yyyy-MM-dd HH:mm:ss'; an exact midnight shows the date alone, and
        // empty or impossible texts show the zero date.
        QTest::newRow("US afternoon") << "en_US"
                                      << "2026-03-05 14:30:05"
                                      << "3/5/26 2:30:05 PM";
        QTest::newRow("US after midnight") << "en_US"
                                           << "2000-01-09 00:05:09"
                                           << "1/9/00 12:05:09 AM";
        QTest::newRow("US noon") << "en_US"
                                 << "1999-12-31 12:00:00"
                                 << "12/31/99 12:00:00 PM";
        QTest::newRow("US midnight") << "en_US"
                                     << "2026-03-05 00:00:00"
                                     << "3/5/26";
        QTest::newRow("US missing") << "en_US"
                                    << ""
                                    << "12/30/99";
        QTest::newRow("US not a date") << "en_US"
                                       << "2026-13-45 10:00:00"
                                       << "12/30/99";
        QTest::newRow("German afternoon") << "de_DE"
                                          << "2026-03-05 14:30:05"
                                          << "05.03.26 14:30:05";
        QTest::newRow("German after midnight") << "de_DE"
                                               << "2000-01-09 00:05:09"
                                               << "09.01.00 00:05:09";
        QTest::newRow("C month names") << "C"
                                       << "2026-03-05 14:30:05"
                                       << "5 Mar 2026 14:30:05";
        QTest::newRow("Korean marker first") << "ko_KR"
                                             << "2000-01-09 00:05:09"
                                             << "00. 1. 9. 오전 12시 5분 9초";
        QTest::newRow("Bulgarian quoted") << "bg_BG"
                                          << "2026-03-05 14:30:05"
                                          << "5.03.26 г. 14:30:05 ч.";
        QTest::newRow("Arabic digits, right-to-left marks") << "ar_EG"
                                                            << "2026-03-05 14:30:05"
                                                            << "٥‏/٣‏/٢٠٢٦ ٢:٣٠:٠٥ م";
    }

    void storedDateTimesReadInTheUsersLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        // append() adds to what the text already holds, so the prefix must still be in front.
        QString text = QStringLiteral("Ideas - ");
        StoredDateTimeTexts().append(text, stored);
        // The US default is put back before the comparison so a failure does not leave the row's
        // locale for later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(text, QStringLiteral("Ideas - ") + shown);
    }

    void namePartsSplitAtTheSeparator()
    {
        // namePart keeps the text before the first ' - '; a hyphen with no blanks around it does
        // not split, so the name part is 9 letters long, and a text with no separator is kept
        // whole.
        QCOMPARE(namePart(QStringLiteral("Jean-Paul - Friends - 3/5/26")), QStringLiteral("Jean-Paul"));
        QCOMPARE(namePart(QStringLiteral("Work")), QStringLiteral("Work"));
        // textBeforeLastSeparator cuts at the last ' - ' instead.
        QCOMPARE(textBeforeLastSeparator(QStringLiteral("Smith - Ann - 0 - 17")), QStringLiteral("Smith - Ann - 0"));
        QCOMPARE(namePartLength(QStringLiteral("Jean-Paul - Friends - 3/5/26")), 9);
        QCOMPARE(namePartLength(QStringLiteral("Work")), 4);
    }
};

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
