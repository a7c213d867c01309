/*
 * Prints the address labels and the name-and-address list through the main window into a PDF
 * printer set up as the print dialog would leave it, then reads the file back to check that page
 * ranges, copies, collation, paper size and orientation all reached it. init gives each test a
 * fresh fixture with one book of six addresses and a one-column, two-row label layout; cleanup
 * drops it. printReport ticks every book, presses OK to preview, queues the printer with
 * PrintDialog and presses OK again to print. sheetLeaders and sheetOf turn the PDF back into each
 * sheet's first surname and the first sheet's size.
 */
#include "GuiFixture.h"
#include "PdfWords.h"

#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/printing/AddrRept.h"

#include <QCheckBox>
#include <QFile>
#include <QPageRanges>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The size of the first sheet of PDF in points, as pdftotext reads it.
QSizeF sheetOf(const QString& pdf)
{
    // With -bbox pdftotext writes each page as a page element carrying its width and height in
    // points; -l 1 stops after the first page and - sends the listing to standard output instead
    // of a file.
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // A run that does not finish within a minute yields a default QSizeF, whose negative sides
    // fail the caller's half-point comparison.
    if (!tool.waitForFinished(60000)) {
        return {};
    }
    // Static, so the pattern is built once for all data rows; for letter portrait it captures 612
    // and 792 from the first page element.
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const QRegularExpressionMatch found = page.match(QString::fromUtf8(tool.readAllStandardOutput()));
    // Output with no page element also gives the default, invalid size.
    return found.hasMatch() ? QSizeF(found.captured(1).toDouble(), found.captured(2).toDouble()) : QSizeF();
}

// The surname that leads each sheet of WORDS, in sheet order.
QStringList sheetLeaders(const QVector<PdfWord>& words)
{
    // Walks the words in the order given, which must be page order: the first word ending in a
    // comma on each new page is taken, since every printed surname carries a trailing comma. With
    // two labels a sheet and six names this gives Adams, Clark, Evans; a sheet with no such word
    // adds nothing.
    QStringList leaders;
    // Starting at zero lets the first sheet's surname count, as the tests number sheets from one.
    int page = 0;
    for (const PdfWord& word : words) {
        if (word.page != page && word.text.endsWith(u',')) {
            leaders << word.text;
            // Recording the page skips the second label's surname and any other comma word on the
            // same sheet.
            page = word.page;
        }
    }
    return leaders;
}

} // namespace

// What the user chooses in the print dialog beside the printer: the pages, the copies and the paper reach the
// printed file. Six addresses in one book, Adams to Frank; labels two to a page make three pages.
class TestPrintOptions : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init and destroyed by cleanup, so every test gets its own folder, data and main
    // window.
    std::unique_ptr<GuiFixture> m_f;

    // The labels and the list both open in a TAddrRept1 window; the menu item chosen decides which
    // report it runs.
    TAddrRept1* report() { return windowOf<TAddrRept1>(m_f->mainWindow()); }
    QString pdfPath() const { return m_f->folder.filePath(QStringLiteral("out.pdf")); }

    // A PDF printer set as the dialog leaves it for the file out.pdf on letter-size paper.
    std::unique_ptr<QPrinter> pdfPrinter()
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath());
        // Each test starts from letter and changes size or orientation afterwards, as
        // theListPrintsOnThePaperChosen does.
        printer->setPageSize(QPageSize(QPageSize::Letter));
        return printer;
    }

    // Opens the report of MENU_ITEM on every book, previews and prints on PRINTER.
    void printReport(const char* menuItem, std::unique_ptr<QPrinter> printer)
    {
        // The first OK runs the selection into a preview and the second prints it; the printer is
        // queued only between them, because the print step is where PrintDialog hands one out.
        GuiFixture::trigger(&m_f->mainWindow(), QString::fromLatin1(menuItem));
        report()->findChild<QCheckBox*>(QStringLiteral("CHKALLBKS"))->setChecked(true);
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        PrintDialog::queuePrinter(std::move(printer));
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // Exactly one print dialog was consulted, so the queued printer is the one that printed.
        QCOMPARE(PrintDialog::asked(), 1);
    }

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // Every address has the first name Pat, which lets the copies test count printed labels by
        // counting that word.
        m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}, {"AddrBookDesc", "People"}});
        for (const char* last : {"Adams", "Baker", "Clark", "Davis", "Evans", "Frank"}) {
            m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"},
                                                             {"LASTNAME", last},
                                                             {"FIRSTNAME", "Pat"},
                                                             {"ADDRESS1", "1 Elm St"},
                                                             {"CITY", "Boston"},
                                                             {"STATE", "MA"},
                                                             {"ZIP", "02134"}});
        }
        // One column of two rows a page, no shifts: rows at 0.1 and 5.475 in.
        m_f->folder.writeFile(QStringLiteral("LablSet.Ini"), "1\r\n2\r\n0\r\n0\r\n");
        // Called only so the main window exists, after the rows and the layout file are written.
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    // Each row gives the range text, the copy count, collation and the surnames expected to lead
    // the printed sheets. Sheet 1 holds Adams and Baker, sheet 2 Clark and Davis, sheet 3 Evans
    // and Frank; an empty range means the whole job.
    void theChosenPagesPrintInTheChosenCopies_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("every page") << "" << 1 << true << QStringList{"Adams,", "Clark,", "Evans,"};
        QTest::newRow("pages 2 to 3") << "2-3" << 1 << true << QStringList{"Clark,", "Evans,"};
        QTest::newRow("pages 1 and 3") << "1,3" << 1 << true << QStringList{"Adams,", "Evans,"};
        QTest::newRow("page 2 three times") << "2" << 3 << true << QStringList{"Clark,", "Clark,", "Clark,"};
        QTest::newRow("two collated copies")
            << "1-2" << 2 << true << QStringList{"Adams,", "Clark,", "Adams,", "Clark,"};
        // Uncollated copies repeat each page before the next: range 2-3 twice gives Clark, Clark,
        // Evans, Evans rather than Clark, Evans, Clark, Evans.
        QTest::newRow("two copies page by page")
            << "2-3" << 2 << false << QStringList{"Clark,", "Clark,", "Evans,", "Evans,"};
        QTest::newRow("every page twice")
            << "" << 2 << true << QStringList{"Adams,", "Clark,", "Evans,", "Adams,", "Clark,", "Evans,"};
    }

    void theChosenPagesPrintInTheChosenCopies()
    {
        QFETCH(QString, pages);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QStringList, sheets);
        std::unique_ptr<QPrinter> printer = pdfPrinter();
        // An empty range leaves the printer on its default print range, the whole job.
        if (!pages.isEmpty()) {
            printer->setPrintRange(QPrinter::PageRange);
            // fromString turns text such as 1,3 into the single-page ranges 1 and 3, as if typed
            // in the dialog.
            printer->setPageRanges(QPageRanges::fromString(pages));
        }
        printer->setCopyCount(copies);
        printer->setCollateCopies(collate);
        printReport("PrintAddressLabels1", std::move(printer));
        // No prompt: every chosen page lies within the three-page job.
        QCOMPARE(Prompts::shown(), QStringList());

        const QVector<PdfWord> words = wordsOf(pdfPath());
        QCOMPARE(sheetLeaders(words), sheets);
        // Each sheet whole: two labels, the second at the second row.
        const auto labels = std::count_if(words.cbegin(), words.cend(),
                                          [](const PdfWord& word) { return word.text == QStringLiteral("Pat"); });
        // One Pat per label and two labels a sheet: page 2 three times prints 3 sheets and so 6
        // labels; fewer would mean a sheet was cut short.
        QCOMPARE(labels, 2 * sheets.size());
        // The second label on the first printed sheet: Baker under Adams, Davis under Clark. Its
        // name line sits 0.15 in below the second row at 5.475 in, so at 5.625 in.
        const PdfWord second = wordOf(words, sheets.first() == QStringLiteral("Adams,") ? QStringLiteral("Baker,")
                                                                                        : QStringLiteral("Davis,"));
        QVERIFY2(qAbs(second.y - pointsAt(5.625)) < 2, qPrintable(QString::number(second.y)));
    }

    void pagesPastTheJobsEndAreReported()
    {
        std::unique_ptr<QPrinter> printer = pdfPrinter();
        printer->setPrintRange(QPrinter::PageRange);
        // Pages 4 to 5 of a three-page job: nothing in the range exists.
        printer->setFromTo(4, 5);
        printReport("PrintAddressLabels1", std::move(printer));
        // The message names the output file and the job's last page.
        QCOMPARE(Prompts::shown(),
                 QStringList{QStringLiteral("The pages 4-5 chosen for %1 are past the job's end: it ends at page 3.")
                                 .arg(pdfPath())});
        // Not even an empty file is left behind.
        QVERIFY(!QFile::exists(pdfPath()));
    }

    // The sheet is the paper chosen; every word stands as many inches from its top-left corner as on a letter sheet.
    void theListPrintsOnThePaperChosen_data()
    {
        // The paper, the orientation and the sheet size pdftotext should report in points: A4 is
        // 595.28 by 841.89, letter 612 by 792, the sides swapped in landscape.
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<QSizeF>("sheet");
        QTest::newRow("letter") << QPageSize::Letter << QPageLayout::Portrait << QSizeF(612, 792);
        QTest::newRow("A4") << QPageSize::A4 << QPageLayout::Portrait << QSizeF(595.28, 841.89);
        QTest::newRow("letter landscape") << QPageSize::Letter << QPageLayout::Landscape << QSizeF(792, 612);
    }

    void theListPrintsOnThePaperChosen()
    {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(QSizeF, sheet);
        std::unique_ptr<QPrinter> printer = pdfPrinter();
        // Replaces the letter size pdfPrinter set.
        printer->setPageSize(QPageSize(paper));
        printer->setPageOrientation(orientation);
        printReport("NameandAddressList1", std::move(printer));
        QCOMPARE(Prompts::shown(), QStringList());

        const QSizeF printed = sheetOf(pdfPath());
        // Half a point absorbs the rounding of A4's fractional sides in the listing.
        QVERIFY2(qAbs(printed.width() - sheet.width()) < 0.5 && qAbs(printed.height() - sheet.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(printed.width()).arg(printed.height())));
        const QVector<PdfWord> words = wordsOf(pdfPath());
        // Date sits 0.2 in from the top-left corner on every paper, so nothing is centred or
        // scaled to the sheet.
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Date:")).x - pointsAt(0.2)) < 1.5);
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Date:")).y - pointsAt(0.2)) < 1.5);
        const PdfWord adams = wordOf(words, QStringLiteral("Adams,"));
        QVERIFY2(qAbs(adams.x - pointsAt(1.6)) < 1.5, qPrintable(QString::number(adams.x)));
        QVERIFY2(qAbs(adams.y - pointsAt(1.4)) < 1.5, qPrintable(QString::number(adams.y)));
        // Rows are 0.15 in apart from Adams at 1.4 in: Frank, sixth, lands at 1.4 + 5 x 0.15 =
        // 2.15 in.
        const PdfWord frank = wordOf(words, QStringLiteral("Frank,"));
        QVERIFY2(qAbs(frank.y - pointsAt(2.15)) < 1.5, qPrintable(QString::number(frank.y)));
    }

    // A letter sheet turned sideways is 8.3 in tall: the body ends 1.5 in above its edge, after 38 lines, and the
    // list goes on on the next sheet instead of running off the paper.
    void aListRunsOnToTheNextSheetOfShorterPaper()
    {
        // Thirty-four more names sort after Frank; three-digit padding keeps string order equal to
        // number order, Name009 before Name010.
        for (int name = 1; name <= 34; ++name) {
            m_f->folder.addRow(QStringLiteral("Addresses"),
                               {{"ADBOOKID", "Family"},
                                {"LASTNAME", QStringLiteral("Name%1").arg(name, 3, 10, QChar(u'0'))},
                                {"FIRSTNAME", "Pat"}});
        }
        std::unique_ptr<QPrinter> printer = pdfPrinter();
        printer->setPageOrientation(QPageLayout::Landscape);
        printReport("NameandAddressList1", std::move(printer));
        QCOMPARE(Prompts::shown(), QStringList());

        const QVector<PdfWord> words = wordsOf(pdfPath());
        // Name032 is the 38th line, 6 originals plus 32: 1.4 + 37 x 0.15 = 6.95 in, the last row
        // of the first sheet.
        const PdfWord last = wordOf(words, QStringLiteral("Name032,"));
        QCOMPARE(last.page, 1);
        QVERIFY2(qAbs(last.y - pointsAt(6.95)) < 1.5, qPrintable(QString::number(last.y)));
        // Name033 opens the second sheet at the first row's 1.4 in.
        const PdfWord next = wordOf(words, QStringLiteral("Name033,"));
        QCOMPARE(next.page, 2);
        QVERIFY2(qAbs(next.y - pointsAt(1.4)) < 1.5, qPrintable(QString::number(next.y)));
    }

    // Four label rows a page fit a letter sheet; on a letter sheet turned sideways only three do. The user is
    // asked, and the rows that do not fit start the next sheet rather than run off the paper.
    void labelsTallerThanThePaperWarnFirst_data()
    {
        // Whether the queued answer to the fit question is yes.
        QTest::addColumn<bool>("printAnyway");
        QTest::newRow("print all the same") << true;
        QTest::newRow("do not print") << false;
    }

    void labelsTallerThanThePaperWarnFirst()
    {
        QFETCH(bool, printAnyway);
        // One column of four rows, no shifts.
        m_f->folder.writeFile(QStringLiteral("LablSet.Ini"), "1\r\n4\r\n0\r\n0\r\n");
        // Queued before printing, as the question comes during the print step.
        Prompts::queueAnswer(printAnyway);
        std::unique_ptr<QPrinter> printer = pdfPrinter();
        printer->setPageOrientation(QPageLayout::Landscape);
        printReport("PrintAddressLabels1", std::move(printer));
        QCOMPARE(Prompts::shown(), QStringList{"This label layout does not fit the paper chosen: only 3 of the 4 label "
                                               "rows fit on a page, the others start the next one. Print it all the "
                                               "same? "});
        // A no leaves no file; a yes prints.
        QCOMPARE(QFile::exists(pdfPath()), printAnyway);
        if (printAnyway) {
            // Three rows a sheet: Adams to Clark, then Davis to Frank.
            QCOMPARE(sheetLeaders(wordsOf(pdfPath())), (QStringList{"Adams,", "Davis,"}));
        }
    }

    void labelsThatFitALetterSheetPrintOnItUnasked()
    {
        m_f->folder.writeFile(QStringLiteral("LablSet.Ini"), "1\r\n4\r\n0\r\n0\r\n");
        printReport("PrintAddressLabels1", pdfPrinter());
        QCOMPARE(Prompts::shown(), QStringList());
        // Four rows a sheet on portrait letter: Adams to Davis, then Evans and Frank.
        QCOMPARE(sheetLeaders(wordsOf(pdfPath())), (QStringList{"Adams,", "Evans,"}));
    }
};

QTEST_MAIN(TestPrintOptions)
#include "tst_print_options.moc"
