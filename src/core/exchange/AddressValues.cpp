/*
 * Keeps an address's values in fixed slots, one for each exchanged column and one for the book,
 * found by name through indexOf. It also turns the phone numbers, ZIP codes and dates written in
 * files into the forms those columns take. ExchangePhone::read splits an extension marker and its
 * digits off the end of a phone number and keeps the main number only when it is plain digits and
 * punctuation. A number is given only when reading it back yields the same digits. Reading::fits
 * and store decide whether a reading goes into a column, and otherwise commentLine and keptNote
 * keep the text in the comments.
 */
#include "core/exchange/AddressValues.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The exchanged columns and the book, in the order AddressValues holds them.
const QStringList& heldColumns()
{
    // ADBOOKID goes last, which is the same order as the columns AddressTable::forEach selects.
    static const QStringList columns = AddressColumns::exchanged() + QStringList{QStringLiteral("ADBOOKID")};
    return columns;
}

} // namespace

int AddressValues::indexOf(const QString& column)
{
    // A few dozen short names: comparing them is quicker than hashing the one looked for, the more so when
    // their sizes and last letters, which tell most apart, are compared first.
    if (column.isEmpty()) {
        // back() needs a non-empty string, so the empty name is refused first.
        return -1;
    }
    const QStringList& columns = heldColumns();
    // An unknown name falls through to -1.
    for (int index = 0; index < kColumns; ++index) {
        const QString& held = columns[index];
        if (held.size() == column.size() && held.back() == column.back() && held == column) {
            return index;
        }
    }
    return -1;
}

QVariant AddressValues::value(const QString& column) const
{
    const int index = indexOf(column);
    // An unknown column reads as an invalid value.
    return index < 0 ? QVariant() : m_values[size_t(index)];
}

bool AddressValues::contains(const QString& column) const
{
    const int index = indexOf(column);
    // A slot holding an invalid value counts as absent.
    return index >= 0 && m_values[size_t(index)].isValid();
}

void AddressValues::insert(const QString& column, const QVariant& value)
{
    const int index = indexOf(column);
    // A value for an unknown column is dropped without notice.
    if (index >= 0) {
        m_values[size_t(index)] = value;
    }
}

void AddressValues::appendLines(const QString& column, const QStringList& lines)
{
    if (lines.isEmpty()) {
        return;
    }
    // With COMMENTS "Met at fair" and the line "Phone (home): 555", the result is "Met at
    // fair\nPhone (home): 555".
    const QString text = value(column).toString();
    insert(column, text.isEmpty() ? lines.join(u'\n') : text + u'\n' + lines.join(u'\n'));
}

namespace AddressColumns {

const QStringList& exchanged()
{
    // This order fixes the slot indexes and the order of the insert's parameters.
    static const QStringList columns{
        QStringLiteral("LASTNAME"),   QStringLiteral("FIRSTNAME"),  QStringLiteral("MIDDLENAME"),
        QStringLiteral("ADDRESS1"),   QStringLiteral("ADDRESS2"),   QStringLiteral("CITY"),
        QStringLiteral("STATE"),      QStringLiteral("COUNTRY"),    QStringLiteral("ZIP"),
        QStringLiteral("ZIPEXT"),     QStringLiteral("HOMEPHONE"),  QStringLiteral("BUSIPHONE"),
        QStringLiteral("BUSPHNEEXT"), QStringLiteral("FAXNO"),      QStringLiteral("CARPHONE"),
        QStringLiteral("BRTHCD"),     QStringLiteral("BRTHGF"),     QStringLiteral("XMASCD"),
        QStringLiteral("XMASGF"),     QStringLiteral("BIRTHDATE"),  QStringLiteral("ADTYPE"),
        QStringLiteral("SUBTYPE"),    QStringLiteral("SALUTATION"), QStringLiteral("ADEMAIL1"),
        QStringLiteral("ADEMAIL2"),   QStringLiteral("COMMENTS"),   QStringLiteral("PicturePath"),
    };
    return columns;
}

const QStringList& phones()
{
    // The order decides which phone forms a duplicate key.
    static const QStringList columns{QStringLiteral("HOMEPHONE"), QStringLiteral("BUSIPHONE"),
                                     QStringLiteral("BUSPHNEEXT"), QStringLiteral("FAXNO"), QStringLiteral("CARPHONE")};
    return columns;
}

const QStringList& flags()
{
    static const QStringList columns{QStringLiteral("BRTHCD"), QStringLiteral("BRTHGF"), QStringLiteral("XMASCD"),
                                     QStringLiteral("XMASGF")};
    return columns;
}

} // namespace AddressColumns

namespace ExchangePhone {

namespace {

constexpr int kMostDigits = 10; // what a phone column holds
const QString kBusinessPhone = QStringLiteral("BUSIPHONE");
const QString kExtension = QStringLiteral("BUSPHNEEXT");

QString digitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // Digits of any script are written as ASCII '0' to '9' through their digit value.
            digits += QChar(u'0' + c.digitValue());
        }
    }
    return digits;
}

// Where an extension marker ("ext", "ext.", "x", "#", ";ext=") ends just before AT, the marker's start;
// -1 when there is none.
qsizetype extensionMarker(QStringView text, qsizetype at)
{
    // Blanks between the marker and the digits are skipped, so in "555-1234 ext 12" the search
    // starts just after "ext".
    while (at > 0 && text[at - 1].isSpace()) {
        --at;
    }
    const auto endsWith = [&](QStringView marker) {
        if (at < marker.size() ||
            text.mid(at - marker.size(), marker.size()).compare(marker, Qt::CaseInsensitive) != 0) {
            return false;
        }
        const qsizetype start = at - marker.size();
        // A marker directly after a letter does not count, so the "x" at the end of "fax" is no
        // marker; ";ext=" counts after anything.
        return start == 0 || !text[start - 1].isLetter() || marker.front() == u';';
    };
    for (const QStringView marker : {u";ext=", u"ext.", u"ext", u"x", u"#"}) {
        if (endsWith(marker)) {
            return at - marker.size();
        }
    }
    return -1;
}

// Digits, blanks and the punctuation of a written number, with "+" only before the first digit: anything
// else (letters, a second number) means its digits alone are not the number.
bool isPlainNumber(QStringView number)
{
    // "(555) 123-4567" and "+1 555.123.4567" pass; "555-1234 or 555-9999" fails on its letters.
    bool digitSeen = false;
    for (const QChar c : number) {
        if (c.isDigit()) {
            digitSeen = true;
        } else if (!(c.isSpace() || c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u'/' ||
                     (c == u'+' && !digitSeen))) {
            return false;
        }
    }
    return true;
}

// The number a phone column stores for DIGITS, when reading it back gives those digits again.
QVariant unchangedNumber(const QString& digits)
{
    // A leading zero would be lost in a double ("0123" reads back as 123), so such digits are
    // refused, but a lone "0" is kept; more than ten digits, or none, are refused as well.
    if (digits.isEmpty() || digits.size() > kMostDigits || (digits.size() > 1 && digits.front() == u'0')) {
        return {};
    }
    return digits.toDouble();
}

// The national digits of a number written with the country code +1, or with a leading 1 before ten digits;
// DIGITS themselves for another number without a country code; empty for one with another country code.
QString nationalDigits(QStringView number, const QString& digits)
{
    // "+1 555 123 4567" has the digits 15551234567, eleven of them starting with 1, which gives
    // 5551234567.
    if (digits.size() == kMostDigits + 1 && digits.front() == u'1') {
        return digits.mid(1);
    }
    // A "+" with any other count of digits, as in "+44 20 7946 0000", gives empty, so no number is
    // stored.
    return number.contains(u'+') ? QString() : digits;
}

} // namespace

bool Reading::fits(const QString& column, const AddressValues& values) const
{
    // An unusable main number never fits.
    if (!number.isValid()) {
        return false;
    }
    // An extension fits only in BUSIPHONE, only when it is a storable number and only when the
    // extension slot is still empty.
    return extension.isEmpty() ||
           (column == kBusinessPhone && extensionNumber.isValid() && !values.contains(kExtension));
}

void Reading::store(const QString& column, AddressValues& values) const
{
    values.insert(column, number);
    if (!extension.isEmpty()) {
        values.insert(kExtension, extensionNumber);
    }
}

Reading read(const QString& text)
{
    Reading reading;
    QStringView number = QStringView(text).trimmed();
    // Only the "tel:" prefix is removed, in any letter case.
    if (number.startsWith(u"tel:", Qt::CaseInsensitive)) {
        number = number.mid(4);
    }
    // Walks back over the trailing digits; in "555-1234 x12" it stops at the "12".
    qsizetype digitsFrom = number.size();
    while (digitsFrom > 0 && number[digitsFrom - 1].isDigit()) {
        --digitsFrom;
    }
    // Text without trailing digits has no extension to look for.
    const qsizetype marker = digitsFrom < number.size() ? extensionMarker(number, digitsFrom) : -1;
    if (marker >= 0) {
        // In the example, the extension is "12" and the number is left as "555-1234 ".
        reading.extension = digitsOf(number.mid(digitsFrom));
        reading.extensionNumber = unchangedNumber(reading.extension);
        number = number.left(marker);
    }
    const QString digits = digitsOf(number);
    // Set even when the number cannot be stored, so that a text with digits is kept apart from one
    // with none.
    reading.hasDigits = !digits.isEmpty() || !reading.extension.isEmpty();
    // A number that is not plain leaves the reading's number invalid, so fits() is false.
    if (isPlainNumber(number)) {
        reading.number = unchangedNumber(nationalDigits(number, digits));
    }
    return reading;
}

QString kindOf(const QString& column)
{
    static const QHash<QString, QString> kinds{{QStringLiteral("HOMEPHONE"), QStringLiteral("home")},
                                               {QStringLiteral("BUSIPHONE"), QStringLiteral("work")},
                                               {QStringLiteral("BUSPHNEEXT"), QStringLiteral("work extension")},
                                               {QStringLiteral("FAXNO"), QStringLiteral("fax")},
                                               {QStringLiteral("CARPHONE"), QStringLiteral("cell")}};
    // A column without a kind is named as it stands.
    return kinds.value(column, column);
}

QString commentLine(const QString& column, const QString& text)
{
    return QStringLiteral("Phone (%1): %2").arg(kindOf(column), text);
}

QString keptNote(const QString& label, const QString& column, const QString& text)
{
    return QStringLiteral("%1: the %2 telephone \"%3\" cannot be stored as the same number in %4, which holds a "
                          "number of up to ten digits; kept in the comments.")
        .arg(label, kindOf(column), text, column);
}

QString digits(const QVariant& number)
{
    if (!number.isValid() || number.isNull()) {
        return {};
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Negative or non-finite values give no digits.
    if (!ok || !std::isfinite(value) || value < 0) {
        return {};
    }
    // Printed with no decimals and no exponent, so 5551234567.0 gives "5551234567".
    return QString::number(value, 'f', 0);
}

} // namespace ExchangePhone

namespace ExchangeZip {

void place(AddressValues& values, const QString& code)
{
    const QString trimmed = code.trimmed();
    // Dashes count as allowed characters here; the check that follows demands exactly one dash, at
    // index 5.
    const bool allDigits =
        std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit() || c == u'-'; });
    // "12345-6789" gives a ZIP of "12345" and a ZIPEXT of "6789"; "12345-678" fails the length
    // check and goes into ZIP whole.
    const bool plusFour = trimmed.size() == 10 && trimmed[5] == u'-' && allDigits && trimmed.count(u'-') == 1;
    const QString zip = plusFour ? trimmed.left(5) : trimmed;
    // An empty code leaves ZIP as it was.
    if (!zip.isEmpty()) {
        values.insert(QStringLiteral("ZIP"), zip);
    }
    if (plusFour) {
        values.insert(QStringLiteral("ZIPEXT"), trimmed.mid(6));
    }
}

} // namespace ExchangeZip

namespace ExchangeDate {

QDate parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Any time after a 'T' is dropped, so "1980-05-17T08:00:00" is read as "1980-05-17".
    const QString day = trimmed.section(u'T', 0, 0);
    const QDate iso = QDate::fromString(day, Qt::ISODate); // the common form, read without a pattern
    if (iso.isValid()) {
        return iso;
    }
    if (day.size() == 8 && std::all_of(day.begin(), day.end(), [](QChar c) { return c.isDigit(); })) {
        // "19800517" gives 17 May 1980; impossible digits such as "19801345" return an invalid
        // date without trying the later formats.
        return QDate(day.left(4).toInt(), day.mid(4, 2).toInt(), day.mid(6, 2).toInt());
    }
    // "5/6/1980" is read month first, as 6 May; "17.5.1980" is read day first, as 17 May.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"), QStringLiteral("M/d/yyyy"),
                                  QStringLiteral("d.M.yyyy")}) {
        const QDate date = QDate::fromString(day, format);
        if (date.isValid()) {
            return date;
        }
    }
    // Text that matches none of the formats gives an invalid date.
    return {};
}

} // namespace ExchangeDate
