#include "core/mail/ZipPacker.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

namespace ZipPacker {

namespace {

const QString kZipSuffix = QStringLiteral(".Zip");

QString samePathKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool namesAFile(const QString& zipPath, const QStringList& files)
{
    const QString key = samePathKey(zipPath);
    for (const QString& file : files) {
        if (samePathKey(file) == key) {
            return true;
        }
    }
    return false;
}

// "Archive.zip" for 1, "Archive (2).zip" for 2 and so on.
QString numbered(const QString& zipPath, int number)
{
    if (number == 1) {
        return zipPath;
    }
    const qsizetype dot = zipPath.lastIndexOf(u'.');
    const qsizetype slash = zipPath.lastIndexOf(u'/');
    const qsizetype cut = dot > slash ? dot : zipPath.size();
    return zipPath.left(cut) + QStringLiteral(" (%1)").arg(number) + zipPath.mid(cut);
}

// Whether ZIP_PATH holds an earlier packing of FILES: a zip file whose members are exactly their names.
bool isEarlierPacking(const QString& zipPath, const QStringList& files)
{
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
    if (!archive) {
        return false;
    }
    QSet<QString> members;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        members.insert(QString::fromUtf8(zip_get_name(archive, index, ZIP_FL_ENC_GUESS)));
    }
    zip_discard(archive);
    QSet<QString> names;
    for (const QString& file : files) {
        names.insert(QFileInfo(file).fileName());
    }
    return members == names;
}

// The file the zip is written to. The user's chosen path is replaced, an earlier packing of the same files too;
// any other file keeps its place and the zip takes the next free numbered name, "Report (2).Zip". No name of an
// attachment is ever taken.
QString targetPath(const QString& wanted, bool chosen, const QStringList& files)
{
    for (int number = 1;; ++number) {
        const QString candidate = numbered(wanted, number);
        if (namesAFile(candidate, files)) {
            continue;
        }
        if ((chosen && number == 1) || !QFileInfo::exists(candidate) || isEarlierPacking(candidate, files)) {
            return candidate;
        }
    }
}

QString checkedMembers(const QStringList& files)
{
    if (files.isEmpty()) {
        return QStringLiteral("There are no files to pack.");
    }
    QSet<QString> names;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable()) {
            return QStringLiteral("Cannot read the attachment %1.").arg(file);
        }
        if (names.contains(info.fileName())) {
            return QStringLiteral("Two attachments have the name %1; a zip file can hold only one of them.")
                .arg(info.fileName());
        }
        names.insert(info.fileName());
    }
    return {};
}

// libzip reports a share only once it has grown by the precision asked for, so the last steps before the
// end can go unreported; the packer then reports the end itself, once.
struct ProgressState
{
    const Progress& report;
    double last = 0;
};

void reportProgress(zip_t*, double share, void* state)
{
    auto* progress = static_cast<ProgressState*>(state);
    progress->last = share;
    progress->report(share);
}

int askCancelled(zip_t*, void* cancelled)
{
    return (*static_cast<const Cancelled*>(cancelled))() ? 1 : 0;
}

QString libzipError(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString addMember(zip_t* archive, const QString& file)
{
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
    if (!source) {
        return libzipError(archive);
    }
    const QByteArray name = QFileInfo(file).fileName().toUtf8();
    if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return libzipError(archive);
    }
    return {};
}

// libzip writes the new archive under a temporary name and renames it over ZIP_PATH only when complete.
QString writeZip(const QStringList& files, const QString& zipPath, const Progress& progress, const Cancelled& cancelled)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return text;
    }
    for (const QString& file : files) {
        const QString error = addMember(archive, file);
        if (!error.isEmpty()) {
            zip_discard(archive);
            return error;
        }
    }
    ProgressState state{progress};
    if (progress) {
        zip_register_progress_callback_with_state(archive, 0.01, reportProgress, nullptr, &state);
    }
    if (cancelled) {
        zip_register_cancel_callback_with_state(archive, askCancelled, nullptr, const_cast<Cancelled*>(&cancelled));
    }
    if (zip_close(archive) < 0) {
        const QString error = libzipError(archive);
        zip_discard(archive);
        return error;
    }
    if (progress && state.last < 1.0) {
        progress(1.0);
    }
    return {};
}

} // namespace

QString derivedZipPath(const QString& firstFile)
{
    const qsizetype nameStart = firstFile.lastIndexOf(u'/') + 1;
    const qsizetype dot = firstFile.indexOf(u'.', nameStart + 1);
    return (dot < 0 ? firstFile : firstFile.left(dot)) + kZipSuffix;
}

QString chosenZipPath(const QString& chosen)
{
    return chosen.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ? chosen : chosen + kZipSuffix;
}

PackResult pack(const QStringList& files, const QString& zipPath, const Progress& progress, const Cancelled& cancelled)
{
    const QString problem = checkedMembers(files);
    if (!problem.isEmpty()) {
        return {{}, problem};
    }
    const bool chosen = !zipPath.trimmed().isEmpty();
    const QString target = targetPath(chosen ? zipPath : derivedZipPath(files.first()), chosen, files);
    const QString error = writeZip(files, target, progress, cancelled);
    if (!error.isEmpty()) {
        return {{}, QStringLiteral("Cannot write the zip file %1: %2").arg(target, error)};
    }
    return {target, {}};
}

} // namespace ZipPacker
