#pragma once

#include <QString>

#include <memory>

struct sqlite3;

// A database file handled below the organiser's connections: opened under whichever key settings it was
// made with, and written whole into a new file under a new key. The re-key and the backups share these steps.
namespace KeyedFile {

struct Close
{
    void operator()(sqlite3* db) const;
};
using Handle = std::unique_ptr<sqlite3, Close>;

// The existing file at PATH opened with PASSWORD (none for a plain file) under whichever key settings it was
// made with; none when no settings open it. Never creates PATH.
Handle openAsItIs(const QString& path, const QString& password);

// Every table, index and row of SOURCE into the existing empty file TARGET, keyed with PASSWORD under the
// current settings (none leaves it plain). Returns an error text, empty on success.
QString exportTo(sqlite3* source, const QString& target, const QString& password);

} // namespace KeyedFile
