#include "core/mail/MailSettings.h"

#include "core/state/SideFile.h"

#include <QDir>
#include <QUrl>

namespace {

const QStringList kStoreSchemes{"maildir", "imap", "imaps", "pop3", "pop3s"};
const QStringList kTransportSchemes{"smtp", "smtps", "sendmail"};

QString settingsPath(const QString& programFolder)
{
    return programFolder + u'/' + kMailSettingsFile;
}

} // namespace

MailSettings loadMailSettings(const QString& programFolder)
{
    std::optional<SideFileReader> reader = SideFileReader::open(settingsPath(programFolder));
    if (!reader) {
        return {};
    }
    MailSettings settings;
    settings.storeUrl = reader->readLine().trimmed();
    settings.transportUrl = reader->readLine().trimmed();
    return settings;
}

QString saveMailSettings(const QString& programFolder, const MailSettings& settings)
{
    return writeSideFile(settingsPath(programFolder),
                         {withoutPassword(settings.storeUrl), withoutPassword(settings.transportUrl)});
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

QString withoutPassword(const QString& url)
{
    QUrl parsed(url.trimmed());
    if (parsed.password().isEmpty()) {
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
