#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

// The XML of WebDAV, CardDAV and CalDAV that DavClient speaks: the request bodies, written with
// QXmlStreamWriter, and a multistatus reader over QXmlStreamReader that takes the answer in pieces as they
// arrive, so that a large answer is read once and never held whole besides what it yields.
namespace DavXml {

// A property asked for by name: a WebDAV one (DAV:), a CardDAV or CalDAV one, or the calendar server's ctag.
enum class Property {
    ResourceType,
    DisplayName,
    GetEtag,
    SyncToken,
    GetCtag,
    SupportedReportSet,
    SupportedAddressData,
    CurrentUserPrincipal,
    AddressbookHomeSet,
    CalendarHomeSet,
    AddressData,
    CalendarData,
};

QByteArray propfind(const std::vector<Property>& properties);
// The sync-collection report since TOKEN (empty: everything), asking for ETags.
QByteArray syncCollection(const QString& token);
// An addressbook-multiget (CARDS) or calendar-multiget report of HREFS, asking for ETags and texts.
QByteArray multiget(bool cards, const QStringList& hrefs);
// An extended MKCOL making an address book (CARDS) or a calendar named DISPLAYNAME.
QByteArray makeCollection(bool cards, const QString& displayName);

// What one DAV:response of a multistatus says about one href: its own status when it has one, and the
// properties its propstats found (those with status 200; the others are left at their empty values).
struct Response
{
    QString href;
    int status = 0; // the response's own DAV:status (a removed member in a sync-collection answer), 0 if none
    QString etag;
    QString displayName;
    QString syncToken;
    QString ctag;
    bool collection = false;
    bool addressBook = false;
    bool calendar = false;
    bool syncCollection = false;
    bool vcard4 = false;
    bool hasData = false;
    QByteArray data;
    QString principal;
    QString addressbookHome;
    QString calendarHome;
};

// Reads a DAV:multistatus given in pieces (feed), then says whether it was whole and well formed (finish).
class MultistatusReader
{
public:
    void feed(const QByteArray& bytes);
    // False when the document was not a complete multistatus; ERROR then says why.
    bool finish(QString& error);

    std::vector<Response> responses;
    QString syncToken; // the multistatus's own DAV:sync-token (sync-collection)

private:
    void readAvailable();
    void start();
    void end();
    void endProperty(const QString& parent);
    bool inside(const char* namespaceUri, const char* name, int up = 1) const;

    struct Element
    {
        QString namespaceUri;
        QString name;
    };
    QXmlStreamReader m_reader;
    std::vector<Element> m_open;
    QString m_text;
    bool m_multistatus = false;
    Response m_response;
    Response m_found; // what the current propstat found
    int m_propstatStatus = 0;
};

// The status code of an HTTP status line ("HTTP/1.1 404 Not Found"), 0 if there is none.
int statusCode(const QString& line);
// Whether an error body (DAV:error) names the precondition NAME of DAV: ("valid-sync-token").
bool namesPrecondition(const QByteArray& body, const char* name);

} // namespace DavXml
