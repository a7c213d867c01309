#pragma once

#include "core/printing/PrintCanvas.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

// The scheme every printed list follows: a letter page measured from the printable area's top-left corner,
// a header on every page, body lines 0.15 in apart and a new page once a line passes 9.3 in (on other paper,
// once it passes the bottom margin above the paper's printable area).
namespace page {

inline constexpr Inches kWidth = Inches::tenths(83);
inline constexpr Inches kHeight = Inches::tenths(108);
inline constexpr Inches kBodyLimit = Inches::tenths(93); // the height less the 1.5 in bottom margin
inline constexpr Inches kBottomMargin = Inches::tenths(15);
inline constexpr Inches kLineAdvance = Inches::hundredths(15);
inline constexpr Inches kHeaderEnd = Inches::hundredths(125); // the rule under the column headings

inline constexpr int kHeaderSize = 8;
inline constexpr int kTitleSize = 15;
inline constexpr int kBodySize = 10;

inline constexpr qsizetype kMemoShown = 30; // characters of a memo the schedule and notes lists print

} // namespace page

// Told the rows drawn so far and the rows in all as a job goes; answers false to cancel the job.
using PrintProgress = std::function<bool(int done, int total)>;

// How a job ended: printed whole, cancelled by the user (nothing kept), or failed (error() of the canvas).
enum class PrintOutcome { Printed, Cancelled, Failed };

struct ColumnHeading
{
    QString text;
    Inches x;
};

// A list-style job on a canvas: the page header with the date, the time, the page number, the centred title,
// the column headings and a rule, and the body lines below it.
class ListPages
{
public:
    ListPages(PrintCanvas& canvas, const QString& title, const QVector<ColumnHeading>& headings);

    // Starts the job and draws the first page's header; false when the job cannot start.
    bool begin();
    // The position of the next body line: starts a new page first when the last line passed the body limit.
    Inches nextLine();
    // Moves the line position down BY without a page test and gives back the new position.
    Inches advance(Inches by) { return m_line += by; }
    // True when the next line starts a new page: the last line passed the body limit of the paper.
    bool pageIsFull() const { return m_line > m_bodyLimit; }
    PrintOutcome end();
    PrintOutcome cancel();

private:
    void drawHeader();

    PrintCanvas& m_canvas;
    QString m_title;
    QVector<ColumnHeading> m_headings;
    int m_pageNumber = 1;
    Inches m_line = page::kHeaderEnd;
    Inches m_bodyLimit = page::kBodyLimit;
};

// The line of the schedule and notes lists at Y: the description trimmed at 0.2 in, the icon path as stored at
// 2.8 in and the memo's first characters at 5.8 in, followed by CUT_MARK when the memo was longer; the last two
// only when present (not a database NULL).
void drawDescribedLine(PrintCanvas& canvas, Inches y, const QVariant& description, const QVariant& icon,
                       const QVariant& memo, const QString& cutMark = {});
