#include "FileBytes.h"
#include "MailServers.h"
#include "core/mail/MailService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The headers of a delivered message as Python's standard MIME parser reads them, one a line: the decoded
// Subject, the From and To display names and addresses, whether the header is 7-bit, and its longest line.
const char* const kReadHeaders = R"(
import sys, email, email.policy
raw = open(sys.argv[1], 'rb').read()
message = email.message_from_bytes(raw, policy=email.policy.default)
head = raw.split(b'\r\n\r\n', 1)[0].split(b'\r\n')
lines = [str(message['Subject'])]
for name in ('From', 'To'):
    address = message[name].addresses[0]
    lines += [address.display_name, address.addr_spec]
lines.append('7-bit' if all(byte < 128 for line in head for byte in line) else '8-bit')
lines.append(str(max(len(line) for line in head)))
sys.stdout.buffer.write('\n'.join(lines).encode('utf-8', 'surrogateescape'))
)";

QStringList parsedHeaders(const QByteArray& message)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("message.eml"), message);
    QProcess python;
    python.start("python3", {"-c", QString::fromUtf8(kReadHeaders), dir.filePath("message.eml")});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        return {QString::fromUtf8(python.readAllStandardError())};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
}

QByteArray receivedWith(const QByteArray& subject, const QByteArray& contentType, const QByteArray& body)
{
    return "From: =?UTF-8?B?0J7Qu9C10LMg0J/QtdGC0YDQvtCy?= <oleg@example.ru>\r\n"
           "To: tester@example.com\r\n"
           "Subject: " +
           subject +
           "\r\n"
           "Date: Fri, 11 Dec 2026 09:30:00 -0500\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: " +
           contentType + "\r\n\r\n" + body;
}

} // namespace

// Header texts of sent and received messages: sent headers are RFC 2047 encoded words that a standard parser
// reads back exactly; received ones from other mail programs, and texts in a charset nobody knows, read right.
class TestMailHeaders : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailServers> servers;

    std::unique_ptr<MailService> service()
    {
        auto mail = std::make_unique<MailService>();
        mail->setSettings({servers->url("imap"), servers->url("smtp")});
        mail->setExtraCertificateAuthorities({servers->caFile()});
        return mail;
    }

    // The newest message of the inbox, read whole, with its attachments saved into FOLDER.
    QString readNewest(MailService& mail, Envelope& envelope, MessageBody& body, const QString& folder = {})
    {
        Listing listing;
        const QString error = mail.fetchEnvelopes(listing);
        if (!error.isEmpty() || listing.envelopes.empty()) {
            return "no message: " + error;
        }
        envelope = listing.envelopes.back();
        return mail.readMessage(envelope.uid, body, folder);
    }

private slots:
    // One set of servers for all: every case sends or delivers one message and reads the newest.
    void initTestCase()
    {
        servers = std::make_unique<MailServers>();
        QVERIFY2(servers->error().isEmpty(), qPrintable(servers->error()));
    }

    void cleanupTestCase() { servers.reset(); }

    // The test server offers SMTPUTF8, as the common servers do; the headers still go as encoded words.
    void sentHeadersReadBackExactly_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("toName");
        QTest::addColumn<QString>("toAddress");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("plain ASCII") << "Hello Ann"
                                     << "Ann Archer"
                                     << "ann@example.com"
                                     << "Ann Archer";
        QTest::newRow("accents") << u"Grüße aus München und Köln"_qs << u"Jürgen Müller"_qs << "juergen@example.com"
                                 << u"Jürgen Müller"_qs;
        QTest::newRow("Cyrillic") << u"Привет из Москвы и Петербурга"_qs << u"Олег Петров"_qs << "oleg@example.ru"
                                  << u"Олег Петров"_qs;
        QTest::newRow("CJK and an emoji")
            << u"会議の議題 \U0001F389 and more"_qs << u"田中 太郎"_qs << "tanaka@example.jp" << u"田中 太郎"_qs;
        QTest::newRow("long, folded") << u"Über die Pläne für das nächste Jahr: Bücher, Möbel, Grüße und viele "
                                         u"weitere Einzelheiten zum Umzug nach Köln im Frühling"_qs
                                      << u"Zoë"_qs << "zoe@example.com" << u"Zoë"_qs;
        QTest::newRow("name is the address") << "Hi"
                                             << " bob@example.com"
                                             << " bob@example.com"
                                             << "";
    }

    void sentHeadersReadBackExactly()
    {
        QFETCH(QString, subject);
        QFETCH(QString, toName);
        QFETCH(QString, toAddress);
        QFETCH(QString, shownName);
        int sent = 0;
        QCOMPARE(service()->send({{"me@example.com", toAddress, toName, subject, "Text", {}}}, sent), QString());
        QCOMPARE(sent, 1);
        const QStringList headers = parsedHeaders(servers->messages().last());
        QCOMPARE(headers.mid(0, 6),
                 (QStringList{subject, "", "me@example.com", shownName, toAddress.trimmed(), "7-bit"}));
        QVERIFY2(headers.value(6).toInt() <= 78, qPrintable(headers.value(6))); // long headers are folded

        auto mail = service();
        Envelope envelope;
        MessageBody body;
        QCOMPARE(readNewest(*mail, envelope, body), QString());
        QCOMPARE(envelope.subject, subject);
        QCOMPARE(body.subject, subject);
    }

    void receivedSubjectsReadRight_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("subject");
        QTest::newRow("Q, ISO-8859-1") << QByteArray("=?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=")
                                       << u"Grüße aus München"_qs;
        QTest::newRow("B, UTF-8") << QByteArray("=?UTF-8?B?0J/RgNC40LLQtdGCINC40Lcg0JzQvtGB0LrQstGL?=")
                                  << u"Привет из Москвы"_qs;
        QTest::newRow("encoded and plain words")
            << QByteArray("=?utf-8?Q?Gr=C3=BC=C3=9Fe?= aus =?utf-8?Q?M=C3=BCnchen?= und =?utf-8?Q?K=C3=B6ln?=")
            << u"Grüße aus München und Köln"_qs;
        QTest::newRow("folded, Q and B, two charsets")
            << QByteArray("=?ISO-8859-1?Q?Gr=FC=DFe_aus?=\r\n =?UTF-8?B?IE3DvG5jaGVu?= und\r\n =?utf-8?q?K=C3=B6ln?=")
            << u"Grüße aus München und Köln"_qs;
        QTest::newRow("plain ASCII") << QByteArray("Hello there") << "Hello there";
    }

    void receivedSubjectsReadRight()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, subject);
        servers->deliver(receivedWith(header, "text/plain; charset=utf-8", "Text\r\n"));
        auto mail = service();
        Envelope envelope;
        MessageBody body;
        QCOMPARE(readNewest(*mail, envelope, body), QString());
        QCOMPARE(envelope.subject, subject);
        QCOMPARE(envelope.senderName, u"Олег Петров"_qs);
        QCOMPARE(body.subject, subject);
    }

    // A charset nobody knows hides nothing: the text shows as Latin-1 and the attachment is saved.
    void anUnknownCharsetStillShowsTheMessage()
    {
        servers->deliver(receivedWith("=?x-unknown-42?Q?Caf=E9?=", "multipart/mixed; boundary=\"part\"",
                                      "--part\r\n"
                                      "Content-Type: text/plain; charset=\"x-unknown-42\"\r\n"
                                      "Content-Transfer-Encoding: 8bit\r\n\r\n"
                                      "Caf\xe9 au lait\r\n"
                                      "--part\r\n"
                                      "Content-Type: application/octet-stream; name=\"Notes.txt\"\r\n"
                                      "Content-Disposition: attachment; filename=\"Notes.txt\"\r\n"
                                      "Content-Transfer-Encoding: base64\r\n\r\n"
                                      "bm90ZXM=\r\n"
                                      "--part--\r\n"));
        QTemporaryDir folder;
        auto mail = service();
        Envelope envelope;
        MessageBody body;
        QCOMPARE(readNewest(*mail, envelope, body, folder.path()), QString());
        QCOMPARE(body.text, u"Café au lait"_qs);
        QCOMPARE(body.subject, u"Café"_qs);
        QCOMPARE(body.attachments, QStringList{folder.filePath("Notes.txt")});
        QCOMPARE(readBytes(folder.filePath("Notes.txt")), QByteArray("notes"));
        QVERIFY(mail->isSignedOn());
    }
};

QTEST_GUILESS_MAIN(TestMailHeaders)
#include "tst_mail_headers.moc"
