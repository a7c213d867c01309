#pragma once

#include "core/storage/Schema.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// How a value is held in a column of each kind: texts as QString, numbers as qlonglong or double, yes/no as
// 0 or 1, dates as "yyyy-MM-dd HH:mm:ss" texts, which sort as they read.
struct StoredValue
{
    QVariant value;
    QString error; // why the column cannot hold the value; empty when it can
};

StoredValue toStored(const schema::Column& column, const QVariant& input);

// TEXT cut to LENGTH characters, never splitting a character in two.
QString cutToLength(const QString& text, int length);

QString dateTimeText(const QDateTime& moment);
// A stored date text, with or without its time; invalid for anything else.
QDateTime dateTimeFromText(const QString& text);
