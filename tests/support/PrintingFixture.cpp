#include "PrintingFixture.h"

#include "TestFolder.h"

#include "core/printing/PaintDeviceCanvas.h"
#include "core/storage/DataSet.h"

#include <QtDebug>

AddressCriteria allBooks()
{
    AddressCriteria criteria;
    criteria.allBooks = true;
    return criteria;
}

bool openSelection(DataSet& rows, const TestFolder& folder, const QString& statement)
{
    rows.close();
    rows.setConnectionString(folder.connectionText());
    rows.setQuery(statement);
    if (!rows.open()) {
        qWarning("%s", qPrintable(rows.lastError()));
        return false;
    }
    return true;
}

RecordingCanvas recordPrintout(const PrintRun& run)
{
    RecordingCanvas canvas;
    if (run(canvas) != PrintOutcome::Printed) {
        qWarning("the printout was not printed: %s", qPrintable(canvas.error()));
    }
    return canvas;
}

PrintOutcome printToPdf(const QString& path, const PrintRun& run)
{
    PdfCanvas canvas(path);
    const PrintOutcome outcome = run(canvas);
    if (outcome == PrintOutcome::Failed) {
        qWarning("%s", qPrintable(canvas.error()));
    }
    return outcome;
}
