/*
 * Checks the three navigation trees of the main window over a TestFolder that init fills before
 * every test function and data row. The rows include address books, addresses whose ADBOOKID
 * differs only in case, an address whose book does not exist, schedules with and without a parent,
 * and a note. Each test builds the window with m_f->mainWindow(), which runs the start-up, and
 * cleanup destroys the fixture. The tests cover node texts, what clicks set in globals(), icon
 * loading, rebuilds, double clicks, damaged pages, reading a book when it is expanded, and drag
 * and drop. wholeTableOrder rebuilds the expected order of a book's addresses from the same
 * addressNodes() source the tree uses.
 */
#include "GuiFixture.h"

#include "core/media/IconCache.h"
#include "core/navigation/NavigationModel.h"
#include "core/navigation/TreeRows.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolBox>
#include <QTreeView>

namespace {

// Clicks NODE in the tree named TREE as the user would: selecting it, then the click.
void clickNode(TAddrBook1& main, const char* tree, const QModelIndex& node)
{
    auto* view = main.findChild<QTreeView*>(QString::fromLatin1(tree));
    // The node is selected before clicked is emitted, as a real click would do. Emitting the
    // signal directly means the node need not be visible or expanded.
    view->setCurrentIndex(node);
    emit view->clicked(node);
}

} // namespace

// The three trees: what their nodes read and what a click on them chooses.
class TestNavigationTrees : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh fixture for each test, so rows a test adds never reach the next one.
        m_f = std::make_unique<GuiFixture>();
        TestFolder& db = m_f->folder;
        db.addRow("AddrBook",
                  {{"AddrBookName", "Jean-Paul"}, {"AddrBookDesc", "Friends"}, {"DateUpdated", "2026-03-05 14:30:00"}});
        db.addRow("AddrBook",
                  {{"AddrBookName", "Work"}, {"AddrBookDesc", "Colleagues"}, {"DateUpdated", "2026-01-02 00:00:00"}});
        m_seven = db.addRow(
            "Addresses",
            {{"ADBOOKID", "Jean-Paul"}, {"LASTNAME", "Adams"}, {"FIRSTNAME", "Ann"}, {"HOMEPHONE", 1234567.0}});
        m_eight = db.addRow(
            "Addresses",
            {{"ADBOOKID", "jean-paul"}, {"LASTNAME", "Brown"}, {"FIRSTNAME", "Bob"}, {"HOMEPHONE", 12345678.0}});
        m_ten = db.addRow(
            "Addresses",
            {{"ADBOOKID", "Work"}, {"LASTNAME", "Lee-Hart"}, {"FIRSTNAME", "Ann"}, {"HOMEPHONE", 5551234567.0}});
        // No HOMEPHONE value, so its node shows 0 for the phone.
        m_none = db.addRow("Addresses", {{"ADBOOKID", "Work"}, {"LASTNAME", "Zane"}, {"FIRSTNAME", "Zoë"}});
        // An address whose book does not exist; no book node is made for it, and
        // FindBookNode("Gone") gives -1.
        db.addRow("Addresses", {{"ADBOOKID", "Gone"}, {"LASTNAME", "Orphan"}});
        db.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Office"}});
        db.addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                     {"ScheduleEvent", "Lunch"},
                                     {"ScheduleDate", "20120305"},
                                     {"ScheduleBeginTime", "12:00 Pm"}});
        // A schedule entry for "Old", which has no Schedule row; only the "Work" entry is expected
        // under the schedule tree.
        db.addRow("ScheduleDetail", {{"ScheduleName", "Old"}, {"ScheduleEvent", "Lost"}, {"ScheduleDate", "20120305"}});
        db.addRow("NoteBook", {{"NoteBookName", "Ideas"}, {"NoteBookDesc", "Later"}});
    }

    // The fixture is destroyed after each test, before init builds the next one.
    void cleanup() { m_f.reset(); }

    void nodesReadAsTheirRows()
    {
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* books = main.addressTree();
        QCOMPARE(books->topCount(), 2);
        // A time of 14:30:00 shows as "3/5/26 2:30:00 PM", while midnight on 2026-01-02 shows the
        // date alone, "1/2/26".
        QCOMPARE(books->topText(0), QStringLiteral("Jean-Paul - Friends - 3/5/26 2:30:00 PM"));
        QCOMPARE(books->topText(1), QStringLiteral("Work - Colleagues - 1/2/26"));
        QCOMPARE(books->childCount(0), 2); // "jean-paul" belongs to Jean-Paul
        QCOMPARE(books->childText(0, 0), QStringLiteral("Adams - Ann - 1234567 - %1").arg(m_seven));
        // Phone formats: 1234567 (seven digits) stays as it is, 12345678 becomes "(123) 456-78",
        // and 5551234567 becomes "(555) 123-4567". Each node ends with the row's ID.
        QCOMPARE(books->childText(0, 1), QStringLiteral("Brown - Bob - (123) 456-78 - %1").arg(m_eight));
        QCOMPARE(books->childText(1, 0), QStringLiteral("Lee-Hart - Ann - (555) 123-4567 - %1").arg(m_ten));
        QCOMPARE(books->childText(1, 1), QStringLiteral("Zane - Zoë - 0 - %1").arg(m_none));
        QCOMPARE(main.scheduleTree()->childCount(0), 1);
        QCOMPARE(main.scheduleTree()->childText(0, 0), QStringLiteral("Lunch - 03/05/2012 - 12:00 Pm - Work"));
        QCOMPARE(treeOf(main, "TreeView3")->topText(0), QStringLiteral("Ideas - Later - 12/30/99"));
        // Book names are matched without regard to case, so "WORK" finds node 1.
        QCOMPARE(main.FindBookNode(QStringLiteral("WORK")), 1);
        QCOMPARE(main.FindBookNode(QStringLiteral("Gone")), -1);
    }

    // A note's node ends with its last change as the user's locale writes the date and time.
    void noteDatesReadInTheUsersLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("US") << "en_US"
                            << "Plans - Summer - 3/5/26 2:30:05 PM";
        QTest::newRow("German") << "de_DE"
                                << "Plans - Summer - 05.03.26 14:30:05";
    }

    void noteDatesReadInTheUsersLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        m_f->folder.addRow(
            "NoteBook",
            {{"NoteBookName", "Plans"}, {"NoteBookDesc", "Summer"}, {"DateUpdated", "2026-03-05 14:30:05"}});
        // The locale is set before the window is built, so the node text uses it. It is restored
        // before QCOMPARE, because a failing compare returns early and would leave the German
        // locale for later tests.
        QLocale::setDefault(QLocale(locale));
        const QString text = treeOf(m_f->mainWindow(), "TreeView3")->topText(1);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(text, shown);
    }

    void clicksChooseTheCurrentBookAddressScheduleAndNote()
    {
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* books = main.addressTree();
        clickNode(main, "TreeView1", books->childIndex(1, 0));
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("Work"));
        QCOMPARE(globals().SelectedAddress, QStringLiteral("Work - Lee-Hart - Ann - (555) 123-4567"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Work"));

        clickNode(main, "TreeView1", books->topIndex(0));
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("Jean-Paul"));
        // A click on a book changes the current book but leaves SelectedAddress at the last
        // address clicked.
        QCOMPARE(globals().SelectedAddress, QStringLiteral("Work - Lee-Hart - Ann - (555) 123-4567"));

        clickNode(main, "TreeView2", main.scheduleTree()->childIndex(0, 0));
        QCOMPARE(globals().CurrentSchedule, QStringLiteral("Work"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Work"));

        clickNode(main, "TreeView3", treeOf(main, "TreeView3")->topIndex(0));
        QCOMPARE(globals().CurrentNote, QStringLiteral("Ideas"));
    }

    void iconFilesAreLoadedOnceAndOtherTypesGetTheDefault()
    {
        // A 16×16 red picture saved as both BMP and JPEG, so the two icon file types can be
        // compared.
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString bitmap = m_f->folder.filePath(QStringLiteral("book.bmp"));
        const QString jpeg = m_f->folder.filePath(QStringLiteral("book.jpg"));
        QVERIFY(picture.save(bitmap, "BMP") && picture.save(jpeg, "JPEG"));
        m_f->folder.addRow("AddrBook", {{"AddrBookName", "Alpha"}, {"AddrBookIcon", bitmap}});
        // The same bitmap path padded with spaces. Alpha and Beta both get image 3, so the padded
        // path finds the bitmap already loaded. The JPEG gives Gamma the default BookImage.
        m_f->folder.addRow("AddrBook", {{"AddrBookName", "Beta"}, {"AddrBookIcon", QString(" " + bitmap + " ")}});
        m_f->folder.addRow("AddrBook", {{"AddrBookName", "Gamma"}, {"AddrBookIcon", jpeg}});
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* books = main.addressTree();
        QCOMPARE(books->topImage(0), 3);
        QCOMPARE(books->topImage(1), 3);
        QCOMPARE(books->topImage(2), int(IconCache::BookImage));
        QCOMPARE(main.icons().imageCount(), 4);
        QCOMPARE(globals().IconCount, 2);
    }

    void aRebuildKeepsTheSelectedBook()
    {
        TAddrBook1& main = m_f->mainWindow();
        // Selects the Work book before rebuilding. After the rebuild, Work has three addresses
        // (Lee-Hart, Zane and Newcomer) and is still the current node.
        clickNode(main, "TreeView1", main.addressTree()->topIndex(1));
        m_f->folder.addRow("Addresses", {{"ADBOOKID", "Work"}, {"LASTNAME", "Newcomer"}});
        QVERIFY(main.BuildBookNodes() && main.BuildAddressNodes());
        QCOMPARE(main.addressTree()->childCount(1), 3);
        QCOMPARE(main.findChild<QTreeView*>(QStringLiteral("TreeView1"))->currentIndex(),
                 main.addressTree()->topIndex(1));
    }

    // Two people of the same last and first name: a double click on the second opens the second, and what is
    // saved there lands on the second.
    void aDoubleClickOpensTheAddressOfTheNodeClicked()
    {
        const qint64 twin = m_f->folder.addRow("Addresses", {{"ADBOOKID", "Work"},
                                                             {"LASTNAME", "Lee-Hart"},
                                                             {"FIRSTNAME", "Ann"},
                                                             {"HOMEPHONE", 5559876543.0},
                                                             {"ADDRESS1", "2 Second Street"}});
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* books = main.addressTree();
        int child = 0;
        // The twins read alike except for phone and ID, so the node is found by the twin's ID at
        // the end of its text.
        while (child < books->childCount(1) && !books->childText(1, child).endsWith(QString::number(twin))) {
            ++child;
        }
        QVERIFY(child < books->childCount(1));
        auto* view = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        // The book is expanded so the child has an on-screen rect to click.
        view->expand(books->topIndex(1));
        const QPoint at = view->visualRect(books->childIndex(1, child)).center();
        // A single click comes before the double click, as a real mouse sends them.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        auto* window = main.findChild<QWidget*>(QStringLiteral("TAddress1"));
        QVERIFY(window);
        auto* street = window->findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
        QCOMPARE(street->text(), QStringLiteral("2 Second Street"));
        GuiFixture::click(window, QStringLiteral("TEditBtn"));
        typeInto(window, QStringLiteral("DBEdit6"), QStringLiteral("Flat 3"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        // The saved ADDRESS2 must be on the twin's row, and the count of 1 shows that the other
        // Ann Lee-Hart was left alone.
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT ADDRESS2 FROM Addresses WHERE ID = %1").arg(twin)).toString(),
            QStringLiteral("Flat 3"));
        QCOMPARE(m_f->folder.count(QStringLiteral("Addresses"), QStringLiteral("ADDRESS2 = 'Flat 3'")), 1);
    }

    // A book is read when it is opened: a read that fails on damaged pages, at the book's first address or
    // half-way through three thousand, shows none of its addresses, says the file is damaged and asks for no
    // password. The start-up reads the books alone; its backup of the day names the damage first.
    void aDamagedBookIsReportedInsteadOfPartOfIt_data()
    {
        // The damaged text, and the book whose addresses are read when it is damaged: "Adams" is
        // Jean-Paul's first address, and "Name01500" falls half-way through the rows added to
        // Work.
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("book");
        QTest::newRow("at the first address") << QByteArray("Adams") << QStringLiteral("Jean-Paul");
        QTest::newRow("half-way") << QByteArray("Name01500") << QStringLiteral("Work");
    }

    void aDamagedBookIsReportedInsteadOfPartOfIt()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, book);
        // 3000 Work addresses with long comments spread the rows over many pages, so damage to the
        // pages holding "Name01500" strikes in the middle of reading the book.
        m_f->folder.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO Addresses (ADBOOKID, LASTNAME, FIRSTNAME, COMMENTS) "
                           "SELECT 'Work', printf('Name%05d', i), 'Ann', 'a comment long enough to spread the rows "
                           "over many pages' FROM n"));
        m_f->folder.damagePagesHolding(damaged);
        // Any modal dialog, the login included, fails the test. The step stays queued, which is
        // why one step is still waiting at the end.
        ModalDialog::queue(
            [](QDialog& dialog) { QFAIL(qPrintable(dialog.windowTitle() + QStringLiteral(" was shown"))); });
        TAddrBook1& main = m_f->mainWindow();
        const QString damage = QStringLiteral("The database file %1 is damaged").arg(m_f->folder.databasePath());
        QCOMPARE(Prompts::shown().size(), 1); // the day's backup found it
        QVERIFY2(Prompts::shown().first().startsWith(damage), qPrintable(Prompts::shown().first()));
        NavigationModel* books = main.addressTree();
        QCOMPARE(books->topCount(), 2);
        // Asking for the children reads the damaged book now. It shows none of its addresses and
        // adds a second message with detail after ": ".
        QCOMPARE(books->childCount(books->findTop(book)), 0);
        QCOMPARE(Prompts::shown().size(), 2);
        QVERIFY2(Prompts::shown().last().startsWith(damage + QStringLiteral(": ")),
                 qPrintable(Prompts::shown().last()));
        QCOMPARE(ModalDialog::waiting(), 1);
    }

    // The notes are read once from first to last: notes damaged half-way are reported, and the notes read before
    // the damage are not shown as if they were all.
    void damagedNotesAreReportedInsteadOfPartOfThem()
    {
        // 3000 long notes, so the damage to "Note01500" falls half-way through reading them.
        m_f->folder.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO NoteBook (NoteBookName, NoteBookDesc) "
                           "SELECT printf('Note%05d', i), 'a description long enough to spread the rows over many "
                           "pages' FROM n"));
        m_f->folder.damagePagesHolding("Note01500");
        TAddrBook1& main = m_f->mainWindow();
        const QString damage = QStringLiteral("The database file %1 is damaged").arg(m_f->folder.databasePath());
        QVERIFY(!Prompts::shown().isEmpty());
        QVERIFY2(Prompts::shown().last().startsWith(damage + QStringLiteral(": ")),
                 qPrintable(Prompts::shown().last()));
        // No notes at all, rather than the roughly 1500 read before the damage.
        QCOMPARE(treeOf(main, "TreeView3")->topCount(), 0);
    }

    // The start-up reads the books alone. Opening a book in the tree, by the keyboard or by its branch, reads its
    // addresses from the file as it is then: in the order of the whole table (ties, blanks, letters in either
    // case, accents), as reading every address at once would give them.
    void aBookOpenedInTheTreeReadsItsAddressesThen()
    {
        // Six addresses filed under "WORK", with ties, a blank name, both cases and accents, to
        // test the sort order against the whole table's.
        for (const char* last : {"smith", "", "Émile", "Smith", "Ängel", "Smith"}) {
            m_f->folder.addRow("Addresses", {{"ADBOOKID", "WORK"}, {"LASTNAME", last}, {"FIRSTNAME", "Ann"}});
        }
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* books = main.addressTree();
        // The start-up has read neither book's addresses.
        QVERIFY(!books->childrenRead(0) && !books->childrenRead(1));
        // Added after the start-up, so finding it below proves the book is read when it is opened.
        m_f->folder.addRow("Addresses", {{"ADBOOKID", "Work"}, {"LASTNAME", "Late"}, {"FIRSTNAME", "Lou"}});

        auto* view = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        view->setFocus();
        view->setCurrentIndex(books->topIndex(1));
        // The Right arrow key expands the current node.
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY(view->isExpanded(books->topIndex(1)));
        QStringList shown;
        for (int row = 0; row < books->rowCount(books->topIndex(1)); ++row) {
            shown << books->index(row, 0, books->topIndex(1)).data().toString();
        }
        QCOMPARE(shown, wholeTableOrder(QStringLiteral("Work")));
        QVERIFY(shown.contains(QStringLiteral("Late - Lou - 0 - %1").arg(lateId())));
        QVERIFY(!books->childrenRead(0));

        // A point half an indentation to the left of the node and 5 px down, where the branch
        // indicator sits. Clicking it opens Jean-Paul, which shows its two addresses.
        const QPoint branch = view->visualRect(books->topIndex(0)).topLeft() - QPoint(view->indentation() / 2, -5);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, branch);
        QVERIFY(view->isExpanded(books->topIndex(0)));
        QCOMPARE(books->rowCount(books->topIndex(0)), 2);
    }

    void droppingAnAddressOnAnotherBookMovesIt_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("ontoAnAddress");
        QTest::addColumn<QString>("book");
        QTest::newRow("onto the book's node") << 1 << false << "Work";
        QTest::newRow("onto an address of the book") << 1 << true << "Work";
        QTest::newRow("onto its own book: refused") << 0 << false << "Jean-Paul";
    }

    void droppingAnAddressOnAnotherBookMovesIt()
    {
        QFETCH(int, target);
        QFETCH(bool, ontoAnAddress);
        QFETCH(QString, book);
        m_f->folder.execute(
            QStringLiteral("UPDATE Addresses SET PicturePath = '/p/ann.jpg', COMMENTS = 'Met in Paris' WHERE ID = %1")
                .arg(m_seven));
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* books = main.addressTree();
        auto* view = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        QVERIFY(view->dragEnabled());
        main.findChild<QToolBox*>(QStringLiteral("PageControl1"))->setCurrentIndex(1); // the page of the addresses
        view->expandAll();
        // The dragged data is the first address of book 0, Adams (m_seven). No QDrag takes
        // ownership, so the unique_ptr frees it.
        const std::unique_ptr<QMimeData> dragged(books->mimeData({books->childIndex(0, 0)}));
        const QModelIndex onto = ontoAnAddress ? books->childIndex(target, 0) : books->topIndex(target);
        view->scrollTo(onto);
        // The drop point must lie inside the viewport, or the view would not handle these events.
        QVERIFY(view->viewport()->rect().contains(view->visualRect(onto).center()));
        // As a drag over the tree delivers it: entering, moving over the node, dropping.
        const QPoint at = view->visualRect(onto).center();
        QDragEnterEvent enter(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(view->viewport(), &move);
        QCOMPARE(move.isAccepted(), target != 0); // the view offers no drop on the address's own book
        QDropEvent drop(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        QCOMPARE(drop.isAccepted(), target != 0);
        const auto stored = [this](const char* column) {
            return m_f->folder.scalar(
                QStringLiteral("SELECT %1 FROM Addresses WHERE ID = %2").arg(column).arg(m_seven));
        };
        // QTRY polls, so the move may land in the database after the drop returns.
        QTRY_COMPARE(stored("ADBOOKID").toString(), book);
        QCOMPARE(stored("PicturePath").toString(), QStringLiteral("/p/ann.jpg"));
        QCOMPARE(stored("COMMENTS").toString(), QStringLiteral("Met in Paris"));
        QCOMPARE(Prompts::shown(), QStringList());
        const QString node = QStringLiteral("Adams - Ann - 1234567 - %1").arg(m_seven);
        const int under = main.FindBookNode(book);
        QStringList children;
        for (int child = 0; child < books->childCount(under); ++child) {
            children << books->childText(under, child);
        }
        QVERIFY2(children.contains(node), qPrintable(children.join(u'|')));
        // The other of the two books is 1 - under. A move to Work leaves Jean-Paul with 1 address;
        // a refused drop leaves Work with its 2.
        QCOMPARE(books->childCount(1 - under), target != 0 ? 1 : 2);
    }

private:
    // The texts of BOOK's addresses as one read of the whole table in the tree's order gives them.
    QStringList wholeTableOrder(const QString& book) const
    {
        // The same table, columns and sort the tree uses, so the order compared is the one the
        // tree's source defines.
        const ChildNodeSource source = addressNodes();
        DataSet rows;
        rows.setConnectionString(m_f->folder.connectionText());
        rows.setTableName(source.table);
        rows.setColumns(source.columns);
        rows.setSort(source.sort);
        if (!rows.open()) {
            // The error text comes back as the only element, so a failed open shows up in the
            // compare message.
            return {rows.lastError()};
        }
        QVector<int> columns;
        for (const QString& column : source.columns) {
            columns << rows.columnIndex(column);
        }
        QStringList texts;
        for (rows.first(); !rows.eof(); rows.next()) {
            // The source's first column is compared without regard to case, so rows filed under
            // "WORK" count for "Work".
            if (rows.text(columns[0]).compare(book, Qt::CaseInsensitive) == 0) {
                texts << source.text(rows, columns);
            }
        }
        return texts;
    }

    qint64 lateId() const
    {
        // The ID of the address added after the start-up, which ends its node text.
        return m_f->folder.scalar(QStringLiteral("SELECT ID FROM Addresses WHERE LASTNAME = 'Late'")).toLongLong();
    }

    std::unique_ptr<GuiFixture> m_f;
    // IDs returned by addRow, used as the endings of the expected node texts.
    qint64 m_seven = 0;
    qint64 m_eight = 0;
    qint64 m_ten = 0;
    qint64 m_none = 0;
};

QTEST_MAIN(TestNavigationTrees)
#include "tst_navigation_trees.moc"
