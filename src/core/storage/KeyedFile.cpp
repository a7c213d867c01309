/*
 * Opens an existing database by trying each set of cipher settings until one reads its schema, and
 * copies a whole open database into another file under the current settings. Callers open the old
 * file with openAsItIs and pass its handle to exportTo; Close lets a Handle close its connection
 * when it goes out of scope.
 */
#include "core/storage/KeyedFile.h"

#include "core/storage/CipherSettings.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>

namespace {

QString run(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK
               ? QString()
               : QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

namespace KeyedFile {

void Close::operator()(sqlite3* db) const
{
    sqlite3_close(db);
}

Handle openAsItIs(const QString& path, const QString& password)
{
    const int generations = password.isEmpty() ? 1 : int(kCipherGenerations.size());
    // Each try opens the file afresh, and the handle closes a connection that failed as the loop
    // moves on; a plain file gets a single try with no key.
    for (int generation = 0; generation < generations; ++generation) {
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        Handle handle(db);
        if (opened != SQLITE_OK) {
            return {};
        }
        if (!password.isEmpty()) {
            applyKey(db, password.toUtf8(), kCipherGenerations[size_t(generation)]);
        }
        // Reading the schema is what fails under a wrong key or wrong settings, so it is the test
        // that the file opened.
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
            return handle;
        }
    }
    return {};
}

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
    QString error =
        password.isEmpty() ? QString() : run(source, settingsStatements(QStringLiteral("rekeyed"), kCurrentCipher));
    if (error.isEmpty()) {
        error = run(source, QStringLiteral("SELECT sqlcipher_export('rekeyed')"));
    }
    // Detached even after a failure, so that SOURCE is left as it was; an earlier error is
    // returned in place of any detach error.
    const QString detached = run(source, QStringLiteral("DETACH DATABASE rekeyed"));
    return error.isEmpty() ? detached : error;
}

} // namespace KeyedFile
