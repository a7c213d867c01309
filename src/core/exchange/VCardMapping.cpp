/*
 * Converts between vCards and address rows. Reading fills AddressValues from a parsed card in a
 * fixed order: the name first, which decides the label every note uses and whether the card is
 * refused, then the address and telephones, which may push lines into KEPT, then e-mails,
 * birthday, the notes that carry KEPT into the comments, the X-VARNADESK- columns and the picture.
 * Writing builds one vCard 3.0 or 4.0 of CR LF lines folded at 75 bytes. isImported decides what
 * reading counts as taken, both for the NotImported counts and for untakenLines, which gives the
 * rest back as vCard text.
 */
#include "core/exchange/VCardMapping.h"

#include "core/storage/Schema.h"
#include "core/text/PhoneFormat.h"

#include <algorithm>
#include <array>

namespace VCardMapping {

namespace {

// Prefix of the properties that carry columns no standard vCard property holds; readOwn,
// isImported and writeOwn all go by it.
const QByteArray kOwnPrefix("X-VARNADESK-");
// The text columns carried under that prefix; the flag columns come from AddressColumns::flags().
const QStringList kOwnTexts{QStringLiteral("ADTYPE"), QStringLiteral("SUBTYPE")};

QString value(const AddressValues& values, const QString& column)
{
    const int index = AddressValues::indexOf(column);
    // A column AddressValues does not know (a negative index) reads as empty text.
    return index < 0 ? QString() : values.at(index).toString();
}

// Control characters other than line breaks and tabs have no place in an address, nor has a byte-order mark
// (which a decoder drops at the start of a value, so a name holding one would not read back the same).
bool belongsInAddress(QChar c)
{
    // Everything from U+0020 up except U+FEFF is kept, plus LF and tab; CR and the other C0
    // controls are not.
    return (c.unicode() >= 0x20 && c.unicode() != 0xFEFF) || c == u'\n' || c == u'\t';
}

QString withoutControls(const QString& text)
{
    // The common clean text is returned as it is, without building a copy.
    if (std::all_of(text.begin(), text.end(), belongsInAddress)) {
        return text;
    }
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (belongsInAddress(c)) {
            clean += c;
        }
    }
    return clean;
}

void setText(AddressValues& values, const QString& column, const QString& text)
{
    // A value empty after cleaning and trimming leaves the column unset, so that contains() later
    // tells whether the card gave it.
    const QString clean = withoutControls(text).trimmed();
    if (!clean.isEmpty()) {
        values.insert(column, clean);
    }
}

bool isTrue(const QString& text)
{
    // Anything but 1, true or yes, in any letter case, reads as false.
    const QString word = text.trimmed().toLower();
    return word == u"1" || word == u"true" || word == u"yes";
}

// ---- reading ----

// Where the name of a card comes from: its N, or for a card without one (a company's), its ORG, or else its
// FN whole, since a formatted name cannot tell where a first name ends.
enum class NameSource { Name, Organisation, FormattedName };

NameSource readName(const VCard& card, AddressValues& values)
{
    if (const VCardProperty* name = card.first("N")) {
        // N's components are family name, given name, additional names and prefix in that order; a
        // missing component is empty and setText skips it.
        const QStringList parts = name->components();
        setText(values, QStringLiteral("LASTNAME"), parts.value(0));
        setText(values, QStringLiteral("FIRSTNAME"), parts.value(1));
        setText(values, QStringLiteral("MIDDLENAME"), parts.value(2));
        setText(values, QStringLiteral("SALUTATION"), parts.value(3));
    }
    // Either half of N is enough to count as a name.
    if (values.contains(QStringLiteral("LASTNAME")) || values.contains(QStringLiteral("FIRSTNAME"))) {
        return NameSource::Name;
    }
    if (const VCardProperty* org = card.first("ORG")) {
        QStringList units = org->components();
        // Empty units are dropped so that "Acme;;Sales" joins to "Acme, Sales" rather than keeping
        // a blank part.
        units.removeIf([](const QString& unit) { return unit.trimmed().isEmpty(); });
        setText(values, QStringLiteral("LASTNAME"), units.join(QStringLiteral(", ")));
        // An ORG of blanks only leaves LASTNAME unset and falls through to FN.
        if (values.contains(QStringLiteral("LASTNAME"))) {
            return NameSource::Organisation;
        }
    }
    if (const VCardProperty* full = card.first("FN")) {
        // FN goes whole into LASTNAME, with each run of white space made a single space.
        setText(values, QStringLiteral("LASTNAME"), full->text().simplified());
    }
    // FormattedName comes back even when there is no FN; toAddress then refuses the card for
    // having no name.
    return NameSource::FormattedName;
}

// The street's lines, the post-office box and the extended address fill ADDRESS1 and ADDRESS2; what
// ADDRESS2 has no room for is kept in a line of the comments (KEPT).
void readAddress(const VCard& card, AddressValues& values, const QString& label, QStringList& notes, QStringList& kept)
{
    const VCardProperty* chosen = nullptr;
    int count = 0;
    for (const VCardProperty& property : card.properties) {
        if (property.name == "ADR") {
            ++count;
            // The first ADR wins unless a later one is typed HOME and the chosen one is not, so
            // the first HOME address is kept when there is one.
            if (!chosen || (property.hasType("HOME") && !chosen->hasType("HOME"))) {
                chosen = &property;
            }
        }
    }
    if (!chosen) {
        return;
    }
    if (count > 1) {
        notes << QStringLiteral("%1: %2 further addresses were dropped; only one is kept.").arg(label).arg(count - 1);
    }
    const QStringList parts = chosen->components();
    // ADR's components are post-office box, extended address, street, locality, region, postal
    // code and country; the street may hold several lines.
    QStringList street = parts.value(2).split(u'\n', Qt::SkipEmptyParts);
    if (!parts.value(0).trimmed().isEmpty()) {
        // The box becomes a further street line, after the street's own lines.
        street << QStringLiteral("PO Box ") + parts.value(0).trimmed();
    }
    setText(values, QStringLiteral("ADDRESS1"), street.value(0));
    // ADDRESS2 gets the extended address's lines followed by any street lines after the first.
    QStringList further = parts.value(1).split(u'\n', Qt::SkipEmptyParts) + street.mid(1);
    further.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    // The column's length is read from the schema once, on first use.
    static const qsizetype room =
        schema::table(QStringLiteral("Addresses"))->column(QStringLiteral("ADDRESS2"))->length;
    const QString second = further.join(QStringLiteral(", "));
    // Only several lines are split: with a room of 40 and the lines "Flat 2" and a building name
    // of 50 characters, ADDRESS2 takes "Flat 2" and the building goes to the comments, while a
    // single long line still goes to ADDRESS2 as it is.
    if (further.size() > 1 && second.size() > room) {
        setText(values, QStringLiteral("ADDRESS2"), further.takeFirst());
        // The rest is cleaned here because it reaches the comments through KEPT, not through
        // setText.
        const QString rest = withoutControls(further.join(QStringLiteral(", ")));
        kept << QStringLiteral("Address: ") + rest;
        notes << QStringLiteral("%1: the address line \"%2\" has no room in ADDRESS2; kept in the comments.")
                     .arg(label, rest);
    } else {
        setText(values, QStringLiteral("ADDRESS2"), second);
    }
    setText(values, QStringLiteral("CITY"), parts.value(3));
    setText(values, QStringLiteral("STATE"), parts.value(4));
    ExchangeZip::place(values, parts.value(5));
    setText(values, QStringLiteral("COUNTRY"), parts.value(6));
}

// The columns a telephone of TEL's type may take, the first free one winning.
const QStringList& phoneColumnsFor(const VCardProperty& tel)
{
    static const QStringList kCar{QStringLiteral("CARPHONE")};
    static const QStringList kFax{QStringLiteral("FAXNO")};
    static const QStringList kWork{QStringLiteral("BUSIPHONE")};
    static const QStringList kHome{QStringLiteral("HOMEPHONE")};
    static const QStringList kAny{QStringLiteral("HOMEPHONE"), QStringLiteral("BUSIPHONE"), QStringLiteral("CARPHONE")};
    // The checks run in this order, so a TEL typed both CELL and WORK goes to CARPHONE and one
    // typed FAX and WORK to FAXNO.
    if (tel.hasType("CELL") || tel.hasType("CAR") || tel.hasType("MOBILE")) {
        return kCar;
    }
    if (tel.hasType("FAX")) {
        return kFax;
    }
    if (tel.hasType("WORK")) {
        return kWork;
    }
    if (tel.hasType("HOME")) {
        return kHome;
    }
    // An untyped number fills HOMEPHONE, then BUSIPHONE, then CARPHONE, and never FAXNO.
    return kAny;
}

// How much a card prefers PROPERTY, 1 the most: 4.0 writes PREF=1 to 100, 2.1 and 3.0 a TYPE of PREF;
// a property that claims no preference comes after all that do.
int preference(const VCardProperty& property)
{
    constexpr int kMost = 1;
    constexpr int kLeast = 100;
    // A PREF type gives rank 1; without one the rank starts at 101, after every PREF value.
    int rank = property.hasType("PREF") ? kMost : kLeast + 1;
    const QByteArray pref = property.firstParam("PREF");
    if (!pref.isEmpty()) {
        bool ok = false;
        const int value = pref.toInt(&ok);
        // A PREF parameter can only raise the preference: PREF=250 clamps to 100, a value that is
        // no number counts as 1, and TYPE=PREF with PREF=5 stays at 1.
        rank = std::min(rank, ok ? std::clamp(value, kMost, kLeast) : kMost);
    }
    return rank;
}

// The properties called NAME, the most preferred first, in the order of the file among equals.
std::vector<const VCardProperty*> byPreference(const VCard& card, QByteArrayView name)
{
    std::vector<const VCardProperty*> found;
    for (const VCardProperty& property : card.properties) {
        if (QByteArrayView(property.name) == name) {
            found.push_back(&property);
        }
    }
    // stable_sort keeps the file's order among equal ranks; preference() is worked out anew at
    // each comparison.
    std::stable_sort(found.begin(), found.end(), [](const VCardProperty* left, const VCardProperty* right) {
        return preference(*left) < preference(*right);
    });
    return found;
}

// Each telephone goes to the first free column of its type when that column keeps it as the same number;
// one it would change is kept as written in a line of the comments (KEPT).
void readPhones(const VCard& card, AddressValues& values, const QString& label, QStringList& notes, QStringList& kept)
{
    for (const VCardProperty* tel : byPreference(card, "TEL")) {
        const QString text = withoutControls(tel->text()).trimmed();
        const ExchangePhone::Reading reading = ExchangePhone::read(text);
        // A telephone with no digits takes no column and is dropped with a note.
        if (!reading.hasDigits) {
            notes << QStringLiteral("%1: the telephone \"%2\" holds no number; dropped.").arg(label, text);
            continue;
        }
        const QStringList& columns = phoneColumnsFor(*tel);
        const auto free = std::find_if(columns.begin(), columns.end(),
                                       [&values](const QString& column) { return !values.contains(column); });
        // When every column of the type is taken, the first stands in, only so that fits() can
        // choose between keeping the text in the comments and dropping it with a note.
        const QString& column = free == columns.end() ? columns.front() : *free;
        if (!reading.fits(column, values)) {
            kept << ExchangePhone::commentLine(column, text);
            notes << ExchangePhone::keptNote(label, column, text);
        } else if (free == columns.end()) {
            notes << QStringLiteral("%1: the further telephone \"%2\" was dropped.").arg(label, text);
        } else {
            // Only here is a column filled, so a later, less preferred number of the same type
            // finds it taken.
            reading.store(column, values);
        }
    }
}

void readEmails(const VCard& card, AddressValues& values, const QString& label, QStringList& notes)
{
    QStringList all;
    // Addresses come in preference order, so the most preferred fills ADEMAIL1; blank ones are
    // left out before the places are counted.
    for (const VCardProperty* email : byPreference(card, "EMAIL")) {
        const QString address = email->text().trimmed();
        if (!address.isEmpty()) {
            all << address;
        }
    }
    setText(values, QStringLiteral("ADEMAIL1"), all.value(0));
    setText(values, QStringLiteral("ADEMAIL2"), all.value(1));
    // Each address from the third on is dropped, with a note naming it.
    for (const QString& dropped : all.mid(2)) {
        notes << QStringLiteral("%1: the further e-mail address %2 was dropped.").arg(label, dropped);
    }
}

void readBirthday(const VCard& card, AddressValues& values, const QString& label, QStringList& notes)
{
    const VCardProperty* birthday = card.first("BDAY");
    const QString text = birthday ? birthday->text() : QString();
    // A missing or blank BDAY gives neither a value nor a note.
    if (text.trimmed().isEmpty()) {
        return;
    }
    const QDate date = ExchangeDate::parse(text);
    if (date.isValid()) {
        values.insert(QStringLiteral("BIRTHDATE"), date);
    } else {
        notes << QStringLiteral("%1: the birthday \"%2\" is no full date; dropped.").arg(label, text);
    }
}

// The notes, then the lines that keep what no column could (KEPT), as the comments.
void readNotes(const VCard& card, AddressValues& values, const QStringList& kept)
{
    QStringList texts;
    for (const VCardProperty& note : card.properties) {
        // Every NOTE is taken, in file order, not only the first.
        if (note.name != "NOTE") {
            continue;
        }
        const QString text = note.text();
        if (!text.isEmpty()) {
            texts << withoutControls(text);
        }
    }
    // KEPT follows the notes, so kept addresses and telephones come last in the comments.
    values.appendLines(QStringLiteral("COMMENTS"), texts + kept);
}

QByteArray photoBytes(const VCardProperty& photo, bool& fromWeb)
{
    const QByteArray value = photo.value.trimmed();
    // A data URI gives bytes only when it is base64; otherwise the bytes are empty, which
    // readPhoto reports as a picture of no known kind.
    if (value.startsWith("data:")) {
        const qsizetype comma = value.indexOf(',');
        return comma > 0 && value.left(comma).endsWith(";base64") ? QByteArray::fromBase64(value.mid(comma + 1))
                                                                  : QByteArray();
    }
    const QByteArray kind = photo.firstParam("VALUE");
    // A VALUE of URI or URL, or a value holding "://", counts as a link and gives no bytes.
    fromWeb = kind == "URI" || kind == "URL" || value.contains("://");
    return fromWeb ? QByteArray() : photo.decodedBytes();
}

void readPhoto(const VCard& card, ImportedAddress& address, QStringList& notes)
{
    const VCardProperty* photo = card.first("PHOTO");
    // Only the first PHOTO is read.
    if (!photo || photo->value.trimmed().isEmpty()) {
        return;
    }
    bool fromWeb = false;
    const QByteArray bytes = photoBytes(*photo, fromWeb);
    const QByteArray kind = pictureKind(bytes);
    // A link is reported before the kind is looked at, since its empty bytes never have one.
    if (fromWeb) {
        notes << QStringLiteral("%1: the picture is a link to %2, which is not fetched.")
                     .arg(address.label, QString::fromUtf8(photo->value.left(200)));
    } else if (kind.isEmpty()) {
        notes << QStringLiteral("%1: the picture is no JPEG, PNG, GIF or bitmap; dropped.").arg(address.label);
    } else {
        address.picture = bytes;
        address.picture.detach(); // undecoded, the bytes would still lie in the file's buffer
        // The kind doubles as the suffix, lower-cased: PNG gives png and BMP gives bmp, while JPEG
        // becomes jpg.
        address.pictureSuffix = kind == "JPEG" ? QStringLiteral("jpg") : QString::fromLatin1(kind.toLower());
    }
}

void readOwn(const VCard& card, AddressValues& values)
{
    for (const VCardProperty& property : card.properties) {
        if (!property.name.startsWith(kOwnPrefix)) {
            continue;
        }
        const QString column = QString::fromLatin1(property.name.mid(kOwnPrefix.size()));
        // Flag columns are stored as booleans and the listed text columns as cleaned text; any
        // other X-VARNADESK- name is passed over here and then counted as not imported.
        if (AddressColumns::flags().contains(column)) {
            values.insert(column, isTrue(property.text()));
        } else if (kOwnTexts.contains(column)) {
            setText(values, column, property.text());
        }
    }
}

bool isOwn(const QString& column)
{
    return AddressColumns::flags().contains(column) || kOwnTexts.contains(column);
}

// Whether toAddress took PROPERTY into the address whose name came from SOURCE.
bool isImported(const VCardProperty& property, NameSource source, const AddressValues& values)
{
    static const std::array<QByteArrayView, 8> kRead{"VERSION", "N", "ADR", "TEL", "EMAIL", "BDAY", "NOTE", "PHOTO"};
    const QByteArrayView name(property.name);
    // VERSION and the properties read above count as taken even when their value was dropped with
    // a note.
    if (std::find(kRead.begin(), kRead.end(), name) != kRead.end()) {
        return true;
    }
    if (name == "ORG") {
        // ORG counts only when the name came from it; on a card with N, ORG is reported as not
        // imported.
        return source == NameSource::Organisation;
    }
    if (name == "FN") { // the formatted form of N, unless it names more than the organisation taken
        // On an organisation's card FN counts as taken when LASTNAME already holds its text, as FN
        // "Acme" against ORG "Acme;Sales" stored as "Acme, Sales"; an FN naming a person there is
        // reported.
        return source != NameSource::Organisation ||
               value(values, QStringLiteral("LASTNAME")).contains(property.text().simplified());
    }
    return name.startsWith(kOwnPrefix) && isOwn(QString::fromLatin1(name.sliced(kOwnPrefix.size())));
}

QString labelOf(int number, const AddressValues& values)
{
    const QString name =
        QString(value(values, QStringLiteral("FIRSTNAME")) + u' ' + value(values, QStringLiteral("LASTNAME")))
            .trimmed();
    // A card whose first and last names are both empty is "card 7"; one with Ann Lee is "card 7
    // (Ann Lee)".
    return name.isEmpty() ? QStringLiteral("card %1").arg(number)
                          : QStringLiteral("card %1 (%2)").arg(number).arg(name);
}

// ---- writing ----

QString escaped(const QString& text)
{
    // Text with no control character, backslash, comma or semicolon comes back unchanged.
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c != u'\\' && c != u',' && c != u';'; });
    if (plain) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u',':
            out += QStringLiteral("\\,");
            break;
        case u';':
            out += QStringLiteral("\\;");
            break;
        // A line break becomes a backslash and n; tab is kept and the other control characters, CR
        // among them, are dropped.
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            if (c.unicode() >= 0x20 || c == u'\t') {
                out += c;
            }
        }
    }
    return out;
}

// The salutation as an honorific prefix: the salutation list's "None" means there is none.
QString honorific(const AddressValues& values)
{
    const QString salutation = value(values, QStringLiteral("SALUTATION"));
    // The comparison trims and ignores case, so " none " gives no prefix either.
    return salutation.trimmed().compare(u"None", Qt::CaseInsensitive) == 0 ? QString() : salutation;
}

QString structured(std::initializer_list<QString> parts)
{
    QString out;
    out.reserve(128);
    for (const QString& part : parts) {
        // Parts are told apart by address, so a separator goes before every part but the first,
        // even between empty ones: seven empty parts give six semicolons.
        if (&part != parts.begin()) {
            out += u';';
        }
        out += escaped(part);
    }
    return out;
}

// Folds a content line at 75 bytes, never inside a UTF-8 character, and ends it with CR LF.
void appendFolded(QByteArray& out, const QByteArray& line)
{
    constexpr qsizetype kWidth = 75;
    // A line of 75 bytes or fewer goes out unfolded.
    if (line.size() <= kWidth) {
        out += line;
        out += "\r\n";
        return;
    }
    qsizetype start = 0;
    qsizetype width = kWidth;
    while (line.size() - start > width) {
        qsizetype end = start + width;
        // Steps back over UTF-8 continuation bytes, those of the form 10xxxxxx, so that the cut
        // falls before the first byte of a character.
        while (end > start && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
            --end;
        }
        out += line.mid(start, end - start);
        out += "\r\n ";
        start = end;
        width = kWidth - 1;
    }
    out += line.mid(start);
    out += "\r\n";
}

// Appends NAMEANDPARAMS, a colon and VALUE straight to OUT; only a line too long to stand is taken back and folded.
void appendLine(QByteArray& out, QByteArrayView nameAndParams, const QString& value)
{
    constexpr qsizetype kWidth = 75;
    // The length counts the name, the parameters and the colon, so "FN:" followed by 72 bytes of
    // UTF-8 still fits unfolded.
    const qsizetype start = out.size();
    out += nameAndParams;
    out += ':';
    out += value.toUtf8();
    if (out.size() - start <= kWidth) {
        out += "\r\n";
        return;
    }
    const QByteArray line = out.sliced(start);
    out.truncate(start);
    appendFolded(out, line);
}

QString phoneText(const QVariant& number)
{
    return formatPhone(number);
}

void writePhones(QByteArray& out, const AddressValues& values, Version version)
{
    const bool four = version == Version::V40;
    struct Phone
    {
        QString column;
        QByteArrayView v30; // the property's name and parameters in each version
        QByteArrayView v40;
    };
    // The 4.0 forms add VALUE=text and quote the type list, since it holds a comma.
    static const std::array<Phone, 4> kPhones{
        {{QStringLiteral("HOMEPHONE"), "TEL;TYPE=home,voice", "TEL;VALUE=text;TYPE=\"home,voice\""},
         {QStringLiteral("BUSIPHONE"), "TEL;TYPE=work,voice", "TEL;VALUE=text;TYPE=\"work,voice\""},
         {QStringLiteral("FAXNO"), "TEL;TYPE=fax", "TEL;VALUE=text;TYPE=\"fax\""},
         {QStringLiteral("CARPHONE"), "TEL;TYPE=cell", "TEL;VALUE=text;TYPE=\"cell\""}}};
    for (const Phone& phone : kPhones) {
        const QVariant number = values.value(phone.column);
        // A column whose value has no digits writes no TEL line.
        if (ExchangePhone::digits(number).isEmpty()) {
            continue;
        }
        QString text = phoneText(number);
        // Only the business number carries an extension, written after it as " x" and its digits.
        if (phone.column == u"BUSIPHONE") {
            const QString extension = ExchangePhone::digits(values.value(QStringLiteral("BUSPHNEEXT")));
            if (!extension.isEmpty()) {
                text += QStringLiteral(" x") + extension;
            }
        }
        appendLine(out, four ? phone.v40 : phone.v30, escaped(text));
    }
}

void writeEmails(QByteArray& out, const AddressValues& values, Version version)
{
    const bool four = version == Version::V40;
    if (!value(values, QStringLiteral("ADEMAIL1")).isEmpty()) {
        // ADEMAIL1 is marked preferred (PREF=1 in 4.0, a pref type in 3.0), so that byPreference
        // puts it first again when the file is read back.
        appendLine(out, four ? "EMAIL;PREF=1" : "EMAIL;TYPE=internet,pref",
                   escaped(value(values, QStringLiteral("ADEMAIL1"))));
    }
    if (!value(values, QStringLiteral("ADEMAIL2")).isEmpty()) {
        appendLine(out, four ? "EMAIL" : "EMAIL;TYPE=internet", escaped(value(values, QStringLiteral("ADEMAIL2"))));
    }
}

void writeAddress(QByteArray& out, const AddressValues& values)
{
    const QString extension = value(values, QStringLiteral("ZIPEXT"));
    // ZIPEXT is joined to ZIP with a hyphen: 12345 and 6789 give 12345-6789.
    const QString zip = extension.isEmpty() ? value(values, QStringLiteral("ZIP"))
                                            : value(values, QStringLiteral("ZIP")) + u'-' + extension;
    // ADDRESS2 goes into the extended-address component and ADDRESS1 into the street, with the
    // post-office box left empty.
    const QString adr =
        structured({QString(), value(values, QStringLiteral("ADDRESS2")), value(values, QStringLiteral("ADDRESS1")),
                    value(values, QStringLiteral("CITY")), value(values, QStringLiteral("STATE")), zip,
                    value(values, QStringLiteral("COUNTRY"))});
    // When every component is empty the value is just six separators, and no ADR is written.
    if (adr != QStringLiteral(";;;;;;")) {
        appendLine(out, "ADR;TYPE=home", adr);
    }
}

void writePicture(QByteArray& out, const QByteArray& picture, const QByteArray& kind, Version version)
{
    if (picture.isEmpty()) {
        return;
    }
    // 4.0 puts a data URI in the value, 3.0 uses ENCODING=b with the kind as TYPE; either line
    // goes straight to appendFolded, skipping appendLine's copy.
    QByteArray line = version == Version::V40 ? QByteArray("PHOTO:data:image/" + kind.toLower() + ";base64,")
                                              : QByteArray("PHOTO;ENCODING=b;TYPE=" + kind + ":");
    line += picture.toBase64();
    appendFolded(out, line);
}

// The birthday as VERSION writes it; the common years are built without a date pattern, which is slow to read.
QString birthdayText(QDate day, Version version)
{
    const bool four = version == Version::V40;
    // The printf form only suits four-digit years; years outside 1 to 9999 go through toString
    // instead.
    if (day.year() < 1 || day.year() > 9999) {
        return day.toString(four ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"));
    }
    return four ? QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day())
                : QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

void writeOwn(QByteArray& out, const AddressValues& values)
{
    for (const QString& column : AddressColumns::flags()) {
        // Only flags that are set are written, each as 1; reading a card without the property
        // leaves the column without a value.
        if (values.value(column).toBool()) {
            appendLine(out, QByteArray(kOwnPrefix + column.toLatin1()), QStringLiteral("1"));
        }
    }
    for (const QString& column : kOwnTexts) {
        const QString text = value(values, column);
        if (!text.isEmpty()) {
            appendLine(out, QByteArray(kOwnPrefix + column.toLatin1()), escaped(text));
        }
    }
}

} // namespace

QByteArray pictureKind(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        return "JPEG";
    }
    if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        return "PNG";
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return "GIF";
    }
    // A bitmap also needs more than 26 bytes, so the two letters BM alone are not taken for one.
    if (bytes.startsWith("BM") && bytes.size() > 26) {
        return "BMP";
    }
    return {};
}

bool toAddress(const VCard& card, int number, ImportedAddress& address, QString& why, QStringList& notes,
               NotImported* notImported)
{
    // A card with no VERSION is read; any version but 2.1, 3.0 or 4.0 is skipped, with at most 20
    // bytes of it in the reason.
    if (!card.version.isEmpty() && card.version != "2.1" && card.version != "3.0" && card.version != "4.0") {
        why = QStringLiteral("card %1 (line %2): vCard version %3 is not read.")
                  .arg(number)
                  .arg(card.line)
                  .arg(QString::fromLatin1(card.version.left(20)));
        return false;
    }
    AddressValues& values = address.values;
    const NameSource source = readName(card, values);
    // The label is made before the other readers run, since every note they write names the card
    // by it.
    address.label = labelOf(number, values);
    // The card is refused only after readName has tried ORG and FN in place of a missing N.
    if (!values.contains(QStringLiteral("LASTNAME")) && !values.contains(QStringLiteral("FIRSTNAME"))) {
        why = QStringLiteral("card %1 (line %2) has no name.").arg(number).arg(card.line);
        return false;
    }
    // KEPT is filled by readAddress and readPhones and carried into COMMENTS by readNotes, so
    // these three must run in this order.
    QStringList kept;
    readAddress(card, values, address.label, notes, kept);
    readPhones(card, values, address.label, notes, kept);
    readEmails(card, values, address.label, notes);
    readBirthday(card, values, address.label, notes);
    readNotes(card, values, kept);
    readOwn(card, values);
    readPhoto(card, address, notes);
    // Counting is optional; a null NOTIMPORTED skips it.
    if (notImported) {
        for (const VCardProperty& property : card.properties) {
            if (!isImported(property, source, values)) {
                notImported->add(QString::fromLatin1(property.name));
            }
        }
    }
    return true;
}

QByteArray toCard(const AddressValues& values, Version version, const QByteArray& picture, const QByteArray& kind)
{
    QByteArray out;
    // Base64 makes the picture about 4/3 its size; 512 bytes are added for the other lines.
    out.reserve(512 + picture.size() * 4 / 3);
    out += "BEGIN:VCARD\r\n";
    out += version == Version::V40 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    // N is always written, even with every part empty; its last component, the suffix, stays
    // empty.
    appendLine(out, "N",
               structured({value(values, QStringLiteral("LASTNAME")), value(values, QStringLiteral("FIRSTNAME")),
                           value(values, QStringLiteral("MIDDLENAME")), honorific(values), QString()}));
    QString full;
    for (const QString& name :
         {honorific(values), value(values, QStringLiteral("FIRSTNAME")), value(values, QStringLiteral("MIDDLENAME")),
          value(values, QStringLiteral("LASTNAME"))}) {
        const QString part = name.trimmed();
        if (!part.isEmpty()) {
            // FN joins prefix, first, middle and last names with single spaces, skipping blanks:
            // Dr, Ann, an empty middle name and Lee give "Dr Ann Lee".
            full += full.isEmpty() ? part : u' ' + part;
        }
    }
    appendLine(out, "FN", escaped(full));
    writeAddress(out, values);
    writePhones(out, values, version);
    writeEmails(out, values, version);
    const QDate birthday = values.value(QStringLiteral("BIRTHDATE")).toDate();
    if (birthday.isValid()) {
        appendLine(out, "BDAY", birthdayText(birthday, version));
    }
    // COMMENTS goes out as one NOTE, its line breaks escaped.
    if (!value(values, QStringLiteral("COMMENTS")).isEmpty()) {
        appendLine(out, "NOTE", escaped(value(values, QStringLiteral("COMMENTS"))));
    }
    writePicture(out, picture, kind, version);
    writeOwn(out, values);
    out += "END:VCARD\r\n";
    return out;
}

QByteArray untakenLines(const VCard& card)
{
    AddressValues values;
    // The name is read again only to learn its source, which isImported needs for ORG and FN.
    const NameSource source = readName(card, values);
    QByteArray out;
    for (const VCardProperty& property : card.properties) {
        // PHOTO is always given back here, although isImported counts it as taken.
        if (property.name != "PHOTO" && isImported(property, source, values)) {
            continue;
        }
        QByteArray line = property.name;
        for (const auto& [name, value] : property.params) {
            // A parameter value holding a colon or semicolon is quoted so that it is not read as
            // the start of the value or of another parameter.
            const bool quoted = value.contains(':') || value.contains(';');
            line.append(';').append(name).append('=');
            line.append(quoted ? QByteArray("\"").append(value).append('"') : value);
        }
        // The value is appended as the card held it, undecoded, and the whole line folded.
        line.append(':').append(property.value);
        appendFolded(out, line);
    }
    return out;
}

} // namespace VCardMapping
