#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

class DavServer;
class QTcpSocket;

// A server that fails part-way: plain HTTP on 127.0.0.1 in front of the tests' DavServer, passing every request on
// as it came and every answer back as it went, until the PUT it is told to fail. That one is answered with an HTTP
// status of its own (507 Insufficient Storage, say), or the proxy goes down with it, before the server got the PUT
// or after it stored it, and takes no more connections, as a server or a network that goes down does. It lives on
// the test's thread; a client blocking in a local event loop there lets it work.
class FaultyProxy : public QObject
{
    Q_OBJECT

public:
    explicit FaultyProxy(const DavServer& server);

    // "http://127.0.0.1:PORT/".
    QUrl url() const;
    enum class Failure { Status, DropBefore, DropAfter };
    // The NTH PUT from now (1 for the next) fails so: with STATUS (it never reaches the server), or dropped.
    void failPut(int nth, Failure failure, int status = 0);

private:
    void serve(QTcpSocket* socket);
    void pass(QTcpSocket* socket, const QByteArray& head, const QByteArray& body, bool dropAnswer);

    QTcpServer m_listener;
    QNetworkAccessManager m_network;
    QUrl m_server;
    QSslConfiguration m_tls;
    int m_putsToFail = 0;
    Failure m_failure = Failure::Status;
    int m_status = 0;
    bool m_down = false;
};
