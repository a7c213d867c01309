// bench_storage FOLDER: walks all 100,000 addresses in the names-and-addresses order through DataSet, against
// the same SELECT stepped straight through the SQLite API, and times a prefix search in the open set.

#include "BenchClock.h"
#include "BenchRaw.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTextStream>

namespace {

// Times the same ordered read of every Addresses column two ways, checks that both read equally
// many characters, then times searches in the DataSet that is left open. walkDataSet reopens one
// shared DataSet on each call, so the memory-measuring walk also leaves it open for the later
// locate timings. walkRaw builds its SELECT from the schema's column list and turns each value
// into text with rawText. The compared counts come from the first DataSet walk and from the last
// raw run.
constexpr int kRuns = 5;
// walkRaw spells out the same three columns in its ORDER BY, so both walks step the rows in this
// order.
const QString kSort = QStringLiteral("ADBOOKID;LASTNAME;FIRSTNAME");

// Opens the addresses and reads every column of every row as text; gives back the characters read.
qint64 walkDataSet(const QString& connection, DataSet& addresses)
{
    // Closing first lets the same DataSet be opened afresh on every timed run, so each run pays
    // the whole open.
    addresses.close();
    addresses.setConnectionString(connection);
    addresses.setTableName(QStringLiteral("Addresses"));
    addresses.setSort(kSort);
    // A failed open ends the whole process with the DataSet's error text instead of returning.
    if (!addresses.open()) {
        qFatal("%s", qPrintable(addresses.lastError()));
    }
    qint64 characters = 0;
    // The column count comes from the schema, the same list walkRaw selects, so both sides sum the
    // same columns.
    const int columns = int(schema::table(QStringLiteral("Addresses"))->columns.size());
    for (addresses.first(); !addresses.eof(); addresses.next()) {
        for (int column = 0; column < columns; ++column) {
            characters += addresses.text(column).size();
        }
    }
    return characters;
}

// NULL gives an empty string (0 characters) and integers print in decimal. Floats use the shortest
// text that reads back the same, e.g. 2.5 gives "2.5" (3 characters). Other values are read as
// UTF-8 of the reported byte length.
QString rawText(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(statement, column), 'g', QLocale::FloatingPointShortest);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

qint64 walkRaw(sqlite3* db)
{
    QStringList names;
    for (const schema::Column& column : schema::table(QStringLiteral("Addresses"))->columns) {
        // Quoting each name keeps it an identifier in the built SQL.
        names << u'"' + column.name + u'"';
    }
    const QByteArray sql = QStringLiteral("SELECT %1 FROM \"Addresses\" ORDER BY \"ADBOOKID\" COLLATE NOCASE, "
                                          "\"LASTNAME\" COLLATE NOCASE, \"FIRSTNAME\" COLLATE NOCASE")
                               .arg(names.join(u", "))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    qint64 characters = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            characters += rawText(statement, column).size();
        }
    }
    sqlite3_finalize(statement);
    return characters;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 2) {
        out << "Usage: bench_storage FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString path = QDir(folder).filePath(QStringLiteral("Tolvamer.Mdb"));
    const QString connection = BaseConnectionString(path, folder);

    DataSet addresses;
    qint64 dataSetCharacters = 0;
    // This walk both measures peak memory and supplies the character count checked against the raw
    // walk.
    const double peak = bench::peakMegabytesOf([&] { dataSetCharacters = walkDataSet(connection, addresses); });
    qint64 rawCharacters = 0;
    sqlite3* db = bench::openRaw(path);
    const auto [ours, raw] = bench::medianPairMilliseconds(
        kRuns, [&] { walkDataSet(connection, addresses); }, [&] { rawCharacters = walkRaw(db); });
    sqlite3_close(db);
    // Unequal totals mean the walks saw different data, so the timings are not reported.
    if (dataSetCharacters != rawCharacters) {
        out << "the two walks read different texts: " << dataSetCharacters << " and " << rawCharacters << "\n";
        return 1;
    }

    const QStringList prefixes{"Smi", "o'b", "Wil", "Zz", "Lee", "Tho", "Ng", "Ha"};
    const double locate = bench::medianMilliseconds(kRuns,
                                                    [&] {
                                                        // Each prefix search starts again from the first
                                                        // row; the median of all eight together is divided
                                                        // by eight for a per-search figure.
                                                        for (const QString& prefix : prefixes) {
                                                            addresses.first();
                                                            addresses.locate({QStringLiteral("LASTNAME")}, {prefix},
                                                                             DataSet::Match::Prefix);
                                                        }
                                                    }) /
                          double(prefixes.size());
    // No first() precedes this search, so it starts wherever the prefix searches left the cursor.
    const double bookLocate = bench::medianMilliseconds(kRuns, [&] {
        addresses.locate({QStringLiteral("ADBOOKID"), QStringLiteral("LASTNAME")},
                         {QStringLiteral("Book 050"), QStringLiteral("Smith")}, DataSet::Match::Exact);
    });

    out << "rows " << addresses.recordCount() << "\n";
    out << "dataset walk median " << QString::number(ours, 'f', 1) << " ms\n";
    out << "raw walk median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "dataset peak memory " << QString::number(peak, 'f', 1) << " MB\n";
    out << "last-name prefix locate median " << QString::number(locate, 'f', 3) << " ms\n";
    out << "book and last-name exact locate median " << QString::number(bookLocate, 'f', 3) << " ms\n";
    // Above 1.00 the DataSet walk was slower than the raw walk, e.g. 120 ms against 80 ms prints
    // 1.50.
    out << "ratio " << QString::number(ours / raw, 'f', 2) << "\n";
    return 0;
}
