/*
 * Starts the built organiser as a separate process on a folder that does not exist yet, waits
 * until the lock file in that folder names the process, kills it, and then reads the database it
 * left behind directly with SQLite. A second case starts it with a --folder option that has no
 * value and expects exit code 2 and a message on standard error. builtOrganiser finds the
 * executable, holds reads the lock file, and tablesIn lists the tables, so the checks do not
 * depend on the organiser's own code.
 */
#include "core/state/ProgramFolder.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString builtOrganiser()
{
    // The executable is found relative to the directory of the file that VARNADESK_SETUP names:
    // one level up, then src/app/varnadesk.
    return QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath(QStringLiteral("../src/app/varnadesk"));
}

// Whether the lock file beside the database names PID as its holder.
bool holds(const QString& lockFile, qint64 pid)
{
    QFile lock(lockFile);
    // The PID must be followed by a newline, so for PID 12 a lock that starts "123\n" does not
    // match. A lock file that is missing or unreadable counts as not held.
    return lock.open(QIODevice::ReadOnly) && lock.readAll().startsWith(QByteArray(QByteArray::number(pid) + '\n'));
}

QStringList tablesIn(const QString& database)
{
    sqlite3* db = nullptr;
    QStringList tables;
    // The database is opened read-only so the check cannot change what it inspects. If the open
    // fails, the list stays empty and the caller's contains checks fail.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &statement,
                           nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    // This runs even when the open failed, because sqlite3_open_v2 may allocate a handle on
    // failure. Closing a null handle does nothing.
    sqlite3_close(db);
    return tables;
}

} // namespace

// The organiser started on a folder of the user's that holds nothing yet: it makes the folder, lays down the
// empty database as the setup tool does, and opens it; a mistaken command line is told, not guessed at.
class TestFirstStart : public QObject
{
    Q_OBJECT

private slots:
    void aNewFolderGetsItsDatabaseAndIsOpened()
    {
        QTemporaryDir root;
        // Two folder levels that do not exist yet, with a space and an apostrophe in the path, so
        // the organiser must create them and quote nothing wrongly.
        const QString folder = root.filePath(QStringLiteral("User's Data/Varnadesk"));
        QProcess organiser;
        // The organiser's own output goes straight to the test log, which helps when the 60 s wait
        // below runs out.
        organiser.setProcessChannelMode(QProcess::ForwardedChannels);
        organiser.start(builtOrganiser(), {QStringLiteral("--folder"), folder});
        QVERIFY(organiser.waitForStarted());
        // Seeing its own PID in the lock is the sign that the organiser has opened the database;
        // QTRY polls for up to 60 s.
        QTRY_VERIFY_WITH_TIMEOUT(holds(QDir(folder).filePath(QStringLiteral("Tolvamer.lock")), organiser.processId()),
                                 60000);
        // The process is killed, not asked to quit, so the tables must already be on disk once the
        // lock is written.
        organiser.kill();
        organiser.waitForFinished();
        const QStringList tables = tablesIn(databasePathIn(folder));
        QVERIFY2(tables.contains(QStringLiteral("Addresses")) && tables.contains(QStringLiteral("AddrBook")),
                 qPrintable(tables.join(u',')));
        // No hidden file matching the setup pattern may be left beside the database.
        QVERIFY(
            QDir(folder).entryList({QStringLiteral(".Tolvamer.Mdb.setup-*")}, QDir::Hidden | QDir::Files).isEmpty());
    }

    void aFolderOptionWithoutItsFolderEndsTheStart()
    {
        QProcess organiser;
        organiser.start(builtOrganiser(), {QStringLiteral("--folder")});
        QVERIFY(organiser.waitForFinished(60000));
        QCOMPARE(organiser.exitCode(), 2);
        QVERIFY(organiser.readAllStandardError().contains("--folder needs the folder"));
    }
};

// No GUI is needed here because the organiser runs in a process of its own.
QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_first_start.moc"
