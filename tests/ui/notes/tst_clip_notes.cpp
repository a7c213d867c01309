/*
 * Checks the clip notes window that the main window opens on its NoteBook table. init seeds three
 * rows that share one description and starts the main window. Each test opens the notes window
 * through openNotesWindow and drives its edits and buttons by object name. The results are read
 * from the window's fields and title, the main window's combo and tree, the messages Prompts
 * recorded and the row counts in the test folder.
 */
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/notes/NoteBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

// Clip notes: opened on the current note, checked on Save, and the notes tree after Add.
class TestClipNotes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        for (const char* note : {"Groceries", "Ideas", "Shopping"}) {
            m_f->folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", note}, {"NoteBookDesc", "Kept"}});
        }
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    // "Sho" picks the only row that begins with it; no row begins with "Zebra", so the window
    // stays on the first row.
    void theWindowOpensOnTheFirstNoteBeginningWithTheCurrentOne_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a prefix") << "Sho"
                                  << "Shopping";
        QTest::newRow("no match") << "Zebra"
                                  << "Groceries";
    }

    void theWindowOpensOnTheFirstNoteBeginningWithTheCurrentOne()
    {
        QFETCH(QString, current);
        QFETCH(QString, shown);
        // Set before the window opens, because the opening reads it both to choose the row and to
        // build the title.
        globals().CurrentNote = current;
        TNoteBook1* window = m_f->mainWindow().openNotesWindow();
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text(), shown);
        // The title names the text searched for, not the note found, as the no-match row shows.
        QCOMPARE(window->windowTitle(), QStringLiteral("Clip Notes - ") + current);
        QCOMPARE(window->barValue(), 0);
        // First and then Next land on the second row; the title changes to its name and
        // description joined by a dash, and the main window's combo shows the same text.
        GuiFixture::click(window, QStringLiteral("TFirstBtn"));
        GuiFixture::click(window, QStringLiteral("TNextBtn"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Ideas - Kept"));
        QCOMPARE(m_f->mainWindow().findChild<QComboBox*>(QStringLiteral("CMBADDRESS"))->currentText(),
                 QStringLiteral("Ideas - Kept"));
    }

    void onlyTheNameMessageShowsWhenBothAreBlank()
    {
        TNoteBook1* window = m_f->mainWindow().openNotesWindow();
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        // A name of spaces counts as blank; with both fields blank, only the name's message is
        // shown.
        typeInto(window, QStringLiteral("DBEdit1"), QStringLiteral("   "));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Note Name cannot be Blank. "});
        typeInto(window, QStringLiteral("DBEdit1"), QStringLiteral("Todo"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        // The description's message comes only on the next Save, once the name is filled, and no
        // row is added, so the count stays at the three seeded.
        QCOMPARE(Prompts::shown().last(), QStringLiteral("Note Description cannot be Blank. "));
        QCOMPARE(m_f->folder.count(QStringLiteral("NoteBook")), 3);
    }

    void addingEvenWithoutSavingRebuildsTheTreeAtClose()
    {
        TAddrBook1& main = m_f->mainWindow();
        TNoteBook1* window = main.openNotesWindow();
        GuiFixture::click(window, QStringLiteral("TAddBtn"));
        // The row is written straight into the table behind the open window, not through it.
        m_f->folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "Written Elsewhere"}});
        window->parentWidget()->close();
        // Closing after Add rebuilds the tree even though Save was never clicked, so it shows the
        // new row as a fourth top item.
        QCOMPARE(treeOf(main, "TreeView3")->topCount(), 4);
    }

    void theNameStaysWritableAndMovingSavesWithoutChecks()
    {
        TNoteBook1* window = m_f->mainWindow().openNotesWindow();
        // The description is emptied and the name changed, then Next moves on: the row is saved
        // with no blank-field message.
        typeInto(window, QStringLiteral("DBEdit2"), QString());
        typeInto(window, QStringLiteral("DBEdit1"), QStringLiteral("Groceries List"));
        GuiFixture::click(window, QStringLiteral("TNextBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        // The emptied description is stored as an empty string, not NULL, as the condition
        // requires.
        QCOMPARE(m_f->folder.count(QStringLiteral("NoteBook"),
                                   QStringLiteral("NoteBookName = 'Groceries List' AND NoteBookDesc = ''")),
                 1);
    }

    void theNoteTextTakesTheWindowsExtraHeight()
    {
        TNoteBook1* window = m_f->mainWindow().openNotesWindow();
        auto* child = static_cast<QMdiSubWindow*>(window->parentWidget());
        child->showNormal();
        // Resizes the sub window to the given height at a fixed width, lets layout run, then reads
        // the memo's height.
        const auto noteHeightAt = [child, window](int height) {
            child->resize(700, height);
            QCoreApplication::processEvents();
            return window->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"))->height();
        };
        const int small = noteHeightAt(500);
        const int large = noteHeightAt(900);
        // 400 more pixels of window height must reach the memo as at least 390; on failure the
        // message gives both heights.
        QVERIFY2(large - small >= 390, qPrintable(QStringLiteral("%1 -> %2").arg(small).arg(large)));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestClipNotes)
#include "tst_clip_notes.moc"
