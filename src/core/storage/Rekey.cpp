#include "core/storage/Rekey.h"

#include "core/storage/Backups.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/FileLock.h"
#include "core/storage/FileModes.h"
#include "core/storage/KeyedFile.h"
#include "core/storage/Schema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// The schema version the file DB carries.
int versionOf(sqlite3* db)
{
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &pragma, nullptr);
    const int version = sqlite3_step(pragma) == SQLITE_ROW ? sqlite3_column_int(pragma, 0) : 0;
    sqlite3_finalize(pragma);
    return version;
}

} // namespace

QString rekeyDatabase(const QString& programFolder, const QString& oldPassword, const QString& newPassword,
                      const QDateTime& now, QString* copiesRemoved)
{
    const QString path = QDir(programFolder).filePath(QStringLiteral("Tolvamer.Mdb"));
    if (!QFileInfo(path).isFile()) {
        return QStringLiteral("The database file %1 cannot be found.").arg(path);
    }
    // Held from before the copy until after the swap: a save made meanwhile would land in the file replaced.
    QString holder;
    const std::unique_ptr<FileLock> lock = FileLock::take(programFolder, holder);
    if (!lock && !holder.isEmpty()) {
        return QStringLiteral("The database file %1 is open in %2, so it is left as it is: close the organiser, "
                              "then re-key the file.")
            .arg(path, holder);
    }
    KeyedFile::Handle source = KeyedFile::openAsItIs(path, oldPassword);
    if (!source) {
        return QStringLiteral("The database file %1 does not open with the password given.").arg(path);
    }
    if (const int version = versionOf(source.get()); version > schema::kVersion) {
        return QStringLiteral("The database file %1 was made by a newer version of Varnadesk (schema %2; this one "
                              "knows up to %3), so it is left as it is.")
            .arg(path)
            .arg(version)
            .arg(schema::kVersion);
    }
    QString error = Backups::backUp(LoginConnectionString(oldPassword, {}, path, programFolder), programFolder, now);
    if (!error.isEmpty()) {
        return QStringLiteral("No backup could be made, so the file is left as it is: %1").arg(error);
    }
    const QString partial =
        QDir(programFolder).filePath(QStringLiteral(".Tolvamer.Mdb.rekey-%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(partial);
    // Made with the old file's mode before a byte is written, so that a private file never becomes readable.
    error = FileModes::takeModeOf(path, partial) ? KeyedFile::exportTo(source.get(), partial, newPassword)
                                                 : QStringLiteral("the new file cannot be made");
    source.reset();
    if (error.isEmpty() && !KeyedFile::openAsItIs(partial, newPassword)) {
        error = QStringLiteral("the new file does not open with the new password");
    }
    // rename() replaces the old file in one step, so that there is never a moment without a whole file.
    if (error.isEmpty() &&
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        error = QStringLiteral("the new file could not take the place of the old one");
    }
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return QStringLiteral("The database file %1 is left as it was: %2").arg(path, error);
    }
    // The copies written under the old password, the one just made included, take the new one: no copy is
    // less protected than the file.
    const QString removed = Backups::protectLike(programFolder, oldPassword, newPassword);
    if (copiesRemoved) {
        *copiesRemoved = removed;
    }
    return {};
}
