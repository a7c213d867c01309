/*
 * Answers the local time, unless a test has stored a valid moment in a function-local static,
 * which now() then returns unchanged.
 */
#include "core/state/Clock.h"

namespace {

QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}

} // namespace

namespace Clock {

QDateTime now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

void setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

} // namespace Clock
