#include "core/state/Cp1252.h"
#include "core/state/SideFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// The side-file format: Windows-1252 bytes, CR LF line ends, the old integer-reading rules, whole writes.
class TestSideFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyByteSurvivesDecodeAndEncode()
    {
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte) {
            all.append(char(byte));
        }
        QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
        QCOMPARE(cp1252::decode("Zo\xEB \x80"), QStringLiteral("Zoë €"));
        QCOMPARE(cp1252::encode(QStringLiteral("Ж😀")), QByteArray("??"));
    }

    void integersSkipBlanksAndIgnoreTheRestOfTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("integers"); // an invalid QVariant marks "not a number"
        QTest::addColumn<QString>("lineAfter");
        QTest::newRow("plain lines") << "12\r\n-7\r\nnext\r\n" << QVariantList{12, -7} << "next";
        QTest::newRow("blanks and tabs before") << " \t 42 trailing words\r\nnext\r\n" << QVariantList{42} << "next";
        QTest::newRow("empty lines skipped") << "\r\n\r\n  5\r\nnext\r\n" << QVariantList{5} << "next";
        QTest::newRow("end of file gives 0") << "3\r\n" << QVariantList{3, 0, 0} << "";
        QTest::newRow("letters stop") << "1\r\nabc\r\n" << QVariantList{1, QVariant()} << "";
        QTest::newRow("line feeds alone") << "8\nnext\n" << QVariantList{8} << "next";
    }

    void integersSkipBlanksAndIgnoreTheRestOfTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, integers);
        QFETCH(QString, lineAfter);
        SideFileReader reader(text);
        for (const QVariant& expected : integers) {
            const std::optional<int> read = reader.readInteger();
            if (!expected.isValid()) {
                QVERIFY(!read);
                return;
            }
            QCOMPARE(read, std::optional<int>(expected.toInt()));
        }
        QCOMPARE(reader.readLine(), lineAfter);
    }

    void writesCp1252WithCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MailAddr.MLS"));
        QCOMPARE(writeSideFile(path, {QStringLiteral("Zoë | zoe@example.com"), QStringLiteral("€")}), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Zo\xEB | zoe@example.com\r\n\x80\r\n"));
    }

    // Tests run as root, so the write is made to fail by a file-size limit instead of permissions.
    void aFailedWriteLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Options.INI"));
        QCOMPARE(writeSideFile(path, {QStringLiteral("old")}), QString());

        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit tiny = previous;
        tiny.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const QString error = writeSideFile(path, QStringList(40, QStringLiteral("a line longer than the limit")));
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Options.INI")});
    }
};

QTEST_GUILESS_MAIN(TestSideFiles)
#include "tst_side_files.moc"
