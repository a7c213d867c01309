#pragma once

#include "core/mail/MailMessage.h"
#include "core/mail/MailSettings.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The mail service of the e-mail window, over vmime: signs on to the message store named by the settings
// (maildir, IMAP, POP3, with or without TLS), lists the inbox's envelopes, reads and deletes a message,
// and sends messages through the transport (SMTP, SMTPS, sendmail). Every call blocks until the server
// answers, so the window makes its calls from a worker thread (MailWorker); only cancel() may be called
// from another thread. TLS certificates are verified against the system's store; every failure comes back
// as one clear text, empty on success.
class MailService
{
public:
    MailService();
    ~MailService();
    MailService(const MailService&) = delete;
    MailService& operator=(const MailService&) = delete;

    // Other settings sign off from the old store.
    void setSettings(const MailSettings& settings);
    const MailSettings& settings() const { return m_settings; }
    // The password for the URLs that leave it out, kept for the session and never written anywhere; another
    // one signs off.
    void setPassword(const QString& password);
    // Certificate authorities (PEM files) trusted besides the system's.
    void setExtraCertificateAuthorities(const QStringList& pemFiles);

    // Lists the inbox, oldest first, in a new session that later reads and deletes keep. PROGRESS hears (done, total)
    // as envelopes arrive. A cancelled fetch gives back the envelopes listed so far and the text kCancelled.
    using Progress = std::function<void(int done, int total)>;
    QString fetchEnvelopes(std::vector<Envelope>& envelopes, const Progress& progress = {});
    // Reads message NUMBER; its attachments are saved into ATTACHMENT_FOLDER (none when it is empty), and a
    // file that cannot be saved is told in the body, not as the call's failure.
    QString readMessage(int number, MessageBody& body, const QString& attachmentFolder = {});
    // Deletes message NUMBER; the messages after it move up one place.
    QString deleteMessage(int number);
    // Sends MESSAGES in order over one connection; SENT counts those the server took before a failure.
    // Nothing is sent when one of them cannot be sent as it is.
    QString send(const std::vector<OutgoingMessage>& messages, int& sent);

    void signOff();
    bool isSignedOn() const;

    // Ends the running call at its next chance; the call gives back kCancelled. Any thread may call it.
    void cancel() { m_cancelled = true; }
    static inline const QString kCancelled = QStringLiteral("Cancelled. ");
    // What a call gives back when the server refused the user name or the password.
    static inline const QString kRefused = QStringLiteral("The mail server refused the user name or the password. ");

private:
    struct Connection;
    void signOn();
    // Runs WORK and turns a failure into its text, signing off from the broken connection.
    template <typename Work> QString guarded(const Work& work);
    // Checks the store's URL, signs on when needed and runs WORK on the open inbox, guarded.
    template <typename Work> QString withStore(const Work& work);

    MailSettings m_settings;
    QString m_password;
    QStringList m_extraAuthorities;
    std::unique_ptr<Connection> m_connection;
    std::atomic<bool> m_cancelled = false;
};
