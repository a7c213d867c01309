// bench_zip FOLDER: packing 200 MB of attachments (a few large and many small files, half of them
// compressible text and half random bytes) into one zip file, against libzip driven directly with the same
// settings: members without folder names, the default compression. The files are made once in a
// temporary folder under FOLDER, which is removed at the end.

#include "BenchClock.h"
#include "BenchRaw.h"

#include "core/mail/ZipPacker.h"

#include <zip.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <random>

namespace {

constexpr int kRuns = 5;
constexpr qint64 kMegabyte = 1 << 20;
constexpr int kLargeFiles = 4;   // 40 MB each
constexpr int kSmallFiles = 320; // 128 KB each
constexpr qint64 kLargeSize = 40 * kMegabyte;
constexpr qint64 kSmallSize = 128 * 1024;

// Words drawn at random from a short list compress about as well as ordinary prose.
QByteArray textBytes(std::mt19937_64& random, qint64 size)
{
    static const QList<QByteArray> words{"the",   "schedule", "address", "of",     "meeting", "and",   "note",
                                         "label", "printer",  "letter",  "friday", "to",      "report"};
    QByteArray bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        bytes += words[random() % words.size()];
        bytes += random() % 12 == 0 ? '\n' : ' ';
    }
    bytes.truncate(size);
    return bytes;
}

QByteArray randomBytes(std::mt19937_64& random, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 at = 0; at + 8 <= size; at += 8) {
        const quint64 word = random();
        memcpy(bytes.data() + at, &word, 8);
    }
    return bytes;
}

// Lays the attachments down in FOLDER, alternating text and random bytes; gives back their paths.
QStringList makeFiles(const QString& folder)
{
    std::mt19937_64 random(20120428);
    QStringList paths;
    for (int index = 0; index < kLargeFiles + kSmallFiles; ++index) {
        const bool large = index < kLargeFiles;
        const qint64 size = large ? kLargeSize : kSmallSize;
        const bool text = index % 2 == 0;
        const QString path = QStringLiteral("%1/%2-%3.%4")
                                 .arg(folder, large ? QStringLiteral("large") : QStringLiteral("small"))
                                 .arg(index)
                                 .arg(text ? QStringLiteral("txt") : QStringLiteral("bin"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(text ? textBytes(random, size) : randomBytes(random, size)) != size) {
            qFatal("cannot write %s", qPrintable(path));
        }
        paths << path;
    }
    return paths;
}

// The raw side: what ZipPacker asks of libzip, with nothing around it.
bool packRaw(const QStringList& files, const QString& zipPath)
{
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (!archive) {
        return false;
    }
    for (const QString& file : files) {
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

zip_int64_t membersIn(const QString& zipPath)
{
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
    if (!archive) {
        return -1;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_discard(archive);
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<QString> argument = bench::folderArgument(argc, argv, "bench_zip", out);
    if (!argument) {
        return 2;
    }
    QTemporaryDir work(*argument + QStringLiteral("/bench-zip-XXXXXX"));
    if (!work.isValid()) {
        out << "cannot make a folder in " << *argument << "\n";
        return 1;
    }
    const QStringList files = makeFiles(work.path());
    const QString oursZip = work.filePath(QStringLiteral("ours.zip"));
    const QString rawZip = work.filePath(QStringLiteral("raw.zip"));

    // The window shows a bar while it packs, so our side runs with a progress callback, as it does there.
    double lastShare = 0;
    QString failure;
    bool rawPacked = true;
    const auto [ours, raw] = bench::medianPairMilliseconds(
        kRuns, [&] { failure += ZipPacker::pack(files, oursZip, [&](double share) { lastShare = share; }).error; },
        [&] { rawPacked = rawPacked && packRaw(files, rawZip); });
    if (!failure.isEmpty() || !rawPacked || lastShare != 1.0 || membersIn(oursZip) != files.size() ||
        membersIn(rawZip) != files.size()) {
        out << "the packing failed: " << failure << (rawPacked ? "" : " (raw side failed)") << "; last share "
            << lastShare << ", members " << membersIn(oursZip) << " and " << membersIn(rawZip) << "\n";
        return 1;
    }
    out << "files " << files.size() << ", " << (kLargeFiles * kLargeSize + kSmallFiles * kSmallSize) / kMegabyte
        << " MB; zip " << QFileInfo(oursZip).size() / kMegabyte << " MB\n";
    out << "ZipPacker::pack median " << QString::number(ours, 'f', 1) << " ms\n";
    out << "libzip directly median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "ratio " << QString::number(ours / raw, 'f', 2) << "\n";
    return 0;
}
