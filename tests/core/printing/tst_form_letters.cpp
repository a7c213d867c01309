/*
 * Checks where printFormLetters draws each letter's lines and how letters break across pages, at
 * 600 dots per inch on a recording canvas. It also checks the greeting, body-splitting and
 * stored-letter helpers on their own. Address rows go into a temporary folder, print opens all of
 * them in name order into m_rows, and drawn finds the Nth time a text was drawn. letterWithBody
 * builds the letter with a fixed sender and a body of numbered lines.
 */
#include "PrintingFixture.h"
#include "TestFolder.h"

#include "core/printing/FormLetterPrinter.h"
#include "core/storage/DataSet.h"

#include <QTest>

// Form letters drawn on a recording canvas at 600 dots per inch, one letter for each selected address.
class TestFormLetters : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;
    DataSet m_rows;

    void addAddress(const QVariantMap& values)
    {
        QVariantMap row = values;
        row.insert(QStringLiteral("ADBOOKID"), QStringLiteral("Family"));
        m_folder->addRow(QStringLiteral("Addresses"), row);
    }

    // Builds a letter with a fixed sender, a First Name greeting with a colon, and LINES body
    // lines joined with CR LF; a count of zero leaves the body empty.
    static FormLetter letterWithBody(int lines)
    {
        FormLetter letter;
        letter.senderName = QStringLiteral("Jo Doe");
        letter.senderAddress = QStringLiteral("1 Main St");
        letter.senderCity = QStringLiteral("Springfield");
        letter.senderState = QStringLiteral("IL");
        // The nine-digit zip prints unchanged in the city line, as "Springfield, IL 627011234".
        letter.senderZip = QStringLiteral("627011234");
        letter.greeting = QStringLiteral("Dear");
        letter.greetingFormat = QStringLiteral("First Name");
        letter.colon = true;
        QStringList body;
        for (int line = 1; line <= lines; ++line) {
            body << QStringLiteral("Line %1").arg(line, 2, 10, QLatin1Char('0'));
        }
        letter.body = body.join(QStringLiteral("\r\n"));
        letter.closing = QStringLiteral("Sincerely");
        letter.signature = QStringLiteral("Jo");
        return letter;
    }

    RecordingCanvas print(const FormLetter& letter)
    {
        // The selection's result is not checked; rows come in name order, so Jones is printed
        // before Smith.
        openSelection(m_rows, *m_folder, addressStatement(allBooks()));
        return recordPrintout([&](PrintCanvas& canvas) { return printFormLetters(canvas, m_rows, letter); });
    }

    // Where TEXT was drawn the Nth time (from 1): its page and point.
    static std::pair<int, QPoint> drawn(const RecordingCanvas& canvas, const QString& text, int nth = 1)
    {
        for (const RecordingCanvas::Text& item : canvas.texts()) {
            // nth is counted down on each match, so the Nth match is the one returned.
            if (item.text == text && --nth == 0) {
                return {item.page, item.at};
            }
        }
        // Page 0 with a null point means the text was drawn fewer than N times.
        return {0, {}};
    }

private slots:
    void init() { m_folder = std::make_unique<TestFolder>(); }

    void cleanup()
    {
        // m_rows is closed before the folder it reads from is removed.
        m_rows.close();
        m_folder.reset();
    }

    // Each cell of 12-point type is 0.2 in high here, and the page 10.8 in: a letter ends on its page when its
    // signature stands at 10.6 in or above.
    void aLetterThatWouldNotFitStartsOnANewPage()
    {
        addAddress({{"LASTNAME", "Smith"}, {"FIRSTNAME", "Ann"}});
        // Bob's name is padded with spaces yet greets as "Dear Bob:", so the value is trimmed.
        addAddress({{"LASTNAME", "Jones"}, {"FIRSTNAME", " Bob "}});
        const RecordingCanvas canvas = print(letterWithBody(20));
        QCOMPARE(canvas.title(), QStringLiteral("Print Form Letter"));
        QVERIFY(canvas.ended());
        QCOMPARE(canvas.texts().first().size, 12);

        using Place = std::pair<int, QPoint>;
        // The first letter, to Jones by name order, from 2.5 in down to its signature at 8.0 in.
        QCOMPARE(drawn(canvas, "Jo Doe"), Place(1, {3480, 1590}));
        QCOMPARE(drawn(canvas, "1 Main St"), Place(1, {3480, 1680}));
        QCOMPARE(drawn(canvas, "Springfield, IL 627011234"), Place(1, {3480, 1770}));
        QCOMPARE(drawn(canvas, "Dear Bob:"), Place(1, {600, 1920}));
        QCOMPARE(drawn(canvas, "Line 01"), Place(1, {600, 2220}));
        QCOMPARE(drawn(canvas, "Line 20"), Place(1, {600, 4272})); // 7.12 in
        // The closing stands 258 dots below the last body line and the signature 528, at 4272 +
        // 528 = 4800, which is 8.0 in.
        QCOMPARE(drawn(canvas, "Sincerely,"), Place(1, {2700, 4530}));
        QCOMPARE(drawn(canvas, "Jo"), Place(1, {2700, 4800}));

        // The second, 5.5 in tall, would end at 13.5 in: it starts page two whole, as the first started page one.
        QCOMPARE(drawn(canvas, "Jo Doe", 2), Place(2, {3480, 1590}));
        QCOMPARE(drawn(canvas, "Dear Ann:"), Place(2, {600, 1920}));
        QCOMPARE(drawn(canvas, "Line 01", 2), Place(2, {600, 2220}));
        QCOMPARE(drawn(canvas, "Line 20", 2), Place(2, {600, 4272}));
        QCOMPARE(drawn(canvas, "Jo", 2), Place(2, {2700, 4800}));
        // Two pages: the second letter fits whole on page two.
        QCOMPARE(canvas.pages(), 2);
    }

    // A letter taller than a page cannot start one whole: it goes on to the next page where a line would reach
    // below the page, and the letter after it starts a page of its own.
    void aLetterTallerThanAPageIsSplit()
    {
        addAddress({{"LASTNAME", "Smith"}, {"FIRSTNAME", "Ann"}});
        addAddress({{"LASTNAME", "Jones"}, {"FIRSTNAME", "Bob"}});
        const RecordingCanvas canvas = print(letterWithBody(40));
        using Place = std::pair<int, QPoint>;
        QCOMPARE(drawn(canvas, "Dear Bob:"), Place(1, {600, 1920}));
        QCOMPARE(drawn(canvas, "Line 39"), Place(1, {600, 6324})); // 10.54 in: its cell ends at 10.74 in
        // A continued letter goes on at 1500 (2.5 in), and the signature keeps its 528-dot offset
        // below the last line: 1500 + 528 = 2028.
        QCOMPARE(drawn(canvas, "Line 40"), Place(2, {600, 1500})); // would end at 10.92 in: on page two
        QCOMPARE(drawn(canvas, "Jo"), Place(2, {2700, 2028}));
        QCOMPARE(drawn(canvas, "Dear Ann:"), Place(3, {600, 1920})); // not after Bob's letter on page two
        // Ann's letter is just as tall, so it splits the same way onto page four.
        QCOMPARE(drawn(canvas, "Line 40", 2), Place(4, {600, 1500}));
        QCOMPARE(drawn(canvas, "Jo", 2), Place(4, {2700, 2028}));
        // Four pages: each 40-line letter runs onto a second page of its own.
        QCOMPARE(canvas.pages(), 4);
        QVERIFY(canvas.ended());
        for (const RecordingCanvas::Text& text : canvas.texts()) {
            QVERIFY2(text.at.y() + 120 <= 6480, qPrintable(text.text)); // nothing below the 10.8 in page
        }
    }

    void fourEmptyLettersShareAPage()
    {
        // Five addresses, each to get a letter with no body lines and a comma after the greeting.
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            addAddress({{"LASTNAME", name}, {"FIRSTNAME", name}});
        }
        FormLetter letter = letterWithBody(0);
        letter.colon = false;
        const RecordingCanvas canvas = print(letter);
        // Each empty letter takes 1140 dots (1.9 in), with senders at 1590 + n × 1140; a fifth
        // letter's signature would stand at 7200, past the page, so it starts page two.
        const QVector<std::pair<int, int>> senders = {{1, 1590}, {1, 2730}, {1, 3870}, {1, 5010}, {2, 1590}};
        const QVector<std::pair<int, int>> signatures = {{1, 2640}, {1, 3780}, {1, 4920}, {1, 6060}, {2, 2640}};
        for (int letterNo = 1; letterNo <= 5; ++letterNo) {
            const auto [senderPage, senderAt] = drawn(canvas, QStringLiteral("Jo Doe"), letterNo);
            QCOMPARE(std::make_pair(senderPage, senderAt.y()), senders[letterNo - 1]);
            const auto [signaturePage, signatureAt] = drawn(canvas, QStringLiteral("Jo"), letterNo);
            QCOMPARE(std::make_pair(signaturePage, signatureAt.y()), signatures[letterNo - 1]);
        }
        // With colon false, the greeting ends in a comma.
        QCOMPARE(drawn(canvas, "Dear E,").first, 2);
        QCOMPARE(canvas.pages(), 2);
    }

    void greetingLines_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("colon");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("last");
        QTest::addColumn<QVariant>("salutation");
        QTest::addColumn<QString>("line");
        const QVariant none;
        QTest::newRow("first name, colon")
            << "First Name" << true << QVariant(" John ") << QVariant("Smith") << none << "Dear John:";
        QTest::newRow("first name, comma") << "First Name" << false << QVariant("John") << none << none << "Dear John,";
        // A missing first name leaves the greeting word alone, without a colon or comma.
        QTest::newRow("first name missing: the word alone")
            << "First Name" << true << none << QVariant("Smith") << none << "Dear";
        QTest::newRow("first and last name") << "First Name + Last Name" << false << QVariant("John")
                                             << QVariant(" Smith ") << none << "Dear John Smith,";
        QTest::newRow("first and last, no first name")
            << "First Name + Last Name" << false << none << QVariant("Smith") << none << "Dear";
        QTest::newRow("first and last, no last name")
            << "First Name + Last Name" << true << QVariant("John") << none << none << "Dear John :";
        // The salutation format uses the trimmed salutation in place of the greeting word.
        QTest::newRow("salutation and last name") << "Salutation + Last Name" << false << QVariant("John")
                                                  << QVariant("Smith") << QVariant(" Mr. ") << "Mr. Smith,";
        QTest::newRow("salutation missing")
            << "Salutation + Last Name" << true << none << QVariant("Smith") << none << " Smith:";
        // Format names match exactly: an empty format, or one in other letter case, gives the
        // greeting word alone.
        QTest::newRow("no format") << "" << true << QVariant("John") << QVariant("Smith") << QVariant("Mr.") << "Dear";
        QTest::newRow("a format in other letter case")
            << "first name" << false << QVariant("John") << none << none << "Dear";
    }

    void greetingLines()
    {
        QFETCH(QString, format);
        QFETCH(bool, colon);
        QFETCH(QVariant, first);
        QFETCH(QVariant, last);
        QFETCH(QVariant, salutation);
        QFETCH(QString, line);
        FormLetter letter;
        letter.greeting = QStringLiteral("Dear");
        letter.greetingFormat = format;
        letter.colon = colon;
        // greetingLine is called directly with the three field values, with no printing involved.
        QCOMPARE(greetingLine(letter, first, last, salutation), line);
    }

    void bodyLinesSplitAtLineBreaks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("lines");
        // An empty body gives no lines at all.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
        // A break at the end adds no empty last line, but an empty line between two breaks is
        // kept.
        QTest::newRow("a break at the end") << "a\n" << QStringList{"a"};
        QTest::newRow("an empty line kept") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("a lone break") << "\r\n" << QStringList{""};
    }

    void bodyLinesSplitAtLineBreaks()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, lines);
        QCOMPARE(bodyLines(body), lines);
    }

    void withoutAFormLetterEveryFieldPrintsEmpty()
    {
        addAddress({{"LASTNAME", "Smith"}, {"FIRSTNAME", "Ann"}});
        // noLetters is never opened, so formLetterOf has no row to read and every field is empty.
        DataSet noLetters;
        const RecordingCanvas canvas = print(formLetterOf(noLetters));
        QStringList texts;
        for (const RecordingCanvas::Text& text : canvas.texts()) {
            texts << text.text;
        }
        // Six texts are drawn: sender name and address, the city line keeping its comma and
        // spaces, the empty greeting, the closing with its comma, and the signature.
        QCOMPARE(texts, (QStringList{"", "", ",  ", "", ",", ""}));
    }

    void theStoredLetterAndTheReturnAddressAreRead()
    {
        // The first and last names together run past 25 characters, and a zip extension is given,
        // so both cutting and joining are exercised.
        m_folder->addRow(QStringLiteral("PersonalInfo"), {{"UserFirstName", "Maximiliana"},
                                                          {"UserLastName", "Featherstonehaugh"},
                                                          {"UserAddress", "1234 Long Meadow Lane North"},
                                                          {"UserCity", "Springfield"},
                                                          {"UserState", "IL"},
                                                          {"UserZipCode", "62701"},
                                                          {"UserZipCodeExt", "1234"}});
        DataSet person;
        person.setConnectionString(m_folder->connectionText());
        person.setTableName(QStringLiteral("PersonalInfo"));
        QVERIFY(person.open());
        const ReturnAddress address = returnAddressOf(person);
        // The name is the first and last names joined with a space and cut to 25 characters; the
        // address is cut the same way.
        QCOMPARE(address.name, QStringLiteral("Maximiliana Featherstoneh")); // 25 characters
        QCOMPARE(address.address, QStringLiteral("1234 Long Meadow Lane Nor"));
        QCOMPARE(address.city, QStringLiteral("Springfield"));
        QCOMPARE(address.state, QStringLiteral("IL"));
        // The zip and its extension are joined with no separator.
        QCOMPARE(address.zip, QStringLiteral("627011234"));
    }
};

QTEST_GUILESS_MAIN(TestFormLetters)
#include "tst_form_letters.moc"
