#pragma once

#include <QDateTime>

// "Now" for the whole organiser: the local date and time, or a fixed moment a test sets.
namespace Clock {

QDateTime now();

// Makes now() answer MOMENT until it is called with an invalid QDateTime.
void setFixed(const QDateTime& moment);

} // namespace Clock
