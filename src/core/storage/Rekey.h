#pragma once

#include <QDateTime>
#include <QString>

// Writes the database file of PROGRAMFOLDER anew under the current key settings, protected by NEWPASSWORD
// (none leaves it unprotected), after a copy into Backups/. The new file is written beside the old one and
// swapped in only once it is complete and opens; on any failure the old file stays as it was. OLDPASSWORD
// opens the file as it is (empty for an unprotected one). Returns an error text, empty on success.
// The file is locked (FileLock) from before the copy until after the swap; while an organiser or another
// tool holds it, nothing is done and the error names that process. A file of a newer schema is refused.
// The new file takes the old one's mode, and every copy in Backups/ takes the new password; a copy that
// cannot take it is removed, and COPIESREMOVED (when given) names those, for the user.
QString rekeyDatabase(const QString& programFolder, const QString& oldPassword, const QString& newPassword,
                      const QDateTime& now, QString* copiesRemoved = nullptr);
