// bench_exchange FOLDER: exports every address of the large database to one vCard file and imports that file
// into an empty database, against the raw limit: the same rows read straight through the SQLite API and
// inserted into an empty database in one transaction. The formats' own work counts on our side. It also prints how
// much the process grew while exporting and importing the vCard file, the same addresses as CSV, and every schedule
// entry exported to one iCalendar file and imported into one schedule: each streams, so none may grow with the file.

#include "BenchClock.h"
#include "BenchRaw.h"

#include "DatabaseSetup.h"
#include "core/exchange/AddressExchange.h"
#include "core/exchange/ScheduleExchange.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Schema.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 3;
const QString kBook = QStringLiteral("Imported");

// A fresh empty database with one book, in its own folder; gives back its connection text.
QString emptyDatabase(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString error = createDatabase(folder);
    if (!error.isEmpty()) {
        qFatal("%s", qPrintable(error));
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder).filePath(QStringLiteral("Tolvamer.Mdb")).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "INSERT INTO AddrBook (AddrBookName) VALUES ('Imported')", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO Schedule (ScheduleName) VALUES ('Imported')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return BaseConnectionString(QDir(folder).filePath(QStringLiteral("Tolvamer.Mdb")), folder);
}

// How much the process grew while WORK ran. Memory an earlier run freed but the allocator kept is given back
// first, so that it cannot hide this run's growth.
double peakMegabytes(const std::function<void()>& work)
{
    malloc_trim(0);
    return bench::peakMegabytesOf(work);
}

QStringList quotedColumns()
{
    QStringList names;
    for (const schema::Column& column : schema::table(QStringLiteral("Addresses"))->columns) {
        if (column.type != schema::ColumnType::AutoNumber) {
            names << u'"' + column.name + u'"';
        }
    }
    return names;
}

// Reads every address and inserts it, column by column as stored, into the empty database at TARGET.
int copyRaw(sqlite3* source, const QString& target)
{
    const QString names = quotedColumns().join(u", ");
    sqlite3* db = nullptr;
    sqlite3_open_v2(target.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(source,
                       QStringLiteral("SELECT %1 FROM Addresses ORDER BY ADBOOKID, LASTNAME, FIRSTNAME")
                           .arg(names)
                           .toUtf8()
                           .constData(),
                       -1, &read, nullptr);
    sqlite3_stmt* write = nullptr;
    const int columns = sqlite3_column_count(read);
    sqlite3_prepare_v2(db,
                       QStringLiteral("INSERT INTO Addresses (%1) VALUES (%2)")
                           .arg(names, QStringList(columns, QStringLiteral("?")).join(u','))
                           .toUtf8()
                           .constData(),
                       -1, &write, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int rows = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            sqlite3_bind_value(write, column + 1, sqlite3_column_value(read, column));
        }
        sqlite3_step(write);
        sqlite3_reset(write);
        ++rows;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(write);
    sqlite3_finalize(read);
    sqlite3_close(db);
    return rows;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<QString> argument = bench::folderArgument(argc, argv, "bench_exchange", out);
    if (!argument) {
        return 2;
    }
    const QString source = BaseConnectionString(QDir(*argument).filePath(QStringLiteral("Tolvamer.Mdb")), *argument);
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("all.vcf"));
    sqlite3* raw = bench::openRaw(QDir(*argument).filePath(QStringLiteral("Tolvamer.Mdb")));

    std::vector<double> exports;
    std::vector<double> imports;
    std::vector<double> ours;
    std::vector<double> raws;
    int exported = 0;
    int imported = 0;
    int copied = 0;
    double exportPeak = 0; // megabytes the process grew by while exporting, the most of all runs
    double importPeak = 0; // the same while importing
    QString failure;
    // A CSV export writes a row at a time and its import reads and stores one: neither peak may grow with the file.
    const QString csv = work.filePath(QStringLiteral("all.csv"));
    double csvExportMilliseconds = 0;
    const double csvExportPeak = peakMegabytes([&] {
        csvExportMilliseconds =
            bench::millisecondsOf([&] { failure += AddressExchange::exportCsv(source, {}, csv).error; });
    });
    const QString csvTarget = emptyDatabase(work.filePath(QStringLiteral("csv")));
    int csvImported = 0;
    double csvImportMilliseconds = 0;
    const double csvPeak = peakMegabytes([&] {
        csvImportMilliseconds = bench::millisecondsOf([&] {
            const ExchangeReport report = AddressExchange::importCsv(csvTarget, kBook, csv);
            csvImported = report.written;
            failure += report.error;
        });
    });
    // An iCalendar export and import, like the others, must not hold the whole file or all its events at once.
    const QString ics = work.filePath(QStringLiteral("all.ics"));
    ExchangeReport icsExport;
    const double icsExportPeak = peakMegabytes([&] { icsExport = ScheduleExchange::exportIcs(source, {}, ics); });
    failure += icsExport.error;
    const QString icsTarget = emptyDatabase(work.filePath(QStringLiteral("ics")));
    int icsImported = 0;
    double icsMilliseconds = 0;
    const double icsPeak = peakMegabytes([&] {
        icsMilliseconds = bench::millisecondsOf([&] {
            const ExchangeReport report = ScheduleExchange::importIcs(icsTarget, kBook, ics);
            icsImported = report.written;
            failure += report.error;
        });
    });
    // The empty databases are laid down before each timing, so that both sides time only their own work.
    for (int run = 0; run < kRuns; ++run) {
        // A new folder each run: the organiser keeps its connections open, so a file is never made twice.
        const QString target = emptyDatabase(work.filePath(QStringLiteral("ours-%1").arg(run)));
        ExchangeReport report;
        // The peaks are taken outside the timings, so that reading them costs the work nothing.
        double milliseconds = 0;
        const double written = peakMegabytes([&] {
            milliseconds = bench::millisecondsOf(
                [&] { report = AddressExchange::exportVCard(source, {}, file, VCardMapping::Version::V30); });
        });
        exports.push_back(milliseconds);
        exportPeak = std::max(exportPeak, written);
        exported = report.written;
        failure += report.error;
        const double read = peakMegabytes([&] {
            milliseconds = bench::millisecondsOf([&] { report = AddressExchange::importVCard(target, kBook, file); });
        });
        imports.push_back(milliseconds);
        importPeak = std::max(importPeak, read);
        imported = report.written;
        failure += report.error;
        ours.push_back(exports.back() + imports.back());
        const QString rawFolder = work.filePath(QStringLiteral("raw-%1").arg(run));
        emptyDatabase(rawFolder);
        raws.push_back(bench::millisecondsOf(
            [&] { copied = copyRaw(raw, QDir(rawFolder).filePath(QStringLiteral("Tolvamer.Mdb"))); }));
    }
    sqlite3_close(raw);
    if (!failure.isEmpty() || exported != copied || imported != copied || csvImported != copied ||
        icsImported != icsExport.written) {
        out << "the exchange failed: " << failure << " (" << exported << " exported, " << imported << " imported, "
            << copied << " rows, " << icsExport.written << " events exported, " << icsImported << " imported)\n";
        return 1;
    }
    for (std::vector<double>* times : {&exports, &imports, &ours, &raws}) {
        std::sort(times->begin(), times->end());
    }
    const double oursMedian = ours[ours.size() / 2];
    const double rawMedian = raws[raws.size() / 2];
    out << "addresses " << copied << "\n";
    out << "vCard export median " << QString::number(exports[exports.size() / 2], 'f', 1) << " ms\n";
    out << "vCard import median " << QString::number(imports[imports.size() / 2], 'f', 1) << " ms\n";
    out << "vCard file " << QString::number(double(QFileInfo(file).size()) / (1024 * 1024), 'f', 0) << " MB\n";
    out << "vCard export peak memory " << QString::number(exportPeak, 'f', 0) << " MB\n";
    out << "vCard import peak memory " << QString::number(importPeak, 'f', 0) << " MB\n";
    out << "CSV file " << QString::number(double(QFileInfo(csv).size()) / (1024 * 1024), 'f', 0) << " MB, export "
        << QString::number(csvExportMilliseconds, 'f', 1) << " ms, import "
        << QString::number(csvImportMilliseconds, 'f', 1) << " ms\n";
    out << "CSV export peak memory " << QString::number(csvExportPeak, 'f', 0) << " MB\n";
    out << "CSV import peak memory " << QString::number(csvPeak, 'f', 0) << " MB\n";
    out << "iCalendar events " << icsImported << ", import " << QString::number(icsMilliseconds, 'f', 1) << " ms\n";
    out << "iCalendar export peak memory " << QString::number(icsExportPeak, 'f', 0) << " MB\n";
    out << "iCalendar import peak memory " << QString::number(icsPeak, 'f', 0) << " MB\n";
    out << "process peak memory, all runs with their connections open "
        << QString::number(double(bench::statusKilobytes("VmHWM:")) / 1024.0, 'f', 0) << " MB\n";
    out << "export and import median " << QString::number(oursMedian, 'f', 1) << " ms\n";
    out << "raw read and insert median " << QString::number(rawMedian, 'f', 1) << " ms\n";
    out << "ratio " << QString::number(oursMedian / rawMedian, 'f', 2) << "\n";
    return 0;
}
