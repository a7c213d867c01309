#include "core/mail/ZipUnpacker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace ZipUnpacker {

namespace {

struct Member
{
    zip_uint64_t index = 0;
    QString path; // relative, "/" between folders
    bool isFolder = false;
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
        members.push_back({index, path, name.endsWith(u'/') || name.endsWith(u'\\')});
    }
    return {};
}

// Copies one member into TARGET, counting the bytes really produced, since a member's stated size may lie.
QString extractMember(zip_t* archive, const Member& member, const QString& target, qint64& budget)
{
    MemberFile source(zip_fopen_index(archive, member.index, 0));
    QFile file(target);
    if (!source || !QDir().mkpath(QFileInfo(target).path()) || !file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot be unpacked (%1)").arg(member.path);
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t read = zip_fread(source.get(), buffer.data(), buffer.size());
        if (read < 0) {
            return QStringLiteral("is damaged at %1").arg(member.path);
        }
        if (read == 0) {
            return {};
        }
        budget -= read;
        if (budget < 0) {
            return QStringLiteral("unpacks to more than it states");
        }
        if (file.write(buffer.data(), read) != read) {
            return QStringLiteral("cannot be unpacked (%1: %2)").arg(member.path, file.errorString());
        }
    }
}

QString moveIntoPlace(const QString& staging, const QString& folder, const std::vector<Member>& members)
{
    for (const Member& member : members) {
        const QString target = folder + u'/' + member.path;
        if (member.isFolder) {
            QDir().mkpath(target);
            continue;
        }
        std::error_code error;
        QDir().mkpath(QFileInfo(target).path());
        std::filesystem::rename(QFile::encodeName(staging + u'/' + member.path).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (error) {
            return QStringLiteral("Cannot put %1 in place: %2").arg(target, QString::fromStdString(error.message()));
        }
    }
    return {};
}

} // namespace

QString folderFor(const QString& path)
{
    const QString trimmed = path.trimmed();
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const QString name = trimmed.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : QString();
    return trimmed.left(slash) + u'/' + base;
}

Result unpack(const QString& zipPath, const QString& folder, const Limits& limits)
{
    int code = 0;
    Archive archive(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        return {{}, QStringLiteral("Cannot open the zip file %1.").arg(zipPath)};
    }
    std::vector<Member> members;
    QString refusal = planMembers(archive.get(), zipPath, limits, members);
    if (!refusal.isEmpty()) {
        return {{}, refusal};
    }
    if (!QDir().mkpath(folder)) {
        return {{}, QStringLiteral("Cannot create the folder %1.").arg(folder)};
    }
    QTemporaryDir staging(folder + QStringLiteral("/.unpacking-XXXXXX"));
    if (!staging.isValid()) {
        return {{}, QStringLiteral("Cannot write in the folder %1.").arg(folder)};
    }
    qint64 budget = limits.maxBytes;
    for (const Member& member : members) {
        if (!member.isFolder) {
            refusal = extractMember(archive.get(), member, staging.filePath(member.path), budget);
            if (!refusal.isEmpty()) {
                return {{}, nothingUnpacked(zipPath, refusal)};
            }
        }
    }
    const QString error = moveIntoPlace(staging.path(), folder, members);
    if (!error.isEmpty()) {
        return {{}, error};
    }
    return {fileNames(folder), {}};
}

QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace ZipUnpacker
