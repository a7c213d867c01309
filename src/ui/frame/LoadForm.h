#pragma once

#include <QWidget>

// The splash window shown while the organiser starts.
class TLoadForm1 : public QWidget
{
    Q_OBJECT

public:
    TLoadForm1();

protected:
    void paintEvent(QPaintEvent* event) override;
};
