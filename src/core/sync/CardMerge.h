#pragma once

#include "core/exchange/AddressValues.h"

#include <QStringList>

// The three-way merge of an address changed on both sides since the last sync: BASE is what both sides last agreed
// on, LOCAL the row now, REMOTE the server's card now, all as the table stores them. A column changed on one side
// only takes that side's value; a column changed on both sides to different values keeps the server's, and is
// named among the conflicts so that the local version can be kept as a copy.
namespace CardMerge {

struct Result
{
    AddressValues values;
    QStringList conflicts; // the columns changed on both sides to different values
};

// Whether two values of a column are the same: an empty text is no value, numbers compare as numbers.
bool same(const QVariant& one, const QVariant& other);
// Whether ONE and OTHER differ in any exchanged column.
bool differ(const AddressValues& one, const AddressValues& other);

Result merge(const AddressValues& base, const AddressValues& local, const AddressValues& remote);

} // namespace CardMerge
