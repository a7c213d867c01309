#include "ui/common/PrintDialog.h"

#include "core/printing/PaintDeviceCanvas.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QQueue>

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
    explicit PrinterCanvas(std::unique_ptr<QPrinter> chosen)
        : PrinterHolder(std::move(chosen))
        , PaintDeviceCanvas(*printer, printer->printerName())
    {
    }

    bool endJob() override
    {
        endPainting();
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

std::shared_ptr<PrintCanvas> askThePlatform(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    // A file is written by our own PDF canvas, which replaces it whole or not at all.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        return std::make_shared<PdfCanvas>(printer->outputFileName(), printer->resolution());
    }
    return std::make_shared<PrinterCanvas>(std::move(printer));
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
