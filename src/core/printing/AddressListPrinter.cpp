#include "core/printing/AddressListPrinter.h"

#include "core/printing/PrintedAddress.h"
#include "core/storage/DataSet.h"

namespace {

const QVector<ColumnHeading> kHeadings = {{QStringLiteral("Address Book"), Inches::tenths(2)},
                                          {QStringLiteral("Name"), Inches::tenths(16)},
                                          {QStringLiteral("Address"), Inches::tenths(38)},
                                          {QStringLiteral("City,State,Zip"), Inches::tenths(53)},
                                          {QStringLiteral("Phone No."), Inches::tenths(73)}};

void drawLine(PrintCanvas& canvas, Inches y, const PrintedAddress& address)
{
    canvas.drawText(Inches::tenths(2), y, address.book);
    if (address.name) {
        canvas.drawText(Inches::tenths(16), y, *address.name);
    }
    if (address.street) {
        canvas.drawText(Inches::tenths(38), y, *address.street);
    }
    if (address.cityLine) {
        canvas.drawText(Inches::tenths(53), y, *address.cityLine);
    }
    if (address.phone) {
        // The number starts left of its heading, as the list has always printed it.
        canvas.drawText(Inches::tenths(70), y, *address.phone);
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
        if (pages.pageIsFull() && progress && !progress(done, total)) {
            return pages.cancel();
        }
        drawLine(canvas, pages.nextLine(), reader.current());
        ++done;
    }
    if (progress && !progress(done, total)) {
        return pages.cancel();
    }
    return pages.end();
}
