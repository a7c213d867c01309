/*
 * Fills a read-only tree with the pairings a database holds. Each call to showFrom clears the
 * rows, opens its own connection, adds one row per collection that SyncState returns, and gives
 * back the error left by the open or the read.
 */
#include "ui/sync/PairingsList.h"

#include "core/storage/Database.h"
#include "core/sync/SyncState.h"

#include <QHeaderView>

PairingsList::PairingsList(const QString& name)
{
    setObjectName(name);
    setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Name"), QStringLiteral("Collection on the server")});
    setRootIsDecorated(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QString PairingsList::showFrom(const QString& connection)
{
    // Cleared before the open, so a connection that fails leaves the list empty rather than
    // showing the pairings of an earlier call.
    clear();
    QString error;
    const auto db = DatabaseConnection::open(connection, error);
    if (!db) {
        return error;
    }
    for (const SyncCollection& pair : SyncState::collections(*db, error)) {
        const QString kind =
            pair.kind == CollectionKind::AddressBook ? QStringLiteral("Address book") : QStringLiteral("Schedule");
        new QTreeWidgetItem(this, {kind, pair.localName, pair.href});
    }
    return error;
}
