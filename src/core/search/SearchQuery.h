#pragma once

#include <QString>
#include <QStringList>

// What the user typed into the search box, made into the text of an FTS4 MATCH: every word a quoted prefix term,
// all of them required, in any order. Nothing the user types can reach the MATCH syntax: quotes and stars are
// dropped, operators ("OR", "NEAR", "-") and column names are only words inside their quotes.
namespace SearchQuery {

// The words of TYPED that can be looked for: split at blanks, stripped of punctuation at both ends; those left
// without a letter or digit are no words.
QStringList wordsOf(const QString& typed);

// The MATCH text for TYPED; empty when it holds no word.
QString matchText(const QString& typed);

} // namespace SearchQuery
