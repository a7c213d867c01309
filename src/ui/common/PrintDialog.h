#pragma once

#include <QString>

#include <memory>

class PrintCanvas;
class QPrinter;
class QWidget;

// Where a print job goes: the platform's print dialog chooses a printer, or a PDF file through its "print to
// file". One call, so that a test can queue a PDF file, a canvas of its own, or a cancel.
namespace PrintDialog {

// The canvas the next job prints on; none when the user cancelled, and then nothing is printed.
std::shared_ptr<PrintCanvas> choose(QWidget* parent);

// For tests: from now on no dialog appears; each call takes the next queued choice (a cancel when none is
// left), and the calls are counted.
void script();
void queuePdf(const QString& path);
// PRINTER as the dialog leaves it when the user clicks Print: a printer or a PDF file, its page range, copies
// and paper.
void queuePrinter(std::unique_ptr<QPrinter> printer);
void queueCanvas(const std::shared_ptr<PrintCanvas>& canvas);
void queueCancel();
int asked();

} // namespace PrintDialog
