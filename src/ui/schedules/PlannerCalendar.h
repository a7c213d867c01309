#pragma once

#include <QCalendarWidget>
#include <QSet>

// The planner's month calendar: weeks from Sunday, weekends in red, and a yellow circle on each day
// that holds entries, with the schedule's name as its hint; buttons step by a month and by a year.
class PlannerCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit PlannerCalendar(QWidget* parent = nullptr);

    void clearMarks();
    void addMark(QDate day, const QString& hint, const QColor& color, const QColor& textColor);
    bool isMarked(QDate day) const { return m_marked.contains(day); }
    int markCount() const { return int(m_marked.size()); }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

private:
    void addYearButtons();

    QSet<QDate> m_marked;
};
