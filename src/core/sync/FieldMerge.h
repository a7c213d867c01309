#pragma once

#include "core/sync/SyncedRecords.h"

#include <QStringList>

// The three-way merge of a record changed on both sides since the last sync: BASE is what both sides last agreed
// on, LOCAL the row now, REMOTE the server's version now, all as the table stores them. A field changed on one side
// only takes that side's value; a field changed on both sides to different values keeps the server's, and is named
// among the conflicts so that the local version can be kept as a copy.
namespace FieldMerge {

struct Result
{
    SyncValues values;
    QStringList conflicts; // the fields changed on both sides to different values
};

// Whether two values of a field are the same: an empty text is no value, numbers compare as numbers, and a line
// break is one whether a carriage return comes before it or not.
bool same(const QVariant& one, const QVariant& other);
// Whether ONE and OTHER differ in any of FIELDS.
bool differ(const QStringList& fields, const SyncValues& one, const SyncValues& other);

Result merge(const QStringList& fields, const SyncValues& base, const SyncValues& local, const SyncValues& remote);

} // namespace FieldMerge
