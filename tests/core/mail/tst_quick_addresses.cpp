/*
 * Checks the quick address list. load turns the file's bytes into one string per line, decoded as
 * Windows-1252 unless a UTF-8 byte-order mark leads, and gives no list at all for a missing file.
 * save writes every entry back with CR LF after it, falling back to UTF-8 only while some entry
 * needs it. entry, nameOf and addressOf build and split "name | address" text around the first
 * bar, and isDuplicate compares whole entries. File tests work in a fresh QTemporaryDir through
 * the FileBytes.h helpers.
 */
#include "FileBytes.h"

#include "core/mail/QuickAddresses.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// MailAddr.MLS, the quick e-mail address list: its file, its entries' parts and the duplicate test.
class TestQuickAddresses : public QObject
{
    Q_OBJECT

private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        // CR LF separates entries; the line end after the last entry adds no empty entry.
        QTest::newRow("two entries") << QByteArray("Mary Jones | mary@x.com\r\nBob | bob@y.com\r\n")
                                     << QStringList{"Mary Jones | mary@x.com", "Bob | bob@y.com"};
        QTest::newRow("last line without a line end")
            << QByteArray("A | a@x.com\r\nB | b@x.com") << QStringList{"A | a@x.com", "B | b@x.com"};
        // Without a byte-order mark, single bytes above 0x7F are read as Windows-1252, giving the
        // accented letters of the expected entry.
        QTest::newRow("Windows-1252 names")
            << QByteArray("Jos\xe9 M\xfcller | jm@x.com\r\n") << QStringList{u"José Müller | jm@x.com"_qs};
        // Nothing is trimmed: blanks around the name and address survive loading.
        QTest::newRow("blanks kept as typed")
            << QByteArray(" Ann  |  ann@x.com \r\n") << QStringList{" Ann  |  ann@x.com "};
        // An empty file that exists gives an empty list, unlike a missing one, which gives none.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The byte-order mark switches decoding to UTF-8 and does not become part of the first
        // entry.
        QTest::newRow("UTF-8 behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 | oleg@x.ru\r\n\xE4\xBC\x9A | k@x.jp\r\n")
            << QStringList{u"Олег | oleg@x.ru"_qs, u"会 | k@x.jp"_qs};
    }

    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        writeBytes(dir.filePath(QuickAddresses::kFileName), bytes);
        // Comparing optionals means a missing-list result fails the row instead of passing as an
        // empty list.
        QCOMPARE(QuickAddresses::load(dir.filePath(QuickAddresses::kFileName)), std::optional<QStringList>(entries));
    }

    void missingFileGivesNoList()
    {
        QTemporaryDir dir;
        QCOMPARE(QuickAddresses::load(dir.filePath(QuickAddresses::kFileName)), std::nullopt);
    }

    void savedWholeWithALineEndAfterTheLast()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QuickAddresses::kFileName);
        // The old file ends without a line end, yet the saved one gets CR LF after the last entry
        // too.
        writeBytes(path, "Old | old@x.com");
        QStringList entries = *QuickAddresses::load(path);
        entries << QuickAddresses::entry(u"José"_qs, "jose@x.com");
        // An empty string from save means success.
        QCOMPARE(QuickAddresses::save(path, entries), QString());
        // The new name fits Windows-1252, so it is written as a single byte and no byte-order mark
        // appears.
        QCOMPARE(readBytes(path), QByteArray("Old | old@x.com\r\nJos\xe9 | jose@x.com\r\n"));
    }

    // A sender named in Cyrillic is kept as typed, never as "???? ??????": the file becomes UTF-8.
    void aNameOutsideWindows1252IsKeptAsTyped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QuickAddresses::kFileName);
        writeBytes(path, "Jos\xe9 | jose@x.com\r\n");
        const QStringList entries =
            *QuickAddresses::load(path) + QStringList{QuickAddresses::entry(u"Олег Петров"_qs, "oleg@x.ru")};
        QCOMPARE(QuickAddresses::save(path, entries), QString());
        // Once one entry needs UTF-8, the whole file is rewritten with a byte-order mark, so the
        // earlier name becomes two bytes as well.
        QCOMPARE(
            readBytes(path),
            QByteArray(
                "\xEF\xBB\xBFJos\xC3\xA9 | jose@x.com\r\n"
                "\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3 \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2 | oleg@x.ru\r\n"));
        QCOMPARE(QuickAddresses::load(path), std::optional<QStringList>(entries));
        QCOMPARE(QuickAddresses::save(path, {u"José | jose@x.com"_qs}), QString());
        QCOMPARE(readBytes(path), QByteArray("Jos\xe9 | jose@x.com\r\n")); // back in Windows-1252 once all fits
    }

    // Rows trace the fixed offsets: the name ends one character before the first bar and the
    // address starts two characters after it, with no check that blanks are there.
    void parts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and address") << "Mary Jones | mary@x.com"
                                          << "Mary Jones"
                                          << "mary@x.com";
        // With no bar, the address starts at index 1 and loses its first letter.
        QTest::newRow("entry without |") << "mary@x.com"
                                         << ""
                                         << "ary@x.com";
        // The first bar is at index 5: the name is 4 characters and the address starts at index 7.
        QTest::newRow("name with |") << "Smith|Jones | sj@x.com"
                                     << "Smit"
                                     << "ones | sj@x.com";
        QTest::newRow("empty boxes") << " | "
                                     << ""
                                     << "";
        QTest::newRow("bar first") << "|x"
                                   << ""
                                   << "";
        // The bar is at index 6: the name is its first 5 characters and the address starts at 8,
        // so only one blank on each side is dropped.
        QTest::newRow("blanks not trimmed") << " Ann  |  ann@x.com "
                                            << " Ann "
                                            << " ann@x.com ";
    }

    void parts()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QCOMPARE(QuickAddresses::nameOf(entry), name);
        QCOMPARE(QuickAddresses::addressOf(entry), address);
    }

    void typedEntryReadsBackIntoTheBoxes()
    {
        // entry joins with " | ", exactly the gap the offsets assume, so the parts read back
        // unchanged.
        const QString entry = QuickAddresses::entry("Mary Jones", "mary@x.com");
        QCOMPARE(entry, QString("Mary Jones | mary@x.com"));
        QCOMPARE(QuickAddresses::nameOf(entry), QString("Mary Jones"));
        QCOMPARE(QuickAddresses::addressOf(entry), QString("mary@x.com"));
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same") << "Mary Jones | mary@x.com" << true;
        // Letter case is ignored across the whole entry, address included.
        QTest::newRow("other letter case") << "MARY JONES | Mary@X.com" << true;
        QTest::newRow("other address") << "Mary Jones | mj@x.com" << false;
        // Only a whole entry matches, not its name part.
        QTest::newRow("part of an entry") << "Mary Jones" << false;
    }

    void duplicates()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, duplicate);
        QCOMPARE(QuickAddresses::isDuplicate({"Bob | bob@y.com", "Mary Jones | mary@x.com"}, candidate), duplicate);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestQuickAddresses)
#include "tst_quick_addresses.moc"
