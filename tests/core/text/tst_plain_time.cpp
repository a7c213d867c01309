/*
 * Checks plainLongTime against the locale's long time format. Three locales must give their long
 * form for 21:05:07 with no zone part left. A sweep over every locale Qt knows must never show the
 * system zone's abbreviation and never come out empty.
 */
#include "core/text/PlainTime.h"

#include <QTest>
#include <QTimeZone>

// The time of day placed in a new planner item: the locale's long form without a time-zone name.
class TestPlainTime : public QObject
{
    Q_OBJECT

private slots:
    void theLongFormLosesOnlyItsZone_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "9:05:07 PM";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "21:05:07";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "21:05:07";
    }

    void theLongFormLosesOnlyItsZone()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, shown);
        const QTime time(21, 5, 7);
        // Holds the premise of each row: the long format carries Qt's 't' zone token, so a passing
        // comparison shows that the token was removed.
        QVERIFY(locale.timeFormat(QLocale::LongFormat).contains(u't'));
        QCOMPARE(plainLongTime(locale, time), shown);
    }

    void noLocaleShowsTheZone()
    {
        // The abbreviation is taken for the current moment, because it differs between standard
        // and summer time.
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const QDateTime now = QDateTime::currentDateTime();
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
            const QString text = plainLongTime(locale, QTime(10, 20, 30));
            QVERIFY2(!text.contains(zone.abbreviation(now)), qPrintable(locale.name() + u' ' + text));
            QVERIFY2(!text.isEmpty(), qPrintable(locale.name()));
        }
    }
};

QTEST_MAIN(TestPlainTime)
#include "tst_plain_time.moc"
