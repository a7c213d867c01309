#include "ui/schedules/PlannerCalendar.h"

#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

PlannerCalendar::PlannerCalendar(QWidget* parent)
    : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("PlannerCalendar1"));
    setFirstDayOfWeek(Qt::Sunday);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    setWeekdayTextFormat(Qt::Saturday, weekend);
    setWeekdayTextFormat(Qt::Sunday, weekend);
    if (auto* previous = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        previous->setToolTip(QStringLiteral("Previous Month"));
    }
    if (auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setToolTip(QStringLiteral("Next Month"));
    }
}

void PlannerCalendar::clearMarks()
{
    m_marked.clear();
    setDateTextFormat(QDate(), QTextCharFormat());
}

void PlannerCalendar::addMark(QDate day, const QString& hint, const QColor& color, const QColor& textColor)
{
    m_marked.insert(day);
    QTextCharFormat mark;
    mark.setToolTip(hint);
    mark.setBackground(color);
    mark.setForeground(textColor);
    setDateTextFormat(day, mark);
}

void PlannerCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    if (m_marked.contains(date)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xE0, 0xC0, 0x00), 2));
        const int side = std::min(rect.width(), rect.height()) - 4;
        painter->drawEllipse(QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
        painter->restore();
    }
}
