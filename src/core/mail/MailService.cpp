#include "core/mail/MailService.h"

#include "core/mail/MailErrors.h"
#include "core/mail/ReceivedAttachments.h"
#include "core/mail/VmimeConnect.h"
#include "core/mail/VmimeMessages.h"

#include <QUrl>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kEnvelopesPerFetch = 500; // between two looks at the cancel flag and two progress reports

// The store's inbox; a maildir URL may name the inbox's own folder.
std::shared_ptr<vmime::net::folder> inboxOf(vmime::net::store& store, const QUrl& url)
{
    if (url.scheme() == u"maildir" && !maildirPlace(url).folder.isEmpty()) {
        return store.getRootFolder()->getFolder(vmime::net::folder::path::component(
            maildirPlace(url).folder.toStdString(), vmime::charset(vmime::charsets::UTF_8)));
    }
    return store.getDefaultFolder();
}

// A maildir keeps no order; the names of its files begin with their delivery time, so they give one.
void sortByFileName(std::vector<Envelope>& envelopes, const std::vector<std::string>& names)
{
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
    bool keepsFlags = false;
    bool isPop3 = false;
    bool isMaildir = false;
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
    if (settings.storeUrl != m_settings.storeUrl || settings.transportUrl != m_settings.transportUrl) {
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
    m_extraAuthorities = pemFiles;
}

bool MailService::isSignedOn() const
{
    return m_connection && m_connection->store->isConnected();
}

template <typename Work> QString MailService::guarded(const Work& work)
{
    m_cancelled = false;
    try {
        work();
        return {};
    } catch (...) {
        const QString text = describeMailFailure(std::current_exception(), m_cancelled);
        signOff(); // the connection's state is unknown after a failure
        return text;
    }
}

template <typename Work> QString MailService::withStore(const Work& work)
{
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
    const QUrl url(m_settings.storeUrl.trimmed());
    auto connection = std::make_unique<Connection>();
    connection->session = vmime::net::session::create();
    connection->store = connection->session->getStore(vmimeUrl(url));
    configureService(*connection->store, url, m_password, m_extraAuthorities, m_cancelled);
    connection->store->connect();
    connection->inbox = inboxOf(*connection->store, url);
    connection->inbox->open(vmime::net::folder::MODE_READ_WRITE);
    connection->keepsFlags = connection->inbox->getFetchCapabilities() & vmime::net::fetchAttributes::FLAGS;
    connection->isPop3 = url.scheme().startsWith(u"pop3");
    connection->isMaildir = url.scheme() == u"maildir";
    m_connection = std::move(connection);
}

void MailService::signOff()
{
    if (!m_connection) {
        return;
    }
    try {
        if (m_connection->inbox->isOpen()) {
            m_connection->inbox->close(m_connection->isPop3);
        }
        if (m_connection->store->isConnected()) {
            m_connection->store->disconnect();
        }
    } catch (const vmime::exception&) {
        // Signing off from a connection that already broke: nothing is left to end.
    }
    m_connection.reset();
}

QString MailService::fetchEnvelopes(std::vector<Envelope>& envelopes, const Progress& progress)
{
    envelopes.clear();
    // A fresh session sees the mail that came since the last one (a POP3 session never does), and the
    // numbers of the messages it lists hold until the next fetch.
    signOff();
    return withStore([&](Connection& connection) {
        vmime::net::fetchAttributes wanted(vmime::net::fetchAttributes::ENVELOPE);
        if (connection.keepsFlags) {
            wanted.add(vmime::net::fetchAttributes::FLAGS);
        }
        if (connection.isMaildir) {
            wanted.add(vmime::net::fetchAttributes::UID);
        }
        std::vector<std::string> fileNames;
        const auto total = static_cast<int>(connection.inbox->getMessageCount());
        envelopes.reserve(static_cast<size_t>(total));
        for (int first = 1; first <= total; first += kEnvelopesPerFetch) {
            if (m_cancelled) {
                throw vmime::exceptions::operation_cancelled();
            }
            const int last = std::min(total, first + kEnvelopesPerFetch - 1);
            auto messages = connection.inbox->getMessages(
                vmime::net::messageSet::byNumber(static_cast<size_t>(first), static_cast<size_t>(last)));
            connection.inbox->fetchMessages(messages, wanted);
            for (const auto& message : messages) {
                envelopes.push_back(envelopeOf(*message, connection.keepsFlags));
                if (connection.isMaildir) {
                    fileNames.push_back(message->getUID());
                }
            }
            if (progress) {
                progress(last, total);
            }
        }
        if (connection.isMaildir) {
            sortByFileName(envelopes, fileNames);
        }
    });
}

QString MailService::readMessage(int number, MessageBody& body, const QString& attachmentFolder)
{
    return withStore([&](Connection& connection) {
        // The parsed message reads its parts through the fetched one, which must outlive it.
        const auto message = connection.inbox->getMessage(static_cast<size_t>(number));
        const auto parsed = message->getParsedMessage();
        body = bodyOf(parsed);
        if (attachmentFolder.isEmpty()) {
            return;
        }
        for (const AttachedFile& file : attachedFilesOf(parsed)) {
            const ReceivedAttachments::Saved saved = ReceivedAttachments::save(attachmentFolder, file.name, file.bytes);
            if (!saved.error.isEmpty()) {
                body.attachmentError = saved.error;
                return;
            }
            body.attachments << saved.path;
        }
    });
}

QString MailService::deleteMessage(int number)
{
    const QString error = withStore([&](Connection& connection) {
        connection.inbox->deleteMessages(vmime::net::messageSet::byNumber(static_cast<size_t>(number)));
        if (!connection.isPop3) {
            connection.inbox->expunge();
        }
    });
    signOff(); // POP3 deletes at the end of the session; IMAP renumbers the messages after the deleted one
    return error;
}

QString MailService::send(const std::vector<OutgoingMessage>& messages, int& sent)
{
    sent = 0;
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
        const QUrl url(m_settings.transportUrl.trimmed());
        const auto session = vmime::net::session::create();
        const auto transport = session->getTransport(vmimeUrl(url));
        configureService(*transport, url, m_password, m_extraAuthorities, m_cancelled);
        transport->connect();
        for (const OutgoingMessage& message : messages) {
            transport->send(buildMessage(message));
            ++sent;
        }
        transport->disconnect();
    });
}
