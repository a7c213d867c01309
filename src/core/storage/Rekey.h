#pragma once

#include <QDateTime>
#include <QString>

// Writes the database file of PROGRAMFOLDER anew under the current key settings, protected by NEWPASSWORD
// (none leaves it unprotected), after a copy into Backups/. The new file is written beside the old one and
// swapped in only once it is complete and opens; on any failure the old file stays as it was. OLDPASSWORD
// opens the file as it is (empty for an unprotected one). Returns an error text, empty on success.
// The organiser should be closed meanwhile: its open connections would still read the old file.
QString rekeyDatabase(const QString& programFolder, const QString& oldPassword, const QString& newPassword,
                      const QDateTime& now);
