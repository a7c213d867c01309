#pragma once

#include <QString>
#include <QStringList>

// What killed work leaves in the program folder, found by the exact names the program gives it and removed
// only where it is provably unfinished and no longer being written:
// - the new file of a re-key (".Tolvamer.Mdb.rekey-PID") and its journals, once process PID has ended;
// - a backup's copy still under its temporary name ("Backups/Tolvamer-STAMP.Mdb.partial") and its journals,
//   once no process holds a lock on it and it has not changed for a few seconds;
// - a picture an import saved in "Pictures/" under the name an import gives ("LAST_FIRST.jpg",
//   "LAST_FIRST-2.png"), that no address names and that has not changed for a few seconds, checked while
//   holding the database's write lock so that no import is under way meanwhile. Pictures are looked at only
//   when CONNECTIONTEXT opens the database.
// Call it at a start, before the run makes files of its own. Gives back the files removed.
namespace Leftovers {

// How long a file must have stayed unchanged before it is taken for abandoned.
inline constexpr int kQuietSeconds = 5;

QStringList removeIn(const QString& programFolder, const QString& connectionText);

} // namespace Leftovers
