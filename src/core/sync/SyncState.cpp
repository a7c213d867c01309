/*
 * Keeps the sync's own tables in the organiser's database: one account row, the pairings of local
 * books and schedules with server collections and their sync tokens, the last-agreed state of each
 * synced item, and the SyncDirty marks that triggers on Addresses and ScheduleDetail write.
 * prepare creates all of it in one transaction when the last trigger is missing. account and
 * collections return nothing on a file without the tables, while saveAccount and savePairing call
 * prepare first. The other functions are single statements over these tables, each giving an error
 * text that is empty on success.
 */
#include "core/sync/SyncState.h"

#include "core/storage/Database.h"

namespace {

// Run in order by prepare, each IF NOT EXISTS so a partly prepared file gets only what it lacks.
// CHECK (ID = 1) allows one account row; Href UNIQUE allows one pairing per collection, (Kind,
// LocalName) one per local name, case-insensitively. Each trigger gives its mark the next Seq
// (marks up to 7: the next is 8), INSERT OR REPLACE keeps one mark per (Kind, ID) with its latest
// Seq, and the update triggers mark both OLD.ID and NEW.ID.
const QStringList kTables{
    QStringLiteral("CREATE TABLE IF NOT EXISTS SyncAccount (ID INTEGER PRIMARY KEY CHECK (ID = 1), "
                   "ServerUrl TEXT NOT NULL, UserName TEXT NOT NULL, IntervalMinutes INTEGER NOT NULL DEFAULT 0)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS SyncCollections (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "Kind TEXT NOT NULL, LocalName TEXT NOT NULL COLLATE NOCASE, Href TEXT NOT NULL UNIQUE, "
                   "SyncToken TEXT NOT NULL DEFAULT '', VCard4 INTEGER NOT NULL DEFAULT 0, UNIQUE (Kind, LocalName))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS SyncItems (CollectionID INTEGER NOT NULL, Href TEXT NOT NULL, "
                   "LocalID INTEGER NOT NULL, ETag TEXT NOT NULL, BaseText BLOB NOT NULL, "
                   "PRIMARY KEY (CollectionID, Href))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS SyncItemsByLocal ON SyncItems (CollectionID, LocalID)"),
    // Rows written since the sync last saw them, by whatever wrote them (a window, an import, the exchange tool),
    // marked by triggers in the same transaction as the write: a sync reads only these, and a mark made while it
    // runs (a later Seq) outlives the sync.
    QStringLiteral("CREATE TABLE IF NOT EXISTS SyncDirty (Kind TEXT NOT NULL, ID INTEGER NOT NULL, "
                   "Seq INTEGER NOT NULL, PRIMARY KEY (Kind, ID))"),
    // The triggers number each mark after the highest: an index keeps that one step, however many rows an import
    // marks.
    QStringLiteral("CREATE INDEX IF NOT EXISTS SyncDirtyBySeq ON SyncDirty (Seq)"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS SyncAddressAdded AFTER INSERT ON Addresses BEGIN "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('a', NEW.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); END"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS SyncAddressChanged AFTER UPDATE ON Addresses BEGIN "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('a', OLD.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('a', NEW.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); END"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS SyncAddressRemoved AFTER DELETE ON Addresses BEGIN "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('a', OLD.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); END"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS SyncEntryAdded AFTER INSERT ON ScheduleDetail BEGIN "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('e', NEW.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); END"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS SyncEntryChanged AFTER UPDATE ON ScheduleDetail BEGIN "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('e', OLD.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('e', NEW.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); END"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS SyncEntryRemoved AFTER DELETE ON ScheduleDetail BEGIN "
                   "INSERT OR REPLACE INTO SyncDirty VALUES ('e', OLD.ID, "
                   "(SELECT IFNULL(MAX(Seq), 0) + 1 FROM SyncDirty)); END"),
};

QString kindText(CollectionKind kind)
{
    // Any kind but AddressBook is stored as "calendar"; collections reads back any text other than
    // "addressbook" as a calendar.
    return kind == CollectionKind::AddressBook ? QStringLiteral("addressbook") : QStringLiteral("calendar");
}

bool hasObject(DatabaseConnection& db, const QString& name)
{
    // sqlite_master lists tables, indexes and triggers alike, so one query finds any of them by
    // name.
    SqlStatement find(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"));
    find.bind(1, name);
    return find.nextRow();
}

// Whether the file has the sync's tables, whatever it lacks of what later versions added.
bool hasTables(DatabaseConnection& db)
{
    // SyncAccount is the first table kTables makes, so it exists in any file prepare has run on.
    return hasObject(db, QStringLiteral("SyncAccount"));
}

// Whether the file has everything prepare() makes: the last of it, which a file synced before schedules could sync
// lacks.
bool isPrepared(DatabaseConnection& db)
{
    // SyncEntryRemoved is the last statement of kTables, and all of them commit together, so its
    // presence means every earlier one is there.
    return hasObject(db, QStringLiteral("SyncEntryRemoved"));
}

// Runs SQL with VALUES bound in order; an error text, empty on success.
QString run(DatabaseConnection& db, const QString& sql, const QVariantList& values)
{
    SqlStatement statement(db, sql);
    for (int index = 0; index < values.size(); ++index) {
        // SQL parameters count from 1.
        statement.bind(index + 1, values[index]);
    }
    return statement.run() ? QString() : statement.error();
}

} // namespace

namespace SyncState {

QString prepare(DatabaseConnection& db)
{
    // Once the file is prepared, each call costs one lookup and no transaction.
    if (isPrepared(db)) {
        return {};
    }
    // BEGIN IMMEDIATE takes the write lock at once, before the first CREATE.
    QString error = db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString& table : kTables) {
        // After the first failure the remaining statements are skipped and the transaction is
        // rolled back below.
        if (error.isEmpty()) {
            error = db.execute(table);
        }
    }
    if (error.isEmpty()) {
        error = db.execute(QStringLiteral("COMMIT"));
    }
    if (!error.isEmpty()) {
        // ROLLBACK's own result is ignored; the first error is what is returned.
        db.execute(QStringLiteral("ROLLBACK"));
    }
    return error;
}

std::optional<SyncAccount> account(DatabaseConnection& db, QString& error)
{
    // A file without the tables has no account, and ERROR is left untouched.
    if (!hasTables(db)) {
        return std::nullopt;
    }
    SqlStatement read(db, QStringLiteral("SELECT ServerUrl, UserName, IntervalMinutes FROM SyncAccount"));
    // An empty table gives nullopt with an empty error; a failed read sets ERROR.
    if (!read.nextRow()) {
        error = read.error();
        return std::nullopt;
    }
    return SyncAccount{read.text(0), read.text(1), read.value(2).toInt()};
}

QString saveAccount(DatabaseConnection& db, const SyncAccount& account)
{
    QString error = prepare(db);
    // ID 1 with INSERT OR REPLACE always overwrites the single account row.
    return error.isEmpty() ? run(db,
                                 QStringLiteral("INSERT OR REPLACE INTO SyncAccount (ID, ServerUrl, UserName, "
                                                "IntervalMinutes) VALUES (1, ?, ?, ?)"),
                                 {account.serverUrl, account.user, account.intervalMinutes})
                           : error;
}

std::vector<SyncCollection> collections(DatabaseConnection& db, QString& error)
{
    std::vector<SyncCollection> found;
    if (!hasTables(db)) {
        return found;
    }
    // Ordered by the Kind text, "addressbook" before "calendar", then by local name, so syncAll
    // takes the books first.
    SqlStatement read(db, QStringLiteral("SELECT ID, Kind, LocalName, Href, SyncToken, VCard4 FROM SyncCollections "
                                         "ORDER BY Kind, LocalName"));
    while (read.nextRow()) {
        const CollectionKind kind = read.text(1) == kindText(CollectionKind::AddressBook) ? CollectionKind::AddressBook
                                                                                          : CollectionKind::Calendar;
        found.push_back(
            {read.value(0).toLongLong(), kind, read.text(2), read.text(3), read.text(4), read.value(5).toInt() != 0});
    }
    error = read.error();
    return found;
}

QString savePairing(DatabaseConnection& db, SyncCollection& collection)
{
    if (const QString error = prepare(db); !error.isEmpty()) {
        return error;
    }
    // A nonzero id updates only the href and vCard flag of that pairing; kind, local name and sync
    // token stay.
    if (collection.id != 0) {
        return run(db, QStringLiteral("UPDATE SyncCollections SET Href = ?, VCard4 = ? WHERE ID = ?"),
                   {collection.href, collection.vcard4, collection.id});
    }
    const QString error = run(db,
                              QStringLiteral("INSERT INTO SyncCollections (Kind, LocalName, Href, SyncToken, VCard4) "
                                             "VALUES (?, ?, ?, '', ?)"),
                              {kindText(collection.kind), collection.localName, collection.href, collection.vcard4});
    // The new row's ID is read back on the same connection and written into COLLECTION; if the
    // insert failed, its id stays 0.
    SqlStatement id(db, QStringLiteral("SELECT last_insert_rowid()"));
    if (error.isEmpty() && id.nextRow()) {
        collection.id = id.value(0).toLongLong();
    }
    return error;
}

QString saveToken(DatabaseConnection& db, qint64 collection, const QString& token)
{
    return run(db, QStringLiteral("UPDATE SyncCollections SET SyncToken = ? WHERE ID = ?"), {token, collection});
}

QString removePairing(DatabaseConnection& db, qint64 collection)
{
    // The items are deleted first; if that fails the pairing itself stays.
    QString error = run(db, QStringLiteral("DELETE FROM SyncItems WHERE CollectionID = ?"), {collection});
    return error.isEmpty() ? run(db, QStringLiteral("DELETE FROM SyncCollections WHERE ID = ?"), {collection}) : error;
}

std::vector<SyncItem> items(DatabaseConnection& db, qint64 collection, QString& error)
{
    std::vector<SyncItem> found;
    SqlStatement read(db, QStringLiteral("SELECT Href, LocalID, ETag, BaseText FROM SyncItems WHERE CollectionID = ?"));
    read.bind(1, collection);
    while (read.nextRow()) {
        // BaseText is a BLOB column and is read as bytes.
        found.push_back({read.text(0), read.value(1).toLongLong(), read.text(2), read.value(3).toByteArray()});
    }
    error = read.error();
    return found;
}

QString saveItem(DatabaseConnection& db, qint64 collection, const SyncItem& item)
{
    // INSERT OR REPLACE on the (CollectionID, Href) key: saving an href again replaces its local
    // ID, ETag and base text.
    return run(db,
               QStringLiteral("INSERT OR REPLACE INTO SyncItems (CollectionID, Href, LocalID, ETag, BaseText) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {collection, item.href, item.localId, item.etag, item.baseText});
}

QString removeItem(DatabaseConnection& db, qint64 collection, const QString& href)
{
    return run(db, QStringLiteral("DELETE FROM SyncItems WHERE CollectionID = ? AND Href = ?"), {collection, href});
}

std::vector<DirtyRow> dirtyRows(DatabaseConnection& db, const QString& kind, QString& error)
{
    std::vector<DirtyRow> found;
    // Each row carries the Seq it was marked with, which clearDirty needs.
    SqlStatement read(db, QStringLiteral("SELECT ID, Seq FROM SyncDirty WHERE Kind = ? ORDER BY ID"));
    read.bind(1, kind);
    while (read.nextRow()) {
        found.push_back({read.value(0).toLongLong(), read.value(1).toLongLong()});
    }
    error = read.error();
    return found;
}

bool isDirty(DatabaseConnection& db, const QString& kind, qint64 id)
{
    // KIND is "a" for Addresses or "e" for ScheduleDetail, as the triggers write them.
    SqlStatement mark(db, QStringLiteral("SELECT 1 FROM SyncDirty WHERE Kind = ? AND ID = ?"));
    mark.bind(1, kind);
    mark.bind(2, id);
    return mark.nextRow();
}

QString clearDirty(DatabaseConnection& db, const QString& kind, const DirtyRow& row)
{
    // The Seq bound keeps a newer mark: a row read with Seq 5 and changed again while syncing to
    // Seq 9 keeps its mark, so the later change is synced next time.
    return run(db, QStringLiteral("DELETE FROM SyncDirty WHERE Kind = ? AND ID = ? AND Seq <= ?"),
               {kind, row.id, row.seq});
}

} // namespace SyncState
