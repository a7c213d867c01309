/*
 * Drives the name-and-address report window and the label set-up window through their controls and
 * checks what they show, print and save. init gives each test a fresh fixture with three books,
 * two address types and four addresses. The report window has two states: OK runs the selection
 * into a grid preview and relabels itself Print; a second OK asks PrintDialog, which hands back
 * what the test queued (a PDF file, a canvas or a cancel), and the window returns to OK. Prompts
 * records every message shown and answers questions from a queue. Set-up reads and writes
 * LablSet.Ini as CRLF lines: columns, rows, then two space counts.
 */
#include "ExclusiveLock.h"
#include "GuiFixture.h"
#include "PdfWords.h"

#include "core/printing/RecordingCanvas.h"
#include "core/state/Globals.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/printing/AddrRept.h"
#include "ui/printing/LablRept.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// A canvas that notes, as the job starts, whether the dialog's buttons were enabled.
class WatchingCanvas : public RecordingCanvas
{
public:
    // Keeps the dialog only to look up its buttons; it does not own it.
    explicit WatchingCanvas(QWidget* dialog)
        : m_dialog(dialog)
    {
    }
    // Called as the print job starts; notes OK then Cancel, in that order, and then hands on so
    // RecordingCanvas still records the job.
    bool beginJob(const QString& title) override
    {
        for (const char* name : {"OKBtn", "CancelBtn"}) {
            buttonsEnabledAtStart << m_dialog->findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled();
        }
        return RecordingCanvas::beginJob(title);
    }
    // Two entries per job started, OK first; read by the test after printing.
    QVector<bool> buttonsEnabledAtStart;

private:
    QWidget* m_dialog;
};

} // namespace

// The name-and-address report dialog and the label set-up dialog, driven by their controls, printing into PDF
// files that are read back.
class TestReportDialogs : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so no window, selection or file outlives a test.
    std::unique_ptr<GuiFixture> m_f;

    // Every report command opens the same TAddrRept1 window; the command's ReportMode letter tells
    // which report it runs.
    TAddrRept1* report() { return windowOf<TAddrRept1>(m_f->mainWindow()); }
    // Looked up by object name on every call rather than kept.
    QPushButton* okButton() { return report()->findChild<QPushButton*>(QStringLiteral("OKBtn")); }
    QTableView* grid() { return report()->findChild<QTableView*>(QStringLiteral("DBGrid1")); }

    void openReport(const char* menuItem)
    {
        GuiFixture::trigger(&m_f->mainWindow(), QString::fromLatin1(menuItem));
        QVERIFY(report()->isVisible());
    }

    // Sets the box directly rather than clicking it.
    void tick(const char* name) { report()->findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true); }

    QString pdfPath() const { return m_f->folder.filePath(QStringLiteral("out.pdf")); }

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // Inserted out of order, so the list reading Family, Smith-Jones, Work shows it is sorted
        // by name.
        for (const char* book : {"Work", "Smith-Jones", "Family"}) {
            m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", book}, {"AddrBookDesc", "People"}});
        }
        // Friend before Doctor, so Doctor coming first in the type list shows sorting too.
        for (const char* type : {"Friend", "Doctor"}) {
            m_f->folder.addRow(QStringLiteral("AddrType"), {{"TPTYPE", type}});
        }
        // Every address shares street, state, zip and phone; the phone is a number, shown in the
        // grid as 5551234567 and printed starting with (555).
        auto add = [this](const char* book, const char* last, const char* first, const char* city) {
            m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", book},
                                                             {"LASTNAME", last},
                                                             {"FIRSTNAME", first},
                                                             {"ADDRESS1", "1 Elm St"},
                                                             {"CITY", city},
                                                             {"STATE", "MA"},
                                                             {"ZIP", "02134"},
                                                             {"HOMEPHONE", 5551234567.0}});
        };
        // Family has Smith and O'Brien, Smith-Jones only Jones, Work only Miller; by last name the
        // order is Jones, Miller, O'Brien, Smith.
        add("Family", "Smith", "Ann", "Boston");
        add("Family", "O'Brien", "Kate", "Salem");
        add("Smith-Jones", "Jones", "Bob", "Dover");
        add("Work", "Miller", "Max", "Lynn");
        // Builds the main window once the rows exist.
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    // Each command, the ReportMode letter it should set and whether the form-letter list shows;
    // the Reports button opens the list as the menu item does.
    void theReportsMenuAndButtonOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("lettersShown");
        QTest::newRow("Name and Address List") << "NameandAddressList1"
                                               << "A" << false;
        QTest::newRow("the Reports button") << "ReportsBtn"
                                            << "A" << false;
        QTest::newRow("Print Address Labels") << "PrintAddressLabels1"
                                              << "L" << false;
        QTest::newRow("Print Form Letter") << "PrintFormLetter1"
                                           << "F" << true;
    }

    void theReportsMenuAndButtonOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, mode);
        QFETCH(bool, lettersShown);
        // None of the commands sets X, so the comparison proves the command wrote the mode.
        globals().ReportMode = QStringLiteral("X");
        GuiFixture::trigger(&m_f->mainWindow(), command);
        QCOMPARE(globals().ReportMode, mode);
        QVERIFY(report()->isVisible());
        QCOMPARE(report()->windowTitle(), QStringLiteral("Name and Address Report"));
        QCOMPARE(report()->findChild<QComboBox*>(QStringLiteral("CMBFORMLETR"))->isVisible(), lettersShown);
        // The grid stays hidden until OK previews.
        QVERIFY(!grid()->isVisible());
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
    }

    void theSetUpLabelsItemOpensTheLabelDialog()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        // Label set-up opens a separate TLablRept1 window.
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        QVERIFY(setup->isVisible());
        QCOMPARE(setup->windowTitle(), QStringLiteral("Set Up Labels to Print"));
        QCOMPARE(setup->findChild<QLabel*>(QStringLiteral("Label6"))->text(),
                 QStringLiteral("Assume 8-1/2 x 11 Inch Page"));
        QCOMPARE(setup->findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("1 Space = 0.1 Inch"));
    }

    // The unit of the space fields stands to the right of both, level with them rather than below the form.
    void theSpaceUnitStandsBesideTheSpaceFields()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        // Maps each widget's origin into set-up coordinates, so fields inside different layouts
        // compare on one scale.
        const auto place = [setup](const char* name) {
            const auto* widget = setup->findChild<QWidget*>(QString::fromLatin1(name));
            return QRect(widget->mapTo(setup, QPoint(0, 0)), widget->size());
        };
        const QRect note = place("Label5");
        const QRect across = place("Edit3");
        const QRect down = place("Edit4");
        // The note begins right of whichever field reaches further right.
        QVERIFY2(note.left() > qMax(across.right(), down.right()),
                 qPrintable(QStringLiteral("the note starts at x %1").arg(note.left())));
        // Its vertical middle lies between the top of the across field and the bottom of the down
        // field, so it stands level with the pair.
        QVERIFY2(note.center().y() >= across.top() && note.center().y() <= down.bottom(),
                 qPrintable(QStringLiteral("the note stands at y %1, the fields from %2 to %3")
                                .arg(note.center().y())
                                .arg(across.top())
                                .arg(down.bottom())));
    }

    void theListsComeFromTheTreeAndTheTypes()
    {
        openReport("NameandAddressList1");
        auto* books = report()->findChild<QComboBox*>(QStringLiteral("CMBADDRBOOK"));
        QStringList names;
        for (int item = 0; item < books->count(); ++item) {
            names << books->itemText(item);
        }
        // Sorted names, with the first one chosen.
        QCOMPARE(names, (QStringList{"Family", "Smith-Jones", "Work"}));
        QCOMPARE(books->currentText(), QStringLiteral("Family"));
        auto* types = report()->findChild<QComboBox*>(QStringLiteral("CMBTYPE"));
        // Doctor sorts before Friend and is chosen; the first sort button is on by default.
        QCOMPARE(types->itemText(0), QStringLiteral("Doctor"));
        QCOMPARE(types->currentText(), QStringLiteral("Doctor"));
        QCOMPARE(books->toolTip(), QStringLiteral("Select Address Book to Print"));
        QCOMPARE(report()->findChild<QRadioButton*>(QStringLiteral("SortItem1"))->isChecked(), true);
    }

    void okPreviewsAndCancelStepsBack()
    {
        openReport("NameandAddressList1");
        auto* books = report()->findChild<QComboBox*>(QStringLiteral("CMBADDRBOOK"));
        // Smith-Jones holds only Jones, so the preview has one row.
        books->setCurrentText(QStringLiteral("Smith-Jones"));
        QTest::keyClick(okButton(), Qt::Key_Space); // the keyboard presses OK as the mouse does
        QCOMPARE(okButton()->text(), QStringLiteral("Print"));
        QVERIFY(grid()->isVisible());
        // One row: Jones in column 1 and the phone in column 10 as plain digits with no decimals,
        // out of fourteen columns.
        QCOMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(grid()->model()->index(0, 1).data().toString(), QStringLiteral("Jones"));
        QCOMPARE(grid()->model()->index(0, 10).data().toString(), QStringLiteral("5551234567"));
        QCOMPARE(grid()->model()->columnCount(), 14);

        // A right click does not press a push button, so the window stays in preview and no print
        // dialog opens.
        QTest::mouseClick(okButton(), Qt::RightButton);
        QCOMPARE(okButton()->text(), QStringLiteral("Print"));
        // The first Cancel leaves the preview for the selecting state and the second closes the
        // window; neither prints.
        GuiFixture::click(report(), QStringLiteral("CancelBtn"));
        QVERIFY(report()->isVisible());
        QVERIFY(!grid()->isVisible());
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
        GuiFixture::click(report(), QStringLiteral("CancelBtn"));
        QVERIFY(!report()->isVisible());
        QCOMPARE(PrintDialog::asked(), 0);
    }

    // The preview widens the dialog; however the grid goes again, the dialog takes back the size it had.
    void theDialogTakesBackItsSizeWhenThePreviewGoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Print") << "Print";
        QTest::newRow("closed and opened again") << "reopened";
    }

    // The QTRY macros keep polling while the event loop runs, since the resize can come after the
    // click returns.
    void theDialogTakesBackItsSizeWhenThePreviewGoes()
    {
        QFETCH(QString, how);
        openReport("NameandAddressList1");
        const QSize before = report()->size();
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QVERIFY(grid()->isVisible());
        QTRY_VERIFY2(report()->width() > before.width(), "the preview did not widen the dialog");
        if (how == QStringLiteral("Cancel")) {
            GuiFixture::click(report(), QStringLiteral("CancelBtn"));
        } else if (how == QStringLiteral("Print")) {
            // A recording canvas lets the print finish without writing a file.
            PrintDialog::queueCanvas(std::make_shared<RecordingCanvas>());
            GuiFixture::click(report(), QStringLiteral("OKBtn"));
        } else {
            // Closing and opening again must also restore the size.
            report()->close();
            openReport("NameandAddressList1");
        }
        QVERIFY(report()->isVisible());
        QVERIFY(!grid()->isVisible());
        QTRY_COMPARE(report()->size(), before);
        GuiFixture::click(report(), QStringLiteral("OKBtn")); // a second preview widens it as the first did
        QTRY_VERIFY(report()->width() > before.width());
    }

    void apostrophesSelectWhatTheySay()
    {
        openReport("NameandAddressList1");
        // The same name in both fields narrows the list to O'Brien; the apostrophe must be matched
        // as a character, so exactly one row comes back.
        typeInto(report(), QStringLiteral("Edit1"), QStringLiteral("O'Brien"));
        typeInto(report(), QStringLiteral("Edit2"), QStringLiteral("O'Brien"));
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(grid()->model()->index(0, 1).data().toString(), QStringLiteral("O'Brien"));
    }

    void closingLetsTheSelectionGo()
    {
        openReport("NameandAddressList1");
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // The preview opened the selection; closing releases it and puts the window back in the
        // selecting state.
        QVERIFY(report()->selection().isOpen());
        report()->close();
        QVERIFY(!report()->selection().isOpen());
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
        openReport("NameandAddressList1");
        QVERIFY(!grid()->isVisible());
    }

    void theAddressListPrintsIntoAPdf()
    {
        openReport("NameandAddressList1");
        // All four addresses across the three books.
        tick("CHKALLBKS");
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // Queued between the preview and the print, where PrintDialog is asked.
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        // After printing the window returns to the selecting state.
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
        QVERIFY(!grid()->isVisible());

        const QVector<PdfWord> words = wordsOf(pdfPath());
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        // The title's word Print sits 0.6 in from the top.
        const PdfWord title = wordOf(words, QStringLiteral("Print"));
        QVERIFY(qAbs(title.y - pointsAt(0.6)) < 2);
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Date:")).x - pointsAt(0.2)) < 1.5);
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Date:")).y - pointsAt(0.2)) < 1.5);
        // Ordered by last name: Jones first, at 1.4 in; Smith fourth, at 1.85 in.
        const PdfWord jones = wordOf(words, QStringLiteral("Jones,"));
        QVERIFY2(qAbs(jones.x - pointsAt(1.6)) < 1.5, qPrintable(QString::number(jones.x)));
        QVERIFY2(qAbs(jones.y - pointsAt(1.4)) < 1.5, qPrintable(QString::number(jones.y)));
        const PdfWord smith = wordOf(words, QStringLiteral("Smith,"));
        QVERIFY2(qAbs(smith.y - pointsAt(1.85)) < 1.5, qPrintable(QString::number(smith.y)));
        // City, state and zip print joined by commas as one word, in a column at 5.3 in.
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Boston,MA,02134")).x - pointsAt(5.3)) < 1.5);
        // O'Brien is third: 1.4 + 2 x 0.15 = 1.7 in.
        QVERIFY(qAbs(wordOf(words, QStringLiteral("O'Brien,")).y - pointsAt(1.7)) < 1.5);
        // The phone prints formatted, starting with (555), on the first page.
        QCOMPARE(wordOf(words, QStringLiteral("(555)")).page, 1);
    }

    void labelsPrintIntoAPdfInTheStoredGrid()
    {
        // Only columns and rows are written: one column of ten rows.
        m_f->folder.writeFile(QStringLiteral("LablSet.Ini"), "1\r\n10\r\n");
        openReport("PrintAddressLabels1");
        tick("CHKALLBKS");
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());

        // One column of ten rows with two spaces down: rows at 0.3, 1.575, 2.65 in; lines 0.15 in below.
        const QVector<PdfWord> words = wordsOf(pdfPath());
        // Jones leads by last name and fills the first label, 0.12 in from the left.
        const PdfWord jones = wordOf(words, QStringLiteral("Jones,"));
        QVERIFY2(qAbs(jones.x - pointsAt(0.12)) < 1.5, qPrintable(QString::number(jones.x)));
        QVERIFY2(qAbs(jones.y - pointsAt(0.45)) < 2, qPrintable(QString::number(jones.y)));
        const PdfWord street = wordOf(words, QStringLiteral("Elm"));
        QVERIFY2(qAbs(street.y - pointsAt(0.6)) < 2, qPrintable(QString::number(street.y)));
        const PdfWord miller = wordOf(words, QStringLiteral("Miller,"));
        QVERIFY2(qAbs(miller.y - pointsAt(1.725)) < 2, qPrintable(QString::number(miller.y)));
        // wordOf gives a word with empty text when nothing matches, which this check relies on.
        QVERIFY(wordOf(words, QStringLiteral("Print")).text.isEmpty()); // labels carry no header
    }

    // The cancel ends the job: the file chosen next is written by the next print only.
    void aCancelledPrintDialogPrintsNothing()
    {
        openReport("NameandAddressList1");
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // Queue order matters: the first print takes the cancel, so the file waits for the next
        // one.
        PrintDialog::queueCancel();
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // One dialog, cancelled: no file, and the window is back to OK with its button enabled.
        QCOMPARE(PrintDialog::asked(), 1);
        QVERIFY(!QFile::exists(pdfPath()));
        QVERIFY(okButton()->isEnabled());
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(Prompts::shown(), QStringList());
        // Preview and print again; this time the queued file is used.
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(PrintDialog::asked(), 2);
        QCOMPARE(wordOf(wordsOf(pdfPath()), QStringLiteral("Smith,")).page, 1);
    }

    // Another program holds the file: OK says so and stays in the selecting state, so that nothing is printed.
    void aSelectionThatCannotBeReadSaysWhyAndPrintsNothing()
    {
        openReport("NameandAddressList1");
        // Holds the database file exclusively while lock lives, so the selection cannot read it.
        ExclusiveLock lock(m_f->folder.databasePath());
        QVERIFY(lock.held());
        // Queued but never taken, because the preview fails before any print step.
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        const QString inUse =
            QStringLiteral("The database file %1 is in use by another program.").arg(m_f->folder.databasePath());
        // The message names the database file; the window stays on OK with no grid.
        QCOMPARE(Prompts::shown(), QStringList{inUse});
        QCOMPARE(okButton()->text(), QStringLiteral("OK"));
        QVERIFY(!grid()->isVisible());
        // A second OK tries again and fails the same way, adding a second copy of the message.
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), (QStringList{inUse, inUse}));
        QCOMPARE(PrintDialog::asked(), 0);
        QVERIFY(!QFile::exists(pdfPath()));
    }

    void theButtonsAreDisabledWhilePrinting()
    {
        openReport("NameandAddressList1");
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // Watches the same report window whose buttons it checks.
        auto canvas = std::make_shared<WatchingCanvas>(report());
        PrintDialog::queueCanvas(canvas);
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // Both buttons were disabled when the job began.
        QCOMPARE(canvas->buttonsEnabledAtStart, (QVector<bool>{false, false}));
        QVERIFY(canvas->ended());
        QCOMPARE(canvas->find(QStringLiteral("Family")).at, QPoint(120, 840)); // Family's book first, by name
        // Both are enabled again once the job has ended.
        QVERIFY(okButton()->isEnabled());
        QVERIFY(report()->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->isEnabled());
    }

    void aFileThatCannotBeWrittenIsReported()
    {
        openReport("NameandAddressList1");
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // A folder that does not exist, so the PDF cannot be created.
        const QString nowhere = m_f->folder.filePath(QStringLiteral("missing/out.pdf"));
        PrintDialog::queuePdf(nowhere);
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown().size(), 1);
        // The single message names the path.
        QVERIFY(Prompts::shown().first().contains(nowhere));
        QVERIFY(!QFile::exists(nowhere));
    }

    void labelSetUpShowsTheFileAndSavesWhatIsTyped_data()
    {
        // US and German locales; German writes decimals with a comma, and the fields must show and
        // save the file's text the same way under both.
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    }

    void labelSetUpShowsTheFileAndSavesWhatIsTyped()
    {
        QFETCH(QLocale, locale);
        // Set before the set-up window opens, so the window is built under this locale.
        QLocale::setDefault(locale);
        // Three lines only: the fourth field shows empty, and 02 is shown as written, not as 2.
        m_f->folder.writeFile(QStringLiteral("LablSet.Ini"), "2\r\n10\r\n02\r\n");
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        QStringList shown;
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
            shown << setup->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        }
        QCOMPARE(shown, (QStringList{"2", "10", "02", ""}));
        // Fill the empty field first, then retype the others as they were shown.
        typeInto(setup, QStringLiteral("Edit4"), QStringLiteral("0"));
        for (int field = 0; field < 3; ++field) { // typing back what the fields show
            typeInto(setup, QStringLiteral("Edit%1").arg(field + 1), shown[field]);
        }
        // Return in the last field accepts the dialog, which saves and closes.
        QTest::keyClick(setup->findChild<QLineEdit*>(QStringLiteral("Edit4")), Qt::Key_Return);
        QVERIFY(!setup->isVisible());
        // Written back line for line, 02 kept and the new 0 added, each line ending in CRLF.
        QCOMPARE(m_f->folder.readFile(QStringLiteral("LablSet.Ini")), QByteArray("2\r\n10\r\n02\r\n0\r\n"));
        QCOMPARE(Prompts::shown(), QStringList());
    }

    // A line longer than its field is shown whole, and OK refuses it instead of saving what a cut left.
    void labelSetUpShowsALongLineWholeAndRefusesIt_data()
    {
        // The file, what the four fields should show, the refusal and the field that should take
        // focus.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // 12 columns break the range of 1 to 3; 100 rows break 1 to 40.
        QTest::newRow("twelve columns") << QByteArray("12\r\n10\r\n2\r\n2\r\n") << QStringList{"12", "10", "2", "2"}
                                        << "Number of Columns must be between 1 and 3. "
                                        << "Edit1";
        QTest::newRow("a hundred rows") << QByteArray("1\r\n100\r\n2\r\n2\r\n") << QStringList{"1", "100", "2", "2"}
                                        << "Number of Rows must be between 1 and 40. "
                                        << "Edit2";
    }

    void labelSetUpShowsALongLineWholeAndRefusesIt()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        m_f->folder.writeFile(QStringLiteral("LablSet.Ini"), file);
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        QStringList texts;
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
            texts << setup->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        }
        QCOMPARE(texts, shown);
        Prompts::queueAnswer(true);
        GuiFixture::click(setup, QStringLiteral("OKBtn"));
        // OK shows only the range message and keeps the window open with focus on the field at
        // fault.
        QCOMPARE(Prompts::shown(), QStringList{message});
        QVERIFY(setup->isVisible());
        QCOMPARE(setup->focusWidget(), setup->findChild<QLineEdit*>(focused));
        // The file is left byte for byte as it was.
        QCOMPARE(m_f->folder.readFile(QStringLiteral("LablSet.Ini")), file);
    }

    void labelSetUpRefusesAValueOutOfRange()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        // Two columns are in range; 41 rows is one past the limit of 40.
        typeInto(setup, QStringLiteral("Edit1"), QStringLiteral("2"));
        typeInto(setup, QStringLiteral("Edit2"), QStringLiteral("41"));
        GuiFixture::click(setup, QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Number of Rows must be between 1 and 40. "});
        QVERIFY(setup->isVisible());
        QCOMPARE(setup->focusWidget(), setup->findChild<QLineEdit*>(QStringLiteral("Edit2")));
        // init writes no layout file here, and the refusal writes none.
        QVERIFY(!QFile::exists(m_f->folder.filePath(QStringLiteral("LablSet.Ini"))));
    }

    void labelSetUpReportsAFileThatCannotBeWritten()
    {
        QVERIFY(QDir(m_f->folder.path()).mkdir(QStringLiteral("LablSet.Ini"))); // a folder where the file goes
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        // One column of ten rows, so the only prompt is the failed write.
        typeInto(setup, QStringLiteral("Edit1"), QStringLiteral("1"));
        typeInto(setup, QStringLiteral("Edit2"), QStringLiteral("10"));
        typeInto(setup, QStringLiteral("Edit4"), QStringLiteral("0")); // a layout that fits the page
        GuiFixture::click(setup, QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown().size(), 1);
        // One message, naming the file; the window stays open.
        QVERIFY(Prompts::shown().first().contains(QStringLiteral("LablSet.Ini")));
        QVERIFY(setup->isVisible());
    }

    void labelSetUpWarnsOfALayoutPastThePage()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpLabels1"));
        TLablRept1* setup = windowOf<TLablRept1>(m_f->mainWindow());
        // No to the fit question: nothing is saved and the window stays.
        Prompts::queueAnswer(false);
        GuiFixture::click(setup, QStringLiteral("OKBtn")); // the defaults: 3 columns of 16 rows
        // Three columns end 8.77 in from the left, past 8.30 in, and 15 of 16 rows fit; both
        // problems come in one question.
        QCOMPARE(Prompts::shown(),
                 QStringList{"This label layout does not fit the page: the last label column ends 8.77 in from the "
                             "left, past the page's 8.30 in; only 15 of the 16 label rows fit on a page, the others "
                             "start the next one. Save it all the same? "});
        QVERIFY(setup->isVisible());
        QVERIFY(!QFile::exists(m_f->folder.filePath(QStringLiteral("LablSet.Ini"))));
        // Yes saves the defaults as shown and closes the window.
        Prompts::queueAnswer(true);
        GuiFixture::click(setup, QStringLiteral("OKBtn"));
        QVERIFY(!setup->isVisible());
        // Columns, rows and the two space counts, each ending in CRLF.
        QCOMPARE(m_f->folder.readFile(QStringLiteral("LablSet.Ini")), QByteArray("3\r\n16\r\n2\r\n2\r\n"));
    }
};

QTEST_MAIN(TestReportDialogs)
#include "tst_report_dialogs.moc"
