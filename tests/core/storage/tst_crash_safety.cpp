// Killing the program while it saves never damages the file nor loses a row it had saved. The test runs
// itself a second time as the saving program, and kills that one at random moments. A re-key, a backup or a
// picture import killed half-way leaves files that the next run removes.

#include "TestFolder.h"

#include "core/storage/Backups.h"
#include "core/storage/DataSet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

namespace {

const char* const kSaverVariable = "VARNADESK_SAVE_LOOP";
constexpr int kKills = 10;

// The saving program: appends clip notes for ever through a data set, and prints each name once it is saved.
[[noreturn]] void saveForEver(const QString& connectionText)
{
    DataSet notes;
    notes.setConnectionString(connectionText);
    notes.setTableName(QStringLiteral("NoteBook"));
    notes.setColumns({QStringLiteral("NoteBookName"), QStringLiteral("NoteBookMemo")});
    if (!notes.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(notes.lastError()));
        std::_Exit(2);
    }
    const QString start = QString::number(QRandomGenerator::global()->generate());
    for (int number = 0;; ++number) {
        const QString name = start + u'-' + QString::number(number);
        notes.append();
        notes.setValue(QStringLiteral("NoteBookName"), name);
        notes.setValue(QStringLiteral("NoteBookMemo"), QString(2000, u'x'));
        if (!notes.post()) {
            std::fprintf(stderr, "%s\n", qPrintable(notes.lastError()));
            std::_Exit(3);
        }
        std::printf("%s\n", qPrintable(name));
        std::fflush(stdout);
    }
}

QString tool(const char* name)
{
    return QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath(QString::fromLatin1(name));
}

// Runs COMMAND, feeding it INPUT, and kills it the moment a file named like WANTED shows in FOLDER. Whether such
// a file was left behind; false when the program ended first.
bool killWhenShown(const QStringList& command, const QByteArray& input, const QString& folder, const QString& wanted)
{
    QProcess program;
    program.start(command.first(), command.mid(1));
    program.write(input);
    program.closeWriteChannel();
    const auto shown = [&] { return !QDir(folder).entryList({wanted}, QDir::Files | QDir::Hidden).isEmpty(); };
    while (!program.waitForFinished(1)) {
        if (shown()) {
            program.kill();
            program.waitForFinished();
            return shown();
        }
    }
    return false;
}

// The files of FOLDER, as the next run finds them some time later.
QStringList agedFilesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadWrite)) {
            file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime);
        }
    }
    return names;
}

int run(const QStringList& command, const QByteArray& input)
{
    QProcess program;
    program.start(command.first(), command.mid(1));
    program.write(input);
    program.closeWriteChannel();
    return program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

// A vCard file of COUNT people, each with a small PNG picture.
QByteArray cardsWithPictures(int count)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    QByteArray cards;
    for (int card = 0; card < count; ++card) {
        cards +=
            QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe%1;Jane;;;\r\nFN:Jane Doe\r\nPHOTO;ENCODING=b;TYPE=PNG:")
                .replace("%1", QByteArray::number(card));
        cards += png.data().toBase64() + "\r\nEND:VCARD\r\n";
    }
    return cards;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSavingKeepsEverySavedRow_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("unprotected") << QString();
        QTest::newRow("protected") << QStringLiteral("s3cret;{x}");
    }

    void killedWhileSavingKeepsEverySavedRow()
    {
        QFETCH(QString, password);
        TestFolder folder(password);
        QStringList saved;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess saver;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kSaverVariable), folder.connectionText());
            saver.setProcessEnvironment(environment);
            saver.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(saver.waitForStarted());
            QVERIFY2(saver.waitForReadyRead(20000), saver.readAllStandardError().constData());
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 120)));
            saver.kill();
            QVERIFY(saver.waitForFinished());
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            QStringList lines = QString::fromUtf8(saver.readAllStandardOutput()).split(u'\n');
            lines.removeLast(); // empty, or a line cut by the kill: a name the program had not yet reported
            saved << lines;
        }
        QCOMPARE(folder.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(saved.size() > kKills);
        for (const QString& name : saved) {
            if (folder.count(QStringLiteral("NoteBook"), QStringLiteral("NoteBookName = '%1'").arg(name)) != 1) {
                QFAIL(qPrintable(QStringLiteral("The saved note %1 is not in the file").arg(name)));
            }
        }
    }

    // The re-key is killed while it copies the file into Backups/, or while it writes the new file; the next
    // re-key removes what the killed one left and ends with the database and whole copies only.
    void aKilledRekeyLeavesNothingAfterTheNextRun_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("leftover");
        QTest::newRow("killed while backing up") << QStringLiteral("Backups") << QStringLiteral("*.partial");
        QTest::newRow("killed while writing anew") << QString() << QStringLiteral(".Tolvamer.Mdb.rekey-*");
    }

    void aKilledRekeyLeavesNothingAfterTheNextRun()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, leftover);
        TestFolder folder;
        folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                      "INSERT INTO NoteBook (NoteBookName, NoteBookMemo) "
                                      "SELECT 'note ' || i, hex(randomblob(1000)) FROM n"));
        const QStringList rekey{tool("varnadesk-setup"), folder.path(), QStringLiteral("--rekey")};
        QCOMPARE(run(rekey, "\n\n"), 0);
        const QStringList leftByAWholeRun = agedFilesIn(folder.path());
        const QString watched = folder.filePath(folderName);
        bool killedHalfWay = false;
        for (int attempt = 0; attempt < 5 && !killedHalfWay; ++attempt) {
            killedHalfWay = killWhenShown(rekey, "\n\n", watched, leftover);
        }
        QVERIFY2(killedHalfWay, "the re-key always ended before it could be killed");
        agedFilesIn(folder.filePath(QStringLiteral("Backups")));

        QCOMPARE(run(rekey, "\nnew\n"), 0);
        QCOMPARE(agedFilesIn(folder.path()), leftByAWholeRun);
        const QString backups = Backups::folderIn(folder.path());
        QCOMPARE(agedFilesIn(backups), Backups::copiesIn(backups));
    }

    // An import killed half-way keeps none of its rows; the pictures it had saved go at the next run.
    void aKilledPictureImportLeavesNoPicturesAfterTheNextRun()
    {
        TestFolder folder;
        folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "family"}});
        folder.writeFile(QStringLiteral("people.vcf"), cardsWithPictures(3000));
        const QString exchange = tool("varnadesk-exchange");
        const QString pictures = folder.filePath(QStringLiteral("Pictures"));
        const QStringList import{exchange,
                                 folder.path(),
                                 QStringLiteral("import-vcard"),
                                 folder.filePath(QStringLiteral("people.vcf")),
                                 QStringLiteral("--book"),
                                 QStringLiteral("family")};
        QDir().mkpath(pictures);
        QVERIFY2(killWhenShown(import, {}, pictures, QStringLiteral("*.png")),
                 "the import ended before it could be killed");
        QVERIFY(!agedFilesIn(pictures).isEmpty());

        const QStringList exportAll{exchange, folder.path(), QStringLiteral("export-vcard"),
                                    folder.filePath(QStringLiteral("all.vcf"))};
        QCOMPARE(run(exportAll, {}), 0);
        QCOMPARE(folder.count(QStringLiteral("Addresses")), 0);
        QCOMPARE(agedFilesIn(pictures), QStringList());
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kSaverVariable)) {
        saveForEver(qEnvironmentVariable(kSaverVariable));
    }
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
