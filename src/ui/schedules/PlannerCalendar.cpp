/*
 * Adapts the stock calendar widget: weeks start on Sunday, weekend days are red, the month buttons
 * get tooltips and two added buttons move a year at a time. A mark is kept in two places at once.
 * A per-day text format carries the hint and the colours, and m_marked decides where paintCell
 * draws a circle over the stock cell. clearMarks and addMark update both together, so the set and
 * the formats stay in agreement.
 */
#include "ui/schedules/PlannerCalendar.h"

#include <QBoxLayout>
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
    // The stock widget's child buttons are found by their object names; when a name is not found,
    // that tooltip is skipped.
    if (auto* previous = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        previous->setToolTip(QStringLiteral("Previous Month"));
    }
    if (auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setToolTip(QStringLiteral("Next Month"));
    }
    addYearButtons();
}

// The month buttons step by months; these two, outside them on the navigation bar, step by years.
void PlannerCalendar::addYearButtons()
{
    auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* row = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    // Without a navigation bar, or without a box layout on it, no year buttons are added.
    if (!row) {
        return;
    }
    const auto button = [this](const char* name, const QString& arrows, const QString& hint, int years) {
        auto* year = new QToolButton;
        year->setObjectName(QString::fromLatin1(name));
        year->setText(arrows);
        year->setToolTip(hint);
        year->setAutoRaise(true);
        connect(year, &QToolButton::clicked, this,
                [this, years] { setCurrentPage(yearShown() + years, monthShown()); });
        return year;
    };
    // Inserting at 0 and appending at the end places the year buttons outside the month buttons,
    // one at each end of the bar.
    row->insertWidget(0, button("PreviousYear", QStringLiteral("\u00AB"), QStringLiteral("Previous Year"), -1));
    row->addWidget(button("NextYear", QStringLiteral("\u00BB"), QStringLiteral("Next Year"), 1));
}

void PlannerCalendar::clearMarks()
{
    m_marked.clear();
    // A null date resets the format of every date, so all hints and colours go in one call.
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
    // The stock cell is painted first, so the circle is drawn over its number and background.
    QCalendarWidget::paintCell(painter, rect, date);
    if (m_marked.contains(date)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xE0, 0xC0, 0x00), 2));
        // The circle fits the cell's shorter side, less 4 pixels: a 40x30 cell gets a 26-pixel
        // circle centred in it.
        const int side = std::min(rect.width(), rect.height()) - 4;
        painter->drawEllipse(QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
        painter->restore();
    }
}
