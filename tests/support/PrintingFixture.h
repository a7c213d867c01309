#pragma once

#include "core/printing/PageScheme.h"
#include "core/printing/RecordingCanvas.h"
#include "core/printing/SelectionStatement.h"

#include <QString>

#include <functional>

class DataSet;
class TestFolder;

// What the printing tests share: the rows a printer reads, and one printer run onto a canvas.

// One run of a printer on CANVAS, such as printAddressList on the rows a test selected.
using PrintRun = std::function<PrintOutcome(PrintCanvas& canvas)>;

// Every address of every book, as the dialogs' "all books" choice selects them.
AddressCriteria allBooks();

// Opens ROWS on FOLDER's database with the SELECT STATEMENT, closing what they held; false, with a warning that
// names the data set's error, when they cannot be read.
bool openSelection(DataSet& rows, const TestFolder& folder, const QString& statement);

// RUN drawn on a fresh recording canvas at 600 dots per inch; warns when the job was not printed whole.
RecordingCanvas recordPrintout(const PrintRun& run);

// Prints RUN into the PDF file PATH and gives back how the job ended; warns with the canvas's error when it failed.
// The file is whole (or left as it was) when this returns.
PrintOutcome printToPdf(const QString& path, const PrintRun& run);
