/*
 * Saves the files of a received message into a private folder under a cleaned name. save() tries
 * "name", "name (2)" and so on in turn, and stops at the first free path or at a file with the
 * same bytes, so showing a message again reuses its file. saveAll() runs save() over each file and
 * sorts the outcomes into paths and errors.
 */
#include "core/mail/ReceivedAttachments.h"

#include "core/storage/FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ReceivedAttachments {

namespace {

bool holdsSameBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Sizes are compared first, so a file of another length is never read whole.
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// "Report.2012.pdf", "Report.2012 (2).pdf", "Report.2012 (3).pdf", ...
QString numbered(const QString& name, int number)
{
    if (number == 1) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // The number goes before the last dot, so "Report.2012.pdf" becomes "Report.2012 (2).pdf"; a
    // name with no dot, or whose only dot is its first character such as ".bashrc", takes it at
    // the end: ".bashrc (2)".
    return dot <= 0 ? QString(name + suffix) : QString(name.left(dot) + suffix + name.mid(dot));
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only commit() puts it at PATH, so a failed write
    // leaves no partial attachment.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return QStringLiteral("The attachment could not be saved as %1: %2").arg(path, file.errorString());
    }
    return {};
}

} // namespace

QString folderIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(kFolderName);
}

QString safeFileName(const QString& name)
{
    QString plain = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    plain.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    while (plain.endsWith(u'.') || plain.endsWith(u' ')) {
        plain.chop(1);
    }
    plain = plain.trimmed();
    return plain.isEmpty() ? QStringLiteral("Attachment") : plain;
}

Saved save(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // Mail that arrived is for the organiser's user alone.
    if (!FileModes::makePrivateFolder(folder)) {
        return {{}, QStringLiteral("The folder %1 could not be made.").arg(folder)};
    }
    const QString safe = safeFileName(name);
    for (int number = 1;; ++number) {
        const QString path = QDir(folder).filePath(numbered(safe, number));
        if (!QFileInfo::exists(path)) {
            return {path, writeFile(path, bytes)};
        }
        if (holdsSameBytes(path, bytes)) {
            return {path, {}};
        }
    }
}

SavedFiles saveAll(const QString& folder, const std::vector<AttachedFile>& files)
{
    SavedFiles result;
    for (const AttachedFile& file : files) {
        const Saved saved = save(folder, file.name, file.bytes);
        if (saved.error.isEmpty()) {
            result.paths << saved.path;
        } else {
            result.errors << saved.error;
        }
    }
    return result;
}

} // namespace ReceivedAttachments
