#include "HostileServers.h"
#include "MailServers.h"
#include "core/mail/MailService.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(MailSecurity)

// The mail service where the network is hostile: a server with a forged certificate chain, a certificate
// made out to another name, a man in the middle who strips STARTTLS, and the authorities that decide what
// is trusted. A refused connection gives nothing away: no password, no mail.
class TestMailSecurity : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailServers> servers;

    static QString fetch(MailService& service)
    {
        Listing listing;
        return service.fetchEnvelopes(listing);
    }

    static QString sendOne(MailService& service)
    {
        int sent = 0;
        return service.send({{"me@example.com", "ann@example.com", "Ann", "Hi", "Text", {}}}, sent);
    }

    // Fetches when URL names a store, sends one message when it names a transport.
    static QString signOn(const QString& url, MailSecurity security, const QStringList& authorities,
                          const QString& caFile = {})
    {
        const bool transport = url.startsWith("smtp");
        MailSettings settings{transport ? QString() : url, transport ? url : QString()};
        (transport ? settings.transportSecurity : settings.storeSecurity) = security;
        settings.caFile = caFile;
        MailService service;
        service.setSettings(settings);
        service.setExtraCertificateAuthorities(authorities);
        return transport ? sendOne(service) : fetch(service);
    }

    QString urlOf(const QString& scheme, int port, const QString& host = "127.0.0.1") const
    {
        return QStringLiteral("%1://%2:%3@%4:%5")
            .arg(scheme, MailServers::user(), MailServers::password(), host)
            .arg(port);
    }

    // Sets the environment variable NAME, or removes it when VALUE is empty.
    static void setEnvironment(const char* name, const QByteArray& value)
    {
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }

    static bool asksToSignOn(const QByteArray& sent)
    {
        const QByteArray upper = sent.toUpper();
        return upper.contains("AUTH") || upper.contains("LOGIN") || upper.contains("USER ") || upper.contains("PASS ");
    }

private slots:
    void init()
    {
        servers = std::make_unique<MailServers>();
        QVERIFY2(servers->error().isEmpty(), qPrintable(servers->error()));
    }

    void cleanup() { servers.reset(); }

    // The forged chain names the trusted authority as the issuer of a certificate that another key signed. Only
    // a client that trusts that other key signs on, and so gives the password to the server.
    void aForgedChainIsRefusedBeforeThePasswordGoesOut_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("startTls");
        QTest::addColumn<bool>("trustTheForger");
        QTest::newRow("imaps") << "imap" << false << false;
        QTest::newRow("imap with STARTTLS") << "imap" << true << false;
        QTest::newRow("smtps") << "smtp" << false << false;
        QTest::newRow("smtp with STARTTLS") << "smtp" << true << false;
        QTest::newRow("imaps, the forger trusted") << "imap" << false << true;
        QTest::newRow("smtp with STARTTLS, the forger trusted") << "smtp" << true << true;
    }
    void aForgedChainIsRefusedBeforeThePasswordGoesOut()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, startTls);
        QFETCH(bool, trustTheForger);
        ForgedChainServer forged(protocol, startTls);
        QVERIFY2(forged.error().isEmpty(), qPrintable(forged.error()));
        const QString url = urlOf(startTls ? protocol : protocol + "s", forged.port());
        const QString error = signOn(url, startTls ? MailSecurity::StartTls : MailSecurity::SslTls,
                                     {trustTheForger ? forged.forgerFile() : forged.caFile()});
        if (trustTheForger) {
            QVERIFY2(givesAwayPassword(forged.received(), MailServers::password()), forged.received().constData());
            return;
        }
        QVERIFY2(!asksToSignOn(forged.received()), forged.received().constData());
        QVERIFY(!givesAwayPassword(forged.received(), MailServers::password()));
        QVERIFY2(error.startsWith("The mail server's certificate could not be verified, so the connection was refused"),
                 qPrintable(error));
        QVERIFY2(error.contains("CA File on the Email Settings page of the Options"), qPrintable(error));
    }

    // The test servers' certificate names 127.0.0.1 only.
    void aCertificateForAnotherNameIsRefused_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<MailSecurity>("security");
        QTest::newRow("imaps") << "imaps" << MailSecurity::SslTls;
        QTest::newRow("imap with STARTTLS") << "imap" << MailSecurity::StartTls;
        QTest::newRow("pop3s") << "pop3s" << MailSecurity::SslTls;
        QTest::newRow("smtps") << "smtps" << MailSecurity::SslTls;
    }
    void aCertificateForAnotherNameIsRefused()
    {
        QFETCH(QString, scheme);
        QFETCH(MailSecurity, security);
        const QString error = signOn(urlOf(scheme, servers->port(scheme), "localhost"), security, {servers->caFile()});
        QVERIFY2(error.startsWith("The mail server's certificate could not be verified: it is made out to another "
                                  "server name"),
                 qPrintable(error));
        QVERIFY(servers->messages().isEmpty());
    }

    // A man in the middle hides STARTTLS and refuses it. Required, it ends the connection before the password
    // or a message goes out; only a user who chose None (here, for a server on this machine) signs on in clear.
    void aServerThatRefusesStartTlsGetsNothing_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<MailSecurity>("security");
        QTest::addColumn<bool>("refused");
        for (const char* scheme : {"imap", "pop3", "smtp"}) {
            QTest::addRow("%s, STARTTLS", scheme) << QString(scheme) << MailSecurity::StartTls << true;
            QTest::addRow("%s, None chosen", scheme) << QString(scheme) << MailSecurity::None << false;
        }
    }
    void aServerThatRefusesStartTlsGetsNothing()
    {
        QFETCH(QString, scheme);
        QFETCH(MailSecurity, security);
        QFETCH(bool, refused);
        StartTlsStripper relay(scheme, servers->port(scheme));
        QVERIFY2(relay.error().isEmpty(), qPrintable(relay.error()));
        const QString error = signOn(urlOf(scheme, relay.port()), security, {servers->caFile()});
        const QByteArray sent = relay.received();
        if (!refused) {
            QCOMPARE(error, QString());
            QVERIFY(givesAwayPassword(sent, MailServers::password()));
            QCOMPARE(servers->messages().size(), scheme == u"smtp" ? 1 : 0);
            return;
        }
        QVERIFY2(error.startsWith("The mail server refused to secure the connection with STARTTLS, so it was ended "
                                  "before the password or any mail was sent."),
                 qPrintable(error));
        QVERIFY(sent.toUpper().contains(scheme == u"pop3" ? "STLS" : "STARTTLS")); // it was asked, and refused
        QVERIFY2(!asksToSignOn(sent), sent.constData());
        QVERIFY(!givesAwayPassword(sent, MailServers::password()));
        QVERIFY(!sent.toUpper().contains("MAIL FROM"));
        QVERIFY(!sent.toUpper().contains("DATA"));
        QVERIFY(servers->messages().isEmpty());
    }

    // Settings that differ only in their security are new settings: the next call goes by them.
    void aChangedSecurityTakesEffect()
    {
        StartTlsStripper relay("imap", servers->port("imap"));
        QVERIFY2(relay.error().isEmpty(), qPrintable(relay.error()));
        MailSettings settings{urlOf("imap", relay.port()), {}, MailSecurity::None};
        MailService service;
        service.setSettings(settings);
        QCOMPARE(fetch(service), QString());
        settings.storeSecurity = MailSecurity::StartTls;
        service.setSettings(settings);
        QVERIFY(!service.isSignedOn());
        const QString error = fetch(service);
        QVERIFY2(error.startsWith("The mail server refused to secure the connection with STARTTLS"), qPrintable(error));
    }

    // The authorities trusted: the system's (GnuTLS's store, or what SSL_CERT_FILE and SSL_CERT_DIR name), those
    // the caller adds and the CA file of the settings.
    void theAuthoritiesComeFromTheSystemAndTheCaFile_data()
    {
        QTest::addColumn<QString>("certFile");
        QTest::addColumn<QString>("certDir");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("message");
        const QString refused = "The mail server's certificate could not be verified, so the connection was refused";
        QTest::newRow("the system's store") << ""
                                            << ""
                                            << "" << refused;
        QTest::newRow("SSL_CERT_FILE") << "%ca"
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("SSL_CERT_DIR") << ""
                                      << "%folder"
                                      << ""
                                      << "";
        QTest::newRow("SSL_CERT_FILE without the authority") << "%empty"
                                                             << ""
                                                             << "" << refused;
        QTest::newRow("CA file") << ""
                                 << ""
                                 << "%ca"
                                 << "";
        QTest::newRow("CA file that is not there") << ""
                                                   << ""
                                                   << "%missing" << refused;
    }
    void theAuthoritiesComeFromTheSystemAndTheCaFile()
    {
        QFETCH(QString, certFile);
        QFETCH(QString, certDir);
        QFETCH(QString, caFile);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(servers->caFile(), folder.filePath("test-ca.pem")));
        QFile(folder.filePath("empty.pem")).open(QIODevice::WriteOnly);
        const auto place = [&](QString value) {
            value.replace("%ca", servers->caFile());
            value.replace("%folder", folder.path());
            value.replace("%empty", folder.filePath("empty.pem"));
            return value.replace("%missing", folder.filePath("missing.pem"));
        };
        const QByteArray oldFile = qgetenv("SSL_CERT_FILE");
        const QByteArray oldDir = qgetenv("SSL_CERT_DIR");
        const auto restore = qScopeGuard([&] {
            setEnvironment("SSL_CERT_FILE", oldFile);
            setEnvironment("SSL_CERT_DIR", oldDir);
        });
        setEnvironment("SSL_CERT_FILE", place(certFile).toLocal8Bit());
        setEnvironment("SSL_CERT_DIR", place(certDir).toLocal8Bit());
        for (const char* scheme : {"imaps", "smtps"}) {
            const QString error = signOn(urlOf(scheme, servers->port(scheme)), MailSecurity::SslTls, {}, place(caFile));
            QVERIFY2(message.isEmpty() ? error.isEmpty() : error.startsWith(message), qPrintable(error));
            if (caFile == u"%missing") {
                QVERIFY2(error.contains(place(caFile)), qPrintable(error));
            }
        }
    }

    // The security decides how the server is reached, whatever the URL's scheme: SSL/TLS from the first byte, or
    // STARTTLS on the plain port.
    void theSecurityDecidesHowTheServerIsReached_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("port");
        QTest::addColumn<MailSecurity>("security");
        QTest::newRow("imap URL, SSL/TLS") << "imap"
                                           << "imaps" << MailSecurity::SslTls;
        QTest::newRow("imaps URL, STARTTLS") << "imaps"
                                             << "imap" << MailSecurity::StartTls;
        QTest::newRow("pop3 URL, SSL/TLS") << "pop3"
                                           << "pop3s" << MailSecurity::SslTls;
        QTest::newRow("smtp URL, SSL/TLS") << "smtp"
                                           << "smtps" << MailSecurity::SslTls;
        QTest::newRow("smtps URL, STARTTLS") << "smtps"
                                             << "smtp" << MailSecurity::StartTls;
    }
    void theSecurityDecidesHowTheServerIsReached()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, port);
        QFETCH(MailSecurity, security);
        QCOMPARE(signOn(urlOf(scheme, servers->port(port)), security, {servers->caFile()}), QString());
    }
};

QTEST_GUILESS_MAIN(TestMailSecurity)
#include "tst_mail_security.moc"
