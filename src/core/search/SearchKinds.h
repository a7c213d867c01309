#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The kinds of record the search looks through, each with the table it reads, the full-text table that indexes it
// and the weight of each indexed column in the ranking (a name counts more than a comment).
enum class SearchKind { Address, ScheduleEntry, Note, Personal };

struct SearchSource
{
    SearchKind kind;
    QString indexTable;          // the FTS4 table
    QString table;               // the record's own table, whose rows the index reads by ID
    QStringList columns;         // the texts indexed
    std::vector<double> weights; // one for each of COLUMNS
};

namespace SearchKinds {

// The four kinds, in the order the results list them.
const std::vector<SearchSource>& all();
const SearchSource& of(SearchKind kind);

} // namespace SearchKinds
