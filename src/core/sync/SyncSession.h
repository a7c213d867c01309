#pragma once

#include "core/sync/DavClient.h"
#include "core/sync/SyncReport.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

class QThread;

// The organiser's conversation with its sync server, away from the widgets: owns the sync thread, the password of
// the session and the one sync that may run at a time. A sync opens its own connection to the database on the
// sync thread, so the windows go on working; each card is applied in a transaction of its own.
class SyncSession : public QObject
{
    Q_OBJECT

public:
    explicit SyncSession(QObject* parent = nullptr);
    // Stops the running sync and waits for the sync thread to end.
    ~SyncSession() override;

    // The password for the session only; a server that refuses it makes the session forget it.
    void setPassword(const QString& password) { m_password = password; }
    bool hasPassword() const { return !m_password.isEmpty(); }
    bool isBusy() const { return m_busy; }

    // Syncs the database CONNECTIONTEXT opens with SETTINGS' server (the session's password added), pairing
    // books and collections first when PAIRFIRST is set: finished(). False, doing nothing, while a sync runs.
    bool start(const QString& connectionText, DavSettings settings, bool pairFirst);
    // Ends the running sync at its next request; it finishes with the report saying it was cancelled.
    void cancel();

signals:
    void progress(const QString& step);
    // PAIRED: a line for each pairing made first.
    void finished(const SyncReport& report, const QStringList& paired);
    void busyChanged(bool busy);

private:
    void run(const QString& connectionText, const DavSettings& settings, bool pairFirst);
    void done(const SyncReport& report, const QStringList& paired);

    QThread* m_thread;
    QObject* m_worker; // lives on the sync thread: the sync runs in its event loop
    QString m_password;
    bool m_busy = false;
    QMutex m_clientLock;
    DavClient* m_client = nullptr; // while a sync runs, for cancel()
};
