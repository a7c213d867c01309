#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <vector>

// Where an appointment from outside lands on the planner: on its day's quarter-hour slots, begin rounded
// down and end rounded up to a slot, so the slots cover the appointment.
namespace SchedulePlacement {

struct Slot
{
    QDate day;
    int begin = 0; // 0 to 95
    int end = 1;   // 1 to 96; 96 is the midnight that ends the day
};

struct Placement
{
    std::vector<Slot> spans; // one per day the appointment touches
    QString note;            // how it was placed, when not exactly as given; empty otherwise
};

// Days an appointment may span; longer ones are refused.
constexpr int kMaxDays = 366;

// A timed appointment from BEGINS to ENDS (local times): one slot span on each day it touches.
// An end at or before the begin gives one slot.
Placement timed(const QDateTime& begins, const QDateTime& ends);

// An all-day appointment on the days FIRST up to, not including, AFTER: on each day the first slot that
// TAKEN (day key and begin slot, "20120305/0") does not hold yet, one slot long. TAKEN gains the slots given.
Placement allDay(QDate first, QDate after, QSet<QString>& taken);

QString takenKey(QDate day, int slot);

} // namespace SchedulePlacement
