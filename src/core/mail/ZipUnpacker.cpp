#include "core/mail/ZipUnpacker.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZipUnpacker {

namespace {

struct Member
{
    zip_uint64_t index = 0;
    QString path; // relative, "/" between folders
    bool isFolder = false;
    zip_uint64_t size = 0;       // as the zip file states it
    zip_uint64_t packedSize = 0; // the bytes it takes in the zip file
};

// Reports the share of the stated bytes written in steps of about a hundredth, not for every block read, and
// tells whether the unpacking is to stop.
class ProgressMeter
{
public:
    ProgressMeter(const Progress& report, const Cancelled& cancelled, zip_uint64_t total)
        : m_report(report)
        , m_cancelled(cancelled)
        , m_total(total)
        , m_step(std::max<zip_uint64_t>(total / 100, 1))
        , m_next(m_step)
    {
    }

    void add(zip_uint64_t bytes)
    {
        m_done += bytes;
        if (m_report && m_done >= m_next) {
            m_report(double(m_done) / double(m_total));
            m_next = m_done + m_step;
        }
    }

    void finish() const
    {
        if (m_report) {
            m_report(1.0);
        }
    }

    bool cancelled() const { return m_cancelled && m_cancelled(); }

private:
    const Progress& m_report;
    const Cancelled& m_cancelled;
    zip_uint64_t m_total = 0;
    zip_uint64_t m_step = 1;
    zip_uint64_t m_next = 1;
    zip_uint64_t m_done = 0;
};

struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using MemberFile = std::unique_ptr<zip_file_t, FileCloser>;

QString nothingUnpacked(const QString& zipPath, const QString& reason)
{
    return QStringLiteral("The zip file %1 %2; nothing was unpacked.").arg(zipPath, reason);
}

// The member's path inside the folder, or empty when it would reach outside: absolute paths, drive
// letters and ".." steps, with "\" read as a folder separator as the zip's maker may have meant it.
QString safeRelativePath(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':')) {
        return {};
    }
    QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
    steps.removeAll(QStringLiteral("."));
    if (steps.isEmpty() || steps.contains(QStringLiteral(".."))) {
        return {};
    }
    return steps.join(u'/');
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0) {
        return false;
    }
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Checks every member before anything is written. Returns the refusal, empty when the zip may unpack.
QString planMembers(zip_t* archive, const QString& zipPath, const Limits& limits, std::vector<Member>& members)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.maxEntries) {
        return nothingUnpacked(zipPath, QStringLiteral("holds more than %1 files").arg(limits.maxEntries));
    }
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, ZIP_FL_ENC_GUESS, &stat) < 0) {
            return nothingUnpacked(zipPath, QStringLiteral("is damaged"));
        }
        const QString name = QString::fromUtf8(stat.name);
        const QString path = safeRelativePath(name);
        if (path.isEmpty()) {
            return nothingUnpacked(zipPath,
                                   QStringLiteral("holds %1, which would be written outside its folder").arg(name));
        }
        if (isSymbolicLink(archive, index)) {
            return nothingUnpacked(zipPath, QStringLiteral("holds the symbolic link %1").arg(name));
        }
        total += stat.size;
        if (stat.size > zip_uint64_t(limits.maxBytes) || total > zip_uint64_t(limits.maxBytes)) {
            return nothingUnpacked(zipPath,
                                   QStringLiteral("would unpack to more than %1 MB").arg(limits.maxBytes >> 20));
        }
        members.push_back({index, path, name.endsWith(u'/') || name.endsWith(u'\\'), stat.size, stat.comp_size});
    }
    return {};
}

// The free bytes of the disk where FOLDER is or will be made; none when that cannot be told.
std::optional<qint64> freeBytesAt(const QString& folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        existing = QFileInfo(existing).path();
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady()) {
        return std::nullopt;
    }
    return storage.bytesAvailable();
}

zip_uint64_t statedBytes(const std::vector<Member>& members)
{
    zip_uint64_t total = 0;
    for (const Member& member : members) {
        total += member.isFolder ? 0 : member.size;
    }
    return total;
}

// Refuses what the disk cannot hold, then members that would unpack to far more than they take in the zip
// file; empty when the zip file may be written into FOLDER.
QString refusal(const QString& zipPath, const QString& folder, const std::vector<Member>& members, const Limits& limits)
{
    const zip_uint64_t needed = statedBytes(members);
    const std::optional<qint64> available = freeBytesAt(folder);
    if (available && needed > zip_uint64_t(std::max<qint64>(*available, 0))) {
        return nothingUnpacked(zipPath, QStringLiteral("needs %1 MB, but only %2 MB are free on the disk")
                                            .arg((needed + (1 << 20) - 1) >> 20)
                                            .arg(*available >> 20));
    }
    for (const Member& member : members) {
        if (member.size > zip_uint64_t(limits.smallMember) &&
            member.size > zip_uint64_t(limits.maxRatio) * member.packedSize) {
            return nothingUnpacked(zipPath, QStringLiteral("holds %1, which would unpack to more than %2 times its "
                                                           "packed size (a zip bomb)")
                                                .arg(member.path)
                                                .arg(limits.maxRatio));
        }
    }
    return {};
}

// Copies one member into TARGET. A member never gets more bytes than the zip file states for it: the limits
// were checked against the stated sizes, and data that inflates beyond them is a bomb in disguise.
QString extractMember(zip_t* archive, const Member& member, const QString& target, ProgressMeter& meter)
{
    MemberFile source(zip_fopen_index(archive, member.index, 0));
    QFile file(target);
    if (!source || !QDir().mkpath(QFileInfo(target).path()) || !file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot be unpacked (%1)").arg(member.path);
    }
    std::vector<char> buffer(1 << 16);
    zip_uint64_t written = 0;
    for (;;) {
        if (meter.cancelled()) {
            return QStringLiteral("was not unpacked: the unpacking was cancelled");
        }
        // One byte more than is left shows data that runs on past its stated size.
        const zip_uint64_t wanted = std::min<zip_uint64_t>(buffer.size(), member.size - written + 1);
        const zip_int64_t read = zip_fread(source.get(), buffer.data(), wanted);
        if (read < 0) {
            return QStringLiteral("is damaged at %1").arg(member.path);
        }
        if (read == 0) {
            return written == member.size ? QString() : QStringLiteral("is damaged at %1").arg(member.path);
        }
        if (written + zip_uint64_t(read) > member.size) {
            return QStringLiteral("holds %1, which unpacks to more than the %2 bytes it states")
                .arg(member.path)
                .arg(member.size);
        }
        if (file.write(buffer.data(), read) != read) {
            return QStringLiteral("cannot be unpacked (%1: %2)").arg(member.path, file.errorString());
        }
        written += zip_uint64_t(read);
        meter.add(zip_uint64_t(read));
    }
}

// Whether a member can go at PATH: a folder may be there already when it is a real one (never a link, which
// could lead outside); a file never replaces anything.
bool fits(const QString& path, bool asFolder)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    return asFolder && info.isDir() && !info.isSymLink();
}

// The first place in FOLDER where a member cannot go, so that moving stops before it starts; empty when
// every member fits.
QString blockedPlace(const QString& folder, const std::vector<Member>& members)
{
    for (const Member& member : members) {
        const QStringList steps = member.path.split(u'/');
        QString path = folder;
        for (qsizetype step = 0; step < steps.size(); ++step) {
            path += u'/' + steps[step];
            if (!fits(path, member.isFolder || step + 1 < steps.size())) {
                return path;
            }
        }
    }
    return {};
}

// Moves FROM to TO unless something is there by then; the error number, 0 on success. A file system that
// cannot refuse within the rename gets a hard link, which cannot replace anything either.
int moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(source.constData(), target.constData()) != 0) {
        return errno;
    }
    ::unlink(source.constData());
    return 0;
}

QString moveIntoPlace(const QString& staging, const QString& folder, const std::vector<Member>& members)
{
    for (const Member& member : members) {
        const QString target = folder + u'/' + member.path;
        if (member.isFolder) {
            QDir().mkpath(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).path());
        const int error = moveWithoutReplacing(staging + u'/' + member.path, target);
        if (error != 0) {
            return QStringLiteral("Cannot put %1 in place: %2")
                .arg(target, QString::fromStdString(std::generic_category().message(error)));
        }
    }
    return {};
}

// Writes every member into a staging folder inside FOLDER, then moves them all into place; what is already
// in FOLDER is checked first, since a move that fails halfway would leave the zip file half unpacked.
QString writeMembers(zip_t* archive, const QString& zipPath, const QString& folder, const std::vector<Member>& members,
                     const Progress& progress, const Cancelled& cancelled)
{
    const QString blocked = blockedPlace(folder, members);
    if (!blocked.isEmpty()) {
        return nothingUnpacked(zipPath, QStringLiteral("cannot be unpacked there: %1 is in the way").arg(blocked));
    }
    QTemporaryDir staging(folder + QStringLiteral("/.unpacking-XXXXXX"));
    if (!staging.isValid()) {
        return QStringLiteral("Cannot write in the folder %1.").arg(folder);
    }
    ProgressMeter meter(progress, cancelled, statedBytes(members));
    for (const Member& member : members) {
        if (!member.isFolder) {
            const QString refusal = extractMember(archive, member, staging.filePath(member.path), meter);
            if (!refusal.isEmpty()) {
                return nothingUnpacked(zipPath, refusal);
            }
        }
    }
    const QString error = moveIntoPlace(staging.path(), folder, members);
    if (error.isEmpty()) {
        meter.finish();
    }
    return error;
}

// The outermost folder on the way to FOLDER that does not exist yet; empty when FOLDER exists.
QString outermostMissing(const QString& folder)
{
    QString missing;
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(path);
         path = QFileInfo(path).path()) {
        missing = path;
    }
    return missing;
}

// Takes away the folders an unpacking that failed made on the way to FOLDER, up to OUTERMOST; only empty
// ones go, so nothing anybody else put there is lost.
void removeMadeFolders(const QString& folder, const QString& outermost)
{
    if (outermost.isEmpty()) {
        return;
    }
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); path.startsWith(outermost);
         path = QFileInfo(path).path()) {
        QDir().rmdir(path);
    }
}

// Opens ZIP_PATH and checks its members before anything is written; the refusal is empty when they may unpack.
QString openChecked(const QString& zipPath, const Limits& limits, Archive& archive, std::vector<Member>& members)
{
    int code = 0;
    archive.reset(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        return QStringLiteral("Cannot open the zip file %1.").arg(zipPath);
    }
    return planMembers(archive.get(), zipPath, limits, members);
}

Result unpackInto(zip_t* archive, const QString& zipPath, const std::vector<Member>& members, const QString& folder,
                  const Limits& limits, const Progress& progress, const Cancelled& cancelled)
{
    const QString refused = refusal(zipPath, folder, members, limits);
    if (!refused.isEmpty()) {
        return {{}, refused, {}};
    }
    const QString outermost = outermostMissing(folder);
    if (!QDir().mkpath(folder)) {
        removeMadeFolders(folder, outermost);
        return {{}, QStringLiteral("Cannot create the folder %1.").arg(folder), {}};
    }
    const QString error = writeMembers(archive, zipPath, folder, members, progress, cancelled);
    if (!error.isEmpty()) {
        removeMadeFolders(folder, outermost);
        return {{}, error, {}};
    }
    return {fileNames(folder), {}, folder};
}

// Whether the file at PATH holds exactly MEMBER's bytes.
bool holdsSameBytes(zip_t* archive, const Member& member, const QString& path)
{
    MemberFile source(zip_fopen_index(archive, member.index, 0));
    QFile file(path);
    if (!source || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t read = zip_fread(source.get(), buffer.data(), buffer.size());
        if (read <= 0) {
            return read == 0 && file.atEnd();
        }
        if (file.read(read) != QByteArray::fromRawData(buffer.data(), read)) {
            return false;
        }
    }
}

// Whether FOLDER is a real folder that holds every file of the zip file with the same bytes: the zip file
// unpacked there before.
bool holdsUnpacking(zip_t* archive, const std::vector<Member>& members, const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink()) {
        return false;
    }
    return std::all_of(members.begin(), members.end(), [&](const Member& member) {
        const QFileInfo file(folder + u'/' + member.path);
        return member.isFolder || (file.isFile() && !file.isSymLink() && zip_uint64_t(file.size()) == member.size &&
                                   holdsSameBytes(archive, member, file.filePath()));
    });
}

// Whether FOLDER can take a zip file's members without mixing them with anything: missing, or an empty real
// folder (the e-mail window makes the folder before it unpacks).
bool isFreeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    return info.isDir() && !info.isSymLink() &&
           QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The folder named after a received zip file. A name without a "." has no name part, and folderFor() gives the
// zip file's own folder: the zip file's name is used instead, numbered past the zip file itself.
QString ownFolderFor(const QString& zipPath)
{
    const QString folder = folderFor(zipPath);
    return folder.endsWith(u'/') ? folder + QFileInfo(zipPath.trimmed()).fileName() : folder;
}

} // namespace

QString folderFor(const QString& path)
{
    const QString trimmed = path.trimmed();
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    QString name = trimmed.mid(slash + 1);
    if (!name.contains(u'.')) {
        return trimmed.left(slash) + u'/';
    }
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    return trimmed.left(slash) + u'/' + name.left(name.indexOf(u'.'));
}

namespace {

// Opens ZIP_PATH and checks it against LIMITS; THEN works on the archive and members of a zip that passed.
template <typename Then> Result whenOpened(const QString& zipPath, const Limits& limits, const Then& then)
{
    Archive archive;
    std::vector<Member> members;
    const QString refused = openChecked(zipPath, limits, archive, members);
    if (!refused.isEmpty()) {
        return {{}, refused, {}};
    }
    return then(archive.get(), members);
}

} // namespace

Result unpack(const QString& zipPath, const QString& folder, const Limits& limits, const Progress& progress,
              const Cancelled& cancelled)
{
    return whenOpened(zipPath, limits, [&](zip_t* archive, const std::vector<Member>& members) {
        return unpackInto(archive, zipPath, members, folder, limits, progress, cancelled);
    });
}

Result unpackReceived(const QString& zipPath, const Limits& limits, const Progress& progress,
                      const Cancelled& cancelled)
{
    return whenOpened(zipPath, limits, [&](zip_t* archive, const std::vector<Member>& members) {
        const QString base = ownFolderFor(zipPath);
        for (int number = 1;; ++number) {
            const QString folder = number == 1 ? base : base + QStringLiteral(" (%1)").arg(number);
            if (holdsUnpacking(archive, members, folder)) {
                if (progress) {
                    progress(1.0);
                }
                return Result{fileNames(folder), {}, folder};
            }
            if (isFreeFolder(folder)) {
                return unpackInto(archive, zipPath, members, folder, limits, progress, cancelled);
            }
        }
    });
}

QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace ZipUnpacker
