#pragma once

#include "core/sync/SyncedRecords.h"

class DatabaseConnection;

// Addresses as a sync carries them: rows of Addresses in a book, vCards on the server (4.0 where the collection
// takes it, else 3.0), compared by the columns the exchanges carry. Properties of a server's card that no column
// holds (its photo, its groups, ...) stay in the card sent back.
class SyncedAddresses : public SyncedRecords
{
public:
    SyncedAddresses(DatabaseConnection& db, bool vcard4);

    CollectionKind kind() const override { return CollectionKind::AddressBook; }
    QString localKind() const override { return QStringLiteral("Address book"); }
    QString dirtyKind() const override { return QStringLiteral("a"); }
    QString suffix() const override { return QStringLiteral(".vcf"); }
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
    bool m_vcard4;
};
