// bench_records FOLDER: the address book window on the large database: Delete of a book no address names
// (its in-use check looks through 100,000 addresses, the question answered No) against the same question
// asked straight through SQLite, and the medians of showing the window and of moving First to Last.

#include "BenchClock.h"
#include "BenchRaw.h"
#include "BenchStart.h"

#include "ui/addresses/BookMain.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTextStream>

namespace {

// 201 runs, an odd count.
constexpr int kRuns = 201;
const char* const kUnusedBook = "Unused Book";

void execute(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Asks the in-use question on its own: LIMIT 1 stops at the first address whose ADBOOKID is the
// book name, so true means some address names the book. SQLITE_STATIC binding holds because
// kUnusedBook is a literal that lives as long as the program.
bool askedRaw(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM Addresses WHERE ADBOOKID = ? LIMIT 1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, kUnusedBook, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

void click(QWidget* window, const char* name)
{
    // Finds the button by object name anywhere under window and clicks it, which emits its signals
    // before returning.
    window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

} // namespace

int main(int argc, char* argv[])
{
    bench::WindowStart start(argc, argv, "bench_records");
    if (!start.started()) {
        return 2;
    }
    QTextStream& out = start.out();
    sqlite3* db = nullptr;
    // Opened read-write, because the benchmark inserts its book here and deletes it again at the
    // end.
    sqlite3_open_v2(start.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Inserted before the main window is built, so the book is already in the database when the
    // window starts.
    execute(db, "INSERT INTO AddrBook (AddrBookName, AddrBookDesc) VALUES ('Unused Book', 'No addresses')");

    TAddrBook1 main;
    main.show();
    auto* books = main.findChild<TBookMain1*>(QStringLiteral("TBookMain1"));
    const double show = bench::medianMilliseconds(kRuns, [&] {
        // Each run closes and shows the same TBookMain1 again, so the timing covers showing, not
        // construction.
        books->close();
        books->show();
    });
    const double walk = bench::medianMilliseconds(kRuns, [&] {
        click(books, "TFirstBtn");
        // One First click followed by 100 Next clicks visits 101 books per run.
        for (int book = 1; book < 101; ++book) {
            click(books, "TNextBtn");
        }
    });
    click(books, "TFindBtn");
    books->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QString::fromLatin1(kUnusedBook));
    // Clicks Find, types the name into Edit2, then clicks Find again. The prompt text checked at
    // the end shows that the Delete clicks below reach Unused Book.
    click(books, "TFindBtn");
    const double ours = bench::medianMilliseconds(kRuns, [&] { click(books, "TDeleteBtn"); });
    // Must be false: no address names the book, so the raw question finds no row.
    const bool inUse = askedRaw(db);
    const double raw = bench::medianMilliseconds(kRuns, [&] { askedRaw(db); });
    const QStringList asked = Prompts::shown();
    books->close();
    // Removes the inserted book, so the database is left with the rows it had before.
    execute(db, "DELETE FROM AddrBook WHERE AddrBookName = 'Unused Book'");
    sqlite3_close(db);
    if (inUse || asked.isEmpty() ||
        !asked.last().startsWith(QStringLiteral("Do You want to Delete Address Book - Unused Book"))) {
        out << "the delete did not ask about the unused book: " << asked.join(u'|') << "\n";
        return 1;
    }
    out << "show TBookMain1 median " << QString::number(show, 'f', 3) << " ms\n";
    out << "First to Last through 101 books median " << QString::number(walk, 'f', 3) << " ms\n";
    // The medians are in milliseconds, so multiplying by 1000 prints microseconds.
    out << "delete of an unused book median " << QString::number(ours * 1000, 'f', 1) << " us\n";
    out << "raw in-use question median " << QString::number(raw * 1000, 'f', 1) << " us\n";
    out << "ratio " << QString::number(ours / raw, 'f', 2) << "\n";
    return 0;
}
