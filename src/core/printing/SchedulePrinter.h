#pragma once

#include "core/printing/PageScheme.h"

#include <QStringList>

class DataSet;

inline const QString kScheduleTitle = QStringLiteral("Print Schedule - ");

// The columns of Schedule that the schedule printout selects, in order.
const QStringList& scheduleFields();

// The statement for the schedule named NAME (as the list shows it); a blank name gives a statement with no
// condition, which the database refuses.
QString scheduleStatement(const QString& name);

// The sort list and filter of the entries printed under the schedule named NAME.
QString scheduleEntrySort();
QString scheduleEntryFilter(const QString& name);

// A stored entry date "20120428" as "04/28/2012"; two characters or fewer print as nothing.
QString printedScheduleDate(const QString& stored);

// Prints each row of SCHEDULES (a selection made by scheduleStatement()) with the entries of ENTRIES
// (ScheduleDetail restricted to NAME, sorted by scheduleEntrySort()) that carry its name, by date and then by
// time of day as the planner orders them, under a header titled "Print Schedule - NAME". A page that fills up
// after an entry goes on to a new page that repeats the schedule line. ENTRIES may be closed: the schedule lines
// print alone. PROGRESS hears of each page and may cancel the job.
PrintOutcome printSchedule(PrintCanvas& canvas, const QString& name, DataSet& schedules, DataSet& entries,
                           const PrintProgress& progress = {});
