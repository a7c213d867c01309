#pragma once

#include <QSet>
#include <QString>

class QRect;
class QWidget;

// The program's top-level windows on the screen now.
QSet<QWidget*> shownWindows();

// The one top-level window on the screen now that was not among BEFORE; none when no window, or more than one,
// opened.
QWidget* newlyShown(const QSet<QWidget*>& before);

// RECT as "left,top widthxheight", for a failure's message.
QString describe(const QRect& rect);
