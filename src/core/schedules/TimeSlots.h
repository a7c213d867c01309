#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The day planner's 96 quarter-hour slots and the texts they are stored and shown as.
namespace TimeSlots {

constexpr int kSlots = 96;
constexpr int kWorkBegins = 32; // 8:00
constexpr int kWorkEnds = 80;   // 20:00

// "12:00 Am", "12:15 Am", ..., "11:45 Pm": the form kept in the begin and end time columns.
const QStringList& twelveHour();
// "0:00", "0:15", ..., "23:45": the form the planner reports times in.
const QStringList& twentyFourHour();

// The slot whose text equals TEXT exactly; -1 when none does.
int slotOfTwelveHour(const QString& text);
int slotOfTwentyFourHour(const QString& text);

// The stored form of a day: the year's digits, then month and day as two digits each ("20120305").
QString dayKey(QDate day);
QDate dayOfKey(const QString& key);

} // namespace TimeSlots
