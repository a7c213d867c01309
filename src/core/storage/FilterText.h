#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// A data-set filter such as "[ADBOOKID] = 'O''Brien'": conditions on columns, joined by AND, each a column
// in brackets, a comparison and a quoted text (quotes doubled inside), a number, True or False.
struct FilterCondition
{
    QString column;
    QString comparison; // =, <>, <, >, <=, >=
    QVariant value;
};

struct ParsedFilter
{
    QVector<FilterCondition> conditions;
    QString error; // empty when the text was read
};

ParsedFilter parseFilter(const QString& text);

// The filter for rows whose COLUMN equals VALUE, the quotes inside VALUE doubled.
QString equalsFilter(const QString& column, const QString& value);
