// bench_sync FOLDER: syncing address books with a local CardDAV server (the tests' Radicale over TLS), against the
// same requests sent raw through QNetworkAccessManager in the same run.
// 1. The first sync of a 1,000-address book (BENCH_SYNC_CARDS sets another size): pairing makes the collection,
//    then every card is sent. The raw side makes a collection and sends the same cards, one PUT each, as the sync
//    does.
// 2. An incremental sync of 10 changed cards in a copy of FOLDER's large database, one of whose books is paired and
//    synced once beforehand: the sync reads what changed on the server and sends the 10 cards. The raw side sends
//    the same sync-collection report and the 10 PUTs with If-Match.
// 3. The first sync of a schedule of 1,000 planner entries: pairing makes the calendar, then every entry is sent as
//    an event. The raw side makes a calendar and sends the same number of events, one PUT each.

#include "BenchClock.h"
#include "BenchRaw.h"
#include "DavServer.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QXmlStreamReader>

#include <sqlite3.h>

namespace {

// Radicale checks a new card against every card of its collection, so its time per PUT grows with the collection
// and 10,000 cards take it the better part of an hour on each side. 1,000, as many as the paired book of the
// incremental part holds, show the same ratio; BENCH_SYNC_CARDS in the environment asks for another number.
constexpr int kFirstCards = 1000;

int firstCards()
{
    const int asked = qEnvironmentVariableIntValue("BENCH_SYNC_CARDS");
    return asked > 0 ? asked : kFirstCards;
}
constexpr int kChanged = 10;
constexpr int kFirstEntries = 1000;
constexpr int kRuns = 5;

// Requests as a client written straight against Qt Network sends them, one after another.
class RawClient
{
public:
    explicit RawClient(const DavServer& server)
        : m_server(server.serverUrl())
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(server.caFile()));
        m_tls = tls;
        m_auth = "Basic " + (DavServer::user() + u':' + DavServer::password()).toUtf8().toBase64();
    }

    int send(const QByteArray& verb, const QString& path, const QByteArray& body,
             const QList<QPair<QByteArray, QByteArray>>& headers = {}, QByteArray* etag = nullptr,
             QByteArray* answer = nullptr)
    {
        QNetworkRequest request(m_server.resolved(QUrl(path)));
        request.setSslConfiguration(m_tls);
        request.setRawHeader("Authorization", m_auth);
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
        }
        QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
        QEventLoop wait;
        QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
        const QByteArray read = reply->readAll();
        if (answer) {
            *answer = read;
        }
        if (etag) {
            *etag = reply->rawHeader("ETag");
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

private:
    QUrl m_server;
    QSslConfiguration m_tls;
    QByteArray m_auth;
    QNetworkAccessManager m_network;
};

QByteArray eventOf(int number)
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Raw//EN\r\nBEGIN:VEVENT\r\nUID:raw-e-%1\r\n"
                          "DTSTAMP:20261201T000000Z\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\n"
                          "SUMMARY:Entry %1\r\nDESCRIPTION:Entry %1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(number)
        .toUtf8();
}

QByteArray cardOf(int number, const QString& city = QStringLiteral("Salem"))
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:raw-%1\r\nN:Last%1;First%1;;;\r\nFN:First%1 Last%1\r\n"
                          "EMAIL:person%1@example.com\r\nADR:;;%1 Main St;%2;OR;97301;\r\nEND:VCARD\r\n")
        .arg(number)
        .arg(city)
        .toUtf8();
}

// The sync token of a sync-collection answer.
QString tokenIn(const QByteArray& answer)
{
    QXmlStreamReader reader(answer);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"sync-token") {
            return reader.readElementText();
        }
    }
    return {};
}

// The raw side's incremental step: what changed in COLLECTION since TOKEN, then the changed cards, each with
// If-Match on the ETag it had.
void rawIncrementalSync(RawClient& raw, const QString& collection, QString& token, std::vector<QByteArray>& etags,
                        int round)
{
    QByteArray answer;
    raw.send("REPORT", collection,
             QStringLiteral("<?xml version=\"1.0\"?><sync-collection xmlns=\"DAV:\"><sync-token>%1</sync-token>"
                            "<sync-level>1</sync-level><prop><getetag/></prop></sync-collection>")
                 .arg(token.toHtmlEscaped())
                 .toUtf8(),
             {{"Depth", "1"}, {"Content-Type", "application/xml"}}, nullptr, &answer);
    token = tokenIn(answer);
    for (int number = 0; number < int(etags.size()); ++number) {
        raw.send("PUT", collection + QStringLiteral("raw-%1.vcf").arg(number),
                 cardOf(number, QStringLiteral("Round %1").arg(round)),
                 {{"If-Match", etags[size_t(number)]}, {"Content-Type", "text/vcard"}}, &etags[size_t(number)]);
    }
}

std::shared_ptr<DatabaseConnection> openDatabase(const QString& path)
{
    QString error;
    return DatabaseConnection::open(BaseConnectionString(path, QFileInfo(path).path()), error);
}

std::unique_ptr<DavClient> clientFor(DatabaseConnection& db, const DavServer& server)
{
    SyncState::saveAccount(db, {server.serverUrl().toString(), DavServer::user(), 0});
    DavSettings settings;
    settings.server = server.serverUrl();
    settings.user = DavServer::user();
    settings.password = DavServer::password();
    settings.extraAuthorities = {server.caFile()};
    return std::make_unique<DavClient>(settings);
}

// Leaves only BOOK's (or a schedule's) pairing in the database (the others stay unpaired) and syncs it once.
bool pairOnly(DatabaseConnection& db, DavClient& client, const QString& book, QTextStream& out)
{
    QStringList done;
    const DavError error = SyncRun::pairAll(db, client, done);
    if (!error.ok()) {
        out << "pairing failed: " << error.message << "\n";
        return false;
    }
    QString readError;
    for (const SyncCollection& pair : SyncState::collections(db, readError)) {
        if (pair.localName != book) {
            SyncState::removePairing(db, pair.id);
        }
    }
    const SyncReport report = SyncRun::syncAll(db, client);
    if (!report.ok()) {
        out << "the first sync failed: " << report.error << "\n";
    }
    return report.ok();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<QString> folder = bench::folderArgument(argc, argv, "bench_sync", out);
    if (!folder) {
        return 2;
    }
    DavServer server;
    if (!server.error().isEmpty()) {
        out << "the server did not start: " << server.error() << "\n";
        return 1;
    }
    RawClient raw(server);

    // 1. The first sync of a book of addresses.
    const int cards = firstCards();
    QTemporaryDir work;
    const QString small = work.filePath(QStringLiteral("first.Mdb"));
    QFile::copy(QDir(*folder).filePath(QStringLiteral("Tolvamer.Mdb")), small);
    auto db = openDatabase(small);
    db->execute(QStringLiteral("DELETE FROM Addresses WHERE ID NOT IN (SELECT ID FROM Addresses ORDER BY ID LIMIT %1)")
                    .arg(cards));
    db->execute(QStringLiteral("UPDATE Addresses SET ADBOOKID = 'First Book'"));
    db->execute(QStringLiteral("DELETE FROM AddrBook"));
    db->execute(QStringLiteral("INSERT INTO AddrBook (AddrBookName) VALUES ('First Book')"));
    db->execute(QStringLiteral("DELETE FROM ScheduleDetail"));
    db->execute(QStringLiteral("DELETE FROM Schedule")); // so that pairing makes one collection on each side
    auto client = clientFor(*db, server);
    const double ours = bench::millisecondsOf([&] { pairOnly(*db, *client, QStringLiteral("First Book"), out); });
    std::vector<QByteArray> rawEtags(static_cast<size_t>(cards));
    const double rawFirst = bench::millisecondsOf([&] {
        raw.send("MKCOL", QStringLiteral("/tester/raw-first/"),
                 "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><set><prop>"
                 "<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>");
        for (int number = 0; number < cards; ++number) {
            raw.send("PUT", QStringLiteral("/tester/raw-first/raw-%1.vcf").arg(number), cardOf(number),
                     {{"If-None-Match", "*"}, {"Content-Type", "text/vcard"}}, &rawEtags[size_t(number)]);
        }
    });
    out << "first sync of " << cards << " addresses " << QString::number(ours, 'f', 0) << " ms\n";
    out << "raw MKCOL and PUTs " << QString::number(rawFirst, 'f', 0) << " ms\n";
    out << "first sync ratio " << QString::number(ours / rawFirst, 'f', 2) << "\n";
    out.flush();
    db.reset();
    client.reset();

    // 2. Ten changed cards in the large database.
    const QString large = work.filePath(QStringLiteral("large.Mdb"));
    QFile::copy(QDir(*folder).filePath(QStringLiteral("Tolvamer.Mdb")), large);
    db = openDatabase(large);
    client = clientFor(*db, server);
    SqlStatement first(*db, QStringLiteral("SELECT AddrBookName FROM AddrBook ORDER BY AddrBookName LIMIT 1"));
    first.nextRow();
    const QString book = first.text(0);
    if (!pairOnly(*db, *client, book, out)) {
        return 1;
    }
    // The raw side changes cards of its own collection, so that neither side sees the other's changes.
    rawEtags.resize(kChanged);
    QString rawToken;
    QByteArray answer;
    raw.send("REPORT", QStringLiteral("/tester/raw-first/"),
             "<?xml version=\"1.0\"?><sync-collection xmlns=\"DAV:\"><sync-token/><sync-level>1</sync-level>"
             "<prop><getetag/></prop></sync-collection>",
             {{"Depth", "1"}, {"Content-Type", "application/xml"}}, nullptr, &answer);
    rawToken = tokenIn(answer);
    int round = 0;
    const auto [incremental, rawIncremental] = bench::medianPairMilliseconds(
        kRuns,
        [&] {
            ++round;
            db->execute(QStringLiteral("UPDATE Addresses SET CITY = 'Round %1' WHERE ID IN (SELECT ID FROM Addresses "
                                       "WHERE ADBOOKID = '%2' ORDER BY ID LIMIT %3)")
                            .arg(round)
                            .arg(book)
                            .arg(kChanged));
            const SyncReport report = SyncRun::syncAll(*db, *client);
            if (!report.ok() || report.sent != kChanged || report.received != 0) {
                out << "the incremental sync went wrong: " << report.summary() << "\n";
            }
        },
        [&] { rawIncrementalSync(raw, QStringLiteral("/tester/raw-first/"), rawToken, rawEtags, round); });
    out << "incremental sync of " << kChanged << " cards in " << book << " median "
        << QString::number(incremental, 'f', 1) << " ms\n";
    out << "raw report and PUTs median " << QString::number(rawIncremental, 'f', 1) << " ms\n";
    out << "incremental ratio " << QString::number(incremental / rawIncremental, 'f', 2) << "\n";
    out.flush();
    db.reset();
    client.reset();

    // 3. The first sync of a schedule of planner entries.
    const QString planned = work.filePath(QStringLiteral("entries.Mdb"));
    QFile::copy(QDir(*folder).filePath(QStringLiteral("Tolvamer.Mdb")), planned);
    db = openDatabase(planned);
    db->execute(QStringLiteral("DELETE FROM Addresses"));
    db->execute(QStringLiteral("DELETE FROM AddrBook"));
    db->execute(QStringLiteral("DELETE FROM ScheduleDetail WHERE ID NOT IN (SELECT ID FROM ScheduleDetail ORDER BY ID "
                               "LIMIT %1)")
                    .arg(kFirstEntries));
    db->execute(QStringLiteral("UPDATE ScheduleDetail SET ScheduleName = 'First Schedule'"));
    db->execute(QStringLiteral("DELETE FROM Schedule"));
    db->execute(QStringLiteral("INSERT INTO Schedule (ScheduleName) VALUES ('First Schedule')"));
    client = clientFor(*db, server);
    const double oursEntries =
        bench::millisecondsOf([&] { pairOnly(*db, *client, QStringLiteral("First Schedule"), out); });
    const double rawEntries = bench::millisecondsOf([&] {
        raw.send("MKCOL", QStringLiteral("/tester/raw-entries/"),
                 "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><set><prop>"
                 "<resourcetype><collection/><C:calendar/></resourcetype></prop></set></mkcol>");
        for (int number = 0; number < kFirstEntries; ++number) {
            raw.send("PUT", QStringLiteral("/tester/raw-entries/raw-%1.ics").arg(number), eventOf(number),
                     {{"If-None-Match", "*"}, {"Content-Type", "text/calendar"}});
        }
    });
    out << "first sync of " << kFirstEntries << " planner entries " << QString::number(oursEntries, 'f', 0) << " ms\n";
    out << "raw MKCOL and PUTs " << QString::number(rawEntries, 'f', 0) << " ms\n";
    out << "first schedule sync ratio " << QString::number(oursEntries / rawEntries, 'f', 2) << "\n";
    return 0;
}
