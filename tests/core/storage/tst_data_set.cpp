/*
 * Tests DataSet against a database that a fresh TestFolder fills before every test function with
 * four address books and six addresses. Most tests go through open(), which sets the table, a
 * semicolon-separated sort and the window size. They then move, locate, filter, edit and delete
 * rows, and compare the set's view with what the file itself holds, read through the folder's
 * scalar and count. The names() helper reads a whole column and puts the cursor back where it was.
 * main runs every test twice: once with the whole set held and once with a two-row window.
 */
#include "TestFolder.h"

#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kBook = QStringLiteral("AddrBookName");
const QString kDesc = QStringLiteral("AddrBookDesc");

} // namespace

// The rules every window relies on when it reads and changes rows, for a set that holds every row and for
// one that holds the whole rows only of a small window around the current one.
class TestDataSet : public QObject
{
    Q_OBJECT

public:
    // windowRows goes to setWindowRows in open(); main builds one instance with 0 and one with 2.
    explicit TestDataSet(int windowRows)
        : m_windowRows(windowRows)
    {
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test function, so every test starts on a new file, and
        // reset drops the previous folder.
        m_folder.reset(new TestFolder);
        // O'Brien needs its quote doubled in SQL, and the lowercase "friends" shows whether
        // sorting ignores case.
        for (const char* name : {"Work", "Family", "O'Brien", "friends"}) {
            m_folder->addRow(QStringLiteral("AddrBook"),
                             {{kBook, name}, {kDesc, QStringLiteral("About %1").arg(name)}});
        }
        // Family holds Smith and smith, which differ only in case. Only Smith Ann gets a
        // HOMEPHONE, stored as a number; the empty strings become null.
        const QList<QStringList> addresses{{"Family", "Smith", "Ann", "5551234567"}, {"Family", "smith", "Bob", ""},
                                           {"Family", "Lee-Hart", "Ann", ""},        {"Work", "Smithers", "Carl", ""},
                                           {"O'Brien", "Brennan", "Ann", ""},        {"O'Brien", "Adams", "Zoë", ""}};
        for (const QStringList& a : addresses) {
            m_folder->addRow(QStringLiteral("Addresses"),
                             {{"ADBOOKID", a[0]},
                              {"LASTNAME", a[1]},
                              {"FIRSTNAME", a[2]},
                              {"HOMEPHONE", a[3].isEmpty() ? QVariant() : QVariant(a[3].toDouble())}});
        }
    }

    void rowsComeInSortOrderIgnoringCase()
    {
        auto books = open("AddrBook", "AddrBookName");
        QCOMPARE(names(*books, kBook), QStringList({"Family", "friends", "O'Brien", "Work"}));
        // On open the first row is current and bof() is true. After last(), eof() is already true
        // while the fourth row is still current. Numbers start at 1.
        QVERIFY(books->bof());
        QVERIFY(books->last());
        QVERIFY(books->eof());
        QCOMPARE(books->recordNumber(), 4);
    }

    void locateFindsTheFirstMatchInSortOrder_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("found"); // "LASTNAME FIRSTNAME", empty when nothing matches
        // "o'b" matches O'Brien whatever the case. Sorted by ADBOOKID;LASTNAME;FIRSTNAME, Adams
        // comes before Brennan there, so Adams Zoë is found.
        QTest::newRow("prefix, one column") << QStringList{"ADBOOKID"} << QVariantList{"o'b"} << true << "Adams Zoë";
        // In sort order the LASTNAME matches are Smith Ann, smith Bob (after a case-ignoring tie,
        // broken by Ann < Bob) and then Smithers under Work, so the first is Smith Ann.
        QTest::newRow("prefix on a later column")
            << QStringList{"LASTNAME"} << QVariantList{"smi"} << true << "Smith Ann";
        QTest::newRow("prefix, two columns")
            << QStringList{"ADBOOKID", "LASTNAME"} << QVariantList{"Fam", "LEE"} << true << "Lee-Hart Ann";
        // An exact match ignores case as well: "family", "SMITH", "bob" finds smith Bob.
        QTest::newRow("exact, three columns") << QStringList{"ADBOOKID", "LASTNAME", "FIRSTNAME"}
                                              << QVariantList{"family", "SMITH", "bob"} << false << "smith Bob";
        // An exact "Smith" must not match Smithers.
        QTest::newRow("exact is not a prefix")
            << QStringList{"ADBOOKID", "LASTNAME"} << QVariantList{"Work", "Smith"} << false << "";
        // A number column compares as a number, so the double finds the stored phone.
        QTest::newRow("exact on a number")
            << QStringList{"HOMEPHONE"} << QVariantList{5551234567.0} << false << "Smith Ann";
        QTest::newRow("nothing begins so") << QStringList{"ADBOOKID"} << QVariantList{"Zz"} << true << "";
    }

    void locateFindsTheFirstMatchInSortOrder()
    {
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, values);
        QFETCH(bool, prefix);
        QFETCH(QString, found);
        auto addresses = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        // Starting on the last row (Work, Smithers) shows that locate searches from the top and
        // not onward from the current row. It also gives a known row to check when nothing is
        // found.
        QVERIFY(addresses->last());
        const bool located =
            addresses->locate(columns, values, prefix ? DataSet::Match::Prefix : DataSet::Match::Exact);
        QCOMPARE(located, !found.isEmpty());
        if (located) {
            QCOMPARE(addresses->text("LASTNAME") + u' ' + addresses->text("FIRSTNAME"), found);
        } else {
            QCOMPARE(addresses->text("LASTNAME"), QStringLiteral("Smithers")); // the current row stays
        }
    }

    void aFilterCountsAndNumbersItsRows()
    {
        auto addresses = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        QCOMPARE(addresses->recordCount(), 6);
        // equalsFilter brackets the column and doubles the apostrophe, as the next comparison
        // spells out.
        QVERIFY(addresses->setFilter(equalsFilter(QStringLiteral("ADBOOKID"), QStringLiteral("O'Brien"))));
        QVERIFY(addresses->setFiltered(true));
        QCOMPARE(equalsFilter(QStringLiteral("ADBOOKID"), QStringLiteral("O'Brien")),
                 QStringLiteral("[ADBOOKID] = 'O''Brien'"));
        // Once filtered, only the two O'Brien rows count and the first of them becomes current.
        QCOMPARE(addresses->recordCount(), 2);
        QCOMPARE(addresses->recordNumber(), 1);
        QVERIFY(addresses->next());
        QCOMPARE(addresses->recordNumber(), 2);
        QCOMPARE(addresses->text("LASTNAME"), QStringLiteral("Brennan"));

        // A new filter on a set that is already filtered applies at once, and 'FAMILY' matches the
        // three Family rows whatever the case.
        QVERIFY(addresses->setFilter(QStringLiteral("[ADBOOKID] = 'FAMILY'")));
        QCOMPARE(addresses->recordCount(), 3);
        // A malformed text or an unknown column makes setFilter return false, and lastError names
        // the column.
        QVERIFY(!addresses->setFilter(QStringLiteral("[ADBOOKID] = 'unclosed")));
        QVERIFY(!addresses->setFilter(QStringLiteral("[NOSUCH] = 'x'")));
        QVERIFY(addresses->lastError().contains(QStringLiteral("NOSUCH")));
    }

    void movingSavesAChangedRowAndNothingElse()
    {
        auto books = open("AddrBook", "AddrBookName");
        QVERIFY(books->edit());
        QVERIFY(books->setValue(kDesc, QStringLiteral("Our family")));
        // Moving off an edited row posts it, which the direct read of the file confirms. The set
        // returns to Browse.
        QVERIFY(books->next());
        QCOMPARE(m_folder->scalar("SELECT AddrBookDesc FROM AddrBook WHERE AddrBookName = 'Family'").toString(),
                 QStringLiteral("Our family"));
        QCOMPARE(books->state(), DataSet::State::Browse);

        QVERIFY(books->edit());
        QVERIFY(books->setValue(kDesc, QStringLiteral("About friends"))); // the same text: no change
        QVERIFY(!books->isModified());
        // Moving from an unmodified edit writes nothing and still succeeds, landing on O'Brien.
        QVERIFY(books->next());
        QCOMPARE(books->text(kBook), QStringLiteral("O'Brien"));
    }

    void anUntouchedNewRowIsNeverWritten()
    {
        auto books = open("AddrBook", "AddrBookName");
        // Values that the newRecord handler sets do not count as a user's change.
        connect(books.get(), &DataSet::newRecord, books.get(),
                [&] { books->setValue(QStringLiteral("DateCreated"), QDateTime::currentDateTime()); });
        QVERIFY(books->next());
        QVERIFY(books->append());
        // The appended row is numbered at the end, 5, even though the second row was current.
        QCOMPARE(books->recordCount(), 5);
        QCOMPARE(books->recordNumber(), 5);
        QVERIFY(!books->isNull(QStringLiteral("DateCreated")));
        // Leaving the untouched new row discards it, so both the file and the count stay at 4.
        QVERIFY(books->first());
        QCOMPARE(m_folder->count("AddrBook"), 4);
        QCOMPARE(books->recordCount(), 4);

        QVERIFY(books->append());
        // Cancelling the append returns to the row that was current before it, Family.
        books->cancel();
        QCOMPARE(books->text(kBook), QStringLiteral("Family"));
        QCOMPARE(m_folder->count("AddrBook"), 4);
    }

    void aSavedNewRowTakesItsPlaceInSortOrder()
    {
        auto books = open("AddrBook", "AddrBookName");
        QSignalSpy posting(books.get(), &DataSet::beforePost);
        QVERIFY(books->append());
        QVERIFY(books->setValue(kBook, QStringLiteral("Garden")));
        // beforePost fires once. The saved row takes its sorted place, 3rd between friends and
        // O'Brien, and receives an ID from the database above those of the four seeded rows.
        QVERIFY(books->post());
        QCOMPARE(posting.count(), 1);
        QCOMPARE(books->recordNumber(), 3);
        QVERIFY(books->integer(QStringLiteral("ID")) > 4);
        QCOMPARE(names(*books, kBook), QStringList({"Family", "friends", "Garden", "O'Brien", "Work"}));
        QCOMPARE(m_folder->count("AddrBook", "AddrBookName = 'Garden'"), 1);
    }

    void cancelDropsTheChanges()
    {
        auto books = open("AddrBook", "AddrBookName");
        // setValue in Browse switches to Edit by itself, with no edit() call.
        QVERIFY(books->setValue(kDesc, QStringLiteral("changed")));
        QCOMPARE(books->state(), DataSet::State::Edit);
        books->cancel();
        QCOMPARE(books->text(kDesc), QStringLiteral("About Family"));
        QVERIFY(books->next());
        QCOMPARE(m_folder->count("AddrBook", "AddrBookDesc = 'changed'"), 0);
    }

    void deletingMakesTheFollowingRowCurrent()
    {
        auto books = open("AddrBook", "AddrBookName");
        QSignalSpy deleted(books.get(), &DataSet::afterDelete);
        // From friends, remove makes the following row, O'Brien, current.
        QVERIFY(books->next());
        QVERIFY(books->remove());
        QCOMPARE(books->text(kBook), QStringLiteral("O'Brien"));
        QVERIFY(books->last());
        // Work has no following row, so the preceding row, O'Brien, becomes current.
        QVERIFY(books->remove());
        QCOMPARE(books->text(kBook), QStringLiteral("O'Brien"));
        QVERIFY(books->remove());
        QVERIFY(books->remove());
        QVERIFY(books->isEmpty());
        QCOMPARE(books->recordNumber(), 0);
        QVERIFY(books->eof() && books->bof());
        // A remove on an empty set fails and emits no afterDelete, so the spy counts exactly the
        // four removals.
        QVERIFY(!books->remove());
        QCOMPARE(deleted.count(), 4);
        QCOMPARE(m_folder->count("AddrBook"), 0);

        QVERIFY(books->edit()); // on an empty table, edit starts a new row
        QCOMPARE(books->state(), DataSet::State::Insert);
    }

    void textsAreCutToTheirColumnLength()
    {
        auto books = open("AddrBook", "AddrBookName");
        QVERIFY(books->append());
        // AddrBookName holds 50 characters. The cut happens in setValue, before post, so the
        // current text is already 50 long.
        QVERIFY(books->setValue(kBook, QString(60, u'N')));
        QCOMPARE(books->text(kBook).size(), 50);
        QVERIFY(books->post());
        QCOMPARE(m_folder->scalar("SELECT max(length(AddrBookName)) FROM AddrBook").toInt(), 50);
    }

    void typedColumnsAndNulls()
    {
        auto addresses = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        // The first row is Lee-Hart, whose BIRTHDATE is null, and a null reads as empty text.
        QVERIFY(addresses->isNull("BIRTHDATE"));
        QCOMPARE(addresses->text("BIRTHDATE"), QString());
        // A numeric string is converted for the number column, and an empty string stores null, as
        // BUSIPHONE shows.
        QVERIFY(addresses->setValue("HOMEPHONE", QStringLiteral("5559876543")));
        QVERIFY(addresses->setValue("BUSIPHONE", QStringLiteral("")));
        QVERIFY(addresses->setValue("BRTHCD", true));
        QVERIFY(addresses->setValue("BIRTHDATE", QDate(1990, 2, 28)));
        QVERIFY(addresses->post());
        QCOMPARE(addresses->text("HOMEPHONE"), QStringLiteral("5559876543"));
        QCOMPARE(addresses->number("HOMEPHONE"), 5559876543.0);
        QVERIFY(addresses->isNull("BUSIPHONE"));
        QVERIFY(addresses->yesNo("BRTHCD"));
        QCOMPARE(addresses->dateTime("BIRTHDATE"), QDate(1990, 2, 28).startOfDay());
        // BRTHCD = 1 singles out the posted row. The date is stored as text with a midnight time.
        QCOMPARE(m_folder->scalar("SELECT BIRTHDATE FROM Addresses WHERE BRTHCD = 1").toString(),
                 QStringLiteral("1990-02-28 00:00:00"));
    }

    void valuesAColumnCannotHoldAreRefused()
    {
        auto addresses = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        QVERIFY(addresses->setValue("CITY", QStringLiteral("Springfield")));
        // A refused value returns false and sets lastError. The edit stays open, and values
        // accepted earlier, such as CITY, are kept and posted.
        QVERIFY(!addresses->setValue("HOMEPHONE", QStringLiteral("555-CALL")));
        QVERIFY(addresses->lastError().contains(QStringLiteral("not a valid number")));
        QVERIFY(!addresses->setValue("BIRTHDATE", QStringLiteral("31st of never")));
        // ID cannot be set through setValue.
        QVERIFY(!addresses->setValue("ID", 99));
        QCOMPARE(addresses->state(), DataSet::State::Edit);
        QCOMPARE(addresses->text("CITY"), QStringLiteral("Springfield"));
        QVERIFY(addresses->post());
        QCOMPARE(m_folder->count("Addresses", "CITY = 'Springfield'"), 1);
    }

    void anEditedRowMovesToItsNewPlace()
    {
        auto addresses = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        QVERIFY(addresses->locate({"LASTNAME"}, {"Adams"}, DataSet::Match::Exact));
        QVERIFY(addresses->setValue("LASTNAME", QStringLiteral("Zane")));
        // Within O'Brien, Zane now sorts after Brennan, so the row becomes 5th: three Family rows,
        // Brennan, Zane, then Work.
        QVERIFY(addresses->post());
        QCOMPARE(addresses->text("LASTNAME"), QStringLiteral("Zane"));
        QCOMPARE(addresses->recordNumber(), 5);
        QVERIFY(addresses->prior());
        QCOMPARE(addresses->text("LASTNAME"), QStringLiteral("Brennan"));
    }

    void readOnlySelectsGiveRowsButNoChanges()
    {
        DataSet query;
        query.setConnectionString(m_folder->connectionText());
        query.setQuery(QStringLiteral("SELECT LASTNAME, FIRSTNAME FROM Addresses WHERE ADBOOKID = 'Family' "
                                      "ORDER BY LASTNAME, FIRSTNAME"));
        QVERIFY2(query.open(), qPrintable(query.lastError()));
        QCOMPARE(query.recordCount(), 3);
        // Column names are looked up regardless of case. The query's own ORDER BY puts Lee-Hart
        // first.
        QCOMPARE(query.text(QStringLiteral("lastname")), QStringLiteral("Lee-Hart"));
        QVERIFY(!query.append());
        QVERIFY(!query.setValue(QStringLiteral("LASTNAME"), QStringLiteral("x")));

        DataSet statement;
        statement.setConnectionString(m_folder->connectionText());
        statement.setQuery(QStringLiteral("DELETE FROM Addresses"));
        // A statement that is not a SELECT is refused at open, and nothing is deleted.
        QVERIFY(!statement.open());
        QCOMPARE(m_folder->count("Addresses"), 6);
    }

    void aForwardOnlySetReadsTheSameRowsOnce()
    {
        auto sorted = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        DataSet once;
        once.setConnectionString(m_folder->connectionText());
        once.setTableName(QStringLiteral("Addresses"));
        once.setColumns({QStringLiteral("ADBOOKID"), QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),
                         QStringLiteral("HOMEPHONE")});
        once.setSort(QStringLiteral("ADBOOKID;LASTNAME;FIRSTNAME"));
        once.setForwardOnly(true);
        QVERIFY2(once.open(), qPrintable(once.lastError()));
        QStringList read;
        for (; !once.eof(); once.next()) {
            read << once.text(QStringLiteral("LASTNAME"));
        }
        // The single pass yields the same order as the sorted, scrollable set.
        QCOMPARE(read, names(*sorted, QStringLiteral("LASTNAME")));
        QCOMPARE(once.recordCount(), 6);
        // first() is still allowed and gives the first row again.
        QVERIFY(once.first());
        QCOMPARE(once.text(QStringLiteral("LASTNAME")), QStringLiteral("Lee-Hart"));
        QVERIFY(once.next());
        // The whole number stored as a double reads as text without a fraction.
        QCOMPARE(once.text(QStringLiteral("HOMEPHONE")), QStringLiteral("5551234567"));
        // Moving backward, locate and any change are refused on a forward-only set.
        QVERIFY(!once.prior());
        QVERIFY(!once.locate({QStringLiteral("LASTNAME")}, {QStringLiteral("Smith")}, DataSet::Match::Exact));
        QVERIFY(!once.append());
        QVERIFY(!once.setValue(QStringLiteral("LASTNAME"), QStringLiteral("x")));
    }

    void aSaveTheDatabaseRefusesKeepsTheRowInEditMode()
    {
        auto books = open("AddrBook", "AddrBookName");
        QVERIFY(books->setValue(kDesc, QStringLiteral("changed")));
        // The other set deletes Family, the row being edited here.
        DataSet other; // another window deletes the row meanwhile
        other.setConnectionString(m_folder->connectionText());
        other.setTableName(QStringLiteral("AddrBook"));
        QVERIFY(other.open());
        QVERIFY(other.locate({kBook}, {QStringLiteral("Family")}, DataSet::Match::Exact));
        QVERIFY(other.remove());
        // The failed post leaves the row in Edit with its change, so the user can still act on it.
        QVERIFY(!books->post());
        QCOMPARE(books->state(), DataSet::State::Edit);
        QCOMPARE(books->text(kDesc), QStringLiteral("changed"));
    }

    // Another window deletes a row this one has not shown yet: stepping to it and saving it again does not
    // bring it back, whether the set held the row already or reads it when it is shown.
    void aRowDeletedElsewhereIsNotWrittenBack()
    {
        auto addresses = open("Addresses", "ADBOOKID;LASTNAME;FIRSTNAME");
        DataSet other;
        other.setConnectionString(m_folder->connectionText());
        other.setTableName(QStringLiteral("Addresses"));
        QVERIFY(other.open());
        QVERIFY(other.locate({QStringLiteral("LASTNAME")}, {QStringLiteral("Smithers")}, DataSet::Match::Exact));
        QVERIFY(other.remove());
        // The set still shows Smithers and still counts 6, whether the row was held already or is
        // read when the window reaches it.
        QVERIFY(addresses->last());
        QCOMPARE(addresses->text("LASTNAME"), QStringLiteral("Smithers"));
        QCOMPARE(addresses->recordCount(), 6);
        QVERIFY(addresses->setValue("CITY", QStringLiteral("Springfield")));
        // The post fails with an error mentioning "deleted", and the file stays at 5 rows with no
        // Smithers reinserted.
        QVERIFY(!addresses->post());
        QVERIFY(addresses->lastError().contains(QStringLiteral("deleted")));
        QCOMPARE(m_folder->count("Addresses"), 5);
        QCOMPARE(m_folder->count("Addresses", "LASTNAME = 'Smithers'"), 0);
    }

private:
    std::unique_ptr<DataSet> open(const char* table, const char* sort)
    {
        // An empty sort is not used here. The window size comes from the instance, so every test
        // runs under both layouts.
        auto rows = std::make_unique<DataSet>();
        rows->setConnectionString(m_folder->connectionText());
        rows->setTableName(QString::fromLatin1(table));
        rows->setSort(QString::fromLatin1(sort));
        rows->setWindowRows(m_windowRows);
        if (!rows->open()) {
            // qFatal stops the whole run, since every check that follows would depend on an open
            // set.
            qFatal("Cannot open %s: %s", table, qPrintable(rows->lastError()));
        }
        return rows;
    }

    static QStringList names(DataSet& rows, const QString& column)
    {
        // recordNumber is 1-based, so stepping forward kept−1 times from first() restores the
        // position. On an empty set kept is 0 and no step is taken.
        const int kept = rows.recordNumber();
        QStringList all;
        for (rows.first(); !rows.eof(); rows.next()) {
            all << rows.text(column);
        }
        rows.first();
        for (int i = 1; i < kept; ++i) {
            rows.next();
        }
        return all;
    }

    // Set once by main: 0 holds every row, and 2 holds a two-row window.
    const int m_windowRows;
    QScopedPointer<TestFolder> m_folder;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TestDataSet whole(0);
    TestDataSet windowed(2); // two rows: every fixture steps past the window's edges
    // qExec returns the number of failures, so the OR is nonzero when either run fails.
    return QTest::qExec(&whole, argc, argv) | QTest::qExec(&windowed, argc, argv);
}
#include "tst_data_set.moc"
