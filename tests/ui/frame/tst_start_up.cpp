/*
 * Drives the organiser's main window through starting and closing against a GuiFixture folder,
 * then checks what lands in the database, Options.INI, the trees, the globals and the window's
 * geometry. Each test builds the fixture first and then a TAddrBook1, either directly and shown or
 * through f.mainWindow(), and checks the results right after that. Every expected date, time and
 * backup name rests on the clock reading 2026-12-12 09:30:00 during these tests. Errors are read
 * back from Prompts::shown(), and modal dialogs are steered or forbidden through ModalDialog's
 * queue.
 */
#include "ExclusiveLock.h"
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "core/storage/Backups.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/PictureArea.h"

#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolBox>

// Starting the organiser and closing it: seeded rows, Options.INI, geometry, the clock.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void theFirstStartSeedsTheTablesAndWritesTheOptions()
    {
        GuiFixture f;
        QPointer<QWidget> splash = new QWidget;
        splash->show();
        TAddrBook1 main;
        main.setSplash(splash);
        main.show();
        // Deferred deletions are run here so that a splash scheduled for deletion is really
        // destroyed before its QPointer is checked below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(f.folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = '*Default'")), 1);
        QCOMPARE(f.folder.count(QStringLiteral("Schedule"), QStringLiteral("ScheduleName = 'Schedule 1'")), 1);
        QCOMPARE(f.folder.count(QStringLiteral("NoteBook"), QStringLiteral("NoteBookName = 'Note 1'")), 1);
        // The row stores its time as yyyy-MM-dd hh:mm:ss text, while the tree shows the same
        // moment as 12/12/26 9:30:00 AM.
        QCOMPARE(f.folder.scalar(QStringLiteral("SELECT DateCreated FROM AddrBook")).toString(),
                 QStringLiteral("2026-12-12 09:30:00"));
        QCOMPARE(main.addressTree()->topCount(), 1);
        QCOMPARE(main.scheduleTree()->topCount(), 1);
        QCOMPARE(treeOf(main, "TreeView3")->topCount(), 1);
        QCOMPARE(main.addressTree()->topText(0),
                 QStringLiteral("*Default - Default Address Book 1 Description - 12/12/26 9:30:00 AM"));
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("*Default"));
        QCOMPARE(globals().CurrentSchedule, QStringLiteral("Schedule 1"));
        QCOMPARE(globals().CurrentNote, QStringLiteral("Note 1"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("*Default"));
        QCOMPARE(main.findChild<QToolBox*>(QStringLiteral("PageControl1"))->currentIndex(), 0);
        QVERIFY(globals().MaximizeWindows);
        QCOMPARE(main.pos(), QPoint(0, 0));
        // 800 by 605 as far as the screen, less the window's frame, has room for it.
        const QSize room = main.screen()->availableGeometry().size() - (main.frameGeometry().size() - main.size());
        // boundedTo takes the smaller value of each dimension, so a short screen cuts only the
        // height and keeps the width of 800.
        QCOMPARE(main.size(), QSize(800, 605).boundedTo(room));
        QVERIFY(!childOf<PictureArea>(main, "Image1")->showsPicture());
        QVERIFY(splash.isNull());
        // A fresh Options.INI has 27 lines, each ending in a carriage return and line feed.
        QCOMPARE(f.folder.readFile(QStringLiteral("Options.INI")).count("\r\n"), 27);
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("         12/12/26 9:30:00 AM"));
    }

    // The copy holds the rows of the start; a second start on the same day makes none.
    void theFirstStartOfADayCopiesTheFileAside()
    {
        GuiFixture f;
        f.folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "Kept"}, {"NoteBookMemo", "aside"}});
        {
            TAddrBook1 first; // one organiser at a time has the file
            first.show();
        }
        const QString backups = Backups::folderIn(f.folder.path());
        // The copy is named from the start's time, Tolvamer-yyyyMMdd-hhmmss.Mdb, so 09:30:00 on
        // 2026-12-12 gives 20261212-093000.
        QCOMPARE(Backups::copiesIn(backups), QStringList{"Tolvamer-20261212-093000.Mdb"});
        TAddrBook1 again;
        again.show();
        // A second start on the same day still leaves a single copy.
        QCOMPARE(Backups::copiesIn(backups).size(), 1);
        QString error;
        // The copy is opened directly, as a database of its own, to prove it holds the row added
        // before the first start.
        auto copy = DatabaseConnection::open(
            BaseConnectionString(backups + QStringLiteral("/Tolvamer-20261212-093000.Mdb"), f.folder.path()), error);
        QVERIFY2(copy, qPrintable(error));
        SqlStatement memo(*copy, QStringLiteral("SELECT NoteBookMemo FROM NoteBook WHERE NoteBookName = 'Kept'"));
        QVERIFY(memo.nextRow());
        QCOMPARE(memo.text(0), QStringLiteral("aside"));
    }

    void optionsNamingAGoneBookSelectNoNode()
    {
        GuiFixture f;
        f.folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}});
        f.folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Work"}});
        // Line one names the book, and lines five to eight hold x, y, height and width, so 500 and
        // 700 give a window 700 wide and 500 high. Only eight lines are given, against the 27 a
        // full file has.
        f.folder.writeFile(QStringLiteral("Options.INI"), "Gone\r\n\r\n\r\n\r\n5\r\n6\r\n500\r\n700\r\n");
        TAddrBook1& main = f.mainWindow();
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("Family"));
        // The current book falls to Family, yet Label1 stays empty because no node is selected.
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QString());
        QCOMPARE(main.size(), QSize(700, 500));
        QVERIFY(!globals().MaximizeWindows); // the short file read every flag as false
    }

    void aDamagedOptionsFileIsRewrittenAtOnce()
    {
        GuiFixture f;
        // The sixth line holds six in words, which is not a number, and the file ends after that
        // line.
        f.folder.writeFile(QStringLiteral("Options.INI"), "Family\r\n\r\n\r\n\r\n5\r\nsix\r\n");
        f.mainWindow();
        const QList<QByteArray> lines = f.folder.readFile(QStringLiteral("Options.INI")).split('\n');
        // Splitting 27 CRLF-ended lines on line feeds gives 28 pieces, the last one empty; each
        // piece keeps its carriage return.
        QCOMPARE(lines.size(), 28);
        QCOMPARE(lines[4], QByteArray("5\r"));
        // The unreadable y becomes 0 and the missing height becomes 605, while the readable x of 5
        // is kept.
        QCOMPARE(lines[5], QByteArray("0\r"));
        QCOMPARE(lines[6], QByteArray("605\r"));
    }

    void closingWritesTheGeometryAfterClosingTheChildWindows()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        QList<QPointer<QWidget>> children;
        for (int i = 0; i < 3; ++i) {
            auto* child = new QWidget;
            child->setWindowTitle(QStringLiteral("Child %1").arg(i));
            // Each QPointer goes null once its child window is destroyed, which is how the check
            // below proves closing removed all three.
            main.addChildWindow(child);
            children << child;
        }
        main.resize(900, 640);
        main.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget>& child : children) {
            QVERIFY(child.isNull());
        }
        const QList<QByteArray> lines = f.folder.readFile(QStringLiteral("Options.INI")).split('\n');
        // Height comes before width, so the 900 by 640 resize shows as 640 then 900.
        QCOMPARE(lines[6], QByteArray("640\r"));
        QCOMPARE(lines[7], QByteArray("900\r"));
    }

    void anUnreadableDatabaseShowsItsErrorAndOpensWithoutTrees()
    {
        GuiFixture f;
        // With the database file removed, the start has nothing to read; the last check shows the
        // start does not create a new file in its place.
        QFile::remove(f.folder.databasePath());
        TAddrBook1& main = f.mainWindow();
        QVERIFY2(Prompts::shown().size() == 1, qPrintable(Prompts::shown().join(u'|')));
        QVERIFY(Prompts::shown().first().contains(QStringLiteral("cannot be found")));
        QCOMPARE(main.addressTree()->topCount(), 0);
        QVERIFY(main.isVisible());
        QVERIFY(!QFile::exists(f.folder.databasePath()));
    }

    void aDatabaseAnotherProgramHoldsSaysSoAndAsksNoPassword()
    {
        GuiFixture f;
        ExclusiveLock lock(f.folder.databasePath());
        QVERIFY(lock.held());
        // The queued handler fails the test if any modal dialog is shown. waiting() still being 1
        // below proves no dialog, such as a password prompt, ever came.
        ModalDialog::queue(
            [](QDialog& dialog) { QFAIL(qPrintable(dialog.windowTitle() + QStringLiteral(" was shown"))); });
        TAddrBook1& main = f.mainWindow();
        QCOMPARE(
            Prompts::shown(),
            QStringList{
                QStringLiteral("The database file %1 is in use by another program.").arg(f.folder.databasePath())});
        QCOMPARE(ModalDialog::waiting(), 1);
        QCOMPARE(main.addressTree()->topCount(), 0);
        lock.release();
        // Once the lock is released, building the book nodes again reads the file and the default
        // book appears.
        QVERIFY(main.BuildBookNodes());
        QCOMPARE(f.folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = '*Default'")), 1);
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
