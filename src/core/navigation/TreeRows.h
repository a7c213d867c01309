#pragma once

#include "core/state/Result.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class DataSet;
class NavigationModel;

// A tree's top nodes: one per row of a table of named rows, seeded with one row when the table is empty.
struct TopNodeSource
{
    QString table;
    QString nameColumn;
    QString descColumn;
    QString iconColumn;
    QString seedName;
    QString seedDesc;

    QStringList columns() const;     // the columns a top node is made of, for reading the table
    QStringList seedColumns() const; // and those the first row of an empty table is given
};

// Child nodes under the top nodes that their first column (the group column) names, read one top node at a time.
struct ChildNodeSource
{
    QString table;
    QString sort;
    QStringList columns;
    std::function<QString(const DataSet&, const QVector<int>&)> text;
};

TopNodeSource bookNodes();
TopNodeSource scheduleNodes();
TopNodeSource noteNodes();
ChildNodeSource addressNodes();
ChildNodeSource entryNodes();

// What reading top nodes found: the node named by the current name (-1 when none), or the read's error.
struct TopNodesRead
{
    int current = -1;
    QString error;
};

// Fills MODEL's top nodes from ROWS, open in name order on SOURCE's columns at their first row; ROWS may be
// forward-only, except on an empty table, which is given its first row (open on SOURCE's seed columns then).
// CURRENT, when empty, becomes the first name. IMAGE gives the picture of an icon path, -1 when it has none; such
// nodes get DEFAULT_IMAGE. A read that fails leaves MODEL as it was.
TopNodesRead readTopNodes(DataSet& rows, const TopNodeSource& source, NavigationModel& model, QString& current,
                          const std::function<int(const QString&)>& image, int defaultImage);

// The texts of the child nodes in ROWS, open on SOURCE's columns in SOURCE's order and filtered to one top node's
// group; or the read's error, so that no part of a node's children is shown as if it were the whole.
Result<std::vector<QString>> readChildTexts(DataSet& rows, const ChildNodeSource& source);
