/*
 * Runs a whole sync and the pairing of local books and schedules with server collections. pairAll
 * prepares the sync tables, then pairKind makes a server collection for each unpaired local name
 * and a local book or schedule for each unpaired collection, saving each pairing through
 * SyncState. syncAll runs CollectionSync over each stored pairing in turn, with SyncedAddresses or
 * SyncedEntries as the records, then deletes only the SyncDirty marks that existed before it
 * began. Database errors travel as text and failed wraps them into a DavError.
 */
#include "core/sync/SyncRun.h"

#include "core/mail/MailSettings.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/sync/CollectionSync.h"
#include "core/sync/SyncState.h"
#include "core/sync/SyncedAddresses.h"
#include "core/sync/SyncedEntries.h"

#include <QSet>
#include <QUrl>

namespace {

qint64 lastMark(DatabaseConnection& db)
{
    // The highest Seq in SyncDirty, 0 when the table is empty or the read fails.
    SqlStatement last(db, QStringLiteral("SELECT IFNULL(MAX(Seq), 0) FROM SyncDirty"));
    return last.nextRow() ? last.value(0).toLongLong() : 0;
}

// Where the local side of a collection of each kind lives: its table, the name's column and length, and how the
// report names it.
struct LocalSide
{
    QString table;
    QString nameColumn;
    int nameLength;
    QString what;
};

LocalSide localSide(CollectionKind kind)
{
    // Any kind other than AddressBook gets the schedule side; the name lengths are 50 for books
    // and 25 for schedules.
    return kind == CollectionKind::AddressBook
               ? LocalSide{QStringLiteral("AddrBook"), QStringLiteral("AddrBookName"), 50,
                           QStringLiteral("address book")}
               : LocalSide{QStringLiteral("Schedule"), QStringLiteral("ScheduleName"), 25, QStringLiteral("schedule")};
}

QStringList localNames(DatabaseConnection& db, const LocalSide& side, QString& error)
{
    QStringList names;
    // Table and column names come from LocalSide, so they are pasted into the SQL text rather than
    // bound.
    SqlStatement read(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(side.nameColumn, side.table));
    while (read.nextRow()) {
        names << read.text(0);
    }
    error = read.error();
    return names;
}

// A path segment for a new collection: the name's letters and digits, lower case, others as "-".
QString segmentFor(const QString& name)
{
    QString segment;
    for (const QChar c : name.toLower()) {
        // Letters and digits outside ASCII also become "-": "Café 2" gives "caf--2".
        segment += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QChar(u'-');
    }
    // Only an empty name gives an empty segment, which becomes "collection".
    return segment.isEmpty() ? QStringLiteral("collection") : segment;
}

// A local name for a collection taken in: its display name, else its last path segment, made unique.
QString localNameFor(const DavCollection& collection, const QStringList& taken, int length)
{
    // The href is percent-decoded and split on "/": "/dav/Home%20Book/" gives ["dav", "Home
    // Book"].
    const QStringList path = QUrl::fromPercentEncoding(collection.href.toUtf8()).split(u'/', Qt::SkipEmptyParts);
    QString base = collection.displayName.trimmed();
    // Some servers give a collection without a name of its own its path as its name: its last part reads better.
    if (base.isEmpty() || base.split(u'/', Qt::SkipEmptyParts) == path) {
        // value() gives an empty string when the path has no segments.
        base = path.value(path.size() - 1);
    }
    base = cutToLength(base, length);
    QString name = base;
    // Suffixes count up from 2, matched case-insensitively: with "Work" and "work (2)" taken the
    // name is "Work (3)"; the base is cut so name and suffix together still fit LENGTH.
    for (int number = 2; taken.contains(name, Qt::CaseInsensitive); ++number) {
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        name = cutToLength(base, length - int(suffix.size())) + suffix;
    }
    return name;
}

QString addLocal(DatabaseConnection& db, const LocalSide& side, const QString& name)
{
    // The description column is picked by table: AddrBookDesc for AddrBook, ScheduleDesc
    // otherwise.
    const QString description =
        side.table == u"AddrBook" ? QStringLiteral("AddrBookDesc") : QStringLiteral("ScheduleDesc");
    SqlStatement add(db, QStringLiteral("INSERT INTO %1 (%2, %3, DateCreated, DateUpdated) VALUES (?, ?, ?, ?)")
                             .arg(side.table, side.nameColumn, description));
    const QString now = dateTimeText(Clock::now());
    add.bind(1, name);
    add.bind(2, QStringLiteral("Taken in from the sync server"));
    add.bind(3, now);
    add.bind(4, now);
    return add.run() ? QString() : add.error();
}

DavError failed(const QString& error)
{
    // An empty text gives a default DavError; any other text becomes fault Other with code 0.
    return error.isEmpty() ? DavError{} : DavError{DavFault::Other, error, 0};
}

// Pairs the books or schedules of KIND, as pairAll says.
DavError pairKind(DatabaseConnection& db, DavClient& client, CollectionKind kind, QStringList& done)
{
    const LocalSide side = localSide(kind);
    QString home;
    std::vector<DavCollection> onServer;
    // The collections are listed only when the home set was found; either failure returns the
    // client's error before the database is touched.
    DavError dav = client.homeSet(kind, home);
    if (dav.ok()) {
        dav = client.collections(home, kind, onServer);
    }
    if (!dav.ok()) {
        return dav;
    }
    QString error;
    std::vector<SyncCollection> pairs = SyncState::collections(db, error);
    QStringList names = localNames(db, side, error);
    // pairedNames holds this kind's local names, lower-cased; pairedHrefs holds the hrefs of every
    // pairing of either kind, so a new href is never one already paired.
    QSet<QString> pairedNames;
    QSet<QString> pairedHrefs;
    for (const SyncCollection& pair : pairs) {
        pairedHrefs.insert(pair.href);
        if (pair.kind == kind) {
            pairedNames.insert(pair.localName.toLower());
        }
    }
    for (const QString& name : names) {
        // After a database error the remaining names are skipped, and failed(error) reports it at
        // the end.
        if (!error.isEmpty() || pairedNames.contains(name.toLower())) {
            continue;
        }
        // Home is joined with no separator added: name "Work" under "/dav/u/" gives
        // "/dav/u/work/", or "/dav/u/work-2/" when that href is paired.
        QString href = home + segmentFor(name) + u'/';
        for (int number = 2; pairedHrefs.contains(href); ++number) {
            href = home + segmentFor(name) + QStringLiteral("-%1/").arg(number);
        }
        // A refusal from the server stops this kind at once; pairings already saved stay.
        dav = client.makeCollection(href, kind, name);
        if (!dav.ok()) {
            return dav;
        }
        // Id 0 makes savePairing insert a new row; the sync token starts empty.
        SyncCollection pair{0, kind, name, href, QString(), false};
        error = SyncState::savePairing(db, pair);
        pairedHrefs.insert(href);
        done << QStringLiteral("The %1 \"%2\" goes to the new collection %3.").arg(side.what, name, href);
    }
    for (const DavCollection& collection : onServer) {
        if (!error.isEmpty() || pairedHrefs.contains(collection.href)) {
            continue;
        }
        // NAMES grows with each taken-in name, so two collections with the same display name get
        // distinct local names.
        const QString name = localNameFor(collection, names, side.nameLength);
        // The local book or schedule is inserted first; the pairing is saved only if that insert
        // succeeded.
        error = addLocal(db, side, name);
        SyncCollection pair{0, kind, name, collection.href, QString(), collection.vcard4};
        if (error.isEmpty()) {
            error = SyncState::savePairing(db, pair);
        }
        names << name;
        done
            << QStringLiteral("The collection %1 was taken in as the %2 \"%3\".").arg(collection.href, side.what, name);
    }
    return failed(error);
}

} // namespace

namespace SyncRun {

DavSettings settingsFor(const SyncAccount& account, const QString& programFolder)
{
    DavSettings settings;
    settings.server = QUrl(account.serverUrl);
    settings.user = account.user;
    // Only the CA file of the e-mail settings is used; an empty one adds no authority.
    const QString caFile = loadMailSettings(programFolder).caFile;
    if (!caFile.isEmpty()) {
        settings.extraAuthorities << caFile;
    }
    return settings;
}

SyncReport syncAll(DatabaseConnection& db, DavClient& client, const Progress& progress)
{
    SyncReport report;
    // The sync tables and triggers are made if missing before the pairings are read.
    report.error = SyncState::prepare(db);
    std::vector<SyncCollection> pairs = SyncState::collections(db, report.error);
    if (!report.ok()) {
        return report;
    }
    // Taken before any collection syncs: a mark written while the sync runs gets a higher Seq and
    // survives the delete below.
    const qint64 marksBefore = lastMark(db);
    for (SyncCollection& pair : pairs) {
        // Both record sets are built each turn, and only the one matching the pair's kind is used.
        SyncedAddresses addresses(db, pair.vcard4);
        SyncedEntries entries(db);
        SyncedRecords& records =
            pair.kind == CollectionKind::AddressBook ? static_cast<SyncedRecords&>(addresses) : entries;
        // A failed collection returns at once, so no SyncDirty mark is deleted and the next sync
        // sees the same rows again.
        if (!CollectionSync(db, client, records, pair, report).run(progress)) {
            return report;
        }
    }
    // Every book and schedule has seen the rows written before the sync began; later marks wait for the next sync.
    SqlStatement seen(db, QStringLiteral("DELETE FROM SyncDirty WHERE Seq <= ?"));
    seen.bind(1, marksBefore);
    if (!seen.run()) {
        // A failed delete leaves the report not ok even though every collection synced.
        report.error = seen.error();
    }
    return report;
}

DavError pairAll(DatabaseConnection& db, DavClient& client, QStringList& done)
{
    const QString error = SyncState::prepare(db);
    if (!error.isEmpty()) {
        return failed(error);
    }
    // Address books are paired first; any failure there returns before schedules are tried.
    const DavError books = pairKind(db, client, CollectionKind::AddressBook, done);
    if (!books.ok()) {
        return books;
    }
    const DavError schedules = pairKind(db, client, CollectionKind::Calendar, done);
    // NotFound, BadResponse and Other from the calendar side count as a server without calendars:
    // the book pairings stand, a note is added and an empty DavError is returned; other faults,
    // Auth among them, are returned.
    const bool noCalendars = schedules.fault == DavFault::NotFound || schedules.fault == DavFault::BadResponse ||
                             schedules.fault == DavFault::Other;
    if (noCalendars) {
        // A server of address books only: the books are paired, and the schedules stay here.
        done << QStringLiteral("The server keeps no calendars (%1); the schedules were not paired.")
                    .arg(schedules.message);
        return {};
    }
    return schedules;
}

} // namespace SyncRun
