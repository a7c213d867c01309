// bench_search FOLDER: a two-word query ("john smith": a first name, and a last name that other names start with too)
// through Find Everywhere's core against the same full-text statements run raw through the SQLite API, on a copy of
// the large database given its search index. It also prints how long building the index took, how long the start's
// check of the index takes, and how much the file grew.

#include "BenchClock.h"
#include "BenchRaw.h"

#include "core/search/Search.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchKinds.h"
#include "core/search/SearchQuery.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 7;
const QString kTyped = QStringLiteral("john smith");

// The columns Search shows for each kind, in the order of SearchKinds::all().
const char* const kShown[] = {"t.\"ADBOOKID\", t.\"LASTNAME\", t.\"FIRSTNAME\", t.\"MIDDLENAME\"",
                              "t.\"ScheduleName\", t.\"ScheduleDate\", t.\"ScheduleEvent\"",
                              "t.\"NoteBookName\", t.\"NoteBookDesc\"",
                              "t.\"UserFirstName\", t.\"UserMiddleName\", t.\"UserLastName\""};

struct Ranked
{
    sqlite3_int64 id;
    double rank;
};

// The same two statements as Search::find, for every kind: every match ranked from its matchinfo, then the best
// fifty read with their snippets. Gives back the hits read.
int rawFind(sqlite3* db, const QByteArray& match)
{
    int hits = 0;
    for (size_t kind = 0; kind < SearchKinds::all().size(); ++kind) {
        const SearchSource& source = SearchKinds::all()[kind];
        const QByteArray index = '"' + source.indexTable.toUtf8() + '"';
        sqlite3_stmt* rows = nullptr;
        const QByteArray rank =
            "SELECT docid, matchinfo(" + index + ", 'pcxn') FROM " + index + " WHERE " + index + " MATCH ?1";
        sqlite3_prepare_v2(db, rank.constData(), -1, &rows, nullptr);
        sqlite3_bind_text(rows, 1, match.constData(), int(match.size()), SQLITE_STATIC);
        std::vector<Ranked> ranked;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            ranked.push_back(
                {sqlite3_column_int64(rows, 0),
                 Search::rankOf(static_cast<const unsigned int*>(sqlite3_column_blob(rows, 1)), source.weights)});
        }
        sqlite3_finalize(rows);
        const size_t kept = std::min(ranked.size(), size_t(Search::kHitsPerKind));
        std::partial_sort(
            ranked.begin(), ranked.begin() + qsizetype(kept), ranked.end(),
            [](const Ranked& a, const Ranked& b) { return a.rank != b.rank ? a.rank > b.rank : a.id < b.id; });
        if (kept == 0) {
            continue;
        }
        QByteArray ids;
        for (size_t at = 0; at < kept; ++at) {
            ids += (at ? "," : "") + QByteArray::number(qint64(ranked[at].id));
        }
        sqlite3_stmt* details = nullptr;
        const QByteArray read = "SELECT " + index + ".docid, snippet(" + index + ", ?2, ?3, ?4, -1, 12), " +
                                kShown[kind] + " FROM " + index + " CROSS JOIN \"" + source.table.toUtf8() +
                                "\" AS t ON t.\"ID\" = " + index + ".docid WHERE " + index + " MATCH ?1 AND " + index +
                                ".docid IN (" + ids + ")";
        sqlite3_prepare_v2(db, read.constData(), -1, &details, nullptr);
        sqlite3_bind_text(details, 1, match.constData(), int(match.size()), SQLITE_STATIC);
        sqlite3_bind_text(details, 2, "\x01", -1, SQLITE_STATIC);
        sqlite3_bind_text(details, 3, "\x02", -1, SQLITE_STATIC);
        sqlite3_bind_text(details, 4, "\xE2\x80\xA6", -1, SQLITE_STATIC);
        hits += int(bench::stepAllText(details) > 0 ? kept : 0);
        sqlite3_finalize(details);
    }
    return hits;
}

QString ms(double milliseconds)
{
    return QString::number(milliseconds, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<QString> folder = bench::folderArgument(argc, argv, "bench_search", out);
    if (!folder) {
        return 2;
    }
    // The index is built in a copy: the large database itself stays as it was made.
    QTemporaryDir copyFolder(QDir(QDir::tempPath()).filePath(QStringLiteral("bench_search-XXXXXX")));
    const QString path = copyFolder.filePath(QStringLiteral("Tolvamer.Mdb"));
    if (!QFile::copy(QDir(*folder).filePath(QStringLiteral("Tolvamer.Mdb")), path)) {
        out << "cannot copy the database of " << *folder << " into " << copyFolder.path() << "\n";
        return 1;
    }
    const qint64 sizeBefore = QFileInfo(path).size();
    QString error;
    const auto db = DatabaseConnection::open(BaseConnectionString(path, copyFolder.path()), error);
    if (!db) {
        out << error << "\n";
        return 1;
    }
    const double building = bench::millisecondsOf([&] { error = SearchIndex::build(*db); });
    if (!error.isEmpty()) {
        out << "building the index failed: " << error << "\n";
        return 1;
    }
    const double checking = bench::medianMilliseconds(kRuns, [&] { SearchIndex::health(*db); });
    const Result<qint64> rows = SearchIndex::rowsToIndex(*db);

    size_t ourHits = 0;
    int rawHits = 0;
    sqlite3* raw = bench::openRaw(path);
    const QByteArray match = SearchQuery::matchText(kTyped).toUtf8();
    const auto [ours, rawTime] = bench::medianPairMilliseconds(
        kRuns, [&] { ourHits = Search::find(*db, kTyped).value.size(); }, [&] { rawHits = rawFind(raw, match); });
    sqlite3_close(raw);
    if (int(ourHits) != rawHits) {
        out << "the two searches found different hits: " << ourHits << " and " << rawHits << "\n";
        return 1;
    }
    out << "rows indexed " << rows.value << "\n";
    out << "index build " << QString::number(building / 1000.0, 'f', 1) << " s, file grew "
        << QString::number(double(QFileInfo(path).size() - sizeBefore) / 1048576.0, 'f', 1) << " MB\n";
    out << "index check at the start median " << ms(checking) << "\n";
    out << "query \"" << kTyped << "\" hits " << ourHits << "\n";
    out << "search median " << ms(ours) << "\n";
    out << "raw search median " << ms(rawTime) << "\n";
    out << "ratio " << QString::number(ours / rawTime, 'f', 2) << "\n";
    return 0;
}
