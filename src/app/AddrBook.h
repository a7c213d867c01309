#pragma once

#include <QMainWindow>

class QMdiArea;

// The main window: the frame that holds every child window of the organiser.
class TAddrBook1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TAddrBook1(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdiArea; }

private:
    QMdiArea* m_mdiArea;
};
