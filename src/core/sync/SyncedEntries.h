#pragma once

#include "core/sync/SyncedRecords.h"

class DatabaseConnection;

// Planner entries as a sync carries them: rows of ScheduleDetail in a schedule, VEVENTs on the server, compared by
// day, slots, text and looks. An event the planner shows only in part (one that repeats, lasts several days or is
// written with properties no column holds) is placed on its first day's slots, all-day ones on the first slot, and
// what is not shown stays on the server: a change made here rewrites only the properties it changed.
class SyncedEntries : public SyncedRecords
{
public:
    explicit SyncedEntries(DatabaseConnection& db);

    CollectionKind kind() const override { return CollectionKind::Calendar; }
    QString localKind() const override { return QStringLiteral("Schedule"); }
    QString dirtyKind() const override { return QStringLiteral("e"); }
    QString suffix() const override { return QStringLiteral(".ics"); }
    const QStringList& fields() const override;

    std::vector<qint64> idsIn(const QString& local, QString& error) override;
    bool read(qint64 id, const QString& local, SyncValues& values, bool& exists, QString& error) override;
    qint64 insert(const QString& local, const SyncValues& values, QStringList& notes, QString& error) override;
    bool update(qint64 id, const SyncValues& values, QStringList& notes, QString& error) override;
    bool remove(qint64 id, QString& error) override;

    bool parse(const QByteArray& text, SyncValues& values, QString& why, QString& kept) override;
    QByteArray compose(const SyncValues& values, const QByteArray& baseText, const QString& uid) override;
    SyncValues conflictCopy(const SyncValues& local, const QStringList& fields) override;
    QString label(const SyncValues& values) const override;

private:
    DatabaseConnection& m_db;
};
