/*
 * Checks the date-entry helpers: the format and QLineEdit input mask that the date fields use,
 * built from a locale's short date order with a four-digit year, and the way a shown or typed text
 * is read back into a QDate. Reading follows the locale's order of day, month and year, and
 * accepts one-digit days and months, mask blanks, surrounding spaces and eight bare digits.
 * Anything else gives an invalid QDate. Without a locale argument, the default locale is used.
 */
#include "core/text/DateEntry.h"

#include <QTest>

// The form in which the date fields show a date and read it back, in the user's date order.
class TestDateEntry : public QObject
{
    Q_OBJECT

private slots:
    void theFormKeepsTheLocalOrderWithAFourDigitYear_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("mask");
        // In the mask, 0 allows a digit without requiring one and _ fills the empty places, which
        // is why a part-filled field reads like '3_/5_/1990'.
        QTest::newRow("month first") << "en_US"
                                     << "MM/dd/yyyy"
                                     << "00/00/0000;_";
        QTest::newRow("day first") << "en_GB"
                                   << "dd/MM/yyyy"
                                   << "00/00/0000;_";
        QTest::newRow("dots") << "de_DE"
                              << "dd.MM.yyyy"
                              << "00.00.0000;_";
        QTest::newRow("year first") << "sv_SE"
                                    << "yyyy-MM-dd"
                                    << "0000-00-00;_";
        // The Korean short format ends with a dot that the entry format drops, and the Bulgarian
        // one quotes a year sign that is dropped as well.
        QTest::newRow("separators with blanks, trailing dot left out") << "ko_KR"
                                                                       << "yyyy. MM. dd"
                                                                       << "0000. 00. 00;_";
        QTest::newRow("quoted year sign left out") << "bg_BG"
                                                   << "dd.MM.yyyy"
                                                   << "00.00.0000;_";
    }

    void theFormKeepsTheLocalOrderWithAFourDigitYear()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(QString, mask);
        QCOMPARE(entryDateFormat(QLocale(locale)), format);
        QCOMPARE(entryDateMask(QLocale(locale)), mask);
    }

    void whatIsShownReadsBackAsTheSameDay_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en_US") << "en_US" << QDate(1990, 4, 3) << "04/03/1990";
        QTest::newRow("en_GB") << "en_GB" << QDate(1990, 4, 3) << "03/04/1990";
        QTest::newRow("de_DE") << "de_DE" << QDate(1990, 4, 3) << "03.04.1990";
        // Days far from the present read back unchanged because the year is always written with
        // four digits.
        QTest::newRow("en_US before 1930") << "en_US" << QDate(1925, 12, 1) << "12/01/1925";
        QTest::newRow("de_DE before 1930") << "de_DE" << QDate(1925, 12, 1) << "01.12.1925";
        QTest::newRow("en_GB leap day") << "en_GB" << QDate(2000, 2, 29) << "29/02/2000";
        QTest::newRow("sv_SE") << "sv_SE" << QDate(1901, 1, 31) << "1901-01-31";
    }

    void whatIsShownReadsBackAsTheSameDay()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        QCOMPARE(entryDateText(day, QLocale(locale)), shown);
        QCOMPARE(readEntryDate(shown, QLocale(locale)), day);
    }

    void typedDatesReadInTheLocalOrder_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("day");
        QTest::newRow("one-digit day and month") << "en_US"
                                                 << "3/5/1990" << QDate(1990, 3, 5);
        QTest::newRow("the same text day first") << "en_GB"
                                                 << "3/5/1990" << QDate(1990, 5, 3);
        QTest::newRow("a part-filled mask") << "en_US"
                                            << "3_/5_/1990" << QDate(1990, 3, 5);
        QTest::newRow("blanks around") << "de_DE"
                                       << " 3.5.1990 " << QDate(1990, 5, 3);
        // Eight bare digits are split two, two and four in the locale's order, or four, two and
        // two when the year comes first; seven digits are refused.
        QTest::newRow("digits only, month first") << "en_US"
                                                  << "01021975" << QDate(1975, 1, 2);
        QTest::newRow("digits only, day first") << "de_DE"
                                                << "01021975" << QDate(1975, 2, 1);
        QTest::newRow("digits only, year first") << "sv_SE"
                                                 << "19750102" << QDate(1975, 1, 2);
        QTest::newRow("seven digits") << "en_US"
                                      << "1021975" << QDate();
        // Years of two or three digits are refused rather than guessed.
        QTest::newRow("two-digit year") << "en_US"
                                        << "12/1/25" << QDate();
        QTest::newRow("three-digit year") << "de_DE"
                                          << "01.12.925" << QDate();
        // Values out of range give an invalid date instead of one that rolls over.
        QTest::newRow("no month thirteen") << "en_US"
                                           << "13/01/1990" << QDate();
        QTest::newRow("no 30 February") << "en_GB"
                                        << "30/02/1990" << QDate();
        QTest::newRow("three-digit day") << "en_GB"
                                         << "003/02/1990" << QDate();
        QTest::newRow("four groups") << "en_US"
                                     << "1/2/3/1990" << QDate();
        QTest::newRow("words") << "en_US"
                               << "31st of never" << QDate();
        QTest::newRow("a month name") << "en_US"
                                      << "Mar 5 1990" << QDate();
        QTest::newRow("nothing typed") << "en_US"
                                       << "//" << QDate();
    }

    void typedDatesReadInTheLocalOrder()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, day);
        QCOMPARE(readEntryDate(typed, QLocale(locale)), day);
    }

    void anEmptyFieldOrMaskHoldsNoDate()
    {
        // A text is blank when it holds nothing but separators and spaces; a single digit or
        // letter makes it not blank.
        QVERIFY(isBlankEntryDate(QString()));
        QVERIFY(isBlankEntryDate(QStringLiteral("//")));
        QVERIFY(isBlankEntryDate(QStringLiteral(" . . ")));
        QVERIFY(!isBlankEntryDate(QStringLiteral("3//")));
        QVERIFY(!isBlankEntryDate(QStringLiteral("never")));
    }

    void theDefaultLocaleIsTheUsersOrder()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const QString shown = entryDateText(QDate(1925, 12, 1));
        const QDate read = readEntryDate(QStringLiteral("01.12.1925"));
        // The default is put back before the comparisons, since a failing QCOMPARE returns from
        // the slot and would leave German as the default for every later test.
        QLocale::setDefault(before);
        QCOMPARE(shown, QStringLiteral("01.12.1925"));
        QCOMPARE(read, QDate(1925, 12, 1));
    }
};

QTEST_GUILESS_MAIN(TestDateEntry)
#include "tst_date_entry.moc"
