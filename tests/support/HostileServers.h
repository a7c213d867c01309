#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Mail servers on 127.0.0.1 that attack the client under test, each recording every byte the client sends
// so that a test can tell what a refused connection gave away. The destructors stop them by their pids.

// A server with a forged certificate chain: a certificate for 127.0.0.1 whose issuer is named as the test
// authority but which another key, under the same name, signed, followed by the real authority's
// certificate. A client that links a chain by names alone trusts it. It speaks just enough IMAP ("imap") or
// SMTP ("smtp") to be offered the password, over TLS from the start or after STARTTLS when STARTTLS is set,
// and hangs up once it has it.
class ForgedChainServer
{
public:
    ForgedChainServer(const QString& protocol, bool startTls);
    ~ForgedChainServer();
    ForgedChainServer(const ForgedChainServer&) = delete;
    ForgedChainServer& operator=(const ForgedChainServer&) = delete;

    // Empty when the server is up; otherwise why it is not.
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The PEM file of the real authority, which the client trusts.
    QString caFile() const;
    // The PEM file of the forger's authority, which signed the server's certificate.
    QString forgerFile() const;
    // Every byte the client sent.
    QByteArray received() const;

private:
    bool makeCertificates();
    QString path(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_error;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// A relay in front of a real server's plain port (IMAP "imap", POP3 "pop3" or SMTP "smtp") that strips
// STARTTLS (STLS) from what the server offers and refuses the command itself (NO, -ERR, 454), as a
// man in the middle does to keep the connection in clear; everything else passes both ways.
class StartTlsStripper
{
public:
    StartTlsStripper(const QString& protocol, int serverPort);
    ~StartTlsStripper();
    StartTlsStripper(const StartTlsStripper&) = delete;
    StartTlsStripper& operator=(const StartTlsStripper&) = delete;

    QString error() const { return m_error; }
    int port() const { return m_port; }
    // Every byte the client sent.
    QByteArray received() const;

private:
    QTemporaryDir m_dir;
    QString m_error;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// A relay in front of a real server's port that passes everything both ways until the server has sent LIMIT
// bytes of a connection, then hangs up on both sides, as a line that drops in the middle of a listing.
class LineDropper
{
public:
    LineDropper(int serverPort, qint64 limit);
    ~LineDropper();
    LineDropper(const LineDropper&) = delete;
    LineDropper& operator=(const LineDropper&) = delete;

    QString error() const { return m_error; }
    int port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QString m_error;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// Whether BYTES, sent by a client, hold PASSWORD: in clear, or inside a word in base64 (a SASL answer).
bool givesAwayPassword(const QByteArray& bytes, const QString& password);
