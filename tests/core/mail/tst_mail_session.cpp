#include "HostileServers.h"
#include "MailServers.h"

#include "core/mail/MailService.h"
#include "core/mail/MailSession.h"

#include <QSignalSpy>
#include <QTest>

// The mail session against real servers on 127.0.0.1, without a window: one job at a time, messages named by
// the server's lasting names while another program changes the inbox, and sends that stop part-way.
class TestMailSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailServers> servers;
    std::unique_ptr<MailSession> session;

    void startSession(const QString& store, const QString& transport = QStringLiteral("smtp"))
    {
        session = std::make_unique<MailSession>();
        session->trustCertificateAuthorities({servers->caFile()});
        session->setSettings({servers->url(store), servers->url(transport)});
    }

    void deliverThree()
    {
        for (const char* subject : {"First", "Second", "Third"}) {
            servers->deliver(MailServers::composed("ann@example.com", "tester@example.com", subject,
                                                   QStringLiteral("Text of ") + subject));
        }
    }

    Listing receive()
    {
        QSignalSpy listed(session.get(), &MailSession::listed);
        [&] { QVERIFY(session->receive()); }();
        [&] { QVERIFY(listed.wait(30000)); }();
        [&] { QCOMPARE(listed.first().at(1).toString(), QString()); }();
        return listed.isEmpty() ? Listing{} : listed.first().at(0).value<Listing>();
    }

    static QString uidOf(const Listing& listing, const QString& subject)
    {
        for (const Envelope& envelope : listing.envelopes) {
            if (envelope.subject == subject) {
                return envelope.uid;
            }
        }
        return {};
    }

    // The subjects of the messages the server holds now, in delivery order.
    QStringList subjectsOnTheServer() const
    {
        QStringList subjects;
        for (const QByteArray& message : servers->messages()) {
            const qsizetype start = message.indexOf("\nSubject: ") + 10;
            subjects << QString::fromUtf8(message.mid(start, message.indexOf('\r', start) - start));
        }
        return subjects;
    }

    // Reads UID and gives back the read message's text, or the error.
    QString read(const QString& uid)
    {
        QSignalSpy read(session.get(), &MailSession::messageRead);
        [&] { QVERIFY(session->read(uid, {})); }();
        [&] { QVERIFY(read.wait(30000)); }();
        if (read.isEmpty()) {
            return {};
        }
        const QString error = read.first().at(2).toString();
        return error.isEmpty() ? read.first().at(1).value<MessageBody>().text : error;
    }

    QString remove(const QString& uid)
    {
        QSignalSpy removed(session.get(), &MailSession::removed);
        [&] { QVERIFY(session->remove(uid)); }();
        [&] { QVERIFY(removed.wait(30000)); }();
        return removed.isEmpty() ? QStringLiteral("no answer") : removed.first().at(1).toString();
    }

    static void addStores()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("imap") << "imap";
        QTest::newRow("pop3") << "pop3";
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Listing>();
        qRegisterMetaType<MessageBody>();
        qRegisterMetaType<SendOutcome>();
    }

    void init()
    {
        servers = std::make_unique<MailServers>();
        QVERIFY2(servers->error().isEmpty(), qPrintable(servers->error()));
    }

    void cleanup()
    {
        session.reset();
        servers.reset();
    }

    // A second job while one runs is refused and changes nothing; the first one ends as if alone.
    void aSecondJobIsRefusedWhileOneRuns()
    {
        deliverThree();
        startSession("imap");
        QSignalSpy listed(session.get(), &MailSession::listed);
        QSignalSpy busy(session.get(), &MailSession::busyChanged);
        QVERIFY(session->receive());
        QVERIFY(session->isBusy());
        QVERIFY(!session->receive());
        QVERIFY(!session->remove(QStringLiteral("1")));
        QVERIFY(!session->send({}));
        QVERIFY(listed.wait(30000));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().at(0).value<Listing>().envelopes.size(), size_t(3));
        QVERIFY(!session->isBusy());
        QCOMPARE(busy.size(), 2);
        QCOMPARE(subjectsOnTheServer(), (QStringList{"First", "Second", "Third"}));
    }

    // Another program deletes the first message after the listing: the second is still the one read and deleted.
    void messagesAreNamedByTheServersLastingNames_data() { addStores(); }
    void messagesAreNamedByTheServersLastingNames()
    {
        QFETCH(QString, store);
        deliverThree();
        startSession(store);
        const Listing listing = receive();
        const QString second = uidOf(listing, "Second");
        QVERIFY(!second.isEmpty());
        servers->removeMessage("First");
        QCOMPARE(read(second), QString("Text of Second"));
        QCOMPARE(remove(second), QString());
        QCOMPARE(subjectsOnTheServer(), QStringList{"Third"});
    }

    // A message another program removed since the listing is told about, and nothing else is deleted.
    void aMessageGoneSinceTheListingIsToldAndNothingIsDeleted_data() { addStores(); }
    void aMessageGoneSinceTheListingIsToldAndNothingIsDeleted()
    {
        QFETCH(QString, store);
        deliverThree();
        startSession(store);
        const Listing listing = receive();
        servers->removeMessage("Second");
        QCOMPARE(remove(uidOf(listing, "Second")), MailService::kGone);
        QCOMPARE(read(uidOf(listing, "Second")), MailService::kGone);
        QCOMPARE(subjectsOnTheServer(), (QStringList{"First", "Third"}));
        QCOMPARE(read(uidOf(listing, "Third")), QString("Text of Third"));
    }

    // Cancelled while the second recipient is being accepted: the first has the message, the others do not,
    // and the outcome says so.
    void aSendStoppedPartWayTellsHowManyWent()
    {
        startSession("imap");
        std::vector<OutgoingMessage> messages;
        for (const char* to : {"slow1@example.com", "slow2@example.com", "slow3@example.com"}) {
            messages.push_back({"me@example.com", to, to, "Part way", "Text", {}});
        }
        QSignalSpy sent(session.get(), &MailSession::sent);
        connect(session.get(), &MailSession::progress, this, [this](qint64 done, qint64 total) {
            if (done == 1 && total == 3) {
                session->cancel();
            }
        });
        QVERIFY(session->send({messages, {}, {}}));
        QVERIFY(sent.wait(30000));
        const auto outcome = sent.first().at(0).value<SendOutcome>();
        QCOMPARE(outcome.sent, 1);
        QCOMPARE(outcome.total, 3);
        QCOMPARE(outcome.error, MailErrors::kCancelled);
        QTest::qWait(1500); // a message the server took after all would be in the mailbox by now
        QCOMPARE(servers->messages().size(), 1);
        QVERIFY(servers->messages().first().contains("slow1@example.com"));
    }

    // The line drops in the middle of a listing: what was read is kept with the total the server gave, and the
    // failure is told, so that the window can say the listing is incomplete.
    void aListingThatBreaksOffKeepsWhatWasRead()
    {
        servers->deliverMany(1200);
        const LineDropper dropper(servers->port("imap"), 200000);
        QVERIFY2(dropper.error().isEmpty(), qPrintable(dropper.error()));
        session = std::make_unique<MailSession>();
        session->trustCertificateAuthorities({servers->caFile()});
        session->setSettings({QStringLiteral("imap://tester:secret@127.0.0.1:%1").arg(dropper.port()), {}});
        QSignalSpy listed(session.get(), &MailSession::listed);
        QVERIFY(session->receive());
        QVERIFY(listed.wait(30000));
        const auto listing = listed.first().at(0).value<Listing>();
        const QString error = listed.first().at(1).toString();
        QVERIFY2(!error.isEmpty() && error != MailErrors::kCancelled, qPrintable(error));
        QCOMPARE(listing.total, 1200);
        QVERIFY2(!listing.envelopes.empty() && !listing.isComplete(),
                 qPrintable(QString::number(listing.envelopes.size())));
        QCOMPARE(listing.envelopes.front().subject, QString("Message number 0"));
        QCOMPARE(listing.envelopes.back().subject,
                 QStringLiteral("Message number %1").arg(listing.envelopes.size() - 1));
    }

    // Reading a large message reports how far it has come and stops at Cancel.
    void aLargeMessageReadsWithProgressAndCanBeCancelled()
    {
        servers->deliver(
            MailServers::composed("ann@example.com", "tester@example.com", "Large", QString(4 << 20, u'x')));
        startSession("imap");
        const QString uid = uidOf(receive(), "Large");
        QList<qint64> shares;
        connect(session.get(), &MailSession::progress, this, [&](qint64 done, qint64 total) {
            if (total == 1000) {
                shares << done;
            }
        });
        QCOMPARE(read(uid).size(), 4 << 20);
        QVERIFY2(shares.size() > 2 && shares.last() == 1000 && std::is_sorted(shares.begin(), shares.end()),
                 qPrintable(QString::number(shares.size())));

        bool cancelling = true;
        connect(session.get(), &MailSession::progress, this, [&](qint64 done, qint64 total) {
            if (cancelling && total == 1000 && done > 0) {
                session->cancel();
                cancelling = false;
            }
        });
        QCOMPARE(read(uid), MailErrors::kCancelled);
        QCOMPARE(read(uid).size(), 4 << 20); // the cancelling ended with the job it stopped
    }

    // A refused password is forgotten, so that the next job asks for it again.
    void aRefusedPasswordIsForgotten()
    {
        session = std::make_unique<MailSession>();
        session->trustCertificateAuthorities({servers->caFile()});
        session->setSettings({servers->url("imap", false), servers->url("smtp", false)});
        session->setPassword(QStringLiteral("wrong"));
        QVERIFY(session->hasPassword());
        QSignalSpy listed(session.get(), &MailSession::listed);
        QVERIFY(session->receive());
        QVERIFY(listed.wait(30000));
        QCOMPARE(listed.first().at(1).toString(), MailErrors::kRefused);
        QVERIFY(!session->hasPassword());
    }
};

QTEST_GUILESS_MAIN(TestMailSession)
#include "tst_mail_session.moc"
