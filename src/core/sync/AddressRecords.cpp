/*
 * Reads and writes single Addresses rows for the sync, building each statement from
 * AddressColumns::exchanged() so that select, insert and update name the same columns in the same
 * order. Values pass through AddressStorage on the way in and out: stored() before binding,
 * exchanged() after reading. asStored runs both in turn to predict what a row would read back as.
 */
#include "core/sync/AddressRecords.h"

#include "core/exchange/AddressTable.h"
#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"

namespace {

const QString kBook = QStringLiteral("ADBOOKID");

// ["LASTNAME", "CITY"] becomes "LASTNAME", "CITY", each name in double quotes, ready for a column
// list.
QString quoted(const QStringList& columns)
{
    return u'"' + columns.join(QStringLiteral("\", \"")) + u'"';
}

// Binds the stored form of every exchanged column of VALUES from parameter FIRST on.
void bindValues(SqlStatement& statement, int first, const AddressValues& values, QStringList& notes)
{
    const QStringList& columns = AddressColumns::exchanged();
    // Parameter first + index matches the column's place in exchanged(), the order every statement
    // here names them; a reason from stored() goes to NOTES, and whatever stored() returned is
    // bound.
    for (int index = 0; index < columns.size(); ++index) {
        QString why;
        statement.bind(first + index, AddressStorage::stored(columns[index], values.value(columns[index]), why));
        if (!why.isEmpty()) {
            notes << why;
        }
    }
}

} // namespace

namespace AddressRecords {

std::vector<qint64> idsIn(DatabaseConnection& db, const QString& book, QString& error)
{
    std::vector<qint64> ids;
    SqlStatement read(db, QStringLiteral("SELECT ID FROM Addresses WHERE ADBOOKID = ? ORDER BY ID"));
    read.bind(1, book);
    while (read.nextRow()) {
        ids.push_back(read.value(0).toLongLong());
    }
    // Empty when every row was read, so an empty list with an empty ERROR means a book with no
    // addresses.
    error = read.error();
    return ids;
}

bool read(DatabaseConnection& db, qint64 id, AddressValues& values, QString& error)
{
    // ADBOOKID comes last, so VALUES also carry the row's book, which the sync compares with its
    // collection.
    const QStringList columns = AddressColumns::exchanged() + QStringList{kBook};
    SqlStatement row(db, QStringLiteral("SELECT %1 FROM Addresses WHERE ID = ?").arg(quoted(columns)));
    row.bind(1, id);
    // No row with ERROR empty means the ID isn't there; a failed read sets ERROR.
    if (!row.nextRow()) {
        error = row.error();
        return false;
    }
    // Cleared so that no key from an earlier read stays in VALUES.
    values = AddressValues();
    for (int index = 0; index < columns.size(); ++index) {
        values.insert(columns[index], AddressStorage::exchanged(columns[index], row.value(index)));
    }
    return true;
}

qint64 insert(DatabaseConnection& db, const QString& book, const AddressValues& values, QStringList& notes,
              QString& error)
{
    const QStringList columns =
        AddressColumns::exchanged() + QStringList{kBook, QStringLiteral("DateCreated"), QStringLiteral("DateUpdated")};
    SqlStatement add(db, QStringLiteral("INSERT INTO Addresses (%1) VALUES (%2)")
                             .arg(quoted(columns), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
    bindValues(add, 1, values, notes);
    // With n exchanged columns, the book is parameter n + 1 and the two stamps are n + 2 and n +
    // 3.
    const int next = int(AddressColumns::exchanged().size()) + 1;
    // One reading of the clock, so DateCreated and DateUpdated of a new row are equal.
    const QString now = dateTimeText(Clock::now());
    add.bind(next, book);
    add.bind(next + 1, now);
    add.bind(next + 2, now);
    if (!add.run()) {
        error = add.error();
        return 0;
    }
    // Asked on the same connection right after the insert, it gives the new row's ID.
    SqlStatement id(db, QStringLiteral("SELECT last_insert_rowid()"));
    return id.nextRow() ? id.value(0).toLongLong() : 0;
}

bool update(DatabaseConnection& db, qint64 id, const AddressValues& values, QStringList& notes, QString& error)
{
    const QStringList& columns = AddressColumns::exchanged();
    // With exchanged columns A and B the text reads SET "A" = ?, "B" = ?, DateUpdated = ?;
    // ADBOOKID and DateCreated are left as they are, and an ID with no row still returns true.
    SqlStatement change(db, QStringLiteral("UPDATE Addresses SET %1 = ?, DateUpdated = ? WHERE ID = ?")
                                .arg(u'"' + columns.join(QStringLiteral("\" = ?, \"")) + u'"'));
    bindValues(change, 1, values, notes);
    change.bind(int(columns.size()) + 1, dateTimeText(Clock::now()));
    change.bind(int(columns.size()) + 2, id);
    if (!change.run()) {
        error = change.error();
        return false;
    }
    return true;
}

bool remove(DatabaseConnection& db, qint64 id, QString& error)
{
    SqlStatement drop(db, QStringLiteral("DELETE FROM Addresses WHERE ID = ?"));
    drop.bind(1, id);
    if (!drop.run()) {
        error = drop.error();
        return false;
    }
    return true;
}

AddressValues asStored(const AddressValues& values)
{
    AddressValues stored;
    for (const QString& column : AddressColumns::exchanged()) {
        QString why;
        stored.insert(column,
                      AddressStorage::exchanged(column, AddressStorage::stored(column, values.value(column), why)));
    }
    return stored;
}

} // namespace AddressRecords
