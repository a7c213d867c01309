#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// How the date fields show a date and read it back: in the order and with the separators of the user's
// short date format, but with two-digit days and months and a four-digit year, so that the text a field
// shows, typed back, is the same day in every locale and for every century.

// "MM/dd/yyyy" for en_US, "dd/MM/yyyy" for en_GB, "dd.MM.yyyy" for de_DE.
QString entryDateFormat(const QLocale& locale = QLocale());

// The edit mask of that form, every digit optional and "_" for a position not yet typed: "00/00/0000;_".
QString entryDateMask(const QLocale& locale = QLocale());

// DAY in that form, with ASCII digits; the empty text for an invalid date.
QString entryDateText(QDate day, const QLocale& locale = QLocale());

// The day that TEXT names in that form: three groups of digits in the locale's order, the day and month of
// one or two digits, the year of four, or the eight digits of that form typed without separators; any other
// text gives an invalid date.
QDate readEntryDate(const QString& text, const QLocale& locale = QLocale());

// Whether TEXT holds no date at all: an empty field, or a mask with nothing typed into it ("//").
bool isBlankEntryDate(const QString& text);
