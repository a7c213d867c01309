// bench_addresses FOLDER: opening the names-and-addresses window on the largest book of the large database,
// positioned on a name, and a letter-tab move, against reading that book's rows straight through SQLite.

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
const char* const kBook = "Largest Book";

qint64 readRaw(sqlite3* db)
{
    QStringList names;
    for (const schema::Column& column : schema::table(QStringLiteral("Addresses"))->columns) {
        names << u'"' + column.name + u'"';
    }
    const QByteArray sql = QStringLiteral("SELECT %1 FROM Addresses WHERE ADBOOKID = ? COLLATE NOCASE ORDER BY "
                                          "ADBOOKID COLLATE NOCASE, LASTNAME COLLATE NOCASE, FIRSTNAME COLLATE NOCASE")
                               .arg(names.join(u", "))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, kBook, -1, SQLITE_STATIC);
    const qint64 characters = bench::stepAllText(statement);
    sqlite3_finalize(statement);
    return characters;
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

    const QString selected = QStringLiteral("%1 - Smith - Mary - 0").arg(QString::fromLatin1(kBook));
    QString shownName;
    std::vector<double> opens;
    for (int run = 0; run < kRuns; ++run) {
        globals().CurrentAddressBook = QString::fromLatin1(kBook);
        globals().SelectedAddress = selected;
        TAddress1* window = nullptr;
        opens.push_back(bench::millisecondsOf(
            [&] { window = main.openAddressWindow(QStringLiteral("Name & Address - ") + selected); }));
        shownName = window->findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->text();
        window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::sort(opens.begin(), opens.end());
    const double open = opens[opens.size() / 2];
    const double build = bench::medianMilliseconds(kRuns, [&] { delete new TAddress1(main); });
    out << "window build median " << QString::number(build, 'f', 1) << " ms\n";
    globals().SelectedAddress = selected;
    TAddress1* window = main.openAddressWindow();
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabSet1"));
    int letter = 0;
    const double tab = bench::medianMilliseconds(kRuns, [&] { tabs->setCurrentIndex(++letter % 26); });
    const int rows = window->rows().recordCount();

    sqlite3* db = nullptr;
    sqlite3_open_v2(start.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double raw = bench::medianMilliseconds(kRuns, [&] { readRaw(db); });
    sqlite3_close(db);
    if (shownName != QStringLiteral("Smith") || !Prompts::shown().isEmpty()) {
        out << "the window did not open on Smith: " << shownName << " " << Prompts::shown().join(u'|') << "\n";
        return 1;
    }
    out << "rows of the book " << rows << "\n";
    out << "open on a name median " << QString::number(open, 'f', 1) << " ms\n";
    out << "letter tab median " << QString::number(tab, 'f', 3) << " ms\n";
    out << "raw read of the book median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "ratio " << QString::number(open / raw, 'f', 2) << "\n";
    return 0;
}
