#include "core/mail/VmimeConnect.h"

#include <vmime/platforms/posix/posixHandler.hpp>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <mutex>

namespace {

const QString kSystemAuthorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
constexpr int kSilenceLimitMs = 60000; // a server silent this long is given up

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Every certificate of a PEM bundle.
void addCertificates(const QString& pemFile, std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>>& into)
{
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray begin("-----BEGIN CERTIFICATE-----");
    const QByteArray bundle = file.readAll();
    for (qsizetype start = bundle.indexOf(begin); start >= 0;) {
        const qsizetype next = bundle.indexOf(begin, start + begin.size());
        const QByteArray one = bundle.mid(start, next < 0 ? -1 : next - start);
        auto certificate = vmime::security::cert::X509Certificate::import(
            reinterpret_cast<const vmime::byte_t*>(one.constData()), static_cast<size_t>(one.size()));
        if (certificate) {
            into.push_back(certificate);
        }
        start = next;
    }
}

std::shared_ptr<vmime::security::cert::certificateVerifier> verifierFor(const QStringList& extraAuthorities)
{
    static std::mutex lock;
    static std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> system;
    std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> authorities;
    {
        const std::lock_guard guard(lock);
        if (system.empty()) {
            addCertificates(kSystemAuthorities, system);
        }
        authorities = system;
    }
    for (const QString& file : extraAuthorities) {
        addCertificates(file, authorities);
    }
    auto verifier = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    verifier->setX509RootCAs(authorities);
    return verifier;
}

// Gives up when the server stays silent too long or the user cancels.
class CancellableTimeout : public vmime::net::timeoutHandler
{
public:
    explicit CancellableTimeout(const std::atomic<bool>& cancelled)
        : m_cancelled(cancelled)
    {
    }
    bool isTimeOut() override { return m_cancelled || m_silence.hasExpired(); }
    void resetTimeOut() override { m_silence.setRemainingTime(kSilenceLimitMs); }
    bool handleTimeOut() override { return false; }

private:
    const std::atomic<bool>& m_cancelled;
    QDeadlineTimer m_silence{kSilenceLimitMs};
};

class CancellableTimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    explicit CancellableTimeoutFactory(const std::atomic<bool>& cancelled)
        : m_cancelled(cancelled)
    {
    }
    std::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return vmime::make_shared<CancellableTimeout>(m_cancelled);
    }

private:
    const std::atomic<bool>& m_cancelled;
};

bool offersStartTls(const QString& scheme)
{
    return scheme == u"imap" || scheme == u"pop3" || scheme == u"smtp";
}

} // namespace

void initVmime()
{
    static std::once_flag once;
    std::call_once(once, [] { vmime::platform::setHandler<vmime::platforms::posix::posixHandler>(); });
}

MaildirPlace maildirPlace(const QUrl& url)
{
    const QDir named(url.path());
    if (!named.exists(QStringLiteral("cur")) || !named.exists(QStringLiteral("new"))) {
        return {named.absolutePath(), {}};
    }
    QDir parent = named;
    parent.cdUp();
    return {parent.absolutePath(), named.dirName()};
}

vmime::utility::url vmimeUrl(const QUrl& url)
{
    if (url.scheme() == u"maildir") {
        return vmime::utility::url("maildir", "localhost", vmime::utility::url::UNSPECIFIED_PORT,
                                   utf8(maildirPlace(url).root));
    }
    return vmime::utility::url(utf8(url.scheme()), utf8(url.host()),
                               url.port() > 0 ? static_cast<vmime::port_t>(url.port())
                                              : vmime::utility::url::UNSPECIFIED_PORT);
}

void configureService(vmime::net::service& service, const QUrl& url, const QString& password,
                      const QStringList& extraAuthorities, const std::atomic<bool>& cancelled)
{
    if (!url.userName().isEmpty()) {
        service.setProperty("auth.username", utf8(url.userName()));
        service.setProperty("auth.password", utf8(url.password().isEmpty() ? password : url.password()));
        service.setProperty("options.need-authentication", true);
    }
    if (offersStartTls(url.scheme())) {
        service.setProperty("connection.tls", true);
    }
    service.setCertificateVerifier(verifierFor(extraAuthorities));
    service.setTimeoutHandlerFactory(vmime::make_shared<CancellableTimeoutFactory>(cancelled));
}
