#include "core/search/SearchQuery.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The characters the index's tokenizer keeps in its words; everything else only separates them.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

namespace SearchQuery {

QStringList wordsOf(const QString& typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    for (QString word : typed.split(blanks, Qt::SkipEmptyParts)) {
        // Inside FTS4 quotes a quote ends the term and a star makes a prefix: neither may come from the user.
        word.remove(u'"');
        word.remove(u'*');
        const auto first = std::find_if(word.cbegin(), word.cend(), isWordCharacter);
        const auto last = std::find_if(word.crbegin(), word.crend(), isWordCharacter);
        if (first == word.cend()) {
            continue;
        }
        words << word.mid(first - word.cbegin(), (last.base() - first));
    }
    return words;
}

QString matchText(const QString& typed)
{
    QStringList terms;
    for (const QString& word : wordsOf(typed)) {
        terms << u'"' + word + QStringLiteral("*\"");
    }
    return terms.join(u' ');
}

} // namespace SearchQuery
