#pragma once

#include "core/mail/MailErrors.h"
#include "core/mail/MailMessage.h"
#include "core/mail/MailSettings.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vmime {
class message;
namespace net {
class message;
}
} // namespace vmime

// The mail service of the e-mail window, over vmime: signs on to the message store named by the settings
// (maildir, IMAP, POP3, with or without TLS), lists the inbox's envelopes, reads and deletes a message,
// and sends messages through the transport (SMTP, SMTPS, sendmail). Messages are named by the server's lasting
// names (UIDs), never by their places, which another program's deletion changes. Every call blocks until the
// server answers, so the mail session makes its calls on a worker thread (MailWorker); only the cancel calls
// may come from another thread. Certificate chains are verified whole, with the server's name, against the system's
// store and the user's own authority; every failure comes back as one clear text, empty on success.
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

    // Lists the inbox, oldest first, in a new session. PROGRESS hears (done, total) as envelopes arrive. A listing
    // that fails or is cancelled keeps the envelopes read so far, with the total the server gave.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    QString fetchEnvelopes(Listing& listing, const Progress& progress = {});
    // Reads the message named UID, whatever place it now has; its attachments are saved into ATTACHMENT_FOLDER
    // (none when it is empty), and the files that cannot be saved are told in the body, not as the call's
    // failure. PROGRESS hears the bytes read of the message's size.
    QString readMessage(const QString& uid, MessageBody& body, const QString& attachmentFolder = {},
                        const Progress& progress = {});
    // Deletes the message named UID; one that is no longer there is told, and nothing is deleted.
    QString deleteMessage(const QString& uid);
    // Sends MESSAGES in order over one connection; SENT counts those the server took before a failure.
    // Nothing is sent when one of them cannot be sent as it is. PROGRESS hears (sent, all) after each.
    QString send(const std::vector<OutgoingMessage>& messages, int& sent, const Progress& progress = {});

    void signOff();
    bool isSignedOn() const;

    // Ends the running call at its next chance, and every later call at once, until resetCancel(); the calls
    // give back MailErrors::kCancelled. Any thread may call these.
    void cancel() { m_cancelled = true; }
    void resetCancel() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }
    // What a call on a message gives back when another program has removed it since the listing.
    static inline const QString kGone =
        QStringLiteral("The message is no longer on the mail server; another program may have deleted it. ");

private:
    struct Connection;
    void signOn();
    // Runs WORK and turns a failure into its text, signing off from the broken connection.
    template <typename Work> QString guarded(const Work& work);
    // Checks the store's URL, signs on when needed and runs WORK on the open inbox, guarded.
    template <typename Work> QString withStore(const Work& work);
    // The message named UID in the open inbox, or none.
    std::shared_ptr<vmime::net::message> messageNamed(Connection& connection, const QString& uid);
    // MESSAGE read whole from the server and parsed, with progress and cancelling.
    std::shared_ptr<vmime::message> wholeMessage(vmime::net::message& message, const Progress& progress);
    void throwIfCancelled() const;

    MailSettings m_settings;
    QString m_password;
    QStringList m_extraAuthorities;
    std::unique_ptr<Connection> m_connection;
    std::atomic<bool> m_cancelled = false;
};
