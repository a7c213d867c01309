#include "ui/frame/PictureArea.h"

#include <QPainter>

PictureArea::PictureArea(QWidget* parent)
    : QMdiArea(parent)
{
    setObjectName(QStringLiteral("Image1"));
    // The area does not insist on the size of its largest child window, so that the bar beside the pager can
    // be dragged while windows are open; a child window larger than the area is scrolled to.
    setMinimumSize(200, 150);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PictureArea::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    m_pictureWanted = !picture.isNull();
    viewport()->update();
}

void PictureArea::setPictureWanted(bool wanted)
{
    m_pictureWanted = wanted;
    viewport()->update();
}

void PictureArea::paintEvent(QPaintEvent* event)
{
    QMdiArea::paintEvent(event);
    if (!showsPicture()) {
        return;
    }
    QPainter painter(viewport());
    const QPixmap scaled = m_picture.size().boundedTo(viewport()->size()) == m_picture.size()
                               ? m_picture
                               : m_picture.scaled(viewport()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((viewport()->width() - scaled.width()) / 2, (viewport()->height() - scaled.height()) / 2,
                       scaled);
}
