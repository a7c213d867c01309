#include "core/mail/MailWorker.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>

// The mail thread: jobs run in order away from the caller's thread, which goes on meanwhile.
class TestMailWorker : public QObject
{
    Q_OBJECT

private slots:
    // A job that waits for the caller could never end if posting it blocked the caller.
    void postingDoesNotWaitForTheJob()
    {
        MailWorker worker;
        QSemaphore callerWentOn;
        QSemaphore jobDone;
        QList<int> order;
        Qt::HANDLE jobThread = nullptr;
        worker.post([&](MailService&) {
            callerWentOn.acquire();
            jobThread = QThread::currentThreadId();
            order << 1;
        });
        worker.post([&](MailService&) {
            order << 2;
            jobDone.release();
        });
        callerWentOn.release();
        QVERIFY(jobDone.tryAcquire(1, 30000));
        QCOMPARE(order, (QList<int>{1, 2}));
        QVERIFY(jobThread != QThread::currentThreadId());
    }
};

QTEST_GUILESS_MAIN(TestMailWorker)
#include "tst_mail_worker.moc"
