/*
 * Compares and merges field values of SyncValues maps: isEmpty and isNumber decide how two values
 * compare, same builds on them, and differ and merge apply same field by field over the given
 * list.
 */
#include "core/sync/FieldMerge.h"

namespace {

bool isEmpty(const QVariant& value)
{
    // An invalid, null or empty-text value counts as empty, so a missing field and "" are the
    // same.
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
           value.typeId() == QMetaType::Int;
}

} // namespace

namespace FieldMerge {

bool same(const QVariant& one, const QVariant& other)
{
    if (isEmpty(one) || isEmpty(other)) {
        return isEmpty(one) && isEmpty(other);
    }
    if (isNumber(one) || isNumber(other)) {
        return one.toDouble() == other.toDouble();
    }
    if (one.typeId() == QMetaType::QString && other.typeId() == QMetaType::QString) {
        return QString(one.toString()).remove(u'\r') == QString(other.toString()).remove(u'\r');
    }
    return one == other;
}

bool differ(const QStringList& fields, const SyncValues& one, const SyncValues& other)
{
    for (const QString& field : fields) {
        if (!same(one.value(field), other.value(field))) {
            return true;
        }
    }
    return false;
}

Result merge(const QStringList& fields, const SyncValues& base, const SyncValues& local, const SyncValues& remote)
{
    Result result;
    for (const QString& field : fields) {
        const QVariant mine = local.value(field);
        const QVariant theirs = remote.value(field);
        const QVariant was = base.value(field);
        // Worked cases: base "a", local "a", remote "b" takes "b"; base "a", local "b", remote "a"
        // keeps "b"; local "b", remote "c" takes "c" and names a conflict.
        if (same(mine, was) || same(mine, theirs)) {
            result.values.insert(field, theirs);
        } else if (same(theirs, was)) {
            result.values.insert(field, mine);
        } else {
            result.values.insert(field, theirs);
            result.conflicts << field;
        }
    }
    return result;
}

} // namespace FieldMerge
