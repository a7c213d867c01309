#include "FileBytes.h"
#include "OrganiserProcess.h"
#include "TestFolder.h"

#include "core/storage/Database.h"
#include "core/storage/FileLock.h"
#include "core/storage/Rekey.h"
#include "core/storage/Schema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QTest>

#include <cstdio>

namespace {

const QByteArray kPlainHeader("SQLite format 3", 15);

struct Run
{
    int status = -1;
    QString err;
};

// Runs the tool NAME, built beside the setup tool the suite is given, with INPUT on its standard input.
Run runTool(const QString& name, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath(name), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs STATEMENT on the file at PATH through a connection of its own, as another program would.
void executeRaw(const QString& path, const char* statement)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QCOMPARE(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

int versionOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &pragma, nullptr);
    const int version = sqlite3_step(pragma) == SQLITE_ROW ? sqlite3_column_int(pragma, 0) : -1;
    sqlite3_finalize(pragma);
    sqlite3_close(db);
    return version;
}

} // namespace

// One writer per database file: the lock an organiser holds for its session, the tools that refuse to write
// under it, a file replaced under an open connection, and a file of a newer schema.
class TestFileLock : public QObject
{
    Q_OBJECT

private slots:
    // A re-key under a running organiser would swap the file away from under it, and its later saves with it.
    void theReKeyLeavesAFileAnOrganiserHoldsAsItIs()
    {
        TestFolder folder;
        OrganiserProcess organiser(folder.path());
        QVERIFY(organiser.holdsTheFile());
        const Run refused = runTool(QStringLiteral("varnadesk-setup"), {folder.path(), "--rekey"}, "\nsecret\n");
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("is open in process %1 (varnadesk) on ").arg(organiser.pid())),
                 qPrintable(refused.err));
        QVERIFY(readBytes(folder.databasePath()).startsWith(kPlainHeader));

        // The kernel lets go of a killed organiser's lock: it never blocks the next re-key.
        organiser.kill();
        const Run done = runTool(QStringLiteral("varnadesk-setup"), {folder.path(), "--rekey"}, "\nsecret\n");
        QVERIFY2(done.status == 0, qPrintable(done.err));
        QVERIFY(!readBytes(folder.databasePath()).startsWith(kPlainHeader));
    }

    void anImportLeavesAFileAnOrganiserHoldsAsItIs()
    {
        TestFolder folder;
        folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Friends"}});
        const QString cards = folder.filePath(QStringLiteral("in.vcf"));
        writeBytes(cards, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\nEND:VCARD\r\n");
        const QStringList import{folder.path(), "import-vcard", cards, "--book", "Friends"};
        OrganiserProcess organiser(folder.path());
        QVERIFY(organiser.holdsTheFile());
        const Run refused = runTool(QStringLiteral("varnadesk-exchange"), import, {});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("is open in process %1 (varnadesk) on ").arg(organiser.pid())),
                 qPrintable(refused.err));
        QCOMPARE(folder.count(QStringLiteral("Addresses"), QStringLiteral("LASTNAME = 'Lee'")), 0);

        organiser.kill();
        const Run done = runTool(QStringLiteral("varnadesk-exchange"), import, {});
        QVERIFY2(done.status == 0, qPrintable(done.err));
        QCOMPARE(folder.count(QStringLiteral("Addresses"), QStringLiteral("LASTNAME = 'Lee'")), 1);
    }

    // Within one process each holder has a descriptor of its own, so a second one is refused too, and the
    // first one's going frees the file.
    void theLockNamesItsHolderAndGoesWithIt()
    {
        TestFolder folder;
        QString holder;
        auto first = FileLock::take(folder.path(), holder);
        QVERIFY(first);
        QVERIFY(holder.isEmpty());
        QCOMPARE(readBytes(FileLock::pathIn(folder.path())).split('\n').first(),
                 QByteArray::number(QCoreApplication::applicationPid()));
        QVERIFY(!FileLock::take(folder.path(), holder));
        QVERIFY2(
            holder.startsWith(QStringLiteral("process %1 (tst_file_lock) on ").arg(QCoreApplication::applicationPid())),
            qPrintable(holder));
        const QString rekeyed =
            rekeyDatabase(folder.path(), {}, QStringLiteral("secret"), QDateTime::currentDateTime());
        QVERIFY2(rekeyed.contains(holder), qPrintable(rekeyed));
        first.reset();
        QVERIFY(FileLock::take(folder.path(), holder));
    }

    void aReplacedFileIsNamedAtTheNextReadOrSave_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("save") << QStringLiteral("INSERT INTO NoteBook (NoteBookName) VALUES ('Lost')");
        QTest::newRow("read") << QStringLiteral("SELECT count(*) FROM NoteBook");
    }

    // Another program writes a copy beside the file and swaps it in, as a re-key of an older version did.
    void aReplacedFileIsNamedAtTheNextReadOrSave()
    {
        QFETCH(QString, statement);
        TestFolder folder;
        QString error;
        const auto connection = DatabaseConnection::open(folder.connectionText(), error);
        QVERIFY2(connection, qPrintable(error));
        QVERIFY(SqlStatement(*connection, QStringLiteral("SELECT count(*) FROM NoteBook")).run());
        const QString copy = folder.filePath(QStringLiteral("copy.Mdb"));
        QVERIFY(QFile::copy(folder.databasePath(), copy));
        QCOMPARE(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(folder.databasePath()).constData()),
                 0);

        SqlStatement after(*connection, statement);
        QVERIFY(!after.run());
        QVERIFY2(after.error().contains(QStringLiteral("was replaced or removed by another program")),
                 qPrintable(after.error()));
        QCOMPARE(after.failure().fault, DatabaseFault::InUse);
        QVERIFY(!DatabaseConnection::open(folder.connectionText(), error));
        QVERIFY2(error.contains(QStringLiteral("close the organiser and start it again")), qPrintable(error));
    }

    void theSetUpWritesItsSchemaVersion()
    {
        TestFolder folder;
        QCOMPARE(versionOf(folder.databasePath()), schema::kVersion);
    }

    // A newer program may have changed what its tables mean: this one reads the file and writes nothing.
    void aFileOfANewerSchemaIsReadButNeverWritten()
    {
        TestFolder folder;
        executeRaw(folder.databasePath(), "INSERT INTO NoteBook (NoteBookName) VALUES ('Kept')");
        executeRaw(folder.databasePath(),
                   QByteArray("PRAGMA user_version = " + QByteArray::number(schema::kVersion + 1)).constData());
        QString error;
        const auto connection = DatabaseConnection::open(folder.connectionText(), error);
        QVERIFY2(connection, qPrintable(error));
        QVERIFY(connection->newerSchema());
        SqlStatement read(*connection, QStringLiteral("SELECT NoteBookName FROM NoteBook"));
        QVERIFY(read.nextRow());
        QCOMPARE(read.text(0), QStringLiteral("Kept"));

        SqlStatement save(*connection, QStringLiteral("UPDATE NoteBook SET NoteBookName = 'Changed'"));
        QVERIFY(!save.run());
        QVERIFY2(save.error().contains(QStringLiteral("made by a newer version of Varnadesk")),
                 qPrintable(save.error()));
        const QString rekeyed =
            rekeyDatabase(folder.path(), {}, QStringLiteral("secret"), QDateTime::currentDateTime());
        QVERIFY2(rekeyed.contains(QStringLiteral("newer version")), qPrintable(rekeyed));
        QVERIFY(readBytes(folder.databasePath()).startsWith(kPlainHeader));
        QVERIFY(readBytes(folder.databasePath()).contains("Kept"));
        QVERIFY(!readBytes(folder.databasePath()).contains("Changed"));
    }
};

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_file_lock.moc"
