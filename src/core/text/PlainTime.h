#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// TIME in LOCALE's long time form without the time-zone name that form may carry ("9:15:07 AM", not
// "9:15:07 AM EST"): the text a new planner item is given, which is read as a plain local time.
QString plainLongTime(const QLocale& locale, QTime time);
