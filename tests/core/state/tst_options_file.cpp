/*
 * Tests LoadOptions and SaveOptions, which read and write a 27-line CR LF options file into
 * globals() and a SavedGeometry. init resets both and deletes the file, so each slot starts from
 * the defaults. LoadOptions returns the path it read, or an empty string when the file is missing
 * or a number entry holds letters. SaveOptions returns an empty string on success.
 */
#include "core/state/Globals.h"
#include "core/state/OptionsFile.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The 27 lines of a complete Options.INI, as a user's organiser would have left it.
QByteArray fullOptions()
{
    // The first four entries are texts and the next four are the window's left, top, height and
    // width. Four more numbers follow, then the sender's address, the ten recipients and four
    // flags; the third flag is MaximizeWindows.
    return "Zo\xEB's Book\r\nWork\r\nShopping\r\n/home/zoe/\x80.jpg\r\n"
           "10\r\n20\r\n700\r\n900\r\n"
           "1500\r\n100\r\n1400\r\n1000\r\n"
           "zoe@example.com\r\n"
           "a@x.com\r\nb@x.com\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nj@x.com\r\n"
           "TRUE\r\nFALSE\r\nFALSE\r\nTRUE\r\n";
}

} // namespace

class TestOptionsFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        resetGlobals();
        m_geometry = SavedGeometry();
        m_file = m_dir.filePath(QStringLiteral("Options.INI"));
        QFile::remove(m_file);
    }

    void aMissingFileKeepsTheDefaultsAndClearsTheBook()
    {
        // A missing file still clears CurrentAddressBook, while the geometry and flags keep their
        // defaults.
        globals().CurrentAddressBook = QStringLiteral("Family");
        QCOMPARE(LoadOptions(m_file, globals(), m_geometry), QString());
        QCOMPARE(globals().CurrentAddressBook, QString());
        QCOMPARE(m_geometry.height, 605);
        QCOMPARE(m_geometry.width, 800);
        QVERIFY(globals().MaximizeWindows);
    }

    void aFullFileReadsAndWritesBackByteForByte()
    {
        writeOptions(fullOptions());
        QCOMPARE(LoadOptions(m_file, globals(), m_geometry), m_file);
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("Zoë's Book"));
        QCOMPARE(globals().MainPicturePath, QStringLiteral("/home/zoe/€.jpg"));
        QCOMPARE(m_geometry.left, 10);
        QCOMPARE(m_geometry.width, 900);
        QCOMPARE(globals().ToEMailAddresses[9], QStringLiteral("j@x.com"));
        QVERIFY(globals().BoldText && !globals().MaximizeWindows && globals().QuickTipsAtStart);

        // Removed so that the save has to create the file.
        QFile::remove(m_file);
        QCOMPARE(SaveOptions(m_file, globals(), m_geometry), QString());
        // Byte-for-byte equality shows that the code-page bytes and the seven empty recipient
        // entries come back as they were.
        QCOMPARE(readOptions(), fullOptions());
    }

    void aLetterInLineSixStopsTheReading()
    {
        QByteArray damaged = fullOptions();
        // Reading stops at the sixth entry. Left was already read as 10, but top and every later
        // value keep their defaults, and the result is empty although part of the file was read.
        damaged.replace("\r\n20\r\n", "\r\ntwenty\r\n");
        writeOptions(damaged);
        QCOMPARE(LoadOptions(m_file, globals(), m_geometry), QString());
        QCOMPARE(m_geometry.left, 10);
        QCOMPARE(m_geometry.top, 0);
        QCOMPARE(m_geometry.height, 605);
        QCOMPARE(globals().FromEMailAddress, QString());
        QVERIFY(!globals().BoldText);
        QVERIFY(globals().MaximizeWindows);
    }

    void aFileOfFourLinesReadsZerosAndEmptyTexts()
    {
        // Running out of lines is not an error: missing numbers read as 0 and missing texts as
        // empty. The missing MaximizeWindows flag reads false, dropping it from its default true.
        writeOptions("Family\r\nWork\r\nIdeas\r\n/pic.jpg\r\n");
        QCOMPARE(LoadOptions(m_file, globals(), m_geometry), m_file);
        QCOMPARE(globals().CurrentNote, QStringLiteral("Ideas"));
        QCOMPARE(m_geometry.left + m_geometry.top + m_geometry.height + m_geometry.width, 0);
        QCOMPARE(globals().HelpWidth, 0);
        QCOMPARE(globals().FromEMailAddress, QString());
        QVERIFY(!globals().MaximizeWindows);
    }

    void flagsAreTrueOnlyForTheWordTrue_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("maximize");
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        // Matching ignores case but not surrounding blanks, as the "TRUE " row shows.
        QTest::newRow("tRuE") << QByteArray("tRuE") << true;
        QTest::newRow("FALSE") << QByteArray("FALSE") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("yes") << QByteArray("yes") << false;
        QTest::newRow("TRUE with a blank") << QByteArray("TRUE ") << false;
    }

    void flagsAreTrueOnlyForTheWordTrue()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, maximize);
        QByteArray options = fullOptions();
        // Replaces the MaximizeWindows entry, the only FALSE followed by TRUE in the full file.
        options.replace("FALSE\r\nTRUE\r\n", QByteArray(line + "\r\nTRUE\r\n"));
        writeOptions(options);
        QCOMPARE(LoadOptions(m_file, globals(), m_geometry), m_file);
        QCOMPARE(globals().MaximizeWindows, maximize);
    }

    void theDefaultsAreWrittenAsTwentySevenLines()
    {
        QCOMPARE(SaveOptions(m_file, globals(), m_geometry), QString());
        const QByteArray written = readOptions();
        // The defaults start with four empty texts and the geometry 0, 0, 605, 800.
        QCOMPARE(written.count("\r\n"), 27);
        QVERIFY(written.startsWith("\r\n\r\n\r\n\r\n0\r\n0\r\n605\r\n800\r\n1500\r\n100\r\n1400\r\n1000\r\n"));
        QVERIFY(written.endsWith("FALSE\r\nFALSE\r\nTRUE\r\nFALSE\r\n"));
    }

private:
    void writeOptions(const QByteArray& bytes)
    {
        QFile file(m_file);
        // QVERIFY here returns only from this helper, not from the calling slot.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readOptions()
    {
        QFile file(m_file);
        // An unreadable file gives an empty array, which then fails the comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_file;
    SavedGeometry m_geometry;
};

QTEST_GUILESS_MAIN(TestOptionsFile)
#include "tst_options_file.moc"
