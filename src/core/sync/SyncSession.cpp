/*
 * Runs syncs away from the widgets' thread: start queues run onto a worker living on the session's
 * own thread, run opens the database and drives SyncRun there, and done, queued back to the
 * session's thread, clears the busy flag and emits finished. m_client, guarded by m_clientLock,
 * lets cancel reach the DavClient living on run's stack.
 */
#include "core/sync/SyncSession.h"

#include "core/storage/Database.h"
#include "core/sync/SyncRun.h"

#include <QMetaObject>
#include <QThread>

SyncSession::SyncSession(QObject* parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_worker(new QObject)
{
    qRegisterMetaType<SyncReport>("SyncReport");
    m_worker->moveToThread(m_thread);
    // The worker is deleted on its own thread once that thread's event loop ends.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

SyncSession::~SyncSession()
{
    cancel();
    m_thread->quit();
    // The destructor blocks here until a running sync returns; the cancel above makes it end at
    // its next request.
    m_thread->wait();
}

bool SyncSession::start(const QString& connectionText, DavSettings settings, bool pairFirst)
{
    if (m_busy) {
        return false;
    }
    m_busy = true;
    emit busyChanged(true);
    // The password is added on the caller's thread, so run never reads m_password.
    settings.password = m_password;
    QMetaObject::invokeMethod(
        m_worker, [this, connectionText, settings, pairFirst] { run(connectionText, settings, pairFirst); });
    return true;
}

void SyncSession::cancel()
{
    const QMutexLocker locker(&m_clientLock);
    if (m_client) {
        m_client->cancel();
    }
}

// On the sync thread.
void SyncSession::run(const QString& connectionText, const DavSettings& settings, bool pairFirst)
{
    SyncReport report;
    QStringList paired;
    const auto db = DatabaseConnection::open(connectionText, report.error);
    if (db) {
        DavClient client(settings);
        {
            const QMutexLocker locker(&m_clientLock);
            // m_client is set only while CLIENT exists and cleared under the lock before it goes
            // out of scope, so cancel never reaches a destroyed client.
            m_client = &client;
        }
        const DavError pairing = pairFirst ? SyncRun::pairAll(*db, client, paired) : DavError{};
        report.error = pairing.message;
        report.fault = pairing.fault;
        if (report.ok()) {
            // syncAll's report replaces the whole report; the pairing lines live on only in
            // PAIRED.
            report = SyncRun::syncAll(*db, client, [this](const QString& step) { emit progress(step); });
        }
        const QMutexLocker locker(&m_clientLock);
        m_client = nullptr;
    }
    // Queued to the session's thread, so done and the signals run there, with the report and lines
    // captured by value.
    QMetaObject::invokeMethod(this, [this, report, paired] { done(report, paired); });
}

void SyncSession::done(const SyncReport& report, const QStringList& paired)
{
    if (report.fault == DavFault::Auth) {
        // After an Auth failure hasPassword turns false until setPassword is called again.
        m_password.clear();
    }
    m_busy = false;
    emit busyChanged(false);
    emit finished(report, paired);
}
