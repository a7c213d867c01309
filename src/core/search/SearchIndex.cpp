/*
 * Keeps the full-text index in step with the record tables and reports its state. build() opens an
 * immediate transaction in which buildInTransaction drops every index part, creates each kind's
 * FTS4 table and triggers plus a version table, and fill() copies the existing rows in ID ranges
 * while reporting progress; any error or a stop rolls all of it back. health() checks, in order,
 * the part names in sqlite_master, the stored version, then each table's row count against its
 * index's row count. Create, drop and check all take their names from SearchKinds::all() and
 * kTriggers, so the three sets stay alike.
 */
#include "core/search/SearchIndex.h"

#include "core/search/SearchKinds.h"
#include "core/storage/Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QSet>

namespace {

// Raised when the index's tables or triggers change, so that a file with an older index gets it built again.
constexpr int kIndexVersion = 1;
// One of the index's parts: its single row holds kIndexVersion, written in the same transaction as
// the rest, so a committed version implies a finished build.
const QString kVersionTable = QStringLiteral("SearchIndexVersion");
// Rows copied into the index between two progress reports.
constexpr qint64 kIdsPerStep = 20000;

// Double quotes make an SQL identifier, so a name that is also a keyword is still read as a table
// or column.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// PREFIX goes outside the quotes: "new." and CITY give new."CITY", as the triggers need.
QStringList quotedList(const QStringList& names, const QString& prefix = {})
{
    QStringList list;
    for (const QString& name : names) {
        list << prefix + quoted(name);
    }
    return list;
}

// For example SearchAddresses_before_delete; dropStatements and partNames build the same names, so
// they find what createStatements made.
QString triggerName(const SearchSource& source, const char* when)
{
    return source.indexTable + u'_' + QString::fromLatin1(when);
}

// createStatements picks these by position 0 to 3, so reordering them gives a trigger a name that
// does not match its timing.
const char* const kTriggers[] = {"before_delete", "before_update", "after_update", "after_insert"};

// The full-text table and the four triggers that keep it current. An update of an indexed column, or of the ID,
// takes the row's old words out before the change and puts its new ones in after it; FTS4 reads the old words from
// the table itself, which still holds them then.
QStringList createStatements(const SearchSource& source)
{
    const QString index = quoted(source.indexTable);
    const QString table = quoted(source.table);
    const QString columns = quotedList(source.columns).join(u", ");
    // old."ID" is the row's ID before the change, which is the docid its words were indexed under.
    const QString removeOld = QStringLiteral("DELETE FROM %1 WHERE docid = old.\"ID\";").arg(index);
    const QString addNew = QStringLiteral("INSERT INTO %1 (docid, %2) VALUES (new.\"ID\", %3);")
                               .arg(index, columns, quotedList(source.columns, QStringLiteral("new.")).join(u", "));
    // Watching "ID" as well means a change of ID removes the words under the old docid and adds
    // them under the new one.
    const QString watched = QStringLiteral("\"ID\", ") + columns;
    // content= makes the FTS4 table keep no copy of the text and read it from the table by docid;
    // unicode61 with remove_diacritics lets unaccented query words match accented text.
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts4(content=%2, %3, tokenize=unicode61 \"remove_diacritics=1\")")
            .arg(index, table, columns),
        QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 BEGIN %3 END")
            .arg(quoted(triggerName(source, kTriggers[0])), table, removeOld),
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 BEGIN %4 END")
            .arg(quoted(triggerName(source, kTriggers[1])), watched, table, removeOld),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 END")
            .arg(quoted(triggerName(source, kTriggers[2])), watched, table, addNew),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(quoted(triggerName(source, kTriggers[3])), table, addNew),
    };
}

// Triggers are dropped before their table, and IF EXISTS lets the list run over a file with no
// index or only part of one, which is how an Inconsistent index is replaced.
QStringList dropStatements()
{
    QStringList statements;
    for (const SearchSource& source : SearchKinds::all()) {
        for (const char* when : kTriggers) {
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(triggerName(source, when)));
        }
        statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(source.indexTable));
    }
    statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(kVersionTable));
    return statements;
}

// The names of the index's parts, as sqlite_master lists them.
QSet<QString> partNames()
{
    // The version table is included, so a file whose only remaining part is that table counts as
    // having some parts, not none.
    QSet<QString> names{kVersionTable};
    for (const SearchSource& source : SearchKinds::all()) {
        names << source.indexTable;
        for (const char* when : kTriggers) {
            names << triggerName(source, when);
        }
    }
    return names;
}

// Reads the first column of the first row. A missing row counts as an error, carrying the
// statement's own error when there is one.
Result<qint64> scalar(DatabaseConnection& db, const QString& select)
{
    SqlStatement statement(db, select);
    if (!statement.nextRow()) {
        return {0, statement.error().isEmpty() ? QStringLiteral("no row from: %1").arg(select) : statement.error()};
    }
    return {statement.value(0).toLongLong(), {}};
}

Result<qint64> rowCount(DatabaseConnection& db, const QString& table)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)));
}

// Copies every row of SOURCE into its index, a range of IDs at a time, reporting the rows done of TOTAL.
QString fill(DatabaseConnection& db, const SearchSource& source, qint64& done, qint64 total,
             const SearchIndex::Progress& progress)
{
    // ifnull turns an empty table's NULL into 0, so the copy loop below does not run.
    const Result<qint64> last =
        scalar(db, QStringLiteral("SELECT ifnull(max(\"ID\"), 0) FROM %1").arg(quoted(source.table)));
    if (!last.ok()) {
        return last.error;
    }
    const QString columns = quotedList(source.columns).join(u", ");
    // ?1 is excluded and ?2 included, so consecutive steps cover (0, 20000], (20000, 40000] and so
    // on with no overlap.
    SqlStatement copy(db, QStringLiteral("INSERT INTO %1 (docid, %2) SELECT \"ID\", %2 FROM %3 WHERE \"ID\" > ?1 AND "
                                         "\"ID\" <= ?2")
                              .arg(quoted(source.indexTable), columns, quoted(source.table)));
    // With a largest ID of 45000 this runs for from = 0, 20000 and 40000: three inserts.
    for (qint64 from = 0; from < last.value; from += kIdsPerStep) {
        copy.rewind();
        copy.bind(1, from);
        copy.bind(2, from + kIdsPerStep);
        if (!copy.run()) {
            return copy.error();
        }
        // The changes of the last INSERT are the rows it copied; DONE carries over from one source
        // to the next, so the progress is for the whole build.
        done += sqlite3_changes(db.handle());
        // Example: 30000 done of 120000 gives 250 thousandths. The min keeps it at 1000 at most,
        // and a TOTAL of 0 reports 1000. A false answer ends the build with stoppedText().
        if (progress && !progress(total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 1000)) {
            return SearchIndex::stoppedText();
        }
    }
    return {};
}

QString buildInTransaction(DatabaseConnection& db, const SearchIndex::Progress& progress)
{
    // Counted inside build()'s transaction, so the total matches the rows fill() then copies.
    const Result<qint64> total = SearchIndex::rowsToIndex(db);
    if (!total.ok()) {
        return total.error;
    }
    // Dropping first lets the build start from any earlier state of the index.
    QStringList statements = dropStatements();
    for (const SearchSource& source : SearchKinds::all()) {
        statements << createStatements(source);
    }
    statements << QStringLiteral("CREATE TABLE %1 (\"Version\" INTEGER)").arg(quoted(kVersionTable))
               << QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(kVersionTable)).arg(kIndexVersion);
    for (const QString& statement : std::as_const(statements)) {
        if (const QString error = db.execute(statement); !error.isEmpty()) {
            return error;
        }
    }
    qint64 done = 0;
    for (const SearchSource& source : SearchKinds::all()) {
        if (const QString error = fill(db, source, done, total.value, progress); !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

} // namespace

namespace SearchIndex {

// fill() returns this same text on a stop, so a caller can compare build()'s result with it.
QString stoppedText()
{
    return QStringLiteral("The search index was not built: its building was stopped. It is built at the next start.");
}

// Sums the row counts of every source table; the first count that fails is returned with its
// error.
Result<qint64> rowsToIndex(DatabaseConnection& db)
{
    qint64 total = 0;
    for (const SearchSource& source : SearchKinds::all()) {
        const Result<qint64> rows = rowCount(db, source.table);
        if (!rows.ok()) {
            return rows;
        }
        total += rows.value;
    }
    return {total, {}};
}

Result<Health> health(DatabaseConnection& db)
{
    // sqlite_master also lists FTS4's own shadow tables; only the names in WANTED are kept, so
    // those are ignored.
    SqlStatement parts(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'trigger')"));
    const QSet<QString> wanted = partNames();
    QSet<QString> found;
    while (parts.nextRow()) {
        const QString name = parts.text(0);
        if (wanted.contains(name)) {
            found << name;
        }
    }
    // Checked after the loop because nextRow() returning false may mean either the end of the rows
    // or an error.
    if (!parts.error().isEmpty()) {
        return {Health::Missing, parts.error()};
    }
    // No part at all is Missing; some parts but not all, such as only the version table, is
    // Inconsistent.
    if (found.isEmpty()) {
        return {Health::Missing, {}};
    }
    if (found != wanted) {
        return {Health::Inconsistent, {}};
    }
    const Result<qint64> version =
        scalar(db, QStringLiteral("SELECT max(\"Version\") FROM %1").arg(quoted(kVersionTable)));
    if (!version.ok()) {
        return {Health::Missing, version.error};
    }
    // Any other version, older or newer, is Inconsistent, so the next build replaces it.
    if (version.value != kIndexVersion) {
        return {Health::Inconsistent, {}};
    }
    // FTS4 keeps one row of sizes for every row it indexes, in its table NAME_docsize.
    for (const SearchSource& source : SearchKinds::all()) {
        const Result<qint64> rows = rowCount(db, source.table);
        const Result<qint64> indexed = rowCount(db, source.indexTable + QStringLiteral("_docsize"));
        // A count that cannot be read reports Missing with the first error, the table's before the
        // index's.
        if (!rows.ok() || !indexed.ok()) {
            return {Health::Missing, rows.ok() ? indexed.error : rows.error};
        }
        if (rows.value != indexed.value) {
            return {Health::Inconsistent, {}};
        }
    }
    return {Health::Whole, {}};
}

QString build(DatabaseConnection& db, const Progress& progress)
{
    // IMMEDIATE takes the write lock at the start, so a build blocked by another writer fails
    // before any part is dropped.
    if (const QString error = db.execute(QStringLiteral("BEGIN IMMEDIATE")); !error.isEmpty()) {
        return error;
    }
    const QString error = buildInTransaction(db, progress);
    if (!error.isEmpty()) {
        // The rollback's own result is ignored; the build's error is the one returned.
        db.execute(QStringLiteral("ROLLBACK"));
        return error;
    }
    // A failed COMMIT leaves the transaction open, so it is rolled back before the error is
    // returned.
    if (const QString failed = db.execute(QStringLiteral("COMMIT")); !failed.isEmpty()) {
        db.execute(QStringLiteral("ROLLBACK"));
        return failed;
    }
    return {};
}

} // namespace SearchIndex
