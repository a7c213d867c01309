/*
 * Talks WebDAV to one server for the sync: finding the user's home set and collections, listing
 * changes by sync token or by ETag, fetching items by multiget, and writing or removing one item
 * under ETag preconditions. Each public call builds a Request and goes through Private::send,
 * which refuses a non-https server that isLocalServer does not accept, follows redirects only to
 * the same origin, and hands each attempt to sendOnce. sendOnce blocks the calling thread in its
 * own event loop with an inactivity timer, streaming a 207 answer into a MultistatusReader. cancel
 * may be called from another thread: it sets a flag and aborts the reply that is running.
 */
#include "core/sync/DavClient.h"

#include "core/mail/MailSettings.h"
#include "core/sync/DavXml.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

using DavXml::Property;

namespace {

// Hrefs asked for in one multiget: enough to keep the round trips few, few enough that no answer grows huge.
constexpr qsizetype kMultigetBatch = 250;
// Redirects followed per request: with 5, a sixth redirect answer fails, so at most six requests
// go out.
constexpr int kMostRedirects = 5;
// A sync-collection answer the server cut short is asked again from its new token, this many times at most.
constexpr int kMostSyncRounds = 1000;
// What is kept of an answer that is not a multistatus: enough for an error's XML, never a flood.
constexpr qsizetype kMostOtherBody = 64 * 1024;

// One HTTP request to the server.
struct Request
{
    Request(QByteArray verbName, QString path, QByteArray content = {})
        : verb(std::move(verbName))
        , href(std::move(path))
        , body(std::move(content))
    {
    }

    QByteArray verb;
    QString href;
    QByteArray body;
    // Sent only with a non-empty body; put replaces it with a vCard or iCalendar type.
    QByteArray contentType = "application/xml; charset=utf-8";
    QByteArray depth;   // the Depth header, none when empty
    QByteArray ifMatch; // the If-Match header, none when empty
    bool ifNoneMatch = false;
    // Not owned. When set and the status is 207, sendOnce feeds the body here instead of keeping
    // it in Answer::body.
    DavXml::MultistatusReader* multistatus = nullptr; // reads a 207 answer as it arrives
};

// What came back: the status, the ETag header, and the body of an answer that is not a multistatus.
struct Answer
{
    int status = 0;
    QByteArray etag;
    // The Location header, which send follows on a 3xx.
    QByteArray location;
    // At most kMostOtherBody bytes, kept even for an error status so that changesSince can read
    // the precondition named.
    QByteArray body;
};

bool sameOrigin(const QUrl& one, const QUrl& other)
{
    const int defaultPort = one.scheme() == u"https" ? 443 : 80;
    return one.scheme() == other.scheme() && one.host().compare(other.host(), Qt::CaseInsensitive) == 0 &&
           one.port(defaultPort) == other.port(defaultPort);
}

// An href as a path on the server: a server may write a whole URL where a path is meant.
QString pathOf(const QString& href)
{
    const QUrl url(href, QUrl::TolerantMode);
    return url.isRelative() ? href : url.path(QUrl::FullyEncoded);
}

// Whether two hrefs name the same collection, whatever their encoding and trailing slash.
bool samePath(const QString& one, const QString& other)
{
    const auto plain = [](const QString& href) {
        QString path = QUrl::fromPercentEncoding(pathOf(href).toUtf8());
        while (path.endsWith(u'/')) {
            path.chop(1);
        }
        return path;
    };
    return plain(one) == plain(other);
}

QString withSlash(const QString& href)
{
    return href.endsWith(u'/') ? href : href + u'/';
}

DavError failure(DavFault fault, const QString& message, int status = 0)
{
    return {fault, message, status};
}

// Any status not listed, such as 409 or 500, is Other.
DavFault faultOf(int status)
{
    switch (status) {
    case 401:
    case 403:
        return DavFault::Auth;
    case 404:
    case 410:
        return DavFault::NotFound;
    case 412:
        return DavFault::PreconditionFailed;
    case 507:
        return DavFault::InsufficientStorage;
    default:
        return DavFault::Other;
    }
}

QByteArray quotedEtag(const QString& etag)
{
    // An ETag already in quotes, strong or weak, goes as it is; a bare one is quoted, so abc
    // becomes "abc".
    const bool quoted = etag.startsWith(u'"') || etag.startsWith(QLatin1String("W/\""));
    return quoted ? etag.toUtf8() : QByteArray('"' + etag.toUtf8() + '"');
}

bool isCard(CollectionKind kind)
{
    return kind == CollectionKind::AddressBook;
}

// Asked both when listing a home set's collections and when reading one collection's state.
const std::vector<Property> kCollectionProperties{
    Property::ResourceType, Property::DisplayName, Property::SupportedReportSet,
    Property::SyncToken,    Property::GetCtag,     Property::SupportedAddressData};

DavCollection collectionOf(const DavXml::Response& response)
{
    DavCollection collection;
    collection.href = withSlash(pathOf(response.href));
    collection.displayName = response.displayName;
    // Anything not marked as a calendar is taken as an address book; collections filters by kind
    // before calling this.
    collection.kind = response.calendar ? CollectionKind::Calendar : CollectionKind::AddressBook;
    collection.syncCollection = response.syncCollection;
    collection.syncToken = response.syncToken;
    collection.ctag = response.ctag;
    collection.vcard4 = response.vcard4;
    return collection;
}

} // namespace

// Holds the settings, the TLS setup built once, the lazily made network manager and the cancel
// state; every request passes through send and sendOnce here.
struct DavClient::Private
{
    explicit Private(DavSettings given);

    DavError send(Request& request, Answer& answer);
    DavError sendOnce(const QUrl& url, Request& request, Answer& answer);
    DavError outcome(const QUrl& url, const Request& request, QNetworkReply& reply, const QList<QSslError>& tlsErrors,
                     bool timedOut, Answer& answer) const;
    DavError multistatus(Request& request, DavXml::MultistatusReader& reader);
    DavError propfind(const QString& href, const char* depth, const std::vector<Property>& properties,
                      DavXml::MultistatusReader& reader);
    DavError principal(CollectionKind kind, QString& found);
    DavError fetchBatch(const QString& collection, CollectionKind kind, const QStringList& hrefs,
                        std::vector<DavResource>& out);
    QNetworkRequest networkRequest(const QUrl& url, const Request& request) const;
    QNetworkAccessManager& network();
    void setRunning(QNetworkReply* reply);

    DavSettings settings;
    QUrl server; // the settings' URL without any user name or password in it
    // A Basic authorization header, empty when no user is set, in which case no Authorization
    // header goes out.
    QByteArray authorization;
    QSslConfiguration tls;
    QString authoritiesProblem; // why a file of extraAuthorities could not be used
    std::unique_ptr<QNetworkAccessManager> manager;
    // Set by cancel from any thread and checked before each request and when each answer is
    // judged.
    std::atomic<bool> cancelled{false};
    QMutex runningMutex;
    QNetworkReply* running = nullptr; // guarded by runningMutex: the reply cancel() aborts
};

DavClient::Private::Private(DavSettings given)
    : settings(std::move(given))
    , server(settings.server)
    , tls(QSslConfiguration::defaultConfiguration())
{
    // Removes any user name or password from the URL, so credentials go only in the Authorization
    // header.
    server.setUserInfo({});
    if (!settings.user.isEmpty()) {
        // user:password as UTF-8 in Base64, the Basic scheme's form: user a with password b gives
        // Basic YTpi.
        authorization = "Basic " + (settings.user + u':' + settings.password).toUtf8().toBase64();
    }
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    for (const QString& file : settings.extraAuthorities) {
        const QList<QSslCertificate> read = QSslCertificate::fromPath(file, QSsl::Pem);
        // Readable files are still added, but the problem is kept, naming the last file that gave
        // no certificate, and send then refuses every request.
        if (read.isEmpty()) {
            authoritiesProblem =
                QStringLiteral("No certificate could be read from the certificate authority file %1.").arg(file);
        }
        authorities += read;
    }
    tls.setCaCertificates(authorities);
    // The peer is verified against the system authorities plus any extra ones read above.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::SecureProtocols);
}

// Made on first use, so that it belongs to the thread the client works on.
QNetworkAccessManager& DavClient::Private::network()
{
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
        // Redirects are never followed by Qt itself; send decides which to follow.
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *manager;
}

void DavClient::Private::setRunning(QNetworkReply* reply)
{
    const QMutexLocker lock(&runningMutex);
    running = reply;
}

// Each request carries the TLS setup and manual redirects; a header is added only when its field
// is set, and If-None-Match: * asks the server to write only where no item exists.
QNetworkRequest DavClient::Private::networkRequest(const QUrl& url, const Request& request) const
{
    QNetworkRequest built(url);
    built.setSslConfiguration(tls);
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!authorization.isEmpty()) {
        built.setRawHeader("Authorization", authorization);
    }
    if (!request.body.isEmpty()) {
        built.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    }
    if (!request.depth.isEmpty()) {
        built.setRawHeader("Depth", request.depth);
    }
    if (!request.ifMatch.isEmpty()) {
        built.setRawHeader("If-Match", request.ifMatch);
    }
    if (request.ifNoneMatch) {
        built.setRawHeader("If-None-Match", "*");
    }
    return built;
}

// Sends REQUEST, following the server's redirects within the same scheme, host and port: the password goes
// nowhere else.
DavError DavClient::Private::send(Request& request, Answer& answer)
{
    // An unusable authority file stops every request before anything is sent.
    if (!authoritiesProblem.isEmpty()) {
        return failure(DavFault::Tls, authoritiesProblem);
    }
    // The password goes with every request: in clear only to a server on this machine.
    if (server.scheme() != u"https" && !isLocalServer(server.toString())) {
        return failure(DavFault::Tls, QStringLiteral("%1 is not an https:// address: the password would be sent in "
                                                     "clear, so nothing was sent.")
                                          .arg(server.toDisplayString()));
    }
    // A path in the href replaces the server URL's path; a full URL elsewhere is caught by the
    // origin check just below.
    QUrl url = server.resolved(QUrl(request.href, QUrl::TolerantMode));
    const QString name = QString::fromLatin1(request.verb) + u' ';
    if (!sameOrigin(url, server)) {
        return failure(DavFault::BadResponse,
                       name + url.toDisplayString() + QStringLiteral(": the server named a place on another server"));
    }
    for (int redirects = 0;; ++redirects) {
        answer = {};
        const DavError error = sendOnce(url, request, answer);
        // A transport error or any status outside 3xx ends the loop; error statuses already come
        // back as errors from outcome.
        if (!error.ok() || answer.status < 300 || answer.status >= 400) {
            return error;
        }
        const QUrl next = url.resolved(QUrl(QString::fromUtf8(answer.location), QUrl::TolerantMode));
        // A redirect without Location, to another origin, or beyond kMostRedirects fails, keeping
        // the 3xx status in the error.
        if (answer.location.isEmpty() || !sameOrigin(next, server) || redirects == kMostRedirects) {
            return failure(
                DavFault::Other,
                name + url.toDisplayString() +
                    QStringLiteral(": the server redirects to %1, which is not followed").arg(next.toDisplayString()),
                answer.status);
        }
        url = next;
    }
}

DavError DavClient::Private::sendOnce(const QUrl& url, Request& request, Answer& answer)
{
    // A cancel before sending stops without any network activity.
    if (cancelled) {
        return failure(DavFault::Cancelled, QStringLiteral("The synchronisation was cancelled."));
    }
    // Owned here and deleted when sendOnce returns, after running has been cleared.
    std::unique_ptr<QNetworkReply> reply(
        network().sendCustomRequest(networkRequest(url, request), request.verb, request.body));
    QList<QSslError> tlsErrors;
    bool timedOut = false;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(settings.timeoutMs);
    // Runs on each readyRead and once at the end: a 207 with a reader goes wholly to the reader;
    // otherwise at most kMostOtherBody bytes are kept and the rest skipped, so with 60 KiB kept
    // only 4 KiB more is read.
    const auto take = [&] {
        // A reply already closed, such as after an abort, gives nothing more.
        if (!reply->isOpen()) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 207 && request.multistatus) {
            request.multistatus->feed(reply->readAll());
        } else {
            answer.body += reply->read(std::max<qint64>(0, kMostOtherBody - answer.body.size()));
            reply->skip(reply->bytesAvailable());
        }
    };
    // Any upload, download or TLS progress restarts the timer, so timeoutMs bounds silence, not
    // the whole request.
    const auto heard = [&] { silence.start(); };
    // The flag lets outcome report a timeout rather than the abort it causes.
    QObject::connect(&silence, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        reply->abort();
    });
    // Only recorded: with VerifyPeer and no call to ignore them the handshake fails, and outcome
    // reports these reasons.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors,
                     [&](const QList<QSslError>& errors) { tlsErrors = errors; });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, heard);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, heard);
    QObject::connect(reply.get(), &QNetworkReply::encrypted, heard);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        heard();
        take();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // running is set before the flag is read again: a cancel that came earlier is caught by this
    // check, and one after it finds running and aborts it.
    setRunning(reply.get());
    if (cancelled) {
        reply->abort();
    }
    silence.start();
    // A reply already finished, such as one aborted just above, skips the loop.
    if (!reply->isFinished()) {
        loop.exec();
    }
    // Cleared before the reply is deleted, so cancel never aims at a reply that is about to go.
    setRunning(nullptr);
    silence.stop();
    // Reads whatever arrived after the last readyRead.
    take();
    return outcome(url, request, *reply, tlsErrors, timedOut, answer);
}

DavError DavClient::Private::outcome(const QUrl& url, const Request& request, QNetworkReply& reply,
                                     const QList<QSslError>& tlsErrors, bool timedOut, Answer& answer) const
{
    const QString where = QString::fromLatin1(request.verb) + u' ' + url.toDisplayString() + QStringLiteral(": ");
    // Cancellation is checked first so an abort caused by cancel is reported as such, then
    // timeout, TLS, no status and HTTP errors, in that order.
    if (cancelled && reply.error() != QNetworkReply::NoError) {
        return failure(DavFault::Cancelled, QStringLiteral("The synchronisation was cancelled."));
    }
    if (timedOut) {
        return failure(DavFault::Network,
                       where +
                           QStringLiteral("the server did not answer for %1 seconds").arg(settings.timeoutMs / 1000.0));
    }
    if (!tlsErrors.isEmpty() || reply.error() == QNetworkReply::SslHandshakeFailedError) {
        QStringList reasons;
        for (const QSslError& error : tlsErrors) {
            reasons << error.errorString();
        }
        const QString reason = reasons.isEmpty() ? reply.errorString() : reasons.join(QStringLiteral("; "));
        return failure(DavFault::Tls,
                       where + QStringLiteral("the server's certificate is not trusted (%1)").arg(reason));
    }
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No status at all means no HTTP answer came, such as a refused connection or a failed name
    // lookup.
    if (answer.status == 0) {
        return failure(DavFault::Network, where + reply.errorString());
    }
    answer.etag = reply.rawHeader("ETag");
    answer.location = reply.rawHeader("Location");
    // Any 4xx or 5xx is an error; ETag, Location and the capped body are filled before it returns.
    if (answer.status >= 400) {
        const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return failure(faultOf(answer.status), where + QString::number(answer.status) + u' ' + reason, answer.status);
    }
    return {};
}

// Sends REQUEST and reads its answer, which must be a multistatus, into READER.
DavError DavClient::Private::multistatus(Request& request, DavXml::MultistatusReader& reader)
{
    // Set before sending so that sendOnce streams a 207 into READER.
    request.multistatus = &reader;
    Answer answer;
    const DavError error = send(request, answer);
    if (!error.ok()) {
        return error;
    }
    const QString where = QString::fromLatin1(request.verb) + u' ' + request.href + QStringLiteral(": ");
    // A 2xx other than 207 is not what a multistatus request expects; redirects were already
    // followed by send.
    if (answer.status != 207) {
        return failure(DavFault::BadResponse,
                       where + QStringLiteral("the server answered %1, not a multistatus").arg(answer.status),
                       answer.status);
    }
    QString problem;
    // The reader took the body in pieces; finish says whether they made a complete document.
    if (!reader.finish(problem)) {
        return failure(DavFault::BadResponse, where + problem, answer.status);
    }
    return {};
}

DavError DavClient::Private::propfind(const QString& href, const char* depth, const std::vector<Property>& properties,
                                      DavXml::MultistatusReader& reader)
{
    Request request{"PROPFIND", href, DavXml::propfind(properties)};
    request.depth = depth;
    return multistatus(request, reader);
}

// The current user's principal, asked of the URL the user gave when it has a path, then of the well-known
// address, then of the server's root.
DavError DavClient::Private::principal(CollectionKind kind, QString& found)
{
    QStringList places{isCard(kind) ? QStringLiteral("/.well-known/carddav") : QStringLiteral("/.well-known/caldav"),
                       QStringLiteral("/")};
    const QString given = server.path(QUrl::FullyEncoded);
    if (!given.isEmpty() && given != u"/") {
        places.prepend(given);
    }
    DavError last;
    for (const QString& place : places) {
        DavXml::MultistatusReader reader;
        last = propfind(place, "0", {Property::CurrentUserPrincipal}, reader);
        // NotFound, BadResponse and Other move on to the next place; any other fault, such as Auth
        // or Network, stops the search at once.
        if (!last.ok() && last.fault != DavFault::NotFound && last.fault != DavFault::BadResponse &&
            last.fault != DavFault::Other) {
            return last;
        }
        for (const DavXml::Response& response : reader.responses) {
            // A failed PROPFIND yields no principal, so only a successful one can end the search
            // here.
            if (last.ok() && !response.principal.isEmpty()) {
                found = pathOf(response.principal);
                return {};
            }
        }
    }
    // After every place: if the last one answered but named no principal this is BadResponse,
    // otherwise its error is returned as is.
    return last.ok() ? failure(DavFault::BadResponse,
                               server.toDisplayString() + QStringLiteral(": the server names no principal of the user"))
                     : last;
}

DavError DavClient::Private::fetchBatch(const QString& collection, CollectionKind kind, const QStringList& hrefs,
                                        std::vector<DavResource>& out)
{
    DavXml::MultistatusReader reader;
    Request request{"REPORT", collection, DavXml::multiget(isCard(kind), hrefs)};
    const DavError error = multistatus(request, reader);
    if (!error.ok()) {
        return error;
    }
    for (DavXml::Response& response : reader.responses) {
        // A response with no status of its own (0) counts as found; one with another status or
        // without data is left out, so OUT can hold fewer items than HREFS.
        const bool found = response.status == 0 || response.status == 200;
        if (found && response.hasData) {
            // Appended, so fetch gathers every batch into one vector.
            out.push_back({pathOf(response.href), response.etag, std::move(response.data)});
        }
    }
    return {};
}

DavClient::DavClient(DavSettings settings)
    : d(std::make_unique<Private>(std::move(settings)))
{
}

DavClient::~DavClient() = default;

void DavClient::cancel()
{
    // The flag is set before the lock is taken, so a sendOnce that has not yet set running sees it
    // at its next check.
    d->cancelled = true;
    const QMutexLocker lock(&d->runningMutex);
    if (d->running) {
        // Queued, so the abort runs in the event loop of the thread the reply belongs to, not on
        // the caller's thread.
        QMetaObject::invokeMethod(d->running, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

DavError DavClient::homeSet(CollectionKind kind, QString& home)
{
    QString principal;
    // The principal first, then its home set; the first response naming one wins, with a trailing
    // slash added.
    DavError error = d->principal(kind, principal);
    if (!error.ok()) {
        return error;
    }
    DavXml::MultistatusReader reader;
    error =
        d->propfind(principal, "0", {isCard(kind) ? Property::AddressbookHomeSet : Property::CalendarHomeSet}, reader);
    if (!error.ok()) {
        return error;
    }
    for (const DavXml::Response& response : reader.responses) {
        const QString& found = isCard(kind) ? response.addressbookHome : response.calendarHome;
        if (!found.isEmpty()) {
            home = withSlash(pathOf(found));
            return {};
        }
    }
    return failure(DavFault::BadResponse,
                   QStringLiteral("PROPFIND %1: the principal names no home set of %2")
                       .arg(principal, isCard(kind) ? QStringLiteral("address books") : QStringLiteral("calendars")));
}

DavError DavClient::collections(const QString& home, CollectionKind kind, std::vector<DavCollection>& out)
{
    out.clear();
    DavXml::MultistatusReader reader;
    // Depth 1 lists the home and its children; only the responses of KIND are kept.
    const DavError error = d->propfind(home, "1", kCollectionProperties, reader);
    if (!error.ok()) {
        return error;
    }
    for (const DavXml::Response& response : reader.responses) {
        if (isCard(kind) ? response.addressBook : response.calendar) {
            out.push_back(collectionOf(response));
        }
    }
    return {};
}

DavError DavClient::makeCollection(const QString& href, CollectionKind kind, const QString& displayName)
{
    Request request{"MKCOL", href, DavXml::makeCollection(isCard(kind), displayName)};
    Answer answer;
    // Only the error counts; the answer's body is not read.
    return d->send(request, answer);
}

DavError DavClient::collectionState(const QString& collection, DavCollection& out)
{
    DavXml::MultistatusReader reader;
    // Depth 0 asks of the collection alone, and its first response describes it.
    const DavError error = d->propfind(collection, "0", kCollectionProperties, reader);
    if (!error.ok()) {
        return error;
    }
    if (reader.responses.empty()) {
        return failure(DavFault::BadResponse,
                       QStringLiteral("PROPFIND %1: the server said nothing of the collection").arg(collection));
    }
    out = collectionOf(reader.responses.front());
    return {};
}

DavError DavClient::changesSince(const QString& collection, const QString& token, DavChanges& out)
{
    out = {};
    // Each href's latest state over the rounds: its ETag, or a null text when it was removed.
    QHash<QString, QString> latest;
    QStringList order;
    QString since = token;
    for (int round = 0; round < kMostSyncRounds; ++round) {
        DavXml::MultistatusReader reader;
        Request request{"REPORT", collection, DavXml::syncCollection(since)};
        request.depth = "0";
        request.multistatus = &reader;
        Answer answer;
        const DavError error = d->send(request, answer);
        // Checked before the error, since a 403 or 409 already comes back as an error; a rejected
        // token is not a failure but tells the caller to list everything.
        if ((answer.status == 403 || answer.status == 409) &&
            DavXml::namesPrecondition(answer.body, "valid-sync-token")) {
            out.tokenInvalid = true;
            return {};
        }
        if (!error.ok()) {
            return error;
        }
        // A 2xx other than 207 is a BadResponse, just like a multistatus that does not parse.
        QString problem = answer.status == 207
                              ? QString()
                              : QStringLiteral("the server answered %1, not a multistatus").arg(answer.status);
        if (!problem.isEmpty() || !reader.finish(problem)) {
            return failure(DavFault::BadResponse, QStringLiteral("REPORT %1: %2").arg(collection, problem));
        }
        bool truncated = false;
        for (const DavXml::Response& response : reader.responses) {
            const QString href = pathOf(response.href);
            // The collection's own entry carries no item; a 507 there means the server cut the
            // answer short and more rounds follow.
            if (samePath(href, collection)) {
                truncated = truncated || response.status == 507;
                continue;
            }
            const bool removed = response.status == 404 || response.status == 410;
            // An entry neither removed nor carrying an ETag gives nothing to compare and is
            // skipped.
            if (!removed && response.etag.isEmpty()) {
                continue;
            }
            // order keeps where each href first appeared while latest keeps its last state:
            // changed in one round and removed in a later one ends as removed.
            if (!latest.contains(href)) {
                order << href;
            }
            latest.insert(href, removed ? QString() : response.etag);
        }
        // The newest token, even when the loop stops for another reason.
        out.newToken = reader.syncToken;
        // Stops when the answer is complete, or when the server gives no token or the same one
        // again, since another round could only repeat.
        if (!truncated || reader.syncToken.isEmpty() || reader.syncToken == since) {
            break;
        }
        since = reader.syncToken;
    }
    for (const QString& href : order) {
        const QString& etag = latest[href];
        // Only a removal stored a null text; a listed ETag is never empty, so never null.
        if (etag.isNull()) {
            out.removed << href;
        } else {
            // Data stays empty; the caller fetches the items it needs.
            out.changed.push_back({href, etag, {}});
        }
    }
    return {};
}

DavError DavClient::etags(const QString& collection, std::vector<DavResource>& out)
{
    out.clear();
    DavXml::MultistatusReader reader;
    const DavError error = d->propfind(collection, "1", {Property::ResourceType, Property::GetEtag}, reader);
    if (!error.ok()) {
        return error;
    }
    for (const DavXml::Response& response : reader.responses) {
        // Sub-collections, entries without an ETag and the collection itself are left out.
        if (!response.collection && !response.etag.isEmpty() && !samePath(response.href, collection)) {
            out.push_back({pathOf(response.href), response.etag, {}});
        }
    }
    return {};
}

DavError DavClient::fetch(const QString& collection, CollectionKind kind, const QStringList& hrefs,
                          std::vector<DavResource>& out)
{
    out.clear();
    // Batches of kMultigetBatch: 600 hrefs go as 250, 250 and 100; the first failure stops, with
    // OUT holding what earlier batches gave.
    for (qsizetype first = 0; first < hrefs.size(); first += kMultigetBatch) {
        const DavError error = d->fetchBatch(collection, kind, hrefs.mid(first, kMultigetBatch), out);
        if (!error.ok()) {
            return error;
        }
    }
    return {};
}

DavError DavClient::put(const QString& href, const QByteArray& data, CollectionKind kind, const QString& ifMatch,
                        QString& newEtag)
{
    // Stays empty on failure or when the server's ETag is weak or missing.
    newEtag.clear();
    Request request{"PUT", href, data};
    request.contentType = isCard(kind) ? "text/vcard; charset=utf-8" : "text/calendar; charset=utf-8";
    // Without an ETag the write is a create: If-None-Match: * makes the server refuse when the
    // href exists, which reaches the caller as PreconditionFailed.
    request.ifNoneMatch = ifMatch.isEmpty();
    request.ifMatch = ifMatch.isEmpty() ? QByteArray() : quotedEtag(ifMatch);
    Answer answer;
    const DavError error = d->send(request, answer);
    // A weak ETag does not name the bytes stored: the next sync reads the strong one.
    if (error.ok() && !answer.etag.startsWith("W/")) {
        newEtag = QString::fromUtf8(answer.etag);
    }
    return error;
}

DavError DavClient::remove(const QString& href, const QString& ifMatch)
{
    Request request{"DELETE", href};
    request.ifMatch = ifMatch.isEmpty() ? QByteArray() : quotedEtag(ifMatch);
    Answer answer;
    const DavError error = d->send(request, answer);
    // A 404 or 410 on DELETE counts as done, since the item is gone either way; a 412 stays an
    // error for the caller.
    return error.fault == DavFault::NotFound ? DavError{} : error;
}
