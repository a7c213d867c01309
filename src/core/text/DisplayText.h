#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// How dates, phones and tree nodes read on screen.

// The user's short date, a blank and the long time; the date alone at exactly midnight. A missing value
// reads as the zero date, 30 December 1899.
QString displayDateTime(const QDateTime& moment);
// The same for a stored "yyyy-MM-dd HH:mm:ss" text, read without time-zone work, as the trees need it
// for thousands of rows.
QString displayStoredDateTime(const QString& stored);

// A home phone as the tree shows it: the number's shortest text ("0" when empty), and past seven
// characters "(123) 456-7890".
QString phoneText(const QVariant& number);

// The stored "yyyymmdd" date as "mm/dd/yyyy"; a text shorter than three characters is left as it is.
QString FormatScheduleDate(const QString& stored);

// The text of a node before its first " - ".
QString namePart(const QString& nodeText);

// The text of a node up to its last " - ".
QString textBeforeLastSeparator(const QString& nodeText);

inline const QString kNodeSeparator = QStringLiteral(" - ");
