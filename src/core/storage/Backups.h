#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of the database file in the program folder's Backups/ folder, made with the database's online
// backup so that a copy is whole even while windows have the file open. A copy is named by the moment it
// was made ("Tolvamer-20261212-215000.Mdb"), so that name order is age order; the newest seven are kept.
namespace Backups {

inline constexpr int kKept = 7;

// The folder the copies go into.
QString folderIn(const QString& programFolder);

// The copies in FOLDER, oldest first.
QStringList copiesIn(const QString& backupFolder);

// Copies the database that CONNECTIONTEXT opens into the Backups/ folder of PROGRAMFOLDER, protected by the
// same password; the copy is written under a temporary name and renamed only once complete. Then removes
// all but the newest copies. Returns an error text, empty on success.
QString backUp(const QString& connectionText, const QString& programFolder, const QDateTime& now);

// The copy made at the first start of a day: backUp unless a copy of NOW's day is there already.
QString backUpOncePerDay(const QString& connectionText, const QString& programFolder, const QDateTime& now);

} // namespace Backups
