#include "FileDamage.h"
#include "TestFolder.h"

#include "core/storage/Backups.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>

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
    static QString tool()
    {
        return QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath("varnadesk-exchange");
    }

    static Run run(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(tool(), arguments);
        return finished(process, input);
    }

    // Runs the tool under the limits a shell sets with LIMITS ("ulimit -v 400000"), in ENVIRONMENT.
    // The tool built without sanitizers beside the suite's own, where the test command built one: its allocator
    // fails as the system's does when memory runs out. Empty when there is none.
    static QString plainTool()
    {
        const QString folder = qEnvironmentVariable("VARNADESK_PLAIN_TOOLS");
        return folder.isEmpty() ? QString() : QDir(folder).filePath("varnadesk-exchange");
    }

    static Run runLimited(const QString& limits, const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                          const QString& program = tool())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QDir::tempPath()); // an earlier test's folder may be gone
        process.start("/bin/sh", QStringList{"-c", limits + " && exec \"$0\" \"$@\"", program} + arguments);
        return finished(process, {});
    }

    // The number of addresses the database in FOLDER holds, read with a connection of its own.
    static int addressesIn(const QString& folder)
    {
        QString error;
        const auto db =
            DatabaseConnection::open(BaseConnectionString(QDir(folder).filePath("Tolvamer.Mdb"), folder), error);
        if (!db) {
            return -1;
        }
        SqlStatement count(*db, "SELECT COUNT(*) FROM Addresses");
        return count.nextRow() ? count.value(0).toInt() : -1;
    }

    static Run finished(QProcess& process, const QByteArray& input)
    {
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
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

    // An import into a file whose pages are damaged is refused before a byte is written: the export's reading
    // would call that file damaged too.
    void anImportLeavesADamagedFileAlone()
    {
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        addNotes(folder.databasePath(), {}, 400);
        damageMiddlePage(folder.databasePath());
        folder.writeFile("in.vcf", "BEGIN:VCARD\nN:Lee;Ann;;;\nEND:VCARD\n");
        const QByteArray before = folder.readFile("Tolvamer.Mdb");
        const Run result = run({folder.path(), "import-vcard", folder.filePath("in.vcf"), "--book", "Friends"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(QStringLiteral("damaged")), qPrintable(result.err));
        QCOMPARE(folder.readFile("Tolvamer.Mdb"), before);
    }

    // A pipe or a device is refused at once with a message: reading a pipe would wait for a writer that never comes,
    // and a device such as /dev/zero never ends.
    void pipesAndDevicesAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file"); // a pipe made in the folder, or a device
        QTest::newRow("pipe, vCard") << "import-vcard"
                                     << "pipe";
        QTest::newRow("pipe, iCalendar") << "import-ics"
                                         << "pipe";
        QTest::newRow("device, CSV") << "import-csv"
                                     << "/dev/zero";
    }

    void pipesAndDevicesAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        folder.addRow("Schedule", {{"ScheduleName", "Work"}});
        const bool device = file.startsWith(u'/');
        const QString path = device ? file : folder.filePath(file);
        if (!device) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        const Run result = run({folder.path(), command, path, "--book", "Friends", "--schedule", "Work"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(path + " is not a file but a pipe, socket or device"), qPrintable(result.err));
        QCOMPARE(folder.count("Addresses") + folder.count("ScheduleDetail"), 0);
    }

    // Events nested 500,000 deep would make the parser's freeing recurse once per level and run out of stack after
    // the import was stored. They are refused before the parser sees them: the tool says why, fails, and stores
    // nothing, not even the whole event before them.
    void deeplyNestedCalendarIsRefused()
    {
        TestFolder folder;
        folder.addRow("Schedule", {{"ScheduleName", "Work"}});
        constexpr int kDepth = 500000;
        folder.writeFile("deep.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20120305T090000\r\nSUMMARY:Fine\r\n"
                                     "END:VEVENT\r\n" +
                                         QByteArray("BEGIN:VEVENT\r\n").repeated(kDepth) +
                                         QByteArray("END:VEVENT\r\n").repeated(kDepth) + "END:VCALENDAR\r\n");
        const Run result = run({folder.path(), "import-ics", folder.filePath("deep.ics"), "--schedule", "Work"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("line 21 nests components more than 16 deep."), qPrintable(result.err));
        QCOMPARE(folder.count("ScheduleDetail"), 0);
    }

    // When the database cannot be written the message names the write that failed, not the card that happened to
    // come first, and nothing is stored. A full disk is a small one mounted for the test where that is allowed (as
    // root); a file size limit fails the same writes everywhere.
    void failedWritesNameTheDiskNotACard_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("message");
        QTest::newRow("full disk") << true << "cannot be written: the disk is full. Nothing was imported";
        QTest::newRow("file size limit") << false << "cannot be written (disk I/O error). Nothing was imported.";
    }

    void failedWritesNameTheDiskNotACard()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, message);
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        folder.writeFile("in.vcf", QByteArray("BEGIN:VCARD\nN:Lee;Ann;;;\nEND:VCARD\n").repeated(3));
        const QString disk = folder.filePath("disk");
        const QByteArray target = QFile::encodeName(disk);
        const auto unmount = qScopeGuard([&] { ::umount2(target.constData(), MNT_DETACH); });
        QString limits = "trap '' XFSZ && ulimit -f 4"; // the journal's header fits, its first page does not
        if (fullDisk) {
            // Room for the database and one page more: the journal of the first card does not fit.
            const qint64 room = (QFileInfo(folder.databasePath()).size() / 4096 + 2) * 4096;
            QVERIFY(QDir().mkdir(disk));
            const QByteArray options = "size=" + QByteArray::number(room);
            if (::mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) != 0) {
                QSKIP("A small disk cannot be mounted here (it needs root); the file size limit fails writes instead.");
            }
            QVERIFY(QFile::copy(folder.databasePath(), disk + "/Tolvamer.Mdb"));
            limits = "true";
        }
        const QString database = fullDisk ? disk : folder.path();
        const Run result =
            runLimited(limits, {database, "import-vcard", folder.filePath("in.vcf"), "--book", "Friends"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY2(!result.err.contains("card"), qPrintable(result.err));
        QCOMPARE(addressesIn(database), 0);
    }

    // The least address space, in steps of 4 MB, in which the tool starts and reports a missing file.
    static int startingAddressSpaceKb(const QString& program)
    {
        for (int kb = 16 * 1024; kb < 1024 * 1024; kb += 4 * 1024) {
            const Run probe =
                runLimited("ulimit -v " + QString::number(kb), {".", "import-csv", "missing.csv", "--book", "x"},
                           QProcessEnvironment::systemEnvironment(), program);
            if (probe.status == 1 && probe.err.contains("cannot be found")) {
                return kb;
            }
        }
        return 0;
    }

    // An import holds a row at a time, so a file much larger than the memory the tool may use imports whole; where
    // memory runs out, the tool reports it and stores nothing, and never aborts. The limit is the address space
    // (ulimit -v): roomy, or just above what the tool needs to start.
    void largeImportWithinAMemoryLimit_data()
    {
        QTest::addColumn<bool>("tight");
        QTest::newRow("roomy") << false;
        QTest::newRow("tight") << true;
    }

    void largeImportWithinAMemoryLimit()
    {
        QFETCH(bool, tight);
        TestFolder folder;
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        constexpr int kRows = 40000; // 160 MB
        const QByteArray row = "Lee,Ann," + QByteArray(4000, 'x') + "\r\n";
        QFile file(folder.filePath("large.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("LASTNAME,FIRSTNAME,Unused\r\n");
        for (int written = 0; written < kRows; ++written) {
            QVERIFY(file.write(row) == row.size());
        }
        file.close();
        const QStringList arguments{folder.path(), "import-csv", file.fileName(), "--book", "Friends"};
        Run result;
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer reserves terabytes of address space up front, and its allocator ends the process rather
        // than throw std::bad_alloc. The sanitized tool is held to a resident size instead, with little memory kept
        // back for its checks of freed memory: the roomy case still shows the file is never held whole. The tight
        // case runs the tool the test command built without sanitizers.
        const QString limited = plainTool();
        if (tight && limited.isEmpty()) {
            QSKIP("AddressSanitizer ends the process when memory runs out, and no tool without it was built.");
        }
        if (!tight) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            const QString options = environment.value("ASAN_OPTIONS");
            environment.insert("ASAN_OPTIONS", options + (options.isEmpty() ? "" : ":") +
                                                   "hard_rss_limit_mb=128:quarantine_size_mb=16:"
                                                   "thread_local_quarantine_size_kb=256");
            result = runLimited("true", arguments, environment);
        }
#else
        const QString limited = tool();
        if (!tight) {
            result = runLimited("ulimit -v " + QString::number(128 * 1024), arguments);
        }
#endif
        if (tight) {
            const int limitKb = startingAddressSpaceKb(limited) + 4 * 1024;
            result = runLimited("ulimit -v " + QString::number(limitKb), arguments,
                                QProcessEnvironment::systemEnvironment(), limited);
        }
        if (result.status == 0) {
            QCOMPARE(result.out, QStringLiteral("%1 written.\n  Not imported: Unused (%1)\n").arg(kRows));
            QCOMPARE(folder.count("Addresses", "LASTNAME = 'Lee'"), kRows);
            return;
        }
        QVERIFY2(tight && result.status == 1, qPrintable(result.err));
        QVERIFY2(result.err.startsWith("varnadesk-exchange: "), qPrintable(result.err));
        QCOMPARE(folder.count("Addresses"), 0);
    }

    // The backup command, as a daily timer runs it: the day's one copy, whole and protected as the file is; a folder
    // without a database is told so and gets no copy and no database.
    void backupMakesTheDaysOneCopy()
    {
        TestFolder folder(QStringLiteral("s3cret"));
        folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        const QStringList arguments{folder.path(), "backup", "--password"};
        const Run first = run(arguments, "s3cret\n");
        QCOMPARE(first.status, 0);
        const QStringList copies = Backups::copiesIn(Backups::folderIn(folder.path()));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(first.out, QStringLiteral("The newest copy is %1.\n").arg(copies.first()));
        QCOMPARE(run(arguments, "s3cret\n").status, 0);
        QCOMPARE(Backups::copiesIn(Backups::folderIn(folder.path())), copies);
        const QString copy = QDir(Backups::folderIn(folder.path())).filePath(copies.first());
        QString error;
        QVERIFY(!DatabaseConnection::open(BaseConnectionString(copy, folder.path()), error));
        const auto opened =
            DatabaseConnection::open(LoginConnectionString("s3cret", "Admin", copy, folder.path()), error);
        QVERIFY2(opened, qPrintable(error));
        SqlStatement books(*opened, "SELECT AddrBookName FROM AddrBook");
        QVERIFY(books.nextRow());
        QCOMPARE(books.value(0).toString(), QStringLiteral("Friends"));

        QTemporaryDir empty;
        const Run none = run({empty.path(), "backup"});
        QCOMPARE(none.status, 1);
        QVERIFY2(none.err.contains(QStringLiteral("Tolvamer.Mdb")), qPrintable(none.err));
        QVERIFY(QDir(empty.path()).isEmpty());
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
