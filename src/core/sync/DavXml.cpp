/*
 * Builds the XML bodies of WebDAV, CardDAV and CalDAV requests and reads multistatus answers as
 * their bytes arrive. Body wraps a QXmlStreamWriter over its own byte array; propfind,
 * syncCollection, multiget and makeCollection each open a root, add properties, hrefs or settings,
 * and take the finished bytes. MultistatusReader keeps a stack of open elements, gathers each
 * propstat's properties in m_found and merges them into m_response only when that propstat's
 * status is 200, then appends each closed response to responses. Call feed for each chunk, then
 * finish once, which tells whether the whole answer was a well-formed multistatus.
 */
#include "core/sync/DavXml.h"

#include <QXmlStreamWriter>

namespace DavXml {

namespace {

// These URIs are compared with element namespaces when reading, and Body writes them with the
// prefixes d, card, cal and cs.
constexpr char kDav[] = "DAV:";
constexpr char kCardDav[] = "urn:ietf:params:xml:ns:carddav";
constexpr char kCalDav[] = "urn:ietf:params:xml:ns:caldav";
constexpr char kCalendarServer[] = "http://calendarserver.org/ns/";

struct Name
{
    const char* namespaceUri;
    const char* name;
};

// For a value the switch does not list, the element falls back to DAV:prop.
Name nameOf(Property property)
{
    switch (property) {
    case Property::ResourceType:
        return {kDav, "resourcetype"};
    case Property::DisplayName:
        return {kDav, "displayname"};
    case Property::GetEtag:
        return {kDav, "getetag"};
    case Property::SyncToken:
        return {kDav, "sync-token"};
    case Property::GetCtag:
        return {kCalendarServer, "getctag"};
    case Property::SupportedReportSet:
        return {kDav, "supported-report-set"};
    case Property::SupportedAddressData:
        return {kCardDav, "supported-address-data"};
    case Property::CurrentUserPrincipal:
        return {kDav, "current-user-principal"};
    case Property::AddressbookHomeSet:
        return {kCardDav, "addressbook-home-set"};
    case Property::CalendarHomeSet:
        return {kCalDav, "calendar-home-set"};
    case Property::AddressData:
        return {kCardDav, "address-data"};
    case Property::CalendarData:
        return {kCalDav, "calendar-data"};
    }
    return {kDav, "prop"};
}

// A writer into BYTES that declares every namespace we use on the root element.
class Body
{
public:
    // The namespaces are declared before the root is opened, so property elements written later
    // can use the short prefixes.
    Body(const char* namespaceUri, const char* root)
        : m_writer(&m_bytes)
    {
        m_writer.writeStartDocument();
        m_writer.writeNamespace(QString::fromLatin1(kDav), QStringLiteral("d"));
        m_writer.writeNamespace(QString::fromLatin1(kCardDav), QStringLiteral("card"));
        m_writer.writeNamespace(QString::fromLatin1(kCalDav), QStringLiteral("cal"));
        m_writer.writeNamespace(QString::fromLatin1(kCalendarServer), QStringLiteral("cs"));
        open(namespaceUri, root);
    }

    void open(const char* namespaceUri, const char* name)
    {
        m_writer.writeStartElement(QString::fromLatin1(namespaceUri), QString::fromLatin1(name));
    }
    void close() { m_writer.writeEndElement(); }
    void empty(const char* namespaceUri, const char* name)
    {
        m_writer.writeEmptyElement(QString::fromLatin1(namespaceUri), QString::fromLatin1(name));
    }
    void text(const char* namespaceUri, const char* name, const QString& text)
    {
        m_writer.writeTextElement(QString::fromLatin1(namespaceUri), QString::fromLatin1(name), text);
    }
    // Writes DAV:prop with one empty element per property, which is how a PROPFIND or REPORT asks
    // for values.
    void properties(const std::vector<Property>& properties)
    {
        open(kDav, "prop");
        for (const Property property : properties) {
            const Name name = nameOf(property);
            empty(name.namespaceUri, name.name);
        }
        close();
    }
    // writeEndDocument closes every element still open, so callers need not close the root.
    QByteArray finished()
    {
        m_writer.writeEndDocument();
        return m_bytes;
    }

private:
    // m_bytes must stay declared before m_writer: members are constructed in order, and the writer
    // is handed a pointer to the array.
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

bool is(const QString& namespaceUri, const QString& name, const char* expectedNamespace, const char* expectedName)
{
    return name == QLatin1String(expectedName) && namespaceUri == QLatin1String(expectedNamespace);
}

// A text field is copied only when the propstat gave it, so a later 200 propstat cannot blank an
// earlier value; flags are ORed. Example: one propstat gives etag "a", another gives displayname
// "B", and the response keeps both.
void merge(Response& into, Response&& found)
{
    for (auto field : {&Response::etag, &Response::displayName, &Response::syncToken, &Response::ctag,
                       &Response::principal, &Response::addressbookHome, &Response::calendarHome}) {
        if (!(found.*field).isEmpty()) {
            into.*field = std::move(found.*field);
        }
    }
    for (auto flag : {&Response::collection, &Response::addressBook, &Response::calendar, &Response::syncCollection,
                      &Response::vcard4}) {
        into.*flag = into.*flag || found.*flag;
    }
    if (found.hasData) {
        into.hasData = true;
        into.data = std::move(found.data);
    }
}

} // namespace

QByteArray propfind(const std::vector<Property>& properties)
{
    Body body(kDav, "propfind");
    body.properties(properties);
    return body.finished();
}

// An empty token writes an empty sync-token element; sync-level 1 asks for the collection's direct
// members only.
QByteArray syncCollection(const QString& token)
{
    Body body(kDav, "sync-collection");
    body.text(kDav, "sync-token", token);
    body.text(kDav, "sync-level", QStringLiteral("1"));
    body.properties({Property::GetEtag});
    return body.finished();
}

// CARDS picks the CardDAV root and address-data, otherwise the CalDAV ones; hrefs are written as
// given.
QByteArray multiget(bool cards, const QStringList& hrefs)
{
    Body body(cards ? kCardDav : kCalDav, cards ? "addressbook-multiget" : "calendar-multiget");
    body.properties({Property::GetEtag, cards ? Property::AddressData : Property::CalendarData});
    for (const QString& href : hrefs) {
        body.text(kDav, "href", href);
    }
    return body.finished();
}

// The first close ends resourcetype, the second prop, the third set; finished closes mkcol.
QByteArray makeCollection(bool cards, const QString& displayName)
{
    Body body(kDav, "mkcol");
    body.open(kDav, "set");
    body.open(kDav, "prop");
    body.open(kDav, "resourcetype");
    body.empty(kDav, "collection");
    body.empty(cards ? kCardDav : kCalDav, cards ? "addressbook" : "calendar");
    body.close();
    body.text(kDav, "displayname", displayName);
    body.close();
    body.close();
    return body.finished();
}

void MultistatusReader::feed(const QByteArray& bytes)
{
    m_reader.addData(bytes);
    readAvailable();
}

// A premature end is accepted only when no element is left open. An empty answer passes that test
// but never saw multistatus, so it fails below.
bool MultistatusReader::finish(QString& error)
{
    readAvailable();
    const bool ended = m_reader.error() == QXmlStreamReader::NoError ||
                       (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_open.empty());
    if (!ended) {
        error = QStringLiteral("the answer is not well-formed XML (line %1: %2)")
                    .arg(m_reader.lineNumber())
                    .arg(m_reader.errorString());
        return false;
    }
    if (!m_multistatus) {
        error = QStringLiteral("the answer is not a WebDAV multistatus");
        return false;
    }
    return true;
}

// Reads every token the bytes so far hold; at their end the reader waits, in PrematureEndOfDocumentError,
// for more.
void MultistatusReader::readAvailable()
{
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement:
            start();
            break;
        case QXmlStreamReader::EndElement:
            end();
            break;
        case QXmlStreamReader::Characters:
            m_text += m_reader.text();
            break;
        default:
            break;
        }
    }
}

// UP counts outward from the innermost open element, 0 being that element. Example: with
// multistatus, response, propstat open, inside(kDav, "response", 1) reads index 3 - 1 - 1 = 1 and
// matches.
bool MultistatusReader::inside(const char* namespaceUri, const char* name, int up) const
{
    const auto depth = static_cast<int>(m_open.size());
    if (depth <= up) {
        return false;
    }
    const Element& element = m_open[static_cast<size_t>(depth - 1 - up)];
    return is(element.namespaceUri, element.name, namespaceUri, name);
}

// The element is pushed before the tests so it sits at up 0 and its parent at 1. The text is
// cleared so that only a leaf's own text is kept.
void MultistatusReader::start()
{
    m_open.push_back({m_reader.namespaceUri().toString(), m_reader.name().toString()});
    m_text.clear();
    // multistatus counts only as the root element.
    if (inside(kDav, "multistatus", 0) && m_open.size() == 1) {
        m_multistatus = true;
    } else if (inside(kDav, "response", 0) && inside(kDav, "multistatus")) {
        m_response = {};
    } else if (inside(kDav, "propstat", 0)) {
        // Each propstat starts empty with status 0, so properties of a failed propstat never reach
        // the response.
        m_found = {};
        m_propstatStatus = 0;
    } else if (inside(kDav, "resourcetype")) {
        m_found.collection = m_found.collection || inside(kDav, "collection", 0);
        m_found.addressBook = m_found.addressBook || inside(kCardDav, "addressbook", 0);
        m_found.calendar = m_found.calendar || inside(kCalDav, "calendar", 0);
    } else if (inside(kDav, "sync-collection", 0) && inside(kDav, "report") && inside(kDav, "supported-report", 2)) {
        m_found.syncCollection = true;
    } else if (inside(kCardDav, "address-data-type", 0) && inside(kCardDav, "supported-address-data")) {
        m_found.vcard4 = m_found.vcard4 || m_reader.attributes().value(QStringLiteral("version")) == u"4.0";
    }
}

// The element is handled before it is popped, so inside() still finds it at up 0.
void MultistatusReader::end()
{
    if (m_open.empty()) {
        return;
    }
    const Element element = m_open.back();
    if (element.namespaceUri == QLatin1String(kDav) && element.name == u"propstat") {
        if (m_propstatStatus == 200) {
            merge(m_response, std::move(m_found));
        }
    } else if (element.namespaceUri == QLatin1String(kDav) && element.name == u"response" &&
               inside(kDav, "multistatus")) {
        // m_response is reset after the move so the next response starts empty.
        responses.push_back(std::move(m_response));
        m_response = {};
    } else if (m_open.size() >= 2) {
        const Element& parent = m_open[m_open.size() - 2];
        endProperty(parent.name);
    }
    m_open.pop_back();
    m_text.clear();
}

// Ends a leaf element in PARENT: takes its text where it is one we read.
void MultistatusReader::endProperty(const QString& parent)
{
    // Property values are trimmed; card and event data below use the untrimmed m_text.
    const QString text = m_text.trimmed();
    // An href is read by its parent: the response's own href, the principal, or the first href of
    // a home set.
    if (inside(kDav, "href", 0)) {
        if (inside(kDav, "response")) {
            m_response.href = text;
        } else if (inside(kDav, "current-user-principal")) {
            m_found.principal = text;
        } else if (inside(kCardDav, "addressbook-home-set") && m_found.addressbookHome.isEmpty()) {
            m_found.addressbookHome = text;
        } else if (inside(kCalDav, "calendar-home-set") && m_found.calendarHome.isEmpty()) {
            m_found.calendarHome = text;
        }
    } else if (inside(kDav, "status", 0)) {
        (parent == u"propstat" ? m_propstatStatus : m_response.status) = statusCode(text);
    } else if (inside(kDav, "sync-token", 0)) {
        (parent == u"multistatus" ? syncToken : m_found.syncToken) = text;
    } else if (!inside(kDav, "prop")) {
        // Past this point, only leaves directly inside DAV:prop are read.
        return;
    } else if (inside(kDav, "getetag", 0)) {
        m_found.etag = text;
    } else if (inside(kDav, "displayname", 0)) {
        m_found.displayName = text;
    } else if (inside(kCalendarServer, "getctag", 0)) {
        m_found.ctag = text;
    } else if (inside(kCardDav, "address-data", 0) || inside(kCalDav, "calendar-data", 0)) {
        // The text as written, blanks included: it is the card or event itself. XML reads every line end as LF;
        // vCard and iCalendar end their lines with CR LF, as the server stores them.
        m_found.hasData = true;
        // Every CR LF is made LF first so that existing pairs are not doubled, then every LF
        // becomes CR LF. Example: "A\r\nB\n" becomes "A\nB\n", then "A\r\nB\r\n".
        m_found.data =
            m_text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("\r\n")).toUtf8();
    }
}

// Takes the second word of a status line: "HTTP/1.1 404 Not Found" gives 404. A line with fewer
// than two words, or a second word that is not a number, gives 0, which never equals 200.
int statusCode(const QString& line)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    return words.size() >= 2 ? words[1].toInt() : 0;
}

// Looks for a DAV: element named NAME at any depth of an error body. Scanning stops at the first
// XML error, and the answer is false unless the element came earlier.
bool namesPrecondition(const QByteArray& body, const char* name)
{
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            is(reader.namespaceUri().toString(), reader.name().toString(), kDav, name)) {
            return true;
        }
    }
    return false;
}

} // namespace DavXml
