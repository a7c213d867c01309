/*
 * Compares and three-way merges address values over the columns AddressColumns::exchanged() names.
 * same treats an invalid, null or empty-text value as one empty value, and compares as doubles
 * when either side is a double. differ and merge both walk those columns and use same for every
 * comparison.
 */
#include "core/sync/CardMerge.h"

namespace {

bool isEmpty(const QVariant& value)
{
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

} // namespace

namespace CardMerge {

bool same(const QVariant& one, const QVariant& other)
{
    if (isEmpty(one) || isEmpty(other)) {
        return isEmpty(one) && isEmpty(other);
    }
    if (one.typeId() == QMetaType::Double || other.typeId() == QMetaType::Double) {
        return one.toDouble() == other.toDouble();
    }
    return one == other;
}

bool differ(const AddressValues& one, const AddressValues& other)
{
    for (const QString& column : AddressColumns::exchanged()) {
        if (!same(one.value(column), other.value(column))) {
            return true;
        }
    }
    return false;
}

Result merge(const AddressValues& base, const AddressValues& local, const AddressValues& remote)
{
    Result result;
    for (const QString& column : AddressColumns::exchanged()) {
        const QVariant mine = local.value(column);
        const QVariant theirs = remote.value(column);
        const QVariant was = base.value(column);
        // The row here is unchanged since the base, or already equals the server's, so the
        // server's value is taken: base A, local A, remote B gives B.
        if (same(mine, was) || same(mine, theirs)) {
            result.values.insert(column, theirs);
        } else if (same(theirs, was)) {
            result.values.insert(column, mine);
        } else {
            result.values.insert(column, theirs);
            result.conflicts << column;
        }
    }
    return result;
}

} // namespace CardMerge
