#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

// One entry on the day planner: the slots it covers, from its begin up to, not including, its end.
struct PlannerItem
{
    int begin = 0;
    int end = 1;
    QStringList lines;
    QColor background = Qt::white;
    QFont font = QFont(QStringLiteral("Tahoma"), 8);
    QColor textColor = Qt::black;
    qint64 tag = 0; // the ID of the row it came from or was saved as; 0 when it has none
    bool allowsOverlap = true;
    bool visible = true;

    bool meets(int from, int to) const { return begin < to && from < end; }
};
