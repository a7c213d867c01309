#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class DatabaseConnection;

// How long before its entry begins a reminder falls due, in minutes; None is no reminder.
enum class ReminderLead { None = -1, AtStart = 0, Minutes5 = 5, Minutes15 = 15, Minutes30 = 30, Hour = 60, Day = 1440 };

// A reminder that fell due: the entry it belongs to, when that begins, and what it says.
struct ReminderNotice
{
    qint64 entry = 0;
    QString schedule;
    QDateTime begins;
    QDateTime due;
    QString event;

    // "Work - 03/05/2012 9:15": the schedule, the entry's day and its start as the planner shows them.
    QString title() const;
};

// Reminders of planner entries, kept in the program's own table ScheduleReminder of the same database, one row per
// entry. The table, its index and the triggers that keep it true to ScheduleDetail are added in one transaction when
// the first reminder is set; until then the file is not written. A reminder goes with its entry whoever deletes it,
// and a change of the entry's date or start makes it fall due anew from the new start.
namespace Reminders {

struct Choice
{
    ReminderLead lead;
    QString caption;
};
// Every lead in the order a menu offers them, None first.
const std::vector<Choice>& choices();

// The lead of ENTRY's reminder; None when it has none. ERROR is set when the file cannot be read.
ReminderLead leadOf(DatabaseConnection& db, qint64 entry, QString& error);

// Gives ENTRY a reminder LEAD before it begins, or takes its reminder away (None). A reminder whose moment has
// already passed at NOW is kept but never shown: a reminder warns ahead. Returns an error text, empty on success.
QString setLead(DatabaseConnection& db, qint64 entry, ReminderLead lead, const QDateTime& now);

// The reminders due at NOW that were never shown, earliest first, recorded as shown before they are given back,
// so that each is shown once, in this session or the next. ERROR is set when the file cannot be read or written;
// the reminders found are given back all the same.
std::vector<ReminderNotice> takeDue(DatabaseConnection& db, const QDateTime& now, QString& error);

// The earliest moment a reminder not yet shown falls due; none when no reminder waits.
std::optional<QDateTime> nextDue(DatabaseConnection& db, QString& error);

} // namespace Reminders

// Tells whoever shows reminders that reminders or the times of entries changed, so that it looks again at once
// instead of at the moment it worked out before.
class ReminderChanges : public QObject
{
    Q_OBJECT

public:
    static ReminderChanges& hub();
    void announce() { emit changed(); }

signals:
    void changed();
};
