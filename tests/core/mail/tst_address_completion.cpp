/*
 * Tests AddressCompletion against a TestFolder whose Addresses table init rebuilds before each
 * test and cleanup drops after it. Most tests call suggest with the folder's connection text, a
 * typed prefix and a quick list of "name | address" strings. They then check the returned error,
 * the number of suggestions, their shown texts in order or an inserted address. The last test
 * checks the static typedPart and completed, which split the To text at its last semicolon.
 */
#include "TestFolder.h"

#include "core/mail/AddressCompletion.h"
#include "core/storage/ConnectionText.h"

#include <QTest>

namespace {

// Keeps the suggestions' order, so every comparison checks the ordering as well as the content.
QStringList shownTexts(const std::vector<AddressCompletion::Suggestion>& suggestions)
{
    QStringList shown;
    for (const AddressCompletion::Suggestion& suggestion : suggestions) {
        shown << suggestion.shown;
    }
    return shown;
}

} // namespace

// Completing the To text from every address book and the quick list.
class TestAddressCompletion : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Only "Zora Quick" has a word starting with "zo"; "Other" is there to be filtered out.
    const QStringList m_quick{QStringLiteral("Zora Quick | zora@q.net"), QStringLiteral("Other | other@q.net")};

    // The second address defaults to empty, so rows with one or no address can be added; Zoey
    // Nomail has none and never appears in any expected list.
    void addAddress(const char* book, const char* first, const char* last, const char* email1, const char* email2 = "")
    {
        m_folder->addRow(
            QStringLiteral("Addresses"),
            {{"ADBOOKID", book}, {"FIRSTNAME", first}, {"LASTNAME", last}, {"ADEMAIL1", email1}, {"ADEMAIL2", email2}});
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // Zoe Adams has two addresses and is expected twice for "zo", one suggestion per address.
        addAddress("Family", "Zoe", "Adams", "zoe@x.org", "zoe.a@home.org");
        addAddress("Work", "Bob", "Zolton", "bob@z.com");
        addAddress("Work", "Ann", "Lee", "", "zorro@y.org");
        addAddress("Work", "Zoey", "Nomail", "");
        addAddress("Family", "Carl", "Ray", "carl@x.org");
        addAddress("Family", "John", "Smith", "john@y.org");
    }

    void cleanup() { m_folder.reset(); }

    void suggest_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        const QStringList zo{"Ann Lee <zorro@y.org>", "Bob Zolton <bob@z.com>", "Zoe Adams <zoe.a@home.org>",
                             "Zoe Adams <zoe@x.org>", "Zora Quick <zora@q.net>"};
        QTest::newRow("first, last names and addresses of two books and the quick list") << "zo" << zo;
        QTest::newRow("letter case does not matter") << "ZO" << zo;
        // Zoe's other address and her name do not start with "zoe.a", so only this one address is
        // offered.
        QTest::newRow("an address matched alone offers only itself")
            << "zoe.a" << QStringList{"Zoe Adams <zoe.a@home.org>"};
        QTest::newRow("a word of a quick name") << "quick" << QStringList{"Zora Quick <zora@q.net>"};
        // In SQL LIKE, '_' and '%' are wildcards; an empty result shows they are matched as
        // literal characters.
        QTest::newRow("a LIKE wildcard matches only itself") << "_o" << QStringList{};
        QTest::newRow("a percent sign matches only itself") << "%" << QStringList{};
        // "dams" lies inside "Adams" but starts no word, so a match needs a prefix, not a
        // substring.
        QTest::newRow("a letter inside a name is no prefix") << "dams" << QStringList{};
        QTest::newRow("nothing typed") << "" << QStringList{};
    }

    void suggest()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        AddressCompletion completion;
        const auto found = completion.suggest(m_folder->connectionText(), typed, m_quick);
        QCOMPARE(found.error, QString());
        QCOMPARE(shownTexts(found.value), shown);
    }

    // One object is fed growing, shrinking and dead-end prefixes ("zoe." back to "zo", "jox" back
    // to "jo"). Each result must equal a new object's, so state kept between calls may never
    // change what is found.
    void typingOnNarrowsAsAFreshLookWould()
    {
        AddressCompletion typing;
        for (const char* typed : {"z", "zo", "zoe", "zoe.", "zo", "j", "jox", "jo"}) {
            AddressCompletion fresh;
            QCOMPARE(shownTexts(typing.suggest(m_folder->connectionText(), typed, m_quick).value),
                     shownTexts(fresh.suggest(m_folder->connectionText(), typed, m_quick).value));
        }
    }

    void eachSuggestionInsertsItsAddress()
    {
        AddressCompletion completion;
        const auto found = completion.suggest(m_folder->connectionText(), QStringLiteral("jo"), {});
        QCOMPARE(found.value.size(), size_t(1));
        // The address field holds the bare address to insert, not the shown "name <address>" text.
        QCOMPARE(found.value[0].address, QStringLiteral("john@y.org"));
    }

    void anAddressOfTheQuickListAndABookIsOfferedOnce()
    {
        AddressCompletion completion;
        const auto found = completion.suggest(m_folder->connectionText(), QStringLiteral("bob"),
                                              {QStringLiteral("Bobby | BOB@z.com")});
        QCOMPARE(found.value.size(), size_t(1));
    }

    void theBooksAreReadAsFarAsTheLimit()
    {
        // Adds 60 rows that all match "many"; expecting exactly kRowLimit suggestions holds only
        // while kRowLimit is at most 60.
        m_folder->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                                         "INSERT INTO Addresses (ADBOOKID, FIRSTNAME, LASTNAME, ADEMAIL1) "
                                         "SELECT 'Work', 'Many', 'M' || i, 'many' || i || '@m.org' FROM n"));
        AddressCompletion completion;
        const auto found = completion.suggest(m_folder->connectionText(), QStringLiteral("many"), {});
        QCOMPARE(found.value.size(), size_t(AddressCompletion::kRowLimit));
    }

    void aBookThatCannotBeReadLeavesTheQuickList()
    {
        AddressCompletion completion;
        // Points at a database file that was never created, so reading the books fails while the
        // quick list still matches "zo".
        const QString missing =
            BaseConnectionString(m_folder->filePath(QStringLiteral("Missing.Mdb")), m_folder->path());
        const auto found = completion.suggest(missing, QStringLiteral("zo"), m_quick);
        QVERIFY(!found.error.isEmpty());
        QCOMPARE(shownTexts(found.value), QStringList{"Zora Quick <zora@q.net>"});
    }

    void onlyThePartAfterTheLastSemicolonIsCompleted_data()
    {
        QTest::addColumn<QString>("toText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        QTest::newRow("alone") << "jo"
                               << "jo"
                               << "john@y.org";
        QTest::newRow("after a semicolon and a blank") << "a@x.org; jo"
                                                       << "jo"
                                                       << "a@x.org; john@y.org";
        QTest::newRow("after a semicolon") << "a@x.org;jo"
                                           << "jo"
                                           << "a@x.org;john@y.org";
        QTest::newRow("after two") << "a@x.org;b@y.org;  JO"
                                   << "JO"
                                   << "a@x.org;b@y.org;  john@y.org";
        // An empty typed part still completes, by appending the address after the semicolon.
        QTest::newRow("nothing yet after the semicolon") << "a@x.org;"
                                                         << ""
                                                         << "a@x.org;john@y.org";
    }

    void onlyThePartAfterTheLastSemicolonIsCompleted()
    {
        QFETCH(QString, toText);
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        QCOMPARE(AddressCompletion::typedPart(toText), typed);
        QCOMPARE(AddressCompletion::completed(toText, QStringLiteral("john@y.org")), completed);
    }
};

QTEST_GUILESS_MAIN(TestAddressCompletion)
#include "tst_address_completion.moc"
