#pragma once

#include "core/text/CompiledDateFormat.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// How dates, phones and tree nodes read on screen.

// The user's short date, a blank and the long time; the date alone at exactly midnight. A missing value
// reads as the zero date, 30 December 1899.
QString displayDateTime(const QDateTime& moment);
// The same for stored "yyyy-MM-dd HH:mm:ss" texts, read without time-zone work, as the trees need them for
// thousands of rows: the user's formats are read once, when the texts are made.
class StoredDateTimeTexts
{
public:
    StoredDateTimeTexts();
    // Appends the text of STORED to TEXT.
    void append(QString& text, const QString& stored) const;

private:
    QLocale m_locale;
    QString m_timeFormat;
    std::optional<CompiledDateFormat> m_date; // none when the locale is asked for each date
    std::optional<CompiledDateFormat> m_time;
};

// A home phone as the tree shows it: the number's shortest text ("0" when empty), and past seven
// characters "(123) 456-7890".
QString phoneText(const QVariant& number);

// The stored "yyyymmdd" date as "mm/dd/yyyy"; a text shorter than three characters is left as it is.
QString FormatScheduleDate(const QString& stored);

// The text of a node before its first " - ", and its length.
QString namePart(const QString& nodeText);
qsizetype namePartLength(const QString& nodeText);

// The text of a node up to its last " - ".
QString textBeforeLastSeparator(const QString& nodeText);

inline const QString kNodeSeparator = QStringLiteral(" - ");
