#include "TestFolder.h"

#include "core/storage/Backups.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"

#include <QDir>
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
        QTest::newRow("protected") << QStringLiteral("s3cret;{x}");
    }

    void aCopyOpensWithTheSamePasswordAndHoldsTheRows()
    {
        QFETCH(QString, password);
        TestFolder folder(password);
        folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "O'Brien"}, {"NoteBookMemo", "kept"}});
        QCOMPARE(Backups::backUp(folder.connectionText(), folder.path(), kMorning), QString());
        const QString copy = Backups::folderIn(folder.path()) + QStringLiteral("/Tolvamer-20261212-081500.Mdb");
        QCOMPARE(Backups::copiesIn(Backups::folderIn(folder.path())), QStringList{"Tolvamer-20261212-081500.Mdb"});
        QString error;
        auto db = DatabaseConnection::open(LoginConnectionString(password, QStringLiteral("Administrator"), copy,
                                                                 folder.path()),
                                           error);
        QVERIFY2(db, qPrintable(error));
        SqlStatement memo(*db, QStringLiteral("SELECT NoteBookMemo FROM NoteBook WHERE NoteBookName = 'O''Brien'"));
        QVERIFY(memo.nextRow());
        QCOMPARE(memo.text(0), QStringLiteral("kept"));
        if (!password.isEmpty()) {
            QVERIFY(!DatabaseConnection::open(BaseConnectionString(copy, folder.path()), error));
        }
    }

    void theNewestSevenAreKeptAndADayGetsOneCopy()
    {
        TestFolder folder;
        const QString backups = Backups::folderIn(folder.path());
        QStringList made;
        for (int day = 1; day <= 9; ++day) {
            const QDateTime start(QDate(2026, 11, day), QTime(9, 0));
            QCOMPARE(Backups::backUpOncePerDay(folder.connectionText(), folder.path(), start), QString());
            QCOMPARE(Backups::backUpOncePerDay(folder.connectionText(), folder.path(), start.addSecs(3600)), QString());
            made << QStringLiteral("Tolvamer-202611%1-090000.Mdb").arg(day, 2, 10, QChar(u'0'));
        }
        QCOMPARE(Backups::copiesIn(backups), made.mid(2));
        QVERIFY(QDir(backups).entryList({QStringLiteral("*.partial")}, QDir::Files).isEmpty());
    }

    void aFolderThatCannotBeWrittenIsSaid()
    {
        TestFolder folder;
        folder.writeFile(QStringLiteral("Backups"), "a file where the folder should be");
        const QString error = Backups::backUp(folder.connectionText(), folder.path(), kMorning);
        QVERIFY2(error.contains(QStringLiteral("cannot be written")), qPrintable(error));
        QCOMPARE(folder.readFile(QStringLiteral("Backups")), QByteArray("a file where the folder should be"));
    }

private:
    const QDateTime kMorning{QDate(2026, 12, 12), QTime(8, 15)};
};

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
