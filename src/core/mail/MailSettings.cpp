/*
 * Reads, writes and checks the mail settings. They are kept as five lines in the program folder:
 * the store URL, the transport URL, the two security captions and the CA file, with passwords
 * removed from both URLs. The checks give the text the window shows, or an empty text. The
 * security helpers map between captions and MailSecurity, and choose from the URL's scheme when no
 * caption applies.
 */
#include "core/mail/MailSettings.h"

#include "core/state/SideFile.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

const QStringList kStoreSchemes{"maildir", "imap", "imaps", "pop3", "pop3s"};
const QStringList kTransportSchemes{"smtp", "smtps", "sendmail"};

QString settingsPath(const QString& programFolder)
{
    return programFolder + u'/' + kMailSettingsFile;
}

MailSecurity securityOrDefault(const QString& caption, const QString& url)
{
    // A caption that is missing, or that names no security, falls back to what the URL's scheme
    // suggests.
    return securityOfCaption(caption).value_or(defaultSecurity(url));
}

} // namespace

QString securityCaption(MailSecurity security)
{
    switch (security) {
    case MailSecurity::SslTls:
        return QStringLiteral("SSL/TLS");
    case MailSecurity::StartTls:
        return QStringLiteral("STARTTLS");
    case MailSecurity::None:
        break;
    }
    // None, and any value outside the three, gives "None".
    return QStringLiteral("None");
}

std::optional<MailSecurity> securityOfCaption(const QString& caption)
{
    for (const MailSecurity security : {MailSecurity::SslTls, MailSecurity::StartTls, MailSecurity::None}) {
        // The match is exact and case-sensitive, so "starttls" matches no security.
        if (caption == securityCaption(security)) {
            return security;
        }
    }
    return std::nullopt;
}

MailSecurity defaultSecurity(const QString& url)
{
    const QString scheme = QUrl(url.trimmed()).scheme();
    if (scheme == u"imaps" || scheme == u"pop3s" || scheme == u"smtps") {
        return MailSecurity::SslTls;
    }
    return hasConnectionSecurity(url) ? MailSecurity::StartTls : MailSecurity::None;
}

bool hasConnectionSecurity(const QString& url)
{
    const QString scheme = QUrl(url.trimmed()).scheme();
    return scheme != u"maildir" && scheme != u"sendmail";
}

MailSettings loadMailSettings(const QString& programFolder)
{
    std::optional<SideFileReader> reader = SideFileReader::open(settingsPath(programFolder));
    if (!reader) {
        // With no settings file, every field keeps its default.
        return {};
    }
    MailSettings settings;
    // The lines are read in the order that saveMailSettings writes them.
    settings.storeUrl = reader->readLine().trimmed();
    settings.transportUrl = reader->readLine().trimmed();
    settings.storeSecurity = securityOrDefault(reader->readLine().trimmed(), settings.storeUrl);
    settings.transportSecurity = securityOrDefault(reader->readLine().trimmed(), settings.transportUrl);
    settings.caFile = reader->readLine().trimmed();
    return settings;
}

QString saveMailSettings(const QString& programFolder, const MailSettings& settings)
{
    return writeSideFile(settingsPath(programFolder),
                         {withoutPassword(settings.storeUrl), withoutPassword(settings.transportUrl),
                          securityCaption(settings.storeSecurity), securityCaption(settings.transportSecurity),
                          settings.caFile.trimmed()});
}

QString checkMailUrl(const QString& url, bool transport)
{
    const QStringList& schemes = transport ? kTransportSchemes : kStoreSchemes;
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (url.trimmed().isEmpty() || !parsed.isValid() || !schemes.contains(parsed.scheme())) {
        return QStringLiteral("The %1 must be a URL beginning %2. ")
            .arg(transport ? QStringLiteral("Send Server") : QStringLiteral("Receive Server"),
                 schemes.join(QStringLiteral("://, ")) + QStringLiteral("://"));
    }
    const bool local = parsed.scheme() == u"maildir" || parsed.scheme() == u"sendmail";
    if (!local && parsed.host().isEmpty()) {
        return QStringLiteral("The URL %1 names no server. ").arg(withoutPassword(url));
    }
    return {};
}

QString checkCaFile(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("The CA File %1 cannot be read: %2. ").arg(trimmed, file.errorString());
    }
    // The whole file is read and only the marker is looked for; no certificate is parsed here.
    if (!file.readAll().contains("-----BEGIN CERTIFICATE-----")) {
        return QStringLiteral("The CA File %1 holds no certificate: it must be a PEM file, whose certificates "
                              "begin with -----BEGIN CERTIFICATE-----. ")
            .arg(trimmed);
    }
    return {};
}

bool isLocalServer(const QString& url)
{
    const QString host = QUrl(url.trimmed()).host().toLower();
    // The host is lowered first, so "LocalHost" counts.
    return host == u"127.0.0.1" || host == u"::1" || host == u"localhost";
}

QString withoutPassword(const QString& url)
{
    QUrl parsed(url.trimmed());
    if (parsed.password().isEmpty()) {
        // A URL without a password comes back as given, only trimmed, rather than rewritten by
        // QUrl.
        return url.trimmed();
    }
    parsed.setPassword({});
    return parsed.toString();
}

bool needsPassword(const QString& url)
{
    const QUrl parsed(url.trimmed());
    return !parsed.userName().isEmpty() && parsed.password().isEmpty();
}
