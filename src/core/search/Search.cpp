/*
 * Runs a typed query against the full-text index of each search kind and returns the best hits of
 * each kind. For every source, bestOf() first ranks all matching rows from their matchinfo counts
 * with rankOf() and keeps the top ones. details() then fetches snippets and naming columns for
 * only those rows and puts them back in rank order. find() adds the kinds one after another, so
 * the hits come grouped by kind and ranked within each group.
 */
#include "core/search/Search.h"

#include "core/schedules/TimeSlots.h"
#include "core/search/SearchQuery.h"
#include "core/storage/Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Words shown on each side of the matching ones.
constexpr int kSnippetWords = 12;

struct Ranked
{
    qint64 id;
    double rank;
};

bool better(const Ranked& a, const Ranked& b)
{
    // Higher ranks come first; equal ranks fall back to the lower ID, so the order is the same on
    // every run.
    return a.rank != b.rank ? a.rank > b.rank : a.id < b.id;
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// Every row of SOURCE that matches, ranked; only the best PER_KIND are kept.
Result<std::vector<Ranked>> bestOf(DatabaseConnection& db, const SearchSource& source, const QString& match,
                                   int perKind)
{
    const QString index = quoted(source.indexTable);
    // The 'pcxn' form of matchinfo gives the phrase count, the column count, three counts for each
    // phrase and column, and then the row count that rankOf() reads.
    SqlStatement rows(db, QStringLiteral("SELECT docid, matchinfo(%1, 'pcxn') FROM %1 WHERE %1 MATCH ?1").arg(index));
    rows.bind(1, match);
    std::vector<Ranked> ranked;
    while (rows.nextRow()) {
        // The blob is read before the next step, as long as SQLite keeps it valid.
        const auto* info = static_cast<const unsigned int*>(sqlite3_column_blob(rows.handle(), 1));
        ranked.push_back({sqlite3_column_int64(rows.handle(), 0), Search::rankOf(info, source.weights)});
    }
    if (!rows.error().isEmpty()) {
        return {{}, rows.error()};
    }
    // A negative PER_KIND keeps no rows; only the part that is kept is sorted.
    const size_t kept = std::min(ranked.size(), size_t(std::max(perKind, 0)));
    std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(kept), ranked.end(), better);
    ranked.resize(kept);
    return {ranked, {}};
}

// The columns of the record's own table that name it in the results.
QStringList shownColumns(SearchKind kind)
{
    // describe() reads these columns by position, so their order here and there must match.
    switch (kind) {
    case SearchKind::Address:
        return {"ADBOOKID", "LASTNAME", "FIRSTNAME", "MIDDLENAME"};
    case SearchKind::ScheduleEntry:
        return {"ScheduleName", "ScheduleDate", "ScheduleEvent"};
    case SearchKind::Note:
        return {"NoteBookName", "NoteBookDesc"};
    case SearchKind::Personal:
        return {"UserFirstName", "UserMiddleName", "UserLastName"};
    }
    return {};
}

QString joinedWords(const QStringList& parts)
{
    QStringList words;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty()) {
            words << part.trimmed();
        }
    }
    return words.join(u' ');
}

QString firstLine(const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            return line.trimmed();
        }
    }
    return {};
}

// Place, date and title of HIT from the shown columns, which start at column 2 of STATEMENT.
void describe(SearchHit& hit, const SqlStatement& statement)
{
    const auto column = [&statement](int shown) { return statement.text(2 + shown); };
    switch (hit.kind) {
    case SearchKind::Address: {
        hit.place = column(0);
        const QString first = joinedWords({column(2), column(3)});
        // A last name "Smith" with first "Ann" and an empty middle name gives "Smith, Ann"; with
        // no first or middle name the title is just "Smith".
        hit.title = first.isEmpty() ? column(1).trimmed() : column(1).trimmed() + QStringLiteral(", ") + first;
        break;
    }
    case SearchKind::ScheduleEntry:
        hit.place = column(0);
        hit.date = TimeSlots::dayOfKey(column(1));
        hit.title = firstLine(column(2));
        break;
    case SearchKind::Note:
        hit.place = column(0);
        // A note with a blank description is named after its notebook.
        hit.title = column(1).trimmed().isEmpty() ? column(0).trimmed() : column(1).trimmed();
        break;
    case SearchKind::Personal:
        hit.title = joinedWords({column(0), column(1), column(2)});
        break;
    }
}

// The hits of BEST, in their order, with their snippets and the texts that name them.
Result<std::vector<SearchHit>> details(DatabaseConnection& db, const SearchSource& source, const QString& match,
                                       const std::vector<Ranked>& best)
{
    if (best.empty()) {
        return {};
    }
    QStringList ids;
    QHash<qint64, size_t> order;
    for (const Ranked& each : best) {
        // Each ID maps to its place in BEST, so the rows can be put back in rank order whatever
        // order the query returns them in.
        order.insert(each.id, order.size());
        ids << QString::number(each.id);
    }
    const QString index = quoted(source.indexTable);
    QStringList columns;
    for (const QString& column : shownColumns(source.kind)) {
        columns << QStringLiteral("t.") + quoted(column);
    }
    // The full-text table leads, so that its MATCH chooses the rows; the IDs are numbers read from the file.
    SqlStatement rows(db, QStringLiteral("SELECT %1.docid, snippet(%1, ?2, ?3, ?4, -1, %2), %3 FROM %1 CROSS JOIN %4 "
                                         "AS t ON t.\"ID\" = %1.docid WHERE %1 MATCH ?1 AND %1.docid IN (%5)")
                              .arg(index)
                              .arg(kSnippetWords)
                              .arg(columns.join(u", "), quoted(source.table), ids.join(u',')));
    rows.bind(1, match);
    rows.bind(2, QString(Search::kMarkStart));
    rows.bind(3, QString(Search::kMarkEnd));
    rows.bind(4, QStringLiteral("\u2026"));
    std::vector<SearchHit> hits(best.size());
    std::vector<bool> found(best.size(), false);
    while (rows.nextRow()) {
        // The IN list limits the rows to the IDs of BEST, so every row returned has a place in the
        // map.
        const size_t at = order.value(rows.value(0).toLongLong());
        SearchHit& hit = hits[at];
        hit.kind = source.kind;
        hit.id = best[at].id;
        hit.rank = best[at].rank;
        hit.snippet = rows.text(1);
        describe(hit, rows);
        found[at] = true;
    }
    if (!rows.error().isEmpty()) {
        return {{}, rows.error()};
    }
    std::vector<SearchHit> ordered;
    // A ranked ID with no matching row in the record's own table is left out, and the others keep
    // their order.
    for (size_t at = 0; at < hits.size(); ++at) {
        if (found[at]) {
            ordered.push_back(std::move(hits[at]));
        }
    }
    return {ordered, {}};
}

} // namespace

namespace Search {

double rankOf(const unsigned int* matchinfo, const std::vector<double>& weights)
{
    // The blob starts with the phrase and column counts, followed by three counts for each phrase
    // and column pair, and ends with the row count.
    const unsigned int phrases = matchinfo[0];
    const unsigned int columns = matchinfo[1];
    const unsigned int* hits = matchinfo + 2;
    const double rows = matchinfo[2 + 3 * phrases * columns];
    double rank = 0;
    for (unsigned int phrase = 0; phrase < phrases; ++phrase) {
        for (unsigned int column = 0; column < columns && column < weights.size(); ++column) {
            const unsigned int* counts = hits + 3 * (phrase * columns + column);
            if (counts[0] == 0) {
                continue;
            }
            // A phrase found in fewer rows weighs more: with 100 rows, 4 of them holding the
            // phrase, one hit in this row and a column weight of 2, the column adds 2 × log(26) ×
            // 1 ≈ 6.5.
            const double rarity = std::log(1.0 + rows / std::max(1u, counts[2]));
            rank += weights[column] * rarity * (1.0 + std::log(double(counts[0])));
        }
    }
    return rank;
}

Result<std::vector<SearchHit>> find(DatabaseConnection& db, const QString& typed, int perKind)
{
    const QString match = SearchQuery::matchText(typed);
    std::vector<SearchHit> hits;
    // A query that gives no match text returns no hits and no error.
    if (match.isEmpty()) {
        return {};
    }
    for (const SearchSource& source : SearchKinds::all()) {
        const Result<std::vector<Ranked>> best = bestOf(db, source, match, perKind);
        if (!best.ok()) {
            // The first kind that fails ends the whole search, and no hits from earlier kinds are
            // returned.
            return {{}, QStringLiteral("The search could not be made: %1").arg(best.error)};
        }
        Result<std::vector<SearchHit>> found = details(db, source, match, best.value);
        if (!found.ok()) {
            return {{}, QStringLiteral("The search could not be made: %1").arg(found.error)};
        }
        std::move(found.value.begin(), found.value.end(), std::back_inserter(hits));
    }
    return {hits, {}};
}

} // namespace Search
