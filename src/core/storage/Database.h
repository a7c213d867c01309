#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One open database file. Data sets that name the same file and password share one connection, so that
// a protected file derives its key once and its pages stay cached between windows.
class DatabaseConnection
{
public:
    // Opens the file a connection text names; never creates it. On failure gives back none and a message
    // that says what is wrong (missing file, not a database, protected, wrong password).
    static std::shared_ptr<DatabaseConnection> open(const QString& connectionText, QString& error);

    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    QString lastError() const;

    // Runs a statement that gives back no rows. Returns an error text, empty on success.
    QString execute(const QString& sql);

    // The names of the columns the file's table TABLE has; empty when it has no such table. Read once.
    QStringList columnsOf(const QString& table);

private:
    DatabaseConnection(sqlite3* db, const QString& path);

    sqlite3* m_db;
    QString m_path;
    QHash<QString, QStringList> m_columns;
};

// A prepared statement; finalised when it goes out of scope.
class SqlStatement
{
public:
    SqlStatement(DatabaseConnection& connection, const QString& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }
    sqlite3_stmt* handle() const { return m_stmt; }

    // Binds parameter INDEX (from 1): null, integers, doubles, booleans as 0/1, anything else as text.
    void bind(int index, const QVariant& value);

    // Steps once: true while a row is ready; on failure false with error() set.
    bool nextRow();
    // Runs a statement that gives back no rows; false with error() set on failure.
    bool run();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    // The column as text: empty for null, numbers in their shortest form.
    QString text(int column) const;
    // Starts the statement again from its first row, keeping its bound values.
    void rewind();

private:
    DatabaseConnection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
};
