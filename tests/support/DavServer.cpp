/*
 * Runs the test server. The constructor has openssl write an authority and a server certificate
 * into the temporary folder, then starts Radicale from a written config on a free port, retrying
 * on a new port when it does not come up. The config points at chain.pem, server.key and the users
 * file, so certificate making must come before start. Each request of another device runs the
 * written Python script once, and its JSON line is parsed into a Reply from which the public
 * methods take status, ETag or body.
 */
#include "DavServer.h"

#include "ServerTools.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

using namespace ServerTools;

namespace {

// One HTTP request of "another device", made with Python's own HTTP and TLS, apart from the client under test.
// Arguments: verb, URL, user, password, authority file, then "Name: value" headers; the body comes on standard
// input. Prints the status, the ETag and the body (base64) as JSON.
constexpr char kDeviceScript[] = R"PY(
import base64, json, ssl, sys, urllib.error, urllib.request

verb, url, user, password, authority = sys.argv[1:6]
headers = dict(header.split(': ', 1) for header in sys.argv[6:])
headers['Authorization'] = 'Basic ' + base64.b64encode(('%s:%s' % (user, password)).encode()).decode()
body = sys.stdin.buffer.read()
context = ssl.create_default_context(cafile=authority)
request = urllib.request.Request(url, data=body or None, method=verb, headers=headers)
try:
    with urllib.request.urlopen(request, context=context, timeout=60) as answer:
        status, etag, data = answer.status, answer.headers.get('ETag', ''), answer.read()
except urllib.error.HTTPError as error:
    status, etag, data = error.code, error.headers.get('ETag', ''), error.read()
print(json.dumps({'status': status, 'etag': etag, 'body': base64.b64encode(data).decode()}))
)PY";

// Returns an empty array when PATH cannot be opened, so a missing log or certificate reads as
// nothing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

DavServer::DavServer(Certificate certificate, bool recordRequests)
{
    // When any certificate step fails, the server is never started and the port stays 0.
    if (makeCertificates(certificate)) {
        start(recordRequests);
    }
}

DavServer::~DavServer()
{
    stop(m_process);
}

QString DavServer::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QUrl DavServer::serverUrl() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_port));
}

QString DavServer::caFile() const
{
    return path(QStringLiteral("ca.crt"));
}

QStringList DavServer::requests() const
{
    QStringList found;
    // Each log line holding " request for " yields the text from the word before it up to "
    // received". A line "… PROPFIND request for '/a/' received from …" gives "PROPFIND request for
    // '/a/'"; with no space before that word, lastIndexOf gives -1 and the text starts at the
    // line's beginning.
    for (const QString& line : QString::fromUtf8(readAll(path(QStringLiteral("radicale.log")))).split(u'\n')) {
        const qsizetype at = line.indexOf(QLatin1String(" request for "));
        if (at > 0) {
            found << line.mid(line.lastIndexOf(u' ', at - 1) + 1).section(QLatin1String(" received"), 0, 0);
        }
    }
    return found;
}

// The real authority and a certificate for 127.0.0.1 that it signed; for a forged chain, a forger's authority
// of the same name signs the server's certificate instead, without a key identifier to tell the two apart.
bool DavServer::makeCertificates(Certificate certificate)
{
    const QString openssl = QStringLiteral("openssl");
    // Options for a fresh P-256 elliptic-curve key written without a passphrase (-nodes), shared
    // by every key made here.
    const QStringList newKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // A self-signed authority valid for three days. The forger's authority uses the same subject,
    // so only the signature tells the two apart.
    const QStringList authority{"req", "-x509", "-days", "3", "-subj", "/CN=Varnadesk Test CA"};
    const bool forged = certificate == Certificate::ForgedChain;
    const QString signer = forged ? QStringLiteral("forger") : QStringLiteral("ca");
    writeFile(path("server.ext"), "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                  "authorityKeyIdentifier=none\nsubjectKeyIdentifier=none\n");
    // The && chain stops at the first openssl step that fails, and the forger's authority is made
    // only for a forged chain.
    const bool made =
        run(openssl, authority + newKey + QStringList{"-keyout", path("ca.key"), "-out", caFile()}, m_error) &&
        (!forged ||
         run(openssl, authority + newKey + QStringList{"-keyout", path("forger.key"), "-out", path("forger.crt")},
             m_error)) &&
        run(openssl,
            QStringList{"req", "-subj", "/CN=127.0.0.1", "-keyout", path("server.key"), "-out", path("server.csr")} +
                newKey,
            m_error) &&
        run(openssl,
            {"x509", "-req", "-in", path("server.csr"), "-CA", path(signer + ".crt"), "-CAkey", path(signer + ".key"),
             "-CAcreateserial", "-out", path("server.crt"), "-days", "3", "-extfile", path("server.ext")},
            m_error);
    // This is the chain Radicale presents: the server certificate, followed for a forged chain by
    // the real authority's certificate, which did not sign it.
    const QByteArray chain = readAll(path("server.crt")) + (forged ? readAll(caFile()) : QByteArray());
    return made && writeFile(path("chain.pem"), chain);
}

// The free port was let go before Radicale binds it, and another program may take it meanwhile: Radicale then
// ends at once, and starts again on a fresh port.
bool DavServer::start(bool recordRequests)
{
    // Radicale's htpasswd file with plain encryption, holding one user:password line.
    writeFile(path("users"), (user() + u':' + password() + u'\n').toUtf8());
    writeFile(path("device.py"), kDeviceScript);
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePorts(1)[0];
        // %1 is the temporary folder and %2 the port. Info-level logging records each request for
        // requests(), while warning level keeps the log to problems.
        const QString config = QStringLiteral(R"([server]
hosts = 127.0.0.1:%2
ssl = True
certificate = %1/chain.pem
key = %1/server.key
[auth]
type = htpasswd
htpasswd_filename = %1/users
htpasswd_encryption = plain
delay = 0
[rights]
type = owner_only
[storage]
filesystem_folder = %1/storage
[web]
type = none
[logging]
level = %3
)")
                                   .arg(m_dir.path())
                                   .arg(m_port)
                                   .arg(recordRequests ? QStringLiteral("info") : QStringLiteral("warning"));
        writeFile(path("config"), config.toUtf8());
        m_process = serverProcess();
        // Standard output goes to radicale.log, which requests() and the failure message below
        // both read.
        m_process->setStandardOutputFile(path(QStringLiteral("radicale.log")));
        m_process->start(QStringLiteral("/usr/bin/radicale"), {"--config", path("config")});
        if (m_process->waitForStarted() && waitForPorts({m_port}, m_process.get())) {
            m_error.clear();
            return true;
        }
        // Gives a failed Radicale a second to end, so its log is complete before it is read.
        m_process->waitForFinished(1000);
        m_error = QStringLiteral("Radicale did not start: ") + QString::fromLocal8Bit(readAll(path("radicale.log")));
        stop(m_process);
    }
    return false;
}

DavServer::Reply DavServer::request(const QByteArray& verb, const QString& where, const QByteArray& body,
                                    const QStringList& headers) const
{
    QProcess device;
    device.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{path("device.py"), QString::fromLatin1(verb),
                             serverUrl().resolved(QUrl(where)).toString(QUrl::FullyEncoded), user(), password(),
                             caFile()} +
                     headers);
    device.write(body);
    // Closing standard input ends the body, so the script's read returns instead of waiting.
    device.closeWriteChannel();
    Reply reply;
    // A script that runs past 60 seconds leaves the reply at status 0. Output that is not JSON
    // gives an empty object, and so also status 0.
    if (!device.waitForFinished(60000)) {
        return reply;
    }
    const QJsonObject answer = QJsonDocument::fromJson(device.readAllStandardOutput()).object();
    reply.status = answer.value(QStringLiteral("status")).toInt();
    reply.etag = answer.value(QStringLiteral("etag")).toString();
    reply.body = QByteArray::fromBase64(answer.value(QStringLiteral("body")).toString().toLatin1());
    return reply;
}

int DavServer::putResource(const QString& where, const QByteArray& text, QString* etag)
{
    // Text starting with BEGIN:VCARD is sent as a vCard, and anything else as iCalendar.
    const QString type =
        text.startsWith("BEGIN:VCARD") ? QStringLiteral("text/vcard") : QStringLiteral("text/calendar");
    const Reply reply = request("PUT", where, text, {QStringLiteral("Content-Type: ") + type});
    if (etag) {
        *etag = reply.etag;
    }
    return reply.status;
}

int DavServer::deleteResource(const QString& where)
{
    return request("DELETE", where, {}).status;
}

int DavServer::readResource(const QString& where, QByteArray& text, QString& etag)
{
    const Reply reply = request("GET", where, {});
    // Body and ETag are handed back whatever the status, and are empty when the reply had none.
    text = reply.body;
    etag = reply.etag;
    return reply.status;
}

QStringList DavServer::hrefs(const QString& collection)
{
    // Depth 1 lists the collection and its direct members, and asking only for getetag keeps the
    // answer small.
    const Reply reply = request("PROPFIND", collection,
                                R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>)",
                                {QStringLiteral("Depth: 1"), QStringLiteral("Content-Type: application/xml")});
    QStringList found;
    QXmlStreamReader reader(reply.body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"href" &&
            reader.namespaceUri() == u"DAV:") {
            const QString href = reader.readElementText();
            // The collection's own entry is dropped by exact comparison, so COLLECTION must be
            // written exactly as the server writes that href.
            if (href != collection) {
                found << href;
            }
        }
    }
    return found;
}

int DavServer::makeCollection(const QString& where, bool cards, const QString& displayName)
{
    // An extended MKCOL body, in which the resourcetype marks the new collection as an address
    // book or a calendar.
    const QString type = cards ? QStringLiteral("<C:addressbook xmlns:C=\"urn:ietf:params:xml:ns:carddav\"/>")
                               : QStringLiteral("<C:calendar xmlns:C=\"urn:ietf:params:xml:ns:caldav\"/>");
    // The name is escaped so that one holding < or & still gives well-formed XML.
    const QString name = displayName.isEmpty()
                             ? QString()
                             : QStringLiteral("<displayname>%1</displayname>").arg(displayName.toHtmlEscaped());
    const QString body = QStringLiteral(R"(<?xml version="1.0"?><mkcol xmlns="DAV:"><set><prop>)"
                                        R"(<resourcetype><collection/>%1</resourcetype>%2</prop></set></mkcol>)")
                             .arg(type, name);
    return request("MKCOL", where, body.toUtf8(), {QStringLiteral("Content-Type: application/xml")}).status;
}
