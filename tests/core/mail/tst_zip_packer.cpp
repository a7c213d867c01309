/*
 * Checks ZipPacker, which packs files into one flat zip beside the first file or at a chosen path,
 * and ZipUnpacker, which unpacks a zip into a folder and refuses hostile or oversized zips whole.
 * Test zips come from the packer itself, from libzip through makeZip (with stateSizes then
 * rewriting the sizes they state), or from Python's zipfile through kMakeZip for members libzip
 * will not write. kListZip reads contents back independently of both classes. Each test runs in a
 * QTemporaryDir and uses everythingIn to prove that nothing besides the expected files was left
 * behind. Progress callbacks receive shares ending at 1, and cancel callbacks stop the work
 * part-way.
 */
#include "core/mail/ZipPacker.h"
#include "core/mail/ZipUnpacker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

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

// Runs python3 -c with the script and its arguments for up to two minutes. A timeout or a nonzero
// exit logs stderr and returns "failed", which can never equal the empty output of kMakeZip or a
// listing, so the caller's QCOMPARE fails and shows why.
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
    // Makes the parent folders first so paths such as "in/File1.txt" can be written directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY returns from this helper only, but the failure is still recorded against
    // the running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The "missing" marker makes an absent file differ from an empty one, so comparisons catch a
    // file that vanished.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// A zip file made by libzip holding MEMBERS (name, bytes), deflated or, when STORED, stored as they are.
void makeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& members, bool stored = false)
{
    int code = 0;
    // ZIP_TRUNCATE discards any archive already at the path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(archive);
    for (const auto& [name, bytes] : members) {
        // With freep 0 libzip does not own the bytes and reads them only at zip_close, so the
        // members list must outlive the archive, as it does here.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        if (stored) {
            // Stored members keep their packed and unpacked sizes equal, so only stateSizes makes
            // them differ.
            QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        }
    }
    QCOMPARE(zip_close(archive), 0);
}

// Makes every member of the zip file at PATH state SIZE unpacked bytes, in its local and its central header
// alike, as a hostile sender can.
void stateSizes(const QString& path, quint32 size)
{
    QByteArray bytes = readFile(path);
    const QByteArray stated(reinterpret_cast<const char*>(&size), 4); // little-endian, as the zip format
    // Offset 22 in a local file header and offset 24 in a central directory header hold the
    // uncompressed size.
    for (const auto& [signature, field] : {std::pair<QByteArray, int>{"PK\x03\x04", 22}, {"PK\x01\x02", 24}}) {
        // Each search resumes four bytes past a match, so every header is patched once.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            bytes.replace(at + field, 4, stated);
        }
    }
    writeFile(path, bytes);
}

// Everything in FOLDER, hidden entries and folders included.
QStringList everythingIn(const QString& folder)
{
    // NoDotAndDotDot makes an empty folder give an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Packing the attachments of a message into one zip and unpacking a received one beside it.
class TestZipPacker : public QObject
{
    Q_OBJECT

private slots:
    // The zip goes in the first file's folder and is named up to the first dot of the file name,
    // plus ".Zip". Dots in folder names are ignored, and a leading dot keeps the whole name:
    // ".profile" gives ".profile.Zip".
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

    // A chosen path ending in .zip, in any letter case, is kept; any other path gets ".Zip"
    // appended.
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
        QCOMPARE(ZipPacker::pack(files, {}).zipPath, dir.filePath("my.docs/Report.Zip")); // the earlier packing
        writeFile(files[0], "report, revised");
        double lastShare = 0;
        // A chosen path of only blanks counts as no choice, so the derived path is used.
        // Report.Zip there is an earlier packing of these same files, so it is replaced rather
        // than given a numbered name.
        const ZipPacker::PackResult result =
            ZipPacker::pack(files, QStringLiteral("  "), [&](double share) { lastShare = share; });
        QCOMPARE(result.error, QString());
        QCOMPARE(result.zipPath, dir.filePath("my.docs/Report.Zip"));
        // The zip holds only base names, in the given order, with the revised content.
        QCOMPARE(runPython(kListZip, {result.zipPath}),
                 QByteArray("Report.2012.txt=report, revised\nPhoto.jpg=photo\nNotes=notes\n"));
        QCOMPARE(lastShare, 1.0);
        // Only the source and the zip remain, so no temporary file was left beside them.
        QCOMPARE(everythingIn(dir.filePath("my.docs")), (QStringList{"Report.2012.txt", "Report.Zip"}));
    }

    void zipPathNamingAnAttachmentKeepsIt_data()
    {
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("zipPath"); // relative to the folder; empty: derived
        QTest::addColumn<QString>("packedPath");
        // The chosen path is one of the files being packed, so the zip takes a number before the
        // extension and the attachment stays intact.
        QTest::newRow("chosen") << "Archive.zip"
                                << "Archive.zip"
                                << "Archive (2).zip";
        // The name derived from Archive.Zip is Archive.Zip itself, so the same numbering applies.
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

    // Only an earlier packing of the same files, or the path the user chose, is replaced; another file at the
    // derived path keeps its place and the zip takes the next free numbered name.
    void derivedZipPathNeverReplacesAnotherFile_data()
    {
        QTest::addColumn<QString>("present"); // what is at Report.Zip beforehand
        QTest::addColumn<bool>("chosen");     // whether the user chose Report.Zip
        QTest::addColumn<QString>("packedPath");
        QTest::newRow("a file of the user's") << "file" << false << "Report (2).Zip";
        QTest::newRow("a zip of other files") << "other zip" << false << "Report (2).Zip";
        // A zip of only some of the files does not count as an earlier packing; the whole set must
        // match.
        QTest::newRow("a zip of some of the files") << "part zip" << false << "Report (2).Zip";
        QTest::newRow("an earlier packing") << "earlier packing" << false << "Report.Zip";
        // A path the user chose replaces even the user's own file.
        QTest::newRow("chosen by the user") << "file" << true << "Report.Zip";
        // Report.Zip holds a user file, so the derived name moves to Report (2).Zip, where an
        // earlier packing of these files is found and replaced.
        QTest::newRow("an earlier packing at the numbered name")
            << "file, then earlier packing" << false << "Report (2).Zip";
        // Both names are taken by user files, so the zip goes on to (3).
        QTest::newRow("numbered names taken too") << "file, then file" << false << "Report (3).Zip";
    }

    void derivedZipPathNeverReplacesAnotherFile()
    {
        QFETCH(QString, present);
        QFETCH(bool, chosen);
        QFETCH(QString, packedPath);
        QTemporaryDir dir;
        const QStringList files{dir.filePath("Report.2012.txt"), dir.filePath("Chart.png")};
        writeFile(files[0], "report");
        writeFile(files[1], "chart");
        writeFile(dir.filePath("Other.txt"), "other");
        const QString zipPath = dir.filePath("Report.Zip");
        const QString second = dir.filePath("Report (2).Zip");
        // The earlier zips are packed at explicit paths so they land exactly at Report.Zip or
        // Report (2).Zip.
        if (present == "other zip") {
            QCOMPARE(ZipPacker::pack({dir.filePath("Other.txt")}, zipPath).error, QString());
        } else if (present == "part zip") {
            QCOMPARE(ZipPacker::pack({files[0]}, zipPath).error, QString());
        } else if (present == "earlier packing") {
            QCOMPARE(ZipPacker::pack(files, zipPath).error, QString());
        } else {
            writeFile(zipPath, "a report of the user's own");
        }
        if (present == "file, then earlier packing") {
            QCOMPARE(ZipPacker::pack(files, second).error, QString());
        } else if (present == "file, then file") {
            writeFile(second, "another file of the user's");
        }
        // Snapshots of both candidate paths, taken before the repack; readFile's "missing" marker
        // also proves that an absent file stays absent.
        const QByteArray before = readFile(zipPath);
        const QByteArray secondBefore = readFile(second);
        // Revising a file makes the new zip distinguishable from any earlier packing of the same
        // files.
        writeFile(files[0], "report, revised");

        const ZipPacker::PackResult result = ZipPacker::pack(files, chosen ? zipPath : QString());
        QCOMPARE(result.error, QString());
        QCOMPARE(result.zipPath, dir.filePath(packedPath));
        QCOMPARE(runPython(kListZip, {result.zipPath}),
                 QByteArray("Report.2012.txt=report, revised\nChart.png=chart\n"));
        // Every path except the one the zip went to must keep its bytes.
        if (result.zipPath != zipPath) {
            QCOMPARE(readFile(zipPath), before);
        }
        if (result.zipPath != second) {
            QCOMPARE(readFile(second), secondBefore);
        }
    }

    void packingRefusesAndKeepsThePreviousZip_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QStringList{"a/One.txt", "Gone.txt"} << "Cannot read the attachment";
        // Two files with the same base name would collide in the flat zip, so packing is refused.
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
        // Only a part of the message is checked, since the full text can name paths.
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
        QCOMPARE(readFile(dir.filePath("Out.zip")), QByteArray("the previous packing"));
    }

    // The folder is the attachment's name up to its first dot, beside it. A leading dot is skipped
    // first, so ".Holiday.zip" gives "Holiday", and a name with no dot gives the parent path with
    // a trailing slash.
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
                                     << "/t/zip";
        QTest::newRow("leading dot and more") << "/t/.Holiday.zip"
                                              << "/t/Holiday";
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
        // An empty output means the Python script succeeded, since runPython returns "failed"
        // otherwise.
        QCOMPARE(runPython(kMakeZip, {zip, "pictures"}), QByteArray());
        const QString folder = ZipUnpacker::folderFor(zip);
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, folder);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.files, QStringList{"Photo.jpg"});
        QCOMPARE(readFile(dir.filePath("Pictures/Photo.jpg")), QByteArray("\xff\xd8 picture bytes"));
        // The folder holds only the member, with no temporary files.
        QCOMPARE(everythingIn(folder), QStringList{"Photo.jpg"});
    }

    // A received zip unpacks into a folder of its own and never replaces a file received before: a folder
    // already in use gets a numbered sibling, and the same zip shown again finds its earlier unpacking.
    void receivedZipsNeverReplaceReceivedFiles_data()
    {
        QTest::addColumn<QString>("zipName");
        QTest::addColumn<QStringList>("present"); // "path=Latin-1 bytes" beside the zip; "path/" is a folder
        QTest::addColumn<QString>("folder");
        // The folder is "zip", so the Photo.jpg beside the zip lies outside it and is untouched.
        QTest::newRow("named only by its extension")
            << ".zip" << QStringList{"Photo.jpg=an attachment received before"} << "zip";
        // A folder already holding other files gets a numbered sibling instead.
        QTest::newRow("folder holding other files")
            << "Pictures.zip" << QStringList{"Pictures/Photo.jpg=an older photo"} << "Pictures (2)";
        QTest::newRow("numbered folder in use too")
            << "Pictures.zip" << QStringList{"Pictures/Photo.jpg=an older photo", "Pictures (2)/Notes.txt=notes"}
            << "Pictures (3)";
        QTest::newRow("a file where the folder would be")
            << "Pictures.zip" << QStringList{"Pictures=a file"} << "Pictures (2)";
        // An empty folder that already exists is used as it is.
        QTest::newRow("empty folder made beforehand") << "Pictures.zip" << QStringList{"Pictures/"} << "Pictures";
        // The Latin-1 text turns into the same bytes as the zip's Photo.jpg, so the folder is
        // taken as the earlier unpacking even though it also holds Mine.txt.
        QTest::newRow("shown again") << "Pictures.zip"
                                     << QStringList{u"Pictures/Photo.jpg=\u00ff\u00d8 picture bytes"_qs,
                                                    "Pictures/Mine.txt=mine"}
                                     << "Pictures";
    }

    void receivedZipsNeverReplaceReceivedFiles()
    {
        QFETCH(QString, zipName);
        QFETCH(QStringList, present);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString zip = dir.filePath(zipName);
        QCOMPARE(runPython(kMakeZip, {zip, "pictures"}), QByteArray());
        // An entry "path/" becomes a folder, and "path=text" becomes a file holding the text as
        // Latin-1 bytes.
        for (const QString& entry : present) {
            const QString path = dir.filePath(entry.section(u'=', 0, 0));
            if (path.endsWith(u'/')) {
                QVERIFY(QDir().mkpath(path));
            } else {
                writeFile(path, entry.section(u'=', 1).toLatin1());
            }
        }
        // unpackReceived picks the folder itself, starting from folderFor.
        const ZipUnpacker::Result result = ZipUnpacker::unpackReceived(zip);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.folder, dir.filePath(folder));
        QVERIFY(result.files.contains("Photo.jpg"));
        QCOMPARE(readFile(dir.filePath(folder + "/Photo.jpg")), QByteArray("\xff\xd8 picture bytes"));
        for (const QString& entry : present) {
            if (!entry.endsWith(u'/')) {
                QCOMPARE(readFile(dir.filePath(entry.section(u'=', 0, 0))), entry.section(u'=', 1).toLatin1());
            }
        }
        QSet<QString> expected{zipName, folder}; // and nothing else: no second folder for a zip shown again
        for (const QString& entry : present) {
            // Takes the top-level name of each entry: the part before the first '/', then before
            // '='. For example, "Pictures=a file" gives "Pictures".
            expected.insert(entry.section(u'/', 0, 0).section(u'=', 0, 0));
        }
        const QStringList found = everythingIn(dir.path());
        QCOMPARE(QSet<QString>(found.begin(), found.end()), expected);
    }

    // What is already in a folder is never overwritten: a file where a member would go stops the whole zip file.
    void unpackingNeverOverwritesAFile()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Nested.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "folders"}), QByteArray());
        writeFile(dir.filePath("Nested/Top.txt"), "kept");
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Nested"));
        // The whole zip is refused, including inner/Deep.txt, which collides with nothing.
        QCOMPARE(result.error, QString("The zip file %1 cannot be unpacked there: %2 is in the way; nothing was "
                                       "unpacked.")
                                   .arg(zip, dir.filePath("Nested/Top.txt")));
        QCOMPARE(readFile(dir.filePath("Nested/Top.txt")), QByteArray("kept"));
        QCOMPARE(everythingIn(dir.filePath("Nested")), QStringList{"Top.txt"});
    }

    void packedFilesUnpackAsTheyWere()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("in/Letter.txt"), "letter");
        // 300000 bytes is large enough for the data to pass through in several blocks.
        writeFile(dir.filePath("in/Photo.jpg"), QByteArray(300000, 'p'));
        const ZipPacker::PackResult packed =
            ZipPacker::pack({dir.filePath("in/Photo.jpg"), dir.filePath("in/Letter.txt")}, dir.filePath("Send.zip"));
        QCOMPARE(packed.error, QString());
        const ZipUnpacker::Result result = ZipUnpacker::unpack(packed.zipPath, dir.filePath("out"));
        // The files come back in name order here, not in packing order.
        QCOMPARE(result.files, (QStringList{"Letter.txt", "Photo.jpg"}));
        QCOMPARE(readFile(dir.filePath("out/Photo.jpg")), QByteArray(300000, 'p'));
    }

    void membersInFoldersKeepTheirFolders()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Nested.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "folders"}), QByteArray());
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Nested"));
        // files lists only Top.txt, yet inner/Deep.txt is still written below it.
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
        // This path outside the temporary folder is checked afterwards to prove that nothing was
        // written there.
        QTest::newRow("absolute") << "/tmp/varnadesk-evil-absolute.txt"
                                  << "which would be written outside its folder";
        QTest::newRow("drive letter") << "C:/evil.txt"
                                      << "which would be written outside its folder";
        // kMakeZip marks the member "link" as a Unix symbolic link through its external
        // attributes.
        QTest::newRow("symbolic link") << "symlink"
                                       << "holds the symbolic link link";
        // kMakeZip's "many" kind writes 10001 members, one more than the limit.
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
        // The target sits two levels deep, so the test also shows that no parent folder is made.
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
        // 8 MiB of zeros packs to under 100000 bytes.
        QVERIFY(QFileInfo(zip).size() < 100000);
        writeFile(dir.filePath("Bomb/Earlier.txt"), "kept");
        // The second limit caps the unpacked total at 4 MiB, the figure the error message reports.
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Bomb"), {10, 4 << 20});
        QCOMPARE(result.error,
                 QString("The zip file %1 would unpack to more than 4 MB; nothing was unpacked.").arg(zip));
        // The earlier file stays and nothing partial is added.
        QCOMPARE(everythingIn(dir.filePath("Bomb")), QStringList{"Earlier.txt"});
    }

    // A member that would unpack to more than 200 times its packed size is a zip bomb; a small one is let through
    // whatever its ratio, and so is one that compresses as ordinary files do.
    void compressionRatioAbove200IsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        // Zeros deflate at well over 200 to 1; 8 MiB of them is refused.
        QTest::newRow("8 MB of zeros") << QByteArray(8 << 20, '\0') << true;
        // 1 MiB of zeros also packs above the ratio but is small enough to pass.
        QTest::newRow("1 MB of zeros") << QByteArray(1 << 20, '\0') << false;
        QByteArray noise(2 << 20, '\0');
        // The fixed seed gives the same data, and so the same packed size, on every run.
        QRandomGenerator generator(42);
        for (char& byte : noise) {
            byte = char('a' + generator.bounded(4)); // packs to about a quarter
        }
        QTest::newRow("2 MB of text") << noise << false;
    }

    void compressionRatioAbove200IsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString zip = dir.filePath("Data.zip");
        // Readme.txt rides along to show that a refusal writes no member at all.
        makeZip(zip, {{"Data.bin", bytes}, {"Readme.txt", "read me"}});
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Data"));
        if (refused) {
            QCOMPARE(result.error, QString("The zip file %1 holds Data.bin, which would unpack to more than 200 times "
                                           "its packed size (a zip bomb); nothing was unpacked.")
                                       .arg(zip));
            // Not even the Data folder is made.
            QCOMPARE(everythingIn(dir.path()), QStringList{"Data.zip"});
        } else {
            QCOMPARE(result.error, QString());
            QCOMPARE(readFile(dir.filePath("Data/Data.bin")), bytes);
        }
    }

    // Sizes no disk of the test machine holds, stated by a zip file of a few kilobytes: refused before a byte is
    // written, with the room it needs and the room there is.
    void moreThanTheDiskHoldsIsRefused()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Huge.zip");
        // 0xF0000000 is 4026531840 bytes, which fits the 32-bit size field.
        const quint32 stated = 0xF0000000;
        const qint64 available = QStorageInfo(dir.path()).bytesAvailable();
        QList<std::pair<QString, QByteArray>> members;
        // The loop makes available / stated + 2 members, so their total stated size exceeds the
        // free space. For example, 10 GB free gives 2 + 2 = 4 members stating about 16 GB.
        for (qint64 n = 0; n <= available / stated + 1; ++n) {
            members.append({QStringLiteral("Part%1.bin").arg(n), QByteArray(1000, 'x')});
        }
        makeZip(zip, members, true);
        stateSizes(zip, stated);
        const ZipUnpacker::Result result =
            ZipUnpacker::unpack(zip, dir.filePath("Huge/inside"), {100000, qint64(1) << 50});
        // The needed size is the stated total shifted down 20 bits, in whole MiB: 4 members give 4
        // × 3840 = 15360.
        const qint64 needed = (qint64(stated) * members.size()) >> 20;
        QVERIFY2(result.error.startsWith(QString("The zip file %1 needs %2 MB, but only ").arg(zip).arg(needed)),
                 qPrintable(result.error));
        // The free room varies between machines, so only the two ends of the message are checked.
        QVERIFY2(result.error.endsWith(" MB are free on the disk; nothing was unpacked."), qPrintable(result.error));
        QCOMPARE(everythingIn(dir.path()), QStringList{"Huge.zip"});
    }

    // The limits were checked against the sizes the zip file states; data inflating beyond them is refused.
    void understatedSizeIsRefusedLeavingNothing()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("Lying.zip");
        QCOMPARE(runPython(kMakeZip, {zip, "understated"}), QByteArray());
        // kMakeZip's "understated" kind packs 8 MiB of zeros and then patches the last local and
        // central headers to state 1000 bytes.
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Lying/inside"));
        // The lie shows only while inflating, yet everything written so far is removed.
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
            // QFile::link makes Nested/inner a link to "elsewhere", so following it would put
            // Deep.txt outside the folder.
            QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("Nested/inner")));
        } else {
            writeFile(dir.filePath("Nested/inner"), "in the way");
        }
        const ZipUnpacker::Result result = ZipUnpacker::unpack(zip, dir.filePath("Nested"));
        QCOMPARE(result.error, QString("The zip file %1 cannot be unpacked there: %2 is in the way; nothing was "
                                       "unpacked.")
                                   .arg(zip, dir.filePath("Nested/inner")));
        // The obstacle itself stays as it was.
        QCOMPARE(everythingIn(dir.filePath("Nested")), QStringList{"inner"});
        QCOMPARE(everythingIn(dir.filePath("elsewhere")), QStringList());
    }

    // A bar can follow both ways: the shares rise, come now and then rather than for every block, and end at 1.
    void progressRisesToTheEnd()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int n = 0; n < 101; ++n) {
            // Zero-padding to three digits makes name order match number order, from File000 to
            // File100.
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
            // More than 10 calls shows that progress came during the work; at most 102 shows it
            // was not sent for every block.
            QVERIFY2(shares.size() > 10 && shares.size() <= 102, qPrintable(QString::number(shares.size())));
            // Shares may repeat but never fall.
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
        // An uncancelled zip is made first, for the unpacking half of the test.
        const ZipPacker::PackResult whole = ZipPacker::pack(files, dir.filePath("Whole.zip"));
        QCOMPARE(whole.error, QString());
        writeFile(dir.filePath("out/Send.zip"), "the previous zip");
        double packedShare = 0;
        // The cancel callback turns true once the reported share reaches 0.3, stopping the packing
        // part-way.
        const ZipPacker::PackResult packed = ZipPacker::pack(
            files, dir.filePath("out/Send.zip"), [&](double share) { packedShare = share; },
            [&] { return packedShare >= 0.3; });
        // Only the presence of an error is checked for a cancelled packing.
        QVERIFY(!packed.error.isEmpty());
        QCOMPARE(readFile(dir.filePath("out/Send.zip")), QByteArray("the previous zip"));
        // No temporary file is left beside the previous zip.
        QCOMPARE(everythingIn(dir.filePath("out")), QStringList{"Send.zip"});

        double unpackedShare = 0;
        const ZipUnpacker::Result unpacked = ZipUnpacker::unpack(
            whole.zipPath, dir.filePath("Whole"), {}, [&](double share) { unpackedShare = share; },
            [&] { return unpackedShare >= 0.3; });
        QCOMPARE(unpacked.error, QString("The zip file %1 was not unpacked: the unpacking was cancelled; nothing was "
                                         "unpacked.")
                                     .arg(whole.zipPath));
        // A cancelled unpacking leaves not even its target folder.
        QVERIFY(!QFileInfo::exists(dir.filePath("Whole")));
    }

    void damagedZipIsReported()
    {
        QTemporaryDir dir;
        // The file starts with "PK" but has no valid zip structure.
        writeFile(dir.filePath("Broken.zip"), "PK not really a zip");
        const ZipUnpacker::Result result = ZipUnpacker::unpack(dir.filePath("Broken.zip"), dir.filePath("Broken"));
        QCOMPARE(result.error, QString("Cannot open the zip file %1.").arg(dir.filePath("Broken.zip")));
        // A zip that cannot be opened lists no files.
        QCOMPARE(result.files, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestZipPacker)
#include "tst_zip_packer.moc"
