#include "MailServers.h"

#include "ServerTools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace ServerTools;

namespace {

// The SMTP server: aiosmtpd with a handler that writes each message into the maildir as a new message,
// through tmp/ so that dovecot never sees half a file. Arguments: maildir, plain port (STARTTLS offered),
// SMTPS port, certificate, key.
constexpr char kSmtpScript[] = R"PY(
import asyncio, os, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

maildir, plain_port, tls_port, cert, key = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
count = 0

class Deliver:
    # A recipient whose address begins "slow" takes a second to accept, so that a test can act mid-send.
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith('slow'):
            await asyncio.sleep(1)
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        name = '%d.M%06dP%d.varnadesk' % (time.time(), count, os.getpid())
        temporary = os.path.join(maildir, 'tmp', name)
        with open(temporary, 'wb') as out:
            out.write(envelope.original_content)
        os.chmod(temporary, 0o666)
        os.rename(temporary, os.path.join(maildir, 'new', name))
        return '250 OK delivered'

def authenticate(server, session, envelope, mechanism, data):
    return AuthResult(success=(data.login == b'tester' and data.password == b'secret'), handled=False)

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
# SMTPUTF8 offered as the common servers offer it: a client may then write headers raw in UTF-8.
common = dict(hostname='127.0.0.1', authenticator=authenticate, auth_require_tls=False, enable_SMTPUTF8=True)
plain = Controller(Deliver(), port=plain_port, tls_context=context, **common)
secure = Controller(Deliver(), port=tls_port, ssl_context=context, **common)
plain.start()
secure.start()
print('ready', flush=True)
sys.stdin.read()
plain.stop()
secure.stop()
)PY";

} // namespace

MailServers::MailServers()
    : m_dir(QDir::tempPath() + QStringLiteral("/vdmail-XXXXXX"))
{
    // dovecot's login and mail processes run as other users: the folder must be theirs to search.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    choosePorts();
    QDir root(m_dir.path());
    for (const char* sub : {"mail", "mail/cur", "mail/new", "mail/tmp", "run", "state"}) {
        root.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path(QString::fromLatin1(sub)),
                              kEveryone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    if (makeCertificates() && writeDovecotConfig() && startDovecot()) {
        startSmtp();
    }
}

void MailServers::choosePorts()
{
    const std::vector<int> ports = freePorts(6);
    m_imap = ports[0];
    m_imaps = ports[1];
    m_pop3 = ports[2];
    m_pop3s = ports[3];
    m_smtp = ports[4];
    m_smtps = ports[5];
}

MailServers::~MailServers()
{
    stop(m_smtpServer);
    stop(m_dovecot);
}

QString MailServers::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QString MailServers::caFile() const
{
    return path(QStringLiteral("ca.crt"));
}

QString MailServers::maildir() const
{
    return path(QStringLiteral("mail"));
}

int MailServers::port(const QString& scheme) const
{
    const std::pair<const char*, int> ports[] = {{"imap", m_imap},   {"imaps", m_imaps}, {"pop3", m_pop3},
                                                 {"pop3s", m_pop3s}, {"smtp", m_smtp},   {"smtps", m_smtps}};
    for (const auto& [name, number] : ports) {
        if (scheme == QLatin1String(name)) {
            return number;
        }
    }
    return 0;
}

QString MailServers::url(const QString& scheme, bool withPassword) const
{
    const QString credentials = withPassword ? user() + u':' + password() : user();
    return QStringLiteral("%1://%2@127.0.0.1:%3").arg(scheme, credentials).arg(port(scheme));
}

int MailServers::closedPort()
{
    return freePorts(1)[0];
}

bool MailServers::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    const QString days = QStringLiteral("3");
    if (!writeFile(path(QStringLiteral("server.ext")), "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n",
                   kEveryone)) {
        m_error = QStringLiteral("Cannot write the certificate extensions");
        return false;
    }
    const bool made =
        run(openssl,
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"), "-out", caFile(), "-days",
             days, "-subj", "/CN=Varnadesk Test CA"},
            m_error) &&
        run(openssl,
            {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", path("server.key"), "-out", path("server.csr"), "-subj",
             "/CN=127.0.0.1"},
            m_error) &&
        run(openssl,
            {"x509", "-req", "-in", path("server.csr"), "-CA", caFile(), "-CAkey", path("ca.key"), "-CAcreateserial",
             "-out", path("server.crt"), "-days", days, "-extfile", path("server.ext")},
            m_error);
    QFile::setPermissions(path("server.key"), kEveryone);
    return made;
}

bool MailServers::writeDovecotConfig()
{
    const QString config = QStringLiteral(R"(protocols = imap pop3
listen = 127.0.0.1
base_dir = %1/run
state_dir = %1/state
log_path = %1/dovecot.log
default_internal_user = dovecot
default_login_user = dovenull
mail_uid = dovecot
mail_gid = dovecot
first_valid_uid = 1
first_valid_gid = 1
mail_location = maildir:%1/mail
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
login_trusted_networks = 127.0.0.1/32
ssl = yes
ssl_cert = <%1/server.crt
ssl_key = <%1/server.key
pop3_uidl_format = %08Xu%08Xv
passdb {
  driver = passwd-file
  args = scheme=PLAIN %1/users
}
userdb {
  driver = static
  args = uid=dovecot gid=dovecot home=%1/home
}
service anvil {
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
service imap-login {
  inet_listener imap {
    address = 127.0.0.1
    port = %2
  }
  inet_listener imaps {
    address = 127.0.0.1
    port = %3
    ssl = yes
  }
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = %4
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = %5
    ssl = yes
  }
}
)")
                               .arg(m_dir.path())
                               .arg(m_imap)
                               .arg(m_imaps)
                               .arg(m_pop3)
                               .arg(m_pop3s);
    if (!writeFile(path("dovecot.conf"), config.toUtf8(), kEveryone) ||
        !writeFile(path("users"), (user() + ":{PLAIN}" + password() + "::::::nodelay=yes\n").toUtf8(), kEveryone)) {
        m_error = QStringLiteral("Cannot write the dovecot configuration");
        return false;
    }
    return true;
}

// The free ports were let go before dovecot binds them, and another program may take one meanwhile: dovecot
// then ends at once, and starts again on fresh ports.
bool MailServers::startDovecot()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_dovecot = serverProcess();
        m_dovecot->start(QStringLiteral("/usr/sbin/dovecot"), {"-F", "-c", path("dovecot.conf")});
        if (m_dovecot->waitForStarted() && waitForPorts({m_imap, m_imaps, m_pop3, m_pop3s}, m_dovecot.get())) {
            m_error.clear();
            return true;
        }
        m_dovecot->waitForFinished(1000);
        m_error = QStringLiteral("dovecot did not start: ") + QString::fromLocal8Bit(m_dovecot->readAll());
        stop(m_dovecot);
        choosePorts();
        if (!writeDovecotConfig()) {
            return false;
        }
    }
    return false;
}

bool MailServers::startSmtp()
{
    writeFile(path("smtp.py"), kSmtpScript, kEveryone);
    m_smtpServer = serverProcess();
    m_smtpServer->start(QStringLiteral("/usr/bin/python3"),
                        {path("smtp.py"), maildir(), QString::number(m_smtp), QString::number(m_smtps),
                         path("server.crt"), path("server.key")});
    if (!m_smtpServer->waitForStarted() || !waitForPorts({m_smtp, m_smtps}, m_smtpServer.get())) {
        m_error = QStringLiteral("The SMTP server did not start: ") + QString::fromLocal8Bit(m_smtpServer->readAll());
        return false;
    }
    return true;
}

void MailServers::deliver(const QByteArray& message, bool seen)
{
    const QString name = QStringLiteral("%1.M%2P%3.fixture")
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(++m_sequence, 6, 10, QLatin1Char('0'))
                             .arg(QCoreApplication::applicationPid());
    const QString temporary = maildir() + QStringLiteral("/tmp/") + name;
    writeFile(temporary, message, kEveryone);
    QFile::rename(temporary, seen ? QString(maildir() + QStringLiteral("/cur/") + name + QStringLiteral(":2,S"))
                                  : QString(maildir() + QStringLiteral("/new/") + name));
}

void MailServers::deliverMany(int count)
{
    for (int index = 0; index < count; ++index) {
        deliver(composed(QStringLiteral("Sender %1 <sender%1@example.com>").arg(index),
                         QStringLiteral("tester@example.com"), QStringLiteral("Message number %1").arg(index),
                         QStringLiteral("Body of message %1").arg(index)),
                index % 3 != 0);
    }
}

void MailServers::removeMessage(const QString& subject)
{
    for (const char* sub : {"/cur", "/new"}) {
        const QDir dir(maildir() + QString::fromLatin1(sub));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile message(dir.filePath(name));
            if (message.open(QIODevice::ReadOnly) &&
                message.readAll().contains(QByteArray("\r\nSubject: " + subject.toUtf8() + "\r\n"))) {
                message.remove();
            }
        }
    }
}

QList<QByteArray> MailServers::messages() const
{
    QStringList paths;
    for (const char* sub : {"/cur", "/new"}) {
        const QDir dir(maildir() + QString::fromLatin1(sub));
        for (const QString& name : dir.entryList(QDir::Files)) {
            paths << dir.filePath(name);
        }
    }
    // Delivery order: the file times (renames into cur/ keep them), then the names for the same moment.
    std::sort(paths.begin(), paths.end(), [](const QString& left, const QString& right) {
        const QFileInfo one(left);
        const QFileInfo other(right);
        if (one.lastModified() != other.lastModified()) {
            return one.lastModified() < other.lastModified();
        }
        return one.fileName() < other.fileName();
    });
    QList<QByteArray> all;
    for (const QString& file : paths) {
        QFile message(file);
        message.open(QIODevice::ReadOnly);
        all << message.readAll();
    }
    return all;
}

QByteArray MailServers::composed(const QString& from, const QString& to, const QString& subject, const QString& body)
{
    return QStringLiteral("From: %1\r\nTo: %2\r\nSubject: %3\r\nDate: Fri, 11 Dec 2026 09:30:00 -0500\r\n"
                          "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n%4\r\n")
        .arg(from, to, subject, body)
        .toUtf8();
}
