#pragma once

#include "core/exchange/TextLines.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// An iCalendar file read a line at a time, so that a large file is never held whole, and cut into texts that a
// parser reads one at a time: each component directly inside a VCALENDAR (an event, a to-do) on its own, and what
// each calendar says about itself (its own properties and its time zones, which its events refer to from anywhere
// in it). Lines are unfolded and blank ones left out. As libical reads a file, END closes the component opened last
// whatever it names, and lines and components outside a calendar are passed over.
namespace CalendarText {

// Components nested deeper than this (VCALENDAR, VEVENT and VALARM are three) make the file unreadable.
constexpr int kMaxDepth = 16;
constexpr qsizetype kMaxLineBytes = 10 * 1024 * 1024;

// What a first pass over the file finds.
struct Survey
{
    QString error; // why the file holds no calendar, or not a whole one; empty when its calendars are whole
    // Per calendar, in the order of the file: its BEGIN and END lines with its own properties and time zones.
    std::vector<QByteArray> heads;
};
Survey survey(const TextLines::Source& source);

// Hands each component directly inside a calendar, time zones left out, to TAKE with the number of its calendar
// (from 0) in the survey's order, as text from its BEGIN line to its END line; TAKE returns false to stop. The
// file must be one the survey found whole.
void readEach(const TextLines::Source& source,
              const std::function<bool(size_t calendar, const QByteArray& part)>& take);

} // namespace CalendarText
