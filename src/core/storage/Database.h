#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// What went wrong with a database file, where a caller acts on the kind and not only shows the message.
enum class DatabaseFault {
    None,
    NotOpened,     // missing, unreadable, not a database, or protected by a password none was given for
    WrongPassword, // the password given does not open the file
    InUse,         // another program keeps the file locked, or replaced it since it was opened
    Damaged,       // the file opened, but reading its pages failed
    Other,         // any other refusal of a statement
};

// A failed step on a database file: the message to show and its kind. An empty message when none failed.
struct DatabaseFailure
{
    QString message;
    DatabaseFault fault = DatabaseFault::None;
};

// One open database file. Data sets of one thread that name the same file and password share one connection, so that
// a protected file derives its key once and its pages stay cached between windows.
class DatabaseConnection
{
public:
    // Opens the file a connection text names; never creates it. On failure gives back none and a message
    // that says what is wrong (missing file, not a database, protected, wrong password, in use), and in
    // FAULT, when given, its kind.
    static std::shared_ptr<DatabaseConnection> open(const QString& connectionText, QString& error,
                                                    DatabaseFault* fault = nullptr);

    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    // The engine's message for the last failure; a lock or damaged pages are named as such, with the file,
    // and so are a file replaced since it was opened and a write refused on a file of a newer schema.
    QString lastError() const;
    DatabaseFault lastFault() const;

    // Whether the file at path() is no longer the one opened: another program replaced or removed it, so
    // that whatever this connection reads or saves would be lost. No statement is prepared then.
    bool replaced() const;
    // Whether the file is of a newer schema than this program's, and so open for reading only.
    bool newerSchema() const { return m_newerSchema; }

    // Runs a statement that gives back no rows. Returns an error text, empty on success.
    QString execute(const QString& sql);

    // The names of the columns the file's table TABLE has; empty when it has no such table or, with FAILURE
    // set, when they could not be read. Read once.
    QStringList columnsOf(const QString& table, DatabaseFailure& failure);

private:
    DatabaseConnection(sqlite3* db, const QString& path);
    // Notes the file's identity and version once it has opened; a file of a newer schema is then read only.
    void settle();

    sqlite3* m_db;
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    bool m_newerSchema = false;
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
    DatabaseFailure failure() const { return {m_error, m_fault}; }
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
    DatabaseFault m_fault = DatabaseFault::None;
};
