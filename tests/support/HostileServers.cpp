#include "HostileServers.h"

#include "ServerTools.h"

#include <QFile>

using namespace ServerTools;

namespace {

// The forged server. Arguments: protocol (imap or smtp), "tls" or "starttls", port, certificate chain, key,
// the file that records what the client sends.
constexpr char kForgedScript[] = R"PY(
import socket, ssl, sys, threading

protocol, start_tls, port = sys.argv[1], sys.argv[2] == 'starttls', int(sys.argv[3])
chain, key, log = sys.argv[4], sys.argv[5], sys.argv[6]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(chain, key)
lock = threading.Lock()

class Client:
    def __init__(self, connection):
        self.connection = connection
        self.reader = connection.makefile('rb')
        self.secure = False

    def secure_now(self):
        self.connection = context.wrap_socket(self.connection, server_side=True)
        self.reader = self.connection.makefile('rb')
        self.secure = True

    def send(self, text):
        self.connection.sendall(text.encode())

    def line(self):
        data = self.reader.readline()
        with lock, open(log, 'ab') as out:
            out.write(data)
        return data

def imap(client):
    offer = lambda: 'AUTH=PLAIN' if client.secure else 'STARTTLS'
    client.send('* OK [CAPABILITY IMAP4rev1 %s] Forged ready\r\n' % offer())
    while True:
        words = client.line().split()
        if not words:
            return
        tag, command = words[0].decode(), words[1].upper() if len(words) > 1 else b''
        if command == b'STARTTLS' and not client.secure:
            client.send(tag + ' OK Begin TLS\r\n')
            client.secure_now()
        elif command == b'CAPABILITY':
            client.send('* CAPABILITY IMAP4rev1 %s\r\n%s OK Done\r\n' % (offer(), tag))
        elif command == b'AUTHENTICATE':
            if len(words) < 4:
                client.send('+ \r\n')
                client.line()
            return  # the password is taken
        else:
            client.send(tag + ' OK Done\r\n')

def smtp(client):
    client.send('220 forged.example ESMTP\r\n')
    while True:
        words = client.line().split()
        if not words:
            return
        command = words[0].upper()
        if command in (b'EHLO', b'HELO'):
            client.send('250-forged.example\r\n250 %s\r\n' % ('AUTH PLAIN' if client.secure else 'STARTTLS'))
        elif command == b'STARTTLS' and not client.secure:
            client.send('220 Go ahead\r\n')
            client.secure_now()
        elif command == b'AUTH':
            if len(words) < 3:
                client.send('334 \r\n')
                client.line()
            return  # the password is taken
        else:
            client.send('250 OK\r\n')

def serve(connection):
    client = Client(connection)
    try:
        if not start_tls:
            client.secure_now()
        (imap if protocol == 'imap' else smtp)(client)
    except Exception:
        pass
    finally:
        client.connection.close()

listener = socket.create_server(('127.0.0.1', port))
while True:
    connection, _ = listener.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
)PY";

// The relay. Arguments: protocol (imap, pop3 or smtp), port, the real server's port, the file that records
// what the client sends.
constexpr char kStripperScript[] = R"PY(
import asyncio, sys

protocol, port, server_port, log = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
limit = 1 << 24

def hidden(line):
    if protocol == 'imap':
        return line.replace(b' STARTTLS', b'')
    if protocol == 'pop3':
        return b'' if line.strip().upper() == b'STLS' else line
    return line.replace(b'STARTTLS', b'X-NONE')  # the reply keeps its lines

def refusal(line):
    words = line.split()
    if protocol == 'imap' and len(words) > 1 and words[1].upper() == b'STARTTLS':
        return words[0] + b' NO STARTTLS is not available\r\n'
    if protocol == 'pop3' and words and words[0].upper() == b'STLS':
        return b'-ERR STLS is not available\r\n'
    if protocol == 'smtp' and words and words[0].upper() == b'STARTTLS':
        return b'454 4.7.0 TLS not available\r\n'
    return None

async def relay(reader, writer):
    server_reader, server_writer = await asyncio.open_connection('127.0.0.1', server_port, limit=limit)

    async def to_client():
        while line := await server_reader.readline():
            writer.write(hidden(line))
            await writer.drain()
        writer.close()

    async def to_server():
        while line := await reader.readline():
            with open(log, 'ab') as out:
                out.write(line)
            answer = refusal(line)
            if answer:
                writer.write(answer)
                await writer.drain()
            else:
                server_writer.write(line)
                await server_writer.drain()
        server_writer.close()

    await asyncio.gather(to_client(), to_server(), return_exceptions=True)

async def main():
    server = await asyncio.start_server(relay, '127.0.0.1', port, limit=limit)
    async with server:
        await server.serve_forever()

asyncio.run(main())
)PY";

// Passes everything both ways until the server has sent LIMIT bytes of one connection, then hangs up on both.
// Arguments: port, server port, limit.
constexpr char kDropperScript[] = R"PY(
import asyncio, sys

port, server_port, limit = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])

async def relay(reader, writer):
    server_reader, server_writer = await asyncio.open_connection('127.0.0.1', server_port)

    async def to_client():
        left = limit
        while left > 0 and (data := await server_reader.read(min(left, 65536))):
            writer.write(data)
            await writer.drain()
            left -= len(data)
        writer.close()
        server_writer.close()

    async def to_server():
        while data := await reader.read(65536):
            server_writer.write(data)
            await server_writer.drain()

    await asyncio.gather(to_client(), to_server(), return_exceptions=True)

async def main():
    server = await asyncio.start_server(relay, '127.0.0.1', port)
    async with server:
        await server.serve_forever()

asyncio.run(main())
)PY";

// Empty when PATH cannot be opened, as for a "received" file the client never wrote to.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts python3 with SCRIPT written into FOLDER and waits for PORT to listen; empty, or why it did not.
QString startScript(std::unique_ptr<QProcess>& process, const QTemporaryDir& folder, const char* script,
                    const QStringList& arguments, int port)
{
    // Each helper writes into its own temporary folder, so two helpers in one test do not
    // overwrite each other's script.
    const QString file = folder.filePath(QStringLiteral("server.py"));
    writeFile(file, script);
    process = serverProcess();
    // The arguments follow the script's file name and reach it as sys.argv[1] onward.
    process->start(QStringLiteral("/usr/bin/python3"), QStringList{file} + arguments);
    // The script counts as ready only once PORT accepts connections; on either failure, whatever
    // the process has written so far is added to the message.
    if (!process->waitForStarted() || !waitForPorts({port})) {
        return QStringLiteral("The hostile server did not start: ") + QString::fromLocal8Bit(process->readAll());
    }
    return {};
}

} // namespace

ForgedChainServer::ForgedChainServer(const QString& protocol, bool startTls)
    : m_port(freePorts(1)[0])
{
    // When a certificate step fails, the constructor returns without starting a process.
    if (!makeCertificates()) {
        return;
    }
    // The script offers STARTTLS only before TLS and AUTH only after it. It returns after
    // AUTHENTICATE or AUTH, reading one continuation line when the command carried no initial
    // response. So the log ends with whatever credentials the client sent.
    m_error = startScript(m_process, m_dir, kForgedScript,
                          {protocol, startTls ? QStringLiteral("starttls") : QStringLiteral("tls"),
                           QString::number(m_port), path("chain.pem"), path("leaf.key"), path("received")},
                          m_port);
}

ForgedChainServer::~ForgedChainServer()
{
    stop(m_process);
}

QString ForgedChainServer::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QString ForgedChainServer::caFile() const
{
    return path(QStringLiteral("ca.crt"));
}

QString ForgedChainServer::forgerFile() const
{
    return path(QStringLiteral("forger.crt"));
}

QByteArray ForgedChainServer::received() const
{
    return readAll(path(QStringLiteral("received")));
}

// The real authority, a forger's authority of the same name, and a certificate for 127.0.0.1 signed by the
// forger that carries no key identifier to tell the two apart; the chain presented is that certificate
// followed by the real authority's.
bool ForgedChainServer::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    // Each key is a fresh P-256 key written without a passphrase (-nodes), so the Python server
    // can load it.
    const QStringList newKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // Both authorities get the same subject, so only their keys tell them apart; they are valid
    // for three days.
    const QStringList authority{"req", "-x509", "-days", "3", "-subj", "/CN=Varnadesk Test CA"};
    writeFile(path("leaf.ext"), "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                "authorityKeyIdentifier=none\nsubjectKeyIdentifier=none\n");
    // The && chain stops at the first openssl step that fails; each step is handed m_error.
    const bool made =
        run(openssl, authority + newKey + QStringList{"-keyout", path("ca.key"), "-out", caFile()}, m_error) &&
        run(openssl, authority + newKey + QStringList{"-keyout", path("forger.key"), "-out", forgerFile()}, m_error) &&
        run(openssl,
            QStringList{"req", "-subj", "/CN=127.0.0.1", "-keyout", path("leaf.key"), "-out", path("leaf.csr")} +
                newKey,
            m_error) &&
        run(openssl,
            {"x509", "-req", "-in", path("leaf.csr"), "-CA", forgerFile(), "-CAkey", path("forger.key"),
             "-CAcreateserial", "-out", path("leaf.crt"), "-days", "3", "-extfile", path("leaf.ext")},
            m_error);
    // The served chain puts the real CA certificate after the forged leaf, not the forger's, so a
    // client matching issuer names finds a trusted parent.
    return made && writeFile(path("chain.pem"), readAll(path("leaf.crt")) + readAll(caFile()));
}

StartTlsStripper::StartTlsStripper(const QString& protocol, int serverPort)
    : m_port(freePorts(1)[0])
{
    m_error = startScript(
        m_process, m_dir, kStripperScript,
        {protocol, QString::number(m_port), QString::number(serverPort), m_dir.filePath(QStringLiteral("received"))},
        m_port);
}

StartTlsStripper::~StartTlsStripper()
{
    stop(m_process);
}

QByteArray StartTlsStripper::received() const
{
    return readAll(m_dir.filePath(QStringLiteral("received")));
}

LineDropper::LineDropper(int serverPort, qint64 limit)
    : m_port(freePorts(1)[0])
{
    // Only bytes from the server count toward LIMIT, read in chunks no larger than what is left:
    // LIMIT 1000 delivers at most 1000 bytes of replies, then both sides are closed.
    m_error = startScript(m_process, m_dir, kDropperScript,
                          {QString::number(m_port), QString::number(serverPort), QString::number(limit)}, m_port);
}

LineDropper::~LineDropper()
{
    stop(m_process);
}

bool givesAwayPassword(const QByteArray& bytes, const QString& password)
{
    const QByteArray secret = password.toUtf8();
    // A plain occurrence anywhere in the bytes is enough.
    if (bytes.contains(secret)) {
        return true;
    }
    // SASL answers travel in base64: any word that decodes to something holding the password gives it away.
    for (const QByteArray& word : bytes.simplified().split(' ')) {
        // Words that are not valid base64 fail to decode and are skipped; a SASL PLAIN answer
        // decodes to its NUL-separated names followed by the password.
        const auto decoded = QByteArray::fromBase64Encoding(word, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.contains(secret)) {
            return true;
        }
    }
    return false;
}
