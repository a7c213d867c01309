/*
 * Before each test, lays down a fixed set of rows of all four kinds in a fresh TestFolder and
 * builds the search index on them. Search::find results are turned back into fixture names such as
 * "A2" or "E1", so the expected lists show both grouping by kind and ranking within a kind. Other
 * tests write through a DataSet, raw SQL inside a transaction, a vCard import and a password
 * change, then search again. SearchIndex::health and build are checked on a file without the
 * index, on a stopped build and on damaged indexes.
 */
#include "TestFolder.h"

#include "core/exchange/AddressExchange.h"
#include "core/search/Search.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchQuery.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"
#include "core/storage/Database.h"
#include "core/storage/Rekey.h"

#include <QTest>

#include <memory>

namespace {

// A hit as the tests name it: its kind's letter and the record's ID ("A3" the address of ID 3).
QString named(const SearchHit& hit)
{
    // The letter is picked by the kind's integer value, so these letters must stay in the order of
    // SearchKind's values; the second one, E, is ScheduleEntry.
    const char* const letters = "AENP";
    return QChar::fromLatin1(letters[int(hit.kind)]) + QString::number(hit.id);
}

} // namespace

// The search index over every text of addresses, schedule entries, notes and the personal record: what a query
// finds and in which order, and that every write, whatever makes it, keeps the index right.
class TestSearchIndex : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;
    QMap<QString, qint64> m_ids; // "A1" and so on: the fixture's names for its rows' IDs

    // QVERIFY2 returns from the function it sits in, so it is wrapped in a void lambda. On failure
    // the test is marked failed and the empty pointer is still returned.
    std::shared_ptr<DatabaseConnection> connection()
    {
        QString error;
        auto db = DatabaseConnection::open(m_folder->connectionText(), error);
        [&] { QVERIFY2(db, qPrintable(error)); }();
        return db;
    }

    void add(const QString& name, const QString& table, const QVariantMap& values)
    {
        m_ids.insert(name, m_folder->addRow(table, values));
    }

    // The hits of TYPED, each named as the fixture names its rows.
    QStringList hitsOf(const QString& typed)
    {
        const Result<std::vector<SearchHit>> found = Search::find(*connection(), typed);
        [&] { QVERIFY2(found.ok(), qPrintable(found.error)); }();
        QStringList names;
        for (const SearchHit& hit : found.value) {
            // named gives the kind letter and ID, and fixtureName turns them into the fixture's
            // name.
            names << fixtureName(named(hit));
        }
        return names;
    }

    // Looks for the fixture name with the same first letter and the same ID. A hit outside the
    // fixture keeps its letter-and-ID form.
    QString fixtureName(const QString& hit) const
    {
        for (auto each = m_ids.cbegin(); each != m_ids.cend(); ++each) {
            if (each.key().at(0) == hit.at(0) && each.value() == hit.mid(1).toLongLong()) {
                return each.key();
            }
        }
        return hit;
    }

    // Words recur across rows so that queries hit several. "harbour" is in one address, one entry
    // and one note. "Smith" is a last name, a street and a note memo. "Boston" and "John" are in
    // addresses and in an entry.
    void layDownFixture()
    {
        for (const char* book : {"Friends", "Work"}) {
            // The books are added first, and the addresses name them in ADBOOKID.
            m_folder->addRow(QStringLiteral("AddrBook"), {{"AddrBookName", book}});
        }
        add("A1", "Addresses",
            {{"ADBOOKID", "Friends"},
             {"LASTNAME", "Durand"},
             {"FIRSTNAME", "Zoë"},
             {"CITY", "Lyon"},
             {"COMMENTS", "met at the harbour"}});
        add("A2", "Addresses",
            {{"ADBOOKID", "Friends"},
             {"LASTNAME", "Smith"},
             {"FIRSTNAME", "John"},
             {"CITY", "Boston"},
             {"ADEMAIL1", "john@smith.example"}});
        add("A3", "Addresses",
            {{"ADBOOKID", "Work"},
             {"LASTNAME", "Johnson"},
             {"FIRSTNAME", "Mary"},
             {"ADDRESS1", "12 Smith Street"},
             {"CITY", "Boston"}});
        add("A4", "Addresses",
            {{"ADBOOKID", "Work"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "John"}, {"CITY", "Denver"}});
        add("A5", "Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "ZOELLNER"}, {"FIRSTNAME", "Karl"}});
        add("E1", "ScheduleDetail",
            {{"ScheduleName", "Work"},
             {"ScheduleDate", "20261214"},
             {"ScheduleEvent", "Dentist appointment\nBring the harbour papers"}});
        add("E2", "ScheduleDetail",
            {{"ScheduleName", "Home"}, {"ScheduleDate", "20261215"}, {"ScheduleEvent", "Call John about Boston"}});
        add("N1", "NoteBook",
            {{"NoteBookName", "Groceries"},
             {"NoteBookDesc", "weekly list"},
             {"NoteBookMemo", "apples, crème brûlée, harbour fish"}});
        add("N2", "NoteBook",
            {{"NoteBookName", "Books"}, {"NoteBookDesc", "to read"}, {"NoteBookMemo", "Smith's biography"}});
        add("P1", "PersonalInfo",
            {{"UserLastName", "Quill"},
             {"UserFirstName", "Peter"},
             {"UserDoctorName", "Strange"},
             {"UserBloodType", "AB negative"}});
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_ids.clear();
        layDownFixture();
        // Every test starts from an indexed fixture; build returns an empty text on success.
        QCOMPARE(SearchIndex::build(*connection()), QString());
    }

    void findsInOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("hits");
        // ZOELLNER ranks first: a last name weighs more than a first name.
        QTest::newRow("accents ignored, a prefix") << "zoe" << QStringList{"A5", "A1"};
        QTest::newRow("letter case and accents") << "ZOË" << QStringList{"A5", "A1"};
        // A3 comes last because "john" matches it only as a prefix of Johnson and "smith" only in
        // its street.
        QTest::newRow("two words") << "john smith" << QStringList{"A2", "A4", "A3"};
        QTest::newRow("two words the other way") << "Smith JOHN" << QStringList{"A2", "A4", "A3"};
        // Hits are grouped by kind in the order address, entry, note, as "harb" shows with one hit
        // of each.
        QTest::newRow("every kind, grouped") << "harb" << QStringList{"A1", "E1", "N1"};
        QTest::newRow("a word in a note") << "creme brulee" << QStringList{"N1"};
        QTest::newRow("in a schedule memo") << "papers" << QStringList{"E1"};
        // The entry holds both words but still comes after both addresses, because of the
        // grouping.
        QTest::newRow("addresses and an entry") << "boston john" << QStringList{"A2", "A3", "E2"};
        QTest::newRow("the personal record") << "strange negative" << QStringList{"P1"};
        // Every word must match, so one word that matches nothing empties the list.
        QTest::newRow("a word and a missing one") << "smith nobody" << QStringList{};
        // Spaces alone give an empty list, not an error.
        QTest::newRow("blank") << "   " << QStringList{};
    }

    void findsInOrder()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, hits);
        QCOMPARE(hitsOf(typed), hits);
    }

    // What the results list shows of each kind.
    void describesHits()
    {
        const Result<std::vector<SearchHit>> found = Search::find(*connection(), QStringLiteral("harbour"));
        QVERIFY(found.ok());
        QCOMPARE(found.value.size(), size_t(3));
        const SearchHit& address = found.value[0];
        // An address's place is its address book, and its title is "last, first".
        QCOMPARE(address.place, QStringLiteral("Friends"));
        QCOMPARE(address.title, QStringLiteral("Durand, Zoë"));
        // The snippet wraps each matched word between the bytes \x01 and \x02.
        QCOMPARE(address.snippet, QStringLiteral("met at the \x01harbour\x02"));
        const SearchHit& entry = found.value[1];
        QCOMPARE(entry.kind, SearchKind::ScheduleEntry);
        QCOMPARE(entry.place, QStringLiteral("Work"));
        QCOMPARE(entry.date, QDate(2026, 12, 14));
        // An entry's title is the first line of its event; its snippet keeps the whole text with
        // the line break.
        QCOMPARE(entry.title, QStringLiteral("Dentist appointment"));
        QCOMPARE(entry.snippet, QStringLiteral("Dentist appointment\nBring the \x01harbour\x02 papers"));
        // A note's place is its name, and its title is its description.
        QCOMPARE(found.value[2].place, QStringLiteral("Groceries"));
        QCOMPARE(found.value[2].title, QStringLiteral("weekly list"));
        QCOMPARE(hitsOf(QStringLiteral("peter")), QStringList{"P1"});
        // The personal record's title is "first last", the reverse of an address title.
        QCOMPARE(Search::find(*connection(), QStringLiteral("peter")).value.at(0).title, QStringLiteral("Peter Quill"));
    }

    // Nothing typed reaches the MATCH syntax: no text makes an error, and none alters what the words find.
    void hostileTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("hits");
        // Texts made only of syntax characters or operator words raise no error and find nothing.
        QTest::newRow("a quote") << "\"" << QStringList{};
        QTest::newRow("a hyphen") << "-" << QStringList{};
        QTest::newRow("a star") << "*" << QStringList{};
        QTest::newRow("OR") << "OR" << QStringList{};
        QTest::newRow("AND NOT NEAR") << "AND NOT NEAR" << QStringList{};
        // Stray quotes, minus signs, brackets and stars are dropped, so the words left find what
        // they would find plainly.
        QTest::newRow("an open quote") << "\"smith john" << QStringList{"A2", "A4", "A3"};
        QTest::newRow("a negation") << "smith -john" << QStringList{"A2", "A4", "A3"};
        // Operator words are kept as words that every hit must hold. No row has "durand", "or" and
        // "smith" all together, so nothing is found.
        QTest::newRow("an operator between") << "durand OR smith" << QStringList{};
        QTest::newRow("a column filter") << "LASTNAME:smith" << QStringList{};
        QTest::newRow("brackets and stars") << "(smith* john)" << QStringList{"A2", "A4", "A3"};
        QTest::newRow("NEAR with a number") << "smith NEAR/2 john" << QStringList{};
        // The statement text is only searched for; the check below that five addresses remain
        // shows the table is untouched.
        QTest::newRow("a statement") << "'; DROP TABLE Addresses; --" << QStringList{};
        // With the caret dropped, "smith" alone also reaches the note "Smith's biography", which
        // "smith john" leaves out.
        QTest::newRow("a caret") << "^smith" << QStringList{"A2", "A4", "A3", "N2"};
    }

    void hostileTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, hits);
        QCOMPARE(hitsOf(typed), hits);
        QCOMPARE(m_folder->count(QStringLiteral("Addresses")), 5);
    }

    void matchTextQuotesEveryWord()
    {
        // Each word becomes one quoted prefix term. The apostrophe stays inside its word and
        // accents are kept, while commas, quotes, a typed star and a lone hyphen are dropped.
        QCOMPARE(SearchQuery::matchText(QStringLiteral("  o'Brien, \"zoë*  - ")),
                 QStringLiteral("\"o'Brien*\" \"zoë*\""));
    }

    // A save through a window's data set, a delete, and a save taken back.
    void editsKeepTheIndexRight()
    {
        DataSet rows;
        rows.setConnectionString(m_folder->connectionText());
        rows.setTableName(QStringLiteral("Addresses"));
        QVERIFY2(rows.open(), qPrintable(rows.lastError()));
        QVERIFY(rows.locate({QStringLiteral("ID")}, {m_ids["A1"]}, DataSet::Match::Exact));
        // After a save through the data set, the old last name finds nothing and the new one finds
        // the row.
        QVERIFY(rows.edit());
        rows.setValue(QStringLiteral("LASTNAME"), QStringLiteral("Moreau"));
        QVERIFY2(rows.post(), qPrintable(rows.lastError()));
        QCOMPARE(hitsOf(QStringLiteral("durand")), QStringList{});
        QCOMPARE(hitsOf(QStringLiteral("moreau zoe")), QStringList{"A1"});

        QVERIFY(rows.locate({QStringLiteral("ID")}, {m_ids["A2"]}, DataSet::Match::Exact));
        // After remove, A2 leaves the results at once.
        QVERIFY2(rows.remove(), qPrintable(rows.lastError()));
        QCOMPARE(hitsOf(QStringLiteral("john smith")), (QStringList{"A4", "A3"}));

        auto db = connection();
        // Inside the open transaction, searches already see the changed name and miss the deleted
        // note. After ROLLBACK both changes are undone in the index too.
        QCOMPARE(db->execute(QStringLiteral("BEGIN")), QString());
        QCOMPARE(db->execute(QStringLiteral("UPDATE Addresses SET LASTNAME = 'Taken' WHERE ID = %1").arg(m_ids["A4"])),
                 QString());
        QCOMPARE(db->execute(QStringLiteral("DELETE FROM NoteBook WHERE ID = %1").arg(m_ids["N1"])), QString());
        QCOMPARE(hitsOf(QStringLiteral("taken")), QStringList{"A4"});
        QCOMPARE(db->execute(QStringLiteral("ROLLBACK")), QString());
        QCOMPARE(hitsOf(QStringLiteral("taken")), QStringList{});
        // A4 is found again under its old name, while A2's earlier delete through the data set
        // stays.
        QCOMPARE(hitsOf(QStringLiteral("john smith")), (QStringList{"A4", "A3"}));
        QCOMPARE(hitsOf(QStringLiteral("harbour")), (QStringList{"A1", "E1", "N1"}));

        // health reports Whole, and SQLite's full-text "integrity-check" command on
        // SearchAddresses returns no error.
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Whole);
        QCOMPARE(db->execute(QStringLiteral("INSERT INTO SearchAddresses(SearchAddresses) VALUES('integrity-check')")),
                 QString());
    }

    // An import writes in a transaction of its own: what it adds is found, what it takes back is not.
    void importsKeepTheIndexRight()
    {
        // One vCard whose first name is written as UTF-8 bytes.
        m_folder->writeFile(QStringLiteral("in.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zola;\xC3\x89mile;;;\r\n"
                                                      "FN:\xC3\x89mile Zola\r\nEND:VCARD\r\n");
        const QString path = m_folder->filePath(QStringLiteral("in.vcf"));
        // The progress callback returns false and stops the import. The report is not ok, and
        // nothing it began to add is found.
        const ExchangeReport stopped =
            AddressExchange::importVCard(m_folder->connectionText(), QStringLiteral("Work"), path,
                                         AddressExchange::Duplicates::Add, [](int) { return false; });
        QVERIFY(!stopped.ok());
        QCOMPARE(hitsOf(QStringLiteral("zola")), QStringList{});
        // Run again without a callback, the import completes and the new row is found by its name
        // words.
        const ExchangeReport report =
            AddressExchange::importVCard(m_folder->connectionText(), QStringLiteral("Work"), path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        const qint64 added =
            m_folder->scalar(QStringLiteral("SELECT ID FROM Addresses WHERE LASTNAME = 'Zola'")).toLongLong();
        // The new ID is named A6 so that hitsOf can report it by fixture name.
        m_ids.insert(QStringLiteral("A6"), added);
        QCOMPARE(hitsOf(QStringLiteral("emile zola")), QStringList{"A6"});
    }

    // A file made before the index opens, is found without one, and finds once it is built.
    void aFileWithoutTheIndexGetsIt()
    {
        // A fresh folder with the same rows but, unlike init, no build.
        m_folder = std::make_unique<TestFolder>();
        m_ids.clear();
        layDownFixture();
        auto db = connection();
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Missing);
        // While the index is missing, find fails rather than returning an empty list.
        QVERIFY(!Search::find(*db, QStringLiteral("zoe")).ok());
        QList<int> reported;
        // The callback receives a per-mille figure and returns true to go on; the last figure
        // reported is 1000.
        QCOMPARE(SearchIndex::build(*db,
                                    [&reported](int permille) {
                                        reported << permille;
                                        return true;
                                    }),
                 QString());
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.last(), 1000);
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Whole);
        QCOMPARE(hitsOf(QStringLiteral("zoe")), (QStringList{"A5", "A1"}));
    }

    void aStoppedBuildLeavesNothing()
    {
        m_folder = std::make_unique<TestFolder>();
        layDownFixture();
        auto db = connection();
        // A callback returning false stops the build. build returns stoppedText(), and no object
        // whose name starts with Search is left.
        QCOMPARE(SearchIndex::build(*db, [](int) { return false; }), SearchIndex::stoppedText());
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Missing);
        QCOMPARE(m_folder->count(QStringLiteral("sqlite_master"), QStringLiteral("name LIKE 'Search%'")), 0);
    }

    void inconsistentIndexIsFound_data()
    {
        QTest::addColumn<QString>("damage");
        // There are three kinds of damage: a trigger removed, the stored version changed, and A3's
        // row deleted from the full-text table's docsize shadow table.
        QTest::newRow("a trigger gone") << "DROP TRIGGER SearchNotes_after_insert";
        QTest::newRow("another version") << "UPDATE SearchIndexVersion SET Version = 0";
        QTest::newRow("a row not indexed") << "DELETE FROM SearchAddresses_docsize WHERE docid = %1";
    }

    void inconsistentIndexIsFound()
    {
        QFETCH(QString, damage);
        auto db = connection();
        // Only the third damage text holds %1, which is filled with A3's ID.
        QCOMPARE(db->execute(damage.contains(u'%') ? damage.arg(m_ids["A3"]) : damage), QString());
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Inconsistent);
        // Building over a damaged index repairs it, and A3 is found again in its place.
        QCOMPARE(SearchIndex::build(*db), QString());
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Whole);
        QCOMPARE(hitsOf(QStringLiteral("john smith")), (QStringList{"A2", "A4", "A3"}));
    }

    // A new password writes the whole file anew: its index comes along, encrypted with it, and stays current.
    void survivesANewPassword()
    {
        // Rewrites the whole file under the password "s3cret".
        QCOMPARE(
            rekeyDatabase(m_folder->path(), {}, QStringLiteral("s3cret"), QDateTime(QDate(2026, 12, 13), QTime(9, 0))),
            QString());
        QString error;
        // Opens the rewritten file through a login connection string made from the new password,
        // the Admin user and the folder's paths.
        auto db = DatabaseConnection::open(LoginConnectionString(QStringLiteral("s3cret"), QStringLiteral("Admin"),
                                                                 m_folder->databasePath(), m_folder->path()),
                                           error);
        QVERIFY2(db, qPrintable(error));
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Whole);
        // SearchNotes passes the full-text integrity check after the rewrite.
        QCOMPARE(db->execute(QStringLiteral("INSERT INTO SearchNotes(SearchNotes) VALUES('integrity-check')")),
                 QString());
        // An update made after the new password still reaches the index, and "kiwi" as a prefix
        // finds the note.
        QCOMPARE(
            db->execute(QStringLiteral("UPDATE NoteBook SET NoteBookMemo = 'kiwis' WHERE ID = %1").arg(m_ids["N1"])),
            QString());
        const Result<std::vector<SearchHit>> found = Search::find(*db, QStringLiteral("kiwi"));
        QVERIFY(found.ok());
        QCOMPARE(found.value.size(), size_t(1));
        QCOMPARE(found.value[0].id, m_ids["N1"]);
        // The new memo text does not appear in the raw file bytes.
        QVERIFY(!m_folder->readFile(QStringLiteral("Tolvamer.Mdb")).contains("kiwis"));
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_search_index.moc"
