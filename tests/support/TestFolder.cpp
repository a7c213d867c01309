/*
 * Lays down a fresh database in a temporary folder through the setup tool and gives tests direct
 * SQL access to it, beside the code under test. Each helper opens its own connection from
 * connectionText(), runs one statement and lets the connection go when the call ends. Any failure
 * ends the whole test run through qFatal instead of returning an error. The one exception is
 * readFile, which gives an empty array when the file cannot be opened.
 */
#include "TestFolder.h"

#include "DatabaseSetup.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"

#include <QFile>
#include <QStringList>
#include <QTest>

TestFolder::TestFolder(const QString& password)
    : m_password(password)
{
    // The database is made in the temporary folder at construction, so every later helper can
    // count on the file being there; an empty error string means success.
    const QString error = createDatabase(m_dir.path(), password);
    if (!error.isEmpty()) {
        qFatal("The setup tool failed: %s", qPrintable(error));
    }
}

QString TestFolder::filePath(const QString& name) const
{
    return m_dir.filePath(name);
}

QString TestFolder::connectionText() const
{
    // An empty password means an unprotected file, reached with the base text; otherwise the login
    // text names the Admin user.
    if (m_password.isEmpty()) {
        return BaseConnectionString(databasePath(), path());
    }
    return LoginConnectionString(m_password, QStringLiteral("Admin"), databasePath(), path());
}

qint64 TestFolder::addRow(const QString& table, const QVariantMap& values) const
{
    QString error;
    auto connection = DatabaseConnection::open(connectionText(), error);
    if (!connection) {
        qFatal("Cannot open the test database: %s", qPrintable(error));
    }
    // QVariantMap keeps its keys sorted, so placeholder N always belongs to the Nth column of
    // keys(). For {LASTNAME, ADBOOKID} on table T the text reads INSERT INTO "T" ("ADBOOKID",
    // "LASTNAME") VALUES (?, ?).
    const QStringList columns = values.keys();
    SqlStatement insert(*connection, QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                                         .arg(table, columns.join(QStringLiteral("\", \"")),
                                              QStringList(columns.size(), QStringLiteral("?")).join(u", ")));
    for (int index = 0; index < columns.size(); ++index) {
        // Placeholders are numbered from 1, hence index + 1.
        insert.bind(index + 1, values.value(columns[index]));
    }
    if (!insert.run()) {
        qFatal("Cannot add a test row: %s", qPrintable(insert.error()));
    }
    // Takes the largest ID in the table as the new row's ID, which holds only while IDs are handed
    // out in ascending order.
    return scalar(QStringLiteral("SELECT max(ID) FROM \"%1\"").arg(table)).toLongLong();
}

int TestFolder::count(const QString& table, const QString& where) const
{
    // An empty WHERE text leaves the clause out: count("Addresses", "ID = 5") runs SELECT count(*)
    // FROM "Addresses" WHERE ID = 5.
    return scalar(QStringLiteral("SELECT count(*) FROM \"%1\"%2")
                      .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

QVariant TestFolder::scalar(const QString& select) const
{
    QString error;
    auto connection = DatabaseConnection::open(connectionText(), error);
    if (!connection) {
        qFatal("Cannot open the test database: %s", qPrintable(error));
    }
    SqlStatement statement(*connection, select);
    // A SELECT that yields no row ends the run, so callers never get an empty result back.
    if (!statement.nextRow()) {
        qFatal("The query gave no row: %s %s", qPrintable(select), qPrintable(statement.error()));
    }
    return statement.value(0);
}

void TestFolder::execute(const QString& sql) const
{
    QString error;
    auto connection = DatabaseConnection::open(connectionText(), error);
    if (!connection) {
        qFatal("Cannot open the test database: %s", qPrintable(error));
    }
    error = connection->execute(sql);
    if (!error.isEmpty()) {
        qFatal("The statement failed: %s %s", qPrintable(sql), qPrintable(error));
    }
}

void TestFolder::damagePagesHolding(const QByteArray& marker) const
{
    QByteArray file = readFile(QStringLiteral("Tolvamer.Mdb"));
    // The page size is the big-endian number at offset 16; the change counter the one at offset 24.
    const int pageSize = (quint8(file[16]) << 8) | quint8(file[17]);
    int damaged = 0;
    // Starts at the second page, so the first page, which holds the header read above, is never
    // overwritten; a partial page at the end is left alone.
    for (qsizetype page = pageSize; page + pageSize <= file.size(); page += pageSize) {
        if (file.mid(page, pageSize).contains(marker)) {
            for (qsizetype at = page; at < page + pageSize; ++at) {
                // Each byte is replaced by a value worked out from its own offset, so the damage
                // comes out the same on every run.
                file[at] = char((at * 7919 + 0x5A) & 0xFF);
            }
            ++damaged;
        }
    }
    // A marker found on no page ends the run, so a test cannot pass without anything having been
    // damaged.
    if (damaged == 0) {
        qFatal("No page of the test database holds %s", marker.constData());
    }
    // Bumps the lowest byte of the big-endian change counter that starts at offset 24, so the
    // counter differs from what an open connection last read.
    ++file[27];
    writeFile(QStringLiteral("Tolvamer.Mdb"), file);
}

void TestFolder::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("Cannot write the test file %s", qPrintable(name));
    }
}

QByteArray TestFolder::readFile(const QString& name) const
{
    QFile file(filePath(name));
    // Unlike the other helpers, a missing or unreadable file is not fatal here; the caller just
    // gets an empty array.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}
