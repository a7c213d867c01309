#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A temporary program folder holding a fresh Tolvamer.Mdb laid down by the setup tool, with small helpers
// that read and write its rows straight through SQL, beside the code under test.
class TestFolder
{
public:
    explicit TestFolder(const QString& password = {});

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const;
    QString databasePath() const { return filePath(QStringLiteral("Tolvamer.Mdb")); }
    QString connectionText() const; // the base connection text, or the login one for a protected file

    // Adds a row and gives back its ID.
    qint64 addRow(const QString& table, const QVariantMap& values) const;
    int count(const QString& table, const QString& where = {}) const;
    // The first value of a SELECT.
    QVariant scalar(const QString& select) const;
    // Runs a statement that gives back no rows, such as one that adds many rows at once.
    void execute(const QString& sql) const;
    // Overwrites with garbage every page of the (unprotected) database file that holds MARKER, as a failing
    // disk would, and marks the file changed so that no open connection goes on reading its old pages.
    void damagePagesHolding(const QByteArray& marker) const;

    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_password;
};
