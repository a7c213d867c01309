#include "ui/frame/ColorBox.h"

#include "core/state/ColorRoles.h"
#include "ui/common/Choosers.h"

#include <QPainter>

ColorBox::ColorBox(const QString& name, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFixedSize(40, 20);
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
}

// A chosen colour is stored as a plain colour: red in the lowest byte, then green and blue.
void ColorBox::mouseDoubleClickEvent(QMouseEvent*)
{
    const std::optional<QColor> chosen = Choosers::color(this, colorFromValue(m_value));
    if (chosen) {
        setValue(qint32(chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16)));
    }
}
