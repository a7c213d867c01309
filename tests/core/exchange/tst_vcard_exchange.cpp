/*
 * Checks the import and export of addresses as vCard files. Before each test, init builds a new
 * database folder holding the books Friends and Copy. Each test then writes rows or card files
 * into it, runs AddressExchange::exportVCard or importVCard, and checks the stored columns, the
 * written file, and the ExchangeReport's counts, skipped cards, notes and error. Exports are read
 * back through python3-vobject; imports come from files vobject writes and from hand-made files in
 * the forms other address books use. Malformed, oversized and cut files check that a failed import
 * takes back every card and picture it stored. The clock is fixed so creation stamps can be
 * compared exactly.
 */
#include "ExternalPython.h"
#include "TestFolder.h"

#include "core/exchange/AddressExchange.h"
#include "core/exchange/VCardMapping.h"
#include "core/exchange/VCardReader.h"
#include "core/state/Clock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// Addresses to and from vCard files, checked against an independent reader and writer (python3-vobject)
// and against the files other address books write.
class TestVCardExchange : public QObject
{
    Q_OBJECT

private:
    // A new folder with its own database is made by init before each test and dropped by cleanup
    // after it, so no test sees another's rows or files.
    std::unique_ptr<TestFolder> m_folder;

    // The connection text given to every AddressExchange call, pointing at this test's database.
    QString connection() const { return m_folder->connectionText(); }

    // Reads one column of the lowest-ID address matching WHERE; the default picks the book
    // Friends. Both arguments are pasted into the SQL text as written.
    QVariant stored(const QString& column, const QString& where = QStringLiteral("ADBOOKID = 'Friends'")) const
    {
        return m_folder->scalar(
            QStringLiteral("SELECT \"%1\" FROM Addresses WHERE %2 ORDER BY ID LIMIT 1").arg(column, where));
    }

    // Adds one address to Friends whose values carry the vCard separators ; and , a backslash, a
    // line break and non-ASCII letters, so every export has escaping to do. Phones are doubles,
    // and the flags BRTHGF and XMASCD are 0 so the false case is exercised too.
    qint64 addMary(const QVariantMap& extra = {}) const
    {
        QVariantMap values{{"ADBOOKID", "Friends"},
                           {"LASTNAME", "O'Brien; Jr"},
                           {"FIRSTNAME", "Mary, Ann"},
                           {"MIDDLENAME", "Q"},
                           {"SALUTATION", "Dr."},
                           {"ADDRESS1", "12 Main St"},
                           {"ADDRESS2", "Apt 4"},
                           {"CITY", "Boston"},
                           {"STATE", "MA"},
                           {"ZIP", "02110"},
                           {"ZIPEXT", "1234"},
                           {"COUNTRY", "USA"},
                           {"HOMEPHONE", 6175551234.0},
                           {"BUSIPHONE", 6175559876.0},
                           {"BUSPHNEEXT", 12.0},
                           {"FAXNO", 6175554321.0},
                           {"CARPHONE", 6175550000.0},
                           {"ADEMAIL1", "mary@example.com"},
                           {"ADEMAIL2", "m2@example.org"},
                           {"BIRTHDATE", "1970-01-31 00:00:00"},
                           {"COMMENTS", "Line one\nline two, with ; and \\ — ünï"},
                           {"BRTHCD", 1},
                           {"BRTHGF", 0},
                           {"XMASCD", 0},
                           {"XMASGF", 1},
                           {"ADTYPE", "Family"},
                           {"SUBTYPE", "Close"}};
        // Insert replaces a key already present, so a test can change one column, such as
        // SALUTATION or PicturePath, and keep the rest.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            values.insert(it.key(), it.value());
        }
        return m_folder->addRow("Addresses", values);
    }

    // Counts addresses in every book, not only Friends.
    int addresses() const { return m_folder->count("Addresses"); }

    // The addresses of BOOK as a user reads them, in the order stored: first and last name, e-mail, city, phone and
    // comments, line breaks shown as "/".
    QString storedAddresses(const QString& book = QStringLiteral("Friends")) const
    {
        // HOMEPHONE is cast to an integer so a stored 5551234.0 shows as 5551234, and char(10)
        // line breaks in COMMENTS become "/". IFNULL keeps one missing column from making the
        // whole person null, since || with a null gives null in SQLite.
        return m_folder
            ->scalar(QStringLiteral("SELECT group_concat(person, ' # ') FROM (SELECT FIRSTNAME || '|' || LASTNAME || "
                                    "'|' || IFNULL(ADEMAIL1, '') || '|' || IFNULL(CITY, '') || '|' || "
                                    "IFNULL(CAST(HOMEPHONE AS INTEGER), '') || '|' || "
                                    "replace(IFNULL(COMMENTS, ''), char(10), '/') AS person FROM Addresses "
                                    "WHERE ADBOOKID = '%1' ORDER BY ID)")
                         .arg(book))
            .toString();
    }

private slots:
    void init()
    {
        // Fixes the clock so every address created by an import gets the same known stamp, which
        // ownRoundTripKeepsEveryColumn compares as text.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        m_folder = std::make_unique<TestFolder>();
        // Friends is the usual source and target; Copy receives round trips, so the original row
        // stays beside its copy for comparison.
        m_folder->addRow("AddrBook", {{"AddrBookName", "Friends"}});
        m_folder->addRow("AddrBook", {{"AddrBookName", "Copy"}});
    }

    void cleanup()
    {
        // Undoes both steps of init in reverse order, so the next test starts from a new folder
        // and a free clock.
        m_folder.reset();
        Clock::setFixed({});
    }

    // Our export, read back by python3-vobject, property by property.
    void exportReadByVobject_data()
    {
        // The version travels as an int and each test turns it back into VCardMapping::Version;
        // other _data functions reuse these two rows.
        QTest::addColumn<int>("version");
        QTest::newRow("3.0") << int(VCardMapping::Version::V30);
        QTest::newRow("4.0") << int(VCardMapping::Version::V40);
    }

    void exportReadByVobject()
    {
        QFETCH(int, version);
        addMary();
        const QString path = m_folder->filePath("out.vcf");
        // The book is given in lower case as "friends"; the export still finds Friends and writes
        // its one address.
        const ExchangeReport report =
            AddressExchange::exportVCard(connection(), "friends", path, VCardMapping::Version(version));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        // The script prints the parsed card as JSON. Telephones appear as "value|types", sorted so
        // their order in the file does not matter, and every property whose name starts with
        // x-varnadesk appears as "name=value".
        const QJsonDocument read = runPython(QStringLiteral(R"(
import sys, json, vobject
card = next(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))
n = card.n.value
a = card.adr.value
out = {'family': n.family, 'given': n.given, 'additional': n.additional, 'prefix': n.prefix,
       'fn': card.fn.value, 'street': a.street, 'extended': a.extended, 'city': a.city, 'region': a.region,
       'code': a.code, 'country': a.country,
       'tel': sorted([t.value + '|' + ','.join(t.params.get('TYPE', [])).lower() for t in card.contents['tel']]),
       'email': [e.value for e in card.contents['email']], 'bday': card.bday.value, 'note': card.note.value,
       'own': sorted([k + '=' + card.contents[k][0].value for k in card.contents if k.startswith('x-varnadesk')])}
print(json.dumps(out))
)"),
                                             {path});
        const QJsonObject card = read.object();
        // The semicolon and comma inside a name part come back whole, so the export escaped them
        // rather than splitting the part.
        QCOMPARE(card["family"].toString(), "O'Brien; Jr");
        QCOMPARE(card["given"].toString(), "Mary, Ann");
        QCOMPARE(card["additional"].toString(), "Q");
        QCOMPARE(card["prefix"].toString(), "Dr.");
        // The formatted name joins salutation, first, middle and last name with single spaces.
        QCOMPARE(card["fn"].toString(), "Dr. Mary, Ann Q O'Brien; Jr");
        QCOMPARE(card["street"].toString(), "12 Main St");
        QCOMPARE(card["extended"].toString(), "Apt 4");
        QCOMPARE(card["city"].toString(), "Boston");
        QCOMPARE(card["region"].toString(), "MA");
        // ZIP and ZIPEXT are joined with a hyphen into one postal code.
        QCOMPARE(card["code"].toString(), "02110-1234");
        QCOMPARE(card["country"].toString(), "USA");
        QStringList tels;
        for (const QJsonValue& tel : card["tel"].toArray()) {
            tels << tel.toString();
        }
        // Each stored number is written as (617) 555-1234, with the business extension after it as
        // " x12". The column decides the type: HOMEPHONE home and voice, BUSIPHONE work and voice,
        // FAXNO fax, CARPHONE cell.
        QCOMPARE(tels, QStringList({"(617) 555-0000|cell", "(617) 555-1234|home,voice", "(617) 555-4321|fax",
                                    "(617) 555-9876 x12|work,voice"}));
        QCOMPARE(card["email"].toArray().toVariantList(), QVariantList({"mary@example.com", "m2@example.org"}));
        // The birthday is written as a dashed date in 3.0 and as plain digits in 4.0.
        QCOMPARE(card["bday"].toString(), version == int(VCardMapping::Version::V30) ? "1970-01-31" : "19700131");
        QCOMPARE(card["note"].toString(), "Line one\nline two, with ; and \\ — ünï");
        // Only the true flags appear, BRTHCD and XMASGF, beside ADTYPE and SUBTYPE; BRTHGF and
        // XMASCD, both 0, leave no property.
        QCOMPARE(card["own"].toArray().toVariantList(),
                 QVariantList({"x-varnadesk-adtype=Family", "x-varnadesk-brthcd=1", "x-varnadesk-subtype=Close",
                               "x-varnadesk-xmasgf=1"}));
    }

    // Our own export imported again loses nothing: every exchanged column comes back.
    void ownRoundTripKeepsEveryColumn_data() { exportReadByVobject_data(); }

    void ownRoundTripKeepsEveryColumn()
    {
        QFETCH(int, version);
        addMary();
        const QString path = m_folder->filePath("out.vcf");
        QVERIFY(AddressExchange::exportVCard(connection(), "Friends", path, VCardMapping::Version(version)).ok());
        // Imported into Copy, so the row from Friends and its copy can be read side by side.
        const ExchangeReport report = AddressExchange::importVCard(connection(), "Copy", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        // No note means nothing in the card was left without a place.
        QVERIFY2(report.notes.isEmpty(), qPrintable(report.notes.join('\n')));
        // Each column named as exchanged is compared between the Friends row and the Copy row.
        for (const QString& column : AddressColumns::exchanged()) {
            const QVariant before = stored(column);
            const QVariant after = stored(column, QStringLiteral("ADBOOKID = 'Copy'"));
            if (column == u"BRTHGF" || column == u"XMASCD") { // false travels as no property at all
                // A missing value and a stored 0 both read as 0 through toInt, while as text they
                // would differ.
                QCOMPARE(after.toInt(), before.toInt());
                continue;
            }
            QCOMPARE(after.toString(), before.toString());
        }
        // Created and updated stamps come from the fixed clock set in init, not from the source
        // row.
        QCOMPARE(stored("DateCreated", "ADBOOKID = 'Copy'").toString(), "2026-12-12 09:30:00");
        QCOMPARE(stored("DateUpdated", "ADBOOKID = 'Copy'").toString(), "2026-12-12 09:30:00");
    }

    // A card written by python3-vobject, imported by us field by field.
    void vobjectCardImported()
    {
        const QString path = m_folder->filePath("theirs.vcf");
        // The script writes the card and prints an empty JSON object; only the file it leaves
        // matters here.
        runPython(QStringLiteral(R"(
import sys, vobject, json
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Müller', given='Jörg', additional='K', prefix='Mr.')
c.add('fn').value = 'Mr. Jörg K Müller'
c.add('adr').value = vobject.vcard.Address(street='Hauptstraße 5', extended='2. Stock', city='Berlin', region='BE', code='10115', country='Germany')
t = c.add('tel'); t.value = '+1 (212) 555-0199'; t.type_param = 'CELL'
t = c.add('tel'); t.value = '212.555.0100 ext. 77'; t.type_param = 'WORK'
c.add('email').value = 'joerg@example.de'
c.add('bday').value = '1980-07-04'
c.add('note').value = 'Likes; commas, and\nlines'
open(sys.argv[1], 'w', encoding='utf-8').write(c.serialize())
print(json.dumps({}))
)"),
                  {path});
        const ExchangeReport report = AddressExchange::importVCard(connection(), "Friends", path);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        QCOMPARE(stored("LASTNAME").toString(), "Müller");
        QCOMPARE(stored("FIRSTNAME").toString(), "Jörg");
        QCOMPARE(stored("MIDDLENAME").toString(), "K");
        QCOMPARE(stored("SALUTATION").toString(), "Mr.");
        QCOMPARE(stored("ADDRESS1").toString(), "Hauptstraße 5");
        QCOMPARE(stored("ADDRESS2").toString(), "2. Stock");
        QCOMPARE(stored("CITY").toString(), "Berlin");
        QCOMPARE(stored("ZIP").toString(), "10115");
        QCOMPARE(stored("COUNTRY").toString(), "Germany");
        // The leading +1 of "+1 (212) 555-0199" is dropped, leaving ten digits, and the CELL type
        // picks CARPHONE.
        QCOMPARE(stored("CARPHONE").toDouble(), 2125550199.0);
        // "ext. 77" on the work number is split off into BUSPHNEEXT, leaving the ten digits in
        // BUSIPHONE.
        QCOMPARE(stored("BUSIPHONE").toDouble(), 2125550100.0);
        QCOMPARE(stored("BUSPHNEEXT").toDouble(), 77.0);
        QCOMPARE(stored("ADEMAIL1").toString(), "joerg@example.de");
        // A date-only birthday is stored with a midnight time.
        QCOMPARE(stored("BIRTHDATE").toString(), "1980-07-04 00:00:00");
        // The semicolon, comma and line break that vobject escaped come back as plain characters.
        QCOMPARE(stored("COMMENTS").toString(), "Likes; commas, and\nlines");
    }

    // What common address books write: the versions, encodings, folding and escaping, as a table.
    void readsWhatOthersWrite_data()
    {
        // Each row gives a file, one column of the single address it imports, and the text that
        // column must show; readsWhatOthersWrite prints number columns without decimals.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // A 2.1 card in quoted-printable. Its N value runs onto a second line through a soft line
        // break ending in "=", and its NOTE runs onto a second line that starts with a blank.
        const QByteArray qp =
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96zt=C3=BCrk;Ay=\r\n"
            "=C5=9Fe\r\nNOTE;ENCODING=QUOTED-PRINTABLE:first=0D=0Asecond=\r\n line\r\nTEL;HOME;VOICE:555-1234\r\n"
            "END:VCARD\r\n";
        QTest::newRow("2.1 quoted-printable last name") << qp << "LASTNAME"
                                                        << "Öztürk";
        QTest::newRow("2.1 soft line break") << qp << "FIRSTNAME"
                                             << "Ayşe";
        QTest::newRow("2.1 soft break keeps blank") << qp << "COMMENTS"
                                                    << "first\nsecond line";
        // The TEL gives its types as bare parameters, HOME and VOICE, with no TYPE=, as 2.1
        // allows; the dash is dropped from the stored number.
        QTest::newRow("2.1 bare type") << qp << "HOMEPHONE"
                                       << "5551234";
        // Lines end in LF alone, and the CHARSET parameter names how the high bytes are read.
        const QByteArray latin = "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1:Gonz\xE1lez;Jos\xE9\nEND:VCARD\n";
        QTest::newRow("2.1 charset latin1") << latin << "LASTNAME"
                                            << "González";
        // The literal is cut after each hex escape because C++ would otherwise read the following
        // a as one more hex digit. No CHARSET is named, so this row checks the unnamed code page
        // fallback.
        const QByteArray ansi = "BEGIN:VCARD\nVERSION:2.1\nN:\x8A"
                                "a\x9A"
                                "a;J\xFCrgen\nEND:VCARD\n";
        QTest::newRow("2.1 Windows code page unnamed") << ansi << "LASTNAME"
                                                       << "Šaša";
        // The NOTE is folded: the line end and the one blank after it are removed, joining "th"
        // and "at". It also holds the escapes for comma, semicolon, backslash and line break. The
        // ADR street holds an escaped line break, and the EMAIL carries the group prefix item1.
        const QByteArray folded =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\nNOTE:a long note th\r\n"
            " at is folded\\, with \\;escapes\\\\ and\\nbreaks\r\nADR;TYPE=HOME,PREF:;;1 Elm St\\nUnit"
            " 2;Salem;OR;97301;\r\nitem1.EMAIL;type=INTERNET:ann@example.com\r\nEND:VCARD\r\n";
        QTest::newRow("3.0 folding and escapes") << folded << "COMMENTS"
                                                 << "a long note that is folded, with ;escapes\\ and\nbreaks";
        // The street's second line goes to ADDRESS2.
        QTest::newRow("3.0 street of two lines") << folded << "ADDRESS2"
                                                 << "Unit 2";
        QTest::newRow("3.0 grouped property") << folded << "ADEMAIL1"
                                              << "ann@example.com";
        // A 4.0 card: the TEL is a tel: URI with an ext parameter and a quoted TYPE list, the
        // birthday has no year, and the e-mails list PREF=2 before PREF=1.
        const QByteArray four =
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Ek\r\nN:Ek;Bo;;;\r\nTEL;VALUE=uri;TYPE=\"voice,work\":"
            "tel:+1-555-555-5555;ext=5555\r\nBDAY:--0415\r\nEMAIL;PREF=2:b@x.se\r\nEMAIL;PREF=1:a@x.se\r\nEND:"
            "VCARD\r\n";
        // The +1 and the dashes are dropped from the URI, leaving ten digits in the work column.
        QTest::newRow("4.0 tel uri") << four << "BUSIPHONE"
                                     << "5555555555";
        QTest::newRow("4.0 tel extension") << four << "BUSPHNEEXT"
                                           << "5555";
        QTest::newRow("4.0 preferred e-mail first") << four << "ADEMAIL1"
                                                    << "a@x.se";
        QTest::newRow("4.0 less preferred e-mail second") << four << "ADEMAIL2"
                                                          << "b@x.se";
        // A birthday with no year cannot be stored, so the column stays empty.
        QTest::newRow("4.0 birthday without year dropped") << four << "BIRTHDATE"
                                                           << "";
        const QString wide = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ørsted;Ida;;;\r\nEND:VCARD\r\n");
        // The text becomes UTF-16 code units of two bytes each, behind a byte-order mark.
        QTest::newRow("UTF-16 with byte-order mark")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2)
            << "LASTNAME"
            << "Ørsted";
        // A formatted name cannot tell where a first name ends: it is the last name whole.
        const QByteArray nameOnly = "BEGIN:VCARD\nVERSION:3.0\nFN:Jean Paul Sartre\nEND:VCARD\n";
        QTest::newRow("formatted name only") << nameOnly << "LASTNAME"
                                             << "Jean Paul Sartre";
        QTest::newRow("formatted name only, no first") << nameOnly << "FIRSTNAME"
                                                       << "";
        // The escaped comma in FN is unescaped in the stored last name, and no first name is split
        // off.
        const QByteArray company = "BEGIN:VCARD\nVERSION:4.0\nFN:Acme Widgets\\, Inc.\nEND:VCARD\n";
        QTest::newRow("company by formatted name") << company << "LASTNAME"
                                                   << "Acme Widgets, Inc.";
        QTest::newRow("company by formatted name, no first") << company << "FIRSTNAME"
                                                             << "";
        // N is present but every part is empty, so the name comes from ORG, whose two parts are
        // joined by ", ".
        const QByteArray organisation =
            "BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nFN:Acme Widgets\\, Inc.\nORG:Acme Widgets\\, Inc.;Sales\nEND:VCARD\n";
        QTest::newRow("company by organisation") << organisation << "LASTNAME"
                                                 << "Acme Widgets, Inc., Sales";
        QTest::newRow("company by organisation, no first") << organisation << "FIRSTNAME"
                                                           << "";
        // The most preferred first: PREF=1 (4.0) and a TYPE of PREF (2.1, 3.0) alike, file order among equals.
        const QByteArray typePref = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ek;Bo;;;\r\nEMAIL;TYPE=INTERNET:a@x.se\r\n"
                                    "EMAIL;TYPE=INTERNET:b@x.se\r\nEMAIL;TYPE=INTERNET,PREF:c@x.se\r\nEND:VCARD\r\n";
        QTest::newRow("3.0 preferred e-mail kept first") << typePref << "ADEMAIL1"
                                                         << "c@x.se";
        QTest::newRow("3.0 first of the others second") << typePref << "ADEMAIL2"
                                                        << "a@x.se";
        // Four phones: two cell numbers of which the second is preferred, one with no type, and
        // one with no type but a 4.0 PREF=1 inside a 2.1 card.
        const QByteArray barePref = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Ek;Bo\r\nTEL;CELL:555-111-1111\r\n"
                                    "TEL;CELL;PREF:555-222-2222\r\nTEL:555-333-3333\r\nTEL;PREF=1:555-444-4444\r\n"
                                    "END:VCARD\r\n";
        // The preferred cell number wins CARPHONE over the cell number before it.
        QTest::newRow("2.1 preferred cell phone") << barePref << "CARPHONE"
                                                  << "5552222222";
        // Of the two untyped numbers, the preferred one takes HOMEPHONE and the other is stored in
        // BUSIPHONE.
        QTest::newRow("4.0 preferred phone without type") << barePref << "HOMEPHONE"
                                                          << "5554444444";
        QTest::newRow("phone without type and preference") << barePref << "BUSIPHONE"
                                                           << "5553333333";
        // PREF=1 ranks above PREF=50, and any PREF ranks above none, so the order is c, a, b
        // whatever the file order.
        const QByteArray fourPref = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Ek;Bo;;;\r\nEMAIL;PREF=50:a@x.se\r\n"
                                    "EMAIL:b@x.se\r\nEMAIL;PREF=1:c@x.se\r\nEND:VCARD\r\n";
        QTest::newRow("4.0 preferred of three kept") << fourPref << "ADEMAIL1"
                                                     << "c@x.se";
        QTest::newRow("4.0 any preference before none") << fourPref << "ADEMAIL2"
                                                        << "a@x.se";
        // The street's lines, the post-office box and the extended address all find a place.
        const QByteArray box = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ek;Bo;;;\r\nADR;TYPE=work:12;Suite 5;"
                               "1 Elm St;Salem;OR;97301;USA\r\nEND:VCARD\r\n";
        // ADR parts run post-office box, extended address, street, city, region, code, country;
        // the box 12 joins the extended address in ADDRESS2 as ", PO Box 12".
        QTest::newRow("post-office box beside the extended address") << box << "ADDRESS2"
                                                                     << "Suite 5, PO Box 12";
        const QByteArray longBox =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ek;Bo;;;\r\nADR:12;Building 7 of the West Campus\\, "
            "Floor 3;1 Elm St\\nBack door;Salem;OR;97301;\r\nEND:VCARD\r\n";
        QTest::newRow("extended address kept in its column") << longBox << "ADDRESS2"
                                                             << "Building 7 of the West Campus, Floor 3";
        // The extended address fills ADDRESS2 alone, so the street's second line and the box go to
        // COMMENTS under "Address:".
        QTest::newRow("what has no room kept in the comments") << longBox << "COMMENTS"
                                                               << "Address: Back door, PO Box 12";
    }

    // Behind control characters (which are dropped), a byte-order mark would start a name, and the name would
    // lose it when its own card is read again: it is no part of the name.
    void aByteOrderMarkIsNoPartOfAName()
    {
        // The literal is cut after the last escape because the next letter E would be read as a
        // hex digit. The \x01 is a control character ahead of the byte-order mark.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:\x01\xEF\xBB\xBF"
                                "Ek;Bo;;;\r\nEND:VCARD\r\n";
        // The reader and the mapping are called directly, with no database, to see the value the
        // name would get.
        VCardReader reader;
        const std::vector<VCard> cards = reader.read(card);
        QCOMPARE(cards.size(), size_t(1));
        ImportedAddress address;
        QString why;
        QStringList notes;
        // toAddress reports failure by returning false, with the reason in why.
        QVERIFY2(VCardMapping::toAddress(cards.front(), 1, address, why, notes), qPrintable(why));
        QCOMPARE(address.values.value(QStringLiteral("LASTNAME")).toString(), QStringLiteral("Ek"));
    }

    void readsWhatOthersWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        // The row's bytes are written unchanged, so line ends and encodings reach the importer as
        // given.
        m_folder->writeFile("in.vcf", file);
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("in.vcf"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 1);
        const QVariant value = stored(column);
        // Number columns come back as doubles and are printed with no decimals, so 5551234.0
        // matches the table's "5551234".
        QCOMPARE(value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 0) : value.toString(),
                 expected);
    }

    // A telephone is stored only as the number it is: one the phone column would change is kept as written in
    // a line of the comments, after the card's own note, and the report names it.
    void phonesKeepTheirNumber_data()
    {
        // Each row gives one TEL line, the column it aims at, the digits that column must hold,
        // and the comment line written instead when it cannot hold them. An empty number means the
        // column stays null; an empty comment means only the card's note is there.
        QTest::addColumn<QByteArray>("tel");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("comment");
        // The +1 and the punctuation are dropped, leaving ten digits.
        QTest::newRow("+1 national digits") << QByteArray("TEL;TYPE=work:+1 (555) 610-2000") << "BUSIPHONE"
                                            << "5556102000"
                                            << "";
        QTest::newRow("leading 1 before ten digits") << QByteArray("TEL;TYPE=home:1-555-610-2000") << "HOMEPHONE"
                                                     << "5556102000"
                                                     << "";
        QTest::newRow("seven digits") << QByteArray("TEL;TYPE=home:610-2000") << "HOMEPHONE"
                                      << "6102000"
                                      << "";
        // The x12 of a work number goes to BUSPHNEEXT.
        QTest::newRow("work extension") << QByteArray("TEL;TYPE=work:(555) 610-2000 x12") << "BUSPHNEEXT"
                                        << "12"
                                        << "";
        // A number outside the ten-digit national form is not stored at all; it is kept as written
        // after the note, labelled with its type.
        QTest::newRow("Germany") << QByteArray("TEL;TYPE=work:+49 30 1234567") << "BUSIPHONE"
                                 << ""
                                 << "Phone (work): +49 30 1234567";
        QTest::newRow("United Kingdom cell") << QByteArray("TEL;TYPE=cell:+44 20 7946 0958") << "CARPHONE"
                                             << ""
                                             << "Phone (cell): +44 20 7946 0958";
        QTest::newRow("leading 0") << QByteArray("TEL;TYPE=fax:030 1234567") << "FAXNO"
                                   << ""
                                   << "Phone (fax): 030 1234567";
        QTest::newRow("international prefix 00") << QByteArray("TEL;TYPE=home:0049 30 1234567") << "HOMEPHONE"
                                                 << ""
                                                 << "Phone (home): 0049 30 1234567";
        QTest::newRow("+1 short of ten digits") << QByteArray("TEL;TYPE=home:+1 610 2000") << "HOMEPHONE"
                                                << ""
                                                << "Phone (home): +1 610 2000";
        // Fourteen digits fit no ten-digit column.
        QTest::newRow("more than ten digits") << QByteArray("TEL;TYPE=home:55561020001234") << "HOMEPHONE"
                                              << ""
                                              << "Phone (home): 55561020001234";
        QTest::newRow("letters") << QByteArray("TEL;TYPE=work:1-800-FLOWERS") << "BUSIPHONE"
                                 << ""
                                 << "Phone (work): 1-800-FLOWERS";
        // Of the phone columns only the work number has an extension column, so a home number with
        // one cannot be stored whole.
        QTest::newRow("home extension") << QByteArray("TEL;TYPE=home:555-610-2000 ext. 7") << "HOMEPHONE"
                                        << ""
                                        << "Phone (home): 555-610-2000 ext. 7";
        // A leading 0 in the extension would be lost in a number column.
        QTest::newRow("extension with leading 0") << QByteArray("TEL;TYPE=work:555-610-2000 x012") << "BUSIPHONE"
                                                  << ""
                                                  << "Phone (work): 555-610-2000 x012";
        // A TEL with no type is treated as home, both in the column it aims at and in the comment.
        QTest::newRow("no type, France") << QByteArray("TEL:+33 1 23 45 67 89") << "HOMEPHONE"
                                         << ""
                                         << "Phone (home): +33 1 23 45 67 89";
        // The 4.0 URI is kept in the comment with its tel: scheme.
        QTest::newRow("4.0 uri, Poland") << QByteArray("TEL;VALUE=uri;TYPE=\"voice,work\":tel:+48-22-123-45-67")
                                         << "BUSIPHONE"
                                         << ""
                                         << "Phone (work): tel:+48-22-123-45-67";
    }

    void phonesKeepTheirNumber()
    {
        QFETCH(QByteArray, tel);
        QFETCH(QString, column);
        QFETCH(QString, number);
        QFETCH(QString, comment);
        // The card's own NOTE comes before the TEL, so any comment line must follow it after a
        // line break.
        m_folder->writeFile("in.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kowalczyk;Jan;;;\r\nNOTE:Met in Berlin\r\n" +
                                          tel + "\r\nEND:VCARD\r\n");
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("in.vcf"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        const QVariant value = stored(column);
        // A null column reads as an empty string; otherwise the double is printed with no
        // decimals.
        QCOMPARE(value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 0), number);
        QCOMPARE(stored("COMMENTS").toString(),
                 comment.isEmpty() ? QString("Met in Berlin") : "Met in Berlin\n" + comment);
        // The type and the written number are cut back out of the expected comment. For "Phone
        // (work): +49 30 1234567" the type is "work" and the number is "+49 30 1234567".
        const QString kind = comment.section(u'(', 1).section(u')', 0, 0);
        const QString written = comment.section(QStringLiteral("): "), 1);
        // The note names the card by number and name, then the type, the number and the column it
        // could not go into.
        QCOMPARE(report.notes,
                 comment.isEmpty()
                     ? QStringList()
                     : QStringList{QStringLiteral("card 1 (Jan Kowalczyk): the %1 telephone \"%2\" cannot be stored as "
                                                  "the same number in %3, which holds a number of up to ten digits; "
                                                  "kept in the comments.")
                                       .arg(kind, written, column)});
    }

    // What a card holds that no column takes is named in the report, property by property, with its count.
    void propertiesNotImportedAreListed()
    {
        // Five cards: an N-named card with PRODID, ORG, URL and a grouped X-ABADR; a 4.0 card with
        // one known and one unknown X-VARNADESK property; two cards with only FN and ORG; and a
        // card of version 5.0.
        m_folder->writeFile("in.vcf",
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//macOS 13.0//EN\r\nN:Lee;Ann;;;\r\n"
                            "FN:Ann Lee\r\nORG:Acme;\r\nURL:https://acme.example\r\nitem1.ADR;TYPE=HOME:;;1 Elm St;"
                            "Salem;OR;97301;USA\r\nitem1.X-ABADR:us\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Ek;Bo;;;\r\nORG:Acme\r\nURL:https://bo.example\r\n"
                            "X-VARNADESK-XMASCD:1\r\nX-VARNADESK-COLOUR:red\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jo Smith\r\nORG:Acme\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Acme\r\nORG:Acme\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:5.0\r\nORG:Skipped Ltd\r\nURL:https://skipped.example\r\n"
                            "END:VCARD\r\n");
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("in.vcf"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, 4);
        QCOMPARE(report.skipped, QStringList{"card 5 (line 29): vCard version 5.0 is not read."});
        // ORG is counted for cards 1 and 2 only, since cards 3 and 4 take their last name from it;
        // card 3's FN is then left unused, the one FN counted. Names are listed in the order first
        // met.
        QCOMPARE(
            report.notes,
            QStringList{"Not imported: PRODID (1), ORG (2), URL (2), X-ABADR (1), X-VARNADESK-COLOUR (1), FN (1)"});
        QCOMPARE(m_folder->count("Addresses", "LASTNAME = 'Acme' AND FIRSTNAME IS NULL"), 2);
        // X-VARNADESK-XMASCD is read into its own column, so it is not listed.
        QCOMPARE(stored("XMASCD", "LASTNAME = 'Ek'").toInt(), 1);
    }

    // The salutation list's "None" is no honorific: the card names no prefix.
    void noSalutationIsNoPrefix_data()
    {
        // Each row sets SALUTATION and gives the N and FN lines the export must hold, with comma
        // and semicolon inside a part escaped by a backslash.
        QTest::addColumn<QString>("salutation");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("formatted");
        // With no prefix, the fourth N part is empty and FN starts with the first name.
        QTest::newRow("None") << "None" << QByteArray("N:O'Brien\\; Jr;Mary\\, Ann;Q;;")
                              << QByteArray("FN:Mary\\, Ann Q O'Brien\\; Jr");
        // Case does not matter: "none" is no prefix either.
        QTest::newRow("none, as typed") << "none" << QByteArray("N:O'Brien\\; Jr;Mary\\, Ann;Q;;")
                                        << QByteArray("FN:Mary\\, Ann Q O'Brien\\; Jr");
        QTest::newRow("Ms.") << "Ms." << QByteArray("N:O'Brien\\; Jr;Mary\\, Ann;Q;Ms.;")
                             << QByteArray("FN:Ms. Mary\\, Ann Q O'Brien\\; Jr");
    }

    void noSalutationIsNoPrefix()
    {
        QFETCH(QString, salutation);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, formatted);
        addMary({{"SALUTATION", salutation}});
        // Both versions write the same file in turn; each is read and checked before the next
        // overwrites it.
        for (const auto version : {VCardMapping::Version::V30, VCardMapping::Version::V40}) {
            QVERIFY(AddressExchange::exportVCard(connection(), "Friends", m_folder->filePath("out.vcf"), version).ok());
            // Split on LF only, each line keeps its CR, hence the '\r' added to the expected
            // lines.
            const QList<QByteArray> lines = m_folder->readFile("out.vcf").split('\n');
            QVERIFY2(lines.contains(name + '\r'), lines.join().constData());
            QVERIFY2(lines.contains(formatted + '\r'), lines.join().constData());
        }
    }

    // A file that cannot be read is refused whole, with a message, and nothing is written.
    void hostileFilesChangeNothing_data()
    {
        // Each row gives a file and a text the import's error must contain.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // A card that would import alone, put ahead of each fault to show it is not kept.
        const QByteArray good = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Good;Card;;;\r\nEND:VCARD\r\n";
        // The bad line is the eighth: four lines of the good card, then BEGIN, VERSION and N.
        QTest::newRow("malformed line")
            << good + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bad;Card\r\nthis is no property\r\nEND:VCARD\r\n"
            << "Line 8 is not a vCard property";
        QTest::newRow("no end") << good + "BEGIN:VCARD\r\nN:Open;Card\r\n"
                                << "Line 5 begins a card that has no END:VCARD";
        QTest::newRow("outside a card") << "NOTE:hello\r\n" + good << "Line 1 lies outside a card";
        // The length 18 is passed because the bytes hold a zero, which would end the literal
        // early: 13 bytes of the BEGIN line and five binary bytes.
        QTest::newRow("binary junk") << QByteArray("BEGIN:VCARD\r\n\x00\x01\x02\xff\xfe", 18) << "holds binary data";
        QTest::newRow("huge line") << good + "BEGIN:VCARD\r\nN:Big;Note\r\nNOTE:" + QByteArray(11 * 1024 * 1024, 'a') +
                                          "\r\nEND:VCARD\r\n"
                                   << "Line 7 is longer than 10 MB";
        // Four picture header bytes and 50 MiB of filler in base64, then folded below into lines
        // of 74 characters.
        const QByteArray encoded =
            QByteArray(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(50 * 1024 * 1024, 'x')).toBase64();
        QByteArray photo;
        // Each 74 characters grow to 77 with CR LF and the folding blank; 78/74 reserves a little
        // more, so the loop does not reallocate.
        photo.reserve(encoded.size() * 78 / 74);
        for (qsizetype at = 0; at < encoded.size(); at += 74) {
            photo += encoded.mid(at, 74) + "\r\n ";
        }
        QTest::newRow("50 MB photo") << good + "BEGIN:VCARD\r\nN:Big;Photo\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + photo +
                                            "\r\nEND:VCARD\r\n"
                                     << "Line 7 is longer than 10 MB";
        // A card is read whole before it is stored: one of any size would be held whole.
        QTest::newRow("card of too many lines")
            << good + "BEGIN:VCARD\r\nN:Many;Lines\r\n" + QByteArray("X-LINE:x\r\n").repeated(10000) + "END:VCARD\r\n"
            << "Line 5 begins a card of more than 10000 lines";
        // The card above has its N line and 10000 X-LINE lines, one past the 10000-line limit.
        // This one has four NOTE lines of 6 MiB each, each under the line limit, but together over
        // 20 MB.
        QTest::newRow("card too long")
            << good + "BEGIN:VCARD\r\nN:Long;Card\r\n" +
                   QByteArray("NOTE:" + QByteArray(6 * 1024 * 1024, 'a') + "\r\n").repeated(4) + "END:VCARD\r\n"
            << "Line 5 begins a card longer than 20 MB";
        // A VCALENDAR holds no card, so the file is refused as a whole.
        QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n") << "this is not a vCard file";
        QTest::newRow("empty") << QByteArray() << "holds no card";
        // Cards read and stored before the fault, a picture among them, are taken back with the rest.
        const QByteArray picture = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Face;Ann;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:" +
                                   QByteArray(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'x')).toBase64() +
                                   "\r\nEND:VCARD\r\n";
        // Enough 53-byte good cards to fill about 2 MiB: 2097152 / 53 gives 39568 cards.
        const int cards = 2 * 1024 * 1024 / int(good.size());
        const QByteArray many = picture + good.repeated(cards);
        const int next = 5 + 4 * cards + 1;
        QTest::newRow("malformed line after 2 MB of cards")
            << many + "BEGIN:VCARD\r\nN:Bad;Card\r\nthis is no property\r\nEND:VCARD\r\n"
            << QStringLiteral("Line %1 is not a vCard property").arg(next + 2);
        QTest::newRow("no end after 2 MB of cards")
            << many + "BEGIN:VCARD\r\nN:Open;Card\r\n"
            << QStringLiteral("Line %1 begins a card that has no END").arg(next);
    }

    void hostileFilesChangeNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        m_folder->writeFile("bad.vcf", file);
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("bad.vcf"));
        QVERIFY(!report.ok());
        // The text is matched with contains, so the message may carry more around it.
        QVERIFY2(report.error.contains(message), qPrintable(report.error));
        // Nothing stays in the book: not the good cards before the fault, nor any saved picture.
        QCOMPARE(addresses(), 0);
        // The Pictures folder, where imports save card photos, must not be left behind.
        QVERIFY(!QDir(m_folder->filePath("Pictures")).exists());
    }

    // The file is read a piece at a time: a line end or a fold split between two pieces joins as it would in one.
    void foldAcrossReadPiecesJoins_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("fold");
        QTest::addColumn<int>("into"); // how far into the fold's line end the first piece ends
        // With CR LF and into 1, the first piece ends after CR, so the LF begins the next piece
        // and must still pair with it.
        QTest::newRow("CR LF, between CR and LF") << QByteArray("\r\n") << QByteArray(" ") << 1;
        QTest::newRow("CR LF, before the blank") << QByteArray("\r\n") << QByteArray(" ") << 2;
        QTest::newRow("CR LF, after the blank") << QByteArray("\r\n") << QByteArray(" ") << 3;
        QTest::newRow("LF, before the blank") << QByteArray("\n") << QByteArray(" ") << 1;
        // A lone CR ends the line and a tab folds it.
        QTest::newRow("CR, before the blank") << QByteArray("\r") << QByteArray("\t") << 1;
        // With no fold the note is quoted-printable ending in "=", and into 0 cuts the piece right
        // after the "=".
        QTest::newRow("2.1 soft line break, after the =") << QByteArray("\r\n") << QByteArray() << 0;
        QTest::newRow("2.1 soft line break, between CR and LF") << QByteArray("\r\n") << QByteArray() << 1;
    }

    void foldAcrossReadPiecesJoins()
    {
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, fold);
        QFETCH(int, into);
        constexpr qsizetype kPiece = 1024 * 1024; // what the file is read by
        // Wraps lines in BEGIN and END, joined by the row's line end.
        const auto card = [&lineEnd](const QByteArrayList& lines) -> QByteArray {
            return "BEGIN:VCARD" + lineEnd + lines.join(lineEnd) + lineEnd + "END:VCARD" + lineEnd;
        };
        // Either way the halves must join into "first summary": the fold drops the line end and
        // one blank, the soft line break drops the "=" and the line end.
        const QByteArray note = fold.isEmpty() ? "NOTE;ENCODING=QUOTED-PRINTABLE:first sum=" : "NOTE:first sum";
        const QByteArray folded = card({"VERSION:3.0", "N:Folded;Bo;;;", note + lineEnd + fold + "mary"});
        // The padding card with an empty X-PAD, used only to measure its size.
        const QByteArray head = card({"VERSION:3.0", "N:Pad;Ann;;;", "X-PAD:"});
        // Padding makes the note end exactly INTO bytes before the 1 MiB boundary: head size plus
        // padding is the padded card's size, and the note ends at indexOf(note) plus its size
        // within the folded card.
        const qsizetype padding = kPiece - head.size() - (folded.indexOf(note) + note.size() + into);
        const QByteArray file = card({"VERSION:3.0", "N:Pad;Ann;;;", "X-PAD:" + QByteArray(padding, 'x')}) + folded;
        // Checks the arithmetic: the piece ends INTO bytes after the note's end.
        QCOMPARE(file.indexOf(note) + note.size() + into, kPiece);
        m_folder->writeFile("in.vcf", file);
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("in.vcf"));
        QVERIFY2(report.ok(), qPrintable(report.error));
        // Both the padding card and the folded card are written.
        QCOMPARE(report.written, 2);
        QCOMPARE(stored("COMMENTS", "LASTNAME = 'Folded'").toString(), "first summary");
        QCOMPARE(stored("FIRSTNAME", "LASTNAME = 'Folded'").toString(), "Bo");
    }

    // A file read in blocks of any size imports as one read whole: cards, CR LF pairs, folds, 2.1 soft line breaks
    // and letters of two to four bytes cut anywhere by a block's end, and a last line without its line end. A fault
    // found after many blocks takes back every card stored before it, and the book keeps what it held.
    void cardsCutAnywhereImportWhole_data()
    {
        // Each row sets the block size passed to the import and whether the file ends in an
        // unclosed card.
        QTest::addColumn<int>("blockBytes");
        QTest::addColumn<bool>("broken");
        // Tiny odd sizes cut multi-byte letters, CR LF pairs and folds at many places; the last
        // size is the importer's own block size.
        for (const int size : {1, 2, 3, 5, 7, 64, int(ExchangeFile::kBlockBytes)}) {
            QTest::addRow("blocks of %d", size) << size << false;
        }
        for (const int size : {1, 7}) {
            QTest::addRow("blocks of %d, unreadable end", size) << size << true;
        }
    }

    void cardsCutAnywhereImportWhole()
    {
        QFETCH(int, blockBytes);
        QFETCH(bool, broken);
        // An address already in the book, which must be all that remains if the import fails.
        m_folder->addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Held"}, {"FIRSTNAME", "Already"}});
        const QString before = storedAddresses();
        // The first card uses CR LF and a folded note with an escaped line break and letters of
        // two, three and four bytes. The second uses LF, then a lone CR after N, then a
        // quoted-printable soft line break, and it ends without a line end.
        QByteArray file = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Jörg;;;\r\nEMAIL:joerg@example.com\r\n"
                          "ADR;TYPE=home:;;12 Main St;Zürich;;8001;CH\r\nTEL;TYPE=home:555-1234\r\n"
                          "NOTE:first line\\nsecond 😀 li\r\n ne € end\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\nVERSION:2.1\nN:Lee;Ann\r"
                          "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:caf=C3=A9 so=\r\nft\r\nEND:VCARD";
        if (broken) {
            file = QByteArray(file + "\r\n").repeated(20) + "BEGIN:VCARD\r\nN:Open;Card\r\n";
        }
        m_folder->writeFile("in.vcf", file);
        // Duplicates are added, and the block size reaches the reader through the last argument.
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("in.vcf"),
                                         AddressExchange::Duplicates::Add, {}, qint64(blockBytes));
        if (broken) {
            QVERIFY2(report.error.contains("Line 301 begins a card that has no END:VCARD"), qPrintable(report.error));
            // The forty cards read before the fault are taken back, and the held address is
            // unchanged.
            QCOMPARE(storedAddresses(), before);
            return;
        }
        QVERIFY2(report.ok(), qPrintable(report.error));
        // The escaped line break shows as "/", the fold joins "li" and "ne", and the soft line
        // break joins "so" and "ft"; Ann has no e-mail, city or phone.
        QCOMPARE(storedAddresses(), before + " # Jörg|Müller|joerg@example.com|Zürich|5551234|first line/second 😀 "
                                             "line € end # Ann|Lee||||café soft");
    }

    // A card with nothing to name the address by is skipped and reported; the others are written.
    void namelessCardIsSkippedAndReported()
    {
        m_folder->writeFile("in.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:One;Ann;;;\nEND:VCARD\n"
                                      "BEGIN:VCARD\nVERSION:3.0\nEMAIL:nobody@example.com\nEND:VCARD\n"
                                      "BEGIN:VCARD\nVERSION:3.0\nN:Two;Bo;;;\nEND:VCARD\n");
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("in.vcf"));
        QVERIFY(report.ok());
        QCOMPARE(report.written, 2);
        // A skipped card with no name to show is named by its number and first line.
        QCOMPARE(report.skipped, QStringList{"card 2 (line 5) has no name."});
        QCOMPARE(m_folder->count("Addresses", "LASTNAME IN ('One', 'Two')"), 2);
    }

    // The picture is embedded on export and saved beside the database on import, byte for byte.
    void pictureTravelsInsideTheCard_data() { exportReadByVobject_data(); }

    void pictureTravelsInsideTheCard()
    {
        QFETCH(int, version);
        // Four header bytes and 5000 filler bytes; the script checks the size and those first four
        // bytes.
        const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, '\x42');
        m_folder->writeFile("face.jpg", jpeg);
        addMary({{"PicturePath", m_folder->filePath("face.jpg")}});
        const QString path = m_folder->filePath("out.vcf");
        QVERIFY(AddressExchange::exportVCard(connection(), "Friends", path, VCardMapping::Version(version)).ok());
        const QJsonDocument read = runPython(QStringLiteral(R"(
import sys, json, base64, re, vobject
text = open(sys.argv[1], encoding='utf-8', newline='').read()
card = next(vobject.readComponents(text))
v = card.photo.value
if isinstance(v, str):  # vobject cuts a 4.0 data: URI at its comma, so that line is unfolded by hand
    line = [l for l in re.sub(r'\r\n[ \t]', '', text).split('\r\n') if l.startswith('PHOTO:data:')][0]
    v = base64.b64decode(line.split(',', 1)[1])
print(json.dumps({'size': len(v), 'head': v[:4].hex()}))
)"),
                                             {path});
        QCOMPARE(read.object()["size"].toInt(), jpeg.size());
        QCOMPARE(read.object()["head"].toString(), "ffd8ffe0");
        // Imported into Copy, which saves the picture and stores its path.
        QVERIFY(AddressExchange::importVCard(connection(), "Copy", path).ok());
        const QString saved = stored("PicturePath", "ADBOOKID = 'Copy'").toString();
        // Saved in the Pictures folder inside the test folder, beside the database.
        QCOMPARE(QFileInfo(saved).absolutePath(), QDir(m_folder->filePath("Pictures")).absolutePath());
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file holds the same bytes as face.jpg.
        QCOMPARE(file.readAll(), jpeg);
    }

    // Importing into a book that does not exist, or a file that is missing, says so and writes nothing.
    void missingBookOrFileWritesNothing()
    {
        m_folder->writeFile("in.vcf", "BEGIN:VCARD\nN:One;Ann;;;\nEND:VCARD\n");
        // The book name holds an apostrophe; the message quotes it as given.
        ExchangeReport report = AddressExchange::importVCard(connection(), "Nobody's", m_folder->filePath("in.vcf"));
        QCOMPARE(report.error, "There is no address book named \"Nobody's\".");
        // A missing file fails too, and neither call stores an address.
        report = AddressExchange::importVCard(connection(), "Friends", m_folder->filePath("none.vcf"));
        QVERIFY2(report.error.contains("cannot be found"), qPrintable(report.error));
        QCOMPARE(addresses(), 0);
    }

    // An export that fails leaves the file that was there as it was.
    void failedExportKeepsThePreviousFile()
    {
        m_folder->writeFile("out.vcf", "previous");
        // Exporting a book that does not exist fails.
        const ExchangeReport report = AddressExchange::exportVCard(
            connection(), "Nobody", m_folder->filePath("out.vcf"), VCardMapping::Version::V30);
        QVERIFY(!report.ok());
        // The failed export left the existing file untouched.
        QCOMPARE(m_folder->readFile("out.vcf"), QByteArray("previous"));
    }

    // The same file imported twice: every card is added again, unless the cards the book already holds are skipped,
    // each named in the report.
    void importingTwiceSkipsWhatTheBookHolds_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("people");
        QTest::addColumn<QStringList>("already");
        // Each person shows first and last name and first e-mail, with "-" for none, since Bo has
        // no e-mail; "|" separates people.
        const QString once = "Ann Lee ann@example.com|Bo Ek -";
        QTest::newRow("added again") << false << once + '|' + once << QStringList();
        // Both cards match what the first import stored, so both are named as already held and
        // none is written.
        QTest::newRow("skipped") << true << once << QStringList{"card 1 (Ann Lee)", "card 2 (Bo Ek)"};
    }

    void importingTwiceSkipsWhatTheBookHolds()
    {
        QFETCH(bool, skip);
        QFETCH(QString, people);
        QFETCH(QStringList, already);
        m_folder->writeFile("in.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nEMAIL:ann@example.com\nEND:VCARD\n"
                                      "BEGIN:VCARD\nVERSION:3.0\nN:Ek;Bo;;;\nTEL;TYPE=CELL:555-610-2004\nEND:VCARD\n");
        const QString path = m_folder->filePath("in.vcf");
        const auto duplicates = skip ? AddressExchange::Duplicates::Skip : AddressExchange::Duplicates::Add;
        // The first import fills the empty book; only the second can meet duplicates.
        QVERIFY(AddressExchange::importVCard(connection(), "Friends", path, duplicates).ok());
        const ExchangeReport report = AddressExchange::importVCard(connection(), "Friends", path, duplicates);
        QVERIFY2(report.ok(), qPrintable(report.error));
        // Two cards, less those found already held.
        QCOMPARE(report.written, 2 - int(already.size()));
        QCOMPARE(report.already, already);
        // Every address in the database in insert order; with Add the two people appear twice.
        QCOMPARE(m_folder
                     ->scalar("SELECT group_concat(person, '|') FROM (SELECT FIRSTNAME || ' ' || LASTNAME || ' ' || "
                              "IFNULL(ADEMAIL1, '-') AS person FROM Addresses ORDER BY ID)")
                     .toString(),
                 people);
    }

    // A book's own export, read back into it, finds every address already there: the card carries the values
    // as they are stored.
    void ownExportIsFoundInTheBook()
    {
        addMary();
        const QString path = m_folder->filePath("out.vcf");
        QVERIFY(AddressExchange::exportVCard(connection(), "Friends", path, VCardMapping::Version::V40).ok());
        const ExchangeReport report =
            AddressExchange::importVCard(connection(), "Friends", path, AddressExchange::Duplicates::Skip);
        QVERIFY2(report.ok(), qPrintable(report.error));
        // The card is named by first and last name as stored, comma and semicolon intact.
        QCOMPARE(report.already, QStringList{"card 1 (Mary, Ann O'Brien; Jr)"});
        // The one address was found, so none was added.
        QCOMPARE(addresses(), 1);
    }
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestVCardExchange)
#include "tst_vcard_exchange.moc"
