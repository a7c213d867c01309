#include "core/printing/LabelPrinter.h"

#include "core/printing/PrintedAddress.h"
#include "core/storage/DataSet.h"

#include <algorithm>

namespace {

constexpr Inches kLeftEdge = Inches::hundredths(12);
constexpr Inches kLabelLine = Inches::hundredths(15);

// The label's lines one under the other from its row top, each cut at the label's WIDTH so that a long one
// stops short of the next label; a missing line leaves no gap.
void drawLabel(PrintCanvas& canvas, Inches x, Inches rowTop, Inches width, const PrintedAddress& address)
{
    Inches y = rowTop + kLabelLine;
    for (const std::optional<QString>& line : {address.name, address.street, address.cityLine}) {
        if (line) {
            canvas.drawClippedText(x, y, width, *line);
            y += kLabelLine;
        }
    }
}

} // namespace

PrintOutcome printLabels(PrintCanvas& canvas, DataSet& rows, const LabelLayout& layout, const PrintProgress& progress)
{
    if (!canvas.beginJob(kLabelsTitle)) {
        return PrintOutcome::Failed;
    }
    canvas.setFontSize(kLabelSize);
    const AddressReader reader(rows);
    const Inches step = layout.columnWidth() + Inches::tenths(layout.spacesAcross);
    const int rowsPerPage = layout.rowsPerPage(canvas.pageArea().height);
    const int total = rows.recordCount();
    int done = 0;
    int row = 0; // of the page
    rows.first();
    while (!rows.eof()) {
        if (row == rowsPerPage) {
            if (progress && !progress(done, total)) {
                canvas.abortJob();
                return PrintOutcome::Cancelled;
            }
            canvas.newPage();
            row = 0;
        }
        Inches x = kLeftEdge;
        for (int column = 0; column < std::max(layout.columns, 1) && !rows.eof(); ++column, ++done) {
            drawLabel(canvas, x, layout.rowTop(row), layout.columnWidth(), reader.current());
            rows.next();
            x += step;
        }
        ++row;
    }
    if (progress && !progress(done, total)) {
        canvas.abortJob();
        return PrintOutcome::Cancelled;
    }
    return canvas.endJob() ? PrintOutcome::Printed : PrintOutcome::Failed;
}
