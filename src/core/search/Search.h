#pragma once

#include "core/search/SearchKinds.h"
#include "core/state/Result.h"

#include <QDate>
#include <QString>

#include <vector>

class DatabaseConnection;

// One record the search found.
struct SearchHit
{
    SearchKind kind = SearchKind::Address;
    qint64 id = 0;   // the record's ID in its table
    QString place;   // the address book, the schedule or the note's name; empty for the personal record
    QDate date;      // the day of a schedule entry; none for the other kinds
    QString title;   // what the results list names the record by
    QString snippet; // the text around the matching words, each between kMarkStart and kMarkEnd
    double rank = 0; // higher is better, within its kind
};

namespace Search {

// The marks around each matching word in a snippet: characters no stored text holds.
inline constexpr QChar kMarkStart = QChar(0x1);
inline constexpr QChar kMarkEnd = QChar(0x2);
inline constexpr int kHitsPerKind = 50;

// Every record whose texts hold each word of TYPED as the start of a word, the words in any order, letter case
// and accents ignored. The hits come grouped by kind (addresses, schedule entries, notes, the personal record),
// the best first within a kind, at most PER_KIND of each. Ranking: each query word, in each column it is found in,
// adds the column's weight times its rarity there, log(1 + rows / rows holding it), times 1 + log(times found in
// the record); equal ranks keep the order of IDs. An error when the index is not there or cannot be read.
Result<std::vector<SearchHit>> find(DatabaseConnection& db, const QString& typed, int perKind = kHitsPerKind);

// The rank of one row from its matchinfo(..., 'pcxn') values and the columns' WEIGHTS, as find() ranks.
double rankOf(const unsigned int* matchinfo, const std::vector<double>& weights);

} // namespace Search
