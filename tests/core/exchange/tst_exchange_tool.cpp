#include "TestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// varnadesk-exchange from the command line: its exit status, its messages, and a protected database.
class TestExchangeTool : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };

    // The tool is built beside the setup tool the suite is given.
    static Run run(const QStringList& arguments, const QByteArray& input = {})
    {
        const QString tool = QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath("varnadesk-exchange");
        QProcess process;
        process.start(tool, arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000)) {
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void exportsAndImportsAddressesAndSchedules()
    {
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        folder.addRow("Schedule", {{"ScheduleName", "Work"}});
        folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        folder.addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                         {"ScheduleDate", "20120305"},
                                         {"ScheduleBeginTime", "9:15 Am"},
                                         {"ScheduleEndTime", "10:00 Am"},
                                         {"ScheduleEvent", "Meeting"}});
        int rows = 1;
        for (const QString& kind : {QStringLiteral("vcard"), QStringLiteral("csv")}) {
            const QString file = folder.filePath("out." + kind);
            Run result = run({folder.path(), "export-" + kind, file, "--book", "Friends"});
            QCOMPARE(result.status, 0);
            QCOMPARE(result.out, QStringLiteral("%1 written.\n").arg(rows));
            result = run({folder.path(), "import-" + kind, file, "--book", "Friends"});
            QCOMPARE(result.status, 0);
            rows *= 2;
        }
        QCOMPARE(folder.count("Addresses", "LASTNAME = 'Lee' AND FIRSTNAME = 'Ann'"), 4);
        const QString ics = folder.filePath("out.ics");
        QCOMPARE(run({folder.path(), "export-ics", ics}).status, 0);
        QCOMPARE(run({folder.path(), "import-ics", ics, "--schedule", "Work"}).status, 0);
        QCOMPARE(folder.count("ScheduleDetail", "ScheduleBeginTime = '9:15 Am' AND ScheduleEvent = 'Meeting'"), 2);
    }

    // --skip-duplicates leaves out the addresses the book already holds and names them; without it an import adds
    // every address again, as it always has.
    void skipDuplicatesLeavesOutWhatTheBookHolds_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("label");
        QTest::newRow("vCard") << "import-vcard"
                               << QByteArray("BEGIN:VCARD\nN:Lee;Ann;;;\nEMAIL:ann@example.com\nEND:VCARD\n")
                               << "card 1 (Ann Lee)";
        QTest::newRow("CSV") << "import-csv" << QByteArray("LASTNAME,FIRSTNAME,ADEMAIL1\r\nLee,Ann,ann@example.com\r\n")
                             << "line 2 (Ann Lee)";
    }

    void skipDuplicatesLeavesOutWhatTheBookHolds()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, file);
        QFETCH(QString, label);
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        folder.addRow(
            "Addresses",
            {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}, {"ADEMAIL1", "ann@example.com"}});
        folder.writeFile("in", file);
        const QStringList arguments{folder.path(), command, folder.filePath("in"), "--book", "Friends"};
        const Run skipped = run(arguments + QStringList{"--skip-duplicates"});
        QCOMPARE(skipped.status, 0);
        QCOMPARE(skipped.out, "0 written.\n1 already in the book, not added again:\n  " + label + "\n");
        QCOMPARE(folder.count("Addresses"), 1);
        const Run added = run(arguments);
        QCOMPARE(added.status, 0);
        QCOMPARE(added.out, QStringLiteral("1 written.\n"));
        QCOMPARE(folder.count("Addresses", "LASTNAME = 'Lee' AND FIRSTNAME = 'Ann' AND ADEMAIL1 = 'ann@example.com'"),
                 2);
    }

    void failuresSayWhyAndExitNonZero_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing book") << QStringList{"import-vcard", "in.vcf", "--book", "Nobody"} << 1
                                      << "varnadesk-exchange: There is no address book named \"Nobody\".\n";
        QTest::newRow("unreadable file") << QStringList{"import-vcard", "junk.vcf", "--book", "Friends"} << 1
                                         << "Line 1 lies outside a card";
        QTest::newRow("import without a book")
            << QStringList{"import-csv", "in.csv"} << 2 << "Usage: varnadesk-exchange";
        QTest::newRow("unknown command") << QStringList{"export-pdf", "out.pdf"} << 2 << "Usage: varnadesk-exchange";
        QTest::newRow("unknown version") << QStringList{"export-vcard", "out.vcf", "--version", "2.1"} << 2 << "Usage:";
    }

    void failuresSayWhyAndExitNonZero()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        folder.writeFile("in.vcf", "BEGIN:VCARD\nN:Lee;Ann;;;\nEND:VCARD\n");
        folder.writeFile("junk.vcf", "TITLE:nothing\n");
        QDir::setCurrent(folder.path());
        const Run result = run(QStringList{folder.path()} + arguments);
        QCOMPARE(result.status, status);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(folder.count("Addresses"), 0);
    }

    // A protected file takes its password from standard input, never from the command line.
    void protectedDatabaseReadsThePasswordFromInput()
    {
        TestFolder folder(QStringLiteral("s3cret;{x}"));
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        folder.writeFile("in.vcf", "BEGIN:VCARD\nN:Lee;Ann;;;\nEND:VCARD\n");
        const QStringList arguments{folder.path(), "import-vcard", folder.filePath("in.vcf"),
                                    "--book",      "Friends",      "--password"};
        const Run wrong = run(arguments, "wrong\n");
        QCOMPARE(wrong.status, 1);
        QVERIFY2(wrong.err.contains("password"), qPrintable(wrong.err));
        const Run right = run(arguments, "s3cret;{x}\n");
        QCOMPARE(right.status, 0);
        QCOMPARE(folder.count("Addresses", "LASTNAME = 'Lee'"), 1);
    }
};

QTEST_GUILESS_MAIN(TestExchangeTool)
#include "tst_exchange_tool.moc"
