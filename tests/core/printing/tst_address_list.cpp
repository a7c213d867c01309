/*
 * Prints the name-and-address list from rows added to a temporary folder and checks where each
 * text lands. Positions are in dots at 600 per inch on a recording canvas, or are read back word
 * by word from a real PDF for the clipping and cancelling tests. Each test adds address rows,
 * opens them into m_rows through select or print, and hands them to printAddressList. init fixes
 * the locale and the clock so that the header's date and time are predictable, and cleanup closes
 * the rows before the folder they come from is removed.
 */
#include "PdfWords.h"
#include "PrintingFixture.h"
#include "TestFolder.h"

#include "core/printing/AddressListPrinter.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"

#include <QFile>
#include <QLocale>
#include <QTest>

// The page scheme and the name-and-address list, drawn on a recording canvas at 600 dots per inch.
class TestAddressList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;
    DataSet m_rows;

    // Every row goes into the book named Family, which is the text expected at the left of each
    // printed row.
    void addAddress(const QVariantMap& values)
    {
        QVariantMap row = values;
        row.insert(QStringLiteral("ADBOOKID"), QStringLiteral("Family"));
        m_folder->addRow(QStringLiteral("Addresses"), row);
    }

    void addNames(int count)
    {
        for (int index = 1; index <= count; ++index) {
            // Numbers are padded to three digits so that name order matches numeric order; without
            // padding, Name10 would sort before Name9.
            addAddress({{"LASTNAME", QStringLiteral("Name%1").arg(index, 3, 10, QLatin1Char('0'))}});
        }
    }

    // Every address of every book, in name order; false when they cannot be read.
    bool select() { return openSelection(m_rows, *m_folder, addressStatement(allBooks())); }

    RecordingCanvas print()
    {
        // The result of select is not checked here; tests that depend on it call select
        // themselves.
        select();
        return recordPrintout([this](PrintCanvas& canvas) { return printAddressList(canvas, m_rows); });
    }

    // Returns only the point of the first recorded text equal to the given one.
    static QPoint at(const RecordingCanvas& canvas, const QString& text) { return canvas.find(text).at; }

private slots:
    void init()
    {
        // US English fixes the header's date as 3/4/26 and its time as 2:05:09 PM.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
        m_folder = std::make_unique<TestFolder>();
    }

    void cleanup()
    {
        // m_rows is closed before the folder it reads from is removed.
        m_rows.close();
        m_folder.reset();
        // An empty date-time releases the fixed clock for whatever runs next.
        Clock::setFixed({});
    }

    void theHeaderAndTheFirstRowStandWhereTheSchemeSays()
    {
        // The first name has spaces around it yet prints as "Smith, Ann", so values are trimmed;
        // the phone is stored as a number and printed as "(555) 123-4567".
        addAddress({{"LASTNAME", "Smith"},
                    {"FIRSTNAME", " Ann "},
                    {"ADDRESS1", "1 Elm St"},
                    {"CITY", "Boston"},
                    {"STATE", "MA"},
                    {"ZIP", "02134"},
                    {"HOMEPHONE", 5551234567.0}});
        const RecordingCanvas canvas = print();
        QCOMPARE(canvas.title(), QStringLiteral("Print Names and Addresses"));
        QCOMPARE(canvas.pages(), 1);
        QVERIFY(canvas.ended());
        // At 600 dots per inch, 120 is 0.2 in and 840 is 1.4 in, the first data row; the phone
        // value starts at 4200 (7.0 in), while its heading stands at 4380.
        const QVector<std::pair<QString, QPoint>> expected = {
            {"Date:", {120, 120}},           {"3/4/26", {420, 120}},
            {"Time:", {120, 192}},           {"2:05:09 PM", {420, 192}},
            {"Page No.:", {4200, 120}},      {"1", {4680, 120}},
            {"Address Book", {120, 660}},    {"Name", {960, 660}},
            {"Address", {2280, 660}},        {"City,State,Zip", {3180, 660}},
            {"Phone No.", {4380, 660}},      {QString(154, u'-'), {120, 750}},
            {"Family", {120, 840}},          {"Smith, Ann", {960, 840}},
            {"1 Elm St", {2280, 840}},       {"Boston,MA,02134", {3180, 840}},
            {"(555) 123-4567", {4200, 840}},
        };
        for (const auto& [text, point] : expected) {
            QCOMPARE(at(canvas, text), point);
        }
        // Centred on 8.3 in: (4980 - 1562) / 2 = 1709 at 15 points, the recording canvas's width of the title.
        const RecordingCanvas::Text title = canvas.find(QStringLiteral("Print Names and Addresses"));
        QCOMPARE(title.at, QPoint(1709, 360));
        QCOMPARE(title.size, 15);
        QCOMPARE(canvas.find(QStringLiteral("Date:")).size, 8);
        QCOMPARE(canvas.find(QStringLiteral("Family")).size, 10);
    }

    void fiftyFourRowsFillAPageAndTheNextStartsPageTwo()
    {
        // Fifty-five names fill one page of 54 rows and put one row on a second page.
        addNames(55);
        const RecordingCanvas canvas = print();
        QCOMPARE(canvas.pages(), 2);
        // Rows step 90 dots (0.15 in) from 840, so row 54 stands at 840 + 53 × 90 = 5610.
        QCOMPARE(at(canvas, QStringLiteral("Name054")), QPoint(960, 5610)); // 9.35 in
        const RecordingCanvas::Text last = canvas.find(QStringLiteral("Name055"));
        QCOMPARE(last.page, 2);
        // The first row after a page break goes back to the first row position.
        QCOMPARE(last.at, QPoint(960, 840));
        QStringList pageTwoHeader;
        for (const RecordingCanvas::Text& text : canvas.textsOn(2)) {
            // Everything at or above the dash line at 750 belongs to the page's header.
            if (text.at.y() <= 750) {
                pageTwoHeader << text.text;
            }
        }
        QCOMPARE(pageTwoHeader.mid(0, 7), (QStringList{"Date:", "3/4/26", "Time:", "2:05:09 PM", "Page No.:", "2",
                                                       "Print Names and Addresses"}));
        // find returns the first match, and page one has no text "2", so this is page two's number
        // standing in the page-number place.
        QCOMPARE(canvas.find(QStringLiteral("2")).at, QPoint(4680, 120));
    }

    void anEmptySelectionPrintsTheHeaderPage()
    {
        // No rows are added, so the selection is empty.
        const RecordingCanvas canvas = print();
        QVERIFY(canvas.began() && canvas.ended());
        QCOMPARE(canvas.pages(), 1);
        // Thirteen texts: the date, time and page labels with their values, the title, the five
        // column headings, and last the dash line.
        QCOMPARE(canvas.texts().size(), 13);
        QCOMPARE(canvas.texts().last().text, QString(154, u'-'));
    }

    void missingValuesLeaveTheirItemsOut_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("items"); // the texts after "Family", left to right
        QTest::newRow("no first name") << QVariantMap{{"LASTNAME", "Smith"}} << QStringList{"Smith"};
        // Without a last name the whole name item is dropped rather than printed as ", Ann".
        QTest::newRow("no last name, a first name")
            << QVariantMap{{"FIRSTNAME", "Ann"}, {"ADDRESS1", "1 Elm St"}} << QStringList{"1 Elm St"};
        QTest::newRow("a city without state or zip")
            << QVariantMap{{"LASTNAME", "Li"}, {"CITY", "Boston"}} << QStringList{"Li", "Boston"};
        // City, state and zip are joined with commas, and a missing one is skipped together with
        // its comma.
        QTest::newRow("a city with a zip only") << QVariantMap{{"LASTNAME", "Li"}, {"CITY", "Boston"}, {"ZIP", "02134"}}
                                                << QStringList{"Li", "Boston,02134"};
        // Without a city, neither the state nor the zip is printed.
        QTest::newRow("no city: neither state nor zip")
            << QVariantMap{{"LASTNAME", "Li"}, {"STATE", "MA"}, {"ZIP", "02134"}} << QStringList{"Li"};
        // The first three digits go in brackets and the next three before the dash, so seven
        // digits leave one after it.
        QTest::newRow("seven digits of phone")
            << QVariantMap{{"LASTNAME", "Li"}, {"HOMEPHONE", 1234567.0}} << QStringList{"Li", "(123) 456-7"};
    }

    void missingValuesLeaveTheirItemsOut()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, items);
        addAddress(row);
        const RecordingCanvas canvas = print();
        QStringList drawn;
        for (const RecordingCanvas::Text& text : canvas.texts()) {
            // Only texts on the first data row at 840 are kept, and the book name is left out
            // because every row has it.
            if (text.at.y() == 840 && text.text != QStringLiteral("Family")) {
                drawn << text.text;
            }
        }
        QCOMPARE(drawn, items);
    }

    // A value wider than its column stops at the next column's start, and the phone number at the page's edge,
    // instead of running on under the next column's text. Each row leaves the column to the right empty, so that
    // the words read back are the cut value's own.
    void aLongValueStopsAtItsColumnsEdge_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("left");  // inches
        QTest::addColumn<double>("right"); // inches: where the next column starts
        // Each right edge is the next column's start: 3.8, 5.3 and 7.0 in are the address, city
        // and phone columns at 2280, 3180 and 4200 dots, and the left edges match 960, 2280 and
        // 3180.
        QTest::newRow("name") << QVariantMap{{"LASTNAME", "Featherstonehaugh-Wolfeschlegelsteinhausen"},
                                             {"FIRSTNAME", "Maximiliana Josephine"}}
                              << "Featherstonehaugh-Wolfeschlegelsteinhausen, Maximiliana Josephine" << 1.6 << 3.8;
        QTest::newRow("street") << QVariantMap{{"LASTNAME", "Li"},
                                               {"ADDRESS1", "12345 Extraordinarily Long Boulevard Northwest"}}
                                << "12345 Extraordinarily Long Boulevard Northwest" << 3.8 << 5.3;
        QTest::newRow("city") << QVariantMap{{"LASTNAME", "Li"},
                                             {"CITY", "Llanfairpwllgwyngyll Station"},
                                             {"STATE", "Gwynedd"},
                                             {"ZIP", "LL61 5UJ"}}
                              << "Llanfairpwllgwyngyll Station,Gwynedd,LL61 5UJ" << 5.3 << 7.0;
    }

    void aLongValueStopsAtItsColumnsEdge()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, value);
        QFETCH(double, left);
        QFETCH(double, right);
        addAddress(row);
        QVERIFY(select());
        // The list is printed to a real PDF here, so the words and their right ends can be read
        // back from it.
        const QString pdf = m_folder->filePath(QStringLiteral("list.pdf"));
        QCOMPARE(printToPdf(pdf, [this](PrintCanvas& canvas) { return printAddressList(canvas, m_rows); }),
                 PrintOutcome::Printed);
        QStringList printed;
        double end = 0;
        for (const PdfWord& word : wordsOf(pdf)) {
            // Keeps words on the first data row, 1.4 in down with 1.5 points of slack, that start
            // at or right of the column's left edge with one point of slack, and tracks the
            // furthest right end among them.
            if (qAbs(word.y - pointsAt(1.4)) < 1.5 && word.x > pointsAt(left) - 1) {
                printed << word.text;
                end = qMax(end, word.right);
            }
        }
        const QString shown = printed.join(u' ');
        // What is shown must be a non-empty prefix of the value that is strictly shorter: cut
        // short, rather than left out or printed whole.
        QVERIFY2(!shown.isEmpty() && value.startsWith(shown) && shown.size() < value.size(), qPrintable(shown));
        // The last kept word must end at or before the next column's start.
        QVERIFY2(end <= pointsAt(right), qPrintable(QStringLiteral("%1 ends at %2 pt").arg(shown).arg(end)));
    }

    void aCancelledJobKeepsNothing()
    {
        // Sixty names are more than one page of 54, so a progress report comes before the job
        // would end.
        addNames(60);
        QVERIFY(select());
        const QString pdf = m_folder->filePath(QStringLiteral("list.pdf"));
        // This earlier content is what a cancelled job must leave in place.
        m_folder->writeFile(QStringLiteral("list.pdf"), "an earlier file");
        QVector<int> heard;
        const PrintOutcome outcome = printToPdf(pdf, [&](PrintCanvas& canvas) {
            // The callback answers false at once, which cancels the job at its first report.
            return printAddressList(canvas, m_rows, [&](int done, int total) {
                heard << done << total;
                return false;
            });
        });
        QCOMPARE(outcome, PrintOutcome::Cancelled);
        // Exactly one report was heard: 54 rows done, one full page, out of 60.
        QCOMPARE(heard, (QVector<int>{54, 60}));
        // The cancelled print leaves the earlier file's contents untouched.
        QCOMPARE(m_folder->readFile(QStringLiteral("list.pdf")), QByteArray("an earlier file"));
    }
};

QTEST_MAIN(TestAddressList)
#include "tst_address_list.moc"
