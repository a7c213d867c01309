#pragma once

#include "DavServer.h"
#include "TestFolder.h"

#include "core/sync/DavClient.h"
#include "core/sync/SyncReport.h"
#include "core/sync/SyncRun.h"

#include <memory>

class DatabaseConnection;

// An organiser's database and a real sync server (Radicale on 127.0.0.1), paired: every address book and schedule
// added before start() gets its collection, and every collection already on the server is taken in.
struct SyncPair
{
    explicit SyncPair(const QString& password = {});
    ~SyncPair();

    // Opens the database, saves the account and pairs; false, with a warning, when any step fails.
    bool start();
    DavSettings settings(const QString& password = DavServer::password()) const;
    SyncReport sync(const SyncRun::Progress& progress = {});
    // The collection the book or schedule NAME is paired with; empty for none.
    QString collectionOf(const QString& name) const;

    TestFolder folder;
    DavServer server;
    std::shared_ptr<DatabaseConnection> db;
    std::unique_ptr<DavClient> client;
};
