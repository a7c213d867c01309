#include "FaultyProxy.h"
#include "SyncPair.h"

#include "core/exchange/AddressTable.h"
#include "core/exchange/VCardMapping.h"
#include "core/exchange/VCardReader.h"
#include "core/mail/MailSettings.h"
#include "core/storage/Database.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

QByteArray card(const QString& uid, const QString& last, const QString& first, const QString& extra = {})
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%2;%3;;;\r\nFN:%3 %2\r\n%4END:VCARD\r\n")
        .arg(uid, last, first, extra)
        .toUtf8();
}

// The fixture's pair, with the book "Friends" read as cards.
struct Pair : SyncPair
{
    using SyncPair::SyncPair;

    // The address the server holds at HREF, as an import would read it.
    AddressValues onServer(const QString& href)
    {
        QByteArray text;
        QString etag;
        if (server.readResource(href, text, etag) != 200) {
            return {};
        }
        VCardReader reader;
        const std::vector<VCard> cards = reader.read(text);
        ImportedAddress address;
        QString why;
        QStringList notes;
        if (cards.size() != 1 || !VCardMapping::toAddress(cards.front(), 1, address, why, notes)) {
            return {};
        }
        return address.values;
    }

    // The href of the server's card of the person with LAST name in COLLECTION; empty for none.
    QString hrefOf(const QString& collection, const QString& last)
    {
        for (const QString& href : server.hrefs(collection)) {
            if (onServer(href).value("LASTNAME").toString() == last) {
                return href;
            }
        }
        return {};
    }

    // Another device writes the card at HREF anew, keeping its UID, with LAST, FIRST and EXTRA lines.
    int rewrite(const QString& href, const QString& last, const QString& first, const QString& extra)
    {
        QByteArray text;
        QString etag;
        server.readResource(href, text, etag);
        const qsizetype start = text.indexOf("UID:") + 4;
        const QString uid = QString::fromUtf8(text.mid(start, text.indexOf('\r', start) - start));
        return server.putResource(href, card(uid, last, first, extra));
    }

    QString field(const QString& last, const QString& column, const QString& book = QStringLiteral("Friends")) const
    {
        return folder
            .scalar(QStringLiteral("SELECT %1 FROM Addresses WHERE LASTNAME = '%2' AND ADBOOKID = '%3'")
                        .arg(column, last, book))
            .toString();
    }
};

} // namespace

Q_DECLARE_METATYPE(FaultyProxy::Failure)
Q_DECLARE_METATYPE(DavFault)

// Sync of address books with a real CardDAV server (Radicale on 127.0.0.1), another device changing the server
// between syncs with requests of its own.
class TestAddressSync : public QObject
{
    Q_OBJECT

private slots:
    // The first sync sends the book's addresses and brings the server's cards; a collection without a book is
    // taken in as a new book with its cards.
    void firstSyncGoesBothWays()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"},
                                         {"LASTNAME", "Lee"},
                                         {"FIRSTNAME", "Ann"},
                                         {"CITY", "Salem"},
                                         {"ADEMAIL1", "ann@example.com"}});
        QCOMPARE(pair.server.makeCollection("/tester/work/", true, "Work"), 201);
        QCOMPARE(pair.server.putResource("/tester/work/w1.vcf", card("w1", "Ng", "Kim")), 201);
        QVERIFY(pair.start());
        const QString friends = pair.collectionOf("Friends");
        QVERIFY(!friends.isEmpty());
        QCOMPARE(pair.server.putResource(friends + "b1.vcf",
                                         card("b1", "Ray", "Bob", "ADR;TYPE=home:;;1 Elm St;Bend;OR;97701;\r\n")),
                 201);

        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(pair.field("Ray", "ADDRESS1"), QStringLiteral("1 Elm St"));
        QCOMPARE(pair.field("Ray", "CITY"), QStringLiteral("Bend"));
        QCOMPARE(pair.field("Ng", "FIRSTNAME", "Work"), QStringLiteral("Kim"));
        const AddressValues ann = pair.onServer(pair.hrefOf(friends, "Lee"));
        QCOMPARE(ann.value("FIRSTNAME").toString(), QStringLiteral("Ann"));
        QCOMPARE(ann.value("CITY").toString(), QStringLiteral("Salem"));
        QCOMPARE(ann.value("ADEMAIL1").toString(), QStringLiteral("ann@example.com"));
        QCOMPARE(pair.server.hrefs(friends).size(), 2);

        // Nothing changed on either side: the next sync sends and receives nothing.
        const SyncReport again = pair.sync();
        QVERIFY2(again.ok(), qPrintable(again.summary()));
        QCOMPARE(again.sent + again.received + again.removedHere + again.removedThere, 0);
    }

    // Changes and removals on each side reach the other; only what changed travels, and what the server's card
    // holds beyond the address (its ORG, another program's property) stays on it when the address changes here.
    void laterSyncsCarryOnlyTheChanges()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Oak"}, {"FIRSTNAME", "Ida"}});
        QVERIFY(pair.start());
        const QString friends = pair.collectionOf("Friends");
        pair.server.putResource(friends + "b1.vcf",
                                card("b1", "Ray", "Bob", "ORG:Ray & Sons\r\nX-OTHER-APP;TYPE=x:keep me\r\n"));
        QVERIFY(pair.sync().ok());

        pair.folder.execute("UPDATE Addresses SET ADEMAIL1 = 'bob@example.com' WHERE LASTNAME = 'Ray'");
        QCOMPARE(pair.rewrite(pair.hrefOf(friends, "Lee"), "Lee", "Ann", "ADR:;;;Dover;;;\r\n"), 201);
        SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(report.sent, 1);
        QCOMPARE(report.received, 1);
        QCOMPARE(pair.field("Lee", "CITY"), QStringLiteral("Dover"));
        QByteArray bob;
        QString etag;
        QCOMPARE(pair.server.readResource(friends + "b1.vcf", bob, etag), 200);
        QVERIFY2(bob.contains("bob@example.com"), bob.constData());
        QVERIFY2(bob.toLower().contains("x-other-app;type=x:keep me"),
                 bob.constData()); // parameter values know no case
        QVERIFY2(bob.contains("ORG:Ray & Sons"), bob.constData());
        QVERIFY2(bob.contains("UID:b1"), bob.constData());

        pair.folder.execute("DELETE FROM Addresses WHERE LASTNAME = 'Oak'");
        const QString oak = pair.hrefOf(friends, "Oak");
        QCOMPARE(pair.server.deleteResource(friends + "b1.vcf"), 200);
        report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(pair.folder.count("Addresses", "LASTNAME = 'Ray'"), 0);
        QVERIFY(!pair.server.hrefs(friends).contains(oak));
        QCOMPARE(pair.folder.count("Addresses", "LASTNAME = 'Lee'"), 1);
        QVERIFY(!pair.hrefOf(friends, "Lee").isEmpty());
    }

    // Changed on both sides: fields changed on one side merge; the same field changed on both keeps the server's
    // value, and the address as it was here is kept as a copy with a note, which the next sync sends too.
    void conflictsMergeOrKeepACopy()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses",
                           {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}, {"CITY", "Salem"}});
        QVERIFY(pair.start());
        QVERIFY(pair.sync().ok());
        const QString friends = pair.collectionOf("Friends");
        const QString lee = pair.hrefOf(friends, "Lee");

        pair.folder.execute("UPDATE Addresses SET ADEMAIL1 = 'ann@here.org' WHERE LASTNAME = 'Lee'");
        QCOMPARE(pair.rewrite(lee, "Lee", "Ann", "ADR:;;;Salem;OR;;\r\n"), 201);
        SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QVERIFY(report.conflicts.isEmpty());
        QCOMPARE(pair.field("Lee", "STATE"), QStringLiteral("OR"));
        QCOMPARE(pair.field("Lee", "ADEMAIL1"), QStringLiteral("ann@here.org"));
        QCOMPARE(pair.onServer(lee).value("ADEMAIL1").toString(), QStringLiteral("ann@here.org"));
        QCOMPARE(pair.onServer(lee).value("STATE").toString(), QStringLiteral("OR"));

        pair.folder.execute("UPDATE Addresses SET CITY = 'Eugene' WHERE LASTNAME = 'Lee'");
        QCOMPARE(pair.rewrite(lee, "Lee", "Ann", "ADR:;;;Bend;OR;;\r\nEMAIL:ann@here.org\r\n"), 201);
        report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(report.conflicts.size(), 1);
        QVERIFY2(report.conflicts.first().contains("CITY"), qPrintable(report.conflicts.first()));
        QCOMPARE(pair.folder.count("Addresses", "LASTNAME = 'Lee' AND CITY = 'Bend'"), 1);
        QCOMPARE(pair.folder.count("Addresses", "LASTNAME = 'Lee' AND CITY = 'Eugene' AND COMMENTS LIKE "
                                                "'%changed here and on the server (CITY)%'"),
                 1);
        QCOMPARE(pair.onServer(lee).value("CITY").toString(), QStringLiteral("Bend"));
        QCOMPARE(pair.server.hrefs(friends).size(), 2); // the copy went up in the same sync
    }

    // A card another device removes while the address was changed here: the address stays, with its change, and
    // goes to the server again.
    void anAddressChangedHereOutlivesItsRemovalThere()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        QVERIFY(pair.start());
        QVERIFY(pair.sync().ok());
        const QString friends = pair.collectionOf("Friends");
        const QString lee = pair.hrefOf(friends, "Lee");
        pair.folder.execute("UPDATE Addresses SET CITY = 'Eugene' WHERE LASTNAME = 'Lee'");
        QCOMPARE(pair.server.deleteResource(lee), 200);
        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(pair.field("Lee", "CITY"), QStringLiteral("Eugene"));
        const QString again = pair.hrefOf(friends, "Lee");
        QVERIFY(!again.isEmpty());
        QCOMPARE(pair.onServer(again).value("CITY").toString(), QStringLiteral("Eugene"));
    }

    // A card another device changes between the sync's reading and its writing is refused with 412: the sync
    // reads it again, merges, and sends the merged card.
    void aCardChangedWhileSendingIsMergedAndSentAgain()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        QVERIFY(pair.start());
        QVERIFY(pair.sync().ok());
        const QString lee = pair.hrefOf(pair.collectionOf("Friends"), "Lee");
        pair.folder.execute("UPDATE Addresses SET ADEMAIL1 = 'ann@here.org' WHERE LASTNAME = 'Lee'");
        const SyncReport report = pair.sync([&](const QString& step) {
            if (step.contains("sending")) {
                pair.rewrite(lee, "Lee", "Ann", "ADR:;;;Bend;;;\r\n");
            }
        });
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(pair.field("Lee", "CITY"), QStringLiteral("Bend"));
        QCOMPARE(pair.onServer(lee).value("CITY").toString(), QStringLiteral("Bend"));
        QCOMPARE(pair.onServer(lee).value("ADEMAIL1").toString(), QStringLiteral("ann@here.org"));
    }

    // A sync that cannot sign on, or whose server is gone, changes nothing here and says why; the next one completes.
    void aFailedSyncChangesNothingAndTheNextCompletes()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        QVERIFY(pair.start());
        const QString friends = pair.collectionOf("Friends");
        pair.server.putResource(friends + "b1.vcf", card("b1", "Ray", "Bob"));

        DavClient wrong(pair.settings("not the password"));
        SyncReport report = SyncRun::syncAll(*pair.db, wrong);
        QVERIFY(report.fault == DavFault::Auth);
        QCOMPARE(pair.folder.count("Addresses"), 1);
        QCOMPARE(pair.server.hrefs(friends).size(), 1);

        DavSettings gone = pair.settings();
        gone.server.setPort(pair.server.port() == 1 ? 2 : 1);
        DavClient away(gone);
        report = SyncRun::syncAll(*pair.db, away);
        QVERIFY(report.fault == DavFault::Network);
        QCOMPARE(pair.folder.count("Addresses"), 1);

        report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(pair.folder.count("Addresses", "LASTNAME = 'Ray'"), 1);
        QCOMPARE(pair.server.hrefs(friends).size(), 2);
    }

    // The server fails on the third card sent: out of space, gone before the card reached it, or gone after it stored
    // it but before it answered. What was applied here stays, the sync says what failed where, and the next sync
    // completes with every address once on each side.
    void aSyncThatFailsMidwayResumes_data()
    {
        QTest::addColumn<FaultyProxy::Failure>("failure");
        QTest::addColumn<DavFault>("fault");
        QTest::addColumn<int>("stored");
        QTest::newRow("507 Insufficient Storage") << FaultyProxy::Failure::Status << DavFault::InsufficientStorage << 2;
        QTest::newRow("line dropped before") << FaultyProxy::Failure::DropBefore << DavFault::Network << 2;
        QTest::newRow("answer lost after") << FaultyProxy::Failure::DropAfter << DavFault::Network << 3;
    }

    void aSyncThatFailsMidwayResumes()
    {
        QFETCH(FaultyProxy::Failure, failure);
        QFETCH(DavFault, fault);
        QFETCH(int, stored);
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        const QStringList here{"Ash", "Birch", "Cedar", "Doyle"};
        for (const QString& last : here) {
            pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", last}, {"FIRSTNAME", "Jo"}});
        }
        QVERIFY(pair.start());
        const QString friends = pair.collectionOf("Friends");
        pair.server.putResource(friends + "e.vcf", card("e", "Elm", "Kim"));
        pair.server.putResource(friends + "f.vcf", card("f", "Fir", "Kim"));

        FaultyProxy proxy(pair.server);
        DavSettings through = pair.settings();
        through.server = proxy.url();
        DavClient faulty(through);
        proxy.failPut(3, failure, 507);
        SyncReport report = SyncRun::syncAll(*pair.db, faulty);
        QCOMPARE(report.fault, fault);
        QVERIFY2(report.error.contains("Friends") && report.error.contains(".vcf"), qPrintable(report.error));
        QCOMPARE(pair.folder.count("Addresses", "FIRSTNAME = 'Kim'"), 2);
        QCOMPARE(pair.server.hrefs(friends).size(), 2 + stored);

        report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QCOMPARE(pair.folder.count("Addresses"), 6);
        QCOMPARE(pair.server.hrefs(friends).size(), 6);
        for (const QString& last : here) {
            QVERIFY2(!pair.hrefOf(friends, last).isEmpty(), qPrintable(last));
        }
        QVERIFY(report.conflicts.isEmpty());
    }

    // A card the organiser cannot read is left out with a note and never changed on the server.
    void aCardWithoutANameIsLeftOutAndLeftAlone()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        QVERIFY(pair.start());
        const QString friends = pair.collectionOf("Friends");
        const QByteArray nameless =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n1\r\nFN:\r\nN:;;;;\r\nEMAIL:x@y.z\r\nEND:VCARD\r\n";
        QCOMPARE(pair.server.putResource(friends + "n1.vcf", nameless), 201);
        QByteArray before;
        QString etag;
        pair.server.readResource(friends + "n1.vcf", before, etag);
        const SyncReport report = pair.sync();
        QVERIFY2(report.ok(), qPrintable(report.summary()));
        QVERIFY2(report.notes.join(u'\n').contains("n1.vcf"), qPrintable(report.summary()));
        QCOMPARE(pair.folder.count("Addresses"), 0);
        QByteArray after;
        pair.server.readResource(friends + "n1.vcf", after, etag);
        QCOMPARE(after, before);
    }

    // varnadesk-sync, as a script or a timer runs it: the account set up and the books paired from the command line,
    // the password on standard input, the private authority from the e-mail settings; exit 0, 1 or 2.
    void theToolSyncsForScripts()
    {
        Pair pair;
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        pair.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        MailSettings mail;
        mail.caFile = pair.server.caFile();
        QVERIFY(saveMailSettings(pair.folder.path(), mail).isEmpty());
        const QString tool = QFileInfo(qEnvironmentVariable("VARNADESK_SETUP")).dir().filePath("varnadesk-sync");
        const auto run = [&](const QStringList& arguments, const QByteArray& input) {
            QProcess process;
            process.start(tool, QStringList{pair.folder.path()} + arguments);
            process.write(input);
            process.closeWriteChannel();
            process.waitForFinished(60000);
            return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
        };
        QCOMPARE(run({"--server", pair.server.serverUrl().toString()}, {}).first, 2);
        const auto none = run({"--password"}, "secret\n");
        QCOMPARE(none.first, 1);
        QVERIFY2(none.second.contains("No sync account"), qPrintable(none.second));
        const auto wrong =
            run({"--server", pair.server.serverUrl().toString(), "--user", DavServer::user(), "--pair", "--password"},
                "not it\n");
        QCOMPARE(wrong.first, 1);
        QCOMPARE(run({"--pair", "--password"}, DavServer::password().toUtf8() + "\n").first, 0);
        QVERIFY(pair.start());
        QCOMPARE(pair.server.hrefs(pair.collectionOf("Friends")).size(), 1);
    }

    // A protected database keeps its sync state in the file's encrypted pages: no card's text shows in its bytes.
    void aProtectedDatabaseKeepsItsSyncStateEncrypted()
    {
        Pair pair(QStringLiteral("s3cret"));
        pair.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        QVERIFY(pair.start());
        pair.server.putResource(pair.collectionOf("Friends") + "z.vcf",
                                card("z", "Quixotic", "Zanzibar", "ADR:;;77 Marmalade Row;;;;\r\n"));
        QVERIFY(pair.sync().ok());
        QCOMPARE(pair.field("Quixotic", "ADDRESS1"), QStringLiteral("77 Marmalade Row"));
        QCOMPARE(pair.folder.count("SyncItems", "BaseText LIKE '%Marmalade%'"), 1);
        pair.db.reset();
        QFile file(pair.folder.databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("Marmalade"));
        QVERIFY(!bytes.contains("Quixotic"));
    }
};

QTEST_GUILESS_MAIN(TestAddressSync)
#include "tst_address_sync.moc"
