/*
 * Checks how the program handles files protected under the earlier and the current key settings,
 * and the setup tool's `--password` and `--rekey` modes. Before each test, `init` lays down a
 * fresh file holding one note, protected with "old pass" under the earlier settings. `runSetup`
 * starts the tool named by `VARNADESK_SETUP` and passes passwords on standard input, one per line.
 * After a rekey, the file must open only with the new password under the current settings, the
 * folder must hold exactly one backup copy, and only `Tolvamer.Mdb` may remain beside it.
 */
#include "KeyedNote.h"

#include "core/storage/Backups.h"
#include "core/storage/CipherSettings.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "core/storage/Schema.h"

// The define comes before the include because `sqlite3.h` reads it when deciding whether to
// declare its codec functions.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records how one run of the tool went; when the process never starts, the exit code is -1 and the
// output is the process's error string.
struct Run
{
    int exitCode;
    QString output;
};

// The input is written and the write channel closed, so the tool reads the given lines and then
// end of input. The wait for it to finish is capped at 60 seconds.
Run runSetup(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(qEnvironmentVariable("VARNADESK_SETUP"), arguments);
    if (!process.waitForStarted()) {
        return {-1, process.errorString()};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// A file with one note, protected as files were before the current key settings.
void layDownEarlierFile(const QString& path, const QByteArray& password)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The key is applied before any table is created, so every page the schema and the note write
    // lands under the earlier settings.
    applyKey(db, password, kEarlierCipher);
    for (const QString& statement : schema::createStatements()) {
        QCOMPARE(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QCOMPARE(sqlite3_exec(db, "INSERT INTO NoteBook (NoteBookName, NoteBookMemo) VALUES ('Keys', 'old settings')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

// Protected files under the current and the earlier key settings, and writing a file anew with a new key.
class TestRekey : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls `init` before every test slot, so each test starts from its own untouched
    // earlier-settings file, whatever the previous test rewrote.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("Tolvamer.Mdb"));
        layDownEarlierFile(m_path, "old pass");
    }

    void aFileUnderTheEarlierSettingsStillOpens()
    {
        // The current settings alone do not open the file, so the successful open below shows the
        // connection falling back to the earlier settings.
        QVERIFY(!noteUnder(m_path, "old pass", kCurrentCipher));
        QString error;
        auto db = DatabaseConnection::open(LoginConnectionString("old pass", {}, m_path, m_dir->path()), error);
        QVERIFY2(db, qPrintable(error));
        // A wrong password fails to open the file, and its error text names the password.
        QVERIFY(!DatabaseConnection::open(LoginConnectionString("wrong", {}, m_path, m_dir->path()), error));
        QVERIFY2(error.contains(QStringLiteral("password")), qPrintable(error));
    }

    void newFilesTakeTheCurrentSettings()
    {
        QTemporaryDir dir;
        // With `--password`, the tool takes the password from standard input, and the output must
        // not echo it back.
        const Run run = runSetup({dir.path(), QStringLiteral("--password")}, "new pass\n");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.output.contains(QStringLiteral("new pass")), qPrintable(run.output));
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(dir.filePath(QStringLiteral("Tolvamer.Mdb"))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        // The file is opened read-only under the current settings; the `count(*)` query succeeds
        // only if the key and the settings match.
        applyKey(db, "new pass", kCurrentCipher);
        QCOMPARE(sqlite3_exec(db, "SELECT count(*) FROM NoteBook", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    void rekeyingWritesTheFileAnewAndKeepsACopy_data()
    {
        QTest::addColumn<QByteArray>("newPassword");
        QTest::newRow("a new password") << QByteArray("new pass");
        QTest::newRow("no password") << QByteArray();
    }

    void rekeyingWritesTheFileAnewAndKeepsACopy()
    {
        QFETCH(QByteArray, newPassword);
        // The input gives the current password, then the new one. For the "no password" row it is
        // "old pass\n\n", an empty second line.
        const Run run = runSetup({m_dir->path(), QStringLiteral("--rekey")}, "old pass\n" + newPassword + '\n');
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(noteUnder(m_path, newPassword, kCurrentCipher), QStringLiteral("old settings"));
        // No generation of the settings opens the rewritten file with the old password.
        for (const CipherSettings& settings : kCipherGenerations) {
            QVERIFY(!noteUnder(m_path, "old pass", settings));
        }
        const QStringList copies = Backups::copiesIn(Backups::folderIn(m_dir->path()));
        QCOMPARE(copies.size(), 1);
        // The copy of the old file is as protected as the new one: under the new password when there is one, else
        // as it was.
        const QByteArray copyPassword = newPassword.isEmpty() ? QByteArray("old pass") : newPassword;
        // For the "no password" row, the copy is checked with "old pass" under `kEarlierCipher`;
        // for "new pass", it is checked with "new pass" under `kCurrentCipher`.
        const CipherSettings& copySettings = newPassword.isEmpty() ? kEarlierCipher : kCurrentCipher;
        QCOMPARE(noteUnder(Backups::folderIn(m_dir->path()) + u'/' + copies[0], copyPassword, copySettings),
                 QStringLiteral("old settings"));
        // `QDir::Hidden` also lists dot files, so no temporary or journal file may be left in the
        // folder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tolvamer.Mdb"});
    }

    void aWrongCurrentPasswordLeavesTheFileAsItWas()
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // A wrong current password gives exit code 1. The file's bytes must match those read
        // before the run, and no other file may appear.
        const Run run = runSetup({m_dir->path(), QStringLiteral("--rekey")}, "wrong\nnew pass\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("does not open with the password given")), qPrintable(run.output));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tolvamer.Mdb"});
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestRekey)
#include "tst_rekey.moc"
