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
    QTest::newRow("en_US") << "en_US"
                           << "1990-04-03 00:00:00"
                           << "04/03/1990";
    QTest::newRow("en_GB") << "en_GB"
                           << "1990-04-03 00:00:00"
                           << "03/04/1990";
    QTest::newRow("de_DE") << "de_DE"
                           << "1990-04-03 00:00:00"
                           << "03.04.1990";
    QTest::newRow("en_US before 1930") << "en_US"
                                       << "1925-12-01 00:00:00"
                                       << "12/01/1925";
    QTest::newRow("en_GB before 1930") << "en_GB"
                                       << "1925-12-01 00:00:00"
                                       << "01/12/1925";
    QTest::newRow("de_DE before 1930") << "de_DE"
                                       << "1925-12-01 00:00:00"
                                       << "01.12.1925";
}

// What a user types into a date field, with or without the separators, in month-first and dotted day-first
// order: the day stored, the text the field then shows, and what it shows before anything is typed (a masked
// field shows its separators; a field without a mask shows nothing).
inline void addTypedDateRows()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("maskBlank");
    QTest::newRow("en_US digits") << "en_US"
                                  << "01021975"
                                  << "1975-01-02 00:00:00"
                                  << "01/02/1975"
                                  << "__/__/____";
    QTest::newRow("en_US separators") << "en_US"
                                      << "1/2/1975"
                                      << "1975-01-02 00:00:00"
                                      << "01/02/1975"
                                      << "__/__/____";
    QTest::newRow("de_DE digits") << "de_DE"
                                  << "01021975"
                                  << "1975-02-01 00:00:00"
                                  << "01.02.1975"
                                  << "__.__.____";
    QTest::newRow("de_DE separators") << "de_DE"
                                      << "1.2.1975"
                                      << "1975-02-01 00:00:00"
                                      << "01.02.1975"
                                      << "__.__.____";
}
