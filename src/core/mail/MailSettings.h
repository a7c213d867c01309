#pragma once

#include <QString>

#include <optional>

// How the connection to a mail server is protected, as mail programs offer it: TLS from the first byte
// (SSL/TLS), a plain connection that must turn to TLS before anything else is said (STARTTLS), or none.
enum class MailSecurity {
    SslTls,
    StartTls,
    None,
};

// "SSL/TLS", "STARTTLS" or "None": the options' captions, and how MailSet.Ini keeps the choice.
QString securityCaption(MailSecurity security);
// The security of CAPTION; none when CAPTION names none.
std::optional<MailSecurity> securityOfCaption(const QString& caption);
// The security URL's scheme stands for until the user picks one: SSL/TLS for imaps, pop3s and smtps, None
// for maildir and sendmail (which reach no server), STARTTLS for the others.
MailSecurity defaultSecurity(const QString& url);

// Where the e-mail window fetches and sends mail: a message store and a transport, each named by a URL
// ("imaps://ann@mail.example.com", "maildir:///home/ann/Maildir", "smtp://ann@mail.example.com:587") with
// the security of its connection, and a certificate authority of the user's own.
// Kept in MailSet.Ini beside the database, one value a line: the two URLs, the two securities, the CA file.
// A password is never written there.
struct MailSettings
{
    QString storeUrl;
    QString transportUrl;
    MailSecurity storeSecurity = defaultSecurity(storeUrl);
    MailSecurity transportSecurity = defaultSecurity(transportUrl);
    // A PEM file of certificate authorities trusted besides the system's (a private authority); empty for none.
    QString caFile{};

    bool operator==(const MailSettings&) const = default;
};

inline const QString kMailSettingsFile = QStringLiteral("MailSet.Ini");

// Reads FOLDER/MailSet.Ini; a missing file gives empty settings, and a security the file leaves out (an older
// file holds only the URLs) is the default of its URL.
MailSettings loadMailSettings(const QString& programFolder);

// Writes FOLDER/MailSet.Ini with the passwords left out of the URLs. Returns an error text, empty on success.
QString saveMailSettings(const QString& programFolder, const MailSettings& settings);

// Why URL cannot name a message store (or, with TRANSPORT, a transport); empty when it can.
QString checkMailUrl(const QString& url, bool transport);

// Why PATH cannot be the CA file: a file that cannot be read or holds no PEM certificate. Empty when it can,
// and for no file.
QString checkCaFile(const QString& path);

// Whether URL reaches a server, whose connection has a security; maildir and sendmail have none.
bool hasConnectionSecurity(const QString& url);

// Whether URL names a server on this machine (127.0.0.1, ::1 or localhost), where a connection in clear
// stays on the machine.
bool isLocalServer(const QString& url);

// URL without the password it may carry.
QString withoutPassword(const QString& url);

// Whether signing on with URL needs a password that the URL leaves out: it names a user but no password.
bool needsPassword(const QString& url);
