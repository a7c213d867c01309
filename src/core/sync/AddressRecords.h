#pragma once

#include "core/exchange/AddressValues.h"

#include <QString>
#include <QStringList>

#include <vector>

class DatabaseConnection;

// The rows of Addresses as a sync reads and writes them: one at a time by ID, with the values the exchanges carry.
// A write stamps DateUpdated (and DateCreated for a new row) with now, as a save in the names window does.
namespace AddressRecords {

// The IDs of BOOK's addresses, in ID order.
std::vector<qint64> idsIn(DatabaseConnection& db, const QString& book, QString& error);
// The address ID with its book as ADBOOKID; false when there is none (ERROR empty) or reading failed.
bool read(DatabaseConnection& db, qint64 id, AddressValues& values, QString& error);
// Adds VALUES to BOOK; the new row's ID, 0 with ERROR set on failure. A value no column can hold is left empty
// with a line in NOTES.
qint64 insert(DatabaseConnection& db, const QString& book, const AddressValues& values, QStringList& notes,
              QString& error);
bool update(DatabaseConnection& db, qint64 id, const AddressValues& values, QStringList& notes, QString& error);
bool remove(DatabaseConnection& db, qint64 id, QString& error);

// VALUES as the table would give them back once stored: texts cut to their columns, values no column holds
// dropped. Compared with a row read back, it tells whether the row differs from what a card makes.
AddressValues asStored(const AddressValues& values);

} // namespace AddressRecords
