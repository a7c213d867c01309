#include "ui/common/PrintDialog.h"

#include "core/printing/PaintDeviceCanvas.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QQueue>
#include <QWindow>

namespace {

struct Script
{
    bool active = false;
    QQueue<std::shared_ptr<PrintCanvas>> choices;
    int asked = 0;
};

Script& script()
{
    static Script instance;
    return instance;
}

// Keeps the printer of a PrinterCanvas alive for as long as the canvas that paints on it.
struct PrinterHolder
{
    explicit PrinterHolder(std::unique_ptr<QPrinter> chosen)
        : printer(std::move(chosen))
    {
    }
    std::unique_ptr<QPrinter> printer;
};

// A canvas on the printer the user chose.
class PrinterCanvas : private PrinterHolder, public PaintDeviceCanvas
{
public:
    PrinterCanvas(std::unique_ptr<QPrinter> chosen, const PrintChoices& choices)
        : PrinterHolder(std::move(chosen))
        , PaintDeviceCanvas(*printer, printer->printerName(), choices)
    {
    }

    bool endJob() override
    {
        if (!paintJob()) {
            abortJob();
            return false;
        }
        if (printer->printerState() == QPrinter::Error) {
            setError(QStringLiteral("The printer %1 could not print the job.").arg(where()));
            return false;
        }
        return true;
    }

    void abortJob() override
    {
        printer->abort();
        endPainting();
    }

protected:
    void nameJob(const QString& title) override { printer->setDocName(title); }
};

// Makes DIALOG a transient of PARENT's window, so that the desktop keeps it above that window and places it over it.
void keepOver(QDialog& dialog, QWidget* parent)
{
    QWindow* over = parent ? parent->window()->windowHandle() : nullptr;
    if (!over) {
        return;
    }
    dialog.winId(); // the dialog's own platform window, to be made the transient
    dialog.windowHandle()->setTransientParent(over);
}

// What the user chose in the dialog beside the printer itself.
PrintChoices choicesOf(const QPrinter& printer)
{
    PrintChoices choices;
    if (printer.printRange() == QPrinter::PageRange) {
        choices.pages = printer.pageRanges();
    }
    choices.copies = printer.copyCount();
    choices.collate = printer.collateCopies();
    choices.paper = printer.pageLayout().pageSize();
    choices.orientation = printer.pageLayout().orientation();
    return choices;
}

// The canvas for PRINTER as the dialog left it.
std::shared_ptr<PrintCanvas> canvasFor(std::unique_ptr<QPrinter> printer)
{
    PrintChoices choices = choicesOf(*printer);
    // A file is written by our own PDF canvas, which replaces it whole or not at all.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        return std::make_shared<PdfCanvas>(printer->outputFileName(), printer->resolution(), choices);
    }
    // A printer that makes the copies itself (through the print system) is sent one; printed twice over, every
    // copy would come out as many times as were asked for.
    if (printer->supportsMultipleCopies()) {
        choices.copies = 1;
    }
    return std::make_shared<PrinterCanvas>(std::move(printer), choices);
}

std::shared_ptr<PrintCanvas> askThePlatform(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog is the platform's own. A child of an organiser window would take that window's style sheet,
    // whose label and tab rules paint the dialog's pages black; it stands over the window as a transient instead.
    QPrintDialog dialog(printer.get());
    keepOver(dialog, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    return canvasFor(std::move(printer));
}

} // namespace

namespace PrintDialog {

std::shared_ptr<PrintCanvas> choose(QWidget* parent)
{
    if (!::script().active) {
        return askThePlatform(parent);
    }
    ++::script().asked;
    return ::script().choices.isEmpty() ? nullptr : ::script().choices.dequeue();
}

void script()
{
    ::script() = Script{};
    ::script().active = true;
}

void queuePdf(const QString& path)
{
    ::script().choices.enqueue(std::make_shared<PdfCanvas>(path));
}

void queuePrinter(std::unique_ptr<QPrinter> printer)
{
    ::script().choices.enqueue(canvasFor(std::move(printer)));
}

void queueCanvas(const std::shared_ptr<PrintCanvas>& canvas)
{
    ::script().choices.enqueue(canvas);
}

void queueCancel()
{
    ::script().choices.enqueue(nullptr);
}

int asked()
{
    return ::script().asked;
}

} // namespace PrintDialog
