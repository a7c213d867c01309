#include "core/text/DateEntry.h"

#include <QList>

namespace {

const QString kFallbackFormat = QStringLiteral("MM/dd/yyyy");

// The short date format as its three fields in order ('d', 'M', 'y') and the literal text between them;
// quoted text is taken as it stands, and text before the first field or after the last is left out.
struct DateOrder
{
    QList<QChar> fields;
    QStringList separators;
};

DateOrder dateOrder(const QString& format)
{
    DateOrder order;
    QString literal;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'd' || c == u'M' || c == u'y')) {
            while (i + 1 < format.size() && format[i + 1] == c) {
                ++i;
            }
            if (!order.fields.isEmpty()) {
                order.separators << literal;
            }
            order.fields << c;
            literal.clear();
        } else {
            literal += c;
        }
    }
    return order;
}

bool isDayMonthYear(const DateOrder& order)
{
    return order.fields.size() == 3 && order.fields.contains(u'd') && order.fields.contains(u'M') &&
           order.fields.contains(u'y');
}

DateOrder entryOrder(const QLocale& locale)
{
    const DateOrder order = dateOrder(locale.dateFormat(QLocale::ShortFormat));
    return isDayMonthYear(order) ? order : dateOrder(kFallbackFormat);
}

QString fieldFormat(QChar field)
{
    return field == u'y' ? QStringLiteral("yyyy") : QString(2, field);
}

bool hasLetter(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLetter()) {
            return true;
        }
    }
    return false;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The runs of ASCII digits in TEXT; nothing when anything but digits, separators and blanks is in it.
QStringList digitGroups(const QString& text)
{
    QStringList groups;
    QString group;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            group += c;
            continue;
        }
        if (c.isLetterOrNumber()) {
            return {};
        }
        if (!group.isEmpty()) {
            groups << group;
            group.clear();
        }
    }
    if (!group.isEmpty()) {
        groups << group;
    }
    return groups;
}

// Eight digits typed without separators: two for the day and the month, four for the year, in ORDER.
QStringList splitUnbroken(const QString& digits, const DateOrder& order)
{
    QStringList groups;
    qsizetype at = 0;
    for (const QChar field : order.fields) {
        const qsizetype length = field == u'y' ? 4 : 2;
        groups << digits.mid(at, length);
        at += length;
    }
    return groups;
}

} // namespace

QString entryDateFormat(const QLocale& locale)
{
    const DateOrder order = entryOrder(locale);
    QString format = fieldFormat(order.fields[0]);
    for (qsizetype i = 1; i < order.fields.size(); ++i) {
        const QString& separator = order.separators[i - 1];
        format += hasLetter(separator) ? u'\'' + separator + u'\'' : separator;
        format += fieldFormat(order.fields[i]);
    }
    return format;
}

QString entryDateMask(const QLocale& locale)
{
    static const QString maskCharacters = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    const DateOrder order = entryOrder(locale);
    QString mask;
    for (qsizetype i = 0; i < order.fields.size(); ++i) {
        if (i > 0) {
            for (const QChar c : order.separators[i - 1]) {
                mask += maskCharacters.contains(c) ? u'\\' + QString(c) : QString(c);
            }
        }
        mask += QString(order.fields[i] == u'y' ? 4 : 2, u'0');
    }
    return mask + QStringLiteral(";_");
}

QString entryDateText(QDate day, const QLocale& locale)
{
    // QDate's own toString writes ASCII digits whatever the locale's digits are, as the mask expects.
    return day.isValid() ? day.toString(entryDateFormat(locale)) : QString();
}

QDate readEntryDate(const QString& text, const QLocale& locale)
{
    const DateOrder order = entryOrder(locale);
    QStringList groups = digitGroups(text);
    if (groups.size() == 1 && groups[0].size() == 8) {
        groups = splitUnbroken(groups[0], order);
    }
    if (groups.size() != 3) {
        return {};
    }
    int day = 0;
    int month = 0;
    int year = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const bool isYear = order.fields[i] == u'y';
        const QString& group = groups[i];
        if (isYear ? group.size() != 4 : group.size() > 2) {
            return {};
        }
        if (isYear) {
            year = group.toInt();
        } else if (order.fields[i] == u'M') {
            month = group.toInt();
        } else {
            day = group.toInt();
        }
    }
    return QDate(year, month, day);
}

bool isBlankEntryDate(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            return false;
        }
    }
    return true;
}
