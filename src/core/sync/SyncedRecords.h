#pragma once

#include "core/sync/DavClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// The fields of one record as a sync compares and merges them, by name.
using SyncValues = QVariantMap;

// One kind of record a collection holds, as a sync reads, writes and compares it: addresses as vCards, planner
// entries as VEVENTs. Rows are read and written one at a time by ID, inside the caller's transaction; LOCAL names
// the address book or schedule the collection is paired with.
class SyncedRecords
{
public:
    virtual ~SyncedRecords() = default;

    virtual CollectionKind kind() const = 0;
    // How messages name the local side of a collection: "Address book", "Schedule".
    virtual QString localKind() const = 0;
    // The mark the database's triggers give a written row of this kind in SyncDirty.
    virtual QString dirtyKind() const = 0;
    // The ending of a new item's name on the server: ".vcf", ".ics".
    virtual QString suffix() const = 0;
    // The fields compared and merged.
    virtual const QStringList& fields() const = 0;

    virtual std::vector<qint64> idsIn(const QString& local, QString& error) = 0;
    // Reads the row ID; EXISTS is false when there is none in LOCAL. False with ERROR when reading failed.
    virtual bool read(qint64 id, const QString& local, SyncValues& values, bool& exists, QString& error) = 0;
    // Stores VALUES as a new row of LOCAL: its ID, 0 with ERROR on failure. A value no column can hold is left out
    // with a line in NOTES.
    virtual qint64 insert(const QString& local, const SyncValues& values, QStringList& notes, QString& error) = 0;
    virtual bool update(qint64 id, const SyncValues& values, QStringList& notes, QString& error) = 0;
    virtual bool remove(qint64 id, QString& error) = 0;

    // What the server's TEXT makes, as the table would store it; false with WHY when it makes none. KEPT says what
    // the text holds that no field takes (kept on the server's side), empty when nothing.
    virtual bool parse(const QByteArray& text, SyncValues& values, QString& why, QString& kept) = 0;
    // The text to send for VALUES: the server's last text BASETEXT with what changed since, or, without one, a new
    // item with UID.
    virtual QByteArray compose(const SyncValues& values, const QByteArray& baseText, const QString& uid) = 0;
    // The row as it was here, kept beside the server's version because FIELDS changed on both sides.
    virtual SyncValues conflictCopy(const SyncValues& local, const QStringList& fields) = 0;
    // How the report names a record: "\"Ann Smith\"", "\"Dentist\" on 2026-12-14".
    virtual QString label(const SyncValues& values) const = 0;
};
