#pragma once

#include <QString>
#include <QtTest/qtestcase.h>
#include <QtTest/qtestdata.h>

// The cases every date field is tried with: a stored day, and the text the field shows for it in a locale
// of month-first, day-first and dotted order, in this century and before 1930.
inline void addDateRoundTripRows()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");
    QTest::newRow("en_US") << "en_US" << "1990-04-03 00:00:00" << "04/03/1990";
    QTest::newRow("en_GB") << "en_GB" << "1990-04-03 00:00:00" << "03/04/1990";
    QTest::newRow("de_DE") << "de_DE" << "1990-04-03 00:00:00" << "03.04.1990";
    QTest::newRow("en_US before 1930") << "en_US" << "1925-12-01 00:00:00" << "12/01/1925";
    QTest::newRow("en_GB before 1930") << "en_GB" << "1925-12-01 00:00:00" << "01/12/1925";
    QTest::newRow("de_DE before 1930") << "de_DE" << "1925-12-01 00:00:00" << "01.12.1925";
}
