#pragma once

#include "core/exchange/AddressValues.h"
#include "core/sync/DavClient.h"
#include "core/sync/SyncReport.h"
#include "core/sync/SyncState.h"

#include <QSet>

#include <QHash>

#include <functional>
#include <vector>

class DatabaseConnection;

// One sync of an address book with its collection on the server, both ways:
// 1. what changed on the server since the collection's sync token (or, the first time or when the server has
//    forgotten the token, everything, compared by ETag) is fetched and applied here, one card at a time, each in a
//    transaction with its sync state. A row changed here as well is merged field by field with the server's card
//    against the version both last agreed on; a field changed on both sides keeps the server's value, and the row
//    as it was here is kept as a copy in the same book with a note.
// 2. what changed here (rows marked by the database's triggers; the whole book the first time) is sent: a changed
//    card with If-Match on its ETag, a new one with If-None-Match, a removal with If-Match. A card the server
//    changed meanwhile (412) is fetched, merged and sent again.
// 3. the new sync token is kept only once everything went through, so a sync that stops resumes from where the
//    last complete one left off; what was applied stays applied.
// Properties of a server's card that no column holds (and its photo) are kept in the sync state and written back
// with the card when it changes here.
class AddressSync
{
public:
    using Progress = std::function<void(const QString& step)>;

    AddressSync(DatabaseConnection& db, DavClient& client, SyncCollection& collection, SyncReport& report);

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
    // Keeps the sync state of the changed cards sent, in one transaction.
    bool saveSent();
    QByteArray compose(const AddressValues& values, const QByteArray& baseText, const QString& uid) const;

    bool isDirty(qint64 id);
    // The address TEXT makes, as the table would store it; with TELL, what it holds that no column takes is noted in
    // the report. False, with a note, when TEXT makes none.
    bool parse(const QByteArray& text, const QString& href, AddressValues& values, bool tell = false);
    bool readLocal(qint64 id, AddressValues& values, bool& exists);
    QString label(const AddressValues& values) const;
    void remember(const SyncItem& item);
    void forget(const QString& href);
    bool transact(const std::function<QString()>& work);
    bool fail(const DavError& error);
    bool fail(const QString& message);

    DatabaseConnection& m_db;
    DavClient& m_client;
    SyncCollection& m_collection;
    SyncReport& m_report;
    QHash<QString, SyncItem> m_byHref;
    QHash<qint64, QString> m_hrefByLocal;
    QSet<qint64> m_toPush;        // rows merged here whose result the server has yet to get
    std::vector<SyncItem> m_sent; // changed cards the server took, whose state is yet to be kept
};
