/*
 * Runs a plain-HTTP listener on localhost that parses each request off its socket, sends it over
 * HTTPS to the DavServer and writes the reply back. failPut arms a countdown that only PUTs
 * decrement. When it reaches zero, that PUT is either answered with the chosen status or takes the
 * proxy down. Once the proxy is down the listener is closed, and every later request on a socket
 * that is still open is aborted.
 */
#include "FaultyProxy.h"

#include "DavServer.h"

#include <QNetworkReply>
#include <QSslCertificate>
#include <QTcpSocket>

#include <memory>

namespace {

// The length of the body that HEAD's Content-Length announces.
qsizetype bodyLength(const QByteArray& head)
{
    // Header names match in any case; 15 is the length of "content-length:", and a head without
    // the header announces an empty body.
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:")) {
            return line.mid(15).trimmed().toLongLong();
        }
    }
    return 0;
}

} // namespace

FaultyProxy::FaultyProxy(const DavServer& server)
    : m_server(server.serverUrl())
    , m_tls(QSslConfiguration::defaultConfiguration())
{
    // Trusting the DavServer's own CA lets the forwarded HTTPS requests pass certificate checks.
    m_tls.addCaCertificates(QSslCertificate::fromPath(server.caFile()));
    m_listener.listen(QHostAddress::LocalHost);
    connect(&m_listener, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
            serve(socket);
        }
    });
}

QUrl FaultyProxy::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_listener.serverPort()));
}

void FaultyProxy::failPut(int nth, Failure failure, int status)
{
    m_putsToFail = nth;
    m_failure = failure;
    m_status = status;
}

// Reads one request at a time from SOCKET: its head up to the blank line, then as much body as it announces.
void FaultyProxy::serve(QTcpSocket* socket)
{
    // The buffer lives as long as the connection, which ends with the socket.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // Waits for more data until the blank line and the whole announced body are buffered: with
        // end 100 and Content-Length 20, 124 bytes are needed.
        if (end < 0 || buffer->size() < end + 4 + bodyLength(buffer->left(end))) {
            return;
        }
        const QByteArray head = buffer->left(end);
        const QByteArray body = buffer->mid(end + 4, bodyLength(head));
        buffer->remove(0, end + 4 + body.size());
        // With nth 2 the first PUT brings the countdown to 1 and passes, and the second brings it
        // to 0 and fails; after that it stays 0 and no later PUT fails.
        const bool failing = head.startsWith("PUT ") && m_putsToFail > 0 && --m_putsToFail == 0;
        if (failing && m_failure != Failure::Status) {
            m_down = true;
            m_listener.close();
        }
        // A DropAfter PUT still goes through pass with dropAnswer set, so the server stores it and
        // only the reply is lost.
        if (m_down && !(failing && m_failure == Failure::DropAfter)) {
            socket->abort();
        } else if (failing && m_failure == Failure::Status) {
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                          " Refused by the test\r\nContent-Length: 0\r\n\r\n");
        } else {
            pass(socket, head, body, failing);
        }
    });
}

void FaultyProxy::pass(QTcpSocket* socket, const QByteArray& head, const QByteArray& body, bool dropAnswer)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // The request target is resolved against the server URL, so its path is kept on the real host.
    QNetworkRequest request(m_server.resolved(QUrl::fromEncoded(requestLine.value(1))));
    request.setSslConfiguration(m_tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed();
        // colon > 0 skips lines without a name; Host and Connection describe the hop to the proxy,
        // so they are not copied.
        if (colon > 0 && name.compare("Host", Qt::CaseInsensitive) != 0 &&
            name.compare("Connection", Qt::CaseInsensitive) != 0) {
            request.setRawHeader(name, line.mid(colon + 1).trimmed());
        }
    }
    QNetworkReply* reply = m_network.sendCustomRequest(request, requestLine.value(0), body);
    connect(reply, &QNetworkReply::finished, socket, [socket, reply, dropAnswer] {
        reply->deleteLater();
        if (dropAnswer) {
            socket->abort();
            return;
        }
        const QByteArray answer = reply->readAll();
        QByteArray out = "HTTP/1.1 " +
                         QByteArray::number(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) + " " +
                         reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray() + "\r\n";
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            const QByteArray lower = name.toLower();
            // The body is written whole under a fresh Content-Length, so the server's own length,
            // chunking and connection headers are left out.
            if (lower != "content-length" && lower != "transfer-encoding" && lower != "connection") {
                out += name + ": " + value + "\r\n";
            }
        }
        out += "Content-Length: " + QByteArray::number(answer.size()) + "\r\n\r\n" + answer;
        socket->write(out);
    });
}
