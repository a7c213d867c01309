/*
 * Runs QTest cases for DavClient against one DavServer fixture, which is started in initTestCase
 * and shared by every case, plus throwaway QTcpServers that play silent or misbehaving servers.
 * Most cases build their own DavClient from settings(), act through it, and then check the result
 * from the server's side (readResource, hrefs, requests), the way another device would see it.
 * Because the fixture lives across cases, freshBook hands each case a collection of its own so
 * cards from one case never show up in another. One case drives DavXml::MultistatusReader
 * directly, feeding it a byte at a time.
 */
#include "DavServer.h"
#include "MailServers.h"
#include "core/sync/DavClient.h"
#include "core/sync/DavXml.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

// These declarations let the data tables carry CollectionKind and DavFault through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(CollectionKind)
Q_DECLARE_METATYPE(DavFault)

// The CardDAV and CalDAV client against a real Radicale: discovery, collections, writes guarded by ETags, the
// changes since a sync token, multiget, and the hostile side: wrong passwords, certificates not to be trusted,
// closed ports, servers that never answer, and a sync cancelled from another thread.
class TestDavClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<DavServer> server;
    // Only grows, so each freshBook href is new for the whole run (book1, book2, and so on), even
    // though the shared server keeps every earlier collection.
    int collectionCount = 0;

    // Fields in aggregate order are server URL, user, password, extra certificate authorities and
    // timeout in milliseconds. The fixture's own CA file is listed so that its certificate is
    // accepted. aServerThatNeverAnswersTimesOut passes 1000 to get a short timeout.
    DavSettings settings(int timeoutMs = 30000) const
    {
        return {server->serverUrl(), DavServer::user(), DavServer::password(), {server->caFile()}, timeoutMs};
    }

    // The tests compare these exact bytes with what the server stores, so the CRLF line ends and
    // layout matter. For example, card("ann", "Ann") gives UID:ann, FN:Ann and N:Ann;;;;, with %2
    // filling both FN and the first N field.
    static QByteArray card(const QString& uid, const QString& name)
    {
        return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n")
            .arg(uid, name)
            .toUtf8();
    }

    // A new empty address book made by another device.
    QString freshBook()
    {
        // The increment comes first, so the first call makes /tester/book1/.
        const QString href = QStringLiteral("/tester/book%1/").arg(++collectionCount);
        const int status = server->makeCollection(href, true, QStringLiteral("Book"));
        // Any status other than 201 gives an empty string. Callers check isEmpty so the case stops
        // instead of writing under an href that was never made.
        return status == 201 ? href : QString();
    }

    // The server's own text of HREF, as another device reads it.
    QByteArray serverText(const QString& href, QString* etag = nullptr)
    {
        // The caller passes ETAG only when it wants the server's current ETag; with null, the
        // found value is dropped.
        QByteArray text;
        QString found;
        server->readResource(href, text, found);
        if (etag) {
            *etag = found;
        }
        return text;
    }

    // A set makes comparisons independent of the order the server answers in.
    static QSet<QString> hrefsOf(const std::vector<DavResource>& resources)
    {
        QSet<QString> hrefs;
        for (const DavResource& resource : resources) {
            hrefs.insert(resource.href);
        }
        return hrefs;
    }

private slots:
    void initTestCase()
    {
        // If this check fails, QTest skips every later case, since they all need the shared
        // server.
        server = std::make_unique<DavServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
    }

    // Destroys the shared server after the last case.
    void cleanupTestCase() { server.reset(); }

    // From the bare server URL, through /.well-known/ and its redirect and the user's principal.
    void discoversBothHomeSets_data()
    {
        QTest::addColumn<CollectionKind>("kind");
        QTest::newRow("address books") << CollectionKind::AddressBook;
        QTest::newRow("calendars") << CollectionKind::Calendar;
    }

    // Both kinds must resolve to the same home, /tester/, starting from the bare server URL.
    void discoversBothHomeSets()
    {
        QFETCH(CollectionKind, kind);
        DavClient client(settings());
        QString home;
        const DavError error = client.homeSet(kind, home);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QCOMPARE(home, QStringLiteral("/tester/"));
    }

    void makesAndListsCollections_data()
    {
        QTest::addColumn<CollectionKind>("kind");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("name");
        QTest::newRow("address book") << CollectionKind::AddressBook << "/tester/friends/"
                                      << "Friends & family";
        QTest::newRow("calendar") << CollectionKind::Calendar << "/tester/work/"
                                  << "Work";
    }

    // The new collection must appear in the listing of its own kind with its display name,
    // including the ampersand in "Friends & family". It must not appear in the other kind's
    // listing, so collections filters by kind. collectionState must report the same sync token as
    // the listing, because nothing changed in between.
    void makesAndListsCollections()
    {
        QFETCH(CollectionKind, kind);
        QFETCH(QString, href);
        QFETCH(QString, name);
        DavClient client(settings());
        const DavError made = client.makeCollection(href, kind, name);
        QVERIFY2(made.ok(), qPrintable(made.message));
        // The opposite kind, used to check that the listing leaves this collection out.
        const CollectionKind other =
            kind == CollectionKind::AddressBook ? CollectionKind::Calendar : CollectionKind::AddressBook;
        std::vector<DavCollection> listed;
        std::vector<DavCollection> otherKind;
        QVERIFY(client.collections(QStringLiteral("/tester/"), kind, listed).ok());
        QVERIFY(client.collections(QStringLiteral("/tester/"), other, otherKind).ok());
        const auto found =
            std::find_if(listed.begin(), listed.end(), [&](const auto& one) { return one.href == href; });
        QVERIFY(found != listed.end());
        QCOMPARE(found->displayName, name);
        QCOMPARE(found->kind, kind);
        QVERIFY(found->syncCollection);
        QVERIFY(!found->syncToken.isEmpty());
        QVERIFY(std::none_of(otherKind.begin(), otherKind.end(), [&](const auto& one) { return one.href == href; }));
        DavCollection state;
        QVERIFY(client.collectionState(href, state).ok());
        QCOMPARE(state.syncToken, found->syncToken);
    }

    // An empty expected ETag means create only, and a given ETag means replace only that version.
    // Each refusal must leave the server's text untouched.
    void putCreatesOnlyWhatIsNotThereAndReplacesOnlyTheSeenVersion()
    {
        const QString book = freshBook();
        QVERIFY(!book.isEmpty());
        const QString href = book + QStringLiteral("ann.vcf");
        DavClient client(settings());
        QString first;
        // FIRST receives the ETag of the new card and must equal the one the server reports, so it
        // can later serve as the seen version.
        DavError error = client.put(href, card("ann", "Ann"), CollectionKind::AddressBook, {}, first);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QString etag;
        QCOMPARE(serverText(href, &etag), card("ann", "Ann"));
        QCOMPARE(first, etag);

        QString again;
        // A second create-only put on an existing href is refused with 412.
        error = client.put(href, card("ann", "Ann Other"), CollectionKind::AddressBook, {}, again);
        QCOMPARE(error.fault, DavFault::PreconditionFailed);
        QCOMPARE(error.status, 412);

        QString second;
        // Replacing with the seen ETag succeeds and yields a different ETag.
        error = client.put(href, card("ann", "Ann Second"), CollectionKind::AddressBook, first, second);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QVERIFY(!second.isEmpty() && second != first);

        QString stale;
        // FIRST is now stale, so this write is refused; the error message must name the href, and
        // the server still holds "Ann Second".
        error = client.put(href, card("ann", "Ann Stale"), CollectionKind::AddressBook, first, stale);
        QCOMPARE(error.fault, DavFault::PreconditionFailed);
        QVERIFY(error.message.contains(href));
        QCOMPARE(serverText(href, &etag), card("ann", "Ann Second"));
        QCOMPARE(etag, second);
    }

    // With an empty token, changesSince lists every resource. Another device then adds c, rewrites
    // a and deletes b. The next call, with the returned token, must report exactly those changes,
    // and a third call with the newest token must report none.
    void changesSinceListsWhatAnotherDeviceDid()
    {
        const QString book = freshBook();
        QVERIFY(!book.isEmpty());
        for (const char* uid : {"a", "b"}) {
            QCOMPARE(server->putResource(book + uid + ".vcf", card(uid, uid)), 201);
        }
        DavClient client(settings());
        DavChanges all;
        DavError error = client.changesSince(book, {}, all);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QCOMPARE(hrefsOf(all.changed), (QSet<QString>{book + "a.vcf", book + "b.vcf"}));
        QVERIFY(all.removed.isEmpty());
        QVERIFY(!all.newToken.isEmpty());

        QString etagOfC;
        QCOMPARE(server->putResource(book + "c.vcf", card("c", "c"), &etagOfC), 201);
        QString etagOfA;
        QCOMPARE(server->putResource(book + "a.vcf", card("a", "a changed"), &etagOfA), 201);
        QCOMPARE(server->deleteResource(book + "b.vcf"), 200);

        DavChanges since;
        error = client.changesSince(book, all.newToken, since);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QVERIFY(!since.tokenInvalid);
        QCOMPARE(since.changed.size(), size_t(2));
        for (const DavResource& changed : since.changed) {
            // The reported ETags must match the ones the server gave on each write, so the client
            // can keep them as seen versions without another request.
            QCOMPARE(changed.etag, changed.href.endsWith("a.vcf") ? etagOfA : etagOfC);
        }
        QCOMPARE(hrefsOf(since.changed), (QSet<QString>{book + "a.vcf", book + "c.vcf"}));
        QCOMPARE(since.removed, QStringList{book + "b.vcf"});
        QVERIFY(!since.newToken.isEmpty() && since.newToken != all.newToken);

        DavChanges none;
        QVERIFY(client.changesSince(book, since.newToken, none).ok());
        QVERIFY(none.changed.empty() && none.removed.isEmpty());
    }

    // A token the server does not know is not an error. The call succeeds and sets tokenInvalid,
    // so the caller knows it must read the whole collection again.
    void anUnknownTokenAsksForEverything()
    {
        const QString book = freshBook();
        QVERIFY(!book.isEmpty());
        DavClient client(settings());
        DavChanges changes;
        const DavError error =
            client.changesSince(book, QStringLiteral("http://radicale.org/ns/sync/0123456789abcdef"), changes);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QVERIFY(changes.tokenInvalid);
    }

    // The second card is deleted before the fetch. fetch must return only the other two, without
    // an error, and each with the server's exact text and ETag.
    void fetchGivesTextsAndLeavesOutTheGone()
    {
        const QString book = freshBook();
        QVERIFY(!book.isEmpty());
        QStringList hrefs;
        // Hrefs keep the server's percent-encoding both ways.
        for (const char* uid : {"one", "two", "three%40home"}) {
            hrefs << book + uid + ".vcf";
            QCOMPARE(server->putResource(hrefs.last(), card(uid, QStringLiteral("Name %1").arg(uid))), 201);
        }
        QCOMPARE(server->deleteResource(hrefs[1]), 200);
        DavClient client(settings());
        std::vector<DavResource> fetched;
        const DavError error = client.fetch(book, CollectionKind::AddressBook, hrefs, fetched);
        QVERIFY2(error.ok(), qPrintable(error.message));
        QCOMPARE(hrefsOf(fetched), (QSet<QString>{hrefs[0], hrefs[2]}));
        for (const DavResource& resource : fetched) {
            QString etag;
            QCOMPARE(resource.data, serverText(resource.href, &etag));
            QCOMPARE(resource.etag, etag);
        }
        std::vector<DavResource> listed;
        // etags must list the same hrefs that fetch returned, so the deleted card is gone from
        // both.
        QVERIFY(client.etags(book, listed).ok());
        QCOMPARE(hrefsOf(listed), hrefsOf(fetched));
    }

    void removeOnlyTheSeenVersion()
    {
        const QString book = freshBook();
        QVERIFY(!book.isEmpty());
        // The percent-encoded space stays in the href as given, and the server lists it back in
        // that same form.
        const QString href = book + QStringLiteral("bob%20smith.vcf");
        QString etag;
        QCOMPARE(server->putResource(href, card("bob", "Bob"), &etag), 201);
        DavClient client(settings());
        // A wrong ETag is refused, and the card is still there afterwards.
        const DavError stale = client.remove(href, QStringLiteral("\"not-the-etag\""));
        QCOMPARE(stale.fault, DavFault::PreconditionFailed);
        QCOMPARE(server->hrefs(book), QStringList{href});

        const DavError removed = client.remove(href, etag);
        QVERIFY2(removed.ok(), qPrintable(removed.message));
        QVERIFY(server->hrefs(book).isEmpty());
        // Removing an href that is already gone also succeeds, so a repeated delete does not fail.
        QVERIFY(client.remove(href, etag).ok());
    }

    // Each refusal has its own kind, so that the sync asks again for a password, or says the certificate is
    // not to be trusted; nothing reached a server that the client does not trust.
    void refusals_data()
    {
        // SETUP names what refusals() changes in the settings; SAYS is a fragment the error
        // message must contain.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<DavFault>("fault");
        QTest::addColumn<QString>("says");
        QTest::newRow("wrong password") << "wrong password" << DavFault::Auth << "401";
        QTest::newRow("untrusted certificate") << "untrusted" << DavFault::Tls << "certificate";
        QTest::newRow("forged chain") << "forged" << DavFault::Tls << "certificate";
        QTest::newRow("certificate of another name") << "localhost" << DavFault::Tls << "host name";
        QTest::newRow("closed port") << "closed" << DavFault::Network << "127.0.0.1";
        QTest::newRow("a password in clear to another machine") << "clear" << DavFault::Tls << "in clear";
    }

    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(DavFault, fault);
        QFETCH(QString, says);
        // Every Tls row gets a fresh server, so an empty requests() proves the client sent nothing
        // to it.
        const bool tls = fault == DavFault::Tls;
        // A server of its own for a refused certificate, which records every request that reaches it.
        std::unique_ptr<DavServer> own;
        if (tls) {
            own = std::make_unique<DavServer>(
                setup == "forged" ? DavServer::Certificate::ForgedChain : DavServer::Certificate::Trusted, true);
        }
        // Rows with other faults use the shared server, which has a trusted certificate.
        DavServer& target = tls ? *own : *server;
        QVERIFY2(target.error().isEmpty(), qPrintable(target.error()));
        DavSettings given{target.serverUrl(), DavServer::user(), DavServer::password(), {target.caFile()}};
        // Each branch changes one setting: the password, the trusted authorities, the host name,
        // the port, or the scheme and host together.
        if (setup == "wrong password") {
            given.password = QStringLiteral("wrong");
        } else if (setup == "untrusted") {
            given.extraAuthorities.clear();
        } else if (setup == "localhost") {
            given.server.setHost(QStringLiteral("localhost"));
        } else if (setup == "closed") {
            // MailServers::closedPort supplies the port for the refused connection.
            given.server.setPort(MailServers::closedPort());
        } else if (setup == "clear") {
            given.server.setScheme(QStringLiteral("http"));
            given.server.setHost(QStringLiteral("192.0.2.1")); // a documentation address: nothing may go there
        }
        DavClient client(given);
        QString home;
        const DavError error = client.homeSet(CollectionKind::AddressBook, home);
        // The fault kind must match the row, so the caller can tell, for example, a password to
        // ask for again from a certificate to refuse.
        QCOMPARE(error.fault, fault);
        QVERIFY2(error.message.contains(says), qPrintable(error.message));
        // Whatever the fault, the password must not appear in the error text.
        QVERIFY(!error.message.contains(given.password));
        if (tls) {
            QCOMPARE(target.requests(), QStringList());
        }
    }

    // An answer arrives in pieces that split names, texts and entities anywhere: read a byte at a time, it
    // reads as it does whole.
    void aMultistatusReadsTheSameInPieces()
    {
        // A multistatus with a percent-encoded href, character and entity references inside
        // address-data, a 404 response and a sync token. Split a byte at a time, names, entities
        // and texts are all cut mid-way.
        const QByteArray answer = R"(<?xml version="1.0" encoding="utf-8"?>
<multistatus xmlns="DAV:" xmlns:CR="urn:ietf:params:xml:ns:carddav"><response><href>/tester/b/a%40x.vcf</href>
<propstat><prop><getetag>"e1"</getetag><CR:address-data>BEGIN:VCARD&#13;
FN:Ann &amp; Bob
END:VCARD
</CR:address-data></prop><status>HTTP/1.1 200 OK</status></propstat></response>
<response><href>/tester/b/gone.vcf</href><status>HTTP/1.1 404 Not Found</status></response>
<sync-token>http://radicale.org/ns/sync/42</sync-token></multistatus>)";
        DavXml::MultistatusReader pieces;
        // Each feed gets a single byte, the smallest piece the reader can receive.
        for (const char byte : answer) {
            pieces.feed(QByteArray(1, byte));
        }
        QString problem;
        // finish returns false and fills PROBLEM when the document is not whole.
        QVERIFY2(pieces.finish(problem), qPrintable(problem));
        QCOMPARE(pieces.responses.size(), size_t(2));
        QCOMPARE(pieces.responses[0].href, QStringLiteral("/tester/b/a%40x.vcf"));
        // The ETag keeps its quotation marks.
        QCOMPARE(pieces.responses[0].etag, QStringLiteral("\"e1\""));
        // &#13; becomes the CR before each line's LF, and &amp; becomes a plain ampersand.
        QCOMPARE(pieces.responses[0].data, QByteArray("BEGIN:VCARD\r\nFN:Ann & Bob\r\nEND:VCARD\r\n"));
        QCOMPARE(pieces.responses[1].status, 404);
        QCOMPARE(pieces.syncToken, QStringLiteral("http://radicale.org/ns/sync/42"));
    }

    // A server that answers each request with ANSWER: a redirect to another server is not followed (the
    // password goes nowhere else), and what is not a whole multistatus is a bad response.
    void misbehavingServers_data()
    {
        // ANSWER holds raw HTTP response bytes. In the redirect row, %1 is replaced with the port
        // of the other listening server.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<DavFault>("fault");
        const QByteArray multistatus = "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n";
        // The redirect points at a second local server; that server must receive no connection.
        QTest::newRow("redirect elsewhere") << QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: "
                                                          "http://127.0.0.1:%1/tester/\r\n\r\n")
                                            << DavFault::Other;
        QTest::newRow("not XML") << multistatus + "\r\nThis is not XML" << DavFault::BadResponse;
        // The XML stops in the middle of a response, so the document never closes.
        QTest::newRow("cut short") << multistatus +
                                          "\r\n<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response>"
                                          "<d:href>/tester/book/a.vcf</d:href>"
                                   << DavFault::BadResponse;
        QTest::newRow("not a multistatus")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html></html>") << DavFault::BadResponse;
    }

    void misbehavingServers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(DavFault, fault);
        QTcpServer elsewhere;
        QTcpServer misbehaving;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost) && misbehaving.listen(QHostAddress::LocalHost));
        // Only the redirect row contains %1, so the other answers pass through unchanged.
        answer.replace("%1", QByteArray::number(elsewhere.serverPort()));
        // The fake server replies once a read contains the blank line that ends the request
        // headers, then closes, so the client sees the end of a response that has no
        // Content-Length.
        connect(&misbehaving, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* socket = misbehaving.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &answer] {
                if (socket->readAll().contains("\r\n\r\n")) {
                    socket->write(answer);
                    socket->disconnectFromHost();
                }
            });
        });
        DavClient client({QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(misbehaving.serverPort())),
                          DavServer::user(),
                          DavServer::password(),
                          {}});
        std::vector<DavResource> resources;
        const DavError error = client.etags(QStringLiteral("/tester/book/"), resources);
        QCOMPARE(error.fault, fault);
        // No connection reached the other server, so the redirect was not followed.
        QVERIFY(!elsewhere.hasPendingConnections());
    }

    // The silent server accepts the connection but never answers, so only cancel() can end the
    // request before the 30-second default timeout. A second thread calls it after 300 ms.
    void cancelEndsARunningRequestFromAnotherThread()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        DavSettings given = settings();
        given.server.setPort(silent.serverPort());
        DavClient client(given);
        std::thread canceller([&client] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            client.cancel();
        });
        QElapsedTimer clock;
        clock.start();
        QString home;
        const DavError error = client.homeSet(CollectionKind::AddressBook, home);
        const qint64 took = clock.elapsed();
        canceller.join();
        QCOMPARE(error.fault, DavFault::Cancelled);
        // Well under the timeout, so it was the cancel and not the timeout that ended the request.
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
        std::vector<DavResource> later;
        // After cancel(), later calls on the same client also end as Cancelled.
        QCOMPARE(client.etags(QStringLiteral("/tester/"), later).fault, DavFault::Cancelled);
    }

    // With a 1000 ms timeout and a server that never answers, the call must end with a Network
    // fault.
    void aServerThatNeverAnswersTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        DavSettings given = settings(1000);
        given.server.setPort(silent.serverPort());
        DavClient client(given);
        QElapsedTimer clock;
        clock.start();
        std::vector<DavResource> resources;
        const DavError error = client.etags(QStringLiteral("/tester/"), resources);
        const qint64 took = clock.elapsed();
        QCOMPARE(error.fault, DavFault::Network);
        // The lower bound of 900 ms leaves room for timer granularity; the upper bound keeps a
        // hang from passing.
        QVERIFY2(took >= 900 && took < 10000, qPrintable(QString::number(took)));
    }

    // More hrefs than one multiget asks for: every card comes back, whole. Prints how long the fetch took.
    void fetchesAThousandCards()
    {
        // All 1000 cards go in one PUT to the collection href. The check on hrefs shows that the
        // server stores them as 1000 resources. UIDs are padded to four digits: card0000 to
        // card0999.
        const QString book = QStringLiteral("/tester/many/");
        QByteArray cards;
        for (int index = 0; index < 1000; ++index) {
            cards += card(QStringLiteral("card%1").arg(index, 4, 10, QLatin1Char('0')),
                          QStringLiteral("Person Number %1").arg(index));
        }
        QCOMPARE(server->putResource(book, cards), 201);
        const QStringList hrefs = server->hrefs(book);
        QCOMPARE(hrefs.size(), 1000);
        DavClient client(settings());
        std::vector<DavResource> fetched;
        QElapsedTimer clock;
        clock.start();
        // Every href is asked for in one call, so the client has to split the request across
        // several multigets and merge the answers.
        const DavError error = client.fetch(book, CollectionKind::AddressBook, hrefs, fetched);
        qInfo("Fetched 1,000 cards in %lld ms", clock.elapsed());
        QVERIFY2(error.ok(), qPrintable(error.message));
        QCOMPARE(hrefsOf(fetched), QSet<QString>(hrefs.begin(), hrefs.end()));
        for (const DavResource& resource : fetched) {
            QVERIFY(resource.data.startsWith("BEGIN:VCARD\r\n") && resource.data.contains("FN:Person Number "));
            QVERIFY(!resource.etag.isEmpty());
        }
        // Checks that the text of one card matches the server's byte for byte, not just its shape.
        QCOMPARE(fetched.front().data, serverText(fetched.front().href));
    }
};

// Runs the cases under a QCoreApplication without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDavClient)
#include "tst_dav_client.moc"
