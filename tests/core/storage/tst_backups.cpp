/*
 * Tests Backups. backUp copies the database into folderIn of the program folder under a name built
 * from the time given, and backUpOncePerDay makes at most one copy a day. copiesIn lists the
 * copies in name order, which is time order, and only the newest Backups::kKept stay.
 * FileCheck::damageOf, which a write runs first, is tested too, and TestFolder gives each test a
 * fresh database that addNotes and damageMiddlePage fill and damage.
 */
#include "FileDamage.h"
#include "TestFolder.h"

#include "core/storage/Backups.h"
#include "core/storage/CipherSettings.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "core/storage/FileCheck.h"

// Defined before the include so that sqlite3.h declares its encryption-key functions.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTest>

// The daily copies of the database file in the program folder's Backups/ folder.
class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void aCopyOpensWithTheSamePasswordAndHoldsTheRows_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("unprotected") << QString();
        // A semicolon and braces in this password check that the connection text carries it whole.
        QTest::newRow("protected") << QStringLiteral("s3cret;{x}");
    }

    void aCopyOpensWithTheSamePasswordAndHoldsTheRows()
    {
        QFETCH(QString, password);
        TestFolder folder(password);
        folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "O'Brien"}, {"NoteBookMemo", "kept"}});
        // The copy's name comes from the time passed in, to the second.
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        const QString copy = Backups::folderIn(folder.path()) + QStringLiteral("/Tolvamer-20261212-081500.Mdb");
        QCOMPARE(Backups::copiesIn(Backups::folderIn(folder.path())), QStringList{"Tolvamer-20261212-081500.Mdb"});
        QString error;
        auto db = DatabaseConnection::open(
            LoginConnectionString(password, QStringLiteral("Administrator"), copy, folder.path()), error);
        QVERIFY2(db, qPrintable(error));
        SqlStatement memo(*db, QStringLiteral("SELECT NoteBookMemo FROM NoteBook WHERE NoteBookName = 'O''Brien'"));
        QVERIFY(memo.nextRow());
        QCOMPARE(memo.text(0), QStringLiteral("kept"));
        // Without the password the copy does not open, so it is encrypted like the file it came
        // from.
        if (!password.isEmpty()) {
            QVERIFY(!DatabaseConnection::open(BaseConnectionString(copy, folder.path()), error));
        }
    }

    void theNewestSevenAreKeptAndADayGetsOneCopy()
    {
        TestFolder folder;
        const QString backups = Backups::folderIn(folder.path());
        QStringList made;
        // Nine days with two calls each, an hour apart. The second call of a day makes no copy,
        // and of the nine copies the first two are dropped, leaving days three to nine.
        for (int day = 1; day <= 9; ++day) {
            const QDateTime start(QDate(2026, 11, day), QTime(9, 0));
            QCOMPARE(Backups::backUpOncePerDay(folder.connectionText(), folder.path(), start), QString());
            QCOMPARE(Backups::backUpOncePerDay(folder.connectionText(), folder.path(), start.addSecs(3600)), QString());
            made << QStringLiteral("Tolvamer-202611%1-090000.Mdb").arg(day, 2, 10, QChar(u'0'));
        }
        QCOMPARE(Backups::copiesIn(backups), made.mid(2));
        // No half-written .partial file is left behind.
        QVERIFY(QDir(backups).entryList({QStringLiteral("*.partial")}, QDir::Files).isEmpty());
    }

    void aFolderThatCannotBeWrittenIsSaid()
    {
        TestFolder folder;
        // A plain file named Backups stands where the folder would go; it must be reported and
        // left untouched.
        folder.writeFile(QStringLiteral("Backups"), "a file where the folder should be");
        const QString error = Backups::backUp(folder.connectionText(), folder.path(), kMorning);
        QVERIFY2(error.contains(QStringLiteral("cannot be written")), qPrintable(error));
        QCOMPARE(folder.readFile(QStringLiteral("Backups")), QByteArray("a file where the folder should be"));
    }

    // A damaged file is not copied, no whole copy makes way for it, and the message names the newest whole copy,
    // passing over a copy that is itself damaged.
    void aDamagedFileKeepsEveryWholeCopy_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("unprotected") << QString();
        QTest::newRow("protected") << QStringLiteral("s3cret");
    }

    void aDamagedFileKeepsEveryWholeCopy()
    {
        QFETCH(QString, password);
        TestFolder folder(password);
        // 400 notes give the file enough pages to have a middle page to damage.
        addNotes(folder.databasePath(), password.toUtf8(), 400);
        const QString backups = Backups::folderIn(folder.path());
        QVERIFY(QDir().mkpath(backups));
        QStringList whole;
        // The folder is filled by hand to kKept whole copies, one a day.
        for (int day = 1; day <= Backups::kKept; ++day) {
            whole << QStringLiteral("Tolvamer-202611%1-090000.Mdb").arg(day, 2, 10, QChar(u'0'));
            QVERIFY(QFile::copy(folder.databasePath(), QDir(backups).filePath(whole.last())));
        }
        damageMiddlePage(QDir(backups).filePath(whole.last()));
        damageMiddlePage(folder.databasePath());

        // On a new day with a full folder, the damaged file is not copied and no old copy is
        // removed to make room.
        const QString error = Backups::backUpOncePerDay(folder.connectionText(), folder.path(),
                                                        QDateTime(QDate(2026, 11, 8), QTime(9, 0)));
        QVERIFY2(error.contains(QStringLiteral("is damaged")), qPrintable(error));
        // With seven kept, whole[5] is the copy just before the damaged last one.
        QVERIFY2(error.contains(QStringLiteral("The newest whole backup is ") + QDir(backups).filePath(whole[5])),
                 qPrintable(error));
        QCOMPARE(Backups::copiesIn(backups), whole);
        // Nothing else, not even a partial file, is in the folder.
        QCOMPARE(QDir(backups).entryList(QDir::Files), whole);
    }

    // What a write into the file checks first: a whole file passes, a damaged one is named as damaged.
    void aFileIsCheckedBeforeItIsWritten_data() { aDamagedFileKeepsEveryWholeCopy_data(); }

    void aFileIsCheckedBeforeItIsWritten()
    {
        QFETCH(QString, password);
        TestFolder whole(password);
        addNotes(whole.databasePath(), password.toUtf8(), 400);
        // An empty result means the file is whole.
        QCOMPARE(FileCheck::damageOf(whole.connectionText()), QString());
        TestFolder damaged(password);
        addNotes(damaged.databasePath(), password.toUtf8(), 400);
        damageMiddlePage(damaged.databasePath());
        const QString damage = FileCheck::damageOf(damaged.connectionText());
        QVERIFY2(damage.startsWith(QStringLiteral("The database file %1 is damaged: ").arg(damaged.databasePath())),
                 qPrintable(damage));
    }

    // Copies made within one second each get a name of their own, later ones after earlier ones, and the newest
    // seven of them are kept.
    void copiesOfOneSecondAreAllKeptInOrder()
    {
        TestFolder folder;
        const QString backups = Backups::folderIn(folder.path());
        // All nine copies share kMorning, so the ones kept carry numbered suffixes, _04 to _09 for
        // the fourth to the ninth.
        for (int copy = 1; copy <= 9; ++copy) {
            folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", QStringLiteral("Note %1").arg(copy)}});
            QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        }
        // One second later the name has no suffix and sorts after every suffixed name of the
        // second before.
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning.addSecs(1)), QString());
        QStringList expected;
        for (int copy = 4; copy <= 9; ++copy) {
            expected << QStringLiteral("Tolvamer-20261212-081500_%1.Mdb").arg(copy, 2, 10, QChar(u'0'));
        }
        expected << QStringLiteral("Tolvamer-20261212-081501.Mdb");
        QCOMPARE(Backups::copiesIn(backups), expected);
        QList<int> notesHeld;
        for (const QString& name : expected) {
            QString error;
            auto copy =
                DatabaseConnection::open(BaseConnectionString(QDir(backups).filePath(name), folder.path()), error);
            QVERIFY2(copy, qPrintable(error));
            SqlStatement notes(*copy, QStringLiteral("SELECT count(*) FROM NoteBook WHERE NoteBookName LIKE 'Note %'"));
            QVERIFY(notes.nextRow());
            notesHeld << notes.text(0).toInt();
        }
        // Each copy holds the notes present when it was made. The last also holds nine, as nothing
        // was added before it.
        QCOMPARE(notesHeld, (QList<int>{4, 5, 6, 7, 8, 9, 9}));
    }

private:
    // Fixed time that names the copies.
    const QDateTime kMorning{QDate(2026, 12, 12), QTime(8, 15)};
};

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
