#pragma once

#include <QString>

// Where the e-mail window fetches and sends mail: a message store and a transport, each named by a URL
// ("imaps://ann@mail.example.com", "maildir:///home/ann/Maildir", "smtp://ann@mail.example.com:587").
// Kept in MailSet.Ini beside the database, one URL a line; a password is never written there.
struct MailSettings
{
    QString storeUrl;
    QString transportUrl;
};

inline const QString kMailSettingsFile = QStringLiteral("MailSet.Ini");

// Reads FOLDER/MailSet.Ini; a missing file gives empty settings.
MailSettings loadMailSettings(const QString& programFolder);

// Writes FOLDER/MailSet.Ini with the passwords left out of the URLs. Returns an error text, empty on success.
QString saveMailSettings(const QString& programFolder, const MailSettings& settings);

// Why URL cannot name a message store (or, with TRANSPORT, a transport); empty when it can.
QString checkMailUrl(const QString& url, bool transport);

// URL without the password it may carry.
QString withoutPassword(const QString& url);

// Whether signing on with URL needs a password that the URL leaves out: it names a user but no password.
bool needsPassword(const QString& url);
