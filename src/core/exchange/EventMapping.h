#pragma once

#include "core/exchange/SchedulePlacement.h"

#include <libical/ical.h>

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <vector>

class SqlStatement;

// One row of ScheduleDetail as the exchanges carry it: its day's quarter-hour slots, its text and its looks.
struct PlannerEntry
{
    static constexpr qint64 kWhite = 0xFFFFFF;
    static constexpr int kDefaultFontSize = 8;
    static QString defaultFont() { return QStringLiteral("Tahoma"); }

    qint64 id = 0;
    QString schedule;
    QDate day;
    int begin = 0;
    int end = 1; // up to 96, the midnight that ends the day
    QString text;
    qint64 background = kWhite;
    qint64 textColor = 0;
    QString font = defaultFont();
    int fontSize = kDefaultFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QDateTime created;
};

// Planner entries and iCalendar VEVENTs through libical, both ways: the summary is the entry's first line, the
// description its whole text, start and end its slots as floating local times, and its colours and font travel as
// X-VARNADESK- properties.
namespace EventMapping {

// The columns entryOfRow reads, in its order, for a SELECT of ScheduleDetail.
QString entryColumns();
// The entry a row of those columns makes; false with WHY when its date or begin time is no planner slot.
bool entryOfRow(SqlStatement& rows, PlannerEntry& entry, QString& why);

// The INSERT of a new row of ScheduleDetail, and its values for ENTRY stamped as created at NOW.
QString insertSql();
QVariantList insertValues(const PlannerEntry& entry, const QString& now);

// The errors libical noted in COMPONENT while parsing it, joined; FATAL is set when one makes it unreadable.
QString errorsOf(icalcomponent* component, bool& fatal);

// A new VEVENT (the caller frees it) for ENTRY with UID.
icalcomponent* toEvent(const PlannerEntry& entry, const QString& uid);
// Sets the start and end of EVENT to ENTRY's slots, the summary and description to its text, or its looks, in
// place of what EVENT had, keeping every other property.
void setTimes(icalcomponent* event, const PlannerEntry& entry);
void setText(icalcomponent* event, const QString& text);
void setLooks(icalcomponent* event, const PlannerEntry& entry);

// What an event makes on the planner: the text and looks of its entries, and the slots it covers (one span per day
// it touches), placing an all-day event on the first slot of each day that TAKEN does not hold yet.
struct Reading
{
    PlannerEntry entry;                     // day and slots unset: they are the placement's spans
    SchedulePlacement::Placement placement; // no span when the event cannot be placed
    QString skipped;                        // why it makes no entry ("has no start: ..."), empty otherwise
    bool repeats = false;                   // it has a rule of repetition: only its first occurrence is placed
};
Reading read(icalcomponent* event, QSet<QString>& taken);

} // namespace EventMapping
