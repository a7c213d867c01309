/*
 * Checks the schedule printout: one Schedule row printed as the schedule line, with its
 * ScheduleDetail entries listed below it. select() opens the schedule into m_schedules, and
 * configures and opens its entries in m_entries the way the dialog does. printRun() wraps
 * printSchedule so the same print can go to a RecordingCanvas or to a PDF. Every test starts with
 * the schedules Work and Play, where Play has three entries that Work's printout must leave out.
 * Positions are compared in dots at 600 per inch, and the locale and clock fixed in init() keep
 * the header text steady.
 */
#include "PdfWords.h"
#include "PrintingFixture.h"
#include "TestFolder.h"

#include "core/printing/SchedulePrinter.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"

#include <QLocale>
#include <QTest>

// The schedule printout drawn on a recording canvas at 600 dots per inch: the schedule line, its entries
// below it, and the page test after each entry.
class TestSchedulePrinting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;
    DataSet m_schedules;
    // Configured in select() rather than opened from a statement; its sort and filter come from
    // scheduleEntrySort() and scheduleEntryFilter().
    DataSet m_entries;

    // One entry a day from April 1, 2012, at times of day that do not sort as text the way the clock runs.
    void addEntries(const char* schedule, int count)
    {
        // Entries cycle through these five times, so entry 6 gets 9:15 Am again.
        static const QStringList times = {"9:15 Am", "1:00 Pm", "10:00 Am", "12:00 Pm", "7:45 Pm"};
        for (int entry = 1; entry <= count; ++entry) {
            m_folder->addRow(
                QStringLiteral("ScheduleDetail"),
                {{"ScheduleName", schedule},
                 {"ScheduleDate", QDate(2012, 4, 1).addDays(entry - 1).toString(QStringLiteral("yyyyMMdd"))},
                 {"ScheduleBeginTime", times[(entry - 1) % times.size()]},
                 {"ScheduleEvent", QStringLiteral("Event %1").arg(entry, 2, 10, QLatin1Char('0'))}});
        }
    }

    void addEntry(const char* date, const char* begins, const char* event)
    {
        m_folder->addRow(QStringLiteral("ScheduleDetail"), {{"ScheduleName", "Work"},
                                                            {"ScheduleDate", date},
                                                            {"ScheduleBeginTime", begins},
                                                            {"ScheduleEvent", event}});
    }

    // Opens the schedule NAME and its entries as the dialog does; false when they cannot be read.
    bool select(const QString& name)
    {
        // Closed first, so a second select() in the same test can reconfigure it.
        m_entries.close();
        m_entries.setConnectionString(m_folder->connectionText());
        m_entries.setTableName(QStringLiteral("ScheduleDetail"));
        m_entries.setSort(scheduleEntrySort());
        m_entries.setFilter(scheduleEntryFilter(name));
        m_entries.setFiltered(true);
        // The && skips opening the entries when the schedule cannot be read.
        return openSelection(m_schedules, *m_folder, scheduleStatement(name)) && m_entries.open();
    }

    // Prints the schedule NAME and the entries select() opened on whichever canvas it is given.
    PrintRun printRun(const QString& name)
    {
        // Captures this and a copy of NAME, so the run outlives this call but needs the test
        // object and both selections alive when it is invoked.
        return [this, name](PrintCanvas& canvas) { return printSchedule(canvas, name, m_schedules, m_entries); };
    }

    RecordingCanvas print(const QString& name)
    {
        // Prints even after a failed read, so the test goes on to show what was printed instead of
        // stopping here.
        if (!select(name)) {
            qWarning("the schedule cannot be read");
        }
        return recordPrintout(printRun(name));
    }

    // The texts drawn on PAGE below the header's rule, each with its height in device units.
    static QVector<std::pair<QString, int>> bodyOf(const RecordingCanvas& canvas, int page)
    {
        QVector<std::pair<QString, int>> body;
        for (const RecordingCanvas::Text& text : canvas.textsOn(page)) {
            if (text.at.y() > 750) {
                // The second member is the text's y position in dots, not a height.
                body.append({text.text, text.at.y()});
            }
        }
        return body;
    }

    static int countOn(const RecordingCanvas& canvas, int page, const QString& prefix)
    {
        int count = 0;
        for (const RecordingCanvas::Text& text : canvas.textsOn(page)) {
            // Counts by prefix; a printout of Work with no entries counts 0, so no header text
            // starts with "Event".
            count += text.text.startsWith(prefix) ? 1 : 0;
        }
        return count;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
        m_folder = std::make_unique<TestFolder>();
        // Work's description has spaces around it that the printout trims, and its memo has 31
        // characters, so the cut to 30 shows.
        m_folder->addRow(QStringLiteral("Schedule"), {{"ScheduleName", "Work"},
                                                      {"ScheduleDesc", " Weekly work "},
                                                      {"ScheduleIcon", "/icons/work.ico"},
                                                      {"ScheduleMemo", "Thirty-one characters of memo!!"}});
        m_folder->addRow(QStringLiteral("Schedule"), {{"ScheduleName", "Play"}, {"ScheduleDesc", "Games"}});
        // These entries belong to Play, so every printout of Work also shows that they are
        // filtered out.
        addEntries("Play", 3);
    }

    void cleanup()
    {
        m_schedules.close();
        m_entries.close();
        m_folder.reset();
        Clock::setFixed({});
    }

    void theScheduleLineAndItsEntriesStandWhereTheSchemeSays()
    {
        m_folder->addRow(QStringLiteral("ScheduleDetail"), {{"ScheduleName", "Work"},
                                                            {"ScheduleDate", "20120428"},
                                                            {"ScheduleBeginTime", "10:30 Am"},
                                                            {"ScheduleEvent", "Line one\r\nLine two"}});
        // Date "12" sorts before "20120428" as text, and because it is not eight characters long
        // it prints as an empty date.
        m_folder->addRow(QStringLiteral("ScheduleDetail"), {{"ScheduleName", "Work"}, {"ScheduleDate", "12"}});
        const RecordingCanvas canvas = print(QStringLiteral("Work"));
        QCOMPARE(canvas.title(), QStringLiteral("Print Schedule - Work"));
        QCOMPARE(canvas.pages(), 1);
        const QVector<std::pair<QString, QPoint>> expected = {
            {"Schedule Description", {120, 660}}, {"Schedule Icon Path", {1680, 660}},
            {"Schedule Memo", {3480, 660}},       {"Weekly work", {120, 840}},
            {"/icons/work.ico", {1680, 840}},     {"Thirty-one characters of memo!", {3480, 840}},
            {"04/28/2012", {360, 1134}},          {"10:30 Am", {960, 1134}},
            {"Line one Line two", {1560, 1134}},
        };
        for (const auto& [text, point] : expected) {
            QCOMPARE(canvas.find(text).at, point);
        }
        // Sorted by date as text, "12" comes first: an empty date, time and event at 1.74 in.
        const QVector<std::pair<QString, int>> body = bodyOf(canvas, 1);
        // Indices 3 to 5 skip the schedule line's three texts.
        QCOMPARE(body.mid(3, 3), (QVector<std::pair<QString, int>>{{"", 1044}, {"", 1044}, {"", 1044}}));
        QCOMPARE(countOn(canvas, 1, QStringLiteral("Event")), 0); // no entry of Play
        const RecordingCanvas::Text title = canvas.find(QStringLiteral("Print Schedule - Work"));
        // The page is 4980 dots (8.3 in) wide, so the title starts at (4980 − 1312) / 2 = 1834.
        QCOMPARE(title.at, QPoint((4980 - 1312) / 2, 360)); // centred: 21 characters at 15 points are 1312 wide
        QCOMPARE(title.size, 15);
    }

    // The lines of an event print on its one line, a blank between each and the next.
    void anEventOfSeveralLinesPrintsItsWordsApart()
    {
        // A CRLF, a blank line and a lone CR all separate lines of one event, and the non-ASCII
        // letters must come through into the PDF.
        addEntry("20120428", "10:00 Am", "Tea with öztürk\r\nBring cake\n\nand\rtea");
        QVERIFY(select(QStringLiteral("Work")));
        const QString pdf = m_folder->filePath(QStringLiteral("schedule.pdf"));
        QCOMPARE(printToPdf(pdf, printRun(QStringLiteral("Work"))), PrintOutcome::Printed);
        QStringList event;
        for (const PdfWord& word : wordsOf(pdf)) {
            // Keeps words on the first entry's line, 1.74 in, that lie right of the event column
            // at 2.6 in, less 1 for rounding.
            if (qAbs(word.y - pointsAt(1.74)) < 1.5 && word.x > pointsAt(2.6) - 1) {
                event << word.text;
            }
        }
        // The blank line adds no empty word, and no line break joins two words.
        QCOMPARE(event, (QStringList{"Tea", "with", "öztürk", "Bring", "cake", "and", "tea"}));
    }

    void aDaysEntriesPrintInTheOrderOfTheirTimes()
    {
        addEntry("20120428", "10:00 Am", "Meeting");
        addEntry("20120428", "12:00 Pm", "Lunch");
        addEntry("20120429", "8:00 Am", "Tomorrow");
        addEntry("20120428", "1:00 Pm", "Call");
        addEntry("20120428", "9:00 Am", "Standup");
        addEntry("20120427", "3:00 Pm", "Yesterday");
        // 12:30 Am is half past midnight, so it opens its day; sorted as text it would fall after
        // 12:00 Pm.
        addEntry("20120428", "12:30 Am", "Night");
        const RecordingCanvas canvas = print(QStringLiteral("Work"));
        // Yesterday's entry comes first, then the day's five by clock time, then tomorrow's:
        // entries are ordered by date, and by time within a date.
        const QVector<std::pair<QString, QString>> lines = {
            {"3:00 Pm", "Yesterday"}, {"12:30 Am", "Night"}, {"9:00 Am", "Standup"},  {"10:00 Am", "Meeting"},
            {"12:00 Pm", "Lunch"},    {"1:00 Pm", "Call"},   {"8:00 Am", "Tomorrow"},
        };
        for (int line = 0; line < lines.size(); ++line) {
            // Every entry takes its own line, 90 dots apart, whatever its date.
            const int y = 1044 + line * 90; // from 1.74 in, 0.15 in apart
            QCOMPARE(canvas.find(lines[line].first).at, QPoint(960, y));
            QCOMPARE(canvas.find(lines[line].second).at, QPoint(1560, y));
        }
        QCOMPARE(canvas.find(QStringLiteral("04/27/2012")).at, QPoint(360, 1044));
        QCOMPARE(canvas.find(QStringLiteral("04/29/2012")).at, QPoint(360, 1044 + 6 * 90));
    }

    void sixtyEntriesPrintFiftyTwoAndEightUnderARepeatedScheduleLine()
    {
        // Of 60 entries, page one holds 52, from 1.74 to 9.39 in, and the 53rd starts page two
        // under the schedule line printed again.
        addEntries("Work", 60);
        const RecordingCanvas canvas = print(QStringLiteral("Work"));
        QCOMPARE(canvas.pages(), 2);
        QCOMPARE(countOn(canvas, 1, QStringLiteral("Event")), 52);
        QCOMPARE(countOn(canvas, 2, QStringLiteral("Event")), 8);
        const QVector<std::pair<QString, int>> first = bodyOf(canvas, 1);
        QCOMPARE(first.first(), (std::pair<QString, int>{"Weekly work", 840}));
        QCOMPARE(canvas.find(QStringLiteral("Event 01")).at, QPoint(1560, 1044)); // 1.74 in
        // 1044 + 51 × 90 = 5634 dots, which is 9.39 in.
        QCOMPARE(canvas.find(QStringLiteral("Event 52")).at, QPoint(1560, 5634)); // 9.39 in
        QCOMPARE(canvas.find(QStringLiteral("04/01/2012")).at, QPoint(360, 1044));
        const QVector<std::pair<QString, int>> second = bodyOf(canvas, 2);
        QCOMPARE(second.mid(0, 4), (QVector<std::pair<QString, int>>{{"Weekly work", 840},
                                                                     {"/icons/work.ico", 840},
                                                                     {"Thirty-one characters of memo!", 840},
                                                                     {"05/23/2012", 1044}}));
        const RecordingCanvas::Text fiftyThird = canvas.find(QStringLiteral("Event 53"));
        QCOMPARE(fiftyThird.page, 2);
        QCOMPARE(fiftyThird.at.y(), 1044);
        QCOMPARE(canvas.find(QStringLiteral("Event 60")).at.y(), 1044 + 7 * 90);
        // The sixth text drawn on page two is its page number.
        QCOMPARE(canvas.textsOn(2).at(5).text, QStringLiteral("2")); // "Page No.:" 2
    }

    void exactlyFiftyTwoEntriesEndWithAPageOfTheScheduleLineAlone()
    {
        // Exactly one page of entries: the page test after the 52nd still starts a new page, and
        // that page holds only the schedule line.
        addEntries("Work", 52);
        const RecordingCanvas canvas = print(QStringLiteral("Work"));
        QCOMPARE(canvas.pages(), 2);
        QCOMPARE(countOn(canvas, 1, QStringLiteral("Event")), 52);
        QCOMPARE(bodyOf(canvas, 2),
                 (QVector<std::pair<QString, int>>{
                     {"Weekly work", 840}, {"/icons/work.ico", 840}, {"Thirty-one characters of memo!", 840}}));
    }

    void aScheduleWithoutEntriesPrintsItsLineAlone()
    {
        // No entries of Work are added here, only Play's.
        const RecordingCanvas alone = print(QStringLiteral("Work"));
        QCOMPARE(bodyOf(alone, 1),
                 (QVector<std::pair<QString, int>>{
                     {"Weekly work", 840}, {"/icons/work.ico", 840}, {"Thirty-one characters of memo!", 840}}));
    }

    void aShortMemoPrintsWholeAndMissingValuesAreLeftOut()
    {
        m_folder->addRow(QStringLiteral("Schedule"), {{"ScheduleName", "Bare"}, {"ScheduleMemo", "Short"}});
        const RecordingCanvas canvas = print(QStringLiteral("Bare"));
        // Bare's missing description still draws an empty text, its missing icon path draws
        // nothing, and its five-character memo prints whole.
        QCOMPARE(bodyOf(canvas, 1), (QVector<std::pair<QString, int>>{{"", 840}, {"Short", 840}}));
        QCOMPARE(canvas.find(QStringLiteral("Short")).at.x(), 3480);
    }

    void storedDatesPrintAsMonthDayYear_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed");
        // Eight characters are read as yyyyMMdd and printed as MM/dd/yyyy; the two-character and
        // empty values print as nothing.
        QTest::newRow("eight characters") << "20120428"
                                          << "04/28/2012";
        QTest::newRow("two characters") << "12"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void storedDatesPrintAsMonthDayYear()
    {
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        QCOMPARE(printedScheduleDate(stored), printed);
    }
};

QTEST_MAIN(TestSchedulePrinting)
#include "tst_schedule_printing.moc"
