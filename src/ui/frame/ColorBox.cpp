#include "ui/frame/ColorBox.h"

#include "core/state/ColorRoles.h"
#include "ui/common/Choosers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

ColorBox::ColorBox(const QString& name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedSize(40, 20);
    setFocusPolicy(Qt::StrongFocus);
}

void ColorBox::setValue(qint32 value)
{
    m_value = value;
    update();
}

void ColorBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), colorFromValue(m_value));
    QFrame::paintEvent(event);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = contentsRect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// A click is a press and a release over the box with the left button; the release that ends a double-click
// has had its chooser already.
void ColorBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool endsDoubleClick = m_doubleClicked;
    m_doubleClicked = false;
    if (!endsDoubleClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        chooseColor();
    }
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_doubleClicked = true;
        chooseColor();
    }
}

void ColorBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseColor();
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

// A chosen colour is stored as a plain colour: red in the lowest byte, then green and blue.
void ColorBox::chooseColor()
{
    const std::optional<QColor> chosen = Choosers::color(this, colorFromValue(m_value));
    if (chosen) {
        setValue(qint32(chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16)));
    }
}
