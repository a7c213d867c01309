#pragma once

#include <sqlite3.h>

#include <QDir>
#include <QString>
#include <QTextStream>

#include <optional>

// What the benchmarks share besides timing: their one argument and the raw reads they compare against.
namespace bench {

// The large database's folder from the command line; none (after printing how to call) without it.
inline std::optional<QString> folderArgument(int argc, char* argv[], const char* program, QTextStream& out)
{
    if (argc != 2) {
        out << "Usage: " << program << " FOLDER\n";
        return std::nullopt;
    }
    return QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
}

// Window benchmarks run without a display.
inline void runOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The raw side's connection: opened once and given the page cache the organiser's connections have, so
// that the two sides differ only in what lies between SQLite and the caller.
inline sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    return db;
}

// Steps STATEMENT to its end, reading every column of every row as text; gives back the characters read.
inline qint64 stepAllText(sqlite3_stmt* statement)
{
    qint64 characters = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            characters += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                            sqlite3_column_bytes(statement, column))
                              .size();
        }
    }
    return characters;
}

} // namespace bench
