#include "SyncPair.h"

#include "core/storage/Database.h"
#include "core/sync/SyncState.h"

#include <QDebug>

SyncPair::SyncPair(const QString& password)
    : folder(password)
{
}

SyncPair::~SyncPair() = default;

bool SyncPair::start()
{
    QString error;
    db = DatabaseConnection::open(folder.connectionText(), error);
    if (!db || !server.error().isEmpty()) {
        qWarning() << error << server.error();
        return false;
    }
    SyncState::saveAccount(*db, {server.serverUrl().toString(), DavServer::user(), 0});
    client = std::make_unique<DavClient>(settings());
    QStringList done;
    const DavError paired = SyncRun::pairAll(*db, *client, done);
    if (!paired.ok()) {
        qWarning() << paired.message;
    }
    return paired.ok();
}

DavSettings SyncPair::settings(const QString& password) const
{
    DavSettings settings;
    settings.server = server.serverUrl();
    settings.user = DavServer::user();
    settings.password = password;
    settings.extraAuthorities = {server.caFile()};
    settings.timeoutMs = 10000;
    return settings;
}

SyncReport SyncPair::sync(const SyncRun::Progress& progress)
{
    return SyncRun::syncAll(*db, *client, progress);
}

QString SyncPair::collectionOf(const QString& name) const
{
    QString error;
    for (const SyncCollection& pair : SyncState::collections(*db, error)) {
        if (pair.localName == name) {
            return pair.href;
        }
    }
    return {};
}
