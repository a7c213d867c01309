#include "core/storage/Rekey.h"

#include "core/storage/Backups.h"
#include "core/storage/CipherSettings.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/FileLock.h"
#include "core/storage/FileModes.h"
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

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Handle = std::unique_ptr<sqlite3, CloseDatabase>;

bool readable(sqlite3* db)
{
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The existing file at PATH opened with PASSWORD under whichever settings it was made with; none when no settings open it.
Handle openAsItIs(const QString& path, const QString& password)
{
    const int generations = password.isEmpty() ? 1 : int(kCipherGenerations.size());
    for (int generation = 0; generation < generations; ++generation) {
        sqlite3* db = nullptr;
        Handle handle;
        // The create flag lets the connection attach the new file; PATH itself is known to exist.
        const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        handle.reset(db);
        if (opened != SQLITE_OK) {
            return {};
        }
        if (!password.isEmpty()) {
            applyKey(db, password.toUtf8(), kCipherGenerations[size_t(generation)]);
        }
        if (readable(db)) {
            return handle;
        }
    }
    return {};
}

// The schema version the file DB carries.
int versionOf(sqlite3* db)
{
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &pragma, nullptr);
    const int version = sqlite3_step(pragma) == SQLITE_ROW ? sqlite3_column_int(pragma, 0) : 0;
    sqlite3_finalize(pragma);
    return version;
}

QString run(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK
               ? QString()
               : QString::fromUtf8(sqlite3_errmsg(db));
}

// Every table, index and row of SOURCE into a new file at TARGET, keyed with PASSWORD under the current settings.
QString exportTo(sqlite3* source, const QString& target, const QString& password)
{
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(source, "ATTACH DATABASE ?1 AS rekeyed KEY ?2", -1, &attach, nullptr);
    const QByteArray path = QFile::encodeName(target);
    const QByteArray key = password.toUtf8();
    sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int attached = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (attached != SQLITE_DONE) {
        return QString::fromUtf8(sqlite3_errmsg(source));
    }
    QString error = password.isEmpty() ? QString() : run(source, settingsStatements(QStringLiteral("rekeyed"), kCurrentCipher));
    if (error.isEmpty()) {
        error = run(source, QStringLiteral("SELECT sqlcipher_export('rekeyed')"));
    }
    const QString detached = run(source, QStringLiteral("DETACH DATABASE rekeyed"));
    return error.isEmpty() ? detached : error;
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
    Handle source = openAsItIs(path, oldPassword);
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
    error = FileModes::takeModeOf(path, partial) ? exportTo(source.get(), partial, newPassword)
                                                 : QStringLiteral("the new file cannot be made");
    source.reset();
    if (error.isEmpty() && !openAsItIs(partial, newPassword)) {
        error = QStringLiteral("the new file does not open with the new password");
    }
    // rename() replaces the old file in one step, so that there is never a moment without a whole file.
    if (error.isEmpty() && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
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
