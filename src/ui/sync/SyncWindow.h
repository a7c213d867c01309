#pragma once

#include "core/sync/SyncReport.h"

#include <QDialog>

class Frame;
class PairingsList;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SyncAccountForm;
class SyncSession;

// File > Synchronise...: the sync account (the server's URL, the user, how often to sync), which address books and
// schedules go to which collection on the server, and a sync on demand with its progress, a Cancel, and its report. The
// sync runs on the session's own thread; the window may be closed meanwhile and the organiser goes on working.
class SyncWindow : public QDialog
{
    Q_OBJECT

public:
    SyncWindow(Frame& frame, SyncSession& session, QWidget* parent = nullptr);

private slots:
    void PairBtnClick();
    void SyncBtnClick();
    void CancelBtnClick();

private:
    void build();
    void loadAccount();
    void showPairings();
    // Saves the account as typed; false, with a message, when it is incomplete or cannot be saved.
    bool saveAccount();
    bool askPassword();
    void startSync(bool pairFirst);
    void showBusy(bool busy);
    void showReport(const SyncReport& report, const QStringList& paired);

    Frame& m_frame;
    SyncSession& m_session;
    SyncAccountForm* m_account;
    PairingsList* m_pairings;
    QPushButton* m_pair;
    QPushButton* m_sync;
    QPushButton* m_cancel;
    QLabel* m_progress;
    QPlainTextEdit* m_report;
};
