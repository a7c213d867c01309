/*
 * Shows phone numbers, stored as doubles, through a fixed pattern, and reads typed entries back.
 * formatPhone fills the pattern right to left, parsePhone reverses that, and phoneEntryPattern
 * caps typing at kMostDigits digits.
 */
#include "core/text/PhoneFormat.h"

#include <cmath>

namespace {

const QString kPattern = QStringLiteral("(###) ###-####");
constexpr int kMostDigits = 10;

} // namespace

QString formatPhone(const QVariant& number)
{
    if (number.isNull()) {
        return {};
    }
    // Rounded to whole digits. With seven digits, 5551234, the three leading places stay empty:
    // "() 555-1234".
    const QString digits = QString::number(qint64(std::llround(number.toDouble())));
    QString shown;
    qsizetype next = digits.size() - 1;
    for (qsizetype i = kPattern.size() - 1; i >= 0; --i) {
        if (kPattern[i] != u'#') {
            shown.prepend(kPattern[i]);
        } else if (next >= 0) {
            shown.prepend(digits[next--]);
        }
    }
    const qsizetype firstPlace = kPattern.indexOf(u'#');
    // Digits left over go right after "(", so twelve digits 125551234567 give "(12555) 123-4567".
    return shown.insert(firstPlace, digits.left(next + 1));
}

QVariant parsePhone(const QString& text, bool& ok)
{
    QString digits;
    for (QChar c : text) {
        if (c == u'(' || c == u')' || c == u'-' || c == u' ') {
            continue;
        }
        // isDigit alone also admits other scripts' digits; the code check keeps only ASCII.
        if (!c.isDigit() || c.unicode() > 127) {
            ok = false;
            return {};
        }
        digits += c;
    }
    ok = true;
    return digits.isEmpty() ? QVariant() : QVariant(digits.toDouble());
}

QRegularExpression phoneEntryPattern()
{
    return QRegularExpression(QStringLiteral("[^0-9]*(?:[0-9][^0-9]*){0,%1}").arg(kMostDigits));
}
