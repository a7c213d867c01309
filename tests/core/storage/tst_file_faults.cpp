/*
 * Checks how DataSet and ProgramTables report three faults of the database file: damaged pages, an
 * exclusive lock held by another process, and a folder where no journal can be written. Each test
 * builds its own TestFolder, prepares the fault, opens a DataSet on the folder's connection text,
 * and checks fault() and lastError(). Where ProgramTables::openWithLogin is used, the
 * ScriptedLogin's asked count shows whether the password prompt was shown. init resets the globals
 * before every test, so no state carries from one case into the next.
 */
#include "ExclusiveLock.h"
#include "ScriptedLogin.h"
#include "TestFolder.h"

#include "core/navigation/TreeRows.h"
#include "core/state/Globals.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"
#include "core/storage/ProgramTables.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Large enough that Name01500 falls in the middle of the table, with many pages on either side of
// the damaged ones.
constexpr int kAddresses = 3000;

// Fills the default book with KADDRESSES addresses named Name00001 to Name03000, in one statement.
void fillAddresses(const TestFolder& folder)
{
    // The recursive CTE counts i from 1 to kAddresses, and printf pads i to five digits: i = 1500
    // gives Name01500, the name the damage tests look for.
    folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO Addresses (ADBOOKID, LASTNAME, FIRSTNAME, HOMEPHONE, COMMENTS) "
                                  "SELECT '*Default', printf('Name%05d', i), 'Ann', 5551234567, "
                                  "'a comment long enough to spread the rows over many pages' FROM n")
                       .arg(kAddresses));
}

// Gives ROWS the table, columns and sort of addressNodes(), so these tests read the rows the way
// the navigation tree does. It must run before open().
void prepareAddresses(DataSet& rows, const QString& connection, bool forwardOnly)
{
    // The source is taken by value, so the table, columns and sort below all come from the same
    // snapshot.
    const ChildNodeSource source = addressNodes();
    rows.setConnectionString(connection);
    rows.setTableName(source.table);
    rows.setColumns(source.columns);
    rows.setSort(source.sort);
    rows.setForwardOnly(forwardOnly);
}

} // namespace

// A database file whose pages are damaged, that another program keeps locked, or that a wrong password was
// given for: every read says so, and the login is asked for only where a password can help.
class TestFileFaults : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetGlobals(); }

    // The damage lies past the first rows, so opening succeeds and the fault only shows up while
    // the rows are being read.
    void aReadThatFailsHalfWayReportsTheDamage()
    {
        TestFolder folder;
        fillAddresses(folder);
        folder.damagePagesHolding("Name01500");
        DataSet rows;
        prepareAddresses(rows, folder.connectionText(), true);
        QVERIFY2(rows.open(), qPrintable(rows.lastError()));
        int read = 0;
        // eof() is checked first so next() is never called past the last row. The loop ends either
        // at the end of the rows or at the first next() that fails.
        while (!rows.eof() && rows.next()) {
            ++read;
        }
        // Fewer than 1500 rows means the read stopped at the damage instead of skipping over it
        // and reporting success.
        QVERIFY2(read < 1500, qPrintable(QString::number(read)));
        QCOMPARE(rows.fault(), DatabaseFault::Damaged);
        QVERIFY2(
            rows.lastError().startsWith(QStringLiteral("The database file %1 is damaged: ").arg(folder.databasePath())),
            qPrintable(rows.lastError()));
    }

    // Damage where a read starts fails the opening itself, and neither a login nor a second try opens the rows.
    void damageAtTheFirstRowFailsTheOpeningWithoutALogin_data()
    {
        QTest::addColumn<bool>("forwardOnly");
        QTest::newRow("read once, forward only") << true;
        QTest::newRow("read whole") << false;
    }

    void damageAtTheFirstRowFailsTheOpeningWithoutALogin()
    {
        QFETCH(bool, forwardOnly);
        TestFolder folder;
        fillAddresses(folder);
        folder.damagePagesHolding("Name00001");
        DataSet rows;
        prepareAddresses(rows, folder.connectionText(), forwardOnly);
        // The script holds one answer. Any call to the prompt would raise asked above 0.
        ScriptedLogin login{{QStringLiteral("unused")}};
        ProgramTables tables(folder.path(), login.prompt());
        QVERIFY(!tables.openWithLogin(rows));
        // A password cannot mend damaged pages, so the prompt must never be shown.
        QCOMPARE(login.asked, 0);
        QVERIFY(!rows.isOpen());
        QVERIFY2(rows.lastError().contains(QStringLiteral("is damaged")), qPrintable(rows.lastError()));
        // A second plain open also fails, so the fault does not belong only to the first attempt.
        QVERIFY(!rows.open());
        QVERIFY(!rows.isOpen());
    }

    // A set that opened on a few rows and reads the rest again when its filter goes off.
    void aFailedRereadKeepsNoPartOfTheRows()
    {
        TestFolder folder;
        fillAddresses(folder);
        // This single row is the only one the filter set below admits, so the filtered open never
        // reaches the damaged pages.
        folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Small"}, {"LASTNAME", "Only"}});
        folder.damagePagesHolding("Name01500");
        DataSet rows;
        prepareAddresses(rows, folder.connectionText(), false);
        rows.setFilter(QStringLiteral("[ADBOOKID] = 'Small'"));
        rows.setFiltered(true);
        QVERIFY2(rows.open(), qPrintable(rows.lastError()));
        QCOMPARE(rows.text(QStringLiteral("LASTNAME")), QStringLiteral("Only"));

        // Turning the filter off rereads all 3001 rows, which runs into the damage and makes
        // setFiltered report failure.
        QVERIFY(!rows.setFiltered(false));
        QCOMPARE(rows.fault(), DatabaseFault::Damaged);
        // The filtered row read earlier is gone as well: the count is 0, the set is at eof, and
        // text() gives an empty string.
        QCOMPARE(rows.recordCount(), 0);
        QVERIFY(rows.eof());
        QCOMPARE(rows.text(QStringLiteral("LASTNAME")), QString());
    }

    void aBrieflyLockedFileIsWaitedFor()
    {
        TestFolder folder;
        ExclusiveLock lock(folder.databasePath());
        QVERIFY(lock.held());
        // Plays another program that releases its lock after 300 ms. open() succeeds only if it
        // waits longer than that.
        std::thread otherProgram([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.release();
        });
        DataSet books;
        books.setConnectionString(folder.connectionText());
        books.setTableName(QStringLiteral("AddrBook"));
        const bool opened = books.open();
        // The thread is joined before QVERIFY, because a failing QVERIFY returns at once, and
        // destroying a std::thread that is still joinable ends the process.
        otherProgram.join();
        QVERIFY2(opened, qPrintable(books.lastError()));
        // A fresh folder has no address books.
        QVERIFY(books.isEmpty());
    }

    // Both when the file is first opened and when a connection made earlier reads it again.
    void aFileThatStaysLockedSaysSoAndAsksNoPassword_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("first opening") << false;
        QTest::newRow("opened before") << true;
    }

    void aFileThatStaysLockedSaysSoAndAsksNoPassword()
    {
        QFETCH(bool, openedBefore);
        TestFolder folder;
        const QString connection = folder.connectionText();
        if (openedBefore) { // this process has its connection to the file already
            folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}});
        }
        ExclusiveLock lock(folder.databasePath());
        QVERIFY(lock.held());
        DataSet books;
        books.setConnectionString(connection);
        books.setTableName(QStringLiteral("AddrBook"));
        ScriptedLogin login{{QStringLiteral("unused")}};
        ProgramTables tables(folder.path(), login.prompt());
        // Another program's lock cannot be lifted by a password, so openWithLogin fails and never
        // asks for one.
        QVERIFY(!tables.openWithLogin(books));
        QCOMPARE(login.asked, 0);
        QCOMPARE(books.fault(), DatabaseFault::InUse);
        QCOMPARE(books.lastError(),
                 QStringLiteral("The database file %1 is in use by another program.").arg(folder.databasePath()));
        // Once the lock is released, the same ProgramTables and DataSet open. The count shows
        // whether the row added before the lock is still there: 1 if it was added, 0 if not.
        lock.release();
        QVERIFY2(tables.openWithLogin(books), qPrintable(books.lastError()));
        QCOMPARE(books.recordCount(), openedBefore ? 1 : 0);
    }

    void aFolderWhereNoJournalCanBeMadeSaysSo_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << true;
        // Root writes into any folder; a journal path that leads nowhere stops it as a read-only folder would.
        QTest::newRow("journal path leading nowhere") << false;
    }

    void aFolderWhereNoJournalCanBeMadeSaysSo()
    {
        QFETCH(bool, readOnlyFolder);
        // Only the read-only case depends on permissions, so only that case is skipped under root.
        if (readOnlyFolder && geteuid() == 0) {
            QSKIP("root writes into read-only folders");
        }
        TestFolder folder;
        DataSet notes;
        notes.setConnectionString(folder.connectionText());
        notes.setTableName(QStringLiteral("NoteBook"));
        // The table is opened before the folder is spoiled, so only the later save meets the
        // fault.
        QVERIFY(notes.open());
        const QString journal = folder.databasePath() + QStringLiteral("-journal");
        // Either removes write permission from the folder, or places a symlink at the journal's
        // path pointing into a folder that does not exist. Both ways, the journal cannot be
        // created.
        QVERIFY(readOnlyFolder ? QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner)
                               : QFile::link(folder.filePath(QStringLiteral("no/such/folder")), journal));
        notes.append();
        notes.setValue(QStringLiteral("NoteBookName"), QStringLiteral("Lost"));
        const bool posted = notes.post();
        // Permissions are restored and the link removed before the checks, because a failing
        // QVERIFY returns at once and would leave the folder read-only and the link in place.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(journal);
        QVERIFY(!posted);
        const QString said = QStringLiteral("The folder %1 cannot be written, so the changes to %2 cannot be saved.")
                                 .arg(folder.path(), folder.databasePath());
        // endsWith allows for text in front, as long as the message ends by naming both the folder
        // and the file.
        QVERIFY2(notes.lastError().endsWith(said), qPrintable(notes.lastError()));
        // The failed post wrote no part of the row.
        QCOMPARE(folder.count(QStringLiteral("NoteBook"), QStringLiteral("NoteBookName = 'Lost'")), 0);
    }
};

QTEST_GUILESS_MAIN(TestFileFaults)
#include "tst_file_faults.moc"
