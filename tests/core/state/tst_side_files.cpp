/*
 * Tests the parts of the side-file format: the cp1252 codec, SideFileReader's line and integer
 * reading, writeSideFile's choice of encoding, decodeTextFile's choice between UTF-8 and the code
 * page, and that a failed write leaves the old file whole. Each write test runs a full cycle. It
 * writes, compares the bytes and reads them back with SideFileReader::open, then writes the read
 * lines again and expects the same bytes.
 */
#include "FileBytes.h"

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
        // Each of the 256 byte values must come back unchanged after decode and encode.
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte) {
            all.append(char(byte));
        }
        QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
        QCOMPARE(cp1252::decode("Zo\xEB \x80"), QStringLiteral("Zoë €"));
        // A character outside the code page becomes one "?". The emoji, two UTF-16 units, still
        // gives only one, so the result has two.
        QCOMPARE(cp1252::encode(QStringLiteral("Ж😀")), QByteArray("??"));
    }

    void integersSkipBlanksAndIgnoreTheRestOfTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("integers"); // an invalid QVariant marks "not a number"
        QTest::addColumn<QString>("lineAfter");
        // Reading an integer consumes its whole line, so the next readLine returns the line after
        // it.
        QTest::newRow("plain lines") << "12\r\n-7\r\nnext\r\n" << QVariantList{12, -7} << "next";
        QTest::newRow("blanks and tabs before") << " \t 42 trailing words\r\nnext\r\n" << QVariantList{42} << "next";
        QTest::newRow("empty lines skipped") << "\r\n\r\n  5\r\nnext\r\n" << QVariantList{5} << "next";
        // Past the end, readInteger keeps returning 0 rather than nothing, and readLine returns an
        // empty string.
        QTest::newRow("end of file gives 0") << "3\r\n" << QVariantList{3, 0, 0} << "";
        // Letters give an empty optional, and the slot returns there without checking lineAfter.
        QTest::newRow("letters stop") << "1\r\nabc\r\n" << QVariantList{1, QVariant()} << "";
        // A lone line feed also ends a line.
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

    // Windows-1252 while every character fits, so that the files older versions wrote stay as they were; a
    // character outside it makes the whole file UTF-8 behind a byte-order mark instead of a "?".
    void writtenInTheCodePageWhileEveryCharacterFits_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Windows-1252") << QStringList{u"Zoë | zoe@example.com"_qs, u"€"_qs}
                                      << QByteArray("Zo\xEB | zoe@example.com\r\n\x80\r\n");
        QTest::newRow("Cyrillic") << QStringList{u"Олег Петров | oleg@example.com"_qs}
                                  << QByteArray(
                                         "\xEF\xBB\xBF\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 "
                                         "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2 | oleg@example.com\r\n");
        // One line that does not fit switches the whole file, so the Latin line is written as
        // UTF-8 too.
        QTest::newRow("CJK beside Latin") << QStringList{u"Zoë"_qs, u"会議 | kaigi@example.jp"_qs}
                                          << QByteArray("\xEF\xBB\xBFZo\xC3\xAB\r\n"
                                                        "\xE4\xBC\x9A\xE8\xAD\xB0 | kaigi@example.jp\r\n");
        QTest::newRow("emoji outside the BMP")
            << QStringList{u"Party \U0001F389"_qs} << QByteArray("\xEF\xBB\xBFParty \xF0\x9F\x8E\x89\r\n");
        // No lines give an empty file, with no byte-order mark.
        QTest::newRow("no lines") << QStringList{} << QByteArray();
    }

    void writtenInTheCodePageWhileEveryCharacterFits()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("MailAddr.MLS"));
        QCOMPARE(writeSideFile(path, lines), QString());
        QCOMPARE(readBytes(path), bytes);

        // open gives an empty optional when the file cannot be read, so this check guards the
        // dereferences below.
        std::optional<SideFileReader> reader = SideFileReader::open(path);
        QVERIFY(reader);
        QStringList read;
        // Lines come back without their CR LF and without the byte-order mark, whichever encoding
        // the writer chose.
        while (!reader->atEnd()) {
            read << reader->readLine();
        }
        QCOMPARE(read, lines);
        QCOMPARE(writeSideFile(path, read), QString());
        QCOMPARE(readBytes(path), bytes); // rewritten with the same content, byte for byte the same file
    }

    void textFilesAreReadAsUtf8OrWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // decodeTextFile keeps the line ends in the text it returns.
        QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e aus K\xC3\xB6ln\r\n")
                               << u"Grüße aus Köln\r\n"_qs;
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 \xF0\x9F\x8E\x89") << u"Олег \U0001F389"_qs;
        // These bytes are not valid UTF-8, so they are taken as Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("Gr\xFC\xDF"
                                                    "e aus K\xF6ln \x80 5\r\n")
                                      << u"Grüße aus Köln € 5\r\n"_qs;
        QTest::newRow("plain ASCII") << QByteArray("Hello\nthere") << u"Hello\nthere"_qs;
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void textFilesAreReadAsUtf8OrWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp1252::decodeTextFile(bytes), text);
    }

    // Tests run as root, so the write is made to fail by a file-size limit instead of permissions.
    void aFailedWriteLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Options.INI"));
        QCOMPARE(writeSideFile(path, {QStringLiteral("old")}), QString());

        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With
        // the signal ignored, the write fails with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit tiny = previous;
        // Only the soft limit drops, to 16 bytes, so it can be raised back. The 40 lines of 28
        // characters plus CR LF come to 1200 bytes.
        tiny.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &tiny);
        const QString error = writeSideFile(path, QStringList(40, QStringLiteral("a line longer than the limit")));
        // Restored before any check, since a failing QVERIFY returns early and would leave the
        // limit and the handler in place.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!error.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content still being there shows that the new bytes go elsewhere and replace the
        // file only when complete.
        QCOMPARE(file.readAll(), QByteArray("old\r\n"));
        // Hidden files are listed too, so a leftover dot-named temporary file would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Options.INI")});
    }
};

QTEST_GUILESS_MAIN(TestSideFiles)
#include "tst_side_files.moc"
