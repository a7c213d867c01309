#pragma once

#include "core/exchange/TextLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One content line of a card: "item1.TEL;TYPE=home,voice:+1 555 123 4567", unfolded, its value still
// encoded as the file has it.
struct VCardProperty
{
    QByteArray name;                             // upper case, without its group
    QList<QPair<QByteArray, QByteArray>> params; // names upper case; a 2.1 bare "HOME" is ("TYPE", "HOME")
    QByteArray value;
    int line = 0; // where it begins in the file, from 1

    bool hasType(QByteArrayView type) const;
    // The first value of parameter NAME; empty when the property has none.
    QByteArray firstParam(QByteArrayView name) const;

    // The value's bytes after its transfer encoding (quoted-printable, base64), or the value itself.
    QByteArray decodedBytes() const;
    // The value as text: decoded, then read in its CHARSET (UTF-8 when none, or Windows-1252 when the
    // bytes are no UTF-8), with no escapes undone.
    QString rawText() const;
    // The value as one text with its escapes undone (\n, \, \; \\).
    QString text() const;
    // A structured value (N, ADR): its components split at unescaped ";", each unescaped.
    QStringList components() const;
};

struct VCard
{
    QByteArray version; // "2.1", "3.0", "4.0"; empty when the card names none
    int line = 0;       // the line of its BEGIN:VCARD
    std::vector<VCardProperty> properties;

    const VCardProperty* first(QByteArrayView name) const;
};

// Reads the cards of a .vcf file: versions 2.1, 3.0 and 4.0, folded lines, quoted-printable values with
// soft line breaks, CHARSET, BASE64 and "b" encodings, groups, escapes. Strict about structure: a line that
// is not a property, a line outside a card, a card without its end, or a line or card larger than its limit makes
// the whole file unreadable. The card limits keep what a reader holds at one card, whatever the file.
class VCardReader
{
public:
    static constexpr qsizetype kMaxLineBytes = 10 * 1024 * 1024;
    static constexpr qsizetype kMaxCardBytes = 2 * kMaxLineBytes;
    static constexpr size_t kMaxCardLines = 10000;

    // The cards of BYTES; on failure none, with error() telling which line is wrong and why.
    std::vector<VCard> read(const QByteArray& bytes);
    // Hands each card to TAKE as soon as it ends, reading the file a piece at a time from SOURCE, so that a reader
    // of many cards holds one card and one piece of the file; TAKE returns false to stop. The values of a card
    // handed over lie in the bytes read, unless detached, and last only until TAKE returns. False with error() set
    // when the file is unreadable: cards handed before then were read from a file that, as a whole, is not.
    bool readEach(const TextLines::Source& source, const std::function<bool(VCard&)>& take);
    QString error() const { return m_error; }

private:
    bool fail(int line, const QString& why);
    bool failTooLong(int line);
    bool withinCardLimits(const VCard& card, qsizetype bytes);
    bool nextLogical(TextLines& lines, QByteArrayView& logical, QByteArray& joined, int& line);
    bool parseLine(QByteArrayView logical, int line, VCardProperty& property);
    bool addProperty(VCard& card, VCardProperty property, int& depth);

    QString m_error;
};
