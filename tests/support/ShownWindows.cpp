#include "ShownWindows.h"

#include <QApplication>
#include <QRect>
#include <QWidget>

QSet<QWidget*> shownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            shown.insert(window);
        }
    }
    return shown;
}

QWidget* newlyShown(const QSet<QWidget*>& before)
{
    const QSet<QWidget*> opened = shownWindows() - before;
    return opened.size() == 1 ? *opened.begin() : nullptr;
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}
