#pragma once

#include <QDateTime>
#include <QWidget>

class Frame;
class QLabel;
class QTimer;
class QToolButton;
class SyncSession;

// The sync's place in the main window's status bar: while a sync runs, what it is doing and a Cancel button; after
// it, how it ended. It also starts the account's sync every so many minutes, once the user has given the password
// this session (the first sync of a session is always one the user asked for).
class SyncStatus : public QWidget
{
    Q_OBJECT

public:
    SyncStatus(Frame& frame, SyncSession& session, QWidget* parent = nullptr);

    // Starts the sync when the account asks for one every so many minutes and that long has passed since the last.
    void syncIfDue();

private:
    void showBusy(bool busy);

    Frame& m_frame;
    SyncSession& m_session;
    QLabel* m_text;
    QToolButton* m_cancel;
    QTimer* m_clock;
    QDateTime m_lastSync;
};
