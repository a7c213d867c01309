#include "FileBytes.h"

#include "core/mail/EMailLog.h"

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
            EMailLog::sendLines({"/t/A.txt", "/t/B.txt", "/t/C.txt"}, "ann@x.com;Bob@y.com;", ticking);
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
        QCOMPARE(EMailLog::sendLines({}, "ann@x.com", now), QStringList());
        QCOMPARE(EMailLog::sendLines({"/t/A.txt"}, "", now), QStringList());
        QCOMPARE(EMailLog::sendLines({"/t/A.txt"}, "ann@x.com", now),
                 QStringList{"/t/A.txt - ann@x.com - 3/4/26 12:00:00 AM"});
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
