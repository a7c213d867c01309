#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <compare>

// A length in inches held exactly as a fraction, so that sums of tenths, hundredths and a page divided
// into rows compare and round without the error of binary floating point: a row top of exactly 10.7 in is
// not "greater than 10.7".
struct Inches
{
    qint64 units = 0;
    qint64 perInch = 1; // always positive

    static constexpr Inches tenths(qint64 count) { return {count, 10}; }
    static constexpr Inches hundredths(qint64 count) { return {count, 100}; }
    double value() const { return double(units) / double(perInch); }

    friend Inches operator+(Inches a, Inches b);
    friend Inches operator*(qint64 factor, Inches a);
    friend Inches operator/(Inches a, qint64 divisor); // DIVISOR positive
    Inches& operator+=(Inches other) { return *this = *this + other; }
    friend bool operator==(Inches a, Inches b) { return a.units * b.perInch == b.units * a.perInch; }
    friend std::strong_ordering operator<=>(Inches a, Inches b) { return a.units * b.perInch <=> b.units * a.perInch; }
};

// NUMERATOR / DENOMINATOR (a positive denominator) rounded to the nearest whole number, a half to the even one.
qint64 roundHalfEven(qint64 numerator, qint64 denominator);

// LENGTH at DPI dots per inch, in whole device units.
int toDots(Inches length, int dpi);

// The width and height of the area a page's layout may fill: the paper less 0.1 in at each edge, the corner every
// position is measured from. Unless a canvas says otherwise, a letter-size sheet's 8.3 by 10.8 in.
struct PageArea
{
    Inches width = Inches::tenths(83);
    Inches height = Inches::tenths(108);
};

// The printer's drawing surface as the printed layouts see it: a job with a title and pages, one font (the
// platform's sans face) whose size is set, and texts drawn in black with the top-left corner of their cell at a
// point. Only the glyphs are drawn, never the cell's background: a cell may reach over the line above it.
class PrintCanvas
{
public:
    virtual ~PrintCanvas() = default;

    // Starts a job titled TITLE and reads the two resolutions; false when it cannot start (error() says why).
    virtual bool beginJob(const QString& title) = 0;
    virtual void newPage() = 0;
    // Finishes the job; false when what was drawn could not be kept (error() says why).
    virtual bool endJob() = 0;
    // Ends a job the user cancelled: what the device can take back is dropped.
    virtual void abortJob() = 0;
    virtual QString error() const = 0;

    virtual void setFontSize(int points) = 0;
    virtual void drawTextAtDots(QPoint topLeft, const QString& text) = 0;
    // The size of TEXT's cell in the current font, in device units.
    virtual int textWidth(const QString& text) = 0;
    virtual int textHeight(const QString& text) = 0;

    // Dots per inch across and down, read when the job began.
    virtual int resolutionX() const = 0;
    virtual int resolutionY() const = 0;
    // The printable area of the paper the job goes on.
    virtual PageArea pageArea() const { return {}; }

    // Draws TEXT with its cell's top-left corner at (X, Y), rounded to whole device units.
    void drawText(Inches x, Inches y, const QString& text);
    // Draws as much of TEXT from its start as fits in WIDTH, cut between two characters as the reader sees
    // them, so that a long value stops at its column's edge instead of running over the next column.
    void drawClippedText(Inches x, Inches y, Inches width, const QString& text);
};
