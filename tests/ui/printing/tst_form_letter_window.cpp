/*
 * Tests the form letter window and the report dialog that prints either letters or the
 * name-and-address list. Each test starts a fresh GuiFixture, and the helpers seed address books,
 * addresses and letters straight into the folder's tables. openWindow goes through the main
 * window's menu action and then finds the window; stored() reads one SQL expression from the
 * FormLetter row of a given name. Printing clicks OK on the dialog twice: the first click hides
 * the letter chooser, and the second, with a PDF path queued on PrintDialog, prints into that
 * file. The file's words come back with page and position, which near() compares against places
 * given to pointsAt.
 */
#include "GuiFixture.h"
#include "PdfWords.h"

#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/printing/AddrRept.h"
#include "ui/printing/FrmLetr.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

// The form letter window driven by its controls and checked in the stored rows, and the letters printed from
// the name-and-address dialog into a PDF file that is read back.
class TestFormLetterWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> m_f;

    // Opens through the menu action as a user does, then finds the window among the main window's
    // children.
    TFrmLetr1* openWindow()
    {
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("SetUpFormLetter1"));
        return windowOf<TFrmLetr1>(m_f->mainWindow());
    }

    // A missing control stops the run with its name, so a renamed control fails plainly rather
    // than on a null pointer.
    template <typename T> static T* control(QWidget* window, const char* name)
    {
        auto* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no control %s", name);
        }
        return found;
    }

    // Both arguments go into the query text, so column may be any SQL expression, such as several
    // columns joined with "|"; the default name is the letter most tests add.
    QString stored(const QString& column, const QString& name = QStringLiteral("Thanks"))
    {
        return m_f->folder.scalar(QStringLiteral("SELECT %1 FROM FormLetter WHERE FrmLtrName = '%2'").arg(column, name))
            .toString();
    }

    TAddrRept1* report() { return windowOf<TAddrRept1>(m_f->mainWindow()); }

    // One address book with one address in it, whose last name holds an apostrophe and whose
    // salutation the letters print.
    void addAddressee()
    {
        m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}, {"AddrBookDesc", "Ours"}});
        m_f->folder.addRow(
            QStringLiteral("Addresses"),
            {{"ADBOOKID", "Family"}, {"LASTNAME", "O'Brien"}, {"FIRSTNAME", "Kate"}, {"SALUTATION", "Ms."}});
    }

    // Fills every field a printed letter reads; the format puts the salutation before the last
    // name.
    void addLetter(const char* name, const char* body)
    {
        m_f->folder.addRow(QStringLiteral("FormLetter"), {{"FrmLtrName", name},
                                                          {"FrmLtrDesc", "Note"},
                                                          {"FrmLtrSal", "Dear"},
                                                          {"FrmLtrSalFmt", "Salutation + Last Name"},
                                                          {"FrmLtrMemo", body},
                                                          {"FrmLtrClose", "Regards"}});
    }

    // OK and Print on the report dialog, into a PDF file whose words come back.
    QVector<PdfWord> previewAndPrint()
    {
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        const QString pdf = m_f->folder.filePath(QStringLiteral("printed.pdf"));
        // Removed first, so a print that writes nothing cannot pass by reading a file left from an
        // earlier print.
        QFile::remove(pdf);
        PrintDialog::queuePdf(pdf);
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        return wordsOf(pdf);
    }

    static bool near(const PdfWord& word, double x, double y)
    {
        // Word positions are in points: x must fall within 1.5 and y within 2 of the place
        // pointsAt gives.
        return qAbs(word.x - pointsAt(x)) < 1.5 && qAbs(word.y - pointsAt(y)) < 2;
    }

private slots:
    void init() { m_f = std::make_unique<GuiFixture>(); }
    void cleanup() { m_f.reset(); }

    void theMenuItemOpensTheWindowOnTheSeededLetter()
    {
        // Opening on an empty table seeds one letter with its own description and time stamps, and
        // the name field is read-only while browsing.
        TFrmLetr1* window = openWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Create Form Letter"));
        QCOMPARE(control<QLineEdit>(window, "DBEdit1")->text(), QStringLiteral("First Form Letter"));
        QCOMPARE(m_f->folder.count(QStringLiteral("FormLetter")), 1);
        QCOMPARE(stored(QStringLiteral("FrmLtrDesc"), QStringLiteral("First Form Letter")),
                 QStringLiteral("First Form Letter Description"));
        QCOMPARE(stored(QStringLiteral("DateCreated || ' ' || LastUpdated"), QStringLiteral("First Form Letter")),
                 QStringLiteral("2026-12-12 09:30:00 2026-12-12 09:30:00"));
        QVERIFY(control<QLineEdit>(window, "DBEdit1")->isReadOnly());
        QCOMPARE(control<QComboBox>(window, "CMBSTATE")->count(), 53);
        QCOMPARE(control<QComboBox>(window, "CMBGREET")->itemText(3), QStringLiteral("Welcome"));
        QCOMPARE(control<QComboBox>(window, "CMBCLOSE")->itemText(4), QStringLiteral("Thank You"));
        QCOMPARE(control<QListWidget>(window, "LISTSAL")->count(), 3);
        QCOMPARE(control<QCheckBox>(window, "CHKGREET")->text().remove(u'&'),
                 QStringLiteral("Print Colon instead of Comma"));
        QVERIFY(
            control<QToolButton>(window, "TAddBtn")->toolTip().startsWith(QStringLiteral("Create New Form Letter")));
        window->close();
        // Opening a second time must not seed another row.
        QCOMPARE(openWindow()->isVisible(), true);
        QCOMPARE(m_f->folder.count(QStringLiteral("FormLetter")), 1); // seeded once
    }

    void aLetterIsSavedAsTypedInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
    }

    // The stored values must match the text typed under either default locale, since German
    // formats numbers and dates differently.
    void aLetterIsSavedAsTypedInEveryLocale()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        TFrmLetr1* window = openWindow();
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        typeInto(window, QStringLiteral("DBEdit1"), QStringLiteral("Thanks"));
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Thank-you note"));
        // The zip is typed as nine digits with no hyphen and is stored that way.
        typeInto(window, QStringLiteral("DBEdit7"), QStringLiteral("627011234"));
        control<QComboBox>(window, "CMBGREET")->setCurrentIndex(0);
        // Row 1 of the salutation list stores "First Name + Last Name", as the stored row below
        // shows.
        control<QListWidget>(window, "LISTSAL")->setCurrentRow(1);
        // Checking the box stores 1 in FrmLtrSemiC.
        QTest::mouseClick(control<QCheckBox>(window, "CHKGREET"), Qt::LeftButton);
        auto* body = control<QPlainTextEdit>(window, "DBMemo1");
        body->setFocus();
        QTest::keyClicks(body, QStringLiteral("Thank you."));
        // Return in the memo stores a plain newline, with no carriage return.
        QTest::keyClick(body, Qt::Key_Return);
        QTest::keyClicks(body, QStringLiteral("See you soon."));
        // Index 3 of the closing list stores "Best Regards".
        control<QComboBox>(window, "CMBCLOSE")->setCurrentIndex(3);
        typeInto(window, QStringLiteral("DBEdit8"), QStringLiteral("Jo"));
        control<QDateEdit>(window, "DateTimePicker1")->setDate(QDate(2020, 1, 2)); // bound to nothing
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(stored(QStringLiteral("FrmLtrDesc || '|' || FrmLtrZip || '|' || FrmLtrSal || '|' || FrmLtrSalFmt || "
                                       "'|' || FrmLtrSemiC || '|' || FrmLtrClose || '|' || FrmLtrSingtre")),
                 QStringLiteral("Thank-you note|627011234|Dear|First Name + Last Name|1|Best Regards|Jo"));
        QCOMPARE(stored(QStringLiteral("FrmLtrMemo")), QStringLiteral("Thank you.\nSee you soon."));
        QCOMPARE(stored(QStringLiteral("LastUpdated")), QStringLiteral("2026-12-12 09:30:00"));
        // After Save, both labels show the same text.
        QCOMPARE(control<QLabel>(window, "DBText4")->text(), control<QLabel>(window, "DBText5")->text());
        // What the fields show types back to the same row.
        typeInto(window, QStringLiteral("DBEdit7"), control<QLineEdit>(window, "DBEdit7")->text());
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        // The zip as the field shows it, typed back, stores the same nine digits.
        QCOMPARE(stored(QStringLiteral("FrmLtrZip")), QStringLiteral("627011234"));
    }

    void saveChecksRefuseABlankNameOrDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("blank name") << " "
                                    << "Note"
                                    << "Form Letter Name cannot be Blank. "
                                    << "DBEdit1";
        QTest::newRow("blank description") << "Thanks"
                                           << "  "
                                           << "Form Letter Description cannot be Blank. "
                                           << "DBEdit2";
    }

    void saveChecksRefuseABlankNameOrDescription()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        TFrmLetr1* window = openWindow();
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        // A name or description made only of spaces counts as blank.
        typeInto(window, QStringLiteral("DBEdit1"), name);
        typeInto(window, QStringLiteral("DBEdit2"), description);
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        // Save shows exactly one message, moves the focus to the blank field and adds no row
        // beyond the seeded one.
        QCOMPARE(Prompts::shown(), QStringList{message});
        QCOMPARE(window->focusWidget(), window->findChild<QWidget*>(focused));
        QCOMPARE(m_f->folder.count(QStringLiteral("FormLetter")), 1);
    }

    void addCopiesTheReturnAddressCutToTheColumns()
    {
        m_f->folder.addRow(QStringLiteral("PersonalInfo"), {{"UserFirstName", "Maximiliana"},
                                                            {"UserLastName", "Featherstonehaugh"},
                                                            {"UserAddress", "1 Main St"},
                                                            {"UserCity", "Springfield"},
                                                            {"UserState", "IL"},
                                                            {"UserZipCode", "62701"},
                                                            {"UserZipCodeExt", "1234"}});
        TFrmLetr1* window = openWindow();
        QCOMPARE(control<QLineEdit>(window, "DBEdit3")->text(), QString()); // the seeded letter has none
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        // The name is cut to 25 characters: the 11-letter first name, a space and the first 13
        // letters of the last name.
        QCOMPARE(control<QLineEdit>(window, "DBEdit3")->text(), QStringLiteral("Maximiliana Featherstoneh"));
        QCOMPARE(control<QLineEdit>(window, "DBEdit4")->text(), QStringLiteral("1 Main St"));
        QCOMPARE(control<QComboBox>(window, "CMBSTATE")->currentText(), QStringLiteral("IL"));
        // The zip and its extension are joined with no separator into nine digits, and the state
        // combo takes the stored state.
        QCOMPARE(control<QLineEdit>(window, "DBEdit7")->text(), QStringLiteral("627011234"));
        typeInto(window, QStringLiteral("DBEdit1"), QStringLiteral("Thanks"));
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Note"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(stored(QStringLiteral("FrmLtrAName || '|' || FrmLtrCity || '|' || FrmLtrZip")),
                 QStringLiteral("Maximiliana Featherstoneh|Springfield|627011234"));
    }

    void theEditMenuActsOnTheBody()
    {
        TFrmLetr1* window = openWindow();
        auto* body = control<QPlainTextEdit>(window, "DBMemo1");
        body->setPlainText(QStringLiteral("Hello world"));
        // The body's text is selected while the focus sits on another field, and Copy, Cut and
        // Paste still act on the body.
        body->selectAll();
        control<QLineEdit>(window, "DBEdit2")->setFocus();
        QApplication::clipboard()->clear();
        GuiFixture::trigger(window, QStringLiteral("Copy1"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Hello world"));
        GuiFixture::trigger(window, QStringLiteral("Cut1"));
        QCOMPARE(body->toPlainText(), QString());
        // Cut left the focused description field as it was.
        QCOMPARE(control<QLineEdit>(window, "DBEdit2")->text(), QStringLiteral("First Form Letter Description"));
        GuiFixture::trigger(window, QStringLiteral("Paste1"));
        GuiFixture::trigger(window, QStringLiteral("Paste1"));
        // Two pastes after the cut give the text twice, and Save stores it on the seeded letter.
        QCOMPARE(body->toPlainText(), QStringLiteral("Hello worldHello world"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(stored(QStringLiteral("FrmLtrMemo"), QStringLiteral("First Form Letter")),
                 QStringLiteral("Hello worldHello world"));
    }

    void deleteAsksByName()
    {
        TFrmLetr1* window = openWindow();
        // The queued answer confirms the question that names the letter; the seeded letter is
        // deleted, so no rows remain.
        Prompts::queueAnswer(true);
        GuiFixture::click(window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Form Letter - First Form Letter ?"});
        QCOMPARE(m_f->folder.count(QStringLiteral("FormLetter")), 0);
    }

    void theReportChooserOffersTheLettersAndPicksOne()
    {
        for (const char* name : {"Thanks", "Birthday"}) {
            m_f->folder.addRow(QStringLiteral("FormLetter"), {{"FrmLtrName", name}, {"FrmLtrDesc", "Note"}});
        }
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintFormLetter1"));
        auto* letters = control<QComboBox>(report(), "CMBFORMLETR");
        QCOMPARE(letters->count(), 2);
        // The chooser lists letters sorted by name, so the second one added comes first and is
        // current, and the dialog's letters dataset stands on it.
        QCOMPARE(letters->itemText(0), QStringLiteral("Birthday"));
        QCOMPARE(letters->currentText(), QStringLiteral("Birthday"));
        QCOMPARE(report()->letters().text(QStringLiteral("FrmLtrName")), QStringLiteral("Birthday"));
        letters->setFocus();
        QTest::keyClick(letters, Qt::Key_Down); // the keyboard picks as the mouse does
        QCOMPARE(report()->letters().text(QStringLiteral("FrmLtrName")), QStringLiteral("Thanks"));
        // A name that matches no letter, confirmed with Return, leaves the dataset on the last
        // real choice.
        letters->setEditText(QStringLiteral("Nothing"));
        QTest::keyClick(letters, Qt::Key_Return);
        QCOMPARE(report()->letters().text(QStringLiteral("FrmLtrName")), QStringLiteral("Thanks"));
        report()->close();
        // Closing the dialog also closes its letters dataset.
        QVERIFY(!report()->letters().isOpen());
    }

    void lettersPrintIntoAPdf()
    {
        m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}, {"AddrBookDesc", "Ours"}});
        m_f->folder.addRow(
            QStringLiteral("Addresses"),
            {{"ADBOOKID", "Family"}, {"LASTNAME", "O'Brien"}, {"FIRSTNAME", "Kate"}, {"SALUTATION", "Ms."}});
        // The memo holds a CRLF line break, which must print as two lines.
        m_f->folder.addRow(QStringLiteral("FormLetter"), {{"FrmLtrName", "Thanks"},
                                                          {"FrmLtrDesc", "Note"},
                                                          {"FrmLtrAName", "Jo Doe"},
                                                          {"FrmLtrCity", "Boston"},
                                                          {"FrmLtrState", "MA"},
                                                          {"FrmLtrZip", "021341234"},
                                                          {"FrmLtrSal", "Dear"},
                                                          {"FrmLtrSalFmt", "Salutation + Last Name"},
                                                          {"FrmLtrSemiC", 1},
                                                          {"FrmLtrMemo", "Thank you.\r\nBye."},
                                                          {"FrmLtrClose", "Regards"},
                                                          {"FrmLtrSingtre", "Jo"}});
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintFormLetter1"));
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        // The first OK hides the letter chooser; the second prints with no prompt and shows the
        // chooser again.
        QVERIFY(!control<QComboBox>(report(), "CMBFORMLETR")->isVisible());
        const QString pdf = m_f->folder.filePath(QStringLiteral("letters.pdf"));
        PrintDialog::queuePdf(pdf);
        GuiFixture::click(report(), QStringLiteral("OKBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QVERIFY(control<QComboBox>(report(), "CMBFORMLETR")->isVisible());

        const QVector<PdfWord> words = wordsOf(pdf);
        // An empty word list means the PDF could not be read, which the message states rather than
        // letting every position check fail.
        QVERIFY2(!words.isEmpty(), "pdftotext read nothing");
        // The return address sits at 5.8 across, while the salutation and body sit at 1.0.
        QVERIFY(near(wordOf(words, QStringLiteral("Jo")), 5.8, 2.65));
        QVERIFY(near(wordOf(words, QStringLiteral("Boston,")), 5.8, 2.95));
        QVERIFY(qAbs(wordOf(words, QStringLiteral("021341234")).y - pointsAt(2.95)) < 2); // no hyphen in the zip
        QVERIFY(near(wordOf(words, QStringLiteral("Ms.")), 1.0, 3.2));
        // The salutation ends in a colon because FrmLtrSemiC is 1, and it prints on page 1.
        QCOMPARE(wordOf(words, QStringLiteral("O'Brien:")).page, 1);
        QVERIFY(near(wordOf(words, QStringLiteral("Thank")), 1.0, 3.7));
        QVERIFY(near(wordOf(words, QStringLiteral("Bye.")), 1.0, 3.88));
        QVERIFY(near(wordOf(words, QStringLiteral("Regards,")), 4.5, 4.31));
        // The 2 asks wordOf for a later occurrence than the return name's first word: the
        // signature at 4.5 across, below the closing.
        QVERIFY(near(wordOf(words, QStringLiteral("Jo"), 2), 4.5, 4.76));
    }

    // The letter window saves while the report dialog stands on the letter: the print reads it again.
    void aLetterSavedWhileTheDialogIsOpenPrintsAsSaved()
    {
        // The dialog opens on the letter before the window saves new text, so the print must read
        // the row again.
        addAddressee();
        addLetter("Thanks", "Old words.");
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintFormLetter1"));
        TFrmLetr1* window = openWindow();
        QCOMPARE(control<QLineEdit>(window, "DBEdit1")->text(), QStringLiteral("Thanks"));
        control<QPlainTextEdit>(window, "DBMemo1")->setPlainText(QStringLiteral("New words."));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(stored(QStringLiteral("FrmLtrMemo")), QStringLiteral("New words."));
        const QVector<PdfWord> words = previewAndPrint();
        QCOMPARE(Prompts::shown(), QStringList());
        QVERIFY(near(wordOf(words, QStringLiteral("New")), 1.0, 3.7));
        // wordOf gives a word with empty text when the text is absent, so none of the old body
        // prints.
        QVERIFY(wordOf(words, QStringLiteral("Old")).text.isEmpty());
    }

    // The menu switches an open dialog between the list and the letters: each switch shows it as the mode needs.
    void switchingTheModeOfAnOpenDialogShowsItAfresh()
    {
        addAddressee();
        addLetter("Thanks", "Thank you.");
        // List mode hides the letter chooser.
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("NameandAddressList1"));
        auto* letters = control<QComboBox>(report(), "CMBFORMLETR");
        QVERIFY(!letters->isVisible());
        // Switching to letters shows the dialog again, with the chooser visible and standing on
        // the only letter.
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("PrintFormLetter1"));
        QVERIFY(report()->isVisible());
        QVERIFY(letters->isVisible());
        QCOMPARE(letters->currentText(), QStringLiteral("Thanks"));
        QVector<PdfWord> words = previewAndPrint();
        QVERIFY(near(wordOf(words, QStringLiteral("Ms.")), 1.0, 3.2));
        QVERIFY(near(wordOf(words, QStringLiteral("Thank")), 1.0, 3.7));

        // Switching back to list mode hides the chooser again.
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("NameandAddressList1"));
        QVERIFY(!letters->isVisible());
        words = previewAndPrint();
        // The list prints its title near the top, places the address name at 1.6 across and
        // carries no letter body.
        QVERIFY(qAbs(wordOf(words, QStringLiteral("Print")).y - pointsAt(0.6)) < 2); // the list's title
        QVERIFY(near(wordOf(words, QStringLiteral("O'Brien,")), 1.6, 1.4));
        QVERIFY(wordOf(words, QStringLiteral("Thank")).text.isEmpty());
        QVERIFY(!letters->isVisible());
        QCOMPARE(Prompts::shown(), QStringList());
    }
};

QTEST_MAIN(TestFormLetterWindow)
#include "tst_form_letter_window.moc"
