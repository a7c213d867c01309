#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class ProgramTables;
class QSystemTrayIcon;
class QTimer;
class QWidget;
struct ReminderNotice;

// Shows each planner reminder once: when it falls due while the organiser runs, or at the start when it fell due
// while the organiser was closed. Between looks it sleeps until the next reminder falls due, and at most a minute,
// as the computer's clock may jump or sleep; a reminder set or an entry moved wakes it at once.
class ReminderWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLongestSleepMs = 60 * 1000;

    ReminderWatch(ProgramTables& tables, QWidget* window);

    // The first look, at the start; from then on it looks by itself.
    void start();
    // Shows what is due now and sets the next wake.
    void check();
    const QTimer& timer() const { return *m_timer; }

private:
    void show(const ReminderNotice& notice);
    void showInTray(const ReminderNotice& notice);

    ProgramTables& m_tables;
    QWidget* m_window;
    QTimer* m_timer;
    QSystemTrayIcon* m_tray = nullptr;
    QSet<QString> m_shown; // entry and moment of each shown this session, even when the file would not note it
};
