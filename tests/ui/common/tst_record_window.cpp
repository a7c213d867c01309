/*
 * Checks the behaviour shared by the record windows: moving, saving, deleting, cut and undo,
 * shortcut keys, close questions and form layout, mostly on the address book window TBookMain1
 * and, in data-driven tests, on the type, schedule, personal, notes and address windows too. init
 * stocks three books and fetches the book window; open() shows any of the windows on a saved row
 * and returns an OpenedWindow recording its table, columns and row ID, whose stored() reads a
 * column straight from the data folder. Answers are queued on Prompts before the action that asks,
 * and Prompts::shown is compared afterwards to prove which questions appeared and in what order.
 */
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/addresses/AddrType.h"
#include "ui/addresses/Address.h"
#include "ui/addresses/BookMain.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/notes/NoteBook.h"
#include "ui/personal/Qorvinelm.h"
#include "ui/schedules/SchdMain.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Returns the text of the named QLineEdit in WINDOW; the name has to exist there, since the found
// child is used without a check.
QString fieldText(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// A record window opened on a saved row, and where its fields are stored.
struct OpenedWindow
{
    // The window open() created, seen through its RecordWindow base.
    RecordWindow* window = nullptr;
    QWidget* closeBox = nullptr; // the window, or the frame's child window around it
    // Table holding the row; stored() and the count checks use it.
    QString table;
    QString keyColumn; // the column of the key field DBEdit1
    QString column;    // the column of the typed field
    QString typed;     // the typed field
    QString nameField; // the field whose text names the row in the questions
    // Set by open(); stored() reads through it, so an OpenedWindow must come from open() before
    // stored() is called.
    const TestFolder* folder = nullptr;
    // Taken from the window's current row in open(), so it keeps naming that row even after the
    // window moves on.
    qint64 id = 0; // the row on show

    // Builds SELECT "col" FROM "table" WHERE ID = id, e.g. SELECT "MIDDLENAME" FROM "Addresses"
    // WHERE ID = 1, and returns the value as text; tests compare unset columns with QString().
    QString stored(const QString& storedColumn) const
    {
        return folder
            ->scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE ID = %3").arg(storedColumn, table).arg(id))
            .toString();
    }
};

// Cuts from LINE of WINDOW as the user asks for it: the Edit menu, Ctrl+X or the field's own
// menu under the right mouse button.
void cutFrom(RecordWindow* window, QLineEdit* line, const QString& how)
{
    // Focus first, so the Edit menu action and Ctrl+X act on this field.
    line->setFocus();
    if (how == u"menu") {
        GuiFixture::trigger(window, QStringLiteral("Cut1"));
    } else if (how == u"keys") {
        QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
    } else {
        // createStandardContextMenu hands ownership to the caller, so the unique_ptr deletes the
        // menu on return.
        const std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        QAction* cut = nullptr;
        // The Cut entry is found by its text with its accelerator, "Cu&t"; the loop keeps the last
        // match.
        for (QAction* action : menu->actions()) {
            cut = action->text().startsWith(QStringLiteral("Cu&t")) ? action : cut;
        }
        // A read-only field's standard Cut entry is disabled, so nothing is triggered and the
        // clipboard keeps what it held.
        if (cut && cut->isEnabled()) {
            cut->trigger();
        }
    }
}

} // namespace

// The pattern every record window shares, on the address book window and, where each window must keep to
// it, on the others.
class TestRecordWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // Three books described as "About <name>", e.g. "About Alpha"; the book window opens on
        // Alpha.
        for (const char* name : {"Alpha", "Family", "Friends"}) {
            m_f->folder.addRow(QStringLiteral("AddrBook"),
                               {{"AddrBookName", name}, {"AddrBookDesc", QStringLiteral("About %1").arg(name)}});
        }
        // Most tests work on this book window; open() fetches the same one for the "book" rows.
        m_window = windowOf<TBookMain1>(m_f->mainWindow());
    }

    void cleanup() { m_f.reset(); }

    void theBarShowsWhereTheRowStands()
    {
        m_window->show();
        QCOMPARE(m_window->barValue(), 0);
        // Expected bar values after each button: 67 on the second row, 100 on the third, 67 and
        // then 33 stepping back, 100 for Last and 0 for First, as at opening.
        const QList<std::pair<const char*, int>> steps{{"TNextBtn", 67},     {"TNextBtn", 100}, {"TPreviousBtn", 67},
                                                       {"TPreviousBtn", 33}, {"TLastBtn", 100}, {"TFirstBtn", 0}};
        for (const auto& [button, bar] : steps) {
            GuiFixture::click(m_window, QString::fromLatin1(button));
            QCOMPARE(m_window->barValue(), bar);
        }
    }

    void movingSavesTypedChangesWithoutChecksAndStampsThem()
    {
        m_window->show();
        // An empty description would fail the save checks, yet moving on must still write it, ask
        // nothing and stamp DateUpdated.
        typeInto(m_window, QStringLiteral("DBEdit2"), QString());
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT AddrBookDesc FROM AddrBook WHERE AddrBookName = 'Alpha'"))
                     .toString(),
                 QString());
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT DateUpdated FROM AddrBook WHERE AddrBookName = 'Alpha'"))
                     .toString(),
                 QStringLiteral("2026-12-12 09:30:00"));
    }

    void aNewRowLeftUntouchedIsNeverWritten()
    {
        m_window->show();
        const int books = m_f->folder.count(QStringLiteral("AddrBook"));
        // Add unlocks the key field and blanks it.
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        QVERIFY(!m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
        QCOMPARE(fieldText(m_window, "DBEdit1"), QString());
        // Leaving an untouched new row with Next adds nothing to the table.
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), books);

        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        // Cancel discards the typed new row and returns to a saved one, so DBEdit1 shows a name
        // again.
        GuiFixture::click(m_window, QStringLiteral("TCancelBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), books);
        QVERIFY(!fieldText(m_window, "DBEdit1").isEmpty());
    }

    void theKeyOfASavedRowCannotBeTyped()
    {
        m_window->show();
        auto* key = m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
        // A saved row's key is read-only; Add makes it writable, and after the save a move onto a
        // saved row locks it again.
        QVERIFY(key->isReadOnly());
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        QVERIFY(!key->isReadOnly());
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Plants"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Garden'")), 1);
        GuiFixture::click(m_window, QStringLiteral("TFirstBtn"));
        QVERIFY(key->isReadOnly());
    }

    void findShowsTheBoxAndSearchesByPrefix()
    {
        m_window->show();
        auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QVERIFY(box->isHidden());
        // Find reveals the search box without moving off Alpha.
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        QVERIFY(!box->isHidden());
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Alpha"));
        QTest::keyClicks(box, QStringLiteral("Fam"));
        // Return in the box searches by prefix: "Fam" reaches Family.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Family"));
        // A prefix no name starts with leaves the window on the row it was on.
        box->setText(QStringLiteral("Zz"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Family"));
    }

    void deletingEveryRowLeavesAnEmptyTableThatTakesANewName()
    {
        m_window->show();
        // Each delete asks once; three queued yes answers remove Alpha, Family and Friends.
        for (int i = 0; i < 3; ++i) {
            Prompts::queueAnswer(true);
            GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        }
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), 0);
        // With no rows left the window is in Insert with an empty key and the bar at 0, so typing
        // makes a new row.
        QCOMPARE(m_window->rows().state(), DataSet::State::Insert);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QString());
        QCOMPARE(m_window->barValue(), 0);
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Plants"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        // Still three prompts: saving the new row asked nothing.
        QCOMPARE(Prompts::shown().size(), 3);
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT AddrBookName || '/' || AddrBookDesc FROM AddrBook")).toString(),
            QStringLiteral("Garden/Plants"));
    }

    void editOnANewRowLeavesItsKeyWritable()
    {
        m_window->show();
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        // Edit during Add must not lock the key, or no name could be typed.
        GuiFixture::click(m_window, QStringLiteral("TEditBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Plants"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"),
                                   QStringLiteral("AddrBookName = 'Garden' AND AddrBookDesc = 'Plants'")),
                 1);
        // After the save the row is a saved one, so Edit keeps its key locked.
        GuiFixture::click(m_window, QStringLiteral("TEditBtn"));
        QVERIFY(m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
    }

    void theSaveChecksStopAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Each row gives the name, description and icon typed, the single message expected (empty
        // for none) and the field that should then have focus.
        QTest::newRow("blank name") << "   "
                                    << ""
                                    << ""
                                    << "Address Book Name cannot be Blank. "
                                    << "DBEdit1";
        // The name passes here, so the description check is reached; the checks run name, then
        // description, then icon.
        QTest::newRow("blank description") << "Garden"
                                           << " "
                                           << ""
                                           << "Address Book Description cannot be Blank. "
                                           << "DBEdit2";
        // A non-blank icon path must point at a file that exists.
        QTest::newRow("missing icon") << "Garden"
                                      << "Plants"
                                      << "/no/such.bmp"
                                      << "Address Book Icon cannot be Found. "
                                      << "DBEdit3";
        // An icon of spaces counts as no icon and passes.
        QTest::newRow("blank icon passes") << "Garden"
                                           << "Plants"
                                           << "  "
                                           << ""
                                           << "";
    }

    void theSaveChecksStopAtTheFirstFailure()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, icon);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        m_window->show();
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), name);
        typeInto(m_window, QStringLiteral("DBEdit2"), description);
        typeInto(m_window, QStringLiteral("DBEdit3"), icon);
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        // At most one message, from the first check that fails.
        QCOMPARE(Prompts::shown(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Garden'")),
                 message.isEmpty() ? 1 : 0);
        // A failed check puts focus on its field and keeps the row in Insert, so the typing is not
        // lost.
        if (!focused.isEmpty()) {
            QCOMPARE(m_window->focusWidget()->objectName(), focused);
            QCOMPARE(m_window->rows().state(), DataSet::State::Insert);
        }
    }

    void aBookWithAddressesIsNotDeleted()
    {
        // The address's book ID is "family" in lower case, yet it still blocks deleting Family.
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "family"}, {"LASTNAME", "Smith"}});
        m_window->show();
        // The first Find click shows the box; the second, after its text is set, searches for
        // Family.
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        m_window->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("Family"));
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(),
                 QStringList{"   Family contains Addresses - Please Delete Addresses from Address Book."});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Family'")), 1);
    }

    void deletingAsksFirstAndTheTreeFollowsAtClose()
    {
        TAddrBook1& main = m_f->mainWindow();
        // FindBookNode gives -1 for a book not in the main window's tree, so a value of 0 or more
        // shows Alpha is there before the delete.
        const int books = main.FindBookNode(QStringLiteral("Alpha"));
        QVERIFY(books >= 0);
        m_window->show();
        // A no answer keeps the row.
        Prompts::queueAnswer(false);
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Address Book - Alpha ?"});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Alpha'")), 1);
        Prompts::queueAnswer(true);
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Alpha'")), 0);
        // The deleted book stays in the tree while the window is open and leaves it only at close.
        QVERIFY(main.FindBookNode(QStringLiteral("Alpha")) >= 0);
        m_window->close();
        QCOMPARE(main.FindBookNode(QStringLiteral("Alpha")), -1);
        QVERIFY(!m_window->isVisible());
    }

    void aChangedDescriptionDoesNotRebuildTheTree()
    {
        TAddrBook1& main = m_f->mainWindow();
        // Alpha's top text in the tree is read before a description change saved by moving, and
        // must be the same after the window closes.
        const QString before = main.addressTree()->topText(main.FindBookNode(QStringLiteral("Alpha")));
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Changed"));
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        m_window->close();
        QCOMPARE(main.addressTree()->topText(main.FindBookNode(QStringLiteral("Alpha"))), before);
    }

    void aWindowShownAgainReadsItsTableAgain()
    {
        TAddrBook1& main = m_f->mainWindow();
        m_window->show();
        // Empties the table as deletingEveryRowLeavesAnEmptyTableThatTakesANewName does, then
        // closes the window.
        for (int i = 0; i < 3; ++i) {
            Prompts::queueAnswer(true);
            GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        }
        m_window->close();
        QVERIFY(main.BuildBookNodes());
        // Shown again, the window must read its table anew: it lands on *Default as a saved,
        // locked row instead of the empty new row it closed on, and the table then holds just that
        // row.
        m_window->show();
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("*Default"));
        QVERIFY(m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), 1);
    }

    void cutOnALockedKeyOnlyCopiesIt_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("how");
        // Twelve rows: four windows by three ways to cut.
        for (const char* which : {"book", "type", "schedule", "address"}) {
            for (const char* how : {"menu", "keys", "right button"}) {
                QTest::addRow("%s, %s", which, how) << which << how;
            }
        }
    }

    void cutOnALockedKeyOnlyCopiesIt()
    {
        QFETCH(QString, which);
        QFETCH(QString, how);
        const OpenedWindow opened = open(which);
        auto* key = opened.window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
        const QString name = key->text();
        QVERIFY(!name.isEmpty());
        QVERIFY(key->isReadOnly());
        // A known clipboard text shows whether the cut copied anything.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        key->selectAll();
        cutFrom(opened.window, key, how);
        QCOMPARE(key->text(), name);
        // Menu and Ctrl+X copy the locked key without removing it; the right-button Cut is
        // disabled, so the clipboard keeps "before".
        QCOMPARE(QGuiApplication::clipboard()->text(), how == u"right button" ? QStringLiteral("before") : name);
        // Moving on writes no changed key and asks nothing.
        GuiFixture::click(opened.window, QStringLiteral("TNextBtn"));
        QCOMPARE(opened.stored(opened.keyColumn), name);
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void ctrlXAndEditCutBothEmptyAWritableField_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Edit menu") << "menu";
        QTest::newRow("Ctrl+X") << "keys";
    }

    void ctrlXAndEditCutBothEmptyAWritableField()
    {
        QFETCH(QString, how);
        m_window->show();
        auto* description = m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        // With nothing selected both ways cut the whole field: "About Alpha" goes to the clipboard
        // and the field empties.
        description->deselect();
        cutFrom(m_window, description, how);
        QCOMPARE(description->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("About Alpha"));
        // The move saves the emptied description, so the stored value is empty.
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT AddrBookDesc FROM AddrBook WHERE AddrBookName = 'Alpha'"))
                     .toString(),
                 QString());
    }

    void cutTakesTheSelectionOrTheWholeFieldAndUndoTakesItBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("selected"); // characters selected from the start; 0 for none
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("left");
        for (const char* how : {"menu", "keys"}) {
            // Selecting 6 characters of "About Alpha" cuts "About " and leaves "Alpha"; selecting
            // none cuts all 11.
            QTest::addRow("a selection, %s", how) << how << 6 << "About "
                                                  << "Alpha";
            QTest::addRow("no selection, %s", how) << how << 0 << "About Alpha"
                                                   << "";
        }
    }

    void cutTakesTheSelectionOrTheWholeFieldAndUndoTakesItBack()
    {
        QFETCH(QString, how);
        QFETCH(int, selected);
        QFETCH(QString, cut);
        QFETCH(QString, left);
        // The address window's typed field DBEdit4 holds MIDDLENAME.
        const OpenedWindow opened = open(QStringLiteral("address"));
        typeInto(opened.window, opened.typed, QStringLiteral("About Alpha"));
        // Saving first makes "About Alpha" the stored value, so the cut changes a saved row.
        GuiFixture::click(opened.window, QStringLiteral("TSaveBtn"));
        auto* field = opened.window->findChild<QLineEdit*>(opened.typed);
        field->setFocus();
        field->setSelection(0, selected);
        cutFrom(opened.window, field, how);
        QCOMPARE(field->text(), left);
        QCOMPARE(QGuiApplication::clipboard()->text(), cut);
        GuiFixture::click(opened.window, QStringLiteral("TSaveBtn"));
        QCOMPARE(opened.stored(opened.column), left);
        field->setFocus();
        // Ctrl+Z after the save still undoes the cut, and the next save stores the restored text.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("About Alpha"));
        GuiFixture::click(opened.window, QStringLiteral("TSaveBtn"));
        QCOMPARE(opened.stored(opened.column), QStringLiteral("About Alpha"));
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void closingWithAChangedRowAsksToSaveIt_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("answer");
        // Each window is tried with Yes, No and Cancel; the answer travels through the data as an
        // int and is cast back.
        const std::pair<const char*, Prompts::Answer> answers[] = {
            {"Yes", Prompts::Answer::Yes}, {"No", Prompts::Answer::No}, {"Cancel", Prompts::Answer::Cancel}};
        for (const char* which : {"book", "type", "schedule", "personal", "notes", "address"}) {
            for (const auto& [caption, answer] : answers) {
                QTest::addRow("%s, %s", which, caption) << which << int(answer);
            }
        }
    }

    void closingWithAChangedRowAsksToSaveIt()
    {
        QFETCH(QString, which);
        QFETCH(int, answer);
        const OpenedWindow opened = open(which);
        const QString before = opened.stored(opened.column);
        // The question names the row by its nameField text, e.g. "Smith" for the address window.
        const QString name = fieldText(opened.window, qPrintable(opened.nameField));
        typeInto(opened.window, opened.typed, QStringLiteral("Changed"));
        Prompts::queueAnswer(Prompts::Answer(answer));
        // Closing may delete the window, so a QPointer tracks it and turns null once it is gone.
        const QPointer<QWidget> closeBox = opened.closeBox;
        const bool closed = closeBox->close();
        // Runs any deleteLater the close queued, so the checks below see the window either
        // destroyed or still shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Prompts::shown(), QStringList{QStringLiteral("Do You want to Save - %1 ?").arg(name)});
        // Yes writes "Changed"; No and Cancel leave the stored value as it was.
        QCOMPARE(opened.stored(opened.column),
                 Prompts::Answer(answer) == Prompts::Answer::Yes ? QStringLiteral("Changed") : before);
        const bool kept = Prompts::Answer(answer) == Prompts::Answer::Cancel;
        // Only Cancel refuses the close, keeping both the window and the unsaved typing.
        QCOMPARE(closed, !kept);
        QCOMPARE(closeBox && closeBox->isVisible(), kept);
        if (kept) {
            QCOMPARE(fieldText(opened.window, qPrintable(opened.typed)), QStringLiteral("Changed"));
            QVERIFY(opened.window->hasUnsavedChange());
        }
    }

    void closingWithAnUntouchedRowAsksNothing()
    {
        const OpenedWindow opened = open(QStringLiteral("notes"));
        const int notes = m_f->folder.count(QStringLiteral("NoteBook"));
        // Add on the notes window and close at once: an untouched new row asks nothing and writes
        // nothing.
        GuiFixture::click(opened.window, QStringLiteral("TAddBtn"));
        QVERIFY(opened.closeBox->close());
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(m_f->folder.count(QStringLiteral("NoteBook")), notes);
    }

    void yesToSaveRunsTheSaveChecksAndAFailureKeepsTheWindowOpen()
    {
        m_window->show();
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        Prompts::queueAnswer(Prompts::Answer::Yes);
        // Yes runs the same checks as Save; the blank description fails, so the close is refused
        // after two prompts.
        QVERIFY(!m_window->close());
        QCOMPARE(Prompts::shown(),
                 QStringList({"Do You want to Save - Garden ?", "Address Book Description cannot be Blank. "}));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Garden'")), 0);
        // With the description filled in, Yes saves and the close goes through.
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Plants"));
        Prompts::queueAnswer(Prompts::Answer::Yes);
        QVERIFY(m_window->close());
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"),
                                   QStringLiteral("AddrBookName = 'Garden' AND AddrBookDesc = 'Plants'")),
                 1);
    }

    void exitingTheProgramAsksEveryWindowWithAChange_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(Prompts::Answer::Yes);
        QTest::newRow("No") << int(Prompts::Answer::No);
        QTest::newRow("Cancel") << int(Prompts::Answer::Cancel);
    }

    void exitingTheProgramAsksEveryWindowWithAChange()
    {
        QFETCH(int, answer);
        // The address window and the book window both get unsaved typing.
        TAddrBook1& main = m_f->mainWindow();
        const OpenedWindow address = open(QStringLiteral("address"));
        typeInto(address.window, address.typed, QStringLiteral("Marie"));
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Changed"));
        // One answer per window's question; with Cancel only the first is used.
        Prompts::queueAnswer(Prompts::Answer(answer));
        Prompts::queueAnswer(Prompts::Answer(answer));
        const bool yes = Prompts::Answer(answer) == Prompts::Answer::Yes;
        const bool cancel = Prompts::Answer(answer) == Prompts::Answer::Cancel;
        QCOMPARE(main.close(), !cancel);
        // The address window is asked first; Cancel there stops the exit before the book window is
        // asked, leaving one prompt and the main window open.
        QCOMPARE(Prompts::shown().first(), QStringLiteral("Do You want to Save - Smith ?"));
        QCOMPARE(Prompts::shown().size(), cancel ? 1 : 2);
        // Only Yes saves "Marie" to MIDDLENAME and "Changed" to the book's description; otherwise
        // the middle name stays empty.
        QCOMPARE(address.stored(address.column), yes ? QStringLiteral("Marie") : QString());
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookDesc = 'Changed'")),
                 yes ? 1 : 0);
        QCOMPARE(main.isVisible(), cancel);
    }

    void ctrlSSavesTheTypingAndEscapeDropsIt_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("key");
        for (const char* which : {"book", "type", "schedule", "personal", "notes", "address"}) {
            // Ctrl+S travels as its combined key value and is rebuilt with
            // QKeyCombination::fromCombined in the test.
            QTest::addRow("%s, Ctrl+S", which) << which << (Qt::CTRL | Qt::Key_S).toCombined();
            QTest::addRow("%s, Escape", which) << which << int(Qt::Key_Escape);
        }
    }

    void ctrlSSavesTheTypingAndEscapeDropsIt()
    {
        QFETCH(QString, which);
        QFETCH(int, key);
        const OpenedWindow opened = open(which);
        const QString before = opened.stored(opened.column);
        const QString stampedBefore = opened.stored(QStringLiteral("DateUpdated"));
        typeInto(opened.window, opened.typed, QStringLiteral("Changed"));
        press(opened.window->findChild<QLineEdit*>(opened.typed), QKeyCombination::fromCombined(key));
        // Any key here other than Escape is Ctrl+S.
        const bool save = key != Qt::Key_Escape;
        QCOMPARE(opened.stored(opened.column), save ? QStringLiteral("Changed") : before);
        // A save stamps DateUpdated with the expected stamp; Escape keeps the old one.
        QCOMPARE(opened.stored(QStringLiteral("DateUpdated")),
                 save ? QStringLiteral("2026-12-12 09:30:00") : stampedBefore);
        // Escape also puts the stored text back into the field, and either way the window is left
        // with no change.
        QCOMPARE(fieldText(opened.window, qPrintable(opened.typed)), save ? QStringLiteral("Changed") : before);
        QVERIFY(!opened.window->hasUnsavedChange());
        // Closing then asks nothing, and the stored value is unchanged by the close.
        QVERIFY(opened.closeBox->close());
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(opened.stored(opened.column), save ? QStringLiteral("Changed") : before);
    }

    void ctrlNAddsARowThatCtrlSSavesAndEscapeDrops()
    {
        m_window->show();
        activate(m_window);
        auto* description = m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        // Ctrl+N from the description adds a row and puts focus on the key DBEdit1.
        press(description, Qt::CTRL | Qt::Key_N);
        QCOMPARE(m_window->focusWidget()->objectName(), QStringLiteral("DBEdit1"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        // Escape drops the new row: the table keeps its 3 books and the window goes back to Alpha.
        press(m_window->focusWidget(), Qt::Key_Escape);
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), 3);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Alpha"));

        press(description, Qt::CTRL | Qt::Key_N);
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Plants"));
        // Ctrl+S saves the new row with no prompt and stamps DateCreated as well.
        press(description, Qt::CTRL | Qt::Key_S);
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(m_f->folder
                     .scalar(QStringLiteral(
                         "SELECT AddrBookDesc || ' ' || DateCreated FROM AddrBook WHERE AddrBookName = 'Garden'"))
                     .toString(),
                 QStringLiteral("Plants 2026-12-12 09:30:00"));
    }

    void ctrlSRunsTheSaveChecks()
    {
        m_window->show();
        activate(m_window);
        typeInto(m_window, QStringLiteral("DBEdit2"), QString());
        // Ctrl+S runs the save checks, so the blank description is refused and Alpha keeps "About
        // Alpha".
        press(m_window->focusWidget(), Qt::CTRL | Qt::Key_S);
        QCOMPARE(Prompts::shown(), QStringList{"Address Book Description cannot be Blank. "});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookDesc = 'About Alpha'")), 1);
    }

    void ctrlDDeletesAfterItsQuestion_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("question");
        QTest::newRow("book") << "book"
                              << "Do You want to Delete Address Book - Alpha ?";
        // The notes question has a %1 that the test fills with the note's DBEdit1 text; the other
        // questions carry their names already.
        QTest::newRow("notes") << "notes"
                               << "Do You want to Delete Clip Note - %1 ?";
        QTest::newRow("address") << "address"
                                 << "Do You want to Delete Address - Smith ?";
    }

    void ctrlDDeletesAfterItsQuestion()
    {
        QFETCH(QString, which);
        QFETCH(QString, question);
        const OpenedWindow opened = open(which);
        const QString asked = question.arg(fieldText(opened.window, "DBEdit1"));
        auto* field = opened.window->findChild<QLineEdit*>(opened.typed);
        // A no answer leaves the row, checked by its ID; a yes then deletes it, each press asking
        // once.
        Prompts::queueAnswer(false);
        press(field, Qt::CTRL | Qt::Key_D);
        QCOMPARE(Prompts::shown(), QStringList{asked});
        QCOMPARE(m_f->folder.count(opened.table, QStringLiteral("ID = %1").arg(opened.id)), 1);
        Prompts::queueAnswer(true);
        press(field, Qt::CTRL | Qt::Key_D);
        QCOMPARE(Prompts::shown(), QStringList({asked, asked}));
        QCOMPARE(m_f->folder.count(opened.table, QStringLiteral("ID = %1").arg(opened.id)), 0);
    }

    void ctrlFGoesToTheSearchBox()
    {
        m_window->show();
        activate(m_window);
        auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        // The box already holds "Fri", so Ctrl+F shows it, focuses it and searches, landing on
        // Friends.
        box->setText(QStringLiteral("Fri"));
        press(m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit2")), Qt::CTRL | Qt::Key_F);
        QVERIFY(box->isVisible());
        QCOMPARE(m_window->focusWidget(), box);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Friends"));
    }

    void theKeysCloseTheWindow_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("key");
        for (const char* which : {"book", "type", "schedule", "personal", "notes", "address"}) {
            // F12 is checked on every window; Ctrl+W and Ctrl+F4 only on notes and address.
            QTest::addRow("%s, F12", which) << which << int(Qt::Key_F12);
        }
        for (const char* which : {"notes", "address"}) {
            QTest::addRow("%s, Ctrl+W", which) << which << (Qt::CTRL | Qt::Key_W).toCombined();
            QTest::addRow("%s, Ctrl+F4", which) << which << (Qt::CTRL | Qt::Key_F4).toCombined();
        }
    }

    void theKeysCloseTheWindow()
    {
        QFETCH(QString, which);
        QFETCH(int, key);
        const OpenedWindow opened = open(which);
        const QPointer<QWidget> closeBox = opened.closeBox;
        // The typed change makes the close ask; the queued Yes saves it, giving one prompt and the
        // stored "Changed".
        typeInto(opened.window, opened.typed, QStringLiteral("Changed"));
        Prompts::queueAnswer(Prompts::Answer::Yes);
        press(opened.window->findChild<QLineEdit*>(opened.typed), QKeyCombination::fromCombined(key));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the key the close box is either deleted or hidden.
        QVERIFY(!closeBox || !closeBox->isVisible());
        QCOMPARE(Prompts::shown().size(), 1);
        QCOMPARE(opened.stored(opened.column), QStringLiteral("Changed"));
    }

    void theFileMenuClosesTheActiveChildWindow()
    {
        TAddrBook1& main = m_f->mainWindow();
        auto* close = main.findChild<QAction*>(QStringLiteral("CloseChildWindow1"));
        // CloseChildWindow1 stays hidden while no child window is open and shows once some are.
        QVERIFY(!close->isVisible());
        const OpenedWindow address = open(QStringLiteral("address"));
        const OpenedWindow notes = open(QStringLiteral("notes"));
        const QPointer<QWidget> addressBox = address.closeBox;
        const QPointer<QWidget> notesBox = notes.closeBox;
        QVERIFY(close->isVisible());
        QCOMPARE(close->shortcut(), QKeySequence(Qt::Key_F12));
        // The first trigger closes notes, opened last; the second closes the address window; the
        // main window stays.
        close->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!notesBox);
        QVERIFY(addressBox);
        close->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!addressBox);
        QVERIFY(main.isVisible());
    }

    void theHintsNameTheKeys()
    {
        const std::pair<const char*, const char*> hints[] = {
            {"TAddBtn", "Add New Address Book (Ctrl+N)"},
            {"TDeleteBtn", "Delete Current Address Book (Ctrl+D)"},
            {"TEditBtn", "Edit Address Book Record"},
            {"TSaveBtn", "Save Address Book Information (Ctrl+S)"},
            {"TCancelBtn", "Cancel New Entries for Address Book (Esc)"},
            {"TFindBtn", "Refresh Address Book Table (Ctrl+F)"},
            {"TNextBtn", "Go To Next Record"},
        };
        for (const auto& [name, hint] : hints) {
            QCOMPARE(m_window->findChild<QToolButton*>(QString::fromLatin1(name))->toolTip(),
                     QString::fromLatin1(hint));
        }
        // The book window's Close1 action carries F12.
        QCOMPARE(m_window->findChild<QAction*>(QStringLiteral("Close1"))->shortcut(), QKeySequence(Qt::Key_F12));
    }

    void theFieldLabelsFocusTheirFields()
    {
        const OpenedWindow opened = open(QStringLiteral("address"));
        QSet<QChar> letters;
        int marked = 0;
        for (QLabel* label : opened.window->findChildren<QLabel*>()) {
            // The letter after '&' is the Alt key that focuses the caption's buddy.
            const qsizetype mark = label->text().indexOf(u'&');
            if (!label->buddy() || mark < 0) {
                continue; // a caption whose every letter another took goes without
            }
            ++marked;
            // Letters compare in upper case, so "&a" and "&A" clash.
            const QChar letter = label->text().at(mark + 1).toUpper();
            QVERIFY2(!letters.contains(letter), qPrintable(label->text()));
            // No marked letter may be one of the letters in this string.
            QVERIFY2(!QStringLiteral("FEMRWUH").contains(letter), qPrintable(label->text()));
            letters.insert(letter);
        }
        // At least ten captions on the address form carry a mark.
        QVERIFY(marked >= 10);
        // Despite its name, label holds the field DBEdit5; caption becomes the QLabel whose buddy
        // is that field.
        auto* label = opened.window->findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
        QLabel* caption = nullptr;
        for (QLabel* candidate : opened.window->findChildren<QLabel*>()) {
            caption = candidate->buddy() == label ? candidate : caption;
        }
        QVERIFY(caption);
        // With '&' removed the caption must read "Address 1:".
        QCOMPARE(QString(caption->text()).remove(u'&'), QStringLiteral("Address 1:"));
        const qsizetype mark = caption->text().indexOf(u'&');
        const QChar letter = caption->text().at(mark + 1);
        activate(opened.window);
        opened.window->findChild<QLineEdit*>(QStringLiteral("DBEdit3"))->setFocus();
        // From DBEdit3, Alt with the caption's marked letter must move focus to DBEdit5.
        QTest::keyClick(opened.window->focusWidget(), Qt::Key(letter.toUpper().unicode()), Qt::AltModifier);
        QCOMPARE(opened.window->focusWidget(), label);
    }

    void tabLeavesTheCommentsAndCtrlTabTypesATab_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("book") << "book";
        QTest::newRow("notes") << "notes";
        QTest::newRow("address") << "address";
    }

    void tabLeavesTheCommentsAndCtrlTabTypesATab()
    {
        QFETCH(QString, which);
        const OpenedWindow opened = open(which);
        auto* memo = opened.window->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"));
        activate(memo);
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("ab"));
        // Ctrl+Tab types a tab into the memo and focus stays, so "ab", Ctrl+Tab, "c" gives
        // "ab\tc".
        QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("c"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("ab\tc"));
        QCOMPARE(opened.window->focusWidget(), memo);
        // Plain Tab leaves the memo without adding a tab; Shift+Backtab then leaves it backwards,
        // text unchanged.
        QTest::keyClick(memo, Qt::Key_Tab);
        QVERIFY(opened.window->focusWidget() != memo);
        QVERIFY(!memo->toPlainText().contains(QStringLiteral("\t\t")));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(opened.window->focusWidget() != memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("ab\tc"));
    }

    void formsScrollInsteadOfCuttingTheirLabels_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("size");
        for (const char* which : {"book", "type", "schedule", "personal", "notes", "address"}) {
            QTest::addRow("%s, as it opens", which) << which << QSize();
            // Each window at its opening size and with its close box shrunk to 300 by 220.
            QTest::addRow("%s, tiled small", which) << which << QSize(300, 220);
        }
    }

    void formsScrollInsteadOfCuttingTheirLabels()
    {
        QFETCH(QString, which);
        QFETCH(QSize, size);
        // A fixed main window size makes the opening sizes the same on each run.
        m_f->mainWindow().resize(800, 605);
        const OpenedWindow opened = open(which);
        if (size.isValid()) {
            opened.closeBox->resize(size);
        }
        QCoreApplication::processEvents();
        auto* scroll = opened.window->findChild<QScrollArea*>(QStringLiteral("FormScroll"));
        QVERIFY(scroll);
        QWidget* form = scroll->widget();
        // The form inside FormScroll must be at least its minimum size hint, so what does not fit
        // scrolls: a form taller than the viewport needs a vertical scroll range above 0, a wider
        // one a horizontal range.
        QVERIFY(form->width() >= form->minimumSizeHint().width());
        QVERIFY(form->height() >= form->minimumSizeHint().height());
        if (form->height() > scroll->viewport()->height()) {
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        }
        if (form->width() > scroll->viewport()->width()) {
            QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
        }
        int labels = 0;
        // Each visible, non-empty caption, '&' removed, must be at least as wide as its text in
        // its font, so no label is cut.
        for (QLabel* label : form->findChildren<QLabel*>()) {
            const QString text = QString(label->text()).remove(u'&');
            if (label->isVisibleTo(form) && !text.isEmpty()) {
                ++labels;
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(text), qPrintable(text));
            }
        }
        // At least four such labels, and both date stamps DBText5 and DBText4 sitting beside a
        // colon caption.
        QVERIFY(labels >= 4);
        for (const char* stamp : {"DBText5", "DBText4"}) {
            QVERIFY(beside(opened.window->findChild<QLabel*>(QString::fromLatin1(stamp))));
        }
    }

    void formsKeepTheirWidthWhenThingsAppear_data()
    {
        QTest::addColumn<QString>("which");
        for (const char* which : {"book", "schedule", "notes", "address"}) {
            QTest::newRow(which) << which;
        }
    }

    // The search box, an icon's picture, a new row without stamps and the stamps of a saved row.
    void formsKeepTheirWidthWhenThingsAppear()
    {
        QFETCH(QString, which);
        const OpenedWindow opened = open(which);
        QWidget* form = opened.window->findChild<QScrollArea*>(QStringLiteral("FormScroll"))->widget();
        // Processes pending events so the layout settles, then returns the form's size hint width
        // and its actual width as a pair.
        const auto width = [form] {
            QCoreApplication::processEvents();
            return std::pair{form->sizeHint().width(), form->width()};
        };
        const auto before = width();
        // Only windows with a search box Edit2 take this step; findChild gives null for the
        // others.
        if (auto* box = opened.window->findChild<QLineEdit*>(QStringLiteral("Edit2"))) {
            GuiFixture::click(opened.window, QStringLiteral("TFindBtn"));
            QVERIFY(box->isVisible());
            QCOMPARE(width(), before);
        }
        // Windows other than address with an Image1 get a 32 by 32 PNG typed into DBEdit3, which
        // must show in Image1 without widening the form.
        if (auto* icon = opened.window->findChild<QLabel*>(QStringLiteral("Image1")); icon && which != u"address") {
            const QString picture = m_f->folder.filePath(QStringLiteral("icon.png"));
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(picture));
            typeInto(opened.window, QStringLiteral("DBEdit3"), picture);
            QVERIFY(icon->isVisible());
            QCOMPARE(width(), before);
        }
        // Add shows a row without stamps, Cancel returns, and a long saved text fills DBText4;
        // none may change either width.
        GuiFixture::click(opened.window, QStringLiteral("TAddBtn"));
        QCOMPARE(width(), before);
        GuiFixture::click(opened.window, QStringLiteral("TCancelBtn"));
        typeInto(opened.window, opened.typed, QStringLiteral("A much longer text than any before it"));
        GuiFixture::click(opened.window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QVERIFY(!opened.window->findChild<QLabel*>(QStringLiteral("DBText4"))->text().isEmpty());
        QCOMPARE(width(), before);
    }

    void theSearchLabelShowsOnlyWithItsBox_data()
    {
        QTest::addColumn<QString>("which");
        for (const char* which : {"book", "schedule", "address"}) {
            QTest::newRow(which) << which;
        }
    }

    void theSearchLabelShowsOnlyWithItsBox()
    {
        QFETCH(QString, which);
        const OpenedWindow opened = open(which);
        auto* box = opened.window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QLabel* label = nullptr;
        for (QLabel* candidate : opened.window->findChildren<QLabel*>()) {
            // The search label is the one whose buddy is Edit2.
            label = candidate->buddy() == box ? candidate : label;
        }
        QVERIFY(label);
        QVERIFY(box->isHidden());
        // Both stay hidden until Find shows them together.
        QVERIFY(label->isHidden());
        GuiFixture::click(opened.window, QStringLiteral("TFindBtn"));
        QVERIFY(box->isVisible());
        QVERIFY(label->isVisible());
    }

private:
    // Whether the date stamp STAMP sits right after its label on the same line, as one reads them.
    static bool beside(QLabel* stamp)
    {
        QWidget* form = stamp->parentWidget();
        for (QLabel* label : form->findChildren<QLabel*>()) {
            const QRect caption = label->geometry();
            const QRect shown = stamp->geometry();
            // QRect::right() is left + width - 1, so a gap of 1 means touching; a caption ending
            // at x 100 and a stamp starting at 106 give 6, which passes.
            const int gap = shown.left() - caption.right();
            // The caption must share the stamp's top, end 1 to 12 pixels to its left and end with
            // ':'.
            if (label != stamp && caption.top() == shown.top() && gap > 0 && gap <= 12 &&
                label->text().endsWith(u':')) {
                return true;
            }
        }
        return false;
    }

    // Makes the window that holds WIDGET the active one, as the user's click would: keys reach only it.
    static void activate(QWidget* widget)
    {
        widget->window()->activateWindow();
        // Waits for the window system to report the window active before any key is sent.
        QVERIFY(QTest::qWaitForWindowActive(widget->window()));
    }

    // Presses KEYS in WIDGET, in its window made active.
    static void press(QWidget* widget, QKeyCombination keys)
    {
        activate(widget);
        // Focus after activation so the key lands on this widget.
        widget->setFocus();
        QTest::keyClick(widget, keys.key(), keys.keyboardModifiers());
    }

    // Shows the window WHICH on a saved row of its table.
    OpenedWindow open(const QString& which)
    {
        TAddrBook1& main = m_f->mainWindow();
        TestFolder& db = m_f->folder;
        // Each branch fills the fields in declaration order: window, closeBox, table, keyColumn,
        // column, typed, nameField.
        OpenedWindow opened;
        if (which == u"book") {
            opened = {windowOf<TBookMain1>(main),
                      windowOf<TBookMain1>(main),
                      "AddrBook",
                      "AddrBookName",
                      "AddrBookDesc",
                      "DBEdit2",
                      "DBEdit1"};
        } else if (which == u"type") {
            // The type and personal windows get a row first so they open on a saved row.
            db.addRow(QStringLiteral("AddrType"), {{"TPTYPE", "Business"}, {"TPDESC", "Work"}});
            opened = {windowOf<TAddrType1>(main),
                      windowOf<TAddrType1>(main),
                      "AddrType",
                      "TPTYPE",
                      "TPDESC",
                      "DBEdit2",
                      "DBEdit1"};
        } else if (which == u"schedule") {
            opened = {windowOf<TSchdMain1>(main),
                      windowOf<TSchdMain1>(main),
                      "Schedule",
                      "ScheduleName",
                      "ScheduleDesc",
                      "DBEdit2",
                      "DBEdit1"};
        } else if (which == u"personal") {
            db.addRow(QStringLiteral("PersonalInfo"), {{"UserLastName", "Doe"}, {"UserFirstName", "Jo"}});
            opened = {windowOf<TQorvinelm1>(main),
                      windowOf<TQorvinelm1>(main),
                      "PersonalInfo",
                      "UserLastName",
                      "UserMiddleName",
                      "DBEdit3",
                      "DBEdit1"};
        } else if (which == u"notes") {
            TNoteBook1* notes = main.openNotesWindow();
            // The notes and address windows sit in a parent widget, which is what closing and
            // resizing act on.
            opened = {notes, notes->parentWidget(), "NoteBook", "NoteBookName", "NoteBookDesc", "DBEdit2", "DBEdit1"};
        } else {
            // The address window opens on the current book, so Alpha is set after its row, Smith
            // Ann, is added.
            db.addRow(QStringLiteral("Addresses"),
                      {{"ADBOOKID", "Alpha"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Ann"}});
            globals().CurrentAddressBook = QStringLiteral("Alpha");
            TAddress1* address = main.openAddressWindow();
            // Key column ADBOOKID, typed field DBEdit4 storing MIDDLENAME, name field DBEdit2.
            opened = {address, address->parentWidget(), "Addresses", "ADBOOKID", "MIDDLENAME", "DBEdit4", "DBEdit2"};
        }
        opened.window->show();
        opened.folder = &db;
        // The row showing when the window opens; stored() and the count checks read that row.
        opened.id = opened.window->rows().integer(QStringLiteral("ID"));
        return opened;
    }

    std::unique_ptr<GuiFixture> m_f;
    // Set in init to the book window; most tests use it directly.
    TBookMain1* m_window = nullptr;
};

QTEST_MAIN(TestRecordWindow)
#include "tst_record_window.moc"
