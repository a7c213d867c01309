#include "FileBytes.h"
#include "MailServers.h"
#include "core/mail/MailService.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(OutgoingMessage)

// The mail service against real servers on 127.0.0.1: dovecot's IMAP and POP3 with and without TLS, a
// maildir on disk, and an SMTP server delivering into the same mailbox.
class TestMailService : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailServers> servers;

    // A service signed on to SCHEME of the test servers, trusting the test certificate authority.
    std::unique_ptr<MailService> serviceFor(const QString& scheme, const QString& transport = "smtp")
    {
        auto service = std::make_unique<MailService>();
        const QString store = scheme == u"maildir" ? "maildir://" + servers->maildir() : servers->url(scheme);
        service->setSettings({store, servers->url(transport)});
        service->setExtraCertificateAuthorities({servers->caFile()});
        return service;
    }

    void deliverThree()
    {
        servers->deliver(
            MailServers::composed("Ann Archer <ann@example.com>", "tester@example.com", "First", "Text one"), true);
        servers->deliver(MailServers::composed("bob@example.com", "tester@example.com", "Zweite Grüße", "Text two"));
        servers->deliver(MailServers::composed("Carl <carl@example.com>", "tester@example.com", "Third", "Text three"));
    }

    static QStringList subjectsOf(const std::vector<Envelope>& envelopes)
    {
        QStringList subjects;
        for (const Envelope& envelope : envelopes) {
            subjects << envelope.subject;
        }
        return subjects;
    }

    static void addStores()
    {
        QTest::addColumn<QString>("scheme");
        for (const char* scheme : {"imap", "imaps", "pop3", "pop3s", "maildir"}) {
            QTest::newRow(scheme) << QString::fromLatin1(scheme);
        }
    }

private slots:
    void init()
    {
        servers = std::make_unique<MailServers>();
        QVERIFY2(servers->error().isEmpty(), qPrintable(servers->error()));
    }

    void cleanup() { servers.reset(); }

    void listsEnvelopesOldestFirst_data() { addStores(); }
    void listsEnvelopesOldestFirst()
    {
        QFETCH(QString, scheme);
        deliverThree();
        auto service = serviceFor(scheme);
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        QCOMPARE(subjectsOf(envelopes), (QStringList{"First", "Zweite Grüße", "Third"}));
        QCOMPARE(envelopes[0].senderName, QString("Ann Archer"));
        QCOMPARE(envelopes[0].senderAddress, QString("ann@example.com"));
        QCOMPARE(envelopes[1].senderName, QString("bob@example.com")); // no display name: the address
        QCOMPARE(envelopes[2].date, QDateTime(QDate(2026, 12, 11), QTime(14, 30), Qt::UTC));
        const bool keepsFlags = !scheme.startsWith("pop3"); // POP3 keeps no read mark: all count as unread
        QCOMPARE(envelopes[0].unread, !keepsFlags);
        QVERIFY(envelopes[1].unread);
        QVERIFY(service->isSignedOn());
    }

    void readsTheShownMessage_data() { addStores(); }
    void readsTheShownMessage()
    {
        QFETCH(QString, scheme);
        deliverThree();
        auto service = serviceFor(scheme);
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        MessageBody body;
        QCOMPARE(service->readMessage(envelopes[1].uid, body), QString());
        QCOMPARE(body.senderAddress, QString("bob@example.com"));
        QCOMPARE(body.recipient, QString("tester@example.com"));
        QCOMPARE(body.subject, QString("Zweite Grüße"));
        QCOMPARE(body.text, QString("Text two"));
        QCOMPARE(receivedDateText(body.date), QString("2026/12/11 09:30")); // New York time
    }

    void deletesOneMessage_data() { addStores(); }
    void deletesOneMessage()
    {
        QFETCH(QString, scheme);
        deliverThree();
        auto service = serviceFor(scheme);
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        QCOMPARE(service->deleteMessage(envelopes[1].uid), QString());
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        QCOMPARE(subjectsOf(envelopes), (QStringList{"First", "Third"}));
        QCOMPARE(servers->messages().size(), 2);
    }

    // A send over each transport, read back over IMAP and over POP3; Bob's message carries two files, saved when
    // it is read beside any of the same name already there.
    void sentMessagesArriveInTheInbox_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("store");
        QTest::newRow("smtp with STARTTLS, read over imap") << "smtp"
                                                            << "imap";
        QTest::newRow("smtps, read over pop3") << "smtps"
                                               << "pop3";
        QTest::newRow("smtp, read over imaps") << "smtp"
                                               << "imaps";
    }
    void sentMessagesArriveInTheInbox()
    {
        QFETCH(QString, transport);
        QFETCH(QString, store);
        auto service = serviceFor(store, transport);
        int sent = -1;
        QTemporaryDir files;
        writeBytes(files.filePath("Zoë's Notes.txt"), "notes\r\nin two lines\n");
        writeBytes(files.filePath("Pictures.zip"), QByteArray("PK\x03\x04\x00\xff", 6));
        const QString saved = files.filePath("Attachments");
        QVERIFY(QDir().mkpath(saved));
        writeBytes(saved + "/Pictures.zip", "an older file of the same name");
        const std::vector<OutgoingMessage> outgoing{
            {"me@example.com", "ann@example.com", "ann@example.com", "Hello Ann", "Line one\r\nLine two\r\n", {}},
            {"me@example.com",
             " bob@example.com",
             " bob@example.com",
             "Hello Bob",
             "Bob's text\r\n",
             {files.filePath("Zoë's Notes.txt"), files.filePath("Pictures.zip")}},
        };
        QCOMPARE(service->send(outgoing, sent), QString());
        QCOMPARE(sent, 2);

        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        QCOMPARE(subjectsOf(envelopes), (QStringList{"Hello Ann", "Hello Bob"}));
        QCOMPARE(envelopes[0].senderAddress, QString("me@example.com"));
        MessageBody body;
        QCOMPARE(service->readMessage(envelopes[0].uid, body), QString());
        QCOMPARE(body.text, QString("Line one\r\nLine two"));
        QCOMPARE(body.recipient, QString("ann@example.com"));
        QCOMPARE(service->readMessage(envelopes[1].uid, body, saved), QString());
        QCOMPARE(body.recipient, QString("bob@example.com"));
        QCOMPARE(body.attachments, (QStringList{saved + "/Zoë's Notes.txt", saved + "/Pictures (2).zip"}));
        QCOMPARE(readBytes(body.attachments[0]), QByteArray("notes\r\nin two lines\n"));
        QCOMPARE(readBytes(body.attachments[1]), QByteArray("PK\x03\x04\x00\xff", 6));
        QCOMPARE(service->readMessage(envelopes[1].uid, body, saved),
                 QString()); // read again: the same files, none added
        QCOMPARE(body.attachments[1], saved + "/Pictures (2).zip");
        QCOMPARE(QDir(saved).entryList(QDir::Files).size(), 3); // with the older Pictures.zip
        // The address cannot hold the blank, and no display name repeats it.
        QVERIFY(servers->messages()[1].contains("\r\nTo: bob@example.com\r\n"));
    }

    void eachFetchSeesTheMailThatCameSinceTheLast_data() { addStores(); }
    void eachFetchSeesTheMailThatCameSinceTheLast()
    {
        QFETCH(QString, scheme);
        deliverThree();
        auto service = serviceFor(scheme);
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        servers->deliver(MailServers::composed("dan@example.com", "tester@example.com", "Fourth", "Late"));
        QCOMPARE(service->fetchEnvelopes(listing), QString());
        QCOMPARE(subjectsOf(envelopes), (QStringList{"First", "Zweite Grüße", "Third", "Fourth"}));
        MessageBody body;
        QCOMPARE(service->readMessage(envelopes[3].uid, body), QString());
        QCOMPARE(body.text, QString("Late"));
    }

    void thePasswordLeftOutOfTheUrlIsAskedFor()
    {
        deliverThree();
        MailService service;
        service.setSettings({servers->url("imap", false), servers->url("smtp", false)});
        service.setExtraCertificateAuthorities({servers->caFile()});
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QVERIFY(service.fetchEnvelopes(listing).contains("refused the user name or the password"));
        service.setPassword(MailServers::password());
        QCOMPARE(service.fetchEnvelopes(listing), QString());
        QCOMPARE(envelopes.size(), size_t(3));
        int sent = 0;
        QCOMPARE(service.send({{"me@example.com", "ann@example.com", "Ann", "Hi", "Text", {}}}, sent), QString());
        QCOMPARE(sent, 1);
    }

    void failuresGiveOneClearMessage_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("trustTestAuthority");
        QTest::addColumn<QString>("message");
        const QString password = MailServers::user() + ":wrong@127.0.0.1:";
        const QString refused = "The mail server refused the user name or the password. ";
        QTest::newRow("wrong password, imap") << "imap://" + password + "%imap" << true << refused;
        QTest::newRow("wrong password, pop3s") << "pop3s://" + password + "%pop3s" << true << refused;
        QTest::newRow("server down") << "imap://tester:secret@127.0.0.1:%closed" << true
                                     << "The mail server cannot be reached";
        QTest::newRow("untrusted certificate, imaps") << "imaps://tester:secret@127.0.0.1:%imaps" << false
                                                      << "The mail server's certificate could not be verified";
        QTest::newRow("untrusted certificate, STARTTLS")
            << "imap://tester:secret@127.0.0.1:%imap" << false << "The mail server's certificate could not be verified";
        QTest::newRow("unknown scheme") << "http://127.0.0.1/" << true << "The Receive Server must be a URL";
    }
    void failuresGiveOneClearMessage()
    {
        QFETCH(QString, store);
        QFETCH(bool, trustTestAuthority);
        QFETCH(QString, message);
        for (const char* scheme : {"imaps", "imap", "pop3s"}) {
            store.replace(QStringLiteral("%") + scheme, QString::number(servers->port(scheme)));
        }
        store.replace("%closed", QString::number(MailServers::closedPort()));
        MailService service;
        service.setSettings({store, servers->url("smtp")});
        if (trustTestAuthority) {
            service.setExtraCertificateAuthorities({servers->caFile()});
        }
        deliverThree();
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        const QString error = service.fetchEnvelopes(listing);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(envelopes.empty());
        QVERIFY(!service.isSignedOn());
    }

    void sendingFailuresAreReported_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<bool>("trustTestAuthority");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "smtp://tester:wrong@127.0.0.1:%smtp" << true
                                        << "The mail server refused the user name or the password. ";
        QTest::newRow("untrusted certificate, smtps")
            << "smtps://127.0.0.1:%smtps" << false << "The mail server's certificate could not be verified";
        QTest::newRow("untrusted certificate, STARTTLS")
            << "smtp://127.0.0.1:%smtp" << false << "The mail server's certificate could not be verified";
        QTest::newRow("server down") << "smtp://127.0.0.1:%closed" << true << "The mail server cannot be reached";
        QTest::newRow("unknown scheme") << "imap://127.0.0.1:%smtp" << true << "The Send Server must be a URL";
    }
    void sendingFailuresAreReported()
    {
        QFETCH(QString, transport);
        QFETCH(bool, trustTestAuthority);
        QFETCH(QString, message);
        transport.replace("%smtps", QString::number(servers->port("smtps")));
        transport.replace("%smtp", QString::number(servers->port("smtp")));
        transport.replace("%closed", QString::number(MailServers::closedPort()));
        MailService service;
        service.setSettings({servers->url("imap"), transport});
        if (trustTestAuthority) {
            service.setExtraCertificateAuthorities({servers->caFile()});
        }
        int sent = -1;
        const QString error = service.send({{"me@example.com", "ann@example.com", "Ann", "Hi", "Text", {}}}, sent);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QCOMPARE(sent, 0);
        QVERIFY(servers->messages().isEmpty());
    }

    // A line break in a header value would let the text forge header lines, and a missing file cannot be
    // attached: nothing is sent.
    void messagesThatCannotGoAsTheyAreAreRefused_data()
    {
        QTest::addColumn<OutgoingMessage>("message");
        QTest::addColumn<QString>("reason");
        const QString lineBreak = "cannot hold a line break";
        QTest::newRow("subject")
            << OutgoingMessage{"me@example.com", "a@example.com", "a", "Hi\r\nBcc: x@evil.com", "", {}} << lineBreak;
        QTest::newRow("address")
            << OutgoingMessage{"me@example.com", "a@example.com\nBcc: x@evil.com", "a", "Hi", "", {}} << lineBreak;
        QTest::newRow("name") << OutgoingMessage{"me@example.com", "a@example.com", "a\r", "Hi", "", {}} << lineBreak;
        QTest::newRow("from") << OutgoingMessage{"me@example.com\n", "a@example.com", "a", "Hi", "", {}} << lineBreak;
        QTest::newRow("missing attachment")
            << OutgoingMessage{"me@example.com", "a@example.com", "a", "Hi", "", {"/nowhere/Report.txt"}}
            << "The attachment /nowhere/Report.txt is not a file that can be read.";
    }
    void messagesThatCannotGoAsTheyAreAreRefused()
    {
        QFETCH(OutgoingMessage, message);
        QFETCH(QString, reason);
        auto service = serviceFor("imap");
        int sent = -1;
        const std::vector<OutgoingMessage> both{{"me@example.com", "ok@example.com", "ok", "Fine", "", {}}, message};
        const QString error = service->send(both, sent);
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(sent, 0);
        QVERIFY(servers->messages().isEmpty());
    }

    void aLongFetchReportsProgressAndCanBeCancelled()
    {
        servers->deliverMany(1200);
        auto service = serviceFor("imap");
        QList<qint64> reported;
        Listing listing;
        const std::vector<Envelope>& envelopes = listing.envelopes;
        QCOMPARE(service->fetchEnvelopes(listing, [&](qint64 done, qint64 total) { reported << done << total; }),
                 QString());
        QCOMPARE(reported, (QList<qint64>{500, 1200, 1000, 1200, 1200, 1200}));
        QCOMPARE(envelopes.size(), size_t(1200));
        QCOMPARE(envelopes[1199].subject, QString("Message number 1199"));
        QCOMPARE(envelopes[3].unread, true);
        QCOMPARE(envelopes[4].unread, false);

        const QString error = service->fetchEnvelopes(listing, [&](qint64, qint64) { service->cancel(); });
        QCOMPARE(error, MailErrors::kCancelled);
        QCOMPARE(envelopes.size(), size_t(500));
    }
};

QTEST_GUILESS_MAIN(TestMailService)
#include "tst_mail_service.moc"
