#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of the database file in the program folder's Backups/ folder, made with the database's online
// backup so that a copy is whole even while windows have the file open. A copy is named by the moment it
// was made ("Tolvamer-20261212-215000.Mdb", a later one of the same second "Tolvamer-20261212-215000_02.Mdb"),
// so that name order is age order; the newest seven are kept. The folder is open to its owner only, and a
// copy to those who may read the database.
namespace Backups {

inline constexpr int kKept = 7;

// The folder the copies go into.
QString folderIn(const QString& programFolder);

// The copies in FOLDER, oldest first.
QStringList copiesIn(const QString& backupFolder);

// Copies the database that CONNECTIONTEXT opens into the Backups/ folder of PROGRAMFOLDER, protected by the
// same password; the copy is written under a temporary name, checked, and renamed only once complete and
// whole. Then removes all but the newest copies. A damaged database is not copied and no copy is removed:
// the error says so and names the newest copy that is whole. Returns an error text, empty on success.
QString backUp(const QString& connectionText, const QString& programFolder, const QDateTime& now);

// The copy made at the first start of a day: backUp unless a copy of NOW's day is there already.
QString backUpOncePerDay(const QString& connectionText, const QString& programFolder, const QDateTime& now);

// Once the database of PROGRAMFOLDER has been written anew with NEWPASSWORD in place of OLDPASSWORD, gives
// every copy the new password under the current key settings, so that no copy is less protected than the
// file. A copy that cannot be given it (it opens with neither the old password nor none, or cannot be
// written) is removed. Returns, for the user, the copies removed; empty when there are none.
QString protectLike(const QString& programFolder, const QString& oldPassword, const QString& newPassword);

} // namespace Backups
