/*
 * Synchronizes one local address book with one server collection of vCards. run loads the saved
 * SyncItems (href, local ID, ETag, last agreed card text) into two maps kept in step. It then
 * pulls: it lists the server's changes, fetches those cards in batches and applies each, and
 * applies removals. Only after that does it push local rows and save the new sync token. Row
 * writes and their items go through transact, one BEGIN IMMEDIATE transaction each. A row changed
 * on both sides is merged three ways against its stored base card, and the first error goes into
 * the report.
 */
#include "core/sync/AddressSync.h"

#include "core/exchange/AddressTable.h"
#include "core/exchange/VCardMapping.h"
#include "core/exchange/VCardReader.h"
#include "core/state/Clock.h"
#include "core/storage/Database.h"
#include "core/sync/AddressRecords.h"
#include "core/sync/CardMerge.h"

#include <QUuid>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

const QString kBook = QStringLiteral("ADBOOKID");
// Every composed card ends with this line; compose cuts it off, adds lines, and puts it back.
const QByteArray kEnd = "END:VCARD\r\n";
constexpr int kFetchBatch = 200;
// A push is tried with attempt 1, 2 and 3 at most: a third PreconditionFailed is reported as a
// failure.
constexpr int kPushAttempts = 3;

// The row as it was here, kept beside the server's version when both changed the same field.
AddressValues conflictCopy(const AddressValues& local, const QStringList& fields)
{
    // The local values with a line added to COMMENTS naming the clashing fields, e.g. "LASTNAME,
    // CITY"; applyRemote adds the copy as a new row in the same book.
    AddressValues copy = local;
    copy.appendLines(QStringLiteral("COMMENTS"),
                     {QStringLiteral("Kept by the sync on %1: this address was changed here and on the server "
                                     "(%2); the server's values are in the other address.")
                          .arg(Clock::now().toString(Qt::ISODate), fields.join(QStringLiteral(", ")))});
    return copy;
}

} // namespace

AddressSync::AddressSync(DatabaseConnection& db, DavClient& client, SyncCollection& collection, SyncReport& report)
    : m_db(db)
    , m_client(client)
    , m_collection(collection)
    , m_report(report)
{
}

// The server's changes are applied before anything is sent, so each push goes against the ETag
// just read. The token is saved only after every push, so a run that fails lists the same changes
// the next time.
bool AddressSync::run(const Progress& progress)
{
    QString error;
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
    const QString saved = SyncState::saveToken(m_db, m_collection.id, token);
    if (!saved.isEmpty()) {
        return fail(saved);
    }
    m_collection.syncToken = token;
    return true;
}

bool AddressSync::listRemote(QStringList& changed, QStringList& removed, QString& token)
{
    DavChanges changes;
    DavError error = m_client.changesSince(m_collection.href, m_collection.syncToken, changes);
    const bool listed = error.ok() && !changes.tokenInvalid;
    // With a token, only cards unknown here, or whose ETag differs from the one kept, are fetched,
    // so a card this program sent itself, its ETag remembered, doesn't come back; only removals of
    // known cards count.
    if (listed && !m_collection.syncToken.isEmpty()) {
        for (const DavResource& resource : changes.changed) {
            if (!m_byHref.contains(resource.href) || m_byHref.value(resource.href).etag != resource.etag) {
                changed << resource.href;
            }
        }
        for (const QString& href : changes.removed) {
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
    // A card kept here but missing from the full listing was removed on the server.
    for (auto it = m_byHref.cbegin(); it != m_byHref.cend(); ++it) {
        if (!there.contains(it.key())) {
            removed << it.key();
        }
    }
    return true;
}

bool AddressSync::fetchAndApply(const QStringList& hrefs)
{
    // 450 hrefs go out as requests for 0–199, 200–399 and 400–449; a failed request stops the run.
    for (qsizetype start = 0; start < hrefs.size(); start += kFetchBatch) {
        std::vector<DavResource> fetched;
        const DavError error =
            m_client.fetch(m_collection.href, CollectionKind::AddressBook, hrefs.mid(start, kFetchBatch), fetched);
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

// Reads TEXT as exactly one card into VALUES in stored form, so that it compares field for field
// with a row read back; TELL is false for a kept base card, so no note is added for it.
bool AddressSync::parse(const QByteArray& text, const QString& href, AddressValues& values, bool tell)
{
    VCardReader reader;
    const std::vector<VCard> cards = reader.read(text);
    ImportedAddress imported;
    // With one card the reason, if any, comes from the mapping; otherwise it comes from the
    // reader, or is the stock text when the reader gave none.
    QString why = cards.size() == 1 ? QString() : reader.error();
    QStringList notes;
    NotImported untaken;
    if (cards.size() != 1 || !VCardMapping::toAddress(cards.front(), 1, imported, why, notes, &untaken)) {
        if (tell) {
            m_report.notes << QStringLiteral("The card %1 on the server was left out: %2")
                                  .arg(href, why.isEmpty() ? QStringLiteral("it holds no single card.") : why);
        }
        return false;
    }
    values = AddressRecords::asStored(imported.values);
    // What names a card to programs, not to people, goes unsaid.
    const NotImported told = untaken.without({QStringLiteral("UID"), QStringLiteral("PRODID"), QStringLiteral("REV")});
    if (tell && !told.isEmpty()) {
        m_report.notes << QStringLiteral("%1: %2; kept on the server's card.").arg(label(values), told.line());
    }
    return true;
}

// A row counts as existing only when it is found and its ADBOOKID equals the collection's book,
// letter case ignored, so a row moved to another book is gone for this collection; the result is
// false only when the read failed.
bool AddressSync::readLocal(qint64 id, AddressValues& values, bool& exists)
{
    QString error;
    exists = AddressRecords::read(m_db, id, values, error) &&
             values.value(kBook).toString().compare(m_collection.localName, Qt::CaseInsensitive) == 0;
    return error.isEmpty() || fail(error);
}

// Dirty when queued in this run's m_toPush or marked in SyncDirty with Kind 'a'.
bool AddressSync::isDirty(qint64 id)
{
    if (m_toPush.contains(id)) {
        return true;
    }
    SqlStatement mark(m_db, QStringLiteral("SELECT 1 FROM SyncDirty WHERE Kind = 'a' AND ID = ?"));
    mark.bind(1, id);
    return mark.nextRow();
}

bool AddressSync::applyRemote(const DavResource& resource)
{
    AddressValues remote;
    // A card that doesn't parse is left out with a note, and the sync goes on.
    if (!parse(resource.data, resource.href, remote, true)) {
        return true;
    }
    return transact([&]() -> QString {
        QString error;
        QStringList notes;
        SyncItem item{resource.href, 0, resource.etag, resource.data};
        AddressValues local;
        bool exists = false;
        const bool known = m_byHref.contains(resource.href);
        if (known) {
            item.localId = m_byHref.value(resource.href).localId;
            if (!readLocal(item.localId, local, exists)) {
                return m_report.error;
            }
        }
        // Read before this write, whose own mark would otherwise make every row look changed here.
        const bool wasDirty = exists && isDirty(item.localId);
        // Three cases: with no row here the card is added (again, when it was removed here); a
        // clean row is overwritten with the server's values; a changed row is merged three ways
        // against the last agreed card.
        if (!exists) {
            if (known) {
                m_report.notes << QStringLiteral("%1 was changed on the server after it was removed here; it is back.")
                                      .arg(label(remote));
            }
            item.localId = AddressRecords::insert(m_db, m_collection.localName, remote, notes, error);
        } else if (!wasDirty) {
            AddressRecords::update(m_db, item.localId, remote, notes, error);
        } else {
            AddressValues base;
            parse(m_byHref.value(resource.href).baseText, resource.href, base);
            const CardMerge::Result merged = CardMerge::merge(base, local, remote);
            AddressRecords::update(m_db, item.localId, merged.values, notes, error);
            // A clean merge that still differs from the server's card holds changes from here,
            // queued to be sent; with conflicts, a copy of the local row is added as a new
            // address.
            if (merged.conflicts.isEmpty() && CardMerge::differ(merged.values, remote)) {
                m_toPush.insert(item.localId);
            } else if (!merged.conflicts.isEmpty() && error.isEmpty()) {
                AddressRecords::insert(m_db, m_collection.localName, conflictCopy(local, merged.conflicts), notes,
                                       error);
                m_report.conflicts << QStringLiteral("%1 was changed here and on the server (%2): the server's "
                                                     "values were kept and yours saved as a copy in %3.")
                                          .arg(label(remote), merged.conflicts.join(QStringLiteral(", ")),
                                               m_collection.localName);
            }
        }
        if (error.isEmpty() && !wasDirty) {
            // The mark this write left is the sync's own; a mark from before stays for the changes to be sent.
            SyncState::clearDirtyAddress(m_db, {item.localId, std::numeric_limits<qint64>::max()});
        }
        if (error.isEmpty()) {
            // The card's href, ETag and text become the base for the next merge.
            error = SyncState::saveItem(m_db, m_collection.id, item);
        }
        if (error.isEmpty()) {
            remember(item);
            ++m_report.received;
        }
        return error;
    });
}

bool AddressSync::applyRemoval(const QString& href)
{
    // A default item when the href isn't known; listRemote passes only known hrefs here.
    const SyncItem item = m_byHref.value(href);
    // The row is read inside the write transaction, so that a save made a moment before is what is compared.
    return transact([&]() -> QString {
        AddressValues local;
        bool exists = false;
        if (!readLocal(item.localId, local, exists)) {
            return m_report.error;
        }
        bool keep = false;
        // Kept only when dirty and different from the last agreed card; a mark with no real change
        // lets the removal through.
        if (exists && isDirty(item.localId)) {
            AddressValues base;
            parse(item.baseText, href, base);
            keep = CardMerge::differ(local, base);
        }
        QString error;
        if (keep) {
            // Changed here since: it stays, and goes to the server again as a new card.
            m_report.notes << QStringLiteral("%1 was removed on the server after it was changed here; it was "
                                             "kept and sent again.")
                                  .arg(label(local));
            // Its item is removed and forgotten below, so pushRow no longer knows it and sends it
            // under a new href and UID.
            m_toPush.insert(item.localId);
        } else if (exists && AddressRecords::remove(m_db, item.localId, error)) {
            SyncState::clearDirtyAddress(m_db, {item.localId, std::numeric_limits<qint64>::max()});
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

// Sent are the rows queued in this run, every dirty mark, and, with no token, every row of the
// book; a dirty row of another book reads as absent and, being unknown here, is passed over.
bool AddressSync::pushLocal()
{
    QString error;
    QSet<qint64> ids = m_toPush;
    for (const DirtyRow& row : SyncState::dirtyAddresses(m_db, error)) {
        ids.insert(row.id);
    }
    if (m_collection.syncToken.isEmpty()) {
        for (const qint64 id : AddressRecords::idsIn(m_db, m_collection.localName, error)) {
            ids.insert(id);
        }
    }
    if (!error.isEmpty()) {
        return fail(error);
    }
    QList<qint64> ordered(ids.begin(), ids.end());
    // Sent in ascending ID order; the first failing push stops the rest.
    std::sort(ordered.begin(), ordered.end());
    bool pushed = true;
    for (qsizetype index = 0; pushed && index < ordered.size(); ++index) {
        pushed = pushRow(ordered[index], 1);
    }
    // saveSent runs first, and even after a failed push, so the ETags of cards already sent are
    // kept.
    return saveSent() && pushed;
}

bool AddressSync::saveSent()
{
    if (m_sent.empty()) {
        return true;
    }
    // Emptied before the transaction, so these items are saved once, whether it succeeds or not.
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

bool AddressSync::pushRow(qint64 id, int attempt)
{
    AddressValues local;
    bool exists = false;
    if (!readLocal(id, local, exists)) {
        return false;
    }
    const bool known = m_hrefByLocal.contains(id);
    SyncItem item = known ? m_byHref.value(m_hrefByLocal.value(id)) : SyncItem{};
    // For a row gone here, its card is deleted when known, and nothing happens when it never was.
    if (!exists) {
        return !known || pushRemoval(item);
    }
    QString uid;
    if (known) {
        AddressValues base;
        // Nothing is sent when the row matches the last agreed card; a base that doesn't parse
        // sends it anyway.
        if (parse(item.baseText, item.href, base) && !CardMerge::differ(local, base)) {
            return true;
        }
    } else {
        // A new card is named by a fresh UID under the collection, the collection href followed by
        // the UID and .vcf, and has no ETag yet.
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        item = {m_collection.href + uid + QStringLiteral(".vcf"), id, QString(), QByteArray()};
    }
    const QByteArray card = compose(local, item.baseText, uid);
    QString etag;
    const DavError sent = m_client.put(item.href, card, CollectionKind::AddressBook, item.etag, etag);
    if (sent.fault == DavFault::PreconditionFailed && attempt < kPushAttempts) {
        // Changed on the server since it was read (or, for a new card, its name is taken): merge, then again.
        m_toPush.insert(id);
        // A new card skips the fetch and is tried again under a fresh UID; a known one is merged
        // first. Either way the row stays in m_toPush until a put succeeds.
        return (!known || fetchAndApply({item.href})) && pushRow(id, attempt + 1);
    }
    if (!sent.ok()) {
        return fail(sent);
    }
    item.etag = etag;
    item.baseText = card;
    ++m_report.sent;
    m_toPush.remove(id);
    remember(item);
    if (known) {
        // Kept with the others sent, in one transaction: should the sync stop before it, the next one finds the
        // card's ETag changed, reads it, and finds it the same as here.
        m_sent.push_back(item);
        return true;
    }
    // A new card is known at once: sent again under a new name, it would be there twice.
    return transact([&]() { return SyncState::saveItem(m_db, m_collection.id, item); });
}

bool AddressSync::pushRemoval(const SyncItem& item)
{
    const DavError removed = m_client.remove(item.href, item.etag);
    if (removed.fault == DavFault::PreconditionFailed) {
        // Changed on the server after it was removed here: the server's version comes back.
        return fetchAndApply({item.href});
    }
    if (!removed.ok()) {
        return fail(removed);
    }
    // The item and its map entries are dropped only after the server took the delete.
    return transact([&]() -> QString {
        const QString error = SyncState::removeItem(m_db, m_collection.id, item.href);
        if (error.isEmpty()) {
            forget(item.href);
            ++m_report.removedThere;
        }
        return error;
    });
}

QByteArray AddressSync::compose(const AddressValues& values, const QByteArray& baseText, const QString& uid) const
{
    // vCard 4.0 or 3.0, as the collection asks; after the mapped lines come either the base card's
    // lines that the mapping doesn't take, or, with no single base card, a UID line.
    const auto version = m_collection.vcard4 ? VCardMapping::Version::V40 : VCardMapping::Version::V30;
    QByteArray card = VCardMapping::toCard(values, version);
    card.chop(kEnd.size());
    VCardReader reader;
    const std::vector<VCard> base = baseText.isEmpty() ? std::vector<VCard>{} : reader.read(baseText);
    if (base.size() == 1) {
        card += VCardMapping::untakenLines(base.front());
    } else {
        card += "UID:" + uid.toUtf8() + "\r\n";
    }
    return card + kEnd;
}

QString AddressSync::label(const AddressValues& values) const
{
    // With FIRSTNAME empty only LASTNAME shows, the joining space trimmed away.
    const QString name = QString(values.value(QStringLiteral("FIRSTNAME")).toString() + u' ' +
                                 values.value(QStringLiteral("LASTNAME")).toString())
                             .trimmed();
    return QStringLiteral("\"%1\" in %2").arg(name, m_collection.localName);
}

void AddressSync::remember(const SyncItem& item)
{
    // Both maps are written together: href to item, and local ID back to href.
    m_byHref.insert(item.href, item);
    m_hrefByLocal.insert(item.localId, item.href);
}

void AddressSync::forget(const QString& href)
{
    // The reverse entry goes first, as its key is read from the item about to be removed.
    m_hrefByLocal.remove(m_byHref.value(href).localId);
    m_byHref.remove(href);
}

bool AddressSync::transact(const std::function<QString()>& work)
{
    // IMMEDIATE takes the write lock at once, so the rows WORK reads can't change before it
    // writes; a failing BEGIN skips WORK.
    QString error = m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (error.isEmpty()) {
        error = work();
        // An error from WORK or from COMMIT rolls the whole transaction back.
        error = error.isEmpty() ? m_db.execute(QStringLiteral("COMMIT")) : error;
        if (!error.isEmpty()) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        }
    }
    return error.isEmpty() || fail(error);
}

bool AddressSync::fail(const DavError& error)
{
    // The fault is kept only with the first error, so it matches the report's message.
    if (m_report.error.isEmpty()) {
        m_report.fault = error.fault;
    }
    return fail(error.message);
}

bool AddressSync::fail(const QString& message)
{
    // The first message wins; later failures still return false so that callers stop.
    if (m_report.error.isEmpty()) {
        m_report.error = QStringLiteral("Address book \"%1\": %2").arg(m_collection.localName, message);
    }
    return false;
}
