/*
 * Runs one two-way sync of a collection through the SyncedRecords it is given, which parses,
 * composes, reads and writes the records, so the same steps serve any kind it handles. run loads
 * the saved sync items into two lookup maps, by href and by local row, then lists and applies the
 * server's changes and removals, then pushes what changed here. Every local write goes through
 * transact, and fail keeps only the first error in the report. m_toPush carries rows merged during
 * the apply phase into the push phase, and m_sent holds pushed items until saveSent stores them
 * together.
 */
#include "core/sync/CollectionSync.h"

#include "core/storage/Database.h"
#include "core/sync/FieldMerge.h"

#include <QUuid>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Hrefs handed to one DavClient::fetch call, which splits them again into its own multiget
// batches.
constexpr int kFetchBatch = 200;
// PUTs of one row at most, counting the retries after a 412.
constexpr int kPushAttempts = 3;

} // namespace

CollectionSync::CollectionSync(DatabaseConnection& db, DavClient& client, SyncedRecords& records,
                               SyncCollection& collection, SyncReport& report)
    : m_db(db)
    , m_client(client)
    , m_records(records)
    , m_collection(collection)
    , m_report(report)
{
}

bool CollectionSync::run(const Progress& progress)
{
    QString error;
    // Both maps are filled before anything else, since listing, applying, removing and pushing all
    // look items up in them.
    for (const SyncItem& item : SyncState::items(m_db, m_collection.id, error)) {
        remember(item);
    }
    if (!error.isEmpty()) {
        return fail(error);
    }
    const auto step = [&](const QString& text) {
        if (progress) {
            progress(QStringLiteral("%1: %2").arg(m_collection.localName, text));
        }
    };
    step(QStringLiteral("reading the server's changes"));
    QStringList changed;
    QStringList removed;
    QString token;
    // Changes are applied before removals, and both before anything is pushed, so the push reads
    // rows already merged with the server's state.
    if (!listRemote(changed, removed, token) || !fetchAndApply(changed)) {
        return false;
    }
    for (const QString& href : removed) {
        if (!applyRemoval(href)) {
            return false;
        }
    }
    step(QStringLiteral("sending the changes made here"));
    if (!pushLocal()) {
        return false;
    }
    // The token is saved only here: any earlier return keeps the old one, so the next sync lists
    // the same changes again.
    const QString saved = SyncState::saveToken(m_db, m_collection.id, token);
    if (!saved.isEmpty()) {
        return fail(saved);
    }
    m_collection.syncToken = token;
    return true;
}

bool CollectionSync::listRemote(QStringList& changed, QStringList& removed, QString& token)
{
    DavChanges changes;
    DavError error = m_client.changesSince(m_collection.href, m_collection.syncToken, changes);
    // A token the server rejects counts as not listed, which leads to the full ETag listing below.
    const bool listed = error.ok() && !changes.tokenInvalid;
    // With an empty token a successful listing is still treated as the full list below, so that
    // removals are found by absence.
    if (listed && !m_collection.syncToken.isEmpty()) {
        for (const DavResource& resource : changes.changed) {
            // An href whose ETag matches the one kept is skipped, e.g. an item this side sent and
            // the server now reports back.
            if (!m_byHref.contains(resource.href) || m_byHref.value(resource.href).etag != resource.etag) {
                changed << resource.href;
            }
        }
        for (const QString& href : changes.removed) {
            // Removals of hrefs never known here are ignored.
            if (m_byHref.contains(href)) {
                removed << href;
            }
        }
        token = changes.newToken;
        return true;
    }
    // Everything the collection holds, compared by ETag: the first time, after the server forgot the token, or
    // from a server without the sync report.
    std::vector<DavResource> all;
    if (listed) {
        all = std::move(changes.changed);
        token = changes.newToken;
    } else if (error.ok() || error.fault == DavFault::Other || error.fault == DavFault::BadResponse) {
        error = m_client.etags(m_collection.href, all);
        // An ETag listing gives no token, so an empty one is saved and the next sync lists
        // everything again.
        token.clear();
    }
    if (!error.ok()) {
        return fail(error);
    }
    QSet<QString> there;
    for (const DavResource& resource : all) {
        there.insert(resource.href);
        if (!m_byHref.contains(resource.href) || m_byHref.value(resource.href).etag != resource.etag) {
            changed << resource.href;
        }
    }
    // Any known href absent from the full listing is taken as removed on the server.
    for (auto it = m_byHref.cbegin(); it != m_byHref.cend(); ++it) {
        if (!there.contains(it.key())) {
            removed << it.key();
        }
    }
    return true;
}

bool CollectionSync::fetchAndApply(const QStringList& hrefs)
{
    // Each batch is fetched and applied in full before the next: 450 hrefs go as 200, 200 and 50.
    // The first failure stops the sync.
    for (qsizetype start = 0; start < hrefs.size(); start += kFetchBatch) {
        std::vector<DavResource> fetched;
        const DavError error =
            m_client.fetch(m_collection.href, m_records.kind(), hrefs.mid(start, kFetchBatch), fetched);
        if (!error.ok()) {
            return fail(error);
        }
        for (const DavResource& resource : fetched) {
            if (!applyRemote(resource)) {
                return false;
            }
        }
    }
    return true;
}

bool CollectionSync::parse(const QByteArray& text, const QString& href, SyncValues& values, bool tell)
{
    QString why;
    QString kept;
    // With TELL off, as for base texts, nothing reaches the report: neither why the text failed
    // nor what no column takes.
    if (!m_records.parse(text, values, why, kept)) {
        if (tell) {
            m_report.notes << QStringLiteral("The item %1 on the server was left out: %2").arg(href, why);
        }
        return false;
    }
    if (tell && !kept.isEmpty()) {
        m_report.notes << QStringLiteral("%1: %2").arg(label(values), kept);
    }
    return true;
}

bool CollectionSync::readLocal(qint64 id, SyncValues& values, bool& exists)
{
    QString error;
    // True when the read succeeds, or fails with no error text; only a failure with a message is
    // recorded and gives false.
    return m_records.read(id, m_collection.localName, values, exists, error) || error.isEmpty() || fail(error);
}

bool CollectionSync::isDirty(qint64 id)
{
    // Dirty when merged here and still unsent, or marked by the database's triggers.
    return m_toPush.contains(id) || SyncState::isDirty(m_db, m_records.dirtyKind(), id);
}

bool CollectionSync::differ(const SyncValues& one, const SyncValues& other) const
{
    return FieldMerge::differ(m_records.fields(), one, other);
}

bool CollectionSync::applyRemote(const DavResource& resource)
{
    SyncValues remote;
    // An item that does not parse is skipped with a note and the sync goes on; true keeps it
    // running.
    if (!parse(resource.data, resource.href, remote, true)) {
        return true;
    }
    return transact([&]() -> QString {
        QString error;
        QStringList notes;
        SyncItem item{resource.href, 0, resource.etag, resource.data};
        SyncValues local;
        bool exists = false;
        const bool known = m_byHref.contains(resource.href);
        if (known) {
            item.localId = m_byHref.value(resource.href).localId;
            if (!readLocal(item.localId, local, exists)) {
                return m_report.error;
            }
        }
        // Read before any write, because the write below leaves a mark of its own through the
        // triggers.
        const bool wasDirty = exists && isDirty(item.localId);
        if (!exists) {
            if (known) {
                m_report.notes << QStringLiteral("%1 was changed on the server after it was removed here; it is back.")
                                      .arg(label(remote));
            }
            // A known href whose row was removed here comes back as a new row, and the item takes
            // the new row's id.
            item.localId = m_records.insert(m_collection.localName, remote, notes, error);
        } else if (!wasDirty) {
            m_records.update(item.localId, remote, notes, error);
        } else {
            SyncValues base;
            // The base is the server text last agreed on, parsed without notes; merge compares
            // local and remote against it column by column.
            parse(m_byHref.value(resource.href).baseText, resource.href, base);
            const FieldMerge::Result merged = FieldMerge::merge(m_records.fields(), base, local, remote);
            m_records.update(item.localId, merged.values, notes, error);
            // A merge with no conflict that still differs from the server holds changes made here,
            // so the row is queued to be sent.
            if (merged.conflicts.isEmpty() && differ(merged.values, remote)) {
                m_toPush.insert(item.localId);
            } else if (!merged.conflicts.isEmpty() && error.isEmpty()) {
                // The copy is made from the row as it was before the merge, holding the local
                // values of the conflicting columns.
                m_records.insert(m_collection.localName, m_records.conflictCopy(local, merged.conflicts), notes, error);
                m_report.conflicts << QStringLiteral("%1 was changed here and on the server (%2): the server's "
                                                     "values were kept and yours saved as a copy in %3.")
                                          .arg(label(remote), merged.conflicts.join(QStringLiteral(", ")),
                                               m_collection.localName);
            }
        }
        if (error.isEmpty() && !wasDirty) {
            // The mark this write left is the sync's own; a mark from before stays for the changes to be sent.
            SyncState::clearDirty(m_db, m_records.dirtyKind(), {item.localId, std::numeric_limits<qint64>::max()});
        }
        if (error.isEmpty()) {
            // The item stores the fetched text as its base, the version both sides now agree on
            // for the next merge.
            error = SyncState::saveItem(m_db, m_collection.id, item);
        }
        if (error.isEmpty()) {
            remember(item);
            ++m_report.received;
        }
        return error;
    });
}

bool CollectionSync::applyRemoval(const QString& href)
{
    const SyncItem item = m_byHref.value(href);
    // The row is read inside the write transaction, so that a save made a moment before is what is compared.
    return transact([&]() -> QString {
        SyncValues local;
        bool exists = false;
        if (!readLocal(item.localId, local, exists)) {
            return m_report.error;
        }
        // Named here but never confirmed by the server: its sending failed, and it goes again.
        const bool unsent = exists && item.baseText.isEmpty();
        bool keep = false;
        if (exists && !unsent && isDirty(item.localId)) {
            SyncValues base;
            parse(item.baseText, href, base);
            // A dirty mark with nothing actually changed since the base lets the removal go
            // through.
            keep = differ(local, base);
        }
        QString error;
        if (unsent || keep) {
            if (keep) {
                // Changed here since: it stays, and goes to the server again as a new item.
                m_report.notes << QStringLiteral("%1 was removed on the server after it was changed here; it was "
                                                 "kept and sent again.")
                                      .arg(label(local));
            }
            // The item's state is dropped below, so pushRow finds the row unknown and sends it
            // under a new href.
            m_toPush.insert(item.localId);
        } else if (exists && m_records.remove(item.localId, error)) {
            SyncState::clearDirty(m_db, m_records.dirtyKind(), {item.localId, std::numeric_limits<qint64>::max()});
            ++m_report.removedHere;
        }
        if (error.isEmpty()) {
            error = SyncState::removeItem(m_db, m_collection.id, href);
        }
        if (error.isEmpty()) {
            forget(href);
        }
        return error;
    });
}

bool CollectionSync::pushLocal()
{
    QString error;
    // Starts from rows merged during this sync, then adds every row the triggers marked.
    QSet<qint64> ids = m_toPush;
    for (const DirtyRow& row : SyncState::dirtyRows(m_db, m_records.dirtyKind(), error)) {
        ids.insert(row.id);
    }
    // An empty token (a first sync, or one that last fell back to listing ETags) adds every row of
    // the collection; rows unchanged since their base are skipped in pushRow.
    if (m_collection.syncToken.isEmpty()) {
        for (const qint64 id : m_records.idsIn(m_collection.localName, error)) {
            ids.insert(id);
        }
    }
    if (!error.isEmpty()) {
        return fail(error);
    }
    QList<qint64> ordered(ids.begin(), ids.end());
    // Sorted by id so rows go out in a stable order from run to run.
    std::sort(ordered.begin(), ordered.end());
    bool pushed = true;
    // Stops at the first row that fails.
    for (qsizetype index = 0; pushed && index < ordered.size(); ++index) {
        pushed = pushRow(ordered[index], 1);
    }
    // saveSent runs first and always, so items the server already took are stored even when a
    // later row failed.
    return saveSent() && pushed;
}

bool CollectionSync::saveSent()
{
    if (m_sent.empty()) {
        return true;
    }
    // Takes the list and leaves m_sent empty before the transaction runs.
    const std::vector<SyncItem> sent = std::exchange(m_sent, {});
    return transact([&]() -> QString {
        for (const SyncItem& item : sent) {
            if (const QString error = SyncState::saveItem(m_db, m_collection.id, item); !error.isEmpty()) {
                return error;
            }
        }
        return {};
    });
}

bool CollectionSync::pushRow(qint64 id, int attempt)
{
    SyncValues local;
    bool exists = false;
    if (!readLocal(id, local, exists)) {
        return false;
    }
    const bool known = m_hrefByLocal.contains(id);
    SyncItem item = known ? m_byHref.value(m_hrefByLocal.value(id)) : SyncItem{};
    if (!exists) {
        // A row gone here needs a DELETE on the server only when it had an href; an unknown one
        // has nothing to remove.
        return !known || pushRemoval(item);
    }
    QString uid;
    if (!known) {
        // A new item gets a fresh UUID as both its uid and the last part of its href.
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        item = {m_collection.href + uid + m_records.suffix(), id, QString(), QByteArray()};
        // Named before it is sent, so that when the answer is lost the next sync finds it under this name, reads it
        // back and sends it nowhere else.
        if (!transact([&]() { return SyncState::saveItem(m_db, m_collection.id, item); })) {
            return false;
        }
        remember(item);
    } else if (item.baseText.isEmpty()) {
        // The last path segment minus the suffix gives back the uid chosen when the item was
        // named.
        uid = item.href.section(u'/', -1).chopped(m_records.suffix().size()); // named, and not yet on the server
    } else {
        SyncValues base;
        // A row whose values match the last text the server took has nothing to send.
        if (parse(item.baseText, item.href, base) && !differ(local, base)) {
            return true;
        }
    }
    const QByteArray text = m_records.compose(local, item.baseText, uid);
    QString etag;
    // An empty ETag makes DavClient::put send If-None-Match: *, so a new item never overwrites one
    // already there.
    const DavError sent = m_client.put(item.href, text, m_records.kind(), item.etag, etag);
    // With three attempts, the first two 412s trigger a fetch, merge and retry; a third fails the
    // sync.
    if (sent.fault == DavFault::PreconditionFailed && attempt < kPushAttempts) {
        // Changed on the server since it was read (or, for a new item, one is there already): merge, then again.
        m_toPush.insert(id);
        return fetchAndApply({item.href}) && pushRow(id, attempt + 1);
    }
    if (!sent.ok()) {
        return fail(sent);
    }
    // May be empty when the server gave a weak or no ETag; the next listing then finds the ETag
    // changed and reads the item back.
    item.etag = etag;
    item.baseText = text;
    ++m_report.sent;
    m_toPush.remove(id);
    remember(item);
    // Kept with the others sent, in one transaction: should the sync stop before it, the next one finds the item's
    // ETag changed, reads it, and finds it the same as here.
    m_sent.push_back(item);
    return true;
}

bool CollectionSync::pushRemoval(const SyncItem& item)
{
    const DavError removed = m_client.remove(item.href, item.etag);
    // The server's version comes back as a row here, and its item state replaces the removed one.
    if (removed.fault == DavFault::PreconditionFailed) {
        // Changed on the server after it was removed here: the server's version comes back.
        return fetchAndApply({item.href});
    }
    if (!removed.ok()) {
        return fail(removed);
    }
    return transact([&]() -> QString {
        const QString error = SyncState::removeItem(m_db, m_collection.id, item.href);
        if (error.isEmpty()) {
            forget(item.href);
            ++m_report.removedThere;
        }
        return error;
    });
}

QString CollectionSync::label(const SyncValues& values) const
{
    return QStringLiteral("%1 in %2").arg(m_records.label(values), m_collection.localName);
}

void CollectionSync::remember(const SyncItem& item)
{
    m_byHref.insert(item.href, item);
    m_hrefByLocal.insert(item.localId, item.href);
}

void CollectionSync::forget(const QString& href)
{
    // The local id is read from m_byHref before that entry is removed.
    m_hrefByLocal.remove(m_byHref.value(href).localId);
    m_byHref.remove(href);
}

bool CollectionSync::transact(const std::function<QString()>& work)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so reads inside WORK and the writes after
    // them see no other writer in between.
    QString error = m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (error.isEmpty()) {
        error = work();
        // Commits only when WORK reported no error; an error from WORK or from COMMIT rolls
        // everything back.
        error = error.isEmpty() ? m_db.execute(QStringLiteral("COMMIT")) : error;
        if (!error.isEmpty()) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        }
    }
    // A failure goes through fail, which records it in the report unless an earlier error is
    // already there.
    return error.isEmpty() || fail(error);
}

bool CollectionSync::fail(const DavError& error)
{
    // The fault is set only together with the first error, so the two always describe the same
    // failure.
    if (m_report.error.isEmpty()) {
        m_report.fault = error.fault;
    }
    return fail(error.message);
}

bool CollectionSync::fail(const QString& message)
{
    if (m_report.error.isEmpty()) {
        m_report.error = QStringLiteral("%1 \"%2\": %3").arg(m_records.localKind(), m_collection.localName, message);
    }
    return false;
}
