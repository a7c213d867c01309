#pragma once

#include <QDialog>

class Frame;
class QCalendarWidget;
class QLabel;

// The about box: the product, its version and a calendar.
class TAbout1 : public QDialog
{
    Q_OBJECT

public:
    explicit TAbout1(Frame& frame, QWidget* parent = nullptr);

    static const QString kWebPage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ProductTextDblClick();

    Frame& m_frame;
    QLabel* m_product;
    QLabel* m_purpose;
    QCalendarWidget* m_calendar;
};
