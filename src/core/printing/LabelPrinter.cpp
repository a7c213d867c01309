#include "core/printing/LabelPrinter.h"

#include "core/printing/PrintedAddress.h"
#include "core/storage/DataSet.h"

#include <algorithm>

namespace {

constexpr Inches kLeftEdge = Inches::hundredths(12);
constexpr Inches kLabelLine = Inches::hundredths(15);
// A label row whose top lies below this starts on the next page.
constexpr Inches kLastRowTop = Inches::tenths(107);

// The label's lines one under the other from its row top; a missing line leaves no gap.
void drawLabel(PrintCanvas& canvas, Inches x, Inches rowTop, const PrintedAddress& address)
{
    Inches y = rowTop + kLabelLine;
    for (const std::optional<QString>& line : {address.name, address.street, address.cityLine}) {
        if (line) {
            canvas.drawText(x, y, *line);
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
    const Inches shift = Inches::tenths(layout.spacesDown);
    const int total = rows.recordCount();
    int done = 0;
    Inches base = layout.firstTop();
    Inches top = base;
    rows.first();
    while (!rows.eof()) {
        if (top > kLastRowTop) {
            if (progress && !progress(done, total)) {
                canvas.abortJob();
                return PrintOutcome::Cancelled;
            }
            canvas.newPage();
            base = top = layout.firstTop();
        }
        Inches x = kLeftEdge;
        for (int column = 0; column < std::max(layout.columns, 1) && !rows.eof(); ++column, ++done) {
            drawLabel(canvas, x, top, reader.current());
            rows.next();
            x += step;
        }
        base += layout.pitch();
        top = base + shift;
    }
    if (progress && !progress(done, total)) {
        canvas.abortJob();
        return PrintOutcome::Cancelled;
    }
    return canvas.endJob() ? PrintOutcome::Printed : PrintOutcome::Failed;
}
