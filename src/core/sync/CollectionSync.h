#pragma once

#include "core/sync/DavClient.h"
#include "core/sync/SyncReport.h"
#include "core/sync/SyncState.h"
#include "core/sync/SyncedRecords.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

class DatabaseConnection;

// One sync of an address book or a schedule with its collection on the server, both ways:
// 1. what changed on the server since the collection's sync token (or, the first time or when the server has
//    forgotten the token, everything, compared by ETag) is fetched and applied here, one item at a time, each in a
//    transaction with its sync state. A row changed here as well is merged field by field with the server's item
//    against the version both last agreed on; a field changed on both sides keeps the server's value, and the row
//    as it was here is kept as a copy in the same book or schedule with a note.
// 2. what changed here (rows marked by the database's triggers; the whole book or schedule the first time) is
//    sent: a changed item with If-Match on its ETag, a new one with If-None-Match, a removal with If-Match. An item
//    the server changed meanwhile (412) is fetched, merged and sent again.
// 3. the new sync token is kept only once everything went through, so a sync that stops resumes from where the
//    last complete one left off; what was applied stays applied.
// What a server's item holds that no column takes (a card's photo, an event's attendees) is kept in the sync state
// and written back with the item when it changes here.
class CollectionSync
{
public:
    using Progress = std::function<void(const QString& step)>;

    CollectionSync(DatabaseConnection& db, DavClient& client, SyncedRecords& records, SyncCollection& collection,
                   SyncReport& report);

    // False when the sync stopped, with the report's error saying what and where.
    bool run(const Progress& progress = {});

private:
    bool listRemote(QStringList& changed, QStringList& removed, QString& token);
    bool fetchAndApply(const QStringList& hrefs);
    bool applyRemote(const DavResource& resource);
    bool applyRemoval(const QString& href);
    bool pushLocal();
    bool pushRow(qint64 id, int attempt);
    bool pushRemoval(const SyncItem& item);
    // Keeps the sync state of the changed items sent, in one transaction.
    bool saveSent();

    bool isDirty(qint64 id);
    // The record TEXT makes, as the table would store it; with TELL, what it holds that no column takes is noted in
    // the report. False, with a note, when TEXT makes none.
    bool parse(const QByteArray& text, const QString& href, SyncValues& values, bool tell = false);
    bool readLocal(qint64 id, SyncValues& values, bool& exists);
    bool differ(const SyncValues& one, const SyncValues& other) const;
    QString label(const SyncValues& values) const;
    void remember(const SyncItem& item);
    void forget(const QString& href);
    bool transact(const std::function<QString()>& work);
    bool fail(const DavError& error);
    bool fail(const QString& message);

    DatabaseConnection& m_db;
    DavClient& m_client;
    SyncedRecords& m_records;
    SyncCollection& m_collection;
    SyncReport& m_report;
    QHash<QString, SyncItem> m_byHref;
    QHash<qint64, QString> m_hrefByLocal;
    QSet<qint64> m_toPush;        // rows merged here whose result the server has yet to get
    std::vector<SyncItem> m_sent; // changed items the server took, whose state is yet to be kept
};
