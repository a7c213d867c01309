// bench_addresses FOLDER: opening the names-and-addresses window on the largest book of the large database,
// positioned on a name, then stepping to the book's last row, against raw SQLite doing the same positioned
// reads: the book's sort keys in order, then the whole rows around the name and at the end by their numbers.
// It also prints the process's peak resident memory after the start-up and after the window's work.

#include "BenchClock.h"
#include "BenchRaw.h"
#include "BenchStart.h"

#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/storage/Schema.h"
#include "ui/addresses/Address.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kWindowRows = 64; // the whole rows the names window holds around its current row
const char* const kBook = "Largest Book";

struct Keys
{
    std::vector<qint64> numbers;
    qint64 nameBytes = 0;
};

// The book's names and numbers in order, as the window's keys come: from the sort index alone.
Keys readKeys(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ADBOOKID, LASTNAME, FIRSTNAME, ID FROM Addresses WHERE ADBOOKID = ? COLLATE NOCASE "
                       "ORDER BY ADBOOKID COLLATE NOCASE, LASTNAME COLLATE NOCASE, FIRSTNAME COLLATE NOCASE",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, kBook, -1, SQLITE_STATIC);
    std::vector<qint64> numbers;
    qint64 keyBytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < 3; ++column) {
            sqlite3_column_text(statement, column);
            keyBytes += sqlite3_column_bytes(statement, column);
        }
        numbers.push_back(sqlite3_column_int64(statement, 3));
    }
    sqlite3_finalize(statement);
    return {numbers, keyBytes};
}

qint64 readWholeRows(sqlite3_stmt* byNumbers, const std::vector<qint64>& numbers, size_t start)
{
    sqlite3_reset(byNumbers);
    for (int slot = 0; slot < kWindowRows; ++slot) {
        const size_t at = start + size_t(slot);
        if (at < numbers.size()) {
            sqlite3_bind_int64(byNumbers, slot + 1, numbers[at]);
        } else {
            sqlite3_bind_null(byNumbers, slot + 1);
        }
    }
    return bench::stepAllText(byNumbers);
}

qint64 readRaw(sqlite3* db, sqlite3_stmt* byNumbers)
{
    const Keys keys = readKeys(db);
    const size_t middle = keys.numbers.size() / 2; // about where Smith stands
    return keys.nameBytes + readWholeRows(byNumbers, keys.numbers, middle - kWindowRows / 2) +
           readWholeRows(byNumbers, keys.numbers, keys.numbers.size() - kWindowRows);
}

sqlite3_stmt* prepareByNumbers(sqlite3* db)
{
    QStringList names;
    for (const schema::Column& column : schema::table(QStringLiteral("Addresses"))->columns) {
        names << u'"' + column.name + u'"';
    }
    const QByteArray sql = QStringLiteral("SELECT %1 FROM Addresses WHERE ID IN (%2)")
                               .arg(names.join(u", "), QStringList(kWindowRows, QStringLiteral("?")).join(u", "))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    return statement;
}

QString megabytes(long kilobytes)
{
    return QString::number(double(kilobytes) / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char* argv[])
{
    bench::WindowStart start(argc, argv, "bench_addresses");
    if (!start.started()) {
        return 2;
    }
    QTextStream& out = start.out();
    TAddrBook1 main;
    main.show();
    QCoreApplication::processEvents();
    const long afterStart = bench::statusKilobytes("VmHWM:");

    const QString selected = QStringLiteral("%1 - Smith - Mary - 0").arg(QString::fromLatin1(kBook));
    QString shownName;
    int lastNumber = 0;
    int rows = 0;
    const auto [open, raw] = bench::medianPairMilliseconds(
        kRuns,
        [&] {
            globals().CurrentAddressBook = QString::fromLatin1(kBook);
            globals().SelectedAddress = selected;
            TAddress1* window = main.openAddressWindow(QStringLiteral("Name & Address - ") + selected);
            shownName = window->findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->text();
            window->TLastBtnClick();
            lastNumber = window->rows().recordNumber();
            rows = window->rows().recordCount();
            window->parentWidget()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        [&] {
            // The window opens the file for itself, so the raw side does too: both start from a cold page cache.
            sqlite3* db = bench::openRaw(start.databasePath());
            sqlite3_stmt* byNumbers = prepareByNumbers(db);
            readRaw(db, byNumbers);
            sqlite3_finalize(byNumbers);
            sqlite3_close(db);
        });

    const double build = bench::medianMilliseconds(kRuns, [&] { delete new TAddress1(main); });
    globals().SelectedAddress = selected;
    TAddress1* window = main.openAddressWindow();
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabSet1"));
    int letter = 0;
    const double tab = bench::medianMilliseconds(kRuns, [&] { tabs->setCurrentIndex(++letter % 26); });
    if (shownName != QStringLiteral("Smith") || lastNumber != rows || !Prompts::shown().isEmpty()) {
        out << "the window did not open on Smith and step to the last row: " << shownName << " " << lastNumber << "/"
            << rows << " " << Prompts::shown().join(u'|') << "\n";
        return 1;
    }
    out << "rows of the book " << rows << "\n";
    out << "peak resident memory after the start-up " << megabytes(afterStart) << "\n";
    out << "peak resident memory after the names window " << megabytes(bench::statusKilobytes("VmHWM:")) << "\n";
    out << "window build median " << QString::number(build, 'f', 1) << " ms\n";
    out << "letter tab median " << QString::number(tab, 'f', 3) << " ms\n";
    out << "open on a name and step to the last row median " << QString::number(open, 'f', 1) << " ms\n";
    out << "raw positioned reads median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "ratio " << QString::number(open / raw, 'f', 2) << "\n";
    return 0;
}
