/*
 * Keeps the reminders of planner entries in the ScheduleReminder table and works out when each one
 * falls due. setLead() creates the table's parts inside a write transaction the first time a lead
 * is given, and writes the entry's due moment. takeDue() reads the waiting rows joined to their
 * entries, decides for each whether it is shown, moved to a new moment, passed over or dropped,
 * and then stores those decisions in a second transaction. nextDue() gives the earliest stored
 * moment, and every change that succeeds is announced through the ReminderChanges hub.
 */
#include "core/schedules/Reminders.h"

#include "core/schedules/TimeSlots.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/text/DisplayText.h"

#include <algorithm>

namespace {

// The table, its index and its triggers. A reminder waits while Shown is 0; an empty DueAt means "work the moment
// out again from the entry", which the triggers ask for when another program moves an entry.
const QStringList& tableStatements()
{
    // The statements run in this order, so the table exists before its index and triggers; the
    // move trigger fires only when the date or begin text really changes, with a NULL on either
    // side also counting as a change.
    static const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS ScheduleReminder (EntryID INTEGER PRIMARY KEY, "
                       "MinutesBefore INTEGER NOT NULL, DueAt TEXT NOT NULL DEFAULT '', "
                       "Shown INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ScheduleReminderDue ON ScheduleReminder (Shown, DueAt)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS ScheduleReminderGoes AFTER DELETE ON ScheduleDetail "
                       "BEGIN DELETE FROM ScheduleReminder WHERE EntryID = OLD.ID; END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS ScheduleReminderMoves AFTER UPDATE OF ScheduleDate, "
                       "ScheduleBeginTime ON ScheduleDetail WHEN OLD.ScheduleDate IS NOT NEW.ScheduleDate COLLATE "
                       "BINARY OR OLD.ScheduleBeginTime IS NOT NEW.ScheduleBeginTime COLLATE BINARY "
                       "BEGIN UPDATE ScheduleReminder SET DueAt = '', Shown = 0 WHERE EntryID = NEW.ID; END"),
    };
    return statements;
}

// How many of the table's parts the file holds: 1 once the table is there, 4 when all are.
int partsPresent(DatabaseConnection& db, QString& error)
{
    SqlStatement parts(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('ScheduleReminder', "
                                          "'ScheduleReminderDue', 'ScheduleReminderGoes', 'ScheduleReminderMoves')"));
    // A query that gives no row counts as 0 parts; any error is handed back through ERROR together
    // with the count.
    const int count = parts.nextRow() ? parts.value(0).toInt() : 0;
    error = parts.error();
    return count;
}

bool hasTable(DatabaseConnection& db, QString& error)
{
    SqlStatement table(
        db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'ScheduleReminder'"));
    const bool found = table.nextRow();
    error = table.error();
    return found;
}

// One write transaction, taken back unless committed.
class WriteTransaction
{
public:
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write; when it fails,
    // error() carries the reason and the destructor issues no ROLLBACK.
    explicit WriteTransaction(DatabaseConnection& db)
        : m_db(db)
        , m_error(db.execute(QStringLiteral("BEGIN IMMEDIATE")))
        , m_open(m_error.isEmpty())
    {
    }
    ~WriteTransaction()
    {
        if (m_open) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    const QString& error() const { return m_error; }

    QString commit()
    {
        const QString failure = m_db.execute(QStringLiteral("COMMIT"));
        // A failed COMMIT leaves the transaction open, so the destructor still rolls it back.
        m_open = !failure.isEmpty();
        return failure;
    }

private:
    DatabaseConnection& m_db;
    QString m_error;
    bool m_open;
};

// Adds whatever part of the table the file lacks, inside the caller's transaction.
QString addMissingParts(DatabaseConnection& db)
{
    QString error;
    // With all four parts present nothing is run; otherwise every statement runs again, and IF NOT
    // EXISTS lets the parts already there stay as they are.
    if (partsPresent(db, error) == int(tableStatements().size()) || !error.isEmpty()) {
        return error;
    }
    for (const QString& statement : tableStatements()) {
        if (const QString failure = db.execute(statement); !failure.isEmpty()) {
            return failure;
        }
    }
    return {};
}

// When an entry stored as DAYKEY and BEGIN (the planner's "20120305" and "9:15 Am") begins; invalid when either is
// not a text the planner writes.
QDateTime beginsOf(const QString& dayKey, const QString& begin)
{
    const QDate day = TimeSlots::dayOfKey(dayKey);
    const int slot = TimeSlots::slotOfTwelveHour(begin);
    if (!day.isValid() || slot < 0) {
        return {};
    }
    // "9:15 Am" is slot 37, so the entry begins 37 × 15 × 60 = 33300 seconds after midnight of its
    // day.
    return QDateTime(day, QTime(0, 0).addSecs(qint64(slot) * 15 * 60));
}

QDateTime dueOf(const QDateTime& begins, int minutesBefore)
{
    // A lead of Day is 1440 minutes, so the reminder falls due 24 hours before the begin.
    return begins.isValid() ? begins.addSecs(-qint64(minutesBefore) * 60) : QDateTime();
}

// What becomes of a reminder found waiting: shown now, kept for a new moment, passed over, or dropped with its
// entry.
struct Settled
{
    qint64 entry = 0;
    // The DueAt that was read; store() updates the row only while it still holds this value.
    QString oldDue;
    QString newDue;
    bool shown = false;
    bool dropped = false;
};

QString store(DatabaseConnection& db, const std::vector<Settled>& settled)
{
    WriteTransaction transaction(db);
    if (!transaction.error().isEmpty()) {
        return transaction.error();
    }
    // A reminder that another program moved meanwhile (its DueAt emptied) is left for the next look.
    SqlStatement update(db, QStringLiteral("UPDATE ScheduleReminder SET DueAt = ?, Shown = ? WHERE EntryID = ? AND "
                                           "DueAt = ? AND Shown = 0"));
    // The row is deleted only while its entry is still absent, so an entry that came back in the
    // meantime keeps its reminder.
    SqlStatement drop(db, QStringLiteral("DELETE FROM ScheduleReminder WHERE EntryID = ? AND NOT EXISTS (SELECT 1 "
                                         "FROM ScheduleDetail WHERE ID = ?)"));
    for (const Settled& one : settled) {
        // Two prepared statements are reused for every settled row; the values are bound by
        // position into whichever one applies.
        SqlStatement& statement = one.dropped ? drop : update;
        const QVariantList values = one.dropped ? QVariantList{one.entry, one.entry}
                                                : QVariantList{one.newDue, one.shown, one.entry, one.oldDue};
        for (int index = 0; index < values.size(); ++index) {
            statement.bind(index + 1, values[index]);
        }
        if (!statement.run()) {
            return statement.error();
        }
        // The statement is reset so that it can run again with the next row's values.
        statement.rewind();
    }
    // Any failure above returns before this point, and the destructor then rolls back every change
    // made in this call.
    return transaction.commit();
}

// Reads the reminders waiting at NOW: those due go into DUE, and what becomes of each into SETTLED.
QString readWaiting(DatabaseConnection& db, const QDateTime& now, std::vector<ReminderNotice>& due,
                    std::vector<Settled>& settled)
{
    // Rows whose moment is to be worked out again carry an empty DueAt, which sorts before every moment.
    SqlStatement waiting(db, QStringLiteral("SELECT r.EntryID, r.MinutesBefore, r.DueAt, d.ID, d.ScheduleName, "
                                            "d.ScheduleDate, d.ScheduleBeginTime, d.ScheduleEvent FROM "
                                            "ScheduleReminder r LEFT JOIN ScheduleDetail d ON d.ID = r.EntryID "
                                            "WHERE r.Shown = 0 AND r.DueAt <= ?"));
    waiting.bind(1, dateTimeText(now));
    while (waiting.nextRow()) {
        // The LEFT JOIN yields a NULL entry ID when the entry is gone, and that marks the reminder
        // to be dropped.
        Settled one{waiting.value(0).toLongLong(), waiting.text(2), waiting.text(2), false, waiting.value(3).isNull()};
        const QDateTime begins = beginsOf(waiting.text(5), waiting.text(6));
        const bool workedOutAgain = one.oldDue.isEmpty();
        const QDateTime moment =
            workedOutAgain ? dueOf(begins, waiting.value(1).toInt()) : dateTimeFromText(one.oldDue);
        if (!one.dropped) {
            one.newDue = moment.isValid() ? dateTimeText(moment) : QString();
            // A moment worked out again that lies in the past belongs to an entry moved there: it is passed over.
            one.shown = !moment.isValid() || moment <= now;
            // A moment that was worked out again is shown only when it falls on this very second;
            // at 9:05, a moment worked out as 9:00 is marked shown without a notice, while 9:10 is
            // stored and waits.
            const bool dueThisSecond = one.newDue == dateTimeText(now);
            if (one.shown && (!workedOutAgain || dueThisSecond) && begins.isValid()) {
                due.push_back({one.entry, waiting.text(4), begins, moment, waiting.text(7)});
            }
        }
        settled.push_back(one);
    }
    return waiting.error();
}

} // namespace

QString ReminderNotice::title() const
{
    // The time follows the "H:mm" form, with no leading zero on the hour.
    return schedule + kNodeSeparator + FormatScheduleDate(TimeSlots::dayKey(begins.date())) + u' ' +
           begins.time().toString(QStringLiteral("H:mm"));
}

namespace Reminders {

const std::vector<Choice>& choices()
{
    static const std::vector<Choice> all{
        {ReminderLead::None, QStringLiteral("None")},
        {ReminderLead::AtStart, QStringLiteral("At Start")},
        {ReminderLead::Minutes5, QStringLiteral("5 Minutes Before")},
        {ReminderLead::Minutes15, QStringLiteral("15 Minutes Before")},
        {ReminderLead::Minutes30, QStringLiteral("30 Minutes Before")},
        {ReminderLead::Hour, QStringLiteral("1 Hour Before")},
        {ReminderLead::Day, QStringLiteral("1 Day Before")},
    };
    return all;
}

ReminderLead leadOf(DatabaseConnection& db, qint64 entry, QString& error)
{
    // When there is no table the result is None and nothing is created.
    if (!hasTable(db, error)) {
        return ReminderLead::None;
    }
    SqlStatement lead(db, QStringLiteral("SELECT MinutesBefore FROM ScheduleReminder WHERE EntryID = ?"));
    lead.bind(1, entry);
    const bool found = lead.nextRow();
    error = lead.error();
    if (!found) {
        return ReminderLead::None;
    }
    const int minutes = lead.value(0).toInt();
    for (const Choice& choice : choices()) {
        // A stored minute count that matches no choice is read as None.
        if (int(choice.lead) == minutes) {
            return choice.lead;
        }
    }
    return ReminderLead::None;
}

QString setLead(DatabaseConnection& db, qint64 entry, ReminderLead lead, const QDateTime& now)
{
    QString error;
    // Removing a reminder from a file that has no table writes nothing, not even an empty
    // transaction.
    if (lead == ReminderLead::None && !hasTable(db, error)) {
        return error; // nothing to take away, and nothing is added to the file for it
    }
    WriteTransaction transaction(db);
    if (!transaction.error().isEmpty()) {
        return transaction.error();
    }
    if (lead == ReminderLead::None) {
        SqlStatement clear(db, QStringLiteral("DELETE FROM ScheduleReminder WHERE EntryID = ?"));
        clear.bind(1, entry);
        error = clear.run() ? transaction.commit() : clear.error();
    } else {
        // The table's parts are created inside this transaction, so any failure below also takes
        // them back.
        error = addMissingParts(db);
        if (!error.isEmpty()) {
            return error;
        }
        SqlStatement row(db, QStringLiteral("SELECT ScheduleDate, ScheduleBeginTime FROM ScheduleDetail WHERE ID = ?"));
        row.bind(1, entry);
        if (!row.nextRow()) {
            return row.error().isEmpty() ? QStringLiteral("The schedule entry is no longer there: another window or "
                                                          "program deleted it.")
                                         : row.error();
        }
        // For example, an entry at 9:15 with a lead of Hour is due at 8:15.
        const QDateTime due = dueOf(beginsOf(row.text(0), row.text(1)), int(lead));
        if (!due.isValid()) {
            return QStringLiteral("The schedule entry has no start time (%1 on %2) that a reminder can count from.")
                .arg(row.text(1), row.text(0));
        }
        SqlStatement set(db, QStringLiteral("INSERT OR REPLACE INTO ScheduleReminder (EntryID, MinutesBefore, DueAt, "
                                            "Shown) VALUES (?, ?, ?, ?)"));
        // A moment that has already passed at NOW is stored with Shown set, so takeDue() never
        // returns it.
        const QVariantList values{entry, int(lead), dateTimeText(due), due < now};
        for (int index = 0; index < values.size(); ++index) {
            set.bind(index + 1, values[index]);
        }
        error = set.run() ? transaction.commit() : set.error();
    }
    if (error.isEmpty()) {
        // Listeners are told only after a successful commit.
        ReminderChanges::hub().announce();
    }
    return error;
}

std::vector<ReminderNotice> takeDue(DatabaseConnection& db, const QDateTime& now, QString& error)
{
    // As in leadOf(), a file without the table is read but never written.
    if (!hasTable(db, error)) {
        return {};
    }
    std::vector<ReminderNotice> due;
    std::vector<Settled> settled;
    error = readWaiting(db, now, due, settled);
    // The decisions are stored only when reading went well; when storing fails, ERROR says so, yet
    // the notices found are still returned.
    if (error.isEmpty() && !settled.empty()) {
        error = store(db, settled);
    }
    // Notices with the same due moment keep the order in which they were read.
    std::stable_sort(due.begin(), due.end(),
                     [](const ReminderNotice& a, const ReminderNotice& b) { return a.due < b.due; });
    return due;
}

std::optional<QDateTime> nextDue(DatabaseConnection& db, QString& error)
{
    if (!hasTable(db, error)) {
        return std::nullopt;
    }
    SqlStatement next(
        db, QStringLiteral("SELECT DueAt FROM ScheduleReminder WHERE Shown = 0 AND DueAt > '' ORDER BY DueAt LIMIT 1"));
    const bool found = next.nextRow();
    error = next.error();
    if (!found) {
        return std::nullopt;
    }
    return dateTimeFromText(next.text(0));
}

} // namespace Reminders

// A single instance for the whole program, created on the first call.
ReminderChanges& ReminderChanges::hub()
{
    static ReminderChanges changes;
    return changes;
}
