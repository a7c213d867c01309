#include "core/printing/PaintDeviceCanvas.h"

#include <QFontMetrics>
#include <QPageLayout>

namespace {

// The face the layouts never choose: whatever sans face the platform gives.
QFont platformSansFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

PaintDeviceCanvas::PaintDeviceCanvas(QPagedPaintDevice& device, const QString& where)
    : m_device(device)
    , m_where(where)
    , m_font(platformSansFont())
{
}

PaintDeviceCanvas::~PaintDeviceCanvas()
{
    endPainting();
}

bool PaintDeviceCanvas::beginJob(const QString& title)
{
    m_error.clear();
    nameJob(title);
    if (!m_painter.begin(&m_device)) {
        m_error = QStringLiteral("The print job \"%1\" cannot start on %2.").arg(title, m_where);
        return false;
    }
    m_dpiX = m_device.logicalDpiX();
    m_dpiY = m_device.logicalDpiY();
    m_painter.setPen(Qt::black);
    // Cells of lines set closer than their height (14-point labels 0.15 in apart) reach over the line above;
    // a filled cell would cut off its descenders and commas.
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setFont(m_font);
    const QFontMetrics metrics = m_painter.fontMetrics();
    m_ascent = metrics.ascent();
    m_height = metrics.height();
    return true;
}

void PaintDeviceCanvas::newPage()
{
    m_device.newPage();
}

bool PaintDeviceCanvas::endJob()
{
    endPainting();
    return m_error.isEmpty();
}

void PaintDeviceCanvas::abortJob()
{
    endPainting();
}

void PaintDeviceCanvas::endPainting()
{
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

void PaintDeviceCanvas::setFontSize(int points)
{
    if (m_font.pointSize() == points) {
        return;
    }
    m_font.setPointSize(points);
    m_painter.setFont(m_font);
    const QFontMetrics metrics = m_painter.fontMetrics();
    m_ascent = metrics.ascent();
    m_height = metrics.height();
}

void PaintDeviceCanvas::drawTextAtDots(QPoint topLeft, const QString& text)
{
    m_painter.drawText(QPoint(topLeft.x(), topLeft.y() + m_ascent), text);
}

int PaintDeviceCanvas::textWidth(const QString& text)
{
    return m_painter.fontMetrics().horizontalAdvance(text);
}

int PaintDeviceCanvas::textHeight(const QString&)
{
    return m_height;
}

PdfCanvas::PdfCanvas(const QString& path, int dpi)
    : PdfOutput(path)
    , PaintDeviceCanvas(writer, path)
{
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Varnadesk"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0.1, 0.1, 0.1, 0.1),
                                     QPageLayout::Inch));
}

bool PdfCanvas::beginJob(const QString& title)
{
    if (!file.open(QIODevice::WriteOnly)) {
        setError(QStringLiteral("The file %1 cannot be written: %2").arg(where(), file.errorString()));
        return false;
    }
    if (!PaintDeviceCanvas::beginJob(title)) {
        file.cancelWriting();
        return false;
    }
    return true;
}

bool PdfCanvas::endJob()
{
    endPainting();
    // A write the PDF engine made and did not check shows here, before the file takes the place of the old one.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        setError(QStringLiteral("The file %1 cannot be written: %2").arg(where(), file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(QStringLiteral("The file %1 cannot be written: %2").arg(where(), file.errorString()));
        return false;
    }
    return true;
}

void PdfCanvas::abortJob()
{
    endPainting();
    file.cancelWriting();
}

void PdfCanvas::nameJob(const QString& title)
{
    writer.setTitle(title);
}
