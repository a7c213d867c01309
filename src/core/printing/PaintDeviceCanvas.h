#pragma once

#include "core/printing/PrintCanvas.h"

#include <QFont>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QVector>

class QPagedPaintDevice;

// What the user chose for a job beside the device: which of its pages print, how many copies of them, and the
// paper of a PDF file (a printer keeps the paper its own settings give).
struct PrintChoices
{
    QPageRanges pages; // from 1; every page when empty
    int copies = 1;
    bool collate = true; // each copy whole before the next; else each page repeated before the next
    QPageSize paper = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The canvas over a printer or a PDF file: one QPainter on a paged paint device, in the platform's sans face.
// When a page range or copies are chosen, the job's pages are kept as they are drawn and painted when it ends,
// so that only the chosen pages reach the device, in as many copies as were asked for; a whole job printed once
// is painted as it is drawn, whatever its length.
class PaintDeviceCanvas : public PrintCanvas
{
public:
    // DEVICE outlives the canvas; WHERE names it in messages (a printer or a file).
    PaintDeviceCanvas(QPagedPaintDevice& device, const QString& where, const PrintChoices& choices = {});
    ~PaintDeviceCanvas() override;
    PaintDeviceCanvas(const PaintDeviceCanvas&) = delete;
    PaintDeviceCanvas& operator=(const PaintDeviceCanvas&) = delete;

    bool beginJob(const QString& title) override;
    void newPage() override;
    bool endJob() override;
    void abortJob() override;
    QString error() const override { return m_error; }
    void setFontSize(int points) override;
    void drawTextAtDots(QPoint topLeft, const QString& text) override;
    int textWidth(const QString& text) override;
    int textHeight(const QString& text) override;
    int resolutionX() const override { return m_dpiX; }
    int resolutionY() const override { return m_dpiY; }
    PageArea pageArea() const override;

protected:
    // Gives the device the job's title before the job starts, for the print queue or the file's properties.
    virtual void nameJob(const QString& title) = 0;
    void setError(const QString& error) { m_error = error; }
    const QString& where() const { return m_where; }
    // Paints the chosen pages of the job onto the device and ends painting; false, with nothing painted, when
    // none of the job's pages was chosen (error() says so): the job is then to be aborted.
    bool paintJob();
    // Ends painting with nothing more painted.
    void endPainting();

private:
    struct DrawnText
    {
        QFont font;
        QPoint baseline;
        QString text;
    };
    using Page = QVector<DrawnText>;

    bool keepsPages() const;
    // The indexes of the kept pages in the order the device prints them, copies included.
    QVector<qsizetype> printedOrder() const;

    QPagedPaintDevice& m_device;
    QString m_where;
    PrintChoices m_choices;
    QVector<Page> m_pages;
    QPainter m_painter;
    QFont m_font;
    int m_ascent = 0;
    int m_height = 0;
    int m_dpiX = 0;
    int m_dpiY = 0;
    QString m_error;
};

// Keeps the file and writer of a PdfCanvas alive for as long as the canvas that paints on them.
struct PdfOutput
{
    explicit PdfOutput(const QString& path)
        : file(path)
        , writer(&file)
    {
    }
    QSaveFile file;
    QPdfWriter writer;
};

// A canvas that prints into a PDF file: sheets of the chosen paper (letter-size unless chosen otherwise) whose
// printable area starts 0.1 in from each edge. The file appears whole when the job ends; a failed or cancelled
// job leaves any earlier file as it was.
class PdfCanvas : private PdfOutput, public PaintDeviceCanvas
{
public:
    explicit PdfCanvas(const QString& path, int dpi = 600, const PrintChoices& choices = {});

    bool beginJob(const QString& title) override;
    bool endJob() override;
    void abortJob() override;

protected:
    void nameJob(const QString& title) override;
};
