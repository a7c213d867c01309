#pragma once

#include "core/mail/MailService.h"

#include <QObject>
#include <QThread>

#include <functional>

// Runs the mail service's blocking calls one after another on a thread of their own, so that the window
// stays responsive. The mail session posts its jobs here; a job hands its outcome back to the session by
// queuing a call on it.
class MailWorker : public QObject
{
    Q_OBJECT

public:
    explicit MailWorker(QObject* parent = nullptr);
    // Cancels the running job and waits for the thread to end.
    ~MailWorker() override;

    // Queues JOB; it runs on the mail thread with the service.
    void post(const std::function<void(MailService&)>& job);
    // Ends the running job at its next chance (any thread).
    void cancel() { m_service.cancel(); }

    // The service, for settings made while no job runs.
    MailService& service() { return m_service; }

private:
    std::atomic<bool> m_closing = false; // jobs still queued at the end are dropped
    QThread m_thread;
    QObject m_context; // lives on the mail thread; jobs are queued to it
    MailService m_service;
};
