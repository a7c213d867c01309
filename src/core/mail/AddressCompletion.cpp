/*
 * Completes the text after the To field's last ";" from address book rows and quick list entries.
 * suggest asks fromBooks for the book matches, adds the matching quick entries, sorts them all by
 * shown text and keeps each address once. fromBooks reuses the rows kept from the previous call
 * when the new text extends the old one and that earlier read came in below the row limit;
 * otherwise readRows queries the database, opening a connection only when none is held or its text
 * has changed. The kept rows and typed text are replaced at every call, so narrowing works between
 * one call and the next.
 */
#include "core/mail/AddressCompletion.h"

#include "core/mail/QuickAddresses.h"
#include "core/storage/Database.h"

#include <algorithm>

namespace {

// The column list is read without an order: the rows stop at the limit as soon as enough are found, where an
// order would read and sort every match first.
const QString kMatchingRows = QStringLiteral(
    "SELECT FIRSTNAME, LASTNAME, ADEMAIL1, ADEMAIL2 FROM Addresses "
    "WHERE (FIRSTNAME LIKE ?1 ESCAPE '\\' OR LASTNAME LIKE ?1 ESCAPE '\\' OR ADEMAIL1 LIKE ?1 ESCAPE '\\' "
    "OR ADEMAIL2 LIKE ?1 ESCAPE '\\') AND (TRIM(ADEMAIL1) <> '' OR TRIM(ADEMAIL2) <> '') LIMIT ?2");

// TYPED as the start of a LIKE pattern: its own % and _ match only themselves.
QString likePrefix(const QString& typed)
{
    QString pattern;
    for (const QChar c : typed) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            pattern += u'\\';
        }
        pattern += c;
    }
    return pattern + u'%';
}

bool begins(const QString& text, const QString& typed)
{
    return text.startsWith(typed, Qt::CaseInsensitive);
}

// A name typed as one text (the quick list's) matches at the start of any of its words.
bool anyWordBegins(const QString& name, const QString& typed)
{
    // Words are split at blanks only: "Mary Ann Lee" matches "ann" and "lee", but not "ry".
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(), [&typed](const QString& word) { return begins(word, typed); });
}

QString shownAs(const QString& name, const QString& address)
{
    return name.isEmpty() ? QStringLiteral("<%1>").arg(address) : QStringLiteral("%1 <%2>").arg(name, address);
}

} // namespace

AddressCompletion::AddressCompletion() = default;
AddressCompletion::~AddressCompletion() = default;

QString AddressCompletion::typedPart(const QString& toText)
{
    // lastIndexOf gives -1 when there is no ";", so the whole text is taken from 0.
    return toText.mid(toText.lastIndexOf(u';') + 1).trimmed();
}

QString AddressCompletion::completed(const QString& toText, const QString& address)
{
    // Blanks after the ";" are kept: "a@x; bo" with "bob@y" gives start 4, typed 5, and so "a@x;
    // bob@y".
    const qsizetype start = toText.lastIndexOf(u';') + 1;
    qsizetype typed = start;
    while (typed < toText.size() && toText[typed].isSpace()) {
        ++typed;
    }
    return toText.left(typed) + address;
}

Result<std::vector<AddressCompletion::Suggestion>>
AddressCompletion::suggest(const QString& connectionText, const QString& typed, const QStringList& quick)
{
    // A blank text gives no suggestions and no database read, and it leaves the kept rows as they
    // were.
    if (typed.trimmed().isEmpty()) {
        return {};
    }
    // An error from reading the books travels in found.error, while the quick entries are still
    // added.
    Result<std::vector<Suggestion>> found = fromBooks(connectionText, typed);
    for (const QString& entry : quick) {
        const QString name = QuickAddresses::nameOf(entry).trimmed();
        const QString address = QuickAddresses::addressOf(entry).trimmed();
        if (!address.isEmpty() && (anyWordBegins(name, typed) || begins(address, typed))) {
            found.value.push_back({shownAs(name, address), address});
        }
    }
    std::stable_sort(found.value.begin(), found.value.end(), [](const Suggestion& a, const Suggestion& b) {
        return a.shown.compare(b.shown, Qt::CaseInsensitive) < 0;
    });
    // Duplicates are judged by address, without regard to case, after sorting, so of two
    // suggestions for one address the one whose shown text sorts first is kept.
    std::vector<Suggestion> once;
    for (Suggestion& suggestion : found.value) {
        const bool seen = std::any_of(once.begin(), once.end(), [&suggestion](const Suggestion& kept) {
            return kept.address.compare(suggestion.address, Qt::CaseInsensitive) == 0;
        });
        if (!seen) {
            once.push_back(std::move(suggestion));
        }
    }
    found.value = std::move(once);
    return found;
}

// A row whose name matches offers both its addresses; one matched by an address alone offers only that address.
Result<std::vector<AddressCompletion::Suggestion>> AddressCompletion::fromBooks(const QString& connectionText,
                                                                                const QString& typed)
{
    // The kept rows answer a longer text only when they were every match of the shorter one on the
    // same connection text: "jo" read 7 rows, below 20, so "joh" is matched among those 7 without
    // a query.
    const bool narrowing =
        m_rowsComplete && connectionText == m_connectionText && !m_rowsTyped.isEmpty() && begins(typed, m_rowsTyped);
    Result<std::vector<Row>> rows;
    if (narrowing) {
        rows.value = m_rows;
    } else {
        rows = readRows(connectionText, typed);
        // A read that reaches the limit may have left matches out, so its rows are not reused for
        // narrowing.
        m_rowsComplete = rows.ok() && rows.value.size() < size_t(kRowLimit);
    }
    Result<std::vector<Suggestion>> found;
    found.error = rows.error;
    // m_rows is cleared only after the copy or read above, then refilled with the rows that still
    // match, so each narrowing step works on fewer rows.
    m_rows.clear();
    for (Row& row : rows.value) {
        // The two parts are joined with one blank and trimmed, so a row with only a last name
        // shows "Lee <address>".
        const QString name = QStringList{row.first, row.last}.join(u' ').trimmed();
        const bool nameMatches = begins(row.first, typed) || begins(row.last, typed);
        bool matches = false;
        for (const QString& address : row.addresses) {
            if (nameMatches || begins(address, typed)) {
                found.value.push_back({shownAs(name, address), address});
                matches = true;
            }
        }
        if (matches) {
            m_rows.push_back(std::move(row));
        }
    }
    // The typed text is kept even when the read failed; m_rowsComplete is then false, so the next
    // call reads again.
    m_rowsTyped = typed;
    return found;
}

Result<std::vector<AddressCompletion::Row>> AddressCompletion::readRows(const QString& connectionText,
                                                                        const QString& typed)
{
    Result<std::vector<Row>> read;
    // The connection is opened on the first read and again only when CONNECTION_TEXT changes; a
    // failed open returns its error with no rows and leaves m_connection empty, so the next call
    // tries again.
    if (!m_connection || connectionText != m_connectionText) {
        m_connection = DatabaseConnection::open(connectionText, read.error);
        m_connectionText = connectionText;
        if (!m_connection) {
            return read;
        }
    }
    SqlStatement rows(*m_connection, kMatchingRows);
    // ?1 is the escaped prefix, used by all four LIKE tests; ?2 caps the rows at kRowLimit.
    rows.bind(1, likePrefix(typed));
    rows.bind(2, kRowLimit);
    while (rows.nextRow()) {
        Row row{rows.text(0).trimmed(), rows.text(1).trimmed(), {}};
        // Columns 2 and 3 are the two e-mail columns; blank ones are skipped, so a row holds one
        // or two addresses.
        for (const int column : {2, 3}) {
            if (!rows.text(column).trimmed().isEmpty()) {
                row.addresses << rows.text(column).trimmed();
            }
        }
        read.value.push_back(std::move(row));
    }
    // The statement's error, if any, is passed on together with the rows read before it.
    read.error = rows.error();
    return read;
}
