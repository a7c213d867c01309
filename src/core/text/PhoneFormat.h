#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVariant>

// Telephone numbers are kept as numbers and shown through the pattern "(###) ###-####".

// The digits fill the "#" positions from the right; a position without a digit prints nothing, the other
// characters print as they stand, and digits beyond ten go in front. An empty value shows nothing.
QString formatPhone(const QVariant& number);

// What the user typed, with the pattern's characters dropped, as a number: no value for an empty entry,
// and nothing at all (an invalid QVariant) when anything but digits remains.
QVariant parsePhone(const QString& text, bool& ok);

// What a phone field lets the user type: at most ten digits; the pattern's characters, and anything else
// that parsePhone then refuses, do not count.
QRegularExpression phoneEntryPattern();
