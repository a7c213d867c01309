#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Where and as whom a sync signs on: the server's URL (its root, or a collection's or principal's URL), the user
// and the password, and PEM files of certificate authorities trusted besides the system's.
struct DavSettings
{
    QUrl server;
    QString user;
    QString password;
    QStringList extraAuthorities;
    int timeoutMs = 30000; // a request that neither sends nor receives a byte for this long fails
};

// What kind of failure a request met, where the sync acts on the kind and not only shows the message.
enum class DavFault {
    None,
    Network,             // no connection, the line dropped, a timeout
    Tls,                 // the certificate chain or the host name is not trusted: nothing was sent
    Auth,                // 401 or 403: wrong user or password, or no right to the collection
    PreconditionFailed,  // 412: the resource changed on the server since its ETag was read (or exists already)
    NotFound,            // 404 or 410
    InsufficientStorage, // 507
    BadResponse,         // a response that is not what the protocol says (not XML, no multistatus, ...)
    Cancelled,           // cancel() was called
    Other,               // any other HTTP status
};

struct DavError
{
    DavFault fault = DavFault::None;
    QString message; // for the user: what failed and where ("PUT https://host/ann/book/x.vcf: 412 ...")
    int status = 0;  // the HTTP status when there was one

    bool ok() const { return fault == DavFault::None; }
};

enum class CollectionKind { AddressBook, Calendar };

// A collection of the user's home set.
struct DavCollection
{
    QString href; // the path on the server, as the server names it, ending in "/"
    QString displayName;
    CollectionKind kind = CollectionKind::AddressBook;
    bool syncCollection = false; // the server offers the sync-collection report on it
    QString syncToken;           // DAV:sync-token, when offered
    QString ctag;                // CS:getctag, when offered
    bool vcard4 = false;         // an address book whose supported-address-data lists vCard 4.0
};

// A card or event on the server: where it is, its ETag, and its text when fetched.
struct DavResource
{
    QString href;
    QString etag;
    QByteArray data;
};

// What changed in a collection since a sync token.
struct DavChanges
{
    std::vector<DavResource> changed; // added or changed: href and ETag, without data
    QStringList removed;              // hrefs removed
    QString newToken;
    bool tokenInvalid = false; // the server no longer knows the token: list everything again (etags())
};

// A CardDAV and CalDAV client over Qt Network: PROPFIND, REPORT and MKCOL as custom verbs, bodies written and read
// with QXmlStreamWriter and QXmlStreamReader. Each call blocks, running a local event loop, so a DavClient lives
// and is used on one thread (the sync's worker thread). Every certificate is checked strictly: the whole chain
// against the system's authorities and the extra ones, and the host name; a failed check ends the connection
// before a byte of the request, the password included, is sent. Hrefs are paths on the server as the server
// writes them; they are resolved against the server's URL.
class DavClient
{
public:
    explicit DavClient(DavSettings settings);
    ~DavClient();
    DavClient(const DavClient&) = delete;
    DavClient& operator=(const DavClient&) = delete;

    // Ends the running request and every later one with DavFault::Cancelled. Safe from any thread.
    void cancel();

    // The home set of KIND's collections, found as RFC 6764 says: /.well-known/carddav (caldav), followed through
    // its redirect, then the current user's principal, then its addressbook-home-set (calendar-home-set).
    DavError homeSet(CollectionKind kind, QString& home);
    // The collections of KIND in HOME (PROPFIND, depth 1).
    DavError collections(const QString& home, CollectionKind kind, std::vector<DavCollection>& out);
    // Makes the collection HREF of KIND named DISPLAYNAME (extended MKCOL, RFC 5689).
    DavError makeCollection(const QString& href, CollectionKind kind, const QString& displayName);
    // The state of COLLECTION: its sync token and ctag (PROPFIND, depth 0).
    DavError collectionState(const QString& collection, DavCollection& out);

    // What changed in COLLECTION since TOKEN (the sync-collection report, RFC 6578; an empty TOKEN lists
    // everything). A token the server no longer knows gives tokenInvalid, not an error.
    DavError changesSince(const QString& collection, const QString& token, DavChanges& out);
    // Every resource of COLLECTION with its ETag (PROPFIND, depth 1), for servers without sync-collection.
    DavError etags(const QString& collection, std::vector<DavResource>& out);
    // The texts of HREFS in COLLECTION (addressbook-multiget or calendar-multiget, a few hundred at a time), with
    // their ETags; an href the server no longer has is left out.
    DavError fetch(const QString& collection, CollectionKind kind, const QStringList& hrefs,
                   std::vector<DavResource>& out);

    // Writes DATA (a vCard or an iCalendar object) to HREF: with IFMATCH empty only if nothing is there
    // (If-None-Match: *), else only if the resource's ETag is still IFMATCH (If-Match). NEWETAG is the server's
    // ETag of what it stored; empty when the server gives none (then the next sync reads it).
    DavError put(const QString& href, const QByteArray& data, CollectionKind kind, const QString& ifMatch,
                 QString& newEtag);
    // Removes HREF only if its ETag is still IFMATCH; a resource already gone is no error.
    DavError remove(const QString& href, const QString& ifMatch);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
