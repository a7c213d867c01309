#include "core/mail/VmimeConnect.h"

#include "core/mail/CertificateCheck.h"

#include <vmime/platforms/posix/posixHandler.hpp>

#include <QDeadlineTimer>
#include <QDir>

#include <mutex>

namespace {

constexpr int kSilenceLimitMs = 60000; // a server silent this long is given up

std::string utf8(const QString& text)
{
    return text.toStdString();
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

// The vmime scheme of a server URL reached with SECURITY: SSL/TLS takes the secure twin (imaps, pop3s, smtps),
// the others the plain scheme.
std::string schemeFor(const QUrl& url, MailSecurity security)
{
    const QString scheme = url.scheme();
    if (!hasConnectionSecurity(url.toString())) {
        return utf8(scheme);
    }
    const QString plain = scheme.endsWith(u's') ? scheme.chopped(1) : scheme;
    return utf8(security == MailSecurity::SslTls ? plain + u's' : plain);
}

// The vmime URL for a mail URL; a maildir URL names a folder on this machine.
vmime::utility::url vmimeUrl(const QUrl& url, MailSecurity security)
{
    if (url.scheme() == u"maildir") {
        return vmime::utility::url("maildir", "localhost", vmime::utility::url::UNSPECIFIED_PORT,
                                   utf8(maildirPlace(url).root));
    }
    return vmime::utility::url(schemeFor(url, security), utf8(url.host(QUrl::EncodeUnicode)),
                               url.port() > 0 ? static_cast<vmime::port_t>(url.port())
                                              : vmime::utility::url::UNSPECIFIED_PORT);
}

// Sets the service's user and password (PASSWORD when the URL leaves it out), STARTTLS when SECURITY asks for
// it (required: a server that refuses it is left before the password goes out), the certificate check and
// the timeout handler watching CANCELLED.
void configureService(vmime::net::service& service, const QUrl& url, MailSecurity security, const QString& password,
                      const QStringList& authorities, const std::atomic<bool>& cancelled)
{
    if (!url.userName().isEmpty()) {
        service.setProperty("auth.username", utf8(url.userName()));
        service.setProperty("auth.password", utf8(url.password().isEmpty() ? password : url.password()));
        service.setProperty("options.need-authentication", true);
    }
    if (hasConnectionSecurity(url.toString())) {
        const bool startTls = security == MailSecurity::StartTls;
        service.setProperty("connection.tls", startTls);
        service.setProperty("connection.tls.required", startTls);
    }
    service.setCertificateVerifier(vmime::make_shared<CertificateCheck>(authorities, url.host(QUrl::EncodeUnicode)));
    service.setTimeoutHandlerFactory(vmime::make_shared<CancellableTimeoutFactory>(cancelled));
}

// The caller's authorities and the settings' CA file.
QStringList authoritiesFor(const MailSettings& settings, const QStringList& extraAuthorities)
{
    QStringList authorities = extraAuthorities;
    if (!settings.caFile.trimmed().isEmpty()) {
        authorities << settings.caFile.trimmed();
    }
    return authorities;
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

std::shared_ptr<vmime::net::store> storeFor(vmime::net::session& session, const MailSettings& settings,
                                            const QString& password, const QStringList& extraAuthorities,
                                            const std::atomic<bool>& cancelled)
{
    const QUrl url(settings.storeUrl.trimmed());
    auto store = session.getStore(vmimeUrl(url, settings.storeSecurity));
    configureService(*store, url, settings.storeSecurity, password, authoritiesFor(settings, extraAuthorities),
                     cancelled);
    return store;
}

std::shared_ptr<vmime::net::transport> transportFor(vmime::net::session& session, const MailSettings& settings,
                                                    const QString& password, const QStringList& extraAuthorities,
                                                    const std::atomic<bool>& cancelled)
{
    const QUrl url(settings.transportUrl.trimmed());
    auto transport = session.getTransport(vmimeUrl(url, settings.transportSecurity));
    configureService(*transport, url, settings.transportSecurity, password, authoritiesFor(settings, extraAuthorities),
                     cancelled);
    return transport;
}
