#include "core/storage/Backups.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

const QString kPrefix = QStringLiteral("Tolvamer-");
const QString kSuffix = QStringLiteral(".Mdb");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Handle = std::unique_ptr<sqlite3, CloseDatabase>;

QString errorOf(sqlite3* db, const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db)));
}

// The first value of a statement on SOURCE, as text.
QByteArray pragmaValue(DatabaseConnection& source, const QString& pragma)
{
    SqlStatement statement(source, QStringLiteral("PRAGMA ") + pragma);
    return statement.nextRow() ? statement.text(0).toUtf8() : QByteArray();
}

// A new, empty file at PATH, keyed like SOURCE when a password protects it, so that the copied pages are
// written as the original's are.
QString openCopy(const QString& path, DatabaseConnection& source, const QString& password, Handle& copy)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    copy.reset(db);
    if (opened != SQLITE_OK) {
        return errorOf(db, QStringLiteral("The backup %1 cannot be created").arg(path));
    }
    if (password.isEmpty()) {
        return {};
    }
    const QByteArray key = password.toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    for (const char* setting : {"kdf_iter", "cipher_page_size"}) {
        const QByteArray value = pragmaValue(source, QString::fromLatin1(setting));
        if (!value.isEmpty()) {
            sqlite3_exec(db, QByteArray("PRAGMA ") + setting + " = " + value, nullptr, nullptr, nullptr);
        }
    }
    return {};
}

QString copyPages(sqlite3* from, sqlite3* to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        return errorOf(to, QStringLiteral("The backup cannot start"));
    }
    int stepped = SQLITE_OK;
    do {
        stepped = sqlite3_backup_step(backup, -1);
        if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED) {
            sqlite3_sleep(50);
        }
    } while (stepped == SQLITE_OK || stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE ? QString() : errorOf(to, QStringLiteral("The backup failed"));
}

void removeOldest(const QString& folder)
{
    QStringList copies = Backups::copiesIn(folder);
    while (copies.size() > Backups::kKept) {
        QFile::remove(QDir(folder).filePath(copies.takeFirst()));
    }
}

} // namespace

namespace Backups {

QString folderIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Backups"));
}

QStringList copiesIn(const QString& backupFolder)
{
    return QDir(backupFolder).entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
}

QString backUp(const QString& connectionText, const QString& programFolder, const QDateTime& now)
{
    QString error;
    const std::shared_ptr<DatabaseConnection> source = DatabaseConnection::open(connectionText, error);
    if (!source) {
        return error;
    }
    const QString folder = folderIn(programFolder);
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("The folder %1 cannot be written.").arg(folder);
    }
    const QString path = QDir(folder).filePath(kPrefix + now.toString(kStampFormat) + kSuffix);
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    Handle copy;
    error = openCopy(partial, *source, parseConnectionString(connectionText).password, copy);
    if (error.isEmpty()) {
        error = copyPages(source->handle(), copy.get());
    }
    copy.reset();
    if (error.isEmpty() && !QFile::rename(partial, path)) {
        error = QStringLiteral("The backup %1 cannot be written.").arg(path);
    }
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return error;
    }
    removeOldest(folder);
    return {};
}

QString backUpOncePerDay(const QString& connectionText, const QString& programFolder, const QDateTime& now)
{
    const QString today = kPrefix + now.toString(QStringLiteral("yyyyMMdd-"));
    for (const QString& copy : copiesIn(folderIn(programFolder))) {
        if (copy.startsWith(today)) {
            return {};
        }
    }
    return backUp(connectionText, programFolder, now);
}

} // namespace Backups
