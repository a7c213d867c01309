/*
 * Attaches a double-click handler to a widget through an event filter owned by that widget.
 */
#include "ui/common/DoubleClick.h"

#include <QEvent>
#include <QWidget>

namespace {

class DoubleClickFilter : public QObject
{
public:
    // With the widget as parent, the filter and its action are deleted together with the widget.
    DoubleClickFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            // Returning true consumes the double-click, so the widget itself never handles it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onDoubleClick(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new DoubleClickFilter(widget, std::move(action)));
}
