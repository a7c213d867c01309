/*
 * Maps the fields of a CSV file onto the columns of Addresses for import, and turns an address
 * back into CSV fields for export. columnsFor reduces each header to a key and looks it up in an
 * alias table, or marks "Phone N - Value" headers as typed phones. Fields finds, once per file,
 * the type field of each typed phone. toAddress then walks a record's fields and hands each to
 * place(), which converts the text to what its column keeps, notes dropped values and keeps
 * telephones a phone column would change as comment lines. The first value for a column wins; a
 * later field for the same column is counted as not imported.
 */
#include "core/exchange/CsvMapping.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace CsvMapping {

namespace {

// The marker columnsFor puts in place of a column for a typed phone field; toAddress replaces it
// per row with the column its type field names.
const QString kTypedPhone = QStringLiteral("*PHONE");

// A header without letter case, blanks or punctuation: "E-mail Address" is "emailaddress".
QString normalized(const QString& header)
{
    // Only letters and digits survive, lowered, so "Phone 1 - Value" becomes "phone1value", which
    // the typed-phone patterns below match.
    QString key;
    for (const QChar c : header) {
        if (c.isLetterOrNumber()) {
            key += c.toLower();
        }
    }
    return key;
}

const QHash<QString, QString>& aliases()
{
    // Built on the first call only; a static local is initialised once, even with several threads.
    static const QHash<QString, QString> table = [] {
        const QList<QPair<QString, QStringList>> names{
            {QStringLiteral("LASTNAME"), {"lastname", "familyname", "surname", "last"}},
            {QStringLiteral("FIRSTNAME"), {"firstname", "givenname", "first", "forename"}},
            {QStringLiteral("MIDDLENAME"), {"middlename", "additionalname", "middle"}},
            {QStringLiteral("SALUTATION"), {"salutation", "title", "nameprefix", "prefix"}},
            {QStringLiteral("ADDRESS1"),
             {"address1", "street", "homestreet", "homeaddress", "streetaddress", "address1street", "addressline1",
              "address"}},
            {QStringLiteral("ADDRESS2"),
             {"address2", "homestreet2", "homeaddress2", "address1extendedaddress", "addressline2", "extendedaddress"}},
            {QStringLiteral("CITY"), {"city", "homecity", "address1city", "locality", "town"}},
            {QStringLiteral("STATE"), {"state", "homestate", "address1region", "region", "province"}},
            {QStringLiteral("ZIP"),
             {"zip", "zipcode", "postalcode", "postcode", "homepostalcode", "homezipcode", "address1postalcode"}},
            {QStringLiteral("ZIPEXT"), {"zipext"}},
            {QStringLiteral("COUNTRY"),
             {"country", "homecountry", "homecountryregion", "address1country", "countryregion"}},
            {QStringLiteral("HOMEPHONE"), {"homephone", "phone", "telephone", "home"}},
            {QStringLiteral("BUSIPHONE"), {"busiphone", "businessphone", "workphone", "officephone", "business"}},
            {QStringLiteral("BUSPHNEEXT"), {"busphneext", "extension"}},
            {QStringLiteral("FAXNO"), {"faxno", "fax", "businessfax", "homefax", "faxnumber"}},
            {QStringLiteral("CARPHONE"), {"carphone", "mobilephone", "mobile", "cellphone", "cell", "mobilenumber"}},
            {QStringLiteral("ADEMAIL1"),
             {"ademail1", "email", "emailaddress", "primaryemail", "email1value", "email1"}},
            {QStringLiteral("ADEMAIL2"), {"ademail2", "email2address", "secondaryemail", "email2value", "email2"}},
            {QStringLiteral("BIRTHDATE"), {"birthdate", "birthday", "dateofbirth"}},
            {QStringLiteral("COMMENTS"), {"comments", "notes", "note"}},
        };
        QHash<QString, QString> byName;
        for (const auto& [column, words] : names) {
            for (const QString& word : words) {
                byName.insert(word, column);
            }
        }
        // The exchanged columns' own names go in last, so where one of them normalises to the same
        // key as an alias, the column named that way wins.
        for (const QString& column : AddressColumns::exchanged()) {
            byName.insert(normalized(column), column);
        }
        return byName;
    }();
    return table;
}

bool isTypedPhone(const QString& key)
{
    // Anchored at both ends, so "phone1value" and "phone12value" match but "homephone1value" does
    // not.
    static const QRegularExpression pattern(QStringLiteral("^phone\\d+value$"));
    return pattern.match(key).hasMatch();
}

// The order of tests decides mixed types: "Work Fax" holds no "mobile" or "cell", so it is FAXNO
// before "work" is looked at. "Mobile Fax" is CARPHONE. An empty or unknown type, as when no type
// field exists, is HOMEPHONE.
QString phoneColumnOfType(const QString& type)
{
    const QString word = type.toLower();
    if (word.contains(u"mobile") || word.contains(u"cell")) {
        return QStringLiteral("CARPHONE");
    }
    if (word.contains(u"fax")) {
        return QStringLiteral("FAXNO");
    }
    return word.contains(u"work") || word.contains(u"business") ? QStringLiteral("BUSIPHONE")
                                                                : QStringLiteral("HOMEPHONE");
}

// Returns the flag and sets OK; for text like "maybe" OK is false and the false result means
// nothing. "-1" counts as yes, as some programs write true.
bool flagValue(const QString& text, bool& ok)
{
    const QString word = text.trimmed().toLower();
    ok = true;
    if (word == u"1" || word == u"-1" || word == u"true" || word == u"yes" || word == u"x") {
        return true;
    }
    ok = word.isEmpty() || word == u"0" || word == u"false" || word == u"no";
    return false;
}

// Puts a telephone into COLUMN when the column keeps it as the same number, or else as written in a line of
// the comments (KEPT).
void placePhone(AddressValues& values, const QString& column, const QString& text, const QString& label,
                QStringList& notes, QStringList& kept)
{
    // Three outcomes: no digit at all drops the text with a note; a number the column keeps
    // unchanged is stored; anything else becomes a comment line plus a report note.
    const ExchangePhone::Reading reading = ExchangePhone::read(text);
    if (!reading.hasDigits) {
        notes << QStringLiteral("%1: %2 \"%3\" holds no number; dropped.").arg(label, column, text);
    } else if (reading.fits(column, values)) {
        reading.store(column, values);
    } else {
        kept << ExchangePhone::commentLine(column, text);
        notes << ExchangePhone::keptNote(label, column, text);
    }
}

// Puts TEXT into COLUMN as the kind of value the column keeps; a value that cannot be read is noted. False when
// the column already holds a value, so that TEXT is not imported.
bool place(AddressValues& values, const QString& column, const QString& text, const QString& label, QStringList& notes,
           QStringList& kept)
{
    // A blank field counts as taken without claiming its column, so a later field with a value can
    // still fill it.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return true;
    }
    // The first non-blank value wins; returning false lets toAddress count this field as not
    // imported.
    if (values.contains(column)) {
        return false;
    }
    if (AddressColumns::phones().contains(column)) {
        placePhone(values, column, trimmed, label, notes, kept);
    } else if (AddressColumns::flags().contains(column)) {
        bool ok = false;
        const bool flag = flagValue(trimmed, ok);
        if (!ok) {
            notes << QStringLiteral("%1: %2 \"%3\" is not yes or no; dropped.").arg(label, column, trimmed);
            // An unreadable flag is noted and still counts as taken, so it is not counted again as
            // not imported; the birthday below works the same way.
            return true;
        }
        values.insert(column, flag);
    } else if (column == u"ZIP") {
        // The code may also fill ZIPEXT when it carries its four-digit extension.
        ExchangeZip::place(values, trimmed);
    } else if (column == u"BIRTHDATE") {
        const QDate date = ExchangeDate::parse(trimmed);
        if (!date.isValid()) {
            notes << QStringLiteral("%1: the birthday \"%2\" is no date; dropped.").arg(label, trimmed);
            return true;
        }
        values.insert(column, date);
    } else {
        // Comments keep their spacing and line breaks as written; every other text is trimmed.
        values.insert(column, column == u"COMMENTS" ? text : trimmed);
    }
    return true;
}

// How the report names the field at INDEX: its header, or its place when the header is empty.
QString fieldName(const QStringList& headers, qsizetype index)
{
    // value() gives an empty header past the end of the row. The place is counted from 1: index 4
    // is "field 5".
    const QString header = headers.value(index).simplified();
    return header.isEmpty() ? QStringLiteral("field %1").arg(index + 1) : header;
}

// The text an export writes for a stored value: flags as "1" or "0", phone numbers as their digits
// without a decimal part, dates as "1970-01-31". An absent column is an invalid QVariant, whose
// string is empty.
QString fieldText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return ExchangePhone::digits(value);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// The key of the type field that goes with a typed field: "phone1type" for "Phone 1 - Value".
QString typeKeyOf(const QString& valueKey)
{
    // Works on the normalised key: "phone1value" becomes "phone1type".
    return QString(valueKey).replace(QStringLiteral("value"), QStringLiteral("type"));
}

bool isPhoneType(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^phone\\d+type$"));
    return pattern.match(key).hasMatch();
}

} // namespace

// Three passes over the header. The first keys every header and keeps the first index of each key,
// so a repeated type header resolves to its first occurrence. The second points each typed field
// at its type field, or -1. The third marks type fields some mapped typed field uses, so their
// text is not reported as not imported. Headers ["Phone 1 - Type", "Phone 1 - Value"] give
// typeField[1] = 0 and typeOfMapped[0] = true.
Fields::Fields(const QStringList& headerRow, const QStringList& mapped)
    : headers(headerRow)
    , columns(mapped)
    , typeField(size_t(headerRow.size()), -1)
    , typeOfMapped(size_t(headerRow.size()), false)
{
    QStringList keys;
    QHash<QString, qsizetype> firstWithKey;
    for (qsizetype index = 0; index < headers.size(); ++index) {
        keys << normalized(headers[index]);
        // value() returns the index already stored when the key was seen before, so the earlier
        // one stays.
        firstWithKey.insert(keys.back(), firstWithKey.value(keys.back(), index));
    }
    QSet<QString> mappedTypeKeys;
    for (qsizetype index = 0; index < headers.size() && index < columns.size(); ++index) {
        if (columns[index] == kTypedPhone) {
            const QString typeKey = typeKeyOf(keys[index]);
            typeField[size_t(index)] = firstWithKey.value(typeKey, -1);
            mappedTypeKeys.insert(typeKey);
        }
    }
    for (qsizetype index = 0; index < headers.size(); ++index) {
        typeOfMapped[size_t(index)] = isPhoneType(keys[index]) && mappedTypeKeys.contains(keys[index]);
    }
}

QStringList columnsFor(const QStringList& headers)
{
    QStringList columns;
    for (const QString& header : headers) {
        const QString key = normalized(header);
        // An unknown key gives an empty string, which marks the header as unused.
        columns << (isTypedPhone(key) ? kTypedPhone : aliases().value(key));
    }
    return columns;
}

QStringList exportHeaders()
{
    // ADBOOKID comes first to match exportFields, which begins each row with the book.
    return QStringList{QStringLiteral("ADBOOKID")} + AddressColumns::exchanged();
}

QStringList exportFields(const QString& book, const AddressValues& values)
{
    QStringList fields{book};
    for (const QString& column : AddressColumns::exchanged()) {
        // Control characters other than line breaks and tabs would make the file unreadable as text.
        QString text = fieldText(values.value(column));
        // Removes every character below 0x20 except line feed and tab; a carriage return is
        // removed too, leaving a CRLF break as a bare line feed.
        text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
        fields << text;
    }
    return fields;
}

bool toAddress(const CsvText::Record& record, const Fields& fields, ImportedAddress& address, QString& why,
               QStringList& notes, NotImported* notImported)
{
    const QStringList& headers = fields.headers;
    const QStringList& columns = fields.columns;
    AddressValues& values = address.values;
    const QString name = QStringList{record.fields.value(columns.indexOf(QStringLiteral("FIRSTNAME"))),
                                     record.fields.value(columns.indexOf(QStringLiteral("LASTNAME")))}
                             .join(u' ')
                             .simplified();
    address.label = name.isEmpty() ? QStringLiteral("line %1").arg(record.line)
                                   : QStringLiteral("line %1 (%2)").arg(record.line).arg(name);
    // Trailing empty fields beyond the header are tolerated; only a value there rejects the row.
    if (record.fields.size() > headers.size()) {
        for (qsizetype extra = headers.size(); extra < record.fields.size(); ++extra) {
            if (!record.fields[extra].trimmed().isEmpty()) {
                why = QStringLiteral("%1 has %2 fields where the header has %3.")
                          .arg(address.label)
                          .arg(record.fields.size())
                          .arg(headers.size());
                return false;
            }
        }
    }
    QStringList kept;
    std::vector<qsizetype> leftOut;
    for (qsizetype index = 0; index < record.fields.size() && index < headers.size(); ++index) {
        const QString column = columns.value(index);
        const QString& field = record.fields[index];
        bool taken = true;
        if (column == kTypedPhone) {
            // With no type field, typeField is -1, the type is empty and the phone goes to
            // HOMEPHONE.
            const QString type = record.fields.value(fields.typeField[size_t(index)]);
            taken = place(values, phoneColumnOfType(type), field, address.label, notes, kept);
        } else if (!column.isEmpty()) {
            taken = place(values, column, field, address.label, notes, kept);
        } else {
            // An unmapped field counts as taken when it is blank or is the type field a typed
            // phone already used.
            taken = field.trimmed().isEmpty() || fields.typeOfMapped[size_t(index)];
        }
        if (!taken) {
            leftOut.push_back(index);
        }
    }
    // Checked after all fields are placed, so a row whose name fields were blank is rejected even
    // when other columns were filled.
    if (!values.contains(QStringLiteral("LASTNAME")) && !values.contains(QStringLiteral("FIRSTNAME"))) {
        why = QStringLiteral("%1 has no name.").arg(address.label);
        return false;
    }
    // Kept telephones follow whatever text a COMMENTS field already placed there.
    values.appendLines(QStringLiteral("COMMENTS"), kept);
    // Rejected rows return before this, so their leftover fields are never counted.
    for (const qsizetype index : leftOut) { // counted only for a row that is imported
        if (notImported) {
            notImported->add(fieldName(headers, index));
        }
    }
    return true;
}

} // namespace CsvMapping
