/*
 * Tests the names-and-addresses window over a seeded database: opening on a book or a chosen name,
 * moving by letter tabs, Find and the toolbar, and cut and undo. It also covers moving an address
 * to another book, two windows on two books, and how dates, phones, types and zip extensions are
 * stored. Each test sets the global current book, and often the selected address, before opening a
 * window through the main window. It then compares the fields shown with rows read back through
 * the test folder's SQL helpers. The biggest test checks the window against a separately opened
 * DataSet holding the same book in the same order.
 */
#include "DateRoundTrips.h"
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/ColorRoles.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"
#include "core/storage/RecordPosition.h"
#include "ui/addresses/Address.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

namespace {

// Gives the text a named line edit shows, so checks see the formatted value the user sees rather
// than the stored one.
QString shown(TAddress1* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

} // namespace

// The names-and-addresses window: one book's people, opened on a name, found by letter and last name.
class TestNamesAndAddresses : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        TestFolder& db = m_f->folder;
        // O'Brien carries a quote so that filters and SQL built from the book name are exercised;
        // Empty gets no addresses at all.
        for (const char* book : {"Family", "O'Brien", "Empty"}) {
            db.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", book}, {"AddrBookDesc", "People"}});
        }
        db.addRow(QStringLiteral("AddrType"), {{"TPTYPE", "Friend"}});
        const QList<QStringList> people{{"Family", "Adams", "Ann"},    {"Family", "Baker", "Bob"},
                                        {"Family", "Lee-Hart", "Bob"}, {"Family", "Lee-Hart", "Ann"},
                                        {"O'Brien", "Carter", "Cy"},   {"O'Brien", "Doyle", "Di"}};
        for (const QStringList& person : people) {
            // Each person gets home phone 5551234567, which the window shows as (555) 123-4567 and
            // which appears in selected-address strings.
            db.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", person[0]},
                                                    {"LASTNAME", person[1]},
                                                    {"FIRSTNAME", person[2]},
                                                    {"HOMEPHONE", 5551234567.0}});
        }
        // Called only for its effect, so the main window is in place before each test body runs.
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    void aBookWithoutAddressesOpensOnANewOne()
    {
        TAddress1* window = open("Empty");
        // With no rows, the window starts a new record in the current book, and the book field
        // stays editable.
        QCOMPARE(window->rows().state(), DataSet::State::Insert);
        QCOMPARE(shown(window, "DBEdit1"), QStringLiteral("Empty"));
        QVERIFY(!window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
        QCOMPARE(window->rows().dateTime(QStringLiteral("DateCreated")), QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        // The type box starts blank rather than on the one type in the table.
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("DBComboBox2"))->currentText(), QString());
    }

    void aBookWithAQuoteShowsExactlyItsAddresses()
    {
        TAddress1* window = open("O'Brien");
        // Only the two O'Brien rows are loaded; with rows present, the book field is read-only.
        QCOMPARE(window->rows().recordCount(), 2);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Carter"));
        QCOMPARE(window->barValue(), 50);
        QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
    }

    void letterTabsMoveToTheFirstLastNameWithTheLetter()
    {
        // Names a row other than the book's first, so the window opens on Ann Lee-Hart instead of
        // Adams.
        globals().SelectedAddress = QStringLiteral("Family - Lee-Hart - Ann - (555) 123-4567");
        TAddress1* window = open("Family");
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabSet1"));
        QCOMPARE(shown(window, "DBEdit3"), QStringLiteral("Ann"));
        // Tab 0 is already current, so setting it again changes nothing and the window stays on
        // Lee-Hart.
        tabs->setCurrentIndex(0);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Lee-Hart"));
        tabs->setCurrentIndex(1);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Baker"));
        tabs->setCurrentIndex(0);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Adams"));
        // Tab 25 is Z, and no last name starts with Z, so the window stays on Adams.
        tabs->setCurrentIndex(25);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Adams"));
    }

    void findFirstShowsTheBoxThenSearchesTheLastName()
    {
        TAddress1* window = open("Family");
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QVERIFY(box->isHidden());
        // The first click only shows the hidden box and leaves the row where it was.
        GuiFixture::click(window, QStringLiteral("TFindBtn"));
        QVERIFY(!box->isHidden());
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Adams"));
        // The text has spaces around it and is lower case, yet it finds Baker.
        box->setText(QStringLiteral(" bak "));
        GuiFixture::click(window, QStringLiteral("TFindBtn"));
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Baker"));
    }

    void aDoubleClickOnANameOpensOnThatName()
    {
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* tree = main.addressTree();
        const int family = main.FindBookNode(QStringLiteral("Family"));
        int annLeeHart = -1;
        // Keeps the last child whose text starts with Lee-Hart - Ann, or -1 if there is none.
        for (int child = 0; child < tree->childCount(family); ++child) {
            annLeeHart =
                tree->childText(family, child).startsWith(QStringLiteral("Lee-Hart - Ann")) ? child : annLeeHart;
        }
        auto* view = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        view->setCurrentIndex(tree->childIndex(family, annLeeHart));
        // The signal is emitted directly, so the tree's double-click handler runs without a real
        // mouse double-click.
        emit view->doubleClicked(view->currentIndex());
        auto* window = main.findChild<TAddress1*>();
        QVERIFY(window);
        // The title carries the whole selected address, and the fields show that very person, not
        // the book's first.
        QCOMPARE(window->windowTitle(), QStringLiteral("Name & Address - Family - Lee-Hart - Ann - (555) 123-4567"));
        QCOMPARE(shown(window, "DBEdit2") + u' ' + shown(window, "DBEdit3"), QStringLiteral("Lee-Hart Ann"));
    }

    // A book larger than the rows the window holds whole: every move, delete and add shows the row, the
    // position and the count that the whole book in order gives.
    void aLargeBookMovesAsTheWholeBookInOrder()
    {
        // Thirteen last names, including an empty one, case pairs and accented letters, cycle
        // through 150 rows, so ordering and prefix search meet ties and non-ASCII text.
        const QStringList lastNames{"Adams", "adams", "Baker",  "",      "Émile",    "Zoë",  "Lee-Hart",
                                    "McCoy", "mcCoy", "O'Neil", "Smith", "Smithers", "Ñúñez"};
        const QStringList firstNames{"Ann", "", "Bob", "Éva", "ann"};
        for (int i = 0; i < 150; ++i) {
            m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Large"},
                                                             {"LASTNAME", lastNames[i % lastNames.size()]},
                                                             {"FIRSTNAME", firstNames[i % firstNames.size()]}});
        }
        TAddress1* window = open("Large");
        // The reference set reads the same book, sorted by book, last name and first name, and
        // every step on the window is mirrored on it.
        DataSet whole;
        whole.setConnectionString(m_f->folder.connectionText());
        whole.setTableName(QStringLiteral("Addresses"));
        whole.setSort(QStringLiteral("ADBOOKID;LASTNAME;FIRSTNAME"));
        whole.setFilter(equalsFilter(QStringLiteral("ADBOOKID"), QStringLiteral("Large")));
        whole.setFiltered(true);
        QVERIFY(whole.open());
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabSet1"));
        const auto click = [&](const char* button, int times = 1) {
            for (int i = 0; i < times; ++i) {
                GuiFixture::click(window, QString::fromLatin1(button));
            }
        };
        // Takes a DataSet member such as next or prior and calls it the given number of times on
        // the reference.
        const auto stepWhole = [&](bool (DataSet::*step)(), int times) {
            for (int i = 0; i < times; ++i) {
                (whole.*step)();
            }
        };
        const auto locateWhole = [&](const QString& lastName) {
            whole.locate({QStringLiteral("ADBOOKID"), QStringLiteral("LASTNAME")}, {QStringLiteral("Large"), lastName},
                         DataSet::Match::Prefix);
        };
        // Types the text into the Find box, clicks Find and moves the reference by the same prefix
        // search.
        const auto find = [&](const QString& text) {
            window->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(text);
            click("TFindBtn");
            locateWhole(text);
        };
        const auto showsAsWhole = [&](const char* step) {
            // A click in the book field sets the bar, as the user would see it.
            QTest::mouseClick(window->findChild<QLineEdit*>(QStringLiteral("DBEdit1")), Qt::LeftButton);
            const QString where = QString::fromLatin1(step);
            // The ID proves both sides sit on the same row even where names repeat, as Ann and ann
            // do.
            QVERIFY2(window->rows().integer(QStringLiteral("ID")) == whole.integer(QStringLiteral("ID")),
                     qPrintable(where));
            QCOMPARE(shown(window, "DBEdit2"), whole.text(QStringLiteral("LASTNAME")));
            QCOMPARE(shown(window, "DBEdit3"), whole.text(QStringLiteral("FIRSTNAME")));
            QCOMPARE(window->rows().recordNumber(), whole.recordNumber());
            QCOMPARE(window->rows().recordCount(), whole.recordCount());
            // The expected bar comes from the reference's own position and count, not from the
            // window.
            QCOMPARE(window->barValue(), recordPosition(whole.recordNumber(), whole.recordCount()));
        };
        showsAsWhole("opened");
        click("TNextBtn", 70);
        stepWhole(&DataSet::next, 70);
        showsAsWhole("70 rows on, past the rows held whole");
        click("TLastBtn");
        whole.last();
        showsAsWhole("last");
        click("TPreviousBtn", 3);
        stepWhole(&DataSet::prior, 3);
        showsAsWhole("three back from the last");
        // Tab 12 is M, counting A as 0.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(12).center());
        locateWhole(QStringLiteral("M"));
        showsAsWhole("the tab M");
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Right);
        locateWhole(QStringLiteral("N"));
        showsAsWhole("the tab N, by the keyboard");
        // The box is hidden until this first click, so the next find can type into it.
        click("TFindBtn"); // shows the box
        find(QStringLiteral("smith"));
        showsAsWhole("found Smith");
        // Nothing starts with zz, so both sides must stay on Smith.
        find(QStringLiteral("zz"));
        showsAsWhole("nothing found stays");
        click("TFirstBtn");
        whole.first();
        showsAsWhole("first");

        click("TLastBtn");
        click("TPreviousBtn", 40);
        whole.last();
        stepWhole(&DataSet::prior, 40);
        const qint64 deleted = whole.integer(QStringLiteral("ID"));
        // The reference removes the row first. After the window's confirmed delete, the count
        // shows the row gone and both sides must agree on where they stand.
        QVERIFY(whole.remove());
        Prompts::queueAnswer(true);
        click("TDeleteBtn");
        QCOMPARE(m_f->folder.count("Addresses", QStringLiteral("ID = %1").arg(deleted)), 0);
        showsAsWhole("after a delete");

        click("TAddBtn");
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Mmm"));
        typeInto(window, QStringLiteral("DBEdit3"), QStringLiteral("Zed"));
        click("TSaveBtn");
        // Reopened so that the reference loads the row the window just saved.
        whole.close();
        QVERIFY(whole.open());
        // The new row is found by the ID the window holds, then checked to be the one typed in.
        QVERIFY(whole.locate({QStringLiteral("ID")}, {window->rows().integer(QStringLiteral("ID"))},
                             DataSet::Match::Exact));
        QCOMPARE(whole.text(QStringLiteral("LASTNAME")), QStringLiteral("Mmm"));
        showsAsWhole("after an add");
        click("TNextBtn");
        whole.next();
        showsAsWhole("the row after the added one");
    }

    void aSavedNewAddressRebuildsTheTreeAtCloseAnEditedOneDoesNot()
    {
        TAddrBook1& main = m_f->mainWindow();
        const int family = main.FindBookNode(QStringLiteral("Family"));
        // Four Family names are in the tree before any window opens.
        QCOMPARE(main.addressTree()->childCount(family), 4); // the user has the book open in the tree
        TAddress1* edited = open("Family");
        typeInto(edited, QStringLiteral("DBEdit3"), QStringLiteral("Anne"));
        GuiFixture::click(edited, QStringLiteral("TSaveBtn"));
        // Added straight to the table, out of the window's sight, so a rebuild would show it.
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"}, {"LASTNAME", "Behind The Back"}});
        edited->parentWidget()->close();
        // Closing after saving only an edit leaves the tree as it was, without the row added
        // behind its back.
        QCOMPARE(main.addressTree()->childCount(family), 4);

        TAddress1* added = open("Family");
        GuiFixture::click(added, QStringLiteral("TAddBtn"));
        typeInto(added, QStringLiteral("DBEdit2"), QStringLiteral("Zane"));
        GuiFixture::click(added, QStringLiteral("TSaveBtn"));
        added->parentWidget()->close();
        // Closing after saving a new row rebuilds the tree: four names, plus Behind The Back, plus
        // Zane, make six. The added flag is cleared afterwards.
        QCOMPARE(main.addressTree()->childCount(family), 6);
        QVERIFY(!globals().AddressesAdded);
    }

    void cutEmptiesOnlyTheFocusedField()
    {
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Empty"},
                                                         {"LASTNAME", "Cutter"},
                                                         {"BIRTHDATE", "1990-03-05 00:00:00"},
                                                         {"CARPHONE", 5559876543.0}});
        TAddress1* window = open("Empty");
        // The stored date and car phone come back formatted, which shows both fields are bound
        // before the cuts.
        QCOMPARE(shown(window, "DBEdit17"), QStringLiteral("03/05/1990"));
        QCOMPARE(shown(window, "DBEdit15"), QStringLiteral("(555) 987-6543"));
        window->findChild<QLineEdit*>(QStringLiteral("DBEdit17"))->setFocus();
        GuiFixture::trigger(window, QStringLiteral("Cut1"));
        // Cut empties only the focused field's column; the car phone is still set.
        QVERIFY(window->rows().isNull(QStringLiteral("BIRTHDATE")));
        QVERIFY(!window->rows().isNull(QStringLiteral("CARPHONE")));
        window->findChild<QLineEdit*>(QStringLiteral("DBEdit15"))->setFocus();
        GuiFixture::trigger(window, QStringLiteral("Cut1"));
        QVERIFY(window->rows().isNull(QStringLiteral("CARPHONE")));
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Cutter"));
    }

    void aWholeDateCutIsUndoneAndSavedBack()
    {
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Empty"}, {"LASTNAME", "Cutter"}, {"BIRTHDATE", "1990-03-05 00:00:00"}});
        TAddress1* window = open("Empty");
        auto* birthday = window->findChild<QLineEdit*>(QStringLiteral("DBEdit17"));
        birthday->setFocus();
        // Ctrl+X on a whole date empties the column, and Ctrl+Z puts the shown text back.
        QTest::keyClick(birthday, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(window->rows().isNull(QStringLiteral("BIRTHDATE")));
        QTest::keyClick(birthday, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(birthday->text(), QStringLiteral("03/05/1990"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        // Saving writes the restored date back in the same form it was stored in.
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT BIRTHDATE FROM Addresses WHERE LASTNAME = 'Cutter'")),
                 QVariant(QStringLiteral("1990-03-05 00:00:00")));
    }

    void moveToBookTakesTheAddressToTheChosenBook()
    {
        TestFolder& db = m_f->folder;
        const qint64 id = db.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"},
                                                                  {"LASTNAME", "Zeta"},
                                                                  {"FIRSTNAME", "Zoe"},
                                                                  {"PicturePath", "/pictures/zoe.jpg"},
                                                                  {"COMMENTS", "Line one\r\nLine two"}});
        TAddress1* family = open("Family");
        TAddress1* obrien = open("O'Brien");
        // Zeta is the last Family name, so Last lands on the new row.
        GuiFixture::click(family, QStringLiteral("TLastBtn"));
        QCOMPARE(shown(family, "DBEdit2"), QStringLiteral("Zeta"));
        QStringList offered;
        ModalDialog::queue([&offered](QDialog& chooser) {
            auto* books = chooser.findChild<QListWidget*>(QStringLiteral("BookList"));
            for (int row = 0; row < books->count(); ++row) {
                offered << books->item(row)->text();
            }
            books->setCurrentItem(books->findItems(QStringLiteral("O'Brien"), Qt::MatchExactly).first());
            GuiFixture::click(&chooser, QStringLiteral("OKBtn"));
        });
        GuiFixture::trigger(family, QStringLiteral("MoveToBook1"));
        // The chooser lists every book but the address's own, in order.
        QCOMPARE(offered, (QStringList{"Empty", "O'Brien"}));
        QCOMPARE(Prompts::shown(), QStringList());
        const auto stored = [&db, id](const char* column) {
            return db.scalar(QStringLiteral("SELECT %1 FROM Addresses WHERE ID = %2").arg(column).arg(id)).toString();
        };
        QCOMPARE(stored("ADBOOKID"), QStringLiteral("O'Brien"));
        // The picture path and the comments, line breaks included, survive the move.
        QCOMPARE(stored("PicturePath"), QStringLiteral("/pictures/zoe.jpg"));
        QCOMPARE(stored("COMMENTS"), QStringLiteral("Line one\r\nLine two"));
        QCOMPARE(stored("DateUpdated"), QStringLiteral("2026-12-12 09:30:00"));
        // Both open windows reflect the move: Family drops from five to four, and O'Brien rises
        // from two to three.
        QCOMPARE(family->rows().recordCount(), 4);
        QCOMPARE(obrien->rows().recordCount(), 3);
        NavigationModel* tree = m_f->mainWindow().addressTree();
        const int target = m_f->mainWindow().FindBookNode(QStringLiteral("O'Brien"));
        QCOMPARE(tree->childCount(target), 3);
        // Zeta is the third O'Brien child, after Carter and Doyle. With no home phone, its text
        // shows 0, then the row's ID.
        QCOMPARE(tree->childText(target, 2), QStringLiteral("Zeta - Zoe - 0 - %1").arg(id));
        QCOMPARE(tree->childCount(m_f->mainWindow().FindBookNode(QStringLiteral("Family"))), 4);
    }

    void aBookDeletedWhileChoosingIsRefused()
    {
        TAddress1* family = open("Family");
        ModalDialog::queue([this](QDialog& chooser) {
            // The book is deleted after the chooser has listed it but before OK, so the move must
            // check that the book still exists.
            m_f->folder.execute(QStringLiteral("DELETE FROM AddrBook WHERE AddrBookName = 'Empty'"));
            auto* books = chooser.findChild<QListWidget*>(QStringLiteral("BookList"));
            books->setCurrentItem(books->findItems(QStringLiteral("Empty"), Qt::MatchExactly).first());
            GuiFixture::click(&chooser, QStringLiteral("OKBtn"));
        });
        GuiFixture::trigger(family, QStringLiteral("MoveToBook1"));
        QCOMPARE(Prompts::shown(),
                 QStringList{"There is no address book named \"Empty\" any more: the address was not moved."});
        // All four Family addresses are still in Family.
        QCOMPARE(m_f->folder.count(QStringLiteral("Addresses"), QStringLiteral("ADBOOKID = 'Family'")), 4);
    }

    void aFiveCharacterZipExtensionIsStoredAsFour()
    {
        TAddress1* window = open("O'Brien");
        typeInto(window, QStringLiteral("DBEdit12"), QStringLiteral("12345"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        // Only the first four of the five typed characters are stored.
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT ZIPEXT FROM Addresses WHERE LASTNAME = 'Carter'")).toString(),
            QStringLiteral("1234"));
    }

    void twoWindowsOnTwoBooksAtOnce()
    {
        TAddrBook1& main = m_f->mainWindow();
        TAddress1* family = open("Family");
        // The second window takes its book and row from the globals at opening.
        globals().CurrentAddressBook = QStringLiteral("O'Brien");
        globals().SelectedAddress = QStringLiteral("O'Brien - Doyle - Di - 0");
        TAddress1* obrien = main.openAddressWindow(QStringLiteral("Name & Address - ") + globals().SelectedAddress);
        // The global then moves to a third book, so each window must keep the book it opened with.
        globals().CurrentAddressBook = QStringLiteral("Empty");
        // The main window's list holds one entry per open address window, and the second carries
        // the title given.
        QCOMPARE(main.findChild<QComboBox*>(QStringLiteral("CMBADDRESS"))->count(), 2);
        QCOMPARE(main.findChild<QComboBox*>(QStringLiteral("CMBADDRESS"))->itemText(1),
                 QStringLiteral("Name & Address - O'Brien - Doyle - Di - 0"));
        QCOMPARE(family->rows().recordCount(), 4);
        QCOMPARE(obrien->rows().recordCount(), 2);
        QCOMPARE(shown(obrien, "DBEdit2"), QStringLiteral("Doyle"));
        for (TAddress1* window : {family, obrien}) {
            GuiFixture::click(window, QStringLiteral("TAddBtn"));
            typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Newcomer"));
            GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        }
        QCOMPARE(family->book(), QStringLiteral("Family"));
        QCOMPARE(obrien->book(), QStringLiteral("O'Brien"));
        QCOMPARE(m_f->folder.count(QStringLiteral("Addresses"), QStringLiteral("ADBOOKID = 'Family'")), 5);
        // The quote in O'Brien is doubled inside the SQL string literal.
        QCOMPARE(m_f->folder.count(QStringLiteral("Addresses"), QStringLiteral("ADBOOKID = 'O''Brien'")), 3);
        QCOMPARE(m_f->folder.count(QStringLiteral("Addresses"),
                                   QStringLiteral("LASTNAME = 'Newcomer' AND ADBOOKID = 'Empty'")),
                 0);
    }

    void theTypeShownIsTheRecordsOwnAndChangesOnlyWhenPicked()
    {
        m_f->folder.addRow(QStringLiteral("AddrType"), {{"TPTYPE", "Business"}});
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Empty"}, {"LASTNAME", "Ames"}, {"ADTYPE", "Friend"}});
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Empty"}, {"LASTNAME", "Burns"}});
        TAddress1* window = open("Empty");
        auto* types = window->findChild<QComboBox*>(QStringLiteral("DBComboBox2"));
        // Two types are offered: Friend from init and Business added here.
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->currentText(), QStringLiteral("Friend"));
        // Saving without a pick leaves Ames's Friend as it was.
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        GuiFixture::click(window, QStringLiteral("TNextBtn"));
        // Burns has no type, and the box shows blank rather than the previous row's Friend.
        QCOMPARE(types->currentText(), QString());
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        const auto stored = [this](const char* lastName) {
            return m_f->folder
                .scalar(QStringLiteral("SELECT coalesce(ADTYPE, 'none') FROM Addresses WHERE LASTNAME = '%1'")
                            .arg(QString::fromLatin1(lastName)))
                .toString();
        };
        QCOMPARE(stored("Ames"), QStringLiteral("Friend"));
        // Saving Burns unchanged leaves the column null, reported as none through coalesce.
        QCOMPARE(stored("Burns"), QStringLiteral("none"));

        types->setFocus();
        // Down on the blank box picks Business, the first entry.
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->currentText(), QStringLiteral("Business"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(stored("Burns"), QStringLiteral("Business"));
        GuiFixture::click(window, QStringLiteral("TFirstBtn"));
        QCOMPARE(types->currentText(), QStringLiteral("Friend"));
        // Up from Friend picks Business; moving on with Next stores that pick for Ames.
        QTest::keyClick(types, Qt::Key_Up);
        GuiFixture::click(window, QStringLiteral("TNextBtn"));
        QCOMPARE(stored("Ames"), QStringLiteral("Business"));
    }

    void theBirthDateShownReadsBackAsTheSameDay_data() { addDateRoundTripRows(); }

    // For each locale row, the stored date must show as the given text, and typing that text into
    // a new row must store the same value again.
    void theBirthDateShownReadsBackAsTheSameDay()
    {
        QFETCH(QString, locale);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Empty"}, {"LASTNAME", "Born"}, {"BIRTHDATE", stored}});
        QLocale::setDefault(QLocale(locale));
        TAddress1* window = open("Empty");
        QCOMPARE(shown(window, "DBEdit17"), display);
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Copy"));
        typeInto(window, QStringLiteral("DBEdit17"), display);
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT BIRTHDATE FROM Addresses WHERE LASTNAME = 'Copy'")).toString(),
            stored);
        QCOMPARE(shown(window, "DBEdit17"), display);
    }

    void aBirthDateTypedWithOrWithoutSeparatorsIsTheDayShown_data() { addTypedDateRows(); }

    void aBirthDateTypedWithOrWithoutSeparatorsIsTheDayShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        QFETCH(QString, maskBlank);
        QLocale::setDefault(QLocale(locale));
        TAddress1* window = open("Empty");
        auto* birthDate = window->findChild<QLineEdit*>(QStringLiteral("DBEdit17"));
        birthDate->setFocus();
        // The focused empty field shows the locale's mask, before any text is typed.
        QCOMPARE(birthDate->displayText(), maskBlank);
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Typed"));
        // The date typed, with or without separators, must be stored and then shown as the row
        // says.
        typeInto(window, QStringLiteral("DBEdit17"), typed);
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT BIRTHDATE FROM Addresses WHERE LASTNAME = 'Typed'")).toString(),
            stored);
        QCOMPARE(shown(window, "DBEdit17"), display);
    }

    void aPhoneShownSavesBackUnchanged_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("display");
        QTest::newRow("ten digits") << "5551234567" << 5551234567.0 << "(555) 123-4567";
        // Seven digits leave the area code empty, so the display starts with ().
        QTest::newRow("seven digits") << "1234567" << 1234567.0 << "() 123-4567";
        QTest::newRow("through the pattern") << "(555) 987-6543" << 5559876543.0 << "(555) 987-6543";
        // Only the first ten digits are taken: 15551234567 is stored as 1555123456 and shown as
        // (155) 512-3456.
        QTest::newRow("an eleventh digit is not taken") << "15551234567" << 1555123456.0 << "(155) 512-3456";
    }

    void aPhoneShownSavesBackUnchanged()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, display);
        TAddress1* window = open("Empty");
        const auto storedPhone = [this](const char* lastName) {
            return m_f->folder
                .scalar(QStringLiteral("SELECT HOMEPHONE FROM Addresses WHERE LASTNAME = '%1'")
                            .arg(QString::fromLatin1(lastName)))
                .toDouble();
        };
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("First"));
        typeInto(window, QStringLiteral("DBEdit8"), typed);
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(storedPhone("First"), stored);
        QCOMPARE(shown(window, "DBEdit8"), display);
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        typeInto(window, QStringLiteral("DBEdit2"), QStringLiteral("Second"));
        // Typing the displayed text into a second row must store the same number, so the pattern
        // reads back unchanged.
        typeInto(window, QStringLiteral("DBEdit8"), display);
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(storedPhone("Second"), stored);
    }

    void theCommentsTakeTheWindowsExtraHeight()
    {
        TAddress1* window = open("Family");
        auto* child = static_cast<QMdiSubWindow*>(window->parentWidget());
        // Leaves the maximised state so that resize() sets the child's real size.
        child->showNormal();
        const auto commentsHeightAt = [child, window](int height) {
            child->resize(900, height);
            QCoreApplication::processEvents();
            return window->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"))->height();
        };
        const int small = commentsHeightAt(800);
        const int large = commentsHeightAt(1100);
        // The window grows by 300 pixels, and at least 290 of them must go to the comments box.
        QVERIFY2(large - small >= 290, qPrintable(QStringLiteral("%1 -> %2").arg(small).arg(large)));
    }

    // A dark scheme with white labels: the labels stand on the scheme's colour, not on the child window's grey.
    void theLabelsStandOnTheSchemesColour()
    {
        // The same value at both ends gives a flat scheme colour to compare pixels against.
        const qint32 dark = 0x402010;
        globals().WindowColorStart = dark;
        globals().WindowColorEnd = dark;
        globals().WindowTextColor = 0xFFFFFF;
        TAddress1* window = open("Family");
        QWidget* child = window->parentWidget();
        QCoreApplication::processEvents();
        const QImage shot = child->grab().toImage();
        const QColor expected = colorFromValue(dark);
        int checked = 0;
        for (const char* field : {"DBEdit2", "DBEdit5", "DBMemo1"}) {
            QLabel* label = nullptr;
            // Keeps the last label whose buddy is the field, so each field's own label is checked.
            for (QLabel* candidate : window->findChildren<QLabel*>()) {
                label =
                    candidate->buddy() && candidate->buddy()->objectName() == QLatin1String(field) ? candidate : label;
            }
            QVERIFY(label);
            // Both top corners of each label must show the scheme colour; three fields with two
            // corners each make the six checks.
            for (const QPoint corner : {QPoint(0, 0), QPoint(label->width() - 1, 0)}) {
                QCOMPARE(shot.pixelColor(label->mapTo(child, corner)), expected);
                ++checked;
            }
        }
        QCOMPARE(checked, 6);
    }

private:
    TAddress1* open(const char* book)
    {
        // The window takes its book from this global when it opens.
        globals().CurrentAddressBook = QString::fromUtf8(book);
        return m_f->mainWindow().openAddressWindow();
    }

    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestNamesAndAddresses)
#include "tst_names_and_addresses.moc"
