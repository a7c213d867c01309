#include "core/mail/MailSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The mail servers' URLs in MailSet.Ini: the side-file format, never a password, and the URLs accepted.
class TestMailSettings : public QObject
{
    Q_OBJECT

private slots:
    void keptWithoutPasswordsInTheSideFileFormat()
    {
        QTemporaryDir folder;
        QCOMPARE(saveMailSettings(folder.path(),
                                  {"imaps://ann:p%40ss@mail.example.com:993", "smtp://ann:hush@mail.example.com:587"}),
                 QString());
        QFile file(folder.filePath(kMailSettingsFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("imaps://ann@mail.example.com:993\r\nsmtp://ann@mail.example.com:587\r\n"));
        const MailSettings read = loadMailSettings(folder.path());
        QCOMPARE(read.storeUrl, QString("imaps://ann@mail.example.com:993"));
        QCOMPARE(read.transportUrl, QString("smtp://ann@mail.example.com:587"));
        QVERIFY(needsPassword(read.storeUrl));
    }

    void aMissingFileGivesNoServers()
    {
        QTemporaryDir folder;
        const MailSettings read = loadMailSettings(folder.path());
        QVERIFY(read.storeUrl.isEmpty());
        QVERIFY(read.transportUrl.isEmpty());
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
