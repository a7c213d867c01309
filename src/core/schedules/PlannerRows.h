#pragma once

#include "core/schedules/PlannerItem.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

class DataSet;

// How the rows of one schedule become the items of a day and how the items are saved back.
namespace PlannerRows {

struct Day
{
    std::vector<PlannerItem> items; // the rows of the day that have a begin slot, in the order of their slots
    QStringList dates;              // every distinct date key of the schedule, in row order
};

// Walks every row of ROWS (one schedule's entries in their sort order).
Day load(DataSet& rows, const QString& dayKey);

// The indexes of ROWS (one schedule's entries) ordered by date, then by begin slot, so that morning
// entries come before afternoon ones; rows whose begin is no slot text lead their date.
std::vector<int> timeOrder(const DataSet& rows);

// The item a row shows; none when its begin text is not one of the slot texts.
std::optional<PlannerItem> itemOf(const DataSet& rows);

// Saves ITEM as a row of SCHEDULE on DAY: the row it came from, or a new one whose ID becomes its tag.
// An item whose first line is blank is left out. Returns an error text, empty on success.
QString save(DataSet& rows, PlannerItem& item, const QString& schedule, QDate day);

// Stores the item's font, or one of its colours, in the row it came from, when it has one.
QString saveFont(DataSet& rows, const PlannerItem& item);
QString saveColors(DataSet& rows, const PlannerItem& item);

// A colour value as the columns keep it (red in the lowest byte), and back.
qint32 colorValue(const QColor& color);
QColor colorOf(qint64 value);

} // namespace PlannerRows
