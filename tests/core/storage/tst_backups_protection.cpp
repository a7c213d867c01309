/*
 * Tests that backup copies and related files are protected no less than the database. A copy takes
 * the database file's mode, the Backups and received-attachments folders are 0700, and
 * FileModes::takeModeOf gives a new file its model's mode. rekeyDatabase puts every copy under the
 * new password, while Backups::protectLike removes and names copies the old password does not
 * open. Taking a password away leaves copies unchanged.
 */
#include "KeyedNote.h"
#include "TestFolder.h"

#include "core/mail/ReceivedAttachments.h"
#include "core/storage/Backups.h"
#include "core/storage/CipherSettings.h"
#include "core/storage/FileModes.h"
#include "core/storage/Rekey.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Searched for in a copy's raw bytes; finding it would mean the rows are stored in plain text.
const QByteArray kMarker("Wexford-Lantern-7731");

// The permission bits of PATH, as ls shows them.
mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    // The mask keeps the permission, setuid, setgid and sticky bits. A failed stat gives
    // mode_t(-1), which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList copyPathsIn(const QString& programFolder)
{
    QStringList paths;
    // Full paths, in copiesIn order.
    for (const QString& copy : Backups::copiesIn(Backups::folderIn(programFolder))) {
        paths << QDir(Backups::folderIn(programFolder)).filePath(copy);
    }
    return paths;
}

} // namespace

// Backups are never open to more people than the database file, nor protected less than it.
class TestBackupsProtection : public QObject
{
    Q_OBJECT

private slots:
    void aCopyTakesTheModeOfTheDatabase_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("owner only") << 0600;
        QTest::newRow("owner and group") << 0640;
    }

    void aCopyTakesTheModeOfTheDatabase()
    {
        QFETCH(int, mode);
        TestFolder folder;
        QCOMPARE(::chmod(QFile::encodeName(folder.databasePath()).constData(), mode_t(mode)), 0);
        // Two backups at the same time give two copies, and both are checked.
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        // The folder is 0700 whatever the database's mode.
        QCOMPARE(modeOf(Backups::folderIn(folder.path())), mode_t(0700));
        const QStringList copies = copyPathsIn(folder.path());
        QCOMPARE(copies.size(), 2);
        for (const QString& copy : copies) {
            QCOMPARE(modeOf(copy), mode_t(mode));
        }
    }

    // The re-key's new file is made with the mode of the file it replaces before anything is written into it.
    void aNewFileIsMadeWithTheModeOfItsModel()
    {
        TestFolder folder;
        QCOMPARE(::chmod(QFile::encodeName(folder.databasePath()).constData(), 0600), 0);
        const QString made = folder.filePath(QStringLiteral(".Tolvamer.Mdb.new"));
        // Creates the file empty with mode 0600 before anything is written into it, and returns
        // false when the model is missing.
        QVERIFY(FileModes::takeModeOf(folder.databasePath(), made));
        QCOMPARE(modeOf(made), mode_t(0600));
        QCOMPARE(QFileInfo(made).size(), 0);
        QVERIFY(!FileModes::takeModeOf(folder.filePath(QStringLiteral("Missing.Mdb")), made));
    }

    void receivedAttachmentsGoIntoAFolderOfTheOwnerAlone()
    {
        TestFolder folder;
        const QString attachments = ReceivedAttachments::folderIn(folder.path());
        // The folder's mode is checked after a save into it.
        const auto saved = ReceivedAttachments::save(attachments, QStringLiteral("Letter.txt"), "private");
        QCOMPARE(saved.error, QString());
        QCOMPARE(modeOf(attachments), mode_t(0700));
    }

    // After a re-key that adds or changes the password, every copy holds the same rows under the new password
    // alone, and none shows the rows in plain text.
    void copiesTakeTheNewPassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::newRow("a password added") << QString();
        QTest::newRow("a password changed") << QStringLiteral("old pass");
    }

    void copiesTakeTheNewPassword()
    {
        QFETCH(QString, oldPassword);
        TestFolder folder(oldPassword);
        folder.addRow(QStringLiteral("NoteBook"),
                      {{"NoteBookName", "Kept"}, {"NoteBookMemo", QString::fromLatin1(kMarker)}});
        QCOMPARE(::chmod(QFile::encodeName(folder.databasePath()).constData(), 0600), 0);
        // Made a day earlier. After the re-key there are two copies: this one and one more.
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning.addDays(-1)), QString());
        QString removed;
        // removed stays empty because every copy opens under the old password.
        QCOMPARE(rekeyDatabase(folder.path(), oldPassword, QStringLiteral("n3w;pass"), kMorning, &removed), QString());
        QCOMPARE(removed, QString());
        QCOMPARE(modeOf(folder.databasePath()), mode_t(0600));
        const QStringList copies = copyPathsIn(folder.path());
        QCOMPARE(copies.size(), 2);
        for (const QString& copy : copies) {
            // The marker being absent from the raw bytes means the copy is encrypted.
            QVERIFY(!bytesOf(copy).contains(kMarker));
            QCOMPARE(noteUnder(copy, "n3w;pass", kCurrentCipher), QString::fromLatin1(kMarker));
            // No cipher generation opens the copy with the old password.
            for (const CipherSettings& settings : kCipherGenerations) {
                QVERIFY(!noteUnder(copy, oldPassword.toUtf8(), settings));
            }
            QCOMPARE(modeOf(copy), mode_t(0600));
        }
        // No stray files lie beside the copies.
        QCOMPARE(QDir(Backups::folderIn(folder.path())).entryList(QDir::Files).size(), copies.size());
    }

    // A copy the old password does not open, or that is no database at all, cannot be given the new password:
    // it is removed and named, as is any half-written copy.
    void copiesThatCannotTakeTheNewPasswordAreRemovedAndNamed()
    {
        TestFolder folder;
        folder.addRow(QStringLiteral("NoteBook"),
                      {{"NoteBookName", "Kept"}, {"NoteBookMemo", QString::fromLatin1(kMarker)}});
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        const QDir backups(Backups::folderIn(folder.path()));
        const QString unknownKey = backups.filePath(QStringLiteral("Tolvamer-20261101-090000.Mdb"));
        const QString notADatabase = backups.filePath(QStringLiteral("Tolvamer-20261102-090000.Mdb"));
        // A database under another password, which the folder's empty password cannot open.
        TestFolder other(QStringLiteral("someone else's"));
        QVERIFY(QFile::copy(other.databasePath(), unknownKey));
        QFile text(notADatabase);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Notes: " + kMarker);
        text.close();
        // Begins like a database file but is half-written, as its suffix marks.
        QFile half(backups.filePath(QStringLiteral("Tolvamer-20261212-091500.Mdb.partial")));
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write(QByteArray("SQLite format 3") + kMarker);
        half.close();

        // The old password is empty, as the folder was made without one.
        const QString said = Backups::protectLike(folder.path(), QString(), QStringLiteral("n3w"));
        QVERIFY2(said.contains(unknownKey) && said.contains(notADatabase) && said.contains(QStringLiteral("removed")),
                 qPrintable(said));
        // Only the real copy stays, now under the new password.
        QCOMPARE(backups.entryList(QDir::Files), QStringList{"Tolvamer-20261212-081500.Mdb"});
        QCOMPARE(noteUnder(backups.filePath(QStringLiteral("Tolvamer-20261212-081500.Mdb")), "n3w", kCurrentCipher),
                 QString::fromLatin1(kMarker));
    }

    // Taking the password away leaves each copy as it is: it is still protected at least as well as the file.
    void copiesStayAsTheyAreWhenThePasswordIsTakenAway()
    {
        TestFolder folder(QStringLiteral("old pass"));
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        const QString copy = copyPathsIn(folder.path()).constFirst();
        const QByteArray before = bytesOf(copy);
        // The copy's bytes are unchanged, so it stays under the old password.
        QCOMPARE(Backups::protectLike(folder.path(), QStringLiteral("old pass"), QString()), QString());
        QCOMPARE(bytesOf(copy), before);
    }

private:
    // Fixed time that names the copies.
    const QDateTime kMorning{QDate(2026, 12, 12), QTime(8, 15)};
};

QTEST_GUILESS_MAIN(TestBackupsProtection)
#include "tst_backups_protection.moc"
