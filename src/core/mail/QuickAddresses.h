#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// MailAddr.MLS in the program folder, the short list of named e-mail addresses kept apart from the
// address books: one "name | address" entry a line, as typed, in the side-file format.
namespace QuickAddresses {

inline const QString kFileName = QStringLiteral("MailAddr.MLS");

// The entries, every line as it stands; no value when the file is missing or cannot be read, so that the
// list on screen keeps what it had.
std::optional<QStringList> load(const QString& path);

// Replaces the file by ENTRIES, all or nothing. Returns an error text, empty on success.
QString save(const QString& path, const QStringList& entries);

// NAME, " | " and ADDRESS, neither trimmed.
QString entry(const QString& name, const QString& address);

// Whether ENTRIES already hold CANDIDATE, whole entries compared without regard to letter case.
bool isDuplicate(const QStringList& entries, const QString& candidate);

// The parts around the first "|", taking one character more on each side, the blanks " | " puts there: an
// entry without a bar has an empty name and, as address, all but its first character.
QString nameOf(const QString& entry);
QString addressOf(const QString& entry);

} // namespace QuickAddresses
