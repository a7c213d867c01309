/*
 * Runs each mail job on MailWorker's thread and hands its outcome back on the session's own
 * thread. begin marks the single job as running and resets the cancel flag. run posts the work and
 * queues a finish, which calls end and then emits the job's signal. Progress from the mail thread
 * is queued back the same way. Settings and the password are kept here and reach the service only
 * through posted jobs.
 */
#include "core/mail/MailSession.h"

#include "core/mail/MailService.h"
#include "core/mail/MailWorker.h"
#include "core/mail/ZipPacker.h"
#include "core/mail/ZipUnpacker.h"

#include <memory>

namespace {

// A share of 0.25 becomes 250 of 1000.
constexpr qint64 kShareSteps = 1000; // a packing's or unpacking's share done, in steps of a thousandth

// Each outcome carries an error so that run's finish can look for a refused password in all of
// them.
struct RemoveOutcome
{
    QString error;
};

struct UnpackOutcome
{
    QStringList files;
    QString error;
};

struct ReadOutcome
{
    MessageBody body;
    QString error;
};

struct ListOutcome
{
    Listing listing;
    QString error;
};

} // namespace

MailSession::MailSession(QObject* parent)
    : QObject(parent)
    , m_worker(std::make_unique<MailWorker>())
{
}

MailSession::~MailSession()
{
    // The worker is destroyed before the other members; being declared first, it would otherwise
    // go last.
    m_worker.reset();
}

void MailSession::setSettings(const MailSettings& settings)
{
    m_settings = settings;
    // The settings are copied into the posted job, since the caller's copy may be gone by the time
    // it runs.
    m_worker->post([settings](MailService& service) { service.setSettings(settings); });
}

void MailSession::setPassword(const QString& password)
{
    m_password = password;
    m_worker->post([password](MailService& service) { service.setPassword(password); });
}

void MailSession::trustCertificateAuthorities(const QStringList& pemFiles)
{
    m_worker->post([pemFiles](MailService& service) { service.setExtraCertificateAuthorities(pemFiles); });
}

void MailSession::cancel()
{
    m_worker->cancel();
}

void MailSession::signOff()
{
    m_worker->post([](MailService& service) { service.signOff(); });
}

bool MailSession::begin()
{
    // One job at a time: a call made while busy does nothing and gives false.
    if (m_busy) {
        return false;
    }
    m_busy = true;
    // No job runs on the mail thread now: the last one handed back its outcome before ending.
    m_worker->service().resetCancel();
    emit busyChanged(true);
    // A total of 0 tells the window that progress is not yet known.
    emit progress(0, 0);
    return true;
}

void MailSession::end()
{
    m_busy = false;
    emit busyChanged(false);
}

void MailSession::reportProgress(qint64 done, qint64 total)
{
    // Called from the mail thread; the queued call emits on the session's thread.
    QMetaObject::invokeMethod(
        this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
}

template <typename Result, typename Work, typename Finish> void MailSession::run(Work work, Finish finish)
{
    m_worker->post([this, work, finish](MailService& service) {
        // The work runs on the mail thread; its result is copied into the queued finish.
        const Result result = work(service);
        QMetaObject::invokeMethod(
            this,
            [this, result, finish] {
                if (result.error == MailErrors::kRefused) {
                    // The password is cleared here and, through setPassword, on the service as
                    // well.
                    setPassword({}); // the next job asks again
                }
                // end comes before finish, so a slot on the finished signal can start the next job
                // at once.
                end();
                finish(result);
            },
            Qt::QueuedConnection);
    });
}

bool MailSession::receive()
{
    if (!begin()) {
        return false;
    }
    run<ListOutcome>(
        [this](MailService& service) {
            ListOutcome outcome;
            outcome.error = service.fetchEnvelopes(outcome.listing,
                                                   [this](qint64 done, qint64 total) { reportProgress(done, total); });
            return outcome;
        },
        [this](const ListOutcome& outcome) { emit listed(outcome.listing, outcome.error); });
    return true;
}

bool MailSession::read(const QString& uid, const QString& attachmentFolder)
{
    if (!begin()) {
        return false;
    }
    // A large message reports often; the bar moves by whole thousandths only.
    auto shown = std::make_shared<qint64>(-1);
    run<ReadOutcome>(
        [this, uid, attachmentFolder, shown](MailService& service) {
            ReadOutcome outcome;
            outcome.error = service.readMessage(uid, outcome.body, attachmentFolder, [&](qint64 done, qint64 total) {
                // For example, 2500 of 10000 bytes gives step 250; a total of 0 stays at step 0.
                const qint64 step = total > 0 ? done * kShareSteps / total : 0;
                if (step != *shown) {
                    *shown = step;
                    reportProgress(step, kShareSteps);
                }
            });
            return outcome;
        },
        [this, uid](const ReadOutcome& outcome) { emit messageRead(uid, outcome.body, outcome.error); });
    return true;
}

bool MailSession::send(const SendJob& job)
{
    if (!begin()) {
        return false;
    }
    run<SendOutcome>(
        [this, job](MailService& service) {
            SendOutcome outcome;
            // total is set first, so an outcome that fails at packing still tells how many were
            // asked for.
            outcome.total = static_cast<int>(job.messages.size());
            std::vector<OutgoingMessage> outgoing = job.messages;
            if (!job.zipFiles.isEmpty()) {
                const ZipPacker::PackResult packed = ZipPacker::pack(
                    job.zipFiles, job.zipPath,
                    [this](double share) { reportProgress(static_cast<qint64>(share * kShareSteps), kShareSteps); },
                    [&service] { return service.isCancelled(); });
                if (!packed.error.isEmpty()) {
                    // A packing that failed after a cancel is reported as cancelled, not with the
                    // packer's own text.
                    outcome.error = service.isCancelled() ? MailErrors::kCancelled : packed.error;
                    return outcome;
                }
                outcome.zipPath = packed.zipPath;
                for (OutgoingMessage& message : outgoing) {
                    // Each message's attachments become the zip alone, the same file for every
                    // recipient.
                    message.attachments = {packed.zipPath};
                }
            }
            outcome.error = service.send(outgoing, outcome.sent,
                                         [this](qint64 done, qint64 total) { reportProgress(done, total); });
            return outcome;
        },
        [this](const SendOutcome& outcome) { emit sent(outcome); });
    return true;
}

bool MailSession::remove(const QString& uid)
{
    if (!begin()) {
        return false;
    }
    run<RemoveOutcome>([uid](MailService& service) { return RemoveOutcome{service.deleteMessage(uid)}; },
                       [this, uid](const RemoveOutcome& outcome) { emit removed(uid, outcome.error); });
    return true;
}

bool MailSession::unpack(const QString& zipPath)
{
    if (!begin()) {
        return false;
    }
    run<UnpackOutcome>(
        [this, zipPath](MailService& service) {
            const ZipUnpacker::Result result = ZipUnpacker::unpackReceived(
                zipPath, {},
                [this](double share) { reportProgress(static_cast<qint64>(share * kShareSteps), kShareSteps); },
                [&service] { return service.isCancelled(); });
            // Only a failed unpacking is reported as cancelled; one that finished keeps its files
            // with no error.
            const bool cancelled = !result.error.isEmpty() && service.isCancelled();
            return UnpackOutcome{result.files, cancelled ? MailErrors::kCancelled : result.error};
        },
        [this](const UnpackOutcome& outcome) { emit unpacked(outcome.files, outcome.error); });
    return true;
}
