/*
 * Checks a typed sync account and, when it passes, stores it trimmed through
 * SyncState::saveAccount on a connection opened for this call; problem is the gate save runs
 * first.
 */
#include "core/sync/SyncAccountCheck.h"

#include "core/storage/Database.h"

#include <QUrl>

namespace {

QUrl serverUrl(const SyncAccount& account)
{
    // StrictMode makes QUrl reject addresses it would otherwise accept leniently, so such a server
    // fails isValid in problem.
    return QUrl(account.serverUrl.trimmed(), QUrl::StrictMode);
}

} // namespace

namespace SyncAccountCheck {

QString problem(const SyncAccount& account)
{
    const QUrl url = serverUrl(account);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || account.user.trimmed().isEmpty()) {
        return QStringLiteral("Give the server as an https:// address and the user name. ");
    }
    return {};
}

QString save(const QString& connection, const SyncAccount& account)
{
    if (QString refused = problem(account); !refused.isEmpty()) {
        return refused;
    }
    QString error;
    // If the open fails, ERROR keeps its message and nothing is saved.
    const auto db = DatabaseConnection::open(connection, error);
    if (db) {
        error = SyncState::saveAccount(
            *db, {serverUrl(account).toString(), account.user.trimmed(), account.intervalMinutes});
    }
    return error.isEmpty() ? QString() : QStringLiteral("The sync account cannot be saved: %1").arg(error);
}

} // namespace SyncAccountCheck
