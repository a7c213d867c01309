/*
 * Prints the address list, one line per row, through ListPages, which draws the title and headings
 * and breaks pages. Each field is clipped to the room up to the next column's start, and the phone
 * number up to the page width. Progress is asked only when a page is full, before its next line,
 * and once after the last row. A false answer cancels the job through ListPages.
 */
#include "core/printing/AddressListPrinter.h"

#include "core/printing/PrintedAddress.h"
#include "core/storage/DataSet.h"

namespace {

// Where the items of a line start: each is cut at the next one's start, the phone number at the page's edge.
constexpr Inches kBookX = Inches::tenths(2);
// Positions are in tenths of an inch: the name starts 1.6 inches in.
constexpr Inches kNameX = Inches::tenths(16);
constexpr Inches kStreetX = Inches::tenths(38);
constexpr Inches kCityX = Inches::tenths(53);
constexpr Inches kPhoneX = Inches::tenths(70); // left of its heading, as the list has always printed it

const QVector<ColumnHeading> kHeadings = {{QStringLiteral("Address Book"), kBookX},
                                          {QStringLiteral("Name"), kNameX},
                                          {QStringLiteral("Address"), kStreetX},
                                          {QStringLiteral("City,State,Zip"), kCityX},
                                          {QStringLiteral("Phone No."), Inches::tenths(73)}};

// The room from START to END.
Inches span(Inches start, Inches end)
{
    // End minus start, made from Inches' + and scalar *; span(kNameX, kStreetX) is 3.8 - 1.6 = 2.2
    // inches.
    return end + -1 * start;
}

void drawLine(PrintCanvas& canvas, Inches y, const PrintedAddress& address)
{
    canvas.drawClippedText(kBookX, y, span(kBookX, kNameX), address.book);
    // The book is always printed; a field that is absent leaves its column blank.
    if (address.name) {
        canvas.drawClippedText(kNameX, y, span(kNameX, kStreetX), *address.name);
    }
    if (address.street) {
        canvas.drawClippedText(kStreetX, y, span(kStreetX, kCityX), *address.street);
    }
    if (address.cityLine) {
        canvas.drawClippedText(kCityX, y, span(kCityX, kPhoneX), *address.cityLine);
    }
    if (address.phone) {
        canvas.drawClippedText(kPhoneX, y, span(kPhoneX, page::kWidth), *address.phone);
    }
}

} // namespace

PrintOutcome printAddressList(PrintCanvas& canvas, DataSet& rows, const PrintProgress& progress)
{
    ListPages pages(canvas, kAddressListTitle, kHeadings);
    if (!pages.begin()) {
        return PrintOutcome::Failed;
    }
    const AddressReader reader(rows);
    const int total = rows.recordCount();
    int done = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        // Checked before each line, so progress hears of a page only when the next line would
        // begin a new one.
        if (pages.pageIsFull() && progress && !progress(done, total)) {
            return pages.cancel();
        }
        drawLine(canvas, pages.nextLine(), reader.current());
        ++done;
    }
    // done is the count of lines drawn, so this final report has done equal to total.
    if (progress && !progress(done, total)) {
        return pages.cancel();
    }
    return pages.end();
}
