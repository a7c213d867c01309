#pragma once

#include "core/printing/PrintCanvas.h"

#include <QString>
#include <QStringList>

#include <optional>

// The grid mailing labels are printed in, kept in LablSet.Ini beside the database: four whole numbers, one a
// line, in the order below. Spaces are tenths of an inch.
struct LabelLayout
{
    int columns = 3;
    int rows = 16;
    int spacesAcross = 2; // gap between two label columns
    int spacesDown = 2;   // shift of the label rows

    // The width of a label column: 5.75, 3.75 or 2.75 in for 1, 2 or 3 columns, 0 for any other count.
    Inches columnWidth() const;
    // The height of a label row: 10.75 in divided by the rows.
    Inches pitch() const;
    // The top of a page's first label row, 0.1 in below the top plus the vertical spaces.
    Inches firstTop() const;
    // The top of the page's label row ROW (from 0): the first at firstTop(), each further one a pitch lower and
    // shifted down by the vertical spaces.
    Inches rowTop(int row) const;
    // The label rows a page holds: from the first, each row whose labels end inside a printable area
    // PAGE_HEIGHT tall (10.8 in on a letter sheet), and never more than the rows the page is divided into. A row
    // that does not fit starts the next page.
    int rowsPerPage(Inches pageHeight = PageArea{}.height) const;
};

inline const QString kLabelLayoutFile = QStringLiteral("LablSet.Ini");

// The layout the label printer uses: the numbers of START, each replaced in file order by the file's line
// while the line is a whole number the set-up dialog would accept. Any other line ends the reading: a grid
// needs a column and a row, and a hand-edited count of millions would keep the printer busy for hours; a
// missing file leaves START as it is.
LabelLayout readLabelLayout(const QString& path, const LabelLayout& start = {});

// The set-up dialog's view of the file: its first four lines exactly as read, fewer when the file is
// shorter; none when the file cannot be read.
std::optional<QStringList> readLabelFields(const QString& path);

// The first of the four field texts (columns, rows, spaces across, spaces down) that is refused, with why.
struct LabelFieldCheck
{
    int field = -1; // 0 to 3; -1 when all four are accepted
    QString message;
};
LabelFieldCheck checkLabelFields(const QStringList& texts);

// The accepted field texts as the layout they give.
LabelLayout layoutOf(const QStringList& texts);

// Writes the four field texts, one a line, as the file; an error text, empty on success.
QString writeLabelFields(const QString& path, const QStringList& texts);

// What of LAYOUT does not fit the printable AREA of a page (a letter page's 8.3 by 10.8 in unless another paper
// is given), one sentence each for columns that run past its right edge and rows that move to the next page;
// empty when it fits.
QStringList labelOverflow(const LabelLayout& layout, const PageArea& area = {});
