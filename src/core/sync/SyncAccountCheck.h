#pragma once

#include "core/sync/SyncState.h"

#include <QString>

// The sync account as a window takes it from the user: checked and saved the same way wherever it is typed.
namespace SyncAccountCheck {

// Why ACCOUNT cannot sign on, empty when it can: the server must be an https:// address with a host and the user
// must be named.
QString problem(const SyncAccount& account);

// Saves ACCOUNT, trimmed and its server's URL in normal form, in the database CONNECTION names. Returns the message
// for the user when it cannot be saved (its problem, or the database's error), empty when it is saved.
QString save(const QString& connection, const SyncAccount& account);

} // namespace SyncAccountCheck
