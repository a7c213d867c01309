/*
 * Reads vCard text into cards of properties and hands each finished card to a callback. readEach
 * pulls lines from TextLines, nextLogical joins folds and quoted-printable soft breaks into one
 * logical line, parseLine splits it into name, parameters and value, and addProperty follows
 * BEGIN/END nesting so that only the outermost card's own properties are kept. Values stay views
 * into the bytes read until detachValues copies them, which happens through the callback given to
 * TextLines and before read() keeps the cards. The VCardProperty accessors decode on demand: the
 * transfer encoding first, then the charset, then the backslash escapes.
 */
#include "core/exchange/VCardReader.h"

#include "core/state/Cp1252.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

// Bytes a property name is made of; parseLine also lets '.' through so that a group prefix can be
// skipped.
bool isNameByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// 2.1 lets a quoted-printable value go on after a line ending in "=", without the leading blank of a fold.
bool isQuotedPrintable(QByteArrayView line)
{
    // Only the name and parameters, before the first colon, are searched, so the word inside a
    // value does not count; with no colon, indexOf gives -1 and nothing is searched.
    const qsizetype colon = line.indexOf(':');
    for (qsizetype at = 0; at + 16 <= colon; ++at) {
        if (qstrnicmp(line.data() + at, "QUOTED-PRINTABLE", 16) == 0) {
            return true;
        }
    }
    return false;
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

QByteArray quotedPrintableDecoded(const QByteArray& value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype at = 0; at < value.size(); ++at) {
        // "=" with two hex digits becomes one byte, so "=C3=A9" gives 0xC3 0xA9; an "=" not
        // followed by two hex digits is kept as it stands.
        if (value[at] == '=' && at + 2 < value.size() && hexValue(value[at + 1]) >= 0 && hexValue(value[at + 2]) >= 0) {
            bytes += char(hexValue(value[at + 1]) * 16 + hexValue(value[at + 2]));
            at += 2;
        } else {
            bytes += value[at];
        }
    }
    return bytes;
}

QString decodedText(const QByteArray& bytes, const QByteArray& charset)
{
    // Charset names arrive upper-cased by addParam; any other name, UTF-8 included, falls through
    // to the ASCII test and then to UTF-8.
    if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "US-ASCII") {
        return QString::fromLatin1(bytes);
    }
    if (charset == "WINDOWS-1252" || charset == "CP1252") {
        return cp1252::decode(bytes);
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(bytes); // plain ASCII, the common case, read the quick way
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // Address books on Windows wrote their own code page and named none.
        text = cp1252::decode(bytes);
    }
    return text;
}

bool isEscaped(QStringView text)
{
    // A bare CR also counts, so that unescaped() gets to turn line ends into LF.
    return text.contains(u'\\') || text.contains(u'\r');
}

QString unescaped(QStringView text)
{
    if (!isEscaped(text)) {
        return text.toString();
    }
    QString plain;
    plain.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // A lone backslash at the end is kept as it is.
        if (c != u'\\' || at + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text[++at];
        if (next == u'n' || next == u'N') {
            plain += u'\n';
        } else if (next == u',' || next == u';' || next == u'\\' || next == u':') {
            plain += next;
        } else {
            plain += c;
            plain += next;
        }
    }
    // After unescaping, CR LF and a lone CR both become LF.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return plain;
}

// TEXT itself when it holds no escape, so that the common value is not copied.
QString unescaped(QString&& text)
{
    return isEscaped(text) ? unescaped(QStringView(text)) : std::move(text);
}

// Copies the values of CARD out of the bytes they lie in.
void detachValues(VCard& card)
{
    card.version.detach();
    for (VCardProperty& property : card.properties) {
        property.value.detach();
    }
}

} // namespace

bool VCardProperty::hasType(QByteArrayView type) const
{
    // Only TYPE entries match; because addParam splits lists and files bare 2.1 words under TYPE,
    // "TYPE=home,voice" and a bare "HOME" both match "HOME", which must be given upper case.
    for (const auto& [key, entry] : params) {
        if (QByteArrayView(entry) == type && key == "TYPE") {
            return true;
        }
    }
    return false;
}

QByteArray VCardProperty::firstParam(QByteArrayView wanted) const
{
    // The first entry of that name wins, so for a split list only its first value is returned;
    // empty when the parameter is absent.
    for (const auto& [key, entry] : params) {
        if (QByteArrayView(key) == wanted) {
            return entry;
        }
    }
    return {};
}

QByteArray VCardProperty::decodedBytes() const
{
    const QByteArray encoding = firstParam("ENCODING");
    // "B" is the 3.0 spelling and "BASE64" the 2.1 one; "8BIT", "7BIT" or no encoding give the
    // value unchanged.
    if (encoding == "QUOTED-PRINTABLE") {
        return quotedPrintableDecoded(value);
    }
    if (encoding == "B" || encoding == "BASE64") {
        return QByteArray::fromBase64(value);
    }
    return value;
}

QString VCardProperty::rawText() const
{
    return decodedText(decodedBytes(), firstParam("CHARSET"));
}

QString VCardProperty::text() const
{
    return unescaped(rawText());
}

QStringList VCardProperty::components() const
{
    const QString raw = rawText();
    QStringList parts;
    parts.reserve(8);
    qsizetype start = 0;
    // A backslash skips the character after it, so "a\;b;c" splits into "a;b" and "c"; each part
    // is unescaped on its own.
    for (qsizetype at = 0; at < raw.size(); ++at) {
        if (raw[at] == u'\\') {
            ++at;
        } else if (raw[at] == u';') {
            parts << unescaped(QStringView(raw).mid(start, at - start));
            start = at + 1;
        }
    }
    // The last part is always added, so an empty value yields one empty component.
    parts << unescaped(QStringView(raw).mid(start));
    return parts;
}

const VCardProperty* VCard::first(QByteArrayView name) const
{
    for (const VCardProperty& property : properties) {
        // Names are compared exactly and were upper-cased by parseLine, so NAME must be upper
        // case; nullptr when the card has none.
        if (QByteArrayView(property.name) == name) {
            return &property;
        }
    }
    return nullptr;
}

// A parameter as "TYPE=home,voice", "TYPE=\"home,voice\"" or a 2.1 bare "HOME": one entry per value, upper case.
void addParam(VCardProperty& property, QByteArrayView param)
{
    const qsizetype equals = param.indexOf('=');
    // A bare 2.1 word: encoding words are filed under ENCODING, every other word under TYPE.
    if (equals < 0) {
        const QByteArray bare = param.trimmed().toByteArray().toUpper();
        const bool encoding = bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT";
        property.params.append({encoding ? QByteArray("ENCODING") : QByteArray("TYPE"), bare});
        return;
    }
    const QByteArray name = param.first(equals).trimmed().toByteArray().toUpper();
    QByteArray values = param.sliced(equals + 1).trimmed().toByteArray().toUpper();
    // Quotes are removed wherever they stand, after the whole value has been upper-cased.
    values.replace('"', QByteArray());
    if (!values.contains(',')) {
        property.params.append({name, std::move(values).trimmed()}); // the common single value, kept as it is
        return;
    }
    const QByteArrayView all(values);
    qsizetype start = 0;
    // "TYPE=\"home,voice\"" becomes two entries, TYPE=HOME and TYPE=VOICE.
    for (qsizetype comma = all.indexOf(','); comma >= 0; comma = all.indexOf(',', start)) {
        property.params.append({name, all.sliced(start, comma - start).trimmed().toByteArray()});
        start = comma + 1;
    }
    property.params.append({name, all.sliced(start).trimmed().toByteArray()});
}

bool VCardReader::fail(int line, const QString& why)
{
    m_error = QStringLiteral("Line %1 %2").arg(line).arg(why);
    return false;
}

bool VCardReader::failTooLong(int line)
{
    // The size is given in whole megabytes, rounded down by integer division.
    return fail(line, QStringLiteral("is longer than %1 MB.").arg(kMaxLineBytes / (1024 * 1024)));
}

// True when CARD, of BYTES so far, is still within the limits; false with error() set otherwise.
bool VCardReader::withinCardLimits(const VCard& card, qsizetype bytes)
{
    // Checked after each property while a card is open, so an oversized card fails as soon as it
    // passes a limit.
    if (bytes > kMaxCardBytes) {
        return fail(card.line, QStringLiteral("begins a card longer than %1 MB.").arg(kMaxCardBytes / (1024 * 1024)));
    }
    if (card.properties.size() > kMaxCardLines) {
        return fail(card.line, QStringLiteral("begins a card of more than %1 lines.").arg(kMaxCardLines));
    }
    return true;
}

bool VCardReader::parseLine(QByteArrayView logical, int line, VCardProperty& property)
{
    property.line = line;
    qsizetype at = 0;
    // A group prefix such as "item1." is read with the name and then dropped by taking what
    // follows the last dot.
    while (at < logical.size() && (isNameByte(logical[at]) || logical[at] == '.')) {
        ++at;
    }
    const QByteArrayView fullName = logical.first(at);
    property.name = fullName.sliced(fullName.lastIndexOf('.') + 1).toByteArray().toUpper();
    // The name must be followed by ';' or ':'; an empty name or a line that ends there is no
    // property.
    if (property.name.isEmpty() || at == logical.size() || (logical[at] != ';' && logical[at] != ':')) {
        return fail(line, QStringLiteral("is not a vCard property: it should be a name, its parameters, a colon and "
                                         "a value."));
    }
    while (logical[at] == ';') {
        const qsizetype begin = ++at;
        bool quoted = false;
        // A double quote toggles quoting, so ';' and ':' inside a quoted parameter belong to the
        // parameter.
        while (at < logical.size() && (quoted || (logical[at] != ';' && logical[at] != ':'))) {
            quoted ^= logical[at] == '"';
            ++at;
        }
        // Running off the end while scanning parameters means the value's colon is missing.
        if (at == logical.size()) {
            return fail(line, QStringLiteral("has no colon before its value."));
        }
        addParam(property, logical.sliced(begin, at - begin));
    }
    // The value stays in the bytes being read; readEach() copies it when those bytes are its own.
    const QByteArrayView value = logical.sliced(at + 1);
    // No copy is made here; the value is valid only while the bytes read or JOINED stay unchanged.
    property.value = QByteArray::fromRawData(value.data(), value.size());
    return true;
}

bool VCardReader::addProperty(VCard& card, VCardProperty property, int& depth)
{
    const bool begins = property.name == "BEGIN";
    const bool ends = property.name == "END";
    // BEGIN or END of anything but VCARD fails the whole file.
    if ((begins || ends) && QByteArrayView(property.value).trimmed().compare("VCARD", Qt::CaseInsensitive) != 0) {
        return fail(property.line, QStringLiteral("begins or ends something other than a card: this is not a vCard "
                                                  "file."));
    }
    if (begins) {
        // Only the outermost BEGIN sets the card's line; a nested card only raises the depth, and
        // its properties are skipped below.
        if (depth++ == 0) {
            card.line = property.line;
        }
        return true;
    }
    if (depth == 0) {
        return fail(property.line, ends ? QStringLiteral("ends a card that was not begun.")
                                        : QStringLiteral("lies outside a card (no BEGIN:VCARD before it)."));
    }
    if (ends) {
        --depth;
    } else if (depth == 1) {
        // VERSION is noted on the card and also kept among its properties.
        if (property.name == "VERSION") {
            card.version = property.value.trimmed();
        }
        card.properties.push_back(std::move(property));
    }
    return true;
}

std::vector<VCard> VCardReader::read(const QByteArray& bytes)
{
    std::vector<VCard> cards;
    bool given = false;
    // The source hands over the whole file once, with a UTF-8 byte order mark cut off, and an
    // empty array on every later call.
    const TextLines::Source whole = [&bytes, &given] {
        const bool first = !std::exchange(given, true);
        return first ? (bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes) : QByteArray();
    };
    const bool read = readEach(whole, [&cards](VCard& card) {
        // The cards outlive the bytes read, so their values, which lie in them, are copied.
        detachValues(card);
        cards.push_back(std::move(card));
        return true;
    });
    // On any error no card is returned, even those read before it; error() says why.
    if (!read) {
        cards.clear();
    }
    return cards;
}

// The next line with its folds and 2.1 soft line breaks joined: a view into the bytes read, or into JOINED when
// the line went on. False at the end of the file, or with error() set when the line is too long.
bool VCardReader::nextLogical(TextLines& lines, QByteArrayView& logical, QByteArray& joined, int& line)
{
    QByteArrayView part;
    if (!lines.next(part)) {
        // next() failing is either the end of the file, which is not an error, or a line over the
        // limit.
        return lines.tooLong() && failTooLong(lines.number());
    }
    line = lines.number();
    logical = part;
    joined.clear();
    const bool quotedPrintable = isQuotedPrintable(part);
    // A line stands alone when it is the last one or the next line neither continues a soft break
    // nor is a fold.
    if (lines.atEnd() || !((quotedPrintable && part.endsWith('=')) || lines.atFold())) {
        return true; // the common line stands alone and is read where it lies
    }
    joined = part.toByteArray();
    // Growth stops once over the limit; the size is checked again when the loop ends.
    while (!lines.atEnd() && joined.size() <= kMaxLineBytes) {
        const bool softBreak = quotedPrintable && joined.endsWith('=');
        if ((!softBreak && !lines.atFold()) || !lines.next(part)) {
            break;
        }
        if (softBreak) {
            // A soft break drops the trailing '='; a fold drops the one leading blank.
            joined.chop(1);
            joined.append(part);
        } else {
            joined.append(part.sliced(1));
        }
    }
    logical = joined;
    return (!lines.tooLong() && joined.size() <= kMaxLineBytes) || failTooLong(line);
}

bool VCardReader::readEach(const TextLines::Source& source, const std::function<bool(VCard&)>& take)
{
    m_error.clear();
    VCard card;
    // The values of the card being read lie in the bytes read: they are copied before those move.
    TextLines lines(source, kMaxLineBytes, [&card] { detachValues(card); });
    int depth = 0;
    bool any = false;
    QByteArray joined;
    QByteArrayView logical;
    int line = 0;
    qsizetype cardBytes = 0;
    while (nextLogical(lines, logical, joined, line)) {
        // Blank lines between or inside cards are skipped.
        if (logical.trimmed().isEmpty()) {
            continue;
        }
        VCardProperty property;
        if (!parseLine(logical, line, property)) {
            return false;
        }
        // A value in JOINED must be copied, since JOINED is cleared for the next logical line.
        if (!joined.isEmpty()) {
            property.value.detach(); // the joined line ends with this round
        }
        if (!addProperty(card, std::move(property), depth)) {
            return false;
        }
        // The card's size counts logical lines from its BEGIN on and goes back to zero once the
        // depth returns to zero.
        cardBytes += logical.size();
        if (depth > 0 && !withinCardLimits(card, cardBytes)) {
            return false;
        }
        // A depth of zero with the card's line set by BEGIN means the outermost END was just read.
        if (depth == 0 && card.line > 0) { // the card just ended
            any = true;
            // TAKE returning false stops the reading early, and that still counts as success.
            if (!take(card)) {
                return true;
            }
            card.version.clear();
            card.line = 0;
            card.properties.clear(); // keeps its room for the next card
        }
        cardBytes = depth == 0 ? 0 : cardBytes;
    }
    // nextLogical ended because of an over-long line, not at the end of the file.
    if (!m_error.isEmpty()) {
        return false;
    }
    if (depth > 0) {
        return fail(card.line, QStringLiteral("begins a card that has no END:VCARD."));
    }
    if (!any) {
        m_error = QStringLiteral("The file holds no card (no BEGIN:VCARD line).");
        return false;
    }
    return true;
}
