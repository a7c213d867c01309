/*
 * Creates a new database file without ever leaving a half-made one under the real name.
 * createDatabase checks the folder and refuses when the target already exists. It then has layDown
 * build every table inside one transaction in a hidden file named after the process id, and only
 * after that renames the hidden file to the target. Any failure removes the hidden file and comes
 * back as one error text naming the target and the folder.
 */
#include "DatabaseSetup.h"

#include "core/storage/CipherSettings.h"
#include "core/storage/Schema.h"

// Defined before the include so that the header declares the codec entry points that the keying
// needs.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString folderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists()) {
        return QStringLiteral("The folder %1 does not exist.").arg(folder);
    }
    if (!info.isDir()) {
        return QStringLiteral("%1 is not a folder.").arg(folder);
    }
    return {};
}

// Creates the tables in the new file at PATH in one transaction.
QString layDown(const QString& path, const QString& password)
{
    sqlite3* db = nullptr;
    // On failure SQLite usually still hands back a handle that carries the message, and db is null
    // only when no handle could be allocated, hence the fallback text. Closing a null handle does
    // nothing.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return error;
    }
    if (!password.isEmpty()) {
        applyKey(db, password.toUtf8(), kCurrentCipher);
    }
    QStringList statements{QStringLiteral("BEGIN")};
    statements << schema::createStatements() << QStringLiteral("COMMIT");
    QString error;
    for (const QString& statement : statements) {
        // A failing statement stops the loop before COMMIT. Closing the connection then drops the
        // open transaction, and createDatabase removes the file.
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            break;
        }
    }
    if (sqlite3_close(db) != SQLITE_OK && error.isEmpty()) {
        error = QStringLiteral("the file could not be closed");
    }
    return error;
}

} // namespace

QString createDatabase(const QString& folder, const QString& password)
{
    QString error = folderProblem(folder);
    if (!error.isEmpty()) {
        return error;
    }
    const QString target = QDir(folder).filePath(QStringLiteral("Tolvamer.Mdb"));
    if (QFileInfo::exists(target)) {
        return QStringLiteral("%1 already exists; it is left as it is.").arg(target);
    }
    const QString partial =
        QDir(folder).filePath(QStringLiteral(".Tolvamer.Mdb.setup-%1").arg(QCoreApplication::applicationPid()));
    QFile::remove(partial);
    error = layDown(partial, password);
    // QFile::rename does not replace an existing file. A target that appeared after the check
    // above is therefore reported as already existing, not overwritten.
    if (error.isEmpty() && !QFile::rename(partial, target)) {
        error = QFileInfo::exists(target) ? QStringLiteral("%1 already exists; it is left as it is.").arg(target)
                                          : QStringLiteral("the new file could not be named %1").arg(target);
    }
    if (!error.isEmpty()) {
        QFile::remove(partial);
        return QStringLiteral("Cannot create %1 in the folder %2: %3")
            .arg(QStringLiteral("Tolvamer.Mdb"), folder, error);
    }
    return {};
}
