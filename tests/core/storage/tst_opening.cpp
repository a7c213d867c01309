/*
 * Checks what DataSet::open reports when the file is missing, not a database, empty, protected,
 * opened with the wrong password, or lacking a table or column. It also checks that a protected
 * file's bytes hide its text and that a DataSet stays usable after a failed open.
 * failuresSayWhatIsWrong builds each case in a QTemporaryDir from the name in its setup column,
 * opens the given table, and checks that the error contains the expected phrase. openError is the
 * shared helper: it returns an empty string when opening succeeds and the DataSet's last error
 * otherwise.
 */
#include "TestFolder.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"

#include <QRandomGenerator>
#include <QTest>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

namespace {

QString openError(const QString& connectionText, const QString& table = QStringLiteral("AddrBook"))
{
    DataSet rows;
    rows.setConnectionString(connectionText);
    rows.setTableName(table);
    return rows.open() ? QString() : rows.lastError();
}

// A database that an older or foreign tool made without one of our columns.
// Bytes that look like a protected file: whole pages of noise.
QByteArray randomPages()
{
    // 8192 bytes are filled as 2048 quint32 values. The fixed seed gives the same bytes on every
    // run.
    QByteArray bytes(8192, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// Opening creates the file when it is absent. The result of the statement is not checked.
void createTableWithout(const QString& path, const char* createStatement)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, createStatement, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

// What opening a table says when the file is missing, foreign, protected or incomplete.
class TestOpening : public QObject
{
    Q_OBJECT

private slots:
    void failuresSayWhatIsWrong_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "missing"
                                      << "AddrBook"
                                      << "cannot be found";
        QTest::newRow("text file") << "text"
                                   << "AddrBook"
                                   << "is not a database";
        QTest::newRow("empty file") << "empty"
                                    << "AddrBook"
                                    << "is empty";
        QTest::newRow("protected, no password") << "protected"
                                                << "AddrBook"
                                                << "is protected by a password";
        QTest::newRow("wrong password") << "wrong password"
                                        << "AddrBook"
                                        << "password for the database file";
        QTest::newRow("random pages, with a password") << "random"
                                                       << "AddrBook"
                                                       << "or the file is not a database or is damaged";
        QTest::newRow("missing table") << "missing table"
                                       << "AddrType"
                                       << "The table AddrType is missing";
        QTest::newRow("missing column") << "missing column"
                                        << "AddrBook"
                                        << "The column Comments is missing from the table AddrBook";
    }

    void failuresSayWhatIsWrong()
    {
        QFETCH(QString, setup);
        QFETCH(QString, table);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tolvamer.Mdb"));
        // By default the connection carries no password.
        QString connection = BaseConnectionString(path, dir.path());
        QScopedPointer<TestFolder> folder;
        if (setup == u"text" || setup == u"empty" || setup == u"random") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The "empty" case writes no bytes, so the file exists with size zero.
            file.write(setup == u"text" ? QByteArray(4096, 'x') : setup == u"random" ? randomPages() : QByteArray());
            if (setup == u"random") {
                // With a password given, the random bytes are read as if they were a protected
                // file, so the message must also allow that the file is not a database or is
                // damaged.
                connection = LoginConnectionString(QStringLiteral("any"), QStringLiteral("Admin"), path, dir.path());
            }
        } else if (setup == u"protected" || setup == u"wrong password") {
            // The real file is protected with the password "right". The two cases then open it
            // with no password or with a wrong one.
            folder.reset(new TestFolder(QStringLiteral("right")));
            connection = setup == u"protected" ? BaseConnectionString(folder->databasePath(), folder->path())
                                               : LoginConnectionString(QStringLiteral("wrong"), QStringLiteral("Admin"),
                                                                       folder->databasePath(), folder->path());
        } else if (setup == u"missing table") {
            // The file holds only AddrBook, and the case opens AddrType.
            createTableWithout(path, "CREATE TABLE AddrBook (ID INTEGER PRIMARY KEY)");
        } else if (setup == u"missing column") {
            // Every column listed is present except Comments, so the message must name that one
            // column.
            createTableWithout(path, "CREATE TABLE AddrBook (ID INTEGER PRIMARY KEY, AddrBookName TEXT, "
                                     "AddrBookDesc TEXT, AddrBookIcon TEXT, DateCreated TEXT, DateUpdated TEXT)");
        }
        const QString error = openError(connection, table);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void aProtectedFileOpensOnlyWithItsPasswordAndHidesItsText()
    {
        TestFolder folder(QStringLiteral("correct horse"));
        folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Secret Society"}});
        const QByteArray before = folder.readFile(QStringLiteral("Tolvamer.Mdb"));
        // Neither the row's text, the table's name nor the standard plain header appears among the
        // file's bytes.
        QVERIFY(!before.contains("Secret Society"));
        QVERIFY(!before.contains("AddrBook"));
        QVERIFY(!before.startsWith("SQLite format 3"));

        const QString wrong = LoginConnectionString(QStringLiteral("guess"), QStringLiteral("Admin"),
                                                    folder.databasePath(), folder.path());
        QVERIFY(!openError(wrong).isEmpty());
        // A failed open with the wrong password leaves the file's bytes unchanged.
        QCOMPARE(folder.readFile(QStringLiteral("Tolvamer.Mdb")), before);

        DataSet books;
        books.setConnectionString(folder.connectionText());
        books.setTableName(QStringLiteral("AddrBook"));
        QVERIFY2(books.open(), qPrintable(books.lastError()));
        QCOMPARE(books.text(QStringLiteral("AddrBookName")), QStringLiteral("Secret Society"));
    }

    void aFailedOpenLeavesTheDataSetUsable()
    {
        TestFolder folder;
        folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}});
        DataSet books;
        // Points the DataSet at a file that does not exist in the folder.
        books.setConnectionString(BaseConnectionString(folder.filePath(QStringLiteral("Nothing.Mdb")), folder.path()));
        books.setTableName(QStringLiteral("AddrBook"));
        QVERIFY(!books.open());
        QVERIFY(!books.isOpen());
        QVERIFY(!books.next());
        QVERIFY(!books.append());
        // The failed open did not create the missing file.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Nothing.Mdb"))));

        // The same DataSet, given a good connection text, opens normally and finds the one row.
        books.setConnectionString(folder.connectionText());
        QVERIFY2(books.open(), qPrintable(books.lastError()));
        QCOMPARE(books.recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOpening)
#include "tst_opening.moc"
