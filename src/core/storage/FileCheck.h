#pragma once

#include <QString>

class DatabaseConnection;
struct sqlite3;

// Whether a database file's pages are whole: the check a copy passes before it is kept, and a file passes
// before anything is written into it, so that nothing is added to a file that reading already finds damaged.
namespace FileCheck {

// What the engine's quick check finds wrong with the open database DB; empty when it finds nothing.
QString damageOf(sqlite3* db);

// What is wrong with the pages of the file CONNECTION has open, as a message that names the file; empty when
// nothing is.
QString damageOf(DatabaseConnection& connection);

// Why the database file CONNECTIONTEXT names must not be written: it does not open, or its pages are
// damaged. Empty when it opens and is whole.
QString damageOf(const QString& connectionText);

} // namespace FileCheck
