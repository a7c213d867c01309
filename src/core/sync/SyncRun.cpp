#include "core/sync/SyncRun.h"

#include "core/mail/MailSettings.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/sync/AddressSync.h"
#include "core/sync/SyncState.h"

#include <QSet>
#include <QUrl>

namespace {

qint64 lastMark(DatabaseConnection& db)
{
    SqlStatement last(db, QStringLiteral("SELECT IFNULL(MAX(Seq), 0) FROM SyncDirty"));
    return last.nextRow() ? last.value(0).toLongLong() : 0;
}

QStringList addressBooks(DatabaseConnection& db, QString& error)
{
    QStringList names;
    SqlStatement read(db, QStringLiteral("SELECT AddrBookName FROM AddrBook ORDER BY AddrBookName"));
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
        segment += c.isLetterOrNumber() && c.unicode() < 0x80 ? c : QChar(u'-');
    }
    return segment.isEmpty() ? QStringLiteral("book") : segment;
}

// A book name for a collection taken in: its display name, else its last path segment, made unique.
QString bookNameFor(const DavCollection& collection, const QStringList& taken)
{
    QString base = collection.displayName.trimmed();
    if (base.isEmpty()) {
        base = QUrl::fromPercentEncoding(collection.href.section(u'/', -2, -2).toUtf8());
    }
    base = cutToLength(base, 50);
    QString name = base;
    for (int number = 2; taken.contains(name, Qt::CaseInsensitive); ++number) {
        const QString suffix = QStringLiteral(" (%1)").arg(number);
        name = cutToLength(base, 50 - int(suffix.size())) + suffix;
    }
    return name;
}

QString addBook(DatabaseConnection& db, const QString& name)
{
    SqlStatement add(db, QStringLiteral("INSERT INTO AddrBook (AddrBookName, AddrBookDesc, DateCreated, DateUpdated) "
                                        "VALUES (?, ?, ?, ?)"));
    const QString now = dateTimeText(Clock::now());
    add.bind(1, name);
    add.bind(2, QStringLiteral("Taken in from the sync server"));
    add.bind(3, now);
    add.bind(4, now);
    return add.run() ? QString() : add.error();
}

} // namespace

namespace SyncRun {

DavSettings settingsFor(const SyncAccount& account, const QString& programFolder)
{
    DavSettings settings;
    settings.server = QUrl(account.serverUrl);
    settings.user = account.user;
    const QString caFile = loadMailSettings(programFolder).caFile;
    if (!caFile.isEmpty()) {
        settings.extraAuthorities << caFile;
    }
    return settings;
}

SyncReport syncAll(DatabaseConnection& db, DavClient& client, const Progress& progress)
{
    SyncReport report;
    report.error = SyncState::prepare(db);
    std::vector<SyncCollection> pairs = SyncState::collections(db, report.error);
    if (!report.ok()) {
        return report;
    }
    const qint64 marksBefore = lastMark(db);
    for (SyncCollection& pair : pairs) {
        if (pair.kind == CollectionKind::AddressBook && !AddressSync(db, client, pair, report).run(progress)) {
            return report;
        }
    }
    // Every book has seen the rows written before the sync began; later marks wait for the next sync.
    SqlStatement seen(db, QStringLiteral("DELETE FROM SyncDirty WHERE Seq <= ?"));
    seen.bind(1, marksBefore);
    if (!seen.run()) {
        report.error = seen.error();
    }
    return report;
}

DavError pairAll(DatabaseConnection& db, DavClient& client, QStringList& done)
{
    const auto failed = [](const QString& error) { return DavError{DavFault::Other, error, 0}; };
    QString error = SyncState::prepare(db);
    QString home;
    std::vector<DavCollection> onServer;
    DavError dav = client.homeSet(CollectionKind::AddressBook, home);
    if (dav.ok()) {
        dav = client.collections(home, CollectionKind::AddressBook, onServer);
    }
    if (!dav.ok() || !error.isEmpty()) {
        return dav.ok() ? failed(error) : dav;
    }
    std::vector<SyncCollection> pairs = SyncState::collections(db, error);
    QStringList books = addressBooks(db, error);
    QSet<QString> pairedBooks;
    QSet<QString> pairedHrefs;
    for (const SyncCollection& pair : pairs) {
        pairedBooks.insert(pair.localName.toLower());
        pairedHrefs.insert(pair.href);
    }
    for (const QString& book : books) {
        if (!error.isEmpty() || pairedBooks.contains(book.toLower())) {
            continue;
        }
        QString href = home + segmentFor(book) + u'/';
        for (int number = 2; pairedHrefs.contains(href); ++number) {
            href = home + segmentFor(book) + QStringLiteral("-%1/").arg(number);
        }
        dav = client.makeCollection(href, CollectionKind::AddressBook, book);
        if (!dav.ok()) {
            return dav;
        }
        SyncCollection pair{0, CollectionKind::AddressBook, book, href, QString(), false};
        error = SyncState::savePairing(db, pair);
        pairedHrefs.insert(href);
        done << QStringLiteral("The address book \"%1\" goes to the new collection %2.").arg(book, href);
    }
    for (const DavCollection& collection : onServer) {
        if (!error.isEmpty() || pairedHrefs.contains(collection.href)) {
            continue;
        }
        const QString name = bookNameFor(collection, books);
        error = addBook(db, name);
        SyncCollection pair{0, CollectionKind::AddressBook, name, collection.href, QString(), collection.vcard4};
        if (error.isEmpty()) {
            error = SyncState::savePairing(db, pair);
        }
        books << name;
        done << QStringLiteral("The collection %1 was taken in as the address book \"%2\".").arg(collection.href, name);
    }
    return error.isEmpty() ? DavError{} : failed(error);
}

} // namespace SyncRun
