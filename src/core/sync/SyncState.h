#pragma once

#include "core/sync/DavClient.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class DatabaseConnection;

// The server a sync signs on to; its password is asked for and never stored.
struct SyncAccount
{
    QString serverUrl;
    QString user;
    int intervalMinutes = 0; // 0: only on demand
};

// An address book or a schedule paired with a collection on the server, and how far it has been synced.
struct SyncCollection
{
    qint64 id = 0;
    CollectionKind kind = CollectionKind::AddressBook;
    QString localName; // the book's or schedule's name
    QString href;      // the collection's path on the server
    QString syncToken; // where the last complete sync left it; empty before the first
    bool vcard4 = false;
};

// One card or event both sides hold: the server's href and ETag, the local row's ID, and the text as both sides
// last agreed on it, the base a later change on either side is compared with and merged against.
struct SyncItem
{
    QString href;
    qint64 localId = 0;
    QString etag;
    QByteArray baseText;
};

// A row written since the sync last saw it, and the mark's place in the order of writes.
struct DirtyRow
{
    qint64 id = 0;
    qint64 seq = 0;
};

// The sync's own tables in the organiser's database, so that a protected file protects them: the account, the
// paired collections, the items synced and the rows written since. A file without them opens as before; they are made
// in one transaction when a sync first needs them.
namespace SyncState {

// Makes the tables unless the file has them. Returns an error text, empty on success.
QString prepare(DatabaseConnection& db);

// The account, or none when sync is not set up (or the file has no sync tables).
std::optional<SyncAccount> account(DatabaseConnection& db, QString& error);
QString saveAccount(DatabaseConnection& db, const SyncAccount& account);

std::vector<SyncCollection> collections(DatabaseConnection& db, QString& error);
// Adds the pairing or changes its href and version; COLLECTION's id is set. Returns an error text.
QString savePairing(DatabaseConnection& db, SyncCollection& collection);
QString saveToken(DatabaseConnection& db, qint64 collection, const QString& token);
QString removePairing(DatabaseConnection& db, qint64 collection);

std::vector<SyncItem> items(DatabaseConnection& db, qint64 collection, QString& error);
QString saveItem(DatabaseConnection& db, qint64 collection, const SyncItem& item);
QString removeItem(DatabaseConnection& db, qint64 collection, const QString& href);

// The rows of KIND ("a" for addresses, "e" for schedule entries) written (added, changed, moved or deleted) since a
// sync last saw them.
std::vector<DirtyRow> dirtyRows(DatabaseConnection& db, const QString& kind, QString& error);
bool isDirty(DatabaseConnection& db, const QString& kind, qint64 id);
// Forgets ROW's mark unless the row was written again after it was read.
QString clearDirty(DatabaseConnection& db, const QString& kind, const DirtyRow& row);

} // namespace SyncState
