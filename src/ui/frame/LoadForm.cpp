/*
 * Shows a frameless splash window that stays on top, centred on the primary screen. It paints
 * itself: a vertical blue gradient, the application icon at the left and a bold caption in the
 * middle.
 */
#include "ui/frame/LoadForm.h"

#include "ui/common/AppIcon.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TLoadForm1::TLoadForm1()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TLoadForm1"));
    resize(360, 120);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The centre comes from the size set just above, so the resize must come first.
        move(screen->geometry().center() - rect().center());
    }
}

void TLoadForm1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(40, 70, 140));
    gradient.setColorAt(1, QColor(150, 180, 230));
    painter.fillRect(rect(), gradient);
    // A 48-pixel icon, 20 pixels from the left edge and centred vertically; at a height of 120 its
    // top is at (120 - 48) / 2 = 36.
    applicationIcon().paint(&painter, QRect(20, (height() - 48) / 2, 48, 48));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Loading A Varnadesk"));
}
