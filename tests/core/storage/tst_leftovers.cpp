// What killed work leaves in the program folder goes at the next start, and nothing else does: a file another
// process is still writing, a finished backup, the database's own journal, a picture an address shows or one
// the user put there stay.

#include "TestFolder.h"

#include "core/state/Clock.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Leftovers.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

// When set, the test program runs as another process that keeps a write transaction open on this file.
const char* const kHolderVariable = "VARNADESK_HOLD_WRITING";
// No process ever has this number: it is above the kernel's largest, 2^22.
const QString kEndedPid = QStringLiteral("9999999");

// Runs only in the child started by Writer. It takes a write lock with BEGIN IMMEDIATE and makes a
// change, so the file and its journal exist under an open transaction. It then sleeps forever,
// keeping the transaction open until it is killed. It never returns, so the child runs no tests.
[[noreturn]] void holdWriting(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const int written =
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS Held (x); BEGIN IMMEDIATE; INSERT INTO Held VALUES (1)", nullptr,
                     nullptr, nullptr);
    // The parent reads this exact line to learn whether the lock is held.
    std::printf(written == SQLITE_OK ? "holding\n" : "failed\n");
    // Without this flush, the line would sit in stdout's buffer when stdout is a pipe, and the
    // parent would wait out its timeout.
    std::fflush(stdout);
    for (;;) {
        sqlite3_sleep(1000);
    }
}

// Another process writing PATH, until it is killed.
class Writer
{
public:
    // Starts this same test program with the variable set, so that its main calls holdWriting on
    // PATH instead of running the tests.
    explicit Writer(const QString& path)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kHolderVariable), path);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        // Waits up to 20 s for the first output. holding() is true only if exactly "holding\n"
        // arrived.
        m_process.waitForReadyRead(20000);
        m_holding = m_process.readAllStandardOutput() == "holding\n";
    }
    // Killing the child here means a test that fails early does not leave the child holding the
    // file.
    ~Writer() { stop(); }

    bool holding() const { return m_holding; }
    void stop()
    {
        // Waiting after kill means the process has ended, and its lock is gone, before the next
        // removeIn runs.
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    bool m_holding = false;
};

// Creates any missing parent folders, so names under Backups/ or Pictures/ can be written
// directly.
void writeAt(const QString& path, const QDateTime& modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("leftover");
    // Flushes before setting the time, so buffered bytes written later at close do not move the
    // modification time again.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Moves the modification time 60 s back. With init's clock set 60 s ahead, the file then looks two
// minutes old, so only a running writer can explain why it stays.
void age(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
}

QStringList filesIn(const QString& folder)
{
    // Hidden is included so names that begin with a dot are listed. Sorting by name keeps the
    // comparisons stable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestLeftovers : public QObject
{
    Q_OBJECT

private slots:
    // The next start is a minute after the files below were last written, unless a case says otherwise.
    void init() { Clock::setFixed(QDateTime::currentDateTime().addSecs(60)); }
    // Clears the fixed clock after each test.
    void cleanup() { Clock::setFixed({}); }

    // Each row gives a file name, whether it was written just before the fixed start time, and
    // whether removeIn should delete it.
    void onlyKilledWorkIsRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<bool>("removed");
        const QString rekey = QStringLiteral(".Tolvamer.Mdb.rekey-");
        const QString partial = QStringLiteral("Backups/Tolvamer-20261201-101010.Mdb.partial");
        QTest::newRow("re-key's new file, its process ended") << rekey + kEndedPid << false << true;
        QTest::newRow("its journal") << rekey + kEndedPid + QStringLiteral("-journal") << false << true;
        QTest::newRow("its write-ahead log") << rekey + kEndedPid + QStringLiteral("-wal") << false << true;
        // Process 1 exists for as long as a Linux system runs, so its re-key file counts as work
        // still under way.
        QTest::newRow("re-key's new file, its process running") << rekey + QStringLiteral("1") << false << false;
        // This test process is running, so its own re-key file stays.
        QTest::newRow("re-key's new file, this process's")
            << rekey + QString::number(QCoreApplication::applicationPid()) << false << false;
        QTest::newRow("backup's partial copy") << partial << false << true;
        QTest::newRow("its journal") << partial + QStringLiteral("-journal") << false << true;
        QTest::newRow("second backup of a second")
            << QStringLiteral("Backups/Tolvamer-20261201-101010_02.Mdb.partial") << false << true;
        // Written one second before the start time instead of sixty, so the copy is too recent to
        // be treated as left behind.
        QTest::newRow("partial copy written seconds ago") << partial << true << false;
        QTest::newRow("finished backup") << QStringLiteral("Backups/Tolvamer-20261201-101010.Mdb") << false << false;
        QTest::newRow("the database's journal") << QStringLiteral("Tolvamer.Mdb-journal") << false << false;
        QTest::newRow("another program's partial file") << QStringLiteral("Backups/notes.partial") << false << false;
        QTest::newRow("re-key name without the dot")
            << QStringLiteral("Tolvamer.Mdb.rekey-") + kEndedPid << false << false;
        QTest::newRow("partial copy outside Backups")
            << QStringLiteral("Tolvamer-20261201-101010.Mdb.partial") << false << false;
        QTest::newRow("re-key name with no process's number") << rekey + QStringLiteral("12345678") << false << false;
        QTest::newRow("re-key's new file renamed by the user")
            << rekey + kEndedPid + QStringLiteral(".keep") << false << false;
    }

    void onlyKilledWorkIsRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, fresh);
        QFETCH(bool, removed);
        TestFolder folder;
        const QString path = folder.filePath(name);
        // A fresh file is dated Clock::now() minus 1 s, that is 59 s after real now. The others
        // are dated real now, 60 s before the start time.
        writeAt(path, fresh ? Clock::now().addSecs(-1) : QDateTime::currentDateTime());
        Leftovers::removeIn(folder.path(), folder.connectionText());
        QCOMPARE(QFileInfo::exists(path), !removed);
        // Whatever else is removed, the database file itself must remain.
        QVERIFY(QFileInfo::exists(folder.databasePath()));
    }

    void aBackupAnotherProcessWritesStaysUntilItEnds()
    {
        TestFolder folder;
        // Both the partial copy and its journal are made by the Writer's open transaction.
        const QString partial = folder.filePath(QStringLiteral("Backups/Tolvamer-20261201-101010.Mdb.partial"));
        QDir().mkpath(folder.filePath(QStringLiteral("Backups")));
        Writer writer(partial);
        QVERIFY(writer.holding());
        // Both files are aged, so their age cannot be what keeps them while the writer runs.
        age(partial);
        age(partial + QStringLiteral("-journal"));
        Leftovers::removeIn(folder.path(), folder.connectionText());
        QCOMPARE(filesIn(folder.filePath(QStringLiteral("Backups"))),
                 QStringList({"Tolvamer-20261201-101010.Mdb.partial", "Tolvamer-20261201-101010.Mdb.partial-journal"}));

        // Once the writer is gone, the same two files count as killed work and are removed.
        writer.stop();
        Leftovers::removeIn(folder.path(), folder.connectionText());
        QCOMPARE(filesIn(folder.filePath(QStringLiteral("Backups"))), QStringList());
    }

    void picturesNoAddressShowsAreRemoved_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("unprotected") << QString();
        QTest::newRow("protected") << QStringLiteral("s3cret;{x}");
    }

    void picturesNoAddressShowsAreRemoved()
    {
        QFETCH(QString, password);
        // In the protected case, removeIn can only learn which pictures are in use by opening the
        // file with the password carried in the connection text.
        TestFolder folder(password);
        const QString pictures = folder.filePath(QStringLiteral("Pictures"));
        folder.addRow(QStringLiteral("Addresses"),
                      {{"ADBOOKID", "family"},
                       {"LASTNAME", "Smith"},
                       {"PicturePath", QString(pictures + QStringLiteral("/Smith_John.jpg"))}});
        // The stored path is a Windows path, yet Old_Path.png in Pictures stays: the file name
        // alone ties the picture to the row.
        folder.addRow(QStringLiteral("Addresses"),
                      {{"ADBOOKID", "family"}, {"LASTNAME", "Old"}, {"PicturePath", "C:\\Pictures\\Old_Path.png"}});
        const QDateTime written = QDateTime::currentDateTime();
        // Only Doe_Jane.jpg, Doe_Jane-2.png and O-Neil_Ann.gif are removed. holiday.jpg,
        // Doe_Jane.jpeg, Ray_Bo.JPG and Doe_Jane.jpg.txt stay, as the expected list shows.
        for (const char* name : {"Smith_John.jpg", "Old_Path.png", "Doe_Jane.jpg", "Doe_Jane-2.png", "O-Neil_Ann.gif",
                                 "holiday.jpg", "Doe_Jane.jpeg", "Ray_Bo.JPG", "Doe_Jane.jpg.txt"}) {
            writeAt(pictures + u'/' + QString::fromLatin1(name), written);
        }
        // Lee_Ann.jpg stays even though no row names it, because it was written one second before
        // the start time.
        writeAt(pictures + QStringLiteral("/Lee_Ann.jpg"), Clock::now().addSecs(-1));

        Leftovers::removeIn(folder.path(), folder.connectionText());
        QCOMPARE(filesIn(pictures), QStringList({"Doe_Jane.jpeg", "Doe_Jane.jpg.txt", "Lee_Ann.jpg", "Old_Path.png",
                                                 "Ray_Bo.JPG", "Smith_John.jpg", "holiday.jpg"}));
    }

    // An import writes its pictures inside its transaction, before the rows that name them are committed.
    void picturesStayWhileAnImportIsUnderWay()
    {
        TestFolder folder;
        const QString picture = folder.filePath(QStringLiteral("Pictures/Doe_Jane.jpg"));
        writeAt(picture, QDateTime::currentDateTime());
        // The writer holds a transaction open on the database itself, as an import would.
        Writer import(folder.databasePath());
        QVERIFY(import.holding());
        Leftovers::removeIn(folder.path(), folder.connectionText());
        QVERIFY(QFileInfo::exists(picture));
    }

    void noDatabaseLeavesPicturesAlone()
    {
        TestFolder folder(QStringLiteral("right"));
        const QString picture = folder.filePath(QStringLiteral("Pictures/Doe_Jane.jpg"));
        writeAt(picture, QDateTime::currentDateTime());
        // Neither an empty connection text nor a wrong password can read which pictures the rows
        // name, so every picture is left in place.
        Leftovers::removeIn(folder.path(), {});
        Leftovers::removeIn(folder.path(), LoginConnectionString(QStringLiteral("wrong"), QStringLiteral("Admin"),
                                                                 folder.databasePath(), folder.path()));
        QVERIFY(QFileInfo::exists(picture));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // In the child started by Writer, holdWriting never returns, so the tests below run only in
    // the parent.
    if (qEnvironmentVariableIsSet(kHolderVariable)) {
        holdWriting(qEnvironmentVariable(kHolderVariable));
    }
    TestLeftovers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leftovers.moc"
