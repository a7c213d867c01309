#include "core/mail/MailSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(MailSettings)
Q_DECLARE_METATYPE(MailSecurity)

// The mail settings in MailSet.Ini: the side-file format, never a password, the files of older versions, and
// the URLs and CA files accepted.
class TestMailSettings : public QObject
{
    Q_OBJECT

private slots:
    // The URLs without their passwords, the two securities by their captions and the CA file, one a line.
    void keptWithoutPasswordsInTheSideFileFormat_data()
    {
        QTest::addColumn<MailSettings>("settings");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("the schemes' securities")
            << MailSettings{"imaps://ann:p%40ss@mail.example.com:993", "smtp://ann:hush@mail.example.com:587"}
            << QByteArray("imaps://ann@mail.example.com:993\r\nsmtp://ann@mail.example.com:587\r\nSSL/TLS\r\n"
                          "STARTTLS\r\n\r\n");
        QTest::newRow("chosen securities and a CA file")
            << MailSettings{"imap://ann@mail.example.com", "smtp://127.0.0.1:25", MailSecurity::SslTls,
                            MailSecurity::None, "/home/ann/Our CA.pem"}
            << QByteArray("imap://ann@mail.example.com\r\nsmtp://127.0.0.1:25\r\nSSL/TLS\r\nNone\r\n"
                          "/home/ann/Our CA.pem\r\n");
        QTest::newRow("no servers") << MailSettings{"maildir:///home/ann/Maildir", "sendmail://localhost"}
                                    << QByteArray("maildir:///home/ann/Maildir\r\nsendmail://localhost\r\nNone\r\n"
                                                  "None\r\n\r\n");
    }
    void keptWithoutPasswordsInTheSideFileFormat()
    {
        QFETCH(MailSettings, settings);
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        QCOMPARE(saveMailSettings(folder.path(), settings), QString());
        QFile file(folder.filePath(kMailSettingsFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        settings.storeUrl = withoutPassword(settings.storeUrl);
        settings.transportUrl = withoutPassword(settings.transportUrl);
        QVERIFY(loadMailSettings(folder.path()) == settings);
    }

    // A file written before the securities were kept holds the two URLs only: each takes its scheme's security.
    void anOlderFileTakesTheSchemesSecurities_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<MailSecurity>("store");
        QTest::addColumn<MailSecurity>("transport");
        QTest::newRow("imaps and smtp")
            << QByteArray("imaps://ann@mail.example.com:993\r\nsmtp://ann@mail.example.com:587\r\n")
            << MailSecurity::SslTls << MailSecurity::StartTls;
        QTest::newRow("pop3 and smtps") << QByteArray("pop3://ann@mail.example.com\r\nsmtps://mail.example.com\r\n")
                                        << MailSecurity::StartTls << MailSecurity::SslTls;
        QTest::newRow("maildir and sendmail") << QByteArray("maildir:///home/ann/Maildir\r\nsendmail://localhost\r\n")
                                              << MailSecurity::None << MailSecurity::None;
        QTest::newRow("a caption it does not know")
            << QByteArray("imap://mail.example.com\r\nsmtps://mail.example.com\r\n"
                          "TLS\r\n\r\n")
            << MailSecurity::StartTls << MailSecurity::SslTls;
    }
    void anOlderFileTakesTheSchemesSecurities()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(MailSecurity, store);
        QFETCH(MailSecurity, transport);
        QTemporaryDir folder;
        QFile file(folder.filePath(kMailSettingsFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const MailSettings read = loadMailSettings(folder.path());
        const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
        QCOMPARE(read.storeUrl, lines[0]);
        QCOMPARE(read.transportUrl, lines[1]);
        QCOMPARE(read.storeSecurity, store);
        QCOMPARE(read.transportSecurity, transport);
        QCOMPARE(read.caFile, QString());
    }

    void aMissingFileGivesNoServers()
    {
        QTemporaryDir folder;
        const MailSettings read = loadMailSettings(folder.path());
        QVERIFY(read.storeUrl.isEmpty());
        QVERIFY(read.transportUrl.isEmpty());
    }

    void caFiles_data()
    {
        QTest::addColumn<QByteArray>("contents"); // no file when empty
        QTest::addColumn<QString>("problem");
        QTest::newRow("a PEM file") << QByteArray("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n")
                                    << "";
        QTest::newRow("not there") << QByteArray() << "cannot be read";
        QTest::newRow("no certificate") << QByteArray("just text\n") << "holds no certificate";
    }
    void caFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        const QString path = folder.filePath("Our CA.pem");
        if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const QString answer = checkCaFile(path);
        QVERIFY2(problem.isEmpty() ? answer.isEmpty() : answer.contains(problem) && answer.contains(path),
                 qPrintable(answer));
        QCOMPARE(checkCaFile("  "), QString()); // no CA file is fine
    }

    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("transport");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("asksPassword");
        QTest::newRow("imaps with user") << "imaps://ann@mail.example.com" << false << true << true;
        QTest::newRow("imap with password") << "imap://ann:pw@mail.example.com:143" << false << true << false;
        QTest::newRow("pop3") << "pop3://ann@mail.example.com" << false << true << true;
        QTest::newRow("pop3s") << "pop3s://mail.example.com" << false << true << false;
        QTest::newRow("maildir") << "maildir:///home/ann/Maildir" << false << true << false;
        QTest::newRow("smtp") << "smtp://ann@mail.example.com:587" << true << true << true;
        QTest::newRow("smtps") << "smtps://mail.example.com" << true << true << false;
        QTest::newRow("sendmail") << "sendmail://localhost" << true << true << false;
        QTest::newRow("store scheme as transport") << "imap://mail.example.com" << true << false << false;
        QTest::newRow("transport scheme as store") << "smtp://mail.example.com" << false << false << false;
        QTest::newRow("no server") << "imap://" << false << false << false;
        QTest::newRow("web address") << "http://example.com" << false << false << false;
        QTest::newRow("blank") << "  " << false << false << false;
    }
    void urls()
    {
        QFETCH(QString, url);
        QFETCH(bool, transport);
        QFETCH(bool, accepted);
        QFETCH(bool, asksPassword);
        QCOMPARE(checkMailUrl(url, transport).isEmpty(), accepted);
        if (accepted) {
            QCOMPARE(needsPassword(url), asksPassword);
        }
    }
};

QTEST_GUILESS_MAIN(TestMailSettings)
#include "tst_mail_settings.moc"
