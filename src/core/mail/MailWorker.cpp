#include "core/mail/MailWorker.h"

MailWorker::MailWorker(QObject* parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("mail"));
    m_context.moveToThread(&m_thread);
    m_thread.start();
}

MailWorker::~MailWorker()
{
    m_closing = true;
    m_service.cancel();
    // Sign off on the mail thread, the one thread that has used the service.
    QMetaObject::invokeMethod(
        &m_context, [this] { m_service.signOff(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void MailWorker::post(const std::function<void(MailService&)>& job)
{
    QMetaObject::invokeMethod(
        &m_context,
        [this, job] {
            if (!m_closing) {
                job(m_service);
            }
        },
        Qt::QueuedConnection);
}
