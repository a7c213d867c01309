/*
 * Does exact fraction arithmetic on Inches, reducing each result to lowest terms, and rounds half
 * to even when turning inches into dots; the two drawing helpers convert inch positions at the
 * canvas's resolutions and pass the dots to drawTextAtDots(), with clipping measured by
 * textWidth().
 */
#include "core/printing/PrintCanvas.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>

namespace {

Inches reduced(qint64 units, qint64 perInch)
{
    // gcd(0, n) is n, so any zero length becomes 0/1; 30/100 reduces to 3/10.
    const qint64 common = std::gcd(units, perInch);
    return common > 1 ? Inches{units / common, perInch / common} : Inches{units, perInch};
}

} // namespace

Inches operator+(Inches a, Inches b)
{
    // Tenths plus hundredths: 3/10 + 19/100 goes over lcm 100 as 30 + 19 = 49/100.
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

// 7/2 gives 3 remainder 1, an exact half with 3 odd, so 4; -7/2 gives -4 remainder 1 after the
// adjustment below, and -4 is even, so it stays.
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
    // 2/10 in at 600 dpi is 1200/10 = 120 dots.
    return int(roundHalfEven(length.units * dpi, length.perInch));
}

void PrintCanvas::drawText(Inches x, Inches y, const QString& text)
{
    drawTextAtDots(QPoint(toDots(x, resolutionX()), toDots(y, resolutionY())), text);
}

void PrintCanvas::drawClippedText(Inches x, Inches y, Inches width, const QString& text)
{
    const int room = toDots(width, resolutionX());
    if (textWidth(text) <= room) {
        drawText(x, y, text);
        return;
    }
    // The places a cut may fall: between graphemes, so that no surrogate pair or accent is split.
    QList<qsizetype> cuts;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() returns -1 past the end, and the text's own end is left out, since the
    // whole text is already known not to fit.
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size(); at = graphemes.toNextBoundary()) {
        cuts.append(at);
    }
    // The widths of longer prefixes never shrink: find the last cut whose prefix fits.
    const auto firstTooWide = std::partition_point(cuts.cbegin(), cuts.cend(),
                                                   [&](qsizetype cut) { return textWidth(text.left(cut)) <= room; });
    // Prefix widths 30, 60, 90, 120 at cuts 1 to 4 in a room of 100 keep the cut at 3; when no
    // prefix fits, the empty text is drawn.
    const qsizetype kept = firstTooWide == cuts.cbegin() ? 0 : *std::prev(firstTooWide);
    drawText(x, y, text.left(kept));
}
