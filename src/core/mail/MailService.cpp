/*
 * Wraps vmime for the e-mail window. One Connection holds the session, the open store and its
 * inbox; signOn builds it and signOff tears it down, and it is kept between calls until new
 * settings, a new password, a failure or a call that wants a fresh view drops it. Each public call
 * runs through withStore or guarded, which check the URL, sign on when needed and turn any
 * exception into the text of describeMailFailure. Messages are found by UID through messageNamed.
 * The atomic cancel flag is read by throwIfCancelled between steps and by the read listener, and
 * it is also handed to storeFor and transportFor.
 */
#include "core/mail/MailService.h"

#include "core/mail/MailErrors.h"
#include "core/mail/ReceivedAttachments.h"
#include "core/mail/VmimeConnect.h"
#include "core/mail/VmimeMessages.h"

#include <QUrl>

#include <algorithm>
#include <numeric>
#include <sstream>

namespace {

// With 1201 messages the listing fetches 1–500, 501–1000 and 1001–1201. It looks at the cancel
// flag before each batch and reports 500, 1000 and 1201 after them.
constexpr int kEnvelopesPerFetch = 500; // between two looks at the cancel flag and two progress reports

// The store's inbox; a maildir URL may name the inbox's own folder.
std::shared_ptr<vmime::net::folder> inboxOf(vmime::net::store& store, const QUrl& url)
{
    // Only a maildir URL whose folder part is not empty picks a folder by name, under the root
    // folder, with the name in UTF-8; every other URL takes the store's default folder.
    if (url.scheme() == u"maildir" && !maildirPlace(url).folder.isEmpty()) {
        return store.getRootFolder()->getFolder(vmime::net::folder::path::component(
            maildirPlace(url).folder.toStdString(), vmime::charset(vmime::charsets::UTF_8)));
    }
    return store.getDefaultFolder();
}

// Hears how much of a message has been read, and ends the reading when the user cancels.
class ReadProgress : public vmime::utility::progressListener
{
public:
    // PROGRESS is held by reference, so it must outlive the listener; wholeMessage keeps both
    // within one call.
    ReadProgress(const MailService::Progress& progress, std::function<void()> checkCancel)
        : m_progress(progress)
        , m_checkCancel(std::move(checkCancel))
    {
    }
    // start and stop go through progress too, so the cancel flag is also checked as reading begins
    // and ends, and the bar shows 0 and then all of TOTAL.
    void start(const size_t total) override { progress(0, total); }
    void progress(const size_t done, const size_t total) override
    {
        // Cancelling works by throwing: checkCancel throws out of the extraction, and guarded then
        // catches it.
        m_checkCancel();
        if (m_progress) {
            m_progress(static_cast<qint64>(done), static_cast<qint64>(total));
        }
    }
    void stop(const size_t total) override { progress(total, total); }

private:
    const MailService::Progress& m_progress;
    std::function<void()> m_checkCancel;
};

// A maildir keeps no order; the names of its files begin with their delivery time, so they give one.
void sortByFileName(std::vector<Envelope>& envelopes, const std::vector<std::string>& names)
{
    // Positions are sorted rather than envelopes, so NAMES, which runs alongside ENVELOPES index
    // for index, can serve as the key; stable_sort keeps equal names in the server's order.
    std::vector<size_t> order(envelopes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t left, size_t right) { return names[left] < names[right]; });
    std::vector<Envelope> sorted;
    sorted.reserve(envelopes.size());
    for (const size_t index : order) {
        sorted.push_back(std::move(envelopes[index]));
    }
    envelopes = std::move(sorted);
}

} // namespace

// The open store and its inbox.
struct MailService::Connection
{
    std::shared_ptr<vmime::net::session> session;
    std::shared_ptr<vmime::net::store> store;
    std::shared_ptr<vmime::net::folder> inbox;
    // Whether the inbox can fetch message flags; fetchEnvelopes asks for them only then.
    bool keepsFlags = false;
    bool isPop3 = false;
    bool isMaildir = false;
    bool isImap = false;
};

MailService::MailService()
{
    initVmime();
}

MailService::~MailService()
{
    signOff();
}

void MailService::setSettings(const MailSettings& settings)
{
    // Only a real change signs off, and the next call then signs on with the new settings; equal
    // settings keep the open connection.
    if (settings != m_settings) {
        signOff();
        m_settings = settings;
    }
}

void MailService::setPassword(const QString& password)
{
    if (password != m_password) {
        signOff();
        m_password = password;
    }
}

void MailService::setExtraCertificateAuthorities(const QStringList& pemFiles)
{
    // Nothing signs off here, so an open connection keeps the authorities it was made with until
    // its next sign-on.
    m_extraAuthorities = pemFiles;
}

bool MailService::isSignedOn() const
{
    // A Connection is kept only after a full sign-on, but its store may have lost the line since
    // then, so both are asked.
    return m_connection && m_connection->store->isConnected();
}

template <typename Work> QString MailService::guarded(const Work& work)
{
    try {
        work();
        return {};
    } catch (...) {
        // Every exception ends here, vmime's or another. The cancel flag lets a cancelled call
        // read as cancelled rather than as the exception it threw.
        const QString text = describeMailFailure(std::current_exception(), m_cancelled);
        signOff(); // the connection's state is unknown after a failure
        return text;
    }
}

template <typename Work> QString MailService::withStore(const Work& work)
{
    // A bad store URL is reported outside guarded, so it leaves any open session as it is.
    const QString problem = checkMailUrl(m_settings.storeUrl, false);
    if (!problem.isEmpty()) {
        return problem;
    }
    return guarded([&] {
        signOn();
        work(*m_connection);
    });
}

void MailService::signOn()
{
    if (isSignedOn()) {
        return;
    }
    // Trimmed, as checkMailUrl trims it, so the scheme tests below agree with the check.
    const QUrl url(m_settings.storeUrl.trimmed());
    // The connection is built aside and kept only when every step has passed. A throw on the way
    // leaves m_connection empty, so isSignedOn stays false and the next call starts again.
    auto connection = std::make_unique<Connection>();
    connection->session = vmime::net::session::create();
    connection->store = storeFor(*connection->session, m_settings, m_password, m_extraAuthorities, m_cancelled);
    connection->store->connect();
    connection->inbox = inboxOf(*connection->store, url);
    connection->inbox->open(vmime::net::folder::MODE_READ_WRITE);
    // The capability bits are masked down to FLAGS alone, so keepsFlags is true only when flags
    // can be fetched.
    connection->keepsFlags = connection->inbox->getFetchCapabilities() & vmime::net::fetchAttributes::FLAGS;
    // startsWith makes pop3s count as POP3 and imaps count as IMAP.
    connection->isPop3 = url.scheme().startsWith(u"pop3");
    connection->isMaildir = url.scheme() == u"maildir";
    connection->isImap = url.scheme().startsWith(u"imap");
    m_connection = std::move(connection);
}

void MailService::signOff()
{
    if (!m_connection) {
        return;
    }
    // Each step is tried on its own: a connection that broke fails to close the inbox, and the store must still
    // be disconnected before it goes, or vmime frees it twice.
    try {
        if (m_connection->inbox->isOpen()) {
            // The argument asks vmime to expunge, which only a POP3 connection does here; that is
            // when its deleted messages go.
            m_connection->inbox->close(m_connection->isPop3);
        }
    } catch (const vmime::exception&) {
        // The line is gone: nothing is left to close.
    }
    try {
        if (m_connection->store->isConnected()) {
            m_connection->store->disconnect();
        }
    } catch (const vmime::exception&) {
        // The same.
    }
    m_connection.reset();
}

QString MailService::fetchEnvelopes(Listing& listing, const Progress& progress)
{
    // Cleared first, so a failed listing holds only what this call read.
    listing = {};
    // A fresh session sees the mail that came since the last one (a POP3 session never does).
    signOff();
    return withStore([&](Connection& connection) {
        vmime::net::fetchAttributes wanted(vmime::net::fetchAttributes::ENVELOPE | vmime::net::fetchAttributes::UID);
        if (connection.keepsFlags) {
            wanted.add(vmime::net::fetchAttributes::FLAGS);
        }
        std::vector<std::string> fileNames;
        // The count is read once; the batches run up to it and no further.
        listing.total = static_cast<int>(connection.inbox->getMessageCount());
        listing.envelopes.reserve(static_cast<size_t>(listing.total));
        for (int first = 1; first <= listing.total; first += kEnvelopesPerFetch) {
            throwIfCancelled();
            // min keeps the last batch inside the total: first 1001 gives last 1201, not 1500.
            const int last = std::min(listing.total, first + kEnvelopesPerFetch - 1);
            auto messages = connection.inbox->getMessages(
                vmime::net::messageSet::byNumber(static_cast<size_t>(first), static_cast<size_t>(last)));
            connection.inbox->fetchMessages(messages, wanted);
            for (const auto& message : messages) {
                listing.envelopes.push_back(envelopeOf(*message, connection.keepsFlags));
                // File names are gathered only for maildir, in step with the envelopes, for
                // sortByFileName.
                if (connection.isMaildir) {
                    fileNames.push_back(message->getUID());
                }
            }
            if (progress) {
                progress(last, listing.total);
            }
        }
        if (connection.isMaildir) {
            sortByFileName(listing.envelopes, fileNames);
        }
    });
}

void MailService::throwIfCancelled() const
{
    if (m_cancelled) {
        throw vmime::exceptions::operation_cancelled();
    }
}

std::shared_ptr<vmime::net::message> MailService::messageNamed(Connection& connection, const QString& uid)
{
    // An empty inbox has no range from 1 to count to ask for, so it gives none at once.
    const size_t count = connection.inbox->getMessageCount();
    if (count == 0) {
        return nullptr;
    }
    // Every message's UID is fetched and compared, so each lookup goes over the whole inbox; a UID
    // not found gives null, which the callers report as kGone.
    auto messages = connection.inbox->getMessages(vmime::net::messageSet::byNumber(1, count));
    connection.inbox->fetchMessages(messages, vmime::net::fetchAttributes::UID);
    const std::string wanted = uid.toStdString();
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const auto& message) { return message->getUID() == wanted; });
    return found == messages.end() ? nullptr : *found;
}

QString MailService::readMessage(const QString& uid, MessageBody& body, const QString& attachmentFolder,
                                 const Progress& progress)
{
    // Only an open POP3 connection is dropped; an IMAP or maildir one is reused.
    if (m_connection && m_connection->isPop3) {
        signOff(); // a POP3 session never sees what other programs have done since it began
    }
    bool gone = false;
    const QString error = withStore([&](Connection& connection) {
        const auto message = messageNamed(connection, uid);
        // A missing message sets gone and returns with no error, so the call gives kGone instead
        // of the empty text of success.
        gone = !message;
        if (gone) {
            return;
        }
        const auto parsed = wholeMessage(*message, progress);
        body = bodyOf(parsed);
        // An empty folder saves nothing and leaves the attachment lists as bodyOf made them.
        if (!attachmentFolder.isEmpty()) {
            const ReceivedAttachments::SavedFiles saved =
                ReceivedAttachments::saveAll(attachmentFolder, attachedFilesOf(parsed));
            body.attachments = saved.paths;
            body.attachmentErrors = saved.errors;
        }
    });
    return gone ? kGone : error;
}

std::shared_ptr<vmime::message> MailService::wholeMessage(vmime::net::message& message, const Progress& progress)
{
    ReadProgress listener(progress, [this] { throwIfCancelled(); });
    std::ostringstream raw;
    vmime::utility::outputStreamAdapter out(raw);
    // The message is copied whole into memory and then parsed from that copy.
    message.extract(out, &listener);
    auto parsed = vmime::make_shared<vmime::message>();
    parsed->parse(raw.str());
    return parsed;
}

QString MailService::deleteMessage(const QString& uid)
{
    // A fresh session sees what other programs have done since the listing.
    signOff();
    bool gone = false;
    const QString error = withStore([&](Connection& connection) {
        const auto message = messageNamed(connection, uid);
        gone = !message;
        if (gone) {
            return;
        }
        // IMAP deletes by UID; the other schemes delete by the place that the UID search just
        // found.
        connection.inbox->deleteMessages(connection.isImap ? vmime::net::messageSet::byUID(message->getUID())
                                                           : vmime::net::messageSet::byNumber(message->getNumber()));
        // POP3 gets no expunge here; its deletion is carried out when signOff closes the inbox.
        if (!connection.isPop3) {
            connection.inbox->expunge();
        }
    });
    // This runs after success and after failure alike, so a POP3 deletion is committed before the
    // call returns.
    signOff(); // POP3 deletes at the end of the session
    return gone ? kGone : error;
}

QString MailService::send(const std::vector<OutgoingMessage>& messages, int& sent, const Progress& progress)
{
    sent = 0;
    // Every message is checked before any connection is made, so one bad message means none is
    // sent.
    for (const OutgoingMessage& message : messages) {
        const QString problem = checkOutgoing(message);
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    const QString problem = checkMailUrl(m_settings.transportUrl, true);
    if (!problem.isEmpty()) {
        return problem;
    }
    return guarded([&] {
        // Sending uses its own session and transport, apart from the store's Connection, and both
        // end with this call; a failure still goes through guarded, which also signs off from the
        // store.
        const auto session = vmime::net::session::create();
        const auto transport = transportFor(*session, m_settings, m_password, m_extraAuthorities, m_cancelled);
        transport->connect();
        for (const OutgoingMessage& message : messages) {
            throwIfCancelled();
            transport->send(buildMessage(message));
            // sent grows only after the transport has taken a message, so after a failure it
            // counts the ones before it.
            ++sent;
            if (progress) {
                progress(sent, static_cast<qint64>(messages.size()));
            }
        }
        transport->disconnect();
    });
}
