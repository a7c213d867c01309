#include "core/exchange/AddressValues.h"

#include <algorithm>
#include <cmath>

namespace {

// The exchanged columns and the book, in the order AddressValues holds them.
const QStringList& heldColumns()
{
    static const QStringList columns = AddressColumns::exchanged() + QStringList{QStringLiteral("ADBOOKID")};
    return columns;
}

} // namespace

int AddressValues::indexOf(const QString& column)
{
    // A few dozen short names: comparing them is quicker than hashing the one looked for, the more so when
    // their sizes and last letters, which tell most apart, are compared first.
    if (column.isEmpty()) {
        return -1;
    }
    const QStringList& columns = heldColumns();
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
    return index < 0 ? QVariant() : m_values[size_t(index)];
}

bool AddressValues::contains(const QString& column) const
{
    const int index = indexOf(column);
    return index >= 0 && m_values[size_t(index)].isValid();
}

void AddressValues::insert(const QString& column, const QVariant& value)
{
    const int index = indexOf(column);
    if (index >= 0) {
        m_values[size_t(index)] = value;
    }
}

namespace AddressColumns {

const QStringList& exchanged()
{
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

constexpr int kMaxDigits = 15; // a double holds every whole number of 15 digits exactly

QString digitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits += QChar(u'0' + c.digitValue());
        }
    }
    return digits;
}

} // namespace

namespace {

// Where an extension marker ("ext", "ext.", "x", "#", ";ext=") ends just before AT, the marker's start;
// -1 when there is none.
qsizetype extensionMarker(QStringView text, qsizetype at)
{
    while (at > 0 && text[at - 1].isSpace()) {
        --at;
    }
    const auto endsWith = [&](QStringView marker) {
        if (at < marker.size() ||
            text.mid(at - marker.size(), marker.size()).compare(marker, Qt::CaseInsensitive) != 0) {
            return false;
        }
        const qsizetype start = at - marker.size();
        return start == 0 || !text[start - 1].isLetter() || marker.front() == u';';
    };
    for (const QStringView marker : {u";ext=", u"ext.", u"ext", u"x", u"#"}) {
        if (endsWith(marker)) {
            return at - marker.size();
        }
    }
    return -1;
}

} // namespace

QVariant parse(const QString& text, QString* extension)
{
    QStringView number = QStringView(text).trimmed();
    if (number.startsWith(u"tel:", Qt::CaseInsensitive)) {
        number = number.mid(4);
    }
    qsizetype digitsFrom = number.size();
    while (digitsFrom > 0 && number[digitsFrom - 1].isDigit()) {
        --digitsFrom;
    }
    const qsizetype marker = digitsFrom < number.size() ? extensionMarker(number, digitsFrom) : -1;
    if (marker >= 0) {
        if (extension) {
            *extension = digitsOf(number.mid(digitsFrom));
        }
        number = number.left(marker);
    }
    // Built digit by digit: a number of at most 15 digits is exact in a double at every step.
    double value = 0;
    int count = 0;
    for (const QChar c : number) {
        if (c.isDigit()) {
            if (++count > kMaxDigits) {
                return {};
            }
            value = value * 10 + c.digitValue();
        }
    }
    return count == 0 ? QVariant() : QVariant(value);
}

QString digits(const QVariant& number)
{
    if (!number.isValid() || number.isNull()) {
        return {};
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) {
        return {};
    }
    return QString::number(value, 'f', 0);
}

} // namespace ExchangePhone

namespace ExchangeZip {

void place(AddressValues& values, const QString& code)
{
    const QString trimmed = code.trimmed();
    const bool allDigits =
        std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit() || c == u'-'; });
    const bool plusFour = trimmed.size() == 10 && trimmed[5] == u'-' && allDigits && trimmed.count(u'-') == 1;
    const QString zip = plusFour ? trimmed.left(5) : trimmed;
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
    const QString day = trimmed.section(u'T', 0, 0);
    const QDate iso = QDate::fromString(day, Qt::ISODate); // the common form, read without a pattern
    if (iso.isValid()) {
        return iso;
    }
    if (day.size() == 8 && std::all_of(day.begin(), day.end(), [](QChar c) { return c.isDigit(); })) {
        return QDate(day.left(4).toInt(), day.mid(4, 2).toInt(), day.mid(6, 2).toInt());
    }
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyyMMdd"), QStringLiteral("M/d/yyyy"),
                                  QStringLiteral("d.M.yyyy")}) {
        const QDate date = QDate::fromString(day, format);
        if (date.isValid()) {
            return date;
        }
    }
    return {};
}

} // namespace ExchangeDate
