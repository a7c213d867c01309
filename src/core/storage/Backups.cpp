#include "core/storage/Backups.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "core/storage/FileCheck.h"
#include "core/storage/FileModes.h"
#include "core/storage/KeyedFile.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

const QString kPrefix = QStringLiteral("Tolvamer-");
const QString kSuffix = QStringLiteral(".Mdb");
const QString kPartial = QStringLiteral(".partial");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");
// Copies of one second are numbered in two digits, so that plain name order stays age order.
constexpr int kPerSecond = 99;

using KeyedFile::Handle;
using KeyedFile::openAsItIs;

QString errorOf(sqlite3* db, const QString& what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db)));
}

// What a step of making a copy ran into; DAMAGED when it was the original's pages.
struct CopyFailure
{
    QString error;
    bool damaged = false;
};

// The first value of a statement on SOURCE, as text.
QByteArray pragmaValue(DatabaseConnection& source, const QString& pragma)
{
    SqlStatement statement(source, QStringLiteral("PRAGMA ") + pragma);
    return statement.nextRow() ? statement.text(0).toUtf8() : QByteArray();
}

// The file at PATH, made empty beforehand, opened and keyed like SOURCE when a password protects it, so
// that the copied pages are written as the original's are.
QString openCopy(const QString& path, DatabaseConnection& source, const QString& password, Handle& copy)
{
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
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
            sqlite3_exec(db, QByteArray(QByteArray("PRAGMA ") + setting + " = " + value).constData(), nullptr, nullptr,
                         nullptr);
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

// Writes SOURCE's pages into the new file PARTIAL, open to those who may read the database, and checks them.
CopyFailure writeCopy(DatabaseConnection& source, const QString& password, const QString& partial)
{
    if (!FileModes::takeModeOf(source.path(), partial)) {
        return {QStringLiteral("The backup %1 cannot be created.").arg(partial)};
    }
    Handle copy;
    const QString error = openCopy(partial, source, password, copy);
    if (!error.isEmpty()) {
        return {error};
    }
    const QString failed = copyPages(source.handle(), copy.get());
    if (!failed.isEmpty()) {
        // A protected file's damaged page fails to decrypt, and the engine names that only as a failed step.
        const QString damage = FileCheck::damageOf(source.handle());
        return {damage.isEmpty() ? failed : damage, !damage.isEmpty()};
    }
    // A plain file's pages are copied as they are: its damage shows only in the copy's check.
    const QString damage = FileCheck::damageOf(copy.get());
    return {damage, !damage.isEmpty()};
}

// The number of a copy among those of its second: 1 for the first, which carries none.
int numberInSecond(const QString& copy, const QString& stamp)
{
    const QString tail = copy.mid(stamp.size()).chopped(kSuffix.size());
    return tail.startsWith(u'_') ? tail.mid(1).toInt() : 1;
}

// A name no copy has yet, after every copy made in the same second as NOW; empty when the second is full.
QString freeName(const QString& folder, const QDateTime& now)
{
    const QString stamp = kPrefix + now.toString(kStampFormat);
    int taken = 0;
    for (const QString& copy : Backups::copiesIn(folder)) {
        if (copy.startsWith(stamp)) {
            taken = qMax(taken, numberInSecond(copy, stamp));
        }
    }
    if (taken == 0) {
        return stamp + kSuffix;
    }
    return taken < kPerSecond ? QStringLiteral("%1_%2%3").arg(stamp).arg(taken + 1, 2, 10, QChar(u'0')).arg(kSuffix)
                              : QString();
}

// The newest copy in FOLDER that opens with PASSWORD and passes the check; empty when none does.
QString newestWholeCopy(const QString& folder, const QString& password)
{
    const QStringList copies = Backups::copiesIn(folder);
    for (auto copy = copies.crbegin(); copy != copies.crend(); ++copy) {
        const Handle db = openAsItIs(QDir(folder).filePath(*copy), password);
        if (db && FileCheck::damageOf(db.get()).isEmpty()) {
            return QDir(folder).filePath(*copy);
        }
    }
    return {};
}

QString damagedMessage(const QString& database, const QString& damage, const QString& folder, const QString& password)
{
    const QString message = QStringLiteral("The database file %1 is damaged (%2). No backup was made of it, and the "
                                           "earlier backups are all kept.")
                                .arg(database, damage);
    const QString newest = newestWholeCopy(folder, password);
    return newest.isEmpty() ? message + QStringLiteral(" No whole backup is in %1.").arg(folder)
                            : message + QStringLiteral(" The newest whole backup is %1; to go back to it, close the "
                                                       "organiser and copy it in place of %2.")
                                            .arg(newest, database);
}

void removeOldest(const QString& folder)
{
    QStringList copies = Backups::copiesIn(folder);
    while (copies.size() > Backups::kKept) {
        QFile::remove(QDir(folder).filePath(copies.takeFirst()));
    }
}

// Writes the copy at PATH anew with NEWPASSWORD, open to those who may read DATABASE, in its place once the
// new file opens and is whole. The copy opens with OLDPASSWORD, or with none when it was made before the file
// had one.
bool rekeyCopy(const QString& path, const QString& database, const QString& oldPassword, const QString& newPassword)
{
    Handle copy = openAsItIs(path, oldPassword);
    if (!copy && !oldPassword.isEmpty()) {
        copy = openAsItIs(path, QString());
    }
    const QString partial = path + kPartial;
    QFile::remove(partial);
    bool done = copy && FileModes::takeModeOf(database, partial) &&
                KeyedFile::exportTo(copy.get(), partial, newPassword).isEmpty();
    copy.reset();
    if (done) {
        const Handle rekeyed = openAsItIs(partial, newPassword);
        done = rekeyed && FileCheck::damageOf(rekeyed.get()).isEmpty();
    }
    // rename() replaces the old copy in one step, so that the copy is never missing.
    done = done && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0;
    QFile::remove(partial);
    return done;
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
    if (!FileModes::makePrivateFolder(folder)) {
        return QStringLiteral("The folder %1 cannot be written.").arg(folder);
    }
    const QString name = freeName(folder, now);
    if (name.isEmpty()) {
        return QStringLiteral("No more backups can be made in %1 within this second.").arg(folder);
    }
    const QString path = QDir(folder).filePath(name);
    const QString partial = path + kPartial;
    QFile::remove(partial);
    const QString password = parseConnectionString(connectionText).password;
    const CopyFailure failure = writeCopy(*source, password, partial);
    if (failure.error.isEmpty() && !QFile::rename(partial, path)) {
        error = QStringLiteral("The backup %1 cannot be written.").arg(path);
    }
    if (!failure.error.isEmpty() || !error.isEmpty()) {
        QFile::remove(partial);
        if (failure.damaged) {
            return damagedMessage(source->path(), failure.error, folder, password);
        }
        return failure.error.isEmpty() ? error : failure.error;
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

QString protectLike(const QString& programFolder, const QString& oldPassword, const QString& newPassword)
{
    // Without a password the file itself is open to whoever may read it: every copy is protected as well as it is.
    if (newPassword.isEmpty()) {
        return {};
    }
    const QString database = QDir(programFolder).filePath(QStringLiteral("Tolvamer.Mdb"));
    const QDir folder(folderIn(programFolder));
    // A half-written copy left by an interrupted backup may hold pages without the new password.
    for (const QString& partial : folder.entryList({QStringLiteral("*") + kPartial}, QDir::Files)) {
        QFile::remove(folder.filePath(partial));
    }
    QStringList removed;
    QStringList left;
    for (const QString& copy : copiesIn(folder.path())) {
        const QString path = folder.filePath(copy);
        if (rekeyCopy(path, database, oldPassword, newPassword)) {
            continue;
        }
        if (QFile::remove(path)) {
            removed << path;
        } else {
            left << path;
        }
    }
    QStringList said;
    if (!removed.isEmpty()) {
        said << QStringLiteral("These backups could not be given the new password and were removed, so that none is "
                               "less protected than the file: %1.")
                    .arg(removed.join(QStringLiteral(", ")));
    }
    if (!left.isEmpty()) {
        said << QStringLiteral(
                    "These backups could not be given the new password nor removed; remove them yourself: %1.")
                    .arg(left.join(QStringLiteral(", ")));
    }
    return said.join(u'\n');
}

} // namespace Backups
