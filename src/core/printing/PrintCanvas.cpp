#include "core/printing/PrintCanvas.h"

#include <numeric>

namespace {

Inches reduced(qint64 units, qint64 perInch)
{
    const qint64 common = std::gcd(units, perInch);
    return common > 1 ? Inches{units / common, perInch / common} : Inches{units, perInch};
}

} // namespace

Inches operator+(Inches a, Inches b)
{
    const qint64 perInch = std::lcm(a.perInch, b.perInch);
    return reduced(a.units * (perInch / a.perInch) + b.units * (perInch / b.perInch), perInch);
}

Inches operator*(qint64 factor, Inches a)
{
    return reduced(factor * a.units, a.perInch);
}

Inches operator/(Inches a, qint64 divisor)
{
    return reduced(a.units, a.perInch * divisor);
}

qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) { // division truncates towards zero: make the remainder run from 0 up
        remainder += denominator;
        --quotient;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

int toDots(Inches length, int dpi)
{
    return int(roundHalfEven(length.units * dpi, length.perInch));
}

void PrintCanvas::drawText(Inches x, Inches y, const QString& text)
{
    drawTextAtDots(QPoint(toDots(x, resolutionX()), toDots(y, resolutionY())), text);
}
