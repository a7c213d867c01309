#pragma once

#include "core/sync/DavClient.h"
#include "core/sync/SyncReport.h"
#include "core/sync/SyncState.h"

#include <QString>
#include <QStringList>

#include <functional>

class DatabaseConnection;

// A whole sync of the organiser's database with its server, as the tool and the organiser's worker thread run it.
namespace SyncRun {

using Progress = std::function<void(const QString& step)>;

// How to reach ACCOUNT's server from the program folder PROGRAMFOLDER: its URL and user, and the CA file of the
// e-mail settings, which names the user's own certificate authority for both. The password is the caller's.
DavSettings settingsFor(const SyncAccount& account, const QString& programFolder);

// Syncs every address book and schedule paired with a collection, one after another, with CLIENT (made from the
// account's server and user, and the password the user gave). One that fails stops the sync; what was applied
// stays, and the next sync goes on from the last complete one.
SyncReport syncAll(DatabaseConnection& db, DavClient& client, const Progress& progress = {});

// Pairs every address book (schedule) that has no collection with a new collection in the user's address-book
// (calendar) home on the server, made and named after it, and takes in every collection of the home without a book
// (schedule) as a new one of its display name. DONE gets a line for each. A server without calendars pairs the
// books only, with a line saying so.
DavError pairAll(DatabaseConnection& db, DavClient& client, QStringList& done);

} // namespace SyncRun
