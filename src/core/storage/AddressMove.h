#pragma once

#include "core/state/Result.h"

#include <QString>
#include <QStringList>

// Moving a name and address into another address book: the row keeps its ID, its picture and every other
// column; only its book and its update stamp change, as a save would stamp it.
namespace AddressMove {

// The books, in name order, other than BOOK (compared without regard to letter case): where an address of
// BOOK can go.
Result<QStringList> otherBooks(const QString& connectionText, const QString& book);

// Moves the address numbered ID into the book named TARGET, written as the book's own row spells it. Gives
// back the book the address left, or why nothing was changed: the target book is its own or no longer
// exists, the address was deleted meanwhile, or the file refused the save.
Result<QString> moveToBook(const QString& connectionText, qint64 id, const QString& target);

} // namespace AddressMove
