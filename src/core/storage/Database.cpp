/*
 * Opens SQLite database files, which may be encrypted with a password, and runs statements on
 * them. DatabaseConnection::open checks the file, reuses the connection this thread already holds
 * for the same path and password, or opens a new one by trying each cipher generation's key
 * settings until a first read succeeds. When every attempt fails, it explains the failure from the
 * file's first bytes. Each SqlStatement prepares and steps against one connection and turns SQLite
 * result codes into a message and a DatabaseFault through the connection's lastError and
 * lastFault. A connection records its file's device and inode in settle; once they change, it
 * refuses to prepare any more statements.
 */
#include "core/storage/Database.h"

#include "core/storage/Backups.h"
#include "core/storage/CipherSettings.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Schema.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <map>

#include <sys/stat.h>

namespace {

// Five seconds: a lock another program holds for less than this is waited out instead of failing
// the read.
constexpr int kBusyTimeoutMs = 5000;
// Pages kept in memory: a large book read in its sort order visits the table's pages out of order.
constexpr int kCacheKilobytes = 32 * 1024;
const QByteArray kPlainHeader("SQLite format 3\0", 16);
constexpr qint64 kHeaderSize = 100;

// An encrypted file starts with random bytes, where a text file shows plain characters, and it is made
// of whole pages.
bool looksEncrypted(const QByteArray& start, qint64 size)
{
    // Tab through carriage return count as text too. A 4096-byte file whose first bytes include a
    // control or high byte passes; a file that is all printable text does not.
    const bool plainText = std::all_of(start.begin(), start.end(),
                                       [](char c) { return (c >= 0x20 && c < 0x7F) || (c >= '\t' && c <= '\r'); });
    return !plainText && size >= 1024 && size % 1024 == 0;
}

// Connections stay open for the life of the thread that made them: every window that opens a table then finds the
// file's pages and its key already there. A worker thread has connections of its own, as SQLite's locking is left
// out of each connection.
std::map<QString, std::shared_ptr<DatabaseConnection>>& openConnections()
{
    // Keyed by absolute path, a NUL, then the password, so the same file opened with another
    // password gets its own connection. A path cannot hold a NUL, which keeps the two parts apart.
    thread_local std::map<QString, std::shared_ptr<DatabaseConnection>> connections;
    return connections;
}

QString fileProblem(const QFileInfo& file)
{
    if (!file.exists()) {
        return QStringLiteral("The database file %1 cannot be found.").arg(file.filePath());
    }
    if (file.isDir()) {
        return QStringLiteral("%1 is a folder, not a database file.").arg(file.filePath());
    }
    if (file.size() == 0) {
        return QStringLiteral("The file %1 is empty: it is not a database.").arg(file.filePath());
    }
    return {};
}

// An unprotected file keeps its header's fixed fields in clear (the payload fractions 64, 32 and 32 at offset 21),
// where a protected one starts with a random salt, never sixteen zeros. Without SQLite's own first bytes, either
// is a plain file whose start was overwritten.
bool startOverwritten(const QByteArray& header)
{
    // The first sixteen bytes are compared against all zeros, because an encrypted file's salt is
    // never zero there.
    const QByteArray salt = header.left(kPlainHeader.size());
    const bool zeroed = std::all_of(salt.begin(), salt.end(), [](char c) { return c == 0; });
    return zeroed || header.mid(21, 3) == QByteArray("\x40\x20\x20", 3);
}

QString damagedStart(const QString& path)
{
    const QString message =
        QStringLiteral("The database file %1 is damaged: it does not start as a database file does.").arg(path);
    const QString folder = Backups::folderIn(QFileInfo(path).absolutePath());
    const QStringList copies = Backups::copiesIn(folder);
    if (copies.isEmpty()) {
        return message;
    }
    // Names the last of the listed copies, so the user has a file to restore from.
    return message + QStringLiteral(" The newest backup is %1.").arg(QDir(folder).filePath(copies.last()));
}

DatabaseFailure unreadableReason(const QString& path, const QByteArray& header, bool withPassword, qint64 size)
{
    const QByteArray start = header.left(kPlainHeader.size());
    // The length test keeps a file shorter than sixteen bytes from being called overwritten.
    if (start != kPlainHeader && start.size() == kPlainHeader.size() && startOverwritten(header)) {
        return {damagedStart(path), DatabaseFault::Damaged};
    }
    // A file with a valid header that still could not be read, or one whose start looks like text
    // or is not whole pages, is reported as not a database rather than as encrypted.
    if (start == kPlainHeader || !looksEncrypted(start, size)) {
        return {QStringLiteral("The file %1 is not a database or is damaged.").arg(path), DatabaseFault::NotOpened};
    }
    // A file that looks encrypted is blamed on the password only when one was given; otherwise the
    // message says a password is needed.
    if (withPassword) {
        // Random bytes of whole pages are all a protected file shows, so a damaged file cannot be told apart.
        return {QStringLiteral("The password for the database file %1 is wrong, or the file is not a database or is "
                               "damaged.")
                    .arg(path),
                DatabaseFault::WrongPassword};
    }
    return {QStringLiteral("The database file %1 is protected by a password.").arg(path), DatabaseFault::NotOpened};
}

DatabaseFault faultOf(int resultCode)
{
    // Masking to the low byte reduces an extended code such as SQLITE_BUSY_SNAPSHOT to its primary
    // code, here SQLITE_BUSY.
    switch (resultCode & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return DatabaseFault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseFault::InUse;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DatabaseFault::Damaged;
    default:
        return DatabaseFault::Other;
    }
}

} // namespace

std::shared_ptr<DatabaseConnection> DatabaseConnection::open(const QString& connectionText, QString& error,
                                                             DatabaseFault* fault)
{
    DatabaseFault unused = DatabaseFault::None;
    DatabaseFault& kind = fault ? *fault : unused;
    // Starts as NotOpened so every early return below reports that kind; only the two success
    // paths set None.
    kind = DatabaseFault::NotOpened;
    const ConnectionParams params = parseConnectionString(connectionText);
    if (params.databasePath.isEmpty()) {
        error = QStringLiteral("The connection names no database file.");
        return nullptr;
    }
    const QFileInfo info(params.databasePath);
    error = fileProblem(info);
    if (!error.isEmpty()) {
        return nullptr;
    }
    const QString cacheKey = info.absoluteFilePath() + QChar(0) + params.password;
    if (const auto cached = openConnections().find(cacheKey); cached != openConnections().end()) {
        // A cached connection whose file was swapped or removed is not handed out again. Its
        // lastError text tells the user to restart.
        if (cached->second->replaced()) {
            error = cached->second->lastError();
            kind = DatabaseFault::InUse;
            return nullptr;
        }
        kind = DatabaseFault::None;
        return cached->second;
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The database file %1 cannot be read: %2").arg(info.filePath(), file.errorString());
        return nullptr;
    }
    // Only the first 100 bytes are read, enough for the checks in unreadableReason.
    const QByteArray start = file.read(kHeaderSize);
    const bool plainHeader = start.startsWith(kPlainHeader);
    file.close();

    // A file with SQLite's plain header is opened without a key even when a password was given.
    const bool withPassword = !plainHeader && !params.password.isEmpty();
    // A failed attempt sets FAILURE, and KEYREFUSED when the file was opened but could not be read with the key.
    const auto attempt = [&info](const QByteArray& password, const CipherSettings& settings, DatabaseFailure& failure,
                                 bool& keyRefused) {
        keyRefused = false;
        sqlite3* db = nullptr;
        // One thread uses a connection, so SQLite's own locking is left out.
        const int opened = sqlite3_open_v2(QFile::encodeName(info.filePath()).constData(), &db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // Wrapped at once so the destructor closes the handle on every failed return, including
        // when sqlite3_open_v2 itself fails but still gave a handle.
        std::shared_ptr<DatabaseConnection> connection(new DatabaseConnection(db, info.filePath()));
        if (opened != SQLITE_OK) {
            failure = {QStringLiteral("The database file %1 cannot be opened: %2")
                           .arg(info.filePath(), QString::fromUtf8(sqlite3_errmsg(db))),
                       DatabaseFault::NotOpened};
            return std::shared_ptr<DatabaseConnection>();
        }
        // Set before the first read: a file another program holds for a moment is waited for, not called damaged.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (!password.isEmpty()) {
            // Nothing is checked here; only the read below shows whether the key fits.
            applyKey(db, password, settings);
        }
        // Reading sqlite_master forces SQLite to decrypt the first page, which a wrong key or a
        // non-database fails.
        SqlStatement firstRead(*connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!firstRead.run()) {
            failure = firstRead.failure();
            // A busy or locked file is not a key problem, so the loop stops instead of trying
            // older settings.
            keyRefused = failure.fault != DatabaseFault::InUse;
            return std::shared_ptr<DatabaseConnection>();
        }
        return connection;
    };
    // A key can only be checked by reading with it: the current settings are tried first, then those that
    // files were made with before, so a wrong password costs one derivation more, never more than that.
    std::shared_ptr<DatabaseConnection> connection;
    DatabaseFailure failure;
    bool keyRefused = false;
    for (const CipherSettings& settings : kCipherGenerations) {
        connection = attempt(withPassword ? params.password.toUtf8() : QByteArray(), settings, failure, keyRefused);
        // Stops on success, on a file without a key (one attempt only), or on a failure unrelated
        // to the key. Only a refused key goes on to the next generation.
        if (connection || !withPassword || !keyRefused) {
            break;
        }
    }
    if (!connection) {
        if (keyRefused) {
            // The engine's message for a refused key says little, so it is replaced by a diagnosis
            // from the header bytes and file size.
            failure = unreadableReason(info.filePath(), start, withPassword, info.size());
        }
        error = failure.message;
        kind = failure.fault;
        return nullptr;
    }
    // Applied only to a connection that was read successfully, before it is cached, so every later
    // user gets the larger cache.
    connection->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKilobytes));
    connection->settle();
    openConnections()[cacheKey] = connection;
    kind = DatabaseFault::None;
    return connection;
}

DatabaseConnection::DatabaseConnection(sqlite3* db, const QString& path)
    : m_db(db)
    , m_path(path)
{
}

void DatabaseConnection::settle()
{
    struct stat status = {};
    // If stat fails here, the inode stays 0 and replaced() never reports the file as swapped.
    if (::stat(QFile::encodeName(m_path).constData(), &status) == 0) {
        m_device = quint64(status.st_dev);
        m_inode = quint64(status.st_ino);
    }
    SqlStatement version(*this, QStringLiteral("PRAGMA user_version"));
    // A user_version above schema::kVersion makes the connection query-only. Writes then fail with
    // SQLITE_READONLY, which lastError turns into the newer-version message.
    m_newerSchema = version.nextRow() && version.value(0).toInt() > schema::kVersion;
    if (m_newerSchema) {
        execute(QStringLiteral("PRAGMA query_only = ON"));
    }
}

bool DatabaseConnection::replaced() const
{
    struct stat status = {};
    // True when the path now names no file, or a file on another device or with another inode, as
    // after a rename or copy over it.
    return m_inode != 0 && (::stat(QFile::encodeName(m_path).constData(), &status) != 0 ||
                            quint64(status.st_dev) != m_device || quint64(status.st_ino) != m_inode);
}

DatabaseConnection::~DatabaseConnection()
{
    sqlite3_close(m_db);
}

QString DatabaseConnection::lastError() const
{
    if (!m_db) {
        return QStringLiteral("out of memory");
    }
    // Checked before the engine's message, because statements on a replaced file are refused
    // before SQLite sees them.
    if (replaced()) {
        return QStringLiteral("The database file %1 was replaced or removed by another program after this one opened "
                              "it, so nothing more is read from it or saved to it: close the organiser and start it "
                              "again.")
            .arg(m_path);
    }
    const QString engineText = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (m_newerSchema && (sqlite3_extended_errcode(m_db) & 0xFF) == SQLITE_READONLY) {
        return QStringLiteral("The database file %1 was made by a newer version of Varnadesk, so this one only reads "
                              "it: nothing is saved.")
            .arg(m_path);
    }
    // On an open file, a file that cannot be opened is the journal beside it: the folder takes no new file.
    if ((sqlite3_extended_errcode(m_db) & 0xFF) == SQLITE_CANTOPEN) {
        return QStringLiteral("The folder %1 cannot be written, so the changes to %2 cannot be saved.")
            .arg(QFileInfo(m_path).absolutePath(), m_path);
    }
    switch (lastFault()) {
    case DatabaseFault::InUse:
        return QStringLiteral("The database file %1 is in use by another program.").arg(m_path);
    case DatabaseFault::Damaged:
        return QStringLiteral("The database file %1 is damaged: %2.").arg(m_path, engineText);
    default:
        return engineText;
    }
}

DatabaseFault DatabaseConnection::lastFault() const
{
    if (replaced()) {
        return DatabaseFault::InUse;
    }
    return m_db ? faultOf(sqlite3_extended_errcode(m_db)) : DatabaseFault::Other;
}

QString DatabaseConnection::execute(const QString& sql)
{
    SqlStatement statement(*this, sql);
    if (!statement.isValid()) {
        return statement.error();
    }
    while (statement.nextRow()) {
    }
    return statement.error();
}

QStringList DatabaseConnection::columnsOf(const QString& table, DatabaseFailure& failure)
{
    // Only non-empty column lists are cached. A table that does not exist yet gives no rows and no
    // error, so it is looked up again next time.
    const auto cached = m_columns.constFind(table);
    if (cached != m_columns.constEnd()) {
        return cached.value();
    }
    SqlStatement info(*this, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    QStringList names;
    while (info.nextRow()) {
        names << info.value(1).toString();
    }
    failure = info.failure();
    if (!failure.message.isEmpty()) {
        return {};
    }
    if (!names.isEmpty()) {
        m_columns.insert(table, names);
    }
    return names;
}

SqlStatement::SqlStatement(DatabaseConnection& connection, const QString& sql)
    : m_connection(connection)
{
    // On a replaced file nothing is prepared, so nextRow returns false and run reports the InUse
    // failure.
    if (connection.replaced()) {
        m_error = connection.lastError();
        m_fault = DatabaseFault::InUse;
        return;
    }
    const QByteArray text = sql.toUtf8();
    // The byte length is passed explicitly, so the text need not end in NUL and may contain one.
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        m_error = connection.lastError();
        m_fault = connection.lastFault();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqlStatement::bind(int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because TEXT is destroyed when this block
        // ends. Any type not listed above, such as a date, is bound as its toString text.
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

bool SqlStatement::nextRow()
{
    if (!m_stmt) {
        return false;
    }
    const int result = sqlite3_step(m_stmt);
    if (result == SQLITE_ROW) {
        return true;
    }
    // Both ROW and DONE leave the error empty; any other result stores the connection's message
    // and fault.
    if (result != SQLITE_DONE) {
        m_error = m_connection.lastError();
        m_fault = m_connection.lastFault();
    }
    return false;
}

bool SqlStatement::run()
{
    while (nextRow()) {
    }
    // False both for a statement that never prepared and for one that failed while stepping.
    return m_stmt && m_error.isEmpty();
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqlStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqlStatement::text(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        // Shortest round-trip form, so 0.1 prints as "0.1" rather than with trailing digits.
        return QString::number(sqlite3_column_double(m_stmt, column), 'g', QLocale::FloatingPointShortest);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
}

void SqlStatement::rewind()
{
    // sqlite3_reset keeps the bound values, so the statement can run again with the same or
    // rebound parameters. The error is cleared so run reports only the new attempt.
    sqlite3_reset(m_stmt);
    m_error.clear();
    m_fault = DatabaseFault::None;
}

QVariant SqlStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        // A blob is returned as raw bytes, while text is decoded as UTF-8 in the default branch.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
}
