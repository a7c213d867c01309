#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Real mail servers on 127.0.0.1 for the tests and the mail benchmark: dovecot serving IMAP, IMAPS, POP3
// and POP3S, and a small SMTP server (plain with STARTTLS, and SMTPS) that delivers every message it
// accepts into the same maildir that dovecot serves. Everything lives in a temporary folder with its own
// certificate authority; the destructor stops the servers by the pids it started.
class MailServers
{
public:
    MailServers();
    ~MailServers();
    MailServers(const MailServers&) = delete;
    MailServers& operator=(const MailServers&) = delete;

    // Empty when every server is up; otherwise why one is not.
    QString error() const { return m_error; }

    static QString user() { return QStringLiteral("tester"); }
    static QString password() { return QStringLiteral("secret"); }

    // The PEM file of the test certificate authority that signed the servers' certificate.
    QString caFile() const;
    // The user's maildir (with cur/, new/ and tmp/).
    QString maildir() const;

    // "imap://tester:secret@127.0.0.1:PORT" and the like; without the password when asked.
    QString url(const QString& scheme, bool withPassword = true) const;
    int port(const QString& scheme) const;
    // A port of 127.0.0.1 on which nothing listens.
    static int closedPort();

    // Puts a message straight into the mailbox, as read (seen) or unread.
    void deliver(const QByteArray& message, bool seen = false);
    // Puts COUNT small messages into the mailbox at once, every third one unread.
    void deliverMany(int count);
    // Removes the messages with SUBJECT from the mailbox, as another mail program would.
    void removeMessage(const QString& subject);
    // Every message in the mailbox, in the order delivered.
    QList<QByteArray> messages() const;

    // A simple message from FROM with SUBJECT and BODY.
    static QByteArray composed(const QString& from, const QString& to, const QString& subject, const QString& body);

private:
    bool makeCertificates();
    void choosePorts();
    bool writeDovecotConfig();
    bool startDovecot();
    bool startSmtp();
    QString path(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_error;
    int m_imap = 0;
    int m_imaps = 0;
    int m_pop3 = 0;
    int m_pop3s = 0;
    int m_smtp = 0;
    int m_smtps = 0;
    int m_sequence = 0;
    std::unique_ptr<QProcess> m_dovecot;
    std::unique_ptr<QProcess> m_smtpServer;
};
