#include "FileBytes.h"

#include "core/mail/EMailLog.h"
#include "core/mail/Recipients.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// EMail.Log: the lines of each send that carried attachments, kept between runs as a side file.
class TestEMailLog : public QObject
{
    Q_OBJECT

private slots:
    void threeFilesToTwoAddressesGiveSixLines()
    {
        QDateTime moment(QDate(2026, 3, 4), QTime(9, 15, 7));
        const auto ticking = [&] {
            const QDateTime now = moment;
            moment = moment.addSecs(1);
            return now;
        };
        const QStringList lines =
            EMailLog::sendLines({"/t/A.txt", "/t/B.txt", "/t/C.txt"}, {"ann@x.com", "Bob@y.com"}, ticking);
        QCOMPARE(lines, (QStringList{
                            "/t/A.txt - ann@x.com - 3/4/26 9:15:07 AM",
                            "/t/A.txt - Bob@y.com - 3/4/26 9:15:08 AM",
                            "/t/B.txt - ann@x.com - 3/4/26 9:15:09 AM",
                            "/t/B.txt - Bob@y.com - 3/4/26 9:15:10 AM",
                            "/t/C.txt - ann@x.com - 3/4/26 9:15:11 AM",
                            "/t/C.txt - Bob@y.com - 3/4/26 9:15:12 AM",
                        }));
    }

    void aSendWithoutAttachmentsOrAddressesLogsNothing()
    {
        const auto now = [] { return QDateTime(QDate(2026, 3, 4), QTime(0, 0)); };
        QCOMPARE(EMailLog::sendLines({}, {"ann@x.com"}, now), QStringList());
        QCOMPARE(EMailLog::sendLines({"/t/A.txt"}, {}, now), QStringList());
        QCOMPARE(EMailLog::sendLines({"/t/A.txt"}, {"ann@x.com"}, now),
                 QStringList{"/t/A.txt - ann@x.com - 3/4/26 12:00:00 AM"});
    }

    // Only the recipients a message went to are logged, each as the To text holds it: "a;;b" sends to the first
    // address alone, and a send that stopped after its first message reached only that recipient.
    void onlyTheRecipientsSentToAreLogged_data()
    {
        QTest::addColumn<QString>("toText");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty piece ends the recipients")
            << "ann@x.com;;bob@y.com" << 1 << QByteArray("/t/A.txt - ann@x.com - 3/4/26 9:15:07 AM\r\n");
        QTest::newRow("stopped after the first")
            << "ann@x.com; bob@y.com" << 1 << QByteArray("/t/A.txt - ann@x.com - 3/4/26 9:15:07 AM\r\n");
        QTest::newRow("both, blank kept") << "ann@x.com; bob@y.com" << 2
                                          << QByteArray("/t/A.txt - ann@x.com - 3/4/26 9:15:07 AM\r\n"
                                                        "/t/A.txt -  bob@y.com - 3/4/26 9:15:07 AM\r\n");
    }

    void onlyTheRecipientsSentToAreLogged()
    {
        QFETCH(QString, toText);
        QFETCH(int, sent);
        QFETCH(QByteArray, bytes);
        const auto now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 15, 7)); };
        QTemporaryDir dir;
        const QString path = dir.filePath(EMailLog::kFileName);
        const QStringList recipients = Recipients::forSending(toText).mid(0, sent);
        QCOMPARE(EMailLog::write(path, EMailLog::sendLines({"/t/A.txt"}, recipients, now)), QString());
        QCOMPARE(readBytes(path), bytes);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("last line without a line end") << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("Windows-1252 names")
            << QByteArray("/t/Jos\xe9 \x80.txt - a@x.com\r\n") << QStringList{u"/t/José €.txt - a@x.com"_qs};
        QTest::newRow("blank line kept") << QByteArray("one\r\n\r\ntwo\r\n") << QStringList{"one", "", "two"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("LF only") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
        QTest::newRow("UTF-8 behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBF/t/\xE4\xBC\x9A\xE8\xAD\xB0.txt - \xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 <o@x.ru>\r\n")
            << QStringList{u"/t/会議.txt - Олег <o@x.ru>"_qs};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        writeBytes(dir.filePath(EMailLog::kFileName), bytes);
        const EMailLog::ReadResult result = EMailLog::read(dir.filePath(EMailLog::kFileName));
        QCOMPARE(result.error, QString());
        QCOMPARE(result.lines, lines);
    }

    void missingFileIsAnEmptyLog()
    {
        QTemporaryDir dir;
        const EMailLog::ReadResult result = EMailLog::read(dir.filePath(EMailLog::kFileName));
        QCOMPARE(result.error, QString());
        QCOMPARE(result.lines, QStringList());
    }

    void unreadableFileIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(EMailLog::kFileName));
        QVERIFY(!EMailLog::read(dir.filePath(EMailLog::kFileName)).error.isEmpty());
    }

    void writtenWholeInWindows1252WithCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(EMailLog::kFileName);
        writeBytes(path, "old\r\nlast without end");
        const QStringList lines = EMailLog::read(path).lines;
        QCOMPARE(EMailLog::write(path, lines + QStringList{u"/t/José €.txt - a@x.com"_qs}), QString());
        QCOMPARE(readBytes(path), QByteArray("old\r\nlast without end\r\n/t/Jos\xe9 \x80.txt - a@x.com\r\n"));
        QCOMPARE(EMailLog::write(path, {}), QString());
        QCOMPARE(readBytes(path), QByteArray());
    }

    // A recipient named in Cyrillic is kept as typed: the log becomes UTF-8 rather than losing it to "?".
    void aLineOutsideWindows1252IsKeptAsTyped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(EMailLog::kFileName);
        writeBytes(path, "/t/Jos\xe9.txt - a@x.com\r\n");
        const QStringList lines = EMailLog::read(path).lines + QStringList{u"/t/Фото.jpg - Олег Петров <o@x.ru>"_qs};
        QCOMPARE(EMailLog::write(path, lines), QString());
        QCOMPARE(readBytes(path),
                 QByteArray("\xEF\xBB\xBF/t/Jos\xC3\xA9.txt - a@x.com\r\n"
                            "/t/\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE.jpg - \xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 "
                            "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2 <o@x.ru>\r\n"));
        QCOMPARE(EMailLog::read(path).lines, lines);
    }

    void failedWriteLeavesTheFileAndSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("gone/" + EMailLog::kFileName);
        QVERIFY(EMailLog::write(path, {"line"}).startsWith("Cannot write " + path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestEMailLog)
#include "tst_email_log.moc"
