/*
 * Tests address import and export through CSV, using an external Python to write files the way
 * another program's reader would and to read back what export wrote. init gives each test a fresh
 * TestFolder with two books, Friends and Copy, and a fixed clock; cleanup restores the default
 * locale and the clock. The helpers stored, storedPeople and storedRows read the Addresses table
 * back with SQL. The tests cover header mapping, telephone numbers, reports, duplicates, hostile
 * files, and text read in pieces or blocks of any size and in several encodings.
 */
#include "ExternalPython.h"
#include "TestFolder.h"

#include "core/exchange/AddressExchange.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ExchangeFile.h"
#include "core/state/Clock.h"
#include "core/state/Cp1252.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringEncoder>
#include <QTest>

// Addresses to and from CSV files, checked against Python's csv module and the headers address books write.
class TestCsvExchange : public QObject
{
    Q_OBJECT

private:
    // Made anew in init and dropped in cleanup, so no test sees another test's rows or files.
    std::unique_ptr<TestFolder> m_folder;

    QString connection() const { return m_folder->connectionText(); }

    QVariant stored(const QString& column, const QString& book = QStringLiteral("Friends")) const
    {
        // Gives the column of BOOK's address with the lowest ID. The column name is quoted, so any
        // name listed by AddressColumns can be asked for.
        return m_folder->scalar(
            QStringLiteral("SELECT \"%1\" FROM Addresses WHERE ADBOOKID = '%2' ORDER BY ID LIMIT 1").arg(column, book));
    }

    // The names and first e-mails of BOOK's addresses, in the order they were stored.
    QString storedPeople(const QString& book = QStringLiteral("Friends")) const
    {
        // An address without a first e-mail shows "-" in its place, and the addresses are joined
        // by "|".
        return m_folder
            ->scalar(
                QStringLiteral("SELECT group_concat(person, '|') FROM (SELECT FIRSTNAME || ' ' || LASTNAME || ' ' || "
                               "IFNULL(ADEMAIL1, '-') AS person FROM Addresses WHERE ADBOOKID = '%1' ORDER BY ID)")
                    .arg(book))
            .toString();
    }

    // The addresses of the book as a user reads them, in the order stored: first and last name, city and comments,
    // line breaks shown as "/".
    QString storedRows() const
    {
        return m_folder
            ->scalar(QStringLiteral("SELECT group_concat(person, ' # ') FROM (SELECT FIRSTNAME || '|' || LASTNAME || "
                                    "'|' || IFNULL(CITY, '') || '|' || replace(IFNULL(COMMENTS, ''), char(10), '/') "
                                    "AS person FROM Addresses WHERE ADBOOKID = 'Friends' ORDER BY ID)"))
            .toString();
    }

    // Writes a file of two records, the header and then one row, with Python's csv writer; both
    // reach the script as one JSON array on the command line. The script prints an empty object,
    // so runPython gets valid JSON output.
    void writeWithPython(const QString& name, const QStringList& header, const QStringList& row) const
    {
        runPython(QStringLiteral(R"(
import sys, csv, json
rows = json.loads(sys.argv[2])
with open(sys.argv[1], 'w', newline='', encoding='utf-8') as f:
    csv.writer(f).writerows(rows)
print('{}')
)"),
                  {m_folder->filePath(name),
                   QString::fromUtf8(
                       QJsonDocument(QJsonArray{QJsonArray::fromStringList(header), QJsonArray::fromStringList(row)})
                           .toJson())});
    }

private slots:
    void init()
    {
        // Fixed, so that every time read through Clock is the same on each run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        m_folder = std::make_unique<TestFolder>();
        // Two books: Friends receives most imports, while Copy receives the round trip and holds
        // the other book's address in the duplicate test.
        m_folder->addRow("AddrBook", {{"AddrBookName", "Friends"}});
        m_folder->addRow("AddrBook", {{"AddrBookName", "Copy"}});
    }

    void cleanup()
    {
        // Restored because ownRoundTripKeepsEveryColumn changes the default locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_folder.reset();
        Clock::setFixed({});
    }

    // Our export read by Python's csv module: a header of our column names, one row per address.
    void exportReadByPythonCsv()
    {
        // Each value tests one case of quoting or typing: a comma and quotes, spaces at both ends,
        // a line break, a phone held as a double, a yes/no flag, a date with a time, and a letter
        // outside ASCII.
        m_folder->addRow("Addresses", {{"ADBOOKID", "Friends"},
                                       {"LASTNAME", "Doe, \"JD\""},
                                       {"FIRSTNAME", " Jo "},
                                       {"COMMENTS", "two\nlines"},
                                       {"HOMEPHONE", 5551234567.0},
                                       {"BRTHCD", 1},
                                       {"BIRTHDATE", "1970-01-31 00:00:00"},
                                       {"CITY", "Zürich"}});
        const QString path = m_folder->filePath("out.csv");
        const ExchangeReport report = AddressExchange::exportCsv(connection(), "Friends", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        const QJsonDocument read = runPython(QStringLiteral(R"(
import sys, csv, json
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.DictReader(f))))
)"),
                                             {path});
        const QJsonObject row = read.array().at(0).toObject();
        QCOMPARE(read.array().size(), 1);
        QCOMPARE(row["ADBOOKID"].toString(), "Friends");
        QCOMPARE(row["LASTNAME"].toString(), "Doe, \"JD\"");
        QCOMPARE(row["FIRSTNAME"].toString(), " Jo ");
        QCOMPARE(row["COMMENTS"].toString(), "two\nlines");
        // The double is written as plain digits, with no decimals and no exponent.
        QCOMPARE(row["HOMEPHONE"].toString(), "5551234567");
        QCOMPARE(row["BRTHCD"].toString(), "1");
        // The time part of a date is dropped on export.
        QCOMPARE(row["BIRTHDATE"].toString(), "1970-01-31");
        QCOMPARE(row["CITY"].toString(), "Zürich");
        // The header holds exactly one column more than AddressColumns::exchanged lists.
        QCOMPARE(row.keys().size(), AddressColumns::exchanged().size() + 1);
    }

    // Our own export imported again keeps every column, whatever the locale.
    void ownRoundTripKeepsEveryColumn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("de_DE") << "de_DE";
    }

    void ownRoundTripKeepsEveryColumn()
    {
        QFETCH(QString, locale);
        // A German locale writes decimals with a comma, so this row shows whether the numbers
        // survive a locale other than the US one.
        QLocale::setDefault(QLocale(locale));
        // A semicolon and quotes in the name, a CR LF in the comments, and digit strings such as
        // ZIP and ZIPEXT that are held as text.
        m_folder->addRow("Addresses", {{"ADBOOKID", "Friends"},
                                       {"LASTNAME", "Doe; \"JD\""},
                                       {"FIRSTNAME", "Jo"},
                                       {"COMMENTS", "two\r\nlines, with commas"},
                                       {"BUSIPHONE", 5551234567.0},
                                       {"BUSPHNEEXT", 12.0},
                                       {"XMASGF", 1},
                                       {"BIRTHDATE", "1970-01-31 00:00:00"},
                                       {"STATE", "NY"},
                                       {"ZIP", "10001"},
                                       {"ZIPEXT", "0001"},
                                       {"ADTYPE", "Work"}});
        const QString path = m_folder->filePath("out.csv");
        QVERIFY(AddressExchange::exportCsv(connection(), "Friends", path).ok());
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Copy", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        for (const QString& column : AddressColumns::exchanged()) {
            const QString before = stored(column).toString();
            const QString after = stored(column, "Copy").toString();
            // COMMENTS is the only column allowed to differ: its CR LF comes back as LF, the way
            // the reader turns line ends inside quotes.
            QCOMPARE(after, column == u"COMMENTS" ? QString("two\nlines, with commas") : before);
        }
    }

    // Files written by Python with the headers other address books use: the mapping, the preview, the rows.
    void commonHeadersAreMapped_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("notes");
        // The last of the twelve headers, Company, maps to no column, so it is named in the notes
        // with its count of one row.
        QTest::newRow("Outlook") << QStringList{"Title",          "First Name",   "Last Name",
                                                "E-mail Address", "Mobile Phone", "Home Street",
                                                "Home City",      "Home State",   "Home Postal Code",
                                                "Birthday",       "Notes",        "Company"}
                                 << QStringList{"Ms.",         "Ann",   "Lee", "ann@example.com", "(555) 010-2030",
                                                "1 Elm St",    "Salem", "OR",  "97301-1234",      "4/15/1975",
                                                "Met at work", "ACME"}
                                 << QStringList{"SALUTATION", "FIRSTNAME", "LASTNAME", "ADEMAIL1",
                                                "CARPHONE",   "ADDRESS1",  "CITY",     "STATE",
                                                "ZIP",        "BIRTHDATE", "COMMENTS", ""}
                                 << QStringList{"Not imported: Company (1)"};
        // Numbered, typed headers. The type column maps to no column of its own, "*PHONE" in the
        // preview marks the value whose column its type decides, and Name Prefix maps to
        // SALUTATION. No note is expected, because the type is taken with its value.
        QTest::newRow("Google")
            << QStringList{"Given Name",
                           "Family Name",
                           "E-mail 1 - Value",
                           "Phone 1 - Type",
                           "Phone 1 - Value",
                           "Address 1 - Street",
                           "Address 1 - City",
                           "Address 1 - Region",
                           "Address 1 - Postal Code",
                           "Birthday",
                           "Notes",
                           "Name Prefix"}
            << QStringList{"Ann",   "Lee", "ann@example.com", "Mobile",     "+1 555 010 2030", "1 Elm St",
                           "Salem", "OR",  "97301-1234",      "1975-04-15", "Met at work",     "Ms."}
            << QStringList{"FIRSTNAME", "LASTNAME", "ADEMAIL1", "",          "*PHONE",   "ADDRESS1",
                           "CITY",      "STATE",    "ZIP",      "BIRTHDATE", "COMMENTS", "SALUTATION"}
            << QStringList{};
    }

    void commonHeadersAreMapped()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, row);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, notes);
        writeWithPython("theirs.csv", header, row);
        const AddressExchange::CsvPreview preview = AddressExchange::previewCsv(m_folder->filePath("theirs.csv"));
        QVERIFY2(preview.error.isEmpty(), qPrintable(preview.error));
        QCOMPARE(preview.headers, header);
        QCOMPARE(preview.columns, columns);
        // Cast to int because the size of rows is not an int, and QCOMPARE compares values of one
        // type.
        QCOMPARE(int(preview.rows.size()), 1);
        QCOMPARE(preview.rows.front(), row);
        const ExchangeReport report =
            AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("theirs.csv"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        QCOMPARE(stored("FIRSTNAME").toString(), "Ann");
        QCOMPARE(stored("LASTNAME").toString(), "Lee");
        QCOMPARE(stored("SALUTATION").toString(), "Ms.");
        QCOMPARE(stored("ADEMAIL1").toString(), "ann@example.com");
        // Only the digits are kept, so "(555) 010-2030" and "+1 555 010 2030" both store
        // 5550102030. The 'f' format with no decimals prints the double without an exponent.
        QCOMPARE(QString::number(stored("CARPHONE").toDouble(), 'f', 0), "5550102030");
        QCOMPARE(stored("ADDRESS1").toString(), "1 Elm St");
        QCOMPARE(stored("CITY").toString(), "Salem");
        QCOMPARE(stored("STATE").toString(), "OR");
        // A ZIP+4 code is split: the five digits go to ZIP and the four after the hyphen go to
        // ZIPEXT.
        QCOMPARE(stored("ZIP").toString(), "97301");
        QCOMPARE(stored("ZIPEXT").toString(), "1234");
        QCOMPARE(report.notes, notes);
        // Both date forms, month/day/year and year-month-day, store the same date with a zero
        // time.
        QCOMPARE(stored("BIRTHDATE").toString(), "1975-04-15 00:00:00");
        QCOMPARE(stored("COMMENTS").toString(), "Met at work");
    }

    // A telephone is stored only as the number it is: one its column would change is kept as written in a line
    // of the comments, after the row's own notes, and the report names it.
    void phonesKeepTheirNumber_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("comment");
        // The first two rows reduce to the ten national digits. Storing any later row as a number
        // would change it, so its column stays null and the text goes to the comments.
        QTest::newRow("+1 national digits") << "Business Phone"
                                            << "+1 (555) 610-2000"
                                            << "BUSIPHONE"
                                            << "5556102000"
                                            << "";
        QTest::newRow("leading 1 before ten digits") << "Home Phone"
                                                     << "1 555 610 2000"
                                                     << "HOMEPHONE"
                                                     << "5556102000"
                                                     << "";
        QTest::newRow("Germany") << "Business Phone"
                                 << "+49 30 1234567"
                                 << "BUSIPHONE"
                                 << ""
                                 << "Phone (work): +49 30 1234567";
        QTest::newRow("leading 0") << "Mobile Phone"
                                   << "0171 2345678"
                                   << "CARPHONE"
                                   << ""
                                   << "Phone (cell): 0171 2345678";
        QTest::newRow("more than ten digits") << "Fax"
                                              << "555 610 2000 1234"
                                              << "FAXNO"
                                              << ""
                                              << "Phone (fax): 555 610 2000 1234";
        QTest::newRow("two numbers in one field") << "Phone 1 - Value"
                                                  << "555-1234 ::: 555-9876"
                                                  << "HOMEPHONE"
                                                  << ""
                                                  << "Phone (home): 555-1234 ::: 555-9876";
        // An extension is a number too: stored as a number, 012 would lose its leading 0.
        QTest::newRow("extension with leading 0") << "Extension"
                                                  << "012"
                                                  << "BUSPHNEEXT"
                                                  << ""
                                                  << "Phone (work extension): 012";
    }

    void phonesKeepTheirNumber()
    {
        QFETCH(QString, header);
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, number);
        QFETCH(QString, comment);
        // Each row has a name and a Notes field, so a phone that goes to the comments shows up as
        // a second line after the notes.
        writeWithPython("in.csv", {"Last Name", "First Name", header, "Notes"},
                        {"Kowalczyk", "Jan", field, "Met in Berlin"});
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("in.csv"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        const QVariant value = stored(column);
        // A null column means no number was stored, and it is compared as an empty string.
        QCOMPARE(value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 0), number);
        QCOMPARE(stored("COMMENTS").toString(),
                 comment.isEmpty() ? QString("Met in Berlin") : "Met in Berlin\n" + comment);
        // The kind is the text inside the comment's parentheses, so "Phone (fax): ..." gives
        // "fax".
        const QString kind = comment.section(u'(', 1).section(u')', 0, 0);
        QCOMPARE(report.notes,
                 comment.isEmpty()
                     ? QStringList()
                     : QStringList{QStringLiteral("line 2 (Jan Kowalczyk): the %1 telephone \"%2\" cannot be stored as "
                                                  "the same number in %3, which holds a number of up to ten digits; "
                                                  "kept in the comments.")
                                       .arg(kind, field, column)});
    }

    // A row's fields that no column takes, unmapped or mapped to a column another field filled, are named in the
    // report by their header, with the number of rows; the type beside a typed telephone is taken with it.
    void fieldsNotImportedAreListed()
    {
        // In the first row Business Fax fills FAXNO and the typed Mobile fills CARPHONE, so Home
        // Fax finds FAXNO taken. The second row's Home Fax then fills FAXNO, because no Business
        // Fax came first. The third row has no name and is skipped, so its Web Page is not
        // counted: Company (2), Home Fax (1), Web Page (1).
        m_folder->writeFile("in.csv",
                            "Last Name,Company,Business Fax,Home Fax,Web Page,Phone 1 - Type,Phone 1 - Value\r\n"
                            "Lee,Acme,555-610-2001,555-610-2002,,Mobile,555-610-2003\r\n"
                            "Ek,Acme,,555-610-2004,https://ek.example,,\r\n"
                            ",Nameless Ltd,,,https://nameless.example,,\r\n");
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("in.csv"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 2);
        QCOMPARE(report.skipped, QStringList{"line 4 has no name."});
        QCOMPARE(report.notes, QStringList{"Not imported: Company (2), Home Fax (1), Web Page (1)"});
        QCOMPARE(m_folder->scalar("SELECT FAXNO FROM Addresses WHERE LASTNAME = 'Lee'").toDouble(), 5556102001.0);
        QCOMPARE(m_folder->scalar("SELECT CARPHONE FROM Addresses WHERE LASTNAME = 'Lee'").toDouble(), 5556102003.0);
        QCOMPARE(m_folder->scalar("SELECT FAXNO FROM Addresses WHERE LASTNAME = 'Ek'").toDouble(), 5556102004.0);
    }

    // Many typed telephones ("Phone N - Type", "Phone N - Value"), as some address books write, are mapped in time
    // that grows with the number of fields, not its square: 32,000 such fields import at once. The first of each
    // type fills its column; the others are named as not imported.
    void manyTypedPhonesImport()
    {
        // 16,000 pairs make 32,000 fields. The types cycle Mobile, Work, Home, so phones 1 to 3
        // fill CARPHONE, BUSIPHONE and HOMEPHONE, and every later value repeats a type already
        // taken.
        constexpr int kPhones = 16000;
        QByteArrayList header{"Last Name"};
        QByteArrayList row{"Lee"};
        const QByteArrayList types{"Mobile", "Work", "Home"};
        for (int phone = 1; phone <= kPhones; ++phone) {
            header << "Phone " + QByteArray::number(phone) + " - Type"
                   << "Phone " + QByteArray::number(phone) + " - Value";
            // The remainder by 9000 keeps the last group at four digits, so phone 1 gives
            // 555-610-1001 and is stored as 5556101001.
            row << types[(phone - 1) % types.size()] << "555-610-" + QByteArray::number(1000 + phone % 9000);
        }
        // Two identical rows, so each field that is not imported is counted as (2).
        m_folder->writeFile("in.csv", header.join(',') + "\r\n" + row.join(',') + "\r\n" + row.join(',') + "\r\n");
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("in.csv"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 2);
        QCOMPARE(stored("CARPHONE").toDouble(), 5556101001.0);
        QCOMPARE(stored("BUSIPHONE").toDouble(), 5556101002.0);
        QCOMPARE(stored("HOMEPHONE").toDouble(), 5556101003.0);
        QCOMPARE(report.notes.size(), 1);
        QVERIFY(report.notes[0].startsWith("Not imported: Phone 4 - Value (2), Phone 5 - Value (2), "));
        // Every value after the first three is listed, and no type is, since each type is taken
        // with its value.
        QCOMPARE(report.notes[0].count(" - Value (2)"), kPhones - 3);
        QVERIFY(!report.notes[0].contains(" - Type"));
    }

    // The size limit counts the bytes read, not the size a file reports: a file in /proc reports none.
    void sizeLimitCountsBytesRead()
    {
        ExchangeFile::TextFile file;
        // A /proc file reports a size of 0, so a limit of 100 bytes can be passed only by counting
        // the bytes actually read.
        const QString error = file.open("/proc/self/status", 100);
        QVERIFY2(error.contains("/proc/self/status is more than"), qPrintable(error));
        // Without a limit the same file opens, so the refusal above came from the 100-byte limit.
        QCOMPARE(file.open("/proc/self/status"), QString());
    }

    // A file that cannot be read is refused whole, with a message; rows that cannot be used are reported.
    void hostileFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("quote never closed") << QByteArray("LASTNAME,FIRSTNAME\r\nLee,Ann\r\n\"Open,Bo\r\n")
                                            << "Line 3 opens a quoted field that is never closed";
        // The length of 13 keeps the three bytes after the 10 of the header; built from a char
        // pointer alone, the array would stop at the first zero byte.
        QTest::newRow("binary junk") << QByteArray("LASTNAME\r\n\x00\x01\x02", 13) << "holds binary data";
        QTest::newRow("no name column") << QByteArray("Company,Phone\r\nACME,555\r\n") << "holds a first or last name";
        // 11 MiB of "a" in one quoted field, 11,534,336 characters, exceeds the limit of 10
        // million named in the message.
        QTest::newRow("huge field") << "LASTNAME,COMMENTS\r\nLee,\"" + QByteArray(11 * 1024 * 1024, 'a') + "\"\r\n"
                                    << "Line 2 holds a field longer than 10 million";
        // A record is read whole before it is stored: one of any length would be held whole.
        QTest::newRow("huge record") << "LASTNAME,FIRSTNAME\r\nLee,Ann\r\n" +
                                            QByteArray(QByteArray(1000, 'a') + ',').repeated(21 * 1024)
                                     << "Line 3 holds a record longer than 20 million characters";
        // An empty file fails on its header instead of reading as a file with no rows.
        QTest::newRow("empty") << QByteArray() << "holds no header row";
    }

    void hostileFilesChangeNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        m_folder->writeFile("bad.csv", file);
        const ExchangeReport report =
            AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("bad.csv"));
        QVERIFY(!report.ok());
        QVERIFY2(report.error.contains(message), qPrintable(report.error));
        // No row is stored after any of these failures, not even the rows read before the fault,
        // such as the complete record before the unclosed quote.
        QCOMPARE(m_folder->count("Addresses"), 0);
    }

    void unusableRowsAreSkippedAndReported()
    {
        m_folder->writeFile("in.csv", "LASTNAME,FIRSTNAME,HOMEPHONE,BRTHCD\r\nLee,Ann,555-1234,yes\r\n,,555,\r\n"
                                      "Ek,Bo,call me,maybe\r\nOdd,Row,1,0,surplus\r\n");
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("in.csv"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 2);
        QCOMPARE(report.skipped,
                 QStringList({"line 3 has no name.", "line 5 (Row Odd) has 5 fields where the header has 4."}));
        QCOMPARE(report.notes, QStringList({"line 4 (Bo Ek): HOMEPHONE \"call me\" holds no number; dropped.",
                                            "line 4 (Bo Ek): BRTHCD \"maybe\" is not yes or no; dropped."}));
        // "555-1234" keeps only its digits: 5551234.
        QCOMPARE(m_folder->scalar("SELECT HOMEPHONE FROM Addresses WHERE LASTNAME = 'Lee'").toDouble(), 5551234.0);
        QCOMPARE(m_folder->scalar("SELECT BRTHCD FROM Addresses WHERE LASTNAME = 'Lee'").toInt(), 1);
    }

    // The same file imported again adds every row again, unless the rows the book already holds are skipped;
    // the report names each skipped row.
    void importingTwiceSkipsWhatTheBookHolds_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("people");
        QTest::addColumn<QString>("summary");
        // After the second import of the same two rows, Add leaves each address in the book twice,
        // while Skip finds both and names them by line.
        const QString once = "Ann Lee ann@example.com|Bo Ek -";
        QTest::newRow("added again") << false << once + '|' + once << "2 written.";
        QTest::newRow("skipped") << true << once
                                 << "0 written.\n2 already in the book, not added again:\n  line 2 (Ann Lee)\n"
                                    "  line 3 (Bo Ek)";
    }

    void importingTwiceSkipsWhatTheBookHolds()
    {
        QFETCH(bool, skip);
        QFETCH(QString, people);
        QFETCH(QString, summary);
        m_folder->writeFile("in.csv", "First Name,Last Name,E-mail Address,Mobile Phone\r\n"
                                      "Ann,Lee,ann@example.com,555-610-2003\r\nBo,Ek,,555-610-2004\r\n");
        const QString path = m_folder->filePath("in.csv");
        const auto duplicates = skip ? AddressExchange::Duplicates::Skip : AddressExchange::Duplicates::Add;
        QVERIFY(AddressExchange::importCsv(connection(), "Friends", path, duplicates).ok());
        // The first import fills the book; only the second one, with the same setting for
        // duplicates, is checked.
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Friends", path, duplicates);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.summary(), summary);
        QCOMPARE(storedPeople(), people);
    }

    // When a row counts as an address the book already holds: the same last and first name, and the same first
    // e-mail or the same first phone number as stored; without either on both sides, the name alone.
    void duplicatesAreFoundByNameAndEmailOrPhone_data()
    {
        QTest::addColumn<QVariantMap>("held");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("skipped");
        // The row's fields are last name, first name, e-mail, home phone and mobile phone; the
        // held address has an e-mail and a CARPHONE.
        const QVariantMap ann{
            {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}, {"ADEMAIL1", "ann@example.com"}, {"CARPHONE", 5556102003.0}};
        QTest::newRow("same e-mail, other phone") << ann << QByteArray("Lee,Ann,ann@example.com,,555-000-0000") << true;
        QTest::newRow("same phone, other e-mail")
            << ann << QByteArray("Lee,Ann,ann@work.example,,(555) 610-2003") << true;
        // Letter case is ignored in the names and in the e-mail.
        QTest::newRow("other letter case") << ann << QByteArray("LEE,ann,ANN@Example.com,,") << true;
        QTest::newRow("other e-mail and phone") << ann << QByteArray("Lee,Ann,ann@work.example,,555-000-0000") << false;
        QTest::newRow("other first name") << ann << QByteArray("Lee,Anne,ann@example.com,,555-610-2003") << false;
        // A row with neither e-mail nor phone does not match a held address that has them; the
        // name alone is enough only when neither side has either.
        QTest::newRow("neither e-mail nor phone here") << ann << QByteArray("Lee,Ann,,,") << false;
        // The home phone is the row's first phone and does not match, so the mobile phone's match
        // does not count.
        QTest::newRow("only the first phone counts")
            << ann << QByteArray("Lee,Ann,,555-610-2009,555-610-2003") << false;
        const QVariantMap bare{{"LASTNAME", "Ek"}, {"FIRSTNAME", "Bo"}};
        QTest::newRow("neither on both sides") << bare << QByteArray("Ek,Bo,,,") << true;
        QTest::newRow("a phone where the book has none") << bare << QByteArray("Ek,Bo,,555-610-2004,") << false;
    }

    void duplicatesAreFoundByNameAndEmailOrPhone()
    {
        QFETCH(QVariantMap, held);
        QFETCH(QByteArray, row);
        QFETCH(bool, skipped);
        held.insert("ADBOOKID", "Friends");
        m_folder->addRow("Addresses", held);
        // Another book's Ann Lee without e-mail and phone must not count.
        m_folder->addRow("Addresses", {{"ADBOOKID", "Copy"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        m_folder->writeFile("in.csv", "Last Name,First Name,E-mail Address,Home Phone,Mobile Phone\r\n" + row + "\r\n");
        const ExchangeReport report = AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("in.csv"),
                                                                 AddressExchange::Duplicates::Skip);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, skipped ? 0 : 1);
        QCOMPARE(report.already.size(), skipped ? 1 : 0);
        // Only Friends is counted, so the other book's address does not change the count.
        QCOMPARE(m_folder->count("Addresses", "ADBOOKID = 'Friends'"), skipped ? 1 : 2);
    }

    // Text handed to the reader in pieces of any size reads as the whole text does: quoted fields, doubled quotes
    // and line ends may be cut anywhere.
    void piecesReadAsTheWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("error");
        // Separated by semicolons, with a blank line, a separator inside quotes, doubled quotes, a
        // CR LF inside quotes, and records ending in CR, LF or CR LF, the last one with no line
        // end.
        const QString mixed = "LASTNAME;FIRSTNAME;COMMENTS\r\n\r\nLee;\"A;nn\";\"say \"\"hi\"\"\r\nthere\"\r"
                              "Ek;Bo;\"\"\"\"\nOdd;;x\r\n\"last\";\"\"";
        const QString unclosed = "A,B\r\n1,2\r\n\"open,3\r\n4,5\r\n";
        // Bare CRs as line ends, including two inside a quoted field.
        const QString carriageReturns = "A,B\r\r1,\"2\r\r\"\r3,4\r";
        // Pieces this small put a cut between the two characters of CR LF pairs and doubled
        // quotes.
        for (const int size : {1, 2, 3, 7}) {
            QTest::addRow("mixed, pieces of %d", size) << mixed << size << QString();
            QTest::addRow("carriage returns, pieces of %d", size) << carriageReturns << size << QString();
            QTest::addRow("never closed, pieces of %d", size)
                << unclosed << size << "Line 3 opens a quoted field that is never closed.";
        }
    }

    void piecesReadAsTheWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QString, error);
        qsizetype at = 0;
        // The reader pulls each piece through this callback; once at passes the end of the text,
        // mid returns empty strings.
        CsvText::Reader reader([&] {
            const QString piece = text.mid(at, size);
            at += size;
            return piece;
        });
        CsvText::Record record;
        CsvText::Table pieces;
        while (reader.next(record)) {
            pieces.records.push_back(record);
        }
        QCOMPARE(reader.error(), error);
        const CsvText::Table whole = CsvText::read(text);
        QCOMPARE(whole.error, error);
        // After a fault only the message is compared.
        if (!error.isEmpty()) {
            return;
        }
        QVERIFY(whole.records.size() >= 3);
        QCOMPARE(pieces.records.size(), whole.records.size());
        for (size_t index = 0; index < whole.records.size(); ++index) {
            QCOMPARE(pieces.records[index].fields, whole.records[index].fields);
            // The line is the one a record starts on, so it must not shift with where the pieces
            // end.
            QCOMPARE(pieces.records[index].line, whole.records[index].line);
        }
    }

    // The whole text as the reader gives it: blank lines left out, quotes undone, line ends inside quotes as LF.
    void wholeTextReadsAsWritten()
    {
        const CsvText::Table table =
            CsvText::read("LASTNAME;FIRSTNAME;COMMENTS\r\n\r\nLee;\"A;nn\";\"say \"\"hi\"\"\r\n"
                          "there\"\rEk;Bo;\"\"\"\"\nOdd;;x\r\n\"last\";\"\"");
        QVERIFY(table.error.isEmpty());
        // Five records: the blank line is left out, and the last line counts although it has no
        // line end.
        QCOMPARE(table.records.size(), size_t(5));
        QCOMPARE(table.records[1].fields, QStringList({"Lee", "A;nn", "say \"hi\"\nthere"}));
        QCOMPARE(table.records[1].line, 3);
        // A quoted field holding one doubled quote reads as a single quote.
        QCOMPARE(table.records[2].fields, QStringList({"Ek", "Bo", "\""}));
        QCOMPARE(table.records[2].line, 5);
        QCOMPARE(table.records[4].fields, QStringList({"last", ""}));
    }

    // A file read in blocks of any size imports as one read whole, in each encoding: records, quoted fields with line
    // breaks, CR LF pairs, doubled quotes and letters of several bytes cut anywhere by a block's end, the separator
    // found on a first line that ends in CR alone, and a last record without its line end. A fault found after many
    // blocks takes back every row stored before it, and the book keeps what it held.
    void recordsCutAnywhereImportWhole_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<int>("blockBytes");
        QTest::addColumn<bool>("broken");
        // A size of 1 byte cuts every letter of several bytes, every CR LF pair and every UTF-16
        // unit; the largest size is ExchangeFile's own block.
        for (const int size : {1, 2, 3, 5, 64, int(ExchangeFile::kBlockBytes)}) {
            QTest::addRow("UTF-8, blocks of %d", size) << "UTF-8"
                                                       << "\r\n"
                                                       << size << false;
            QTest::addRow("UTF-16, blocks of %d", size) << "UTF-16"
                                                        << "\r\n"
                                                        << size << false;
            QTest::addRow("Windows-1252, blocks of %d", size) << "Windows-1252"
                                                              << "\r\n"
                                                              << size << false;
            QTest::addRow("CR alone, blocks of %d", size) << "UTF-8"
                                                          << "\r" << size << false;
        }
        // The broken file is tried only in UTF-8, with small blocks, so the fault is found after
        // many blocks.
        for (const int size : {1, 7}) {
            QTest::addRow("blocks of %d, unreadable end", size) << "UTF-8"
                                                                << "\r\n"
                                                                << size << true;
        }
    }

    void recordsCutAnywhereImportWhole()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, lineEnd);
        QFETCH(int, blockBytes);
        QFETCH(bool, broken);
        // A row held before the import must still be there after a failed import.
        m_folder->addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Held"}, {"FIRSTNAME", "Already"}});
        const QString before = storedRows();
        // A quoted CR LF with doubled quotes around the euro sign, which takes three bytes in
        // UTF-8; an LF inside quotes; an empty line; and a last record with no line end.
        const QString rows = "Müller;Jörg;\"first, line\r\nsecond \"\"€\"\"\";Zürich" + lineEnd + "Lee;Ann;\"a\nb\";" +
                             lineEnd + lineEnd + "Ek;Bo;plain;Köln";
        QString text = "LASTNAME;FIRSTNAME;COMMENTS;CITY" + lineEnd + rows;
        if (broken) {
            text += QString(lineEnd + rows).repeated(20) + lineEnd + "Open;\"never closed";
        }
        QByteArray bytes = text.toUtf8();
        if (encoding == "Windows-1252") {
            // In Windows-1252 the euro sign and the accented letters take one byte each.
            bytes = cp1252::encode(text);
        } else if (encoding == "UTF-16") {
            QStringEncoder utf16(QStringEncoder::Utf16LE);
            // The bytes FF FE mark the text as UTF-16 little endian.
            bytes = "\xFF\xFE" + QByteArray(utf16(text));
        }
        m_folder->writeFile("in.csv", bytes);
        // The last argument sets the block size; the two empty arguments before it are left at
        // their empty values.
        const ExchangeReport report =
            AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("in.csv"),
                                       AddressExchange::Duplicates::Add, {}, {}, qint64(blockBytes));
        if (broken) {
            QVERIFY2(report.error.contains("Line 128 opens a quoted field that is never closed"),
                     qPrintable(report.error));
            // Only the held row is left: the rows of the readable copies stored before the fault
            // were taken back.
            QCOMPARE(storedRows(), before);
            return;
        }
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(storedRows(),
                 before + " # Jörg|Müller|Zürich|first, line/second \"€\" # Ann|Lee||a/b # Bo|Ek|Köln|plain");
    }

    // A file of many blocks is read a piece at a time in each encoding: characters and line ends cut by a block's
    // end come out whole in every row, and a fault at the very end still leaves the book as it was.
    void largeFileReadInPieces_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("brokenEnd");
        QTest::newRow("UTF-8") << "UTF-8" << false;
        QTest::newRow("Windows-1252") << "Windows-1252" << false;
        QTest::newRow("UTF-16") << "UTF-16" << false;
        QTest::newRow("quote never closed at the end") << "UTF-8" << true;
    }

    void largeFileReadInPieces()
    {
        QFETCH(QString, encoding);
        QFETCH(bool, brokenEnd);
        // 70,000 rows of two lines each make a file of more than 2 MiB, as checked below, so it
        // spans several blocks of 1 MiB.
        constexpr int rows = 70000;
        QString text = "LASTNAME,FIRSTNAME,COMMENTS\r\n";
        for (int row = 0; row < rows; ++row) {
            text += QStringLiteral("L%1,Jörg,\"Straße \"\"ü\"\"\r\nline %1\"\r\n").arg(row);
        }
        if (brokenEnd) {
            text += "Ek,\"Bo\r\n";
        }
        QByteArray bytes = text.toUtf8();
        // Blanks after a header do not change it; enough of them put a letter's second byte first in the second block.
        constexpr qsizetype block = 1024 * 1024;
        // A UTF-8 byte whose top two bits are 10 continues a letter. Spaces are added after the
        // header until the byte at 1 MiB is such a byte, so the end of the first block cuts a
        // letter in two.
        while (encoding == "UTF-8" && (quint8(bytes[block]) & 0xC0) != 0x80) {
            text.insert(text.indexOf(u'\r'), u' ');
            bytes = text.toUtf8();
        }
        if (encoding == "Windows-1252") {
            bytes = text.toLatin1(); // the same bytes for these letters
        } else if (encoding == "UTF-16") {
            QStringEncoder utf16(QStringEncoder::Utf16LE);
            bytes = "\xFF\xFE" + QByteArray(utf16(text));
        }
        QVERIFY(bytes.size() > 2 * 1024 * 1024);
        m_folder->writeFile("big.csv", bytes);
        const ExchangeReport report =
            AddressExchange::importCsv(connection(), "Friends", m_folder->filePath("big.csv"));
        if (brokenEnd) {
            QVERIFY2(report.error.contains("Line 140002 opens a quoted field that is never closed"),
                     qPrintable(report.error));
            // Nothing is stored, although 70,000 rows were read before the fault.
            QCOMPARE(m_folder->count("Addresses"), 0);
            return;
        }
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, rows);
        QCOMPARE(m_folder->count("Addresses", "FIRSTNAME = 'Jörg' AND COMMENTS = 'Straße \"ü\"' || char(10) || "
                                              "'line ' || substr(LASTNAME, 2)"),
                 rows);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCsvExchange)
#include "tst_csv_exchange.moc"
