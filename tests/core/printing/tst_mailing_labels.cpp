/*
 * Exercises the mailing-label printer and its layout file against an address book that each test
 * builds in a fresh TestFolder. A print test adds rows to Addresses and opens them through
 * select() into m_rows. It then either records the printout on a RecordingCanvas to compare exact
 * dot positions, or prints a PDF that pdftotext or pdftoppm reads back to check where words and
 * ink land. The data-driven tests call the layout reader, the field checks, the field writer and
 * labelOverflow directly, without printing. printPdf() prints whatever m_rows holds, so select()
 * must run before it.
 */
#include "PdfWords.h"
#include "PrintingFixture.h"
#include "TestFolder.h"

#include "core/printing/LabelPrinter.h"
#include "core/storage/DataSet.h"

#include <QImage>
#include <QProcess>
#include <QTest>

// Lets LabelLayout serve as a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(LabelLayout)

// The label layout file and the label grid, drawn on a recording canvas at 600 dots per inch.
class TestMailingLabels : public QObject
{
    Q_OBJECT

private:
    // init() creates this and cleanup() drops it, so no row or layout file carries over from one
    // test to the next.
    std::unique_ptr<TestFolder> m_folder;
    // The selection the printers read; cleanup() closes it before resetting m_folder, the folder
    // it was opened on.
    DataSet m_rows;

    // Each name is zero-padded to three digits, Name001, Name002 and so on, so sorting them as
    // text keeps their numeric order.
    void addNames(int count)
    {
        for (int index = 1; index <= count; ++index) {
            m_folder->addRow(
                QStringLiteral("Addresses"),
                {{"ADBOOKID", "Family"}, {"LASTNAME", QStringLiteral("Name%1").arg(index, 3, 10, QLatin1Char('0'))}});
        }
    }

    // Every address of every book, in the order of SORT_ITEM (0: by last name).
    void select(int sortItem = 0)
    {
        // Starting from every book keeps any address from being filtered out; only the sort order
        // changes.
        AddressCriteria criteria = allBooks();
        criteria.sortItem = sortItem;
        openSelection(m_rows, *m_folder, addressStatement(criteria));
    }

    // Selects first, so each call prints every address now in the folder, ordered by last name.
    RecordingCanvas print(const LabelLayout& layout)
    {
        select();
        // The lambda captures m_rows and the layout by reference; recordPrintout supplies the
        // canvas.
        return recordPrintout([&](PrintCanvas& canvas) { return printLabels(canvas, m_rows, layout); });
    }

    // Prints the selection into the PDF file NAME and returns its path.
    QString printPdf(const LabelLayout& layout, const QString& name)
    {
        const QString pdf = m_folder->filePath(name);
        // Unlike print(), this does not select, so callers run select() first.
        printToPdf(pdf, [&](PrintCanvas& canvas) { return printLabels(canvas, m_rows, layout); });
        return pdf;
    }

    // The first page of PDF as a grey image at DPI dots per inch, as poppler renders it.
    static QImage firstPage(const QString& pdf, int dpi)
    {
        // With -singlefile, pdftoppm writes PREFIX.png, so the image is read back from the same
        // prefix beside the PDF.
        const QString prefix = pdf + QStringLiteral(".page");
        // The exit code is not checked; a failed render leaves no file, which gives a null QImage
        // that callers test with isNull().
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, prefix});
        // The conversion makes every pixel one grey level, whatever format the file was saved in.
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    }

    // Arguments are columns, rows, spaces across and spaces down, the order
    // thePrintTimeReadingOfTheFile compares them in.
    static LabelLayout layout(int columns, int rows, int across, int down) { return {columns, rows, across, down}; }

private slots:
    void init() { m_folder = std::make_unique<TestFolder>(); }

    void cleanup()
    {
        m_rows.close();
        m_folder.reset();
    }

    // Columns at 0.12, 3.07 and 6.02 in; rows at 0.3, 1.171875, 1.84375 ... 9.90625 in, lines 0.15 in lower. The
    // sixteenth row, at 10.578125 in, would run off the printable area: it starts page two.
    void theDefaultGridPrintsFifteenRowsAPage()
    {
        // 49 labels: 15 rows of 3 hold 45 on page one, which leaves Name046 to Name049 for page
        // two, where Name049 is the fourth and so opens row two.
        addNames(49);
        const RecordingCanvas canvas = print(LabelLayout{});
        QCOMPARE(canvas.title(), QStringLiteral("Print Names and Address Labels"));
        QCOMPARE(canvas.pages(), 2);
        // 0.12 in and 0.45 in at 600 dots per inch give 72 and 270 dots; the other columns at 3.07
        // and 6.02 in give 1842 and 3612.
        QCOMPARE(canvas.find(QStringLiteral("Name001")).at, QPoint(72, 270));
        QCOMPARE(canvas.find(QStringLiteral("Name002")).at, QPoint(1842, 270));
        QCOMPARE(canvas.find(QStringLiteral("Name003")).at, QPoint(3612, 270));
        QCOMPARE(canvas.find(QStringLiteral("Name004")).at, QPoint(72, 793));  // 1.321875 in = 793.125
        QCOMPARE(canvas.find(QStringLiteral("Name007")).at, QPoint(72, 1196)); // 1.99375 in = 1196.25
        const RecordingCanvas::Text last = canvas.find(QStringLiteral("Name045"));
        QCOMPARE(last.page, 1);
        QCOMPARE(last.at, QPoint(3612, 6034)); // 10.05625 in = 6033.75
        const RecordingCanvas::Text next = canvas.find(QStringLiteral("Name046"));
        QCOMPARE(next.page, 2);
        QCOMPARE(next.at, QPoint(72, 270));
        // 14 points is the type size a label line is drawn in.
        QCOMPARE(next.size, 14);
        QCOMPARE(canvas.find(QStringLiteral("Name049")).at, QPoint(72, 793));
    }

    // Without LablSet.Ini, 61 labels into a PDF: every one is printed, and none below the printable area.
    void everyDefaultLabelLandsOnThePrintableArea()
    {
        // 61 labels fill page one with 45 and put 16 on page two, enough to reach row six there.
        addNames(61);
        select();
        const QVector<PdfWord> words = wordsOf(printPdf(LabelLayout{}, QStringLiteral("labels.pdf")));
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        // A name's top must sit more than 14 points above the 10.8 in bottom for its whole line to
        // fit.
        const double lowestTop = pointsAt(10.8) - 14; // a line of 14-point type ends inside the area
        for (int label = 1; label <= 61; ++label) {
            const QString name = QStringLiteral("Name%1").arg(label, 3, 10, QLatin1Char('0'));
            const PdfWord word = wordOf(words, name);
            QVERIFY2(word.page > 0, qPrintable(name + QStringLiteral(" is missing")));
            QVERIFY2(word.y < lowestTop, qPrintable(QStringLiteral("%1 at %2 pt").arg(name).arg(word.y)));
        }
        // Accepts a word on the given page within 1.5 across and 2 down of a point given in
        // inches.
        const auto near = [&words](const char* name, int page, double x, double y) {
            const PdfWord word = wordOf(words, QString::fromLatin1(name));
            return word.page == page && qAbs(word.x - pointsAt(x)) < 1.5 && qAbs(word.y - pointsAt(y)) < 2;
        };
        QVERIFY(near("Name045", 1, 6.02, 10.05625)); // the last label of row fifteen
        QVERIFY(near("Name046", 2, 0.12, 0.45));
        // Page two's row tops are 0.3 in, then 0.5 in plus 0.671875 in per earlier row: row six is
        // at 0.5 + 5 × 0.671875 = 3.859375 in, and its line is 0.15 in lower.
        QVERIFY(near("Name061", 2, 0.12, 4.009375)); // row six of page two
    }

    // A line wider than its label stops at the label's edge, 0.12 + 2.75 in, and leaves the next label, 0.2 in
    // further right, to itself.
    void aLongLineStopsAtItsLabelsEdge()
    {
        // Too wide for one 2.75 in label, so only part of it can print.
        const QString street = QStringLiteral("12345 Extraordinarily Long Boulevard Northwest");
        m_folder->addRow(QStringLiteral("Addresses"),
                         {{"ADBOOKID", "Family"}, {"LASTNAME", "Adams"}, {"ADDRESS1", street}});
        // Baker sorts after Adams, which puts this short street in the second column.
        m_folder->addRow(QStringLiteral("Addresses"),
                         {{"ADBOOKID", "Family"}, {"LASTNAME", "Baker"}, {"ADDRESS1", "2 Oak Rd"}});
        select();
        const QVector<PdfWord> words = wordsOf(printPdf(layout(3, 16, 2, 2), QStringLiteral("long.pdf")));
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        QStringList first;
        QStringList second;
        double end = 0;
        for (const PdfWord& word : words) {
            if (qAbs(word.y - pointsAt(0.6)) >= 2) { // not on the street lines, 0.3 + 0.3 in
                continue;
            }
            // Words that start before the second column, less 1 for rounding, belong to the first
            // label; end tracks where the rightmost of them stops.
            if (word.x < pointsAt(3.07) - 1) {
                first << word.text;
                end = qMax(end, word.right);
            } else {
                second << word.text;
            }
        }
        const QString shown = first.join(u' ');
        // A non-empty prefix shorter than the street means the line printed only its beginning.
        QVERIFY2(!shown.isEmpty() && street.startsWith(shown) && shown.size() < street.size(), qPrintable(shown));
        QVERIFY2(end <= pointsAt(2.87), qPrintable(QStringLiteral("%1 ends at %2 pt").arg(shown).arg(end)));
        // The second label's street is intact, with none of the first label's text mixed in.
        QCOMPARE(second, (QStringList{"2", "Oak", "Rd"}));
    }

    // Label lines stand 0.15 in apart in 14-point type, so each line's cell reaches over the line above: a line
    // leaves the descenders and commas above it standing. The same name is drawn alone in the first column and
    // over a street line in the second, 2.95 in to the right; every dot inked alone is inked there too.
    void aLabelLineLeavesTheLineAboveWhole()
    {
        // Both labels carry the same name, so its ink can be compared pixel for pixel; g, j, p, q
        // and y all reach below the line.
        m_folder->addRow(QStringLiteral("Addresses"),
                         {{"ADBOOKID", "Family"}, {"LASTNAME", "Gjpqy"}, {"FIRSTNAME", "Jiggy"}});
        m_folder->addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"},
                                                       {"LASTNAME", "Gjpqy"},
                                                       {"FIRSTNAME", "Jiggy"},
                                                       {"ADDRESS1", "Wide Mmmmmmm Way"},
                                                       {"CITY", "Boston"}});
        // Sorting by city puts the label without a city in column one and Boston's, with its
        // street line, in column two.
        select(2); // by city: the label without one first
        constexpr int dpi = 100;
        // At 100 dots per inch one pixel is 0.01 in, so the offsets below are hundredths of an
        // inch scaled by dpi.
        const QImage page = firstPage(printPdf(layout(3, 16, 2, 2), QStringLiteral("lines.pdf")), dpi);
        QVERIFY2(!page.isNull(), "pdftoppm rendered nothing");
        const int alone = (1 + 12) * dpi / 100;       // 0.1 + 0.12 in
        const int underlined = (1 + 307) * dpi / 100; // 0.1 + 3.07 in
        int inked = 0;
        QStringList lost;
        // Rows 0.45 to 0.85 in cover the name line and the top of the street line beneath it.
        for (int y = 45 * dpi / 100; y < 85 * dpi / 100; ++y) { // from the row top to below the street line's top
            for (int x = 0; x < 270 * dpi / 100; ++x) {
                // Dark means below 96 and light means above 160; greys in between count as
                // neither, so edge pixels that differ slightly do not fail the test.
                if (qGray(page.pixel(alone + x, y)) < 96) {
                    ++inked;
                    if (qGray(page.pixel(underlined + x, y)) > 160) {
                        lost << QStringLiteral("(%1,%2)").arg(x).arg(y);
                    }
                }
            }
        }
        // More than 100 inked pixels shows the name was really drawn, so an empty lost list means
        // something.
        QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("erased: ") + lost.mid(0, 20).join(u' ')));
    }

    void gridPositions_data()
    {
        QTest::addColumn<LabelLayout>("grid");
        QTest::addColumn<int>("labels");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("one column: the second label below the first")
            << layout(1, 16, 2, 2) << 2 << "Name002" << 1 << QPoint(72, 793);
        QTest::newRow("no vertical spaces: first row at 0.1 in")
            << layout(1, 16, 0, 0) << 1 << "Name001" << 1 << QPoint(72, 150);
        QTest::newRow("no vertical spaces: rows exactly P apart")
            << layout(1, 16, 0, 0) << 2 << "Name002" << 1 << QPoint(72, 553); // 0.921875 in = 553.125
        QTest::newRow("40 vertical spaces: first row at 4.1 in")
            << layout(1, 16, 2, 40) << 1 << "Name001" << 1 << QPoint(72, 2550);
        QTest::newRow("40 vertical spaces: second row at 8.1 + P in")
            << layout(1, 16, 2, 40) << 2 << "Name002" << 1 << QPoint(72, 5353); // 8.921875 in = 5353.125
        QTest::newRow("40 vertical spaces: the fourth row, at 10.1 + 3P in, starts page two at 4.1 in")
            << layout(1, 16, 2, 40) << 4 << "Name004" << 2 << QPoint(72, 2550);
        QTest::newRow("seven in three columns: the seventh alone in row three")
            << layout(3, 16, 2, 2) << 7 << "Name007" << 1 << QPoint(72, 1196);
        // With five rows P is 2.15 in, so the fifth row's top is 0.1 + 1.4 + 4 × 2.15 = 10.1 in,
        // which leaves the 0.7 in down to 10.8 in that a row needs.
        QTest::newRow("a row that ends at the printable area's bottom stays on its page")
            << layout(1, 5, 2, 7) << 5 << "Name005" << 1 << QPoint(72, 6150); // 10.1 + 0.15 in
        // One more space moves that row to 10.3 in; on page two it takes the first-row place, 0.1
        // + 0.8 in, with its line at 1.05 in.
        QTest::newRow("a row that would end below it starts the next page")
            << layout(1, 5, 2, 8) << 5 << "Name005" << 2 << QPoint(72, 630); // 0.9 + 0.15 in
        // Four rows give P = 2.6875 in, so the second line lies at 0.1 + 2.6875 + 0.15 = 2.9375
        // in, or 1762.5 dots, which rounds to the even 1762.
        QTest::newRow("half a dot rounds to the even dot")
            << layout(1, 4, 0, 0) << 2 << "Name002" << 1 << QPoint(72, 1762); // 2.9375 in = 1762.5
    }

    void gridPositions()
    {
        QFETCH(LabelLayout, grid);
        QFETCH(int, labels);
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(QPoint, at);
        addNames(labels);
        const RecordingCanvas canvas = print(grid);
        const RecordingCanvas::Text text = canvas.find(name);
        QCOMPARE(text.page, page);
        QCOMPARE(text.at, at);
        // Only the seven-label row checks the count: seven labels with a last name only draw
        // exactly seven texts, and nothing for their empty fields.
        if (labels == 7) {
            QCOMPARE(canvas.texts().size(), 7);
        }
    }

    void aLabelDrawsOnlyTheLinesItHas()
    {
        // With no last name this label sorts first, and its city line moves up to the first line's
        // place at 270.
        m_folder->addRow(QStringLiteral("Addresses"),
                         {{"ADBOOKID", "Family"}, {"CITY", "Boston"}, {"STATE", "MA"}, {"ZIP", "02134"}});
        m_folder->addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"},
                                                       {"LASTNAME", "Smith"},
                                                       {"FIRSTNAME", "Ann"},
                                                       {"ADDRESS1", "1 Elm St"},
                                                       {"CITY", "Salem"}});
        const RecordingCanvas canvas = print(layout(3, 16, 2, 2));
        // City, state and ZIP are joined with commas and no spaces; last and first names are
        // joined with ", ".
        QCOMPARE(canvas.find(QStringLiteral("Boston,MA,02134")).at, QPoint(72, 270));
        QCOMPARE(canvas.find(QStringLiteral("Smith, Ann")).at, QPoint(1842, 270));
        QCOMPARE(canvas.find(QStringLiteral("1 Elm St")).at, QPoint(1842, 360));
        QCOMPARE(canvas.find(QStringLiteral("Salem")).at, QPoint(1842, 450));
        // Two labels draw four texts, because empty name and street lines are not drawn.
        QCOMPARE(canvas.texts().size(), 4);
    }

    void anEmptySelectionStartsAndEndsAJob()
    {
        const RecordingCanvas canvas = print(LabelLayout{});
        // The job is begun and ended even though there is nothing to print.
        QVERIFY(canvas.began() && canvas.ended());
        QVERIFY(canvas.texts().isEmpty());
    }

    void thePrintTimeReadingOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LabelLayout>("read");
        // An empty file stands for no file, since none is written; every value keeps its default
        // of 3, 16, 2 and 2.
        QTest::newRow("missing file") << QByteArray() << layout(3, 16, 2, 2);
        QTest::newRow("four lines") << QByteArray("1\r\n10\r\n0\r\n40\r\n") << layout(1, 10, 0, 40);
        QTest::newRow("two lines") << QByteArray("2\r\n10\r\n") << layout(2, 10, 2, 2);
        // Values read before a refused line are kept, while the refused line and every line after
        // it leave their defaults: the 5 and 5 after the letter are ignored.
        QTest::newRow("a letter stops the reading") << QByteArray("2\r\nx\r\n5\r\n5\r\n") << layout(2, 16, 2, 2);
        QTest::newRow("no columns stops the reading") << QByteArray("0\r\n10\r\n") << layout(3, 16, 2, 2);
        QTest::newRow("no rows stops the reading") << QByteArray("1\r\n0\r\n5\r\n") << layout(1, 16, 2, 2);
        QTest::newRow("four columns stop the reading") << QByteArray("4\r\n10\r\n") << layout(3, 16, 2, 2);
        QTest::newRow("millions of rows stop the reading")
            << QByteArray("1\r\n17217212\r\n2\r\n") << layout(1, 16, 2, 2);
        QTest::newRow("negative spaces stop the reading")
            << QByteArray("2\r\n10\r\n-3\r\n5\r\n") << layout(2, 10, 2, 2);
    }

    void thePrintTimeReadingOfTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(LabelLayout, read);
        if (!file.isEmpty()) {
            m_folder->writeFile(kLabelLayoutFile, file);
        }
        const LabelLayout layout = readLabelLayout(m_folder->filePath(kLabelLayoutFile));
        QCOMPARE((QVector<int>{layout.columns, layout.rows, layout.spacesAcross, layout.spacesDown}),
                 (QVector<int>{read.columns, read.rows, read.spacesAcross, read.spacesDown}));
    }

    void theFieldChecks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("message");
        // A refused index of -1 with an empty message means every field passed; columns take 1 to
        // 3, rows 1 to 40, and spaces 0 to 40, all bounds inclusive.
        QTest::newRow("defaults") << QStringList{"3", "16", "2", "2"} << -1 << "";
        QTest::newRow("the bounds") << QStringList{"1", "40", "0", "40"} << -1 << "";
        QTest::newRow("four columns") << QStringList{"4", "16", "2", "2"} << 0
                                      << "Number of Columns must be between 1 and 3. ";
        QTest::newRow("no rows") << QStringList{"3", "0", "2", "2"} << 1 << "Number of Rows must be between 1 and 40. ";
        QTest::newRow("41 across") << QStringList{"3", "16", "41", "2"} << 2
                                   << "Number of Horizontal Spaces must be between 0 and 40. ";
        QTest::newRow("-1 down") << QStringList{"3", "16", "2", "-1"} << 3
                                 << "Number of Vertical Spaces must be between 0 and 40. ";
        // A non-number is named in its message, and every message ends in a full stop and a space.
        QTest::newRow("a letter") << QStringList{"3", "x", "2", "2"} << 1 << "'x' is not a valid whole number. ";
        // The 99 rows would be refused too, but only the first refused field is reported.
        QTest::newRow("the first refusal only")
            << QStringList{"9", "99", "2", "2"} << 0 << "Number of Columns must be between 1 and 3. ";
    }

    void theFieldChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, refused);
        QFETCH(QString, message);
        const LabelFieldCheck check = checkLabelFields(fields);
        QCOMPARE(check.field, refused);
        QCOMPARE(check.message, message);
    }

    void theFieldsAreWrittenAndReadAsTyped()
    {
        const QString path = m_folder->filePath(kLabelLayoutFile);
        // Expects an empty result from the writer, with the fields stored exactly as typed ("02"
        // unchanged), one per CRLF-ended line.
        QVERIFY(writeLabelFields(path, {"2", "10", "02", "5"}).isEmpty());
        QCOMPARE(m_folder->readFile(kLabelLayoutFile), QByteArray("2\r\n10\r\n02\r\n5\r\n"));
        QCOMPARE(readLabelFields(path), std::optional<QStringList>({"2", "10", "02", "5"}));
        // A file of two lines reads back padded to four fields with empty strings.
        m_folder->writeFile(kLabelLayoutFile, "1\r\n7\r\n");
        QCOMPARE(readLabelFields(path), std::optional<QStringList>({"1", "7", "", ""}));
        // A missing file gives no fields at all, not four empty ones.
        QCOMPARE(readLabelFields(m_folder->filePath(QStringLiteral("none.ini"))), std::nullopt);
    }

    void layoutsThatDoNotFitThePage_data()
    {
        const QString columns =
            QStringLiteral("the last label column ends %1 in from the left, past the page's 8.30 in");
        const QString rows =
            QStringLiteral("only %1 of the %2 label rows fit on a page, the others start the next one");
        QTest::addColumn<LabelLayout>("grid");
        QTest::addColumn<QStringList>("overflows");
        QTest::newRow("the defaults: both ways")
            << layout(3, 16, 2, 2) << QStringList{columns.arg("8.77"), rows.arg(15).arg(16)};
        QTest::newRow("two columns of 3.75 in") << layout(2, 10, 2, 0) << QStringList{};
        QTest::newRow("three columns without gaps") << layout(3, 10, 0, 0) << QStringList{columns.arg("8.37")};
        QTest::newRow("one column, sixteen rows, no shift")
            << layout(1, 16, 0, 0) << QStringList{rows.arg(15).arg(16)}; // the last would end 0.078 in below
        QTest::newRow("one column, sixteen rows, shifted") << layout(1, 16, 0, 2) << QStringList{rows.arg(15).arg(16)};
        QTest::newRow("one column, ten rows") << layout(1, 10, 0, 0) << QStringList{};
        // Ten rows with 40 spaces put row one at 4.1 in, row two at 8.1 + 1.075 = 9.175 in and row
        // three at 10.25 in, too low, so two fit.
        QTest::newRow("forty spaces down leave room for two rows")
            << layout(1, 10, 0, 40) << QStringList{rows.arg(2).arg(10)};
    }

    void layoutsThatDoNotFitThePage()
    {
        QFETCH(LabelLayout, grid);
        QFETCH(QStringList, overflows);
        QCOMPARE(labelOverflow(grid), overflows);
    }
};

QTEST_MAIN(TestMailingLabels)
#include "tst_mailing_labels.moc"
