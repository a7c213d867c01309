#pragma once

#include "core/mail/MailMessage.h"
#include "core/mail/MailSettings.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class MailWorker;

// What a send asks for: one message a recipient, and the files packed into one zip that goes with each of them.
struct SendJob
{
    std::vector<OutgoingMessage> messages;
    QStringList zipFiles; // none: nothing is packed
    QString zipPath;      // the zip the user chose, or empty to name it after the first file
};

// How a send ended.
struct SendOutcome
{
    int sent = 0;    // the recipients, from the first, whose message the server took
    int total = 0;   // the recipients asked for
    QString zipPath; // the zip that was made, empty when none
    QString error;   // empty when every message went
};

// The e-mail window's conversation with the mail servers, away from its widgets: owns the mail thread, the
// settings, the password of the session, the cancel flag and the one job that may run at a time. Each call
// starts a job and gives false, doing nothing, while another one runs; the job's outcome comes back as a
// signal on the thread that owns the session.
class MailSession : public QObject
{
    Q_OBJECT

public:
    explicit MailSession(QObject* parent = nullptr);
    // Stops the running job and waits for the mail thread to end.
    ~MailSession() override;

    // Settings for the next job; other servers sign off from the old ones.
    void setSettings(const MailSettings& settings);
    const MailSettings& settings() const { return m_settings; }
    // The password for the URLs that leave it out, kept for the session only; a server that refuses it
    // makes the session forget it.
    void setPassword(const QString& password);
    bool hasPassword() const { return !m_password.isEmpty(); }
    // Certificate authorities (PEM files) trusted besides the system's and the settings' own.
    void trustCertificateAuthorities(const QStringList& pemFiles);

    bool isBusy() const { return m_busy; }

    // Lists the inbox: listed().
    bool receive();
    // Reads the message named UID, saving its attachments into ATTACHMENT_FOLDER: messageRead().
    bool read(const QString& uid, const QString& attachmentFolder);
    // Packs and sends: sent().
    bool send(const SendJob& job);
    // Deletes the message named UID: removed().
    bool remove(const QString& uid);
    // Unpacks a received zip into a folder of its own beside it: unpacked().
    bool unpack(const QString& zipPath);
    // Ends the running job at its next chance; it comes back with MailErrors::kCancelled.
    void cancel();
    // Ends the conversation with the servers once the jobs before have run; the next job signs on again.
    void signOff();

signals:
    void listed(const Listing& listing, const QString& error);
    void messageRead(const QString& uid, const MessageBody& body, const QString& error);
    void sent(const SendOutcome& outcome);
    void removed(const QString& uid, const QString& error);
    void unpacked(const QStringList& files, const QString& error);
    // How far the running job has come; TOTAL 0 while that is unknown.
    void progress(qint64 done, qint64 total);
    void busyChanged(bool busy);

private:
    bool begin();
    void end();
    // Runs WORK on the mail thread, then FINISH with its result here.
    template <typename Result, typename Work, typename Finish> void run(Work work, Finish finish);
    void reportProgress(qint64 done, qint64 total);

    std::unique_ptr<MailWorker> m_worker;
    MailSettings m_settings;
    QString m_password;
    bool m_busy = false;
};
