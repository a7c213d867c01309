#pragma once

#include "core/state/Result.h"

#include <QString>

#include <functional>

class DatabaseConnection;

// The search index, kept in the database file beside the tables it indexes, so that a protected file protects it
// too. Each kind of record has an FTS4 table (tokenizer unicode61 without accents: "zoe" finds "Zoë") that reads
// its texts from the record's own table by ID, and triggers on that table that bring the index up to date in the
// statement, and so the transaction, of every write: the windows' saves, imports and the exchange tool alike.
// A save that is taken back takes back its index change with it.
namespace SearchIndex {

enum class Health {
    Missing,      // the file has no index (made before there was one, or its building was stopped)
    Whole,        // every part is there and indexes as many rows as its table holds
    Inconsistent, // a part is missing or of another version, or a count differs: build it again
};

// What state the index is in. The check is cheap enough for every start: the index's parts by name and version,
// and each table's row count against the number of rows its full-text table indexes.
Result<Health> health(DatabaseConnection& db);

// How many rows the index holds when whole: the rows of every table it reads.
Result<qint64> rowsToIndex(DatabaseConnection& db);

// How far the building has come, in thousandths; false asks it to stop.
using Progress = std::function<bool(int permille)>;

// Makes the index afresh in one transaction, dropping what there was of it. Returns an error text, empty on
// success; when PROGRESS asked to stop, the transaction is taken back and the error says so.
QString build(DatabaseConnection& db, const Progress& progress = {});

// The text of the error build() returns when it was asked to stop.
QString stoppedText();

} // namespace SearchIndex
