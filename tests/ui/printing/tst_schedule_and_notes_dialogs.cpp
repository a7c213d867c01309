/*
 * Tests the schedule and clip notes print dialogs by opening them through the main window's menu
 * commands, driving their controls with keys and clicks, and reading the printed PDF back word by
 * word. init gives each test a fresh GuiFixture seeded with three schedules, three notebooks and
 * one schedule detail row per schedule, and cleanup destroys it, so no dialog state carries from
 * one test to the next. A test calls PrintDialog::queuePdf before the OK click that prints, so the
 * output lands in out.pdf in the fixture folder. The tests then check Prompts::shown for messages
 * and use wordsOf and wordOf to check each word's page, x and y.
 */
#include "ExclusiveLock.h"
#include "GuiFixture.h"
#include "PdfWords.h"

#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/printing/NoteRept.h"
#include "ui/printing/SchdRept.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>

// The schedule and clip notes print dialogs driven by their controls, printing into PDF files read back.
class TestScheduleAndNotesDialogs : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup, so every test starts from the same seeded folder and a
    // new main window.
    std::unique_ptr<GuiFixture> m_f;

    // The dialog stays a child of the main window after it is closed, so the reopening tests still
    // reach it through this lookup.
    TSchdRept1* schedules() { return windowOf<TSchdRept1>(m_f->mainWindow()); }
    TNoteRept1* notes() { return windowOf<TNoteRept1>(m_f->mainWindow()); }
    // The tests read this button's text to tell the dialog's modes apart: "OK" before a preview
    // and "Print" while previewing.
    static QPushButton* okButton(QWidget* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")); }
    // The preview grid, which stays hidden until the first OK press.
    static QTableView* grid(QWidget* dialog) { return dialog->findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    // aScheduleWhoseEntriesCannotBeReadPrintsNothing checks that this file does not exist, so it
    // relies on the fixture folder not already holding it.
    QString pdfPath() const { return m_f->folder.filePath(QStringLiteral("out.pdf")); }

    // Item texts in display order; for the dialogs' combos this is the sorted name list they
    // filled in.
    static QStringList itemsOf(const QComboBox* list)
    {
        QStringList items;
        for (int item = 0; item < list->count(); ++item) {
            items << list->itemText(item);
        }
        return items;
    }

    static QStringList itemsOf(const QListWidget* list)
    {
        QStringList items;
        for (int item = 0; item < list->count(); ++item) {
            items << list->item(item)->text();
        }
        return items;
    }

    // Picks the entry ROWS below (negative: above) the shown one with the keyboard, as the user does.
    static void pick(QComboBox* list, int rows)
    {
        // The focus must be on the combo so that the key events reach it. In the notes dialog each
        // key step adds the note now shown to ListBox2, while setCurrentIndex does not, as
        // closingTheNotesDialogStartsItAfresh shows.
        list->setFocus();
        // For example, rows = -2 sends two Up presses, and rows = 0 sends none.
        for (int row = 0; row < qAbs(rows); ++row) {
            QTest::keyClick(list, rows > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }

    // The words of the schedule printout in PDF: the title's name, the schedule lines' descriptions and the
    // entries' events, each checked where the page scheme puts it.
    static void checkSchedulePrintout(const QString& pdf, const QString& name, const QString& event)
    {
        const QVector<PdfWord> words = wordsOf(pdf);
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        // The title sits 0.6 in down the page, within 2 points.
        const PdfWord title = wordOf(words, QStringLiteral("Schedule"));
        QVERIFY2(qAbs(title.y - pointsAt(0.6)) < 2, qPrintable(QString::number(title.y)));
        // The next word to the right on the same line.
        const auto after = [&words](const PdfWord& word) {
            // A default word with page 0 means nothing has been found yet, so a real match must be
            // on a page numbered from 1. If no word matches, the default word is returned and the
            // text compares below fail.
            PdfWord next;
            for (const PdfWord& other : words) {
                // Same page, baseline within 1 point, to the right, and nearer than the best match
                // so far.
                if (other.page == word.page && qAbs(other.y - word.y) < 1 && other.x > word.x &&
                    (next.page == 0 || other.x < next.x)) {
                    next = other;
                }
            }
            return next;
        };
        // The title reads "Schedule - <name>" as three separate words.
        const PdfWord dash = after(title);
        QCOMPARE(dash.text, QStringLiteral("-"));
        QCOMPARE(after(dash).text, name);
        // The schedule line's description "About <name>" starts 0.2 in from the left and 1.4 in
        // down.
        const PdfWord about = wordOf(words, QStringLiteral("About"));
        QVERIFY2(qAbs(about.x - pointsAt(0.2)) < 1.5 && qAbs(about.y - pointsAt(1.4)) < 1.5,
                 qPrintable(QStringLiteral("%1 %2").arg(about.x).arg(about.y)));
        QCOMPARE(after(about).text, name);
        // wordOf's third argument picks the nth match, counting from 1. An empty second "About"
        // means exactly one schedule line was printed.
        QVERIFY(wordOf(words, QStringLiteral("About"), 2).text.isEmpty());
        // The entry's event is in the column at 2.6 in, on the first entry row at 1.74 in.
        const PdfWord entry = wordOf(words, event);
        QVERIFY2(qAbs(entry.x - pointsAt(2.6)) < 1.5 && qAbs(entry.y - pointsAt(1.74)) < 1.5,
                 qPrintable(QStringLiteral("%1: %2 %3").arg(event).arg(entry.x).arg(entry.y)));
    }

    // Returns the column's value for every row. A closed data set gives an empty list, because
    // isOpen is tested before each read.
    static QStringList namesIn(const DataSet& rows, const QString& column)
    {
        QStringList names;
        for (int row = 0; rows.isOpen() && row < rows.recordCount(); ++row) {
            names << rows.valueAt(row, rows.columnIndex(column)).toString();
        }
        return names;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // The rows go in as Work, Kate's, Play, but the dialogs list them as Kate's, Play, Work,
        // so the tests check a sorted list rather than table order.
        for (const char* name : {"Work", "Kate's", "Play"}) {
            m_f->folder.addRow(QStringLiteral("Schedule"),
                               {{"ScheduleName", name}, {"ScheduleDesc", QStringLiteral("About %1").arg(name)}});
            m_f->folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", name},
                                                            {"NoteBookDesc", QStringLiteral("Note %1").arg(name)},
                                                            {"NoteBookMemo", "Remember this"}});
        }
        // Each schedule gets one detail row with its own event, so any event from another schedule
        // in a printout is caught. Work's row has no begin time. Dates are stored as year, month
        // and day digits, and aSchedulePreviewsAndPrintsIntoAPdf expects them printed as
        // month/day/year.
        m_f->folder.addRow(QStringLiteral("ScheduleDetail"), {{"ScheduleName", "Kate's"},
                                                              {"ScheduleDate", "20121213"},
                                                              {"ScheduleBeginTime", "9:15 Am"},
                                                              {"ScheduleEvent", "Dentist"}});
        m_f->folder.addRow(QStringLiteral("ScheduleDetail"),
                           {{"ScheduleName", "Work"}, {"ScheduleDate", "20121214"}, {"ScheduleEvent", "Meeting"}});
        m_f->folder.addRow(QStringLiteral("ScheduleDetail"), {{"ScheduleName", "Play"},
                                                              {"ScheduleDate", "20121215"},
                                                              {"ScheduleBeginTime", "2:30 Pm"},
                                                              {"ScheduleEvent", "Chess"}});
        // Creates the main window before any test step runs.
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    void theReportsMenuOpensBothDialogs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("list");
        // Columns: the menu command's object name, the dialog's object name, its window title, its
        // banner label and its combo's object name.
        QTest::newRow("Print Schedule") << "PrintSchedule1"
                                        << "TSchdRept1"
                                        << "Print Schedules"
                                        << "Select Schedule to Print"
                                        << "CMBSCHEDULE";
        QTest::newRow("Print Clip Notes") << "PrintClipNotes1"
                                          << "TNoteRept1"
                                          << "Print Notes"
                                          << "Select Note to Print"
                                          << "CMBNOTES";
    }

    void theReportsMenuOpensBothDialogs()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        QFETCH(QString, banner);
        QFETCH(QString, list);
        GuiFixture::trigger(&m_f->mainWindow(), command);
        auto* shown = m_f->mainWindow().findChild<QDialog*>(dialog);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowTitle(), title);
        QCOMPARE(shown->findChild<QLabel*>(QStringLiteral("Label1"))->text(), banner);
        const auto* names = shown->findChild<QComboBox*>(list);
        // The names are sorted, and the first one is the one shown.
        QCOMPARE(itemsOf(names), (QStringList{"Kate's", "Play", "Work"}));
        QCOMPARE(names->currentText(), QStringLiteral("Kate's"));
        QCOMPARE(okButton(shown)->text(), QStringLiteral("OK"));
        QVERIFY(!grid(shown)->isVisible());
        // Help is checked only through the page path it leaves in globals().
        GuiFixture::click(shown, QStringLiteral("HelpBtn"));
        QVERIFY(globals().HelpPagePath.endsWith(dialog == QStringLiteral("TSchdRept1")
                                                    ? QStringLiteral("printing_schedules.htm")
                                                    : QStringLiteral("printing_clip_board_information.htm")));
        GuiFixture::click(shown, QStringLiteral("CancelBtn"));
        QVERIFY(!shown->isVisible());
    }

    // The first OK press previews: the button turns into Print and the grid shows the one chosen
    // schedule with its description in column 1. The second press prints, and the dialog goes back
    // to OK with the grid hidden.
    void aSchedulePreviewsAndPrintsIntoAPdf()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintSchedule1"));
        QTest::keyClick(okButton(schedules()), Qt::Key_Space);
        QCOMPARE(okButton(schedules())->text(), QStringLiteral("Print"));
        QVERIFY(grid(schedules())->isVisible());
        QCOMPARE(grid(schedules())->model()->rowCount(), 1);
        QCOMPARE(grid(schedules())->model()->index(0, 1).data().toString(), QStringLiteral("About Kate's"));

        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(okButton(schedules())->text(), QStringLiteral("OK"));
        QVERIFY(!grid(schedules())->isVisible());
        // After printing, the entries hold only the chosen schedule's detail rows.
        QCOMPARE(namesIn(schedules()->entries(), QStringLiteral("ScheduleEvent")), QStringList{"Dentist"});

        const QVector<PdfWord> words = wordsOf(pdfPath());
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        // The first "Kate's" on the page is the one in the title.
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Kate's")).y - pointsAt(0.6)) < 2); // in the title
        const PdfWord about = wordOf(words, QStringLiteral("About"));
        QVERIFY2(qAbs(about.x - pointsAt(0.2)) < 1.5 && qAbs(about.y - pointsAt(1.4)) < 1.5,
                 qPrintable(QStringLiteral("%1 %2").arg(about.x).arg(about.y)));
        const PdfWord date = wordOf(words, QStringLiteral("12/13/2012"));
        // The date column starts at 0.6 in on the first entry row.
        QVERIFY(qAbs(date.x - pointsAt(0.6)) < 1.5 && qAbs(date.y - pointsAt(1.74)) < 1.5);
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Dentist")).x - pointsAt(2.6)) < 1.5);
        // Work's event must not leak into Kate's printout.
        QVERIFY(wordOf(words, QStringLiteral("Meeting")).text.isEmpty());
        schedules()->close();
        // Closing the dialog closes the entries data set.
        QVERIFY(!schedules()->entries().isOpen());
    }

    // The list is filled afresh and shows its first schedule; the preview and the printout follow it.
    void aScheduleDialogClosedWhilePreviewingComesBackPreviewing()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintSchedule1"));
        // Two steps down from Kate's lands on Work.
        pick(schedules()->findChild<QComboBox*>(QStringLiteral("CMBSCHEDULE")), 2); // Work
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        GuiFixture::click(schedules(), QStringLiteral("CancelBtn"));
        QVERIFY(!schedules()->isVisible());
        // The dialog reopens still previewing, but its list has been refilled and shows Kate's, so
        // the preview follows Kate's instead of the Work chosen before.
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintSchedule1"));
        QCOMPARE(okButton(schedules())->text(), QStringLiteral("Print"));
        QVERIFY(grid(schedules())->isVisible());
        QVERIFY(schedules()->selection().isOpen());
        QCOMPARE(grid(schedules())->model()->index(0, 1).data().toString(), QStringLiteral("About Kate's"));
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        checkSchedulePrintout(pdfPath(), QStringLiteral("Kate's"), QStringLiteral("Dentist"));
    }

    void aScheduleChosenAfterOkIsPreviewedAndPrinted()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintSchedule1"));
        auto* list = schedules()->findChild<QComboBox*>(QStringLiteral("CMBSCHEDULE"));
        pick(list, 2); // Work
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        QCOMPARE(grid(schedules())->model()->index(0, 1).data().toString(), QStringLiteral("About Work"));
        // Picking another schedule while previewing updates the grid at once, without pressing OK
        // again.
        pick(list, -1); // Play
        QCOMPARE(grid(schedules())->model()->rowCount(), 1);
        QCOMPARE(grid(schedules())->model()->index(0, 1).data().toString(), QStringLiteral("About Play"));
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        checkSchedulePrintout(pdfPath(), QStringLiteral("Play"), QStringLiteral("Chess"));
        QVERIFY(wordOf(wordsOf(pdfPath()), QStringLiteral("Meeting")).text.isEmpty());
    }

    // Another program holds the file while the entries are read for the print: it says so and prints nothing.
    void aScheduleWhoseEntriesCannotBeReadPrintsNothing()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintSchedule1"));
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        // The lock is taken after the preview, so it is the read for the print that fails.
        ExclusiveLock lock(m_f->folder.databasePath());
        // If the lock were not held, the expected prompt could not appear, so the test stops here.
        QVERIFY(lock.held());
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(schedules(), QStringLiteral("OKBtn"));
        // Exactly one prompt, naming the database path. No PDF is written and no print dialog is
        // asked for.
        QCOMPARE(
            Prompts::shown(),
            QStringList{
                QStringLiteral("The database file %1 is in use by another program.").arg(m_f->folder.databasePath())});
        QVERIFY(!QFile::exists(pdfPath()));
        QCOMPARE(PrintDialog::asked(), 0);
    }

    // Each key step in CMBNOTES adds the note it shows to ListBox2 unless that note is already
    // listed. ListBox2 keeps the picking order, while the selection and the printout are sorted by
    // name.
    void pickedNotesAreListedOnceAndPrintInNameOrder()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintClipNotes1"));
        auto* list = notes()->findChild<QComboBox*>(QStringLiteral("CMBNOTES"));
        auto* picked = notes()->findChild<QListWidget*>(QStringLiteral("ListBox2"));
        QCOMPARE(picked->toolTip(), QStringLiteral("Click on Note above to Add to List"));
        list->setFocus();
        // The keys start from Kate's: Down shows Play, Down shows Work, Up shows Play again, Down
        // shows Work again. The repeats are ignored.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
            QTest::keyClick(list, key); // Play, Work, Play again, Work again
        }
        QCOMPARE(itemsOf(picked), (QStringList{"Play", "Work"}));
        // The first Up step shows Play, which is skipped. The second reaches Kate's, which is
        // added at the end of the list.
        pick(list, -2); // past Play, picked already, to Kate's
        QCOMPARE(itemsOf(picked), (QStringList{"Play", "Work", "Kate's"}));
        GuiFixture::click(notes(), QStringLiteral("OKBtn"));
        QCOMPARE(namesIn(notes()->selection(), QStringLiteral("NoteBookName")),
                 (QStringList{"Kate's", "Play", "Work"}));
        PrintDialog::queuePdf(pdfPath());
        GuiFixture::click(notes(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());

        const QVector<PdfWord> words = wordsOf(pdfPath());
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        // The descriptions "Note Kate's", "Note Play", "Note Work" on the lines at 1.4, 1.55 and 1.7 in.
        const QVector<std::pair<QString, double>> lines = {{"Kate's", 1.4}, {"Play", 1.55}, {"Work", 1.7}};
        for (int line = 0; line < lines.size(); ++line) {
            // The (line + 1)th "Note" is the description on that line.
            const PdfWord note = wordOf(words, QStringLiteral("Note"), line + 1);
            QVERIFY(qAbs(note.x - pointsAt(0.2)) < 1.5 && qAbs(note.y - pointsAt(lines[line].second)) < 1.5);
            // Finds the first word with exactly the same y that lies to the right. If none
            // matches, at equals words.size(), and words.value then gives a default word, so the
            // compare fails instead of reading out of range.
            const qsizetype at =
                std::find_if(words.begin(), words.end(),
                             [&](const PdfWord& word) { return word.y == note.y && word.x > note.x; }) -
                words.begin();
            QCOMPARE(words.value(at).text, lines[line].first);
        }
        // The memo column starts at 5.8 in.
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Remember")).x - pointsAt(5.8)) < 1.5);
    }

    // Enter in the note list adds the note shown and nothing else: the dialog neither previews nor prints, so that
    // the notes gathered are the ones printed.
    void enterInTheNoteListOnlyAddsTheNote_data()
    {
        QTest::addColumn<Qt::Key>("key");
        // Both the main Return key and the keypad Enter are covered.
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Enter of the keypad") << Qt::Key_Enter;
    }

    void enterInTheNoteListOnlyAddsTheNote()
    {
        QFETCH(Qt::Key, key);
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintClipNotes1"));
        auto* list = notes()->findChild<QComboBox*>(QStringLiteral("CMBNOTES"));
        auto* picked = notes()->findChild<QListWidget*>(QStringLiteral("ListBox2"));
        list->setFocus();
        // Enter adds the note already shown, even though the selection has not moved.
        QTest::keyClick(list, key); // Kate's, shown first
        QCOMPARE(itemsOf(picked), QStringList{"Kate's"});
        QTest::keyClick(list, Qt::Key_Down); // Play
        QTest::keyClick(list, key);
        // The second Enter on Play is a duplicate and adds nothing.
        QTest::keyClick(list, key);
        QCOMPARE(itemsOf(picked), (QStringList{"Kate's", "Play"}));
        // The dialog stays in OK mode: no preview grid, selection closed, no print dialog asked
        // for, and the dialog still open.
        QCOMPARE(okButton(notes())->text(), QStringLiteral("OK"));
        QVERIFY(!grid(notes())->isVisible());
        QVERIFY(!notes()->selection().isOpen());
        QCOMPARE(PrintDialog::asked(), 0);
        QVERIFY(notes()->isVisible());
    }

    void closingTheNotesDialogStartsItAfresh()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintClipNotes1"));
        auto* list = notes()->findChild<QComboBox*>(QStringLiteral("CMBNOTES"));
        // setCurrentIndex adds nothing to ListBox2, so OK with an empty pick list previews only
        // the shown note.
        list->setCurrentIndex(2);
        GuiFixture::click(notes(), QStringLiteral("OKBtn")); // the shown note alone
        QCOMPARE(namesIn(notes()->selection(), QStringLiteral("NoteBookName")), QStringList{"Work"});
        // One key step up shows Play and adds it as the only picked note.
        pick(list, -1);
        QCOMPARE(itemsOf(notes()->findChild<QListWidget*>(QStringLiteral("ListBox2"))), QStringList{"Play"});
        GuiFixture::click(notes(), QStringLiteral("CancelBtn"));
        QVERIFY(!notes()->isVisible());
        // Cancel closes the selection and hides the dialog.
        QVERIFY(!notes()->selection().isOpen());
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintClipNotes1"));
        QCOMPARE(okButton(notes())->text(), QStringLiteral("OK"));
        QVERIFY(!grid(notes())->isVisible());
        // After reopening, the dialog is back in OK mode and the picks are gone.
        QCOMPARE(notes()->findChild<QListWidget*>(QStringLiteral("ListBox2"))->count(), 0);
    }
};

// Creates the application and runs each private slot as a test, with init before it and cleanup
// after it.
QTEST_MAIN(TestScheduleAndNotesDialogs)
#include "tst_schedule_and_notes_dialogs.moc"
