#include "core/storage/AddressMove.h"

#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"

#include <sqlite3.h>

#include <optional>

namespace AddressMove {

namespace {

// The first text column of the first row SELECT (with VALUE as its parameter) gives; none when it gives no row.
std::optional<QString> firstText(DatabaseConnection& db, const QString& select, const QVariant& value, QString& error)
{
    SqlStatement rows(db, select);
    rows.bind(1, value);
    if (rows.nextRow()) {
        return rows.text(0);
    }
    error = rows.error();
    return std::nullopt;
}

} // namespace

Result<QStringList> otherBooks(const QString& connectionText, const QString& book)
{
    Result<QStringList> found;
    const auto db = DatabaseConnection::open(connectionText, found.error);
    if (!db) {
        return found;
    }
    SqlStatement books(*db, QStringLiteral("SELECT AddrBookName FROM AddrBook ORDER BY AddrBookName"));
    while (books.nextRow()) {
        if (books.text(0).compare(book, Qt::CaseInsensitive) != 0) {
            found.value << books.text(0);
        }
    }
    found.error = books.error();
    return found;
}

// The checks and the one write go through the statements the data layer offers, the values made as a save
// makes them: the book's name cut to the column's length, the stamp in the stored date form.
Result<QString> moveToBook(const QString& connectionText, qint64 id, const QString& target)
{
    Result<QString> moved;
    const auto db = DatabaseConnection::open(connectionText, moved.error);
    if (!db) {
        return moved;
    }
    const std::optional<QString> book = firstText(
        *db, QStringLiteral("SELECT AddrBookName FROM AddrBook WHERE AddrBookName = ? ORDER BY AddrBookName LIMIT 1"),
        target, moved.error);
    if (!book) {
        if (moved.error.isEmpty()) {
            moved.error = QStringLiteral("There is no address book named \"%1\" any more: the address was not moved.")
                              .arg(target);
        }
        return moved;
    }
    const std::optional<QString> from =
        firstText(*db, QStringLiteral("SELECT ADBOOKID FROM Addresses WHERE ID = ?"), id, moved.error);
    if (!from) {
        if (moved.error.isEmpty()) {
            moved.error = QStringLiteral("The address was deleted meanwhile: there is nothing to move.");
        }
        return moved;
    }
    moved.value = *from;
    if (from->compare(*book, Qt::CaseInsensitive) == 0) {
        moved.error = QStringLiteral("The address is already in the address book \"%1\".").arg(*book);
        return moved;
    }
    const schema::Table* addresses = schema::table(QStringLiteral("Addresses"));
    SqlStatement update(*db, QStringLiteral("UPDATE Addresses SET ADBOOKID = ?, DateUpdated = ? WHERE ID = ?"));
    update.bind(1, toStored(*addresses->column(QStringLiteral("ADBOOKID")), *book).value);
    update.bind(2, toStored(*addresses->column(QStringLiteral("DateUpdated")), Clock::now()).value);
    update.bind(3, id);
    if (!update.run()) {
        moved.error = QStringLiteral("The address could not be moved: %1").arg(update.error());
    } else if (sqlite3_changes(db->handle()) == 0) {
        moved.error = QStringLiteral("The address was deleted meanwhile: there is nothing to move.");
    }
    return moved;
}

} // namespace AddressMove
