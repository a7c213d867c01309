#pragma once

#include "core/printing/PrintCanvas.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

class QPagedPaintDevice;

// The canvas over a printer or a PDF file: one QPainter on a paged paint device, in the platform's sans face.
class PaintDeviceCanvas : public PrintCanvas
{
public:
    // DEVICE outlives the canvas; WHERE names it in messages (a printer or a file).
    PaintDeviceCanvas(QPagedPaintDevice& device, const QString& where);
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

protected:
    // Gives the device the job's title before the job starts, for the print queue or the file's properties.
    virtual void nameJob(const QString& title) = 0;
    void setError(const QString& error) { m_error = error; }
    const QString& where() const { return m_where; }
    void endPainting();

private:
    QPagedPaintDevice& m_device;
    QString m_where;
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

// A canvas that prints into a PDF file: a letter-size sheet whose printable area starts 0.1 in from each
// edge. The file appears whole when the job ends; a failed or cancelled job leaves any earlier file as it was.
class PdfCanvas : private PdfOutput, public PaintDeviceCanvas
{
public:
    explicit PdfCanvas(const QString& path, int dpi = 600);

    bool beginJob(const QString& title) override;
    bool endJob() override;
    void abortJob() override;

protected:
    void nameJob(const QString& title) override;
};
