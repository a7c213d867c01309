/*
 * Checks the SQL text that addressStatement, scheduleStatement and notesStatement build, and which
 * rows that text picks from a real table. Data-driven rows pair criteria with the exact text
 * expected after the fixed column list, so every space counts, including the two spaces after each
 * tick filter. Other cases fill a TestFolder, open the statement through openSelection or a
 * DataSet, and compare the selected names in order. Apostrophes in any value are doubled, so a
 * quoted value stays one literal. A statement left with no condition is refused when it is opened.
 */
#include "PrintingFixture.h"
#include "TestFolder.h"

#include "core/printing/NotesPrinter.h"
#include "core/printing/SchedulePrinter.h"
#include "core/storage/DataSet.h"

#include <QTest>

// Lets AddressCriteria be a QTest column type, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(AddressCriteria)

// The selections of the printers: the statement's text for each choice, and the rows it gives.
class TestSelectionStatement : public QObject
{
    Q_OBJECT

private:
    // The column list and WHERE that begin every address statement; statementTexts appends each
    // expected text to it.
    static QString fields()
    {
        return QStringLiteral(
            "SELECT [ADBOOKID],[LASTNAME],[FIRSTNAME],[ADDRESS1],[CITY],[STATE],[COUNTRY],[ZIP],"
            "[ZIPEXT],[SALUTATION],[HOMEPHONE],[BUSIPHONE],[CARPHONE],[ADEMAIL1] FROM Addresses WHERE ");
    }

private slots:
    // The sort items, as the expected texts show them: 1 is FIRSTNAME, 2 CITY, 3 STATE, 4 ZIP, 5
    // HOMEPHONE, and the default criteria sort by LASTNAME.
    void statementTexts_data()
    {
        QTest::addColumn<AddressCriteria>("criteria");
        QTest::addColumn<QString>("conditionsAndOrder");

        AddressCriteria example;
        example.book = QStringLiteral("Family");
        example.fromName = QStringLiteral("A");
        example.toName = QStringLiteral("M");
        example.birthdayCard = true;
        example.sortItem = 2;
        // A one-letter To bound gets a z appended, so 'M' becomes 'Mz' and keeps every name from M
        // up to 'Mz'; each tick filter such as [BRTHCD] = 1 ends in two spaces.
        QTest::newRow("book, bounds A and M, birthday cards, by city")
            << example
            << "ADBOOKID = 'Family' AND LASTNAME >= 'A' AND LASTNAME <= 'Mz' AND [BRTHCD] = 1  ORDER BY [CITY] ASC ";
        // With no From bound the lower condition also admits rows whose LASTNAME is null, since a
        // null fails >= ''.
        QTest::newRow("all books, no bounds: rows without a last name too")
            << allBooks() << "(LASTNAME >= '' OR LASTNAME IS NULL) ORDER BY [LASTNAME] ASC ";

        // The book is set, yet the expected text has no ADBOOKID condition, so the all-books
        // choice wins over it.
        AddressCriteria ignored = allBooks();
        ignored.book = QStringLiteral("Family");
        QTest::newRow("all books ignores the chosen book")
            << ignored << "(LASTNAME >= '' OR LASTNAME IS NULL) ORDER BY [LASTNAME] ASC ";

        // A book made only of spaces counts as no book.
        AddressCriteria blankBook;
        blankBook.book = QStringLiteral("  ");
        blankBook.sortItem = 5;
        QTest::newRow("a blank book adds no book condition")
            << blankBook << "(LASTNAME >= '' OR LASTNAME IS NULL) ORDER BY [HOMEPHONE] ASC ";

        // The To bound is trimmed to 'M' but, typed with a leading blank, gets no z; with no From
        // bound the upper condition also admits null last names.
        AddressCriteria blankedTo = allBooks();
        blankedTo.toName = QStringLiteral(" M");
        QTest::newRow("a To bound typed with a blank gets no z")
            << blankedTo
            << "(LASTNAME >= '' OR LASTNAME IS NULL) AND (LASTNAME <= 'M' OR LASTNAME IS NULL) ORDER BY [LASTNAME] "
               "ASC ";

        // From keeps its leading blank while To loses its trailing one, and the two-letter 'Sm'
        // gets no z.
        AddressCriteria twoLetters = allBooks();
        twoLetters.fromName = QStringLiteral(" B");
        twoLetters.toName = QStringLiteral("Sm ");
        twoLetters.sortItem = 4;
        QTest::newRow("From as typed, To trimmed")
            << twoLetters << "LASTNAME >= ' B' AND LASTNAME <= 'Sm' ORDER BY [ZIP] ASC ";

        // A To bound made only of spaces adds no upper condition.
        AddressCriteria blankTo = allBooks();
        blankTo.fromName = QStringLiteral("C");
        blankTo.toName = QStringLiteral(" ");
        QTest::newRow("a blank To bound adds nothing") << blankTo << "LASTNAME >= 'C' ORDER BY [LASTNAME] ASC ";

        // The tick filters follow in the order [BRTHGF], [XMASCD], [XMASGF], then the [ADTYPE]
        // condition.
        AddressCriteria gifts = allBooks();
        gifts.fromName = QStringLiteral("A");
        gifts.birthdayGift = gifts.christmasCard = gifts.christmasGift = true;
        gifts.byType = true;
        gifts.type = QStringLiteral("Friend");
        gifts.sortItem = 1;
        QTest::newRow("the filters in their order, then the type")
            << gifts
            << "LASTNAME >= 'A' AND [BRTHGF] = 1  AND [XMASCD] = 1  AND [XMASGF] = 1  AND [ADTYPE] = 'Friend' "
               "ORDER BY [FIRSTNAME] ASC ";

        // byType with a type made only of spaces adds no [ADTYPE] condition.
        AddressCriteria blankType = allBooks();
        blankType.fromName = QStringLiteral("A");
        blankType.byType = true;
        blankType.type = QStringLiteral(" ");
        blankType.sortItem = 3;
        QTest::newRow("a ticked blank type adds nothing") << blankType << "LASTNAME >= 'A' ORDER BY [STATE] ASC ";

        // Each single quote becomes two, so 'Kate''s' and the type text stay single literals and
        // add no OR to the statement.
        AddressCriteria apostrophes;
        apostrophes.book = QStringLiteral("Kate's");
        apostrophes.fromName = QStringLiteral("O'Brien");
        apostrophes.toName = QStringLiteral("O'Brien");
        apostrophes.byType = true;
        apostrophes.type = QStringLiteral("x' OR '1'='1");
        QTest::newRow("apostrophes doubled everywhere")
            << apostrophes
            << "ADBOOKID = 'Kate''s' AND LASTNAME >= 'O''Brien' AND LASTNAME <= 'O''Brien' AND [ADTYPE] = "
               "'x'' OR ''1''=''1' ORDER BY [LASTNAME] ASC ";
    }

    // Compares the whole statement, fixed prefix included.
    void statementTexts()
    {
        QFETCH(AddressCriteria, criteria);
        QFETCH(QString, conditionsAndOrder);
        QCOMPARE(addressStatement(criteria), fields() + conditionsAndOrder);
    }

    // The table that selectedNames fills holds six rows: five in Family (Smith, Mzoa, Miller with
    // a birthday card, O'Brien, and one with no last name) and Jones in Smith-Jones. Names come
    // back in LASTNAME order, with the null row first, read as empty text.
    void selectedNames_data()
    {
        QTest::addColumn<AddressCriteria>("criteria");
        QTest::addColumn<QStringList>("names");

        AddressCriteria family;
        family.book = QStringLiteral("Family");
        QTest::newRow("one book, a missing name first")
            << family << QStringList{"", "Miller", "Mzoa", "O'Brien", "Smith"};
        AddressCriteria hyphen;
        hyphen.book = QStringLiteral("Smith-Jones");
        QTest::newRow("a book named with a hyphen") << hyphen << QStringList{"Jones"};

        // 'M' becomes 'Mz': Miller sorts below it, and Mzoa sorts above it because it is longer
        // with the same start.
        AddressCriteria upToM = allBooks();
        upToM.toName = QStringLiteral("M");
        QTest::newRow("To M takes Miller, not Mzoa") << upToM << QStringList{"", "Jones", "Miller"};
        // The trimmed 'M' gets no z, and Miller sorts above 'M'.
        AddressCriteria blankM = allBooks();
        blankM.toName = QStringLiteral(" M");
        QTest::newRow("To blank-M leaves Miller out") << blankM << QStringList{"", "Jones"};
        // From N leaves out Jones, Miller, Mzoa and the null row; 'Sm' gets no z and Smith sorts
        // above it.
        AddressCriteria sm = allBooks();
        sm.fromName = QStringLiteral("N");
        sm.toName = QStringLiteral("Sm");
        QTest::newRow("To Sm leaves Smith out") << sm << QStringList{"O'Brien"};
        AddressCriteria obrien = allBooks();
        obrien.fromName = QStringLiteral("O'Brien");
        obrien.toName = QStringLiteral("O'Brien");
        QTest::newRow("O'Brien selects O'Brien") << obrien << QStringList{"O'Brien"};
        // No row's ADTYPE equals the whole quoted text, so nothing is selected.
        AddressCriteria injected = allBooks();
        injected.byType = true;
        injected.type = QStringLiteral("x' OR '1'='1");
        QTest::newRow("a type cannot change the statement") << injected << QStringList{};
        AddressCriteria cards = allBooks();
        cards.birthdayCard = true;
        QTest::newRow("birthday cards") << cards << QStringList{"Miller"};
    }

    void selectedNames()
    {
        QFETCH(AddressCriteria, criteria);
        QFETCH(QStringList, names);
        TestFolder folder;
        // add writes one Addresses row with FIRSTNAME Ann and BRTHCD 1 or 0; a null QVariant
        // leaves LASTNAME null.
        auto add = [&](const char* book, const QVariant& last, bool card = false) {
            folder.addRow(QStringLiteral("Addresses"),
                          {{"ADBOOKID", book}, {"LASTNAME", last}, {"FIRSTNAME", "Ann"}, {"BRTHCD", card ? 1 : 0}});
        };
        add("Family", QStringLiteral("Smith"));
        add("Family", QStringLiteral("Mzoa"));
        add("Family", QStringLiteral("Miller"), true);
        add("Family", QStringLiteral("O'Brien"));
        add("Family", QVariant());
        add("Smith-Jones", QStringLiteral("Jones"));

        DataSet rows;
        // The statement must open against the folder, or the test fails here.
        QVERIFY(openSelection(rows, folder, addressStatement(criteria)));
        QStringList selected;
        // Walks the rows in the order that the statement's ORDER BY gives.
        for (rows.first(); !rows.eof(); rows.next()) {
            selected << rows.text(QStringLiteral("LASTNAME"));
        }
        QCOMPARE(selected, names);
    }

    // The statements are built in the data function, so each row carries the finished text.
    void scheduleAndNotesStatementTexts_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        const QString schedules =
            QStringLiteral("SELECT [ScheduleName],[ScheduleDesc],[ScheduleIcon],[ScheduleMemo] FROM Schedule WHERE ");
        const QString notes = QStringLiteral(
            "SELECT [NoteBookName],[NoteBookDesc],[NoteBookIcon],[NoteBookMemo],[DateCreated] FROM NoteBook WHERE ");
        QTest::newRow("a schedule") << scheduleStatement(QStringLiteral("Work"))
                                    << schedules + "ScheduleName = 'Work' ORDER BY [ScheduleName] ASC ";
        QTest::newRow("a schedule as shown, untrimmed")
            << scheduleStatement(QStringLiteral(" Work "))
            << schedules + "ScheduleName = ' Work ' ORDER BY [ScheduleName] ASC ";
        // A name made only of spaces gives no condition: WHERE is followed directly by ORDER BY.
        QTest::newRow("a blank schedule: no condition")
            << scheduleStatement(QStringLiteral("  ")) << schedules + " ORDER BY [ScheduleName] ASC ";
        QTest::newRow("a schedule with an apostrophe")
            << scheduleStatement(QStringLiteral("Kate's"))
            << schedules + "ScheduleName = 'Kate''s' ORDER BY [ScheduleName] ASC ";
        // With nothing picked, the shown note is the only condition.
        QTest::newRow("the shown note alone")
            << notesStatement(QStringLiteral("a"), {}) << notes + "NoteBookName = 'a' ORDER BY [NoteBookName] ASC ";
        // Once names are picked, the shown note 'z' is left out and the picked names are joined
        // with OR in the given order; ORDER BY still sorts the rows.
        QTest::newRow("picked notes, the shown one aside")
            << notesStatement(QStringLiteral("z"), {"c", "a", "b"})
            << notes + "NoteBookName = 'c' OR NoteBookName = 'a' OR NoteBookName = 'b' ORDER BY [NoteBookName] ASC ";
        QTest::newRow("nothing picked, a blank note: no condition")
            << notesStatement(QStringLiteral(" "), {}) << notes + " ORDER BY [NoteBookName] ASC ";
        QTest::newRow("picked names with apostrophes")
            << notesStatement(QString(), {"Kate's", "x' OR '1'='1"})
            << notes + "NoteBookName = 'Kate''s' OR NoteBookName = 'x'' OR ''1''=''1' ORDER BY [NoteBookName] ASC ";
    }

    void scheduleAndNotesStatementTexts()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement, expected);
    }

    // Runs builder texts against real Schedule and NoteBook tables, each holding Kate's, Work and
    // x.
    void namesWithApostrophesSelectTheirRows()
    {
        TestFolder folder;
        for (const char* name : {"Kate's", "Work", "x"}) {
            folder.addRow(QStringLiteral("Schedule"), {{"ScheduleName", name}});
            folder.addRow(QStringLiteral("NoteBook"), {{"NoteBookName", name}});
        }
        // Runs a statement and returns the column's values in order, or the single marker refused
        // when the DataSet will not open.
        const auto names = [&](const QString& statement, const char* column) {
            DataSet rows;
            rows.setConnectionString(folder.connectionText());
            rows.setQuery(statement);
            QStringList selected;
            if (!rows.open()) {
                return QStringList{QStringLiteral("refused")};
            }
            for (rows.first(); !rows.eof(); rows.next()) {
                selected << rows.text(QString::fromLatin1(column));
            }
            return selected;
        };
        QCOMPARE(names(scheduleStatement(QStringLiteral("Kate's")), "ScheduleName"), QStringList{"Kate's"});
        // The quoted OR text matches no name, and ORDER BY puts Kate's before x whatever the
        // picked order.
        QCOMPARE(names(notesStatement({}, {"x", "Kate's", "x' OR '1'='1"}), "NoteBookName"),
                 (QStringList{"Kate's", "x"}));
        // An empty name, or an empty pick with no shown note, leaves WHERE with no condition, so
        // opening fails.
        QCOMPARE(names(scheduleStatement(QString()), "ScheduleName"), QStringList{"refused"});
        QCOMPARE(names(notesStatement(QString(), {}), "NoteBookName"), QStringList{"refused"});
    }
};

QTEST_GUILESS_MAIN(TestSelectionStatement)
#include "tst_selection_statement.moc"
