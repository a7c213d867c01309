#include "core/mail/ZipPacker.h"
#include "core/mail/ZipUnpacker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Hostile and ordinary zip files made by Python's zipfile, which writes what libzip would refuse to make.
const char* const kMakeZip = R"(
import sys, zipfile
path, kind = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    if kind == 'pictures':
        z.writestr('Photo.jpg', b'\xff\xd8 picture bytes')
    elif kind == 'folders':
        z.writestr('Top.txt', b'top')
        z.writestr('inner/', b'')
        z.writestr('inner/Deep.txt', b'deep')
    elif kind == 'symlink':
        z.writestr('good.txt', b'good')
        link = zipfile.ZipInfo('link')
        link.create_system = 3
        link.external_attr = 0o120777 << 16
        z.writestr(link, '/etc/passwd')
    elif kind == 'many':
        for n in range(10001):
            z.writestr('f%d.txt' % n, b'')
    elif kind == 'bomb':
        with z.open('zeros.bin', 'w') as member:
            for n in range(8):
                member.write(bytes(1 << 20))
    elif kind == 'understated':
        z.writestr('good.txt', b'good')
        with z.open('zeros.bin', 'w') as member:
            for n in range(8):
                member.write(bytes(1 << 20))
    else:
        z.writestr('good.txt', b'good')
        z.writestr(kind, b'evil')
if kind == 'understated':
    # Both directories of the zip file state 1000 bytes for the 8 MB member.
    data = bytearray(open(path, 'rb').read())
    for signature, field in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
        start = data.rfind(signature)
        data[start + field:start + field + 4] = (1000).to_bytes(4, 'little')
    open(path, 'wb').write(data)
)";

// The members of a zip file, name and content, as Python's zipfile reads them.
const char* const kListZip = R"(
import sys, zipfile
for info in zipfile.ZipFile(sys.argv[1]).infolist():
    print(info.filename + '=' + zipfile.ZipFile(sys.argv[1]).read(info).decode('latin-1'))
)";

QByteArray runPython(const char* script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return "failed";
    }
    return python.readAllStandardOutput();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Everything in FOLDER, hidden entries and folders included.
QStringList everythingIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Packing the attachments of a message into one zip and unpacking a received one beside it.
class TestZipPacker : public QObject
{
    Q_OBJECT

private slots:
    void derivedZipPath_data()
    {
        QTest::addColumn<QString>("firstFile");
        QTest::addColumn<QString>("zipPath");
        QTest::newRow("two dots") << "/t/Docs/Report.2012.txt"
                                  << "/t/Docs/Report.Zip";
        QTest::newRow("no dot") << "/t/Docs/Readme"
                                << "/t/Docs/Readme.Zip";
        QTest::newRow("folder with a dot") << "/t/my.docs/Report.txt"
                                           << "/t/my.docs/Report.Zip";
        QTest::newRow("folder with a dot, name without") << "/t/my.docs/Readme"
                                                         << "/t/my.docs/Readme.Zip";
        QTest::newRow("name beginning with a dot") << "/t/.profile"
                                                   << "/t/.profile.Zip";
    }

    void derivedZipPath()
    {
        QFETCH(QString, firstFile);
        QFETCH(QString, zipPath);
        QCOMPARE(ZipPacker::derivedZipPath(firstFile), zipPath);
    }

    void chosenZipPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("zipPath");
        QTest::newRow("Archive.zip") << "/t/Archive.zip"
                                     << "/t/Archive.zip";
        QTest::newRow("capitals") << "/t/ARCHIVE.ZIP"
                                  << "/t/ARCHIVE.ZIP";
        QTest::newRow("Notes.txt") << "/t/Notes.txt"
                                   << "/t/Notes.txt.Zip";
    }

    void chosenZipPath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, zipPath);
        QCOMPARE(ZipPacker::chosenZipPath(chosen), zipPath);
    }

    void threeFilesPackWithoutFolderNames()
    {
        QTemporaryDir dir;
        const QStringList files{dir.filePath("my.docs/Report.2012.txt"), dir.filePath("with blank/Photo.jpg"),
                                dir.filePath("Notes")};
        writeFile(files[0], "report");
        writeFile(files[1], "photo");
        writeFile(files[2], "notes");
        writeFile(dir.filePath("my.docs/Report.Zip"), "an older packing");
        double lastShare = 0;
        const ZipPacker::PackResult result =
            ZipPacker::pack(files, QStringLiteral("  "), [&](double share) { lastShare = share; });
        QCOMPARE(result.error, QString());
        QCOMPARE(result.zipPath, dir.filePath("my.docs/Report.Zip"));
        QCOMPARE(runPython(kListZip, {result.zipPath}),
                 QByteArray("Report.2012.txt=report\nPhoto.jpg=photo\nNotes=notes\n"));
        QCOMPARE(lastShare, 1.0);
        QCOMPARE(everythingIn(dir.filePath("my.docs")), (QStringList{"Report.2012.txt", "Report.Zip"}));
    }

    void zipPathNamingAnAttachmentKeepsIt_data()
    {
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("zipPath"); // relative to the folder; empty: derived
        QTest::addColumn<QString>("packedPath");
        QTest::newRow("chosen") << "Archive.zip"
                                << "Archive.zip"
                                << "Archive (2).zip";
        QTest::newRow("derived") << "Archive.Zip"
                                 << ""
                                 << "Archive (2).Zip";
    }

    void zipPathNamingAnAttachmentKeepsIt()
    {
        QFETCH(QString, attachment);
        QFETCH(QString, zipPath);
        QFETCH(QString, packedPath);
        QTemporaryDir dir;
        const QString attached = dir.filePath(attachment);
        writeFile(attached, "a zip the user attaches");
        writeFile(dir.filePath("Letter.txt"), "letter");
        const ZipPacker::PackResult result = ZipPacker::pack({attached, dir.filePath("Letter.txt")},
                                                             zipPath.isEmpty() ? QString() : dir.filePath(zipPath));
        QCOMPARE(result.error, QString());
        QCOMPARE(result.zipPath, dir.filePath(packedPath));
        QCOMPARE(readFile(attached), QByteArray("a zip the user attaches"));
        QCOMPARE(runPython(kListZip, {result.zipPath}),
                 QByteArray(attachment.toUtf8() + "=a zip the user attaches\nLetter.txt=letter\n"));
    }

    void packingRefusesAndKeepsThePreviousZip_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QStringList{"a/One.txt", "Gone.txt"} << "Cannot read the attachment";
        QTest::newRow("same name twice") << QStringList{"a/One.txt", "b/One.txt"}
                                         << "Two attachments have the name One.txt";
        QTest::newRow("nothing") << QStringList{} << "There are no files to pack.";
    }

    void packingRefusesAndKeepsThePreviousZip()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeFile(dir.filePath("a/One.txt"), "one");
        writeFile(dir.filePath("b/One.txt"), "another one");
        writeFile(dir.filePath("Out.zip"), "the previous packing");
        QStringList paths;
        for (const QString& file : files) {
            paths << dir.filePath(file);
        }
        const ZipPacker::PackResult result = ZipPacker::pack(paths, dir.filePath("Out.zip"));
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
        QCOMPARE(readFile(dir.filePath("Out.zip")), QByteArray("the previous packing"));
    }

    void receivedFolder_data()
    {
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("folder");
        QTest::newRow("zip") << "/t/Pictures.zip"
                             << "/t/Pictures";
        QTest::newRow("two dots") << "/t/Photo.2012.jpg"
                                  << "/t/Photo";
        QTest::newRow("no dot") << "/t/Readme"
                                << "/t/";
        QTest::newRow("leading dot") << "/t/.zip"
                                     << "/t/";
        QTest::newRow("folder with a dot") << "/t/my.docs/Letter.txt"
                                           << "/t/my.docs/Letter";
    }

    void receivedFolder()
    {
        QFETCH(QString, attachment);
        QFETCH(QString, folder);
        QCOMPARE(ZipUnpacker::folderFor(attachment), folder);
    }

    void receivedPicturesUnpackBesideTheZip()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Pictures.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "pictures"}), QByteArray());
        const QString folder = ZipUnpacker::folderFor(zip);
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, folder);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.files, QStringList{"Photo.jpg"});
        QCOMPARE(readFile(dir.filePath("Pictures/Photo.jpg")), QByteArray("\xff\xd8 picture bytes"));
        QCOMPARE(everythingIn(folder), QStringList{"Photo.jpg"});
    }

    void packedFilesUnpackAsTheyWere()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("in/Letter.txt"), "letter");
        writeFile(dir.filePath("in/Photo.jpg"), QByteArray(300000, 'p'));
        const ZipPacker::PackResult packed =
            ZipPacker::pack({dir.filePath("in/Photo.jpg"), dir.filePath("in/Letter.txt")}, dir.filePath("Send.zip"));
        QCOMPARE(packed.error, QString());
        const ZipUnpacker::Result result = ZipUnpacker::unpack(packed.zipPath, dir.filePath("out"));
        QCOMPARE(result.files, (QStringList{"Letter.txt", "Photo.jpg"}));
        QCOMPARE(readFile(dir.filePath("out/Photo.jpg")), QByteArray(300000, 'p'));
    }

    void membersInFoldersKeepTheirFolders()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Nested.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "folders"}), QByteArray());
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Nested"));
        QCOMPARE(result.files, QStringList{"Top.txt"});
        QCOMPARE(readFile(dir.filePath("Nested/inner/Deep.txt")), QByteArray("deep"));
    }

    void hostileZipsAreRefusedWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("..") << "../evil.txt"
                            << "which would be written outside its folder";
        QTest::newRow(".. inside") << "sub/../../evil.txt"
                                   << "which would be written outside its folder";
        QTest::newRow(".. with backslashes") << "..\\evil.txt"
                                             << "which would be written outside its folder";
        QTest::newRow("absolute") << "/tmp/varnadesk-evil-absolute.txt"
                                  << "which would be written outside its folder";
        QTest::newRow("drive letter") << "C:/evil.txt"
                                      << "which would be written outside its folder";
        QTest::newRow("symbolic link") << "symlink"
                                       << "holds the symbolic link link";
        QTest::newRow("too many files") << "many"
                                        << "holds more than 10000 files";
    }

    void hostileZipsAreRefusedWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString zip = dir.filePath("Hostile.zip");
        QCOMPARE(runPython(kMakeZip, {zip, kind}), QByteArray());
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Hostile/inside"));
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
        QVERIFY(result.error.endsWith("nothing was unpacked."));
        QCOMPARE(everythingIn(dir.path()), QStringList{"Hostile.zip"});
        QVERIFY(!QFile::exists("/tmp/varnadesk-evil-absolute.txt"));
    }

    void zipBombIsRefusedLeavingNothing()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Bomb.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "bomb"}), QByteArray());
        QVERIFY(QFileInfo(zip).size() < 100000);
        writeFile(dir.filePath("Bomb/Earlier.txt"), "kept");
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Bomb"), {10, 4 << 20});
        QCOMPARE(result.error,
                 QString("The zip file %1 would unpack to more than 4 MB; nothing was unpacked.").arg(zip));
        QCOMPARE(everythingIn(dir.filePath("Bomb")), QStringList{"Earlier.txt"});
    }

    // The limits were checked against the sizes the zip file states; data inflating beyond them is refused.
    void understatedSizeIsRefusedLeavingNothing()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Lying.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "understated"}), QByteArray());
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Lying/inside"));
        QCOMPARE(result.error, QString("The zip file %1 holds zeros.bin, which unpacks to more than the 1000 bytes "
                                       "it states; nothing was unpacked.")
                                   .arg(zip));
        QCOMPARE(everythingIn(dir.path()), QStringList{"Lying.zip"});
    }

    // What is already in the folder decides nothing outside it: a link is not followed, and a member that
    // cannot take its place stops the whole zip file before anything moves.
    void obstacleInTheFolderRefusesTheZip_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("link to another folder") << true;
        QTest::newRow("file where a folder goes") << false;
    }

    void obstacleInTheFolderRefusesTheZip()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString zip = dir.filePath("Nested.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "folders"}), QByteArray());
        QVERIFY(QDir().mkpath(dir.filePath("elsewhere")) && QDir().mkpath(dir.filePath("Nested")));
        if (link) {
            QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("Nested/inner")));
        } else {
            writeFile(dir.filePath("Nested/inner"), "in the way");
        }
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Nested"));
        QCOMPARE(result.error, QString("The zip file %1 cannot be unpacked there: %2 is in the way; nothing was "
                                       "unpacked.")
                                   .arg(zip, dir.filePath("Nested/inner")));
        QCOMPARE(everythingIn(dir.filePath("Nested")), QStringList{"inner"});
        QCOMPARE(everythingIn(dir.filePath("elsewhere")), QStringList());
    }

    // A bar can follow both ways: the shares rise, come now and then rather than for every block, and end at 1.
    void progressRisesToTheEnd()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int n = 0; n < 101; ++n) {
            files << dir.filePath(QStringLiteral("in/File%1.txt").arg(n, 3, 10, QLatin1Char('0')));
            writeFile(files.last(), QByteArray(20000, char('a' + n % 26)));
        }
        QList<double> packShares;
        const ZipPacker::PackResult packed =
            ZipPacker::pack(files, dir.filePath("Send.zip"), [&](double share) { packShares << share; });
        QCOMPARE(packed.error, QString());
        QList<double> unpackShares;
        const ZipUnpacker::Result unpacked =
            ZipUnpacker::unpack(packed.zipPath, dir.filePath("out"), {}, [&](double share) { unpackShares << share; });
        QCOMPARE(unpacked.files.size(), 101);
        QCOMPARE(readFile(dir.filePath("out/File100.txt")), QByteArray(20000, 'w'));
        for (const QList<double>& shares : {packShares, unpackShares}) {
            QVERIFY2(shares.size() > 10 && shares.size() <= 102, qPrintable(QString::number(shares.size())));
            QVERIFY(std::is_sorted(shares.begin(), shares.end()));
            QVERIFY(shares.first() >= 0);
            QCOMPARE(shares.last(), 1.0);
        }
    }

    // The Cancel button stops a packing half-way (the previous zip stays as it was) and an unpacking
    // half-way (nothing of it is left); neither leaves a temporary file behind.
    void cancellingHalfWayLeavesNothingNew()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int n = 0; n < 20; ++n) {
            files << dir.filePath(QStringLiteral("in/File%1.txt").arg(n));
            writeFile(files.last(), QByteArray(100000, char('a' + n)));
        }
        const ZipPacker::PackResult whole = ZipPacker::pack(files, dir.filePath("Whole.zip"));
        QCOMPARE(whole.error, QString());
        writeFile(dir.filePath("out/Send.zip"), "the previous zip");
        double packedShare = 0;
        const ZipPacker::PackResult packed = ZipPacker::pack(
            files, dir.filePath("out/Send.zip"), [&](double share) { packedShare = share; },
            [&] { return packedShare >= 0.3; });
        QVERIFY(!packed.error.isEmpty());
        QCOMPARE(readFile(dir.filePath("out/Send.zip")), QByteArray("the previous zip"));
        QCOMPARE(everythingIn(dir.filePath("out")), QStringList{"Send.zip"});

        double unpackedShare = 0;
        const ZipUnpacker::Result unpacked = ZipUnpacker::unpack(
            whole.zipPath, dir.filePath("Whole"), {}, [&](double share) { unpackedShare = share; },
            [&] { return unpackedShare >= 0.3; });
        QCOMPARE(unpacked.error, QString("The zip file %1 was not unpacked: the unpacking was cancelled; nothing was "
                                         "unpacked.")
                                     .arg(whole.zipPath));
        QVERIFY(!QFileInfo::exists(dir.filePath("Whole")));
    }

    void damagedZipIsReported()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("Broken.zip"), "PK not really a zip");
        const ZipUnpacker::Result result = ZipUnpacker::unpack(dir.filePath("Broken.zip"), dir.filePath("Broken"));
        QCOMPARE(result.error, QString("Cannot open the zip file %1.").arg(dir.filePath("Broken.zip")));
        QCOMPARE(result.files, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestZipPacker)
#include "tst_zip_packer.moc"
