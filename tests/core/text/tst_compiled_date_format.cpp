/*
 * Checks CompiledDateFormat, which compiles a locale and date-time format once and then appends
 * the text for a day and time, against QLocale::toString. compile() is given a reference function
 * and returns an empty optional for a format it cannot handle or whose texts differ from that
 * reference. The helper passes the locale's own formatting of the same format as the reference,
 * and each compiled format is then compared with the locale's text across hundreds of days and
 * times.
 */
#include "core/text/CompiledDateFormat.h"

#include <QDateTime>
#include <QTest>

namespace {

// The reference lambda captures LOCALE and FORMAT by reference, so both must live for as long as
// compile() calls it.
std::optional<CompiledDateFormat> compiled(const QLocale& locale, const QString& format)
{
    return CompiledDateFormat::compile(
        locale, format, [&](QDate day, QTime time) { return locale.toString(QDateTime(day, time), format); });
}

} // namespace

// Date and time formats compiled once write what the locale writes, or are not compiled at all.
class TestCompiledDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatsWriteTheLocalesTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::newRow("US short date") << "en_US"
                                       << "M/d/yy";
        QTest::newRow("US long time") << "en_US"
                                      << "h:mm:ss AP";
        QTest::newRow("US long date") << "en_US"
                                      << "dddd, MMMM d, yyyy";
        QTest::newRow("lower-case marker") << "en_US"
                                           << "hh:mm ap";
        QTest::newRow("one-letter marker") << "en_US"
                                           << "h:mm a";
        QTest::newRow("German short date") << "de_DE"
                                           << "dd.MM.yy";
        QTest::newRow("French long date") << "fr_FR"
                                          << "dddd d MMMM yyyy";
        QTest::newRow("short month names") << "C"
                                           << "d MMM yyyy";
        QTest::newRow("short day names") << "de_DE"
                                         << "ddd, d.M.yyyy";
        QTest::newRow("quoted text") << "bg_BG"
                                     << "d.MM.yy 'г'.";
        QTest::newRow("quotes written as two") << "en_US"
                                               << "h 'o''clock' ap, ''yy";
        QTest::newRow("marker before the hour") << "ko_KR"
                                                << "AP h시 m분 s초";
        QTest::newRow("letters of another script") << "ja_JP"
                                                   << "H時mm分ss秒";
    }

    void formatsWriteTheLocalesTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        const QLocale writer(locale);
        const std::optional<CompiledDateFormat> compiledFormat = compiled(writer, format);
        QVERIFY(compiledFormat);
        // Each step moves 11 days, so 400 steps span about twelve years and, since 11 is 4 past a
        // week, every weekday; the time moves 3607 seconds, an hour and seven seconds, wrapped at
        // a day, so step 2 is 02:00:14 and minutes and seconds vary too.
        for (int step = 0; step < 400; ++step) {
            const QDate day = QDate(1998, 11, 27).addDays(step * 11);
            const QTime time = QTime(0, 0).addSecs(step * 3607 % 86400);
            QString text;
            compiledFormat->append(text, day, time);
            QCOMPARE(text, writer.toString(QDateTime(day, time), format));
        }
    }

    void formatsBeyondNumbersNamesAndMarkersAreNotCompiled_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        // Other digits, time zones, milliseconds and a three-letter year stay with the locale:
        // compile() gives nothing for them.
        QTest::newRow("other digits") << "ar_EG"
                                      << "h:mm:ss AP";
        QTest::newRow("time zone") << "en_US"
                                   << "HH:mm t";
        QTest::newRow("milliseconds") << "en_US"
                                      << "HH:mm:ss.zzz";
        QTest::newRow("three-letter year") << "en_US"
                                           << "M/d/yyy";
    }

    void formatsBeyondNumbersNamesAndMarkersAreNotCompiled()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QVERIFY(!compiled(QLocale(locale), format));
    }

    // A format that compiles but writes other texts than the reference's is refused.
    void aFormatUnlikeItsReferenceIsRefused()
    {
        const QLocale english(QStringLiteral("en_US"));
        // The reference pads month and day to two digits, so its texts differ from M/d/yy on any
        // one-digit month or day, and the format is refused.
        QVERIFY(!CompiledDateFormat::compile(english, QStringLiteral("M/d/yy"),
                                             [&](QDate day, QTime) { return english.toString(day, "MM/dd/yy"); }));
    }
};

QTEST_GUILESS_MAIN(TestCompiledDateFormat)
#include "tst_compiled_date_format.moc"
