#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A real CardDAV and CalDAV server on 127.0.0.1 for the tests: Radicale over TLS with its own certificate
// authority, one user ("tester", "secret") who may reach only their own collections, and its storage in a
// temporary folder. The destructor stops it by the pid it started. What "another device" does to the
// server's collections goes as plain HTTP requests of the test process's own, apart from the client under test.
class DavServer
{
public:
    // Trusted: a certificate for 127.0.0.1 that the test authority signed. ForgedChain: a certificate for
    // 127.0.0.1 that a forger's authority of the same name signed, presented with the real authority's
    // certificate after it, as a man in the middle might.
    enum class Certificate { Trusted, ForgedChain };

    // RECORDREQUESTS: the server logs every request it receives (requests() lists them).
    explicit DavServer(Certificate certificate = Certificate::Trusted, bool recordRequests = false);
    ~DavServer();
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    // Empty when the server is up; otherwise why it is not.
    QString error() const { return m_error; }

    // "https://127.0.0.1:PORT/".
    QUrl serverUrl() const;
    int port() const { return m_port; }
    // The PEM file of the real test authority.
    QString caFile() const;
    static QString user() { return QStringLiteral("tester"); }
    static QString password() { return QStringLiteral("secret"); }
    // The requests the server received ("PROPFIND request for '/.well-known/carddav'"), when it records them.
    QStringList requests() const;

    // What another device does, over HTTP: each returns the HTTP status (0 when no answer came).
    // Writes TEXT, vCards or iCalendar, at PATH: a collection's path replaces the whole collection with them.
    // ETAG is the server's new one.
    int putResource(const QString& path, const QByteArray& text, QString* etag = nullptr);
    int deleteResource(const QString& path);
    // The text and ETag of PATH.
    int readResource(const QString& path, QByteArray& text, QString& etag);
    // The hrefs of the members of COLLECTION, as the server writes them.
    QStringList hrefs(const QString& collection);
    // Makes an address book (CARDS) or a calendar at PATH, named DISPLAYNAME (none when it is empty).
    int makeCollection(const QString& path, bool cards, const QString& displayName);

private:
    struct Reply
    {
        int status = 0;
        QString etag;
        QByteArray body;
    };
    Reply request(const QByteArray& verb, const QString& path, const QByteArray& body,
                  const QStringList& headers = {}) const;
    bool makeCertificates(Certificate certificate);
    bool start(bool recordRequests);
    QString path(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_error;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};
