/*
 * Runs the setup tool as the installer does, against temporary folders and against paths it cannot
 * use. After a successful run, the test opens the new `Tolvamer.Mdb` with a connection carrying no
 * password, compares each table's declared columns with `schema::tables()`, and counts the tables
 * and indexes. Further tests check that the address order is served by an index, that an existing
 * file is left alone, which message each unusable folder gives, and that usage errors end with
 * code 2. Standard input is closed at once, so a tool waiting for a password sees end of input
 * instead of hanging.
 */
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "core/storage/Schema.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// How a run of the tool went: whether it started and ran to its end, its exit code then, and what it wrote.
struct Run
{
    // Set to false when the process did not start, did not finish within 60 seconds, or crashed.
    // In those cases the exit code is -1 and the output holds the process's error string.
    bool ranToItsEnd;
    int exitCode;
    QString output;
};

Run runSetup(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("VARNADESK_SETUP"), arguments);
    const bool started = process.waitForStarted(60000);
    process.closeWriteChannel(); // a tool that reads a password finds none
    // Checking the exit status counts a crash as not having run to its end, even though it did
    // finish.
    const bool finished = started && process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return {finished, finished ? process.exitCode() : -1, finished ? output : process.errorString()};
}

} // namespace

// The setup tool, run as the installer runs it.
class TestSetupTool : public QObject
{
    Q_OBJECT

private slots:
    void laysDownEveryTableColumnAndIndex()
    {
        QTemporaryDir dir;
        const Run run = runSetup({dir.path()});
        QVERIFY2(run.ranToItsEnd, qPrintable(run.output));
        QCOMPARE(run.exitCode, 0);
        QString error;
        auto db = DatabaseConnection::open(
            BaseConnectionString(dir.filePath(QStringLiteral("Tolvamer.Mdb")), dir.path()), error);
        QVERIFY2(db, qPrintable(error));
        for (const schema::Table& table : schema::tables()) {
            SqlStatement info(*db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name));
            QStringList declared;
            while (info.nextRow()) {
                declared << info.value(1).toString() + u' ' + info.value(2).toString();
            }
            QStringList expected;
            for (const schema::Column& column : table.columns) {
                expected << column.name + u' ' + declaredType(column);
            }
            QCOMPARE(declared, expected);
        }
        // `sqlite_sequence` is left out because SQLite creates it by itself for AUTOINCREMENT
        // tables. The tool's own objects are expected to be 8 tables and 9 indexes.
        QCOMPARE(countOf(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"),
                 8);
        QCOMPARE(countOf(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"), 9);
    }

    void usesTheIndexForTheAddressOrder()
    {
        QTemporaryDir dir;
        const Run run = runSetup({dir.path()});
        QVERIFY2(run.ranToItsEnd, qPrintable(run.output));
        QCOMPARE(run.exitCode, 0);
        QString error;
        auto db = DatabaseConnection::open(
            BaseConnectionString(dir.filePath(QStringLiteral("Tolvamer.Mdb")), dir.path()), error);
        // Column 3 of `EXPLAIN QUERY PLAN` holds each step's text. A "TEMP B-TREE" step appears
        // when the ORDER BY needs a separate sort, so its absence shows an index covering the
        // three NOCASE columns in this order.
        SqlStatement plan(*db, QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM Addresses ORDER BY ADBOOKID COLLATE "
                                              "NOCASE, LASTNAME COLLATE NOCASE, FIRSTNAME COLLATE NOCASE"));
        QString steps;
        while (plan.nextRow()) {
            steps += plan.value(3).toString() + u'\n';
        }
        QVERIFY2(!steps.contains(QStringLiteral("TEMP B-TREE")), qPrintable(steps));
    }

    void refusesToOverwriteAnExistingFile()
    {
        QTemporaryDir dir;
        QFile existing(dir.filePath(QStringLiteral("Tolvamer.Mdb")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the user's data");
        existing.close();
        // The existing file holds data the tool did not write. The tool must exit with code 1,
        // name the file as already existing, and leave its bytes as they were.
        const Run run = runSetup({dir.path()});
        QVERIFY2(run.ranToItsEnd, qPrintable(run.output));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("already exists")), qPrintable(run.output));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("the user's data"));
    }

    void reportsFoldersItCannotWrite_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("/no/such/folder") << QStringLiteral("does not exist");
        // These rows rely on Linux paths: `/etc/hostname` is a plain file, and `/proc` is a folder
        // in which no file can be created.
        QTest::newRow("a file") << QStringLiteral("/etc/hostname") << QStringLiteral("is not a folder");
        QTest::newRow("read-only") << QStringLiteral("/proc") << QStringLiteral("Cannot create Tolvamer.Mdb");
    }

    void reportsFoldersItCannotWrite()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const Run run = runSetup({folder});
        QVERIFY2(run.ranToItsEnd, qPrintable(run.output));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
    }

    void explainsItsUsage()
    {
        // Both argument lists, none at all and a folder followed by `--password`, are expected to
        // end with code 2 and to print some explanation.
        for (const QStringList& arguments :
             {QStringList{}, QStringList{QStringLiteral("/tmp"), QStringLiteral("--password")}}) {
            const Run run = runSetup(arguments);
            QVERIFY2(run.ranToItsEnd, qPrintable(run.output));
            QCOMPARE(run.exitCode, 2);
            QVERIFY(!run.output.isEmpty());
        }
    }

private:
    // Gives the type text the tool is expected to declare for a column. `AutoNumber`, `YesNo` and
    // `Integer` all map to INTEGER, and any type not listed falls back to TEXT.
    static QString declaredType(const schema::Column& column)
    {
        switch (column.type) {
        case schema::ColumnType::AutoNumber:
            return QStringLiteral("INTEGER");
        case schema::ColumnType::Text:
            return QStringLiteral("TEXT(%1)").arg(column.length);
        case schema::ColumnType::Double:
            return QStringLiteral("REAL");
        case schema::ColumnType::YesNo:
        case schema::ColumnType::Integer:
            return QStringLiteral("INTEGER");
        default:
            return QStringLiteral("TEXT");
        }
    }

    // Returns the first column of the query's first row as an integer, or -1 when the query yields
    // no row.
    static int countOf(DatabaseConnection& db, const char* sql)
    {
        SqlStatement statement(db, QString::fromLatin1(sql));
        return statement.nextRow() ? statement.value(0).toInt() : -1;
    }
};

QTEST_GUILESS_MAIN(TestSetupTool)
#include "tst_setup_tool.moc"
