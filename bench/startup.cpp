// bench_startup FOLDER: the five tree builders of the main window on the large database, against raw SQLite
// reads of the same rows and columns, and the whole start-up of the main window with its trees. The builders read
// the top nodes (books, schedules, notes); a book's addresses are read when it is opened, which is measured on the
// largest book against the raw read of its rows.

#include "BenchClock.h"
#include "BenchRaw.h"
#include "BenchStart.h"

#include "core/navigation/NavigationModel.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <sqlite3.h>

#include <QTextStream>

namespace {

constexpr int kRuns = 5;

// The tables the trees read at the start, with the columns and order each builder asks for.
const char* const kTreeQueries[] = {
    "SELECT ID, AddrBookName, AddrBookDesc, AddrBookIcon, DateUpdated FROM AddrBook "
    "ORDER BY AddrBookName COLLATE NOCASE ",
    "SELECT ID, ScheduleName, ScheduleDesc, ScheduleIcon, DateUpdated FROM Schedule "
    "ORDER BY ScheduleName COLLATE NOCASE ",
    "SELECT ID, NoteBookName, NoteBookDesc, NoteBookIcon, DateUpdated FROM NoteBook "
    "ORDER BY NoteBookName COLLATE NOCASE ",
};

// The addresses of one book as opening its node reads them.
const char* const kBookQuery = "SELECT ID, ADBOOKID, LASTNAME, FIRSTNAME, HOMEPHONE FROM Addresses "
                               "WHERE ADBOOKID = ?1 COLLATE NOCASE "
                               "ORDER BY ADBOOKID COLLATE NOCASE, LASTNAME COLLATE NOCASE";

QString largestBook(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT ADBOOKID FROM Addresses GROUP BY ADBOOKID ORDER BY COUNT(*) DESC LIMIT 1", -1,
                       &statement, nullptr);
    QString name;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return name;
}

qint64 readBookRaw(sqlite3* db, const QString& book)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kBookQuery, -1, &statement, nullptr);
    const QByteArray name = book.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const qint64 characters = bench::stepAllText(statement);
    sqlite3_finalize(statement);
    return characters;
}

qint64 readRaw(sqlite3* db)
{
    qint64 characters = 0;
    for (const char* sql : kTreeQueries) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        characters += bench::stepAllText(statement);
        sqlite3_finalize(statement);
    }
    return characters;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::WindowStart start(argc, argv, "bench_startup");
    if (!start.started()) {
        return 2;
    }
    QTextStream& out = start.out();

    const double startUp = bench::medianMilliseconds(kRuns, [] {
        TAddrBook1 main;
        main.show();
    });

    TAddrBook1 main;
    main.show();
    bool built = true;
    const std::pair<const char*, bool (TAddrBook1::*)()> builders[] = {
        {"BuildBookNodes", &TAddrBook1::BuildBookNodes},         {"BuildAddressNodes", &TAddrBook1::BuildAddressNodes},
        {"BuildScheduleNodes", &TAddrBook1::BuildScheduleNodes}, {"BuildEntryNodes", &TAddrBook1::BuildEntryNodes},
        {"BuildNoteNodes", &TAddrBook1::BuildNoteNodes},
    };
    for (const auto& [name, builder] : builders) {
        const double median = bench::medianMilliseconds(kRuns, [&] { built = (main.*builder)() && built; });
        out << name << " median " << QString::number(median, 'f', 1) << " ms\n";
    }
    sqlite3* db = bench::openRaw(start.databasePath());
    const auto [ours, raw] = bench::medianPairMilliseconds(
        kRuns,
        [&] {
            for (const auto& each : builders) {
                built = (main.*each.second)() && built;
            }
        },
        [&] { readRaw(db); });
    const QString book = largestBook(db);
    NavigationModel* tree = main.addressTree();
    const int top = tree->findTop(book);
    int addresses = 0;
    const auto [opened, rawBook] = bench::medianPairMilliseconds(
        kRuns,
        [&] {
            tree->forgetChildren();
            addresses = tree->childCount(top);
        },
        [&] { readBookRaw(db, book); });
    sqlite3_close(db);
    out << "opening the largest book (" << addresses << " addresses) median " << QString::number(opened, 'f', 1)
        << " ms, raw " << QString::number(rawBook, 'f', 1) << " ms\n";
    if (!built || !Prompts::shown().isEmpty() || top < 0 || addresses == 0) {
        out << "the trees could not be built: " << Prompts::shown().join(u' ') << "\n";
        return 1;
    }
    out << "start-up with trees median " << QString::number(startUp, 'f', 1) << " ms\n";
    out << "tree builders median " << QString::number(ours, 'f', 1) << " ms\n";
    out << "raw reads median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "ratio " << QString::number(ours / raw, 'f', 2) << "\n";
    return 0;
}
