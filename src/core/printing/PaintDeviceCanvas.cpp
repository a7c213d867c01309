/*
 * Puts a job's text on a Qt paged device, either at once or by recording it and replaying it at
 * the end. With no page selection and one copy, text goes straight to the painter and newPage()
 * turns the device's page. Otherwise each text is stored with its font and baseline on a recorded
 * page, and endJob() replays the chosen pages in the order that copies and collation ask for.
 * beginJob() must come before any drawing; endJob() or abortJob() ends the painter, and the
 * destructor does too. PdfCanvas does the same into a file that replaces the old one only when the
 * job succeeds.
 */
#include "core/printing/PaintDeviceCanvas.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

#include <algorithm>

namespace {

// The face the layouts never choose: whatever sans face the platform gives.
QFont platformSansFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// LENGTH inches to the thousandth, finer than any device places a dot.
Inches inchesOf(double length)
{
    // For example, 8.3 becomes 8300 thousandths.
    return {qRound64(length * 1000), 1000};
}

} // namespace

PaintDeviceCanvas::PaintDeviceCanvas(QPagedPaintDevice& device, const QString& where, const PrintChoices& choices)
    : m_device(device)
    , m_where(where)
    , m_choices(choices)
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
    // One empty page exists from the start, so a recorded text always has a page to join.
    m_pages = {Page{}};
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
    // Ascent and height are cached so that drawTextAtDots and textHeight need no measuring on each
    // call.
    const QFontMetrics metrics = m_painter.fontMetrics();
    m_ascent = metrics.ascent();
    m_height = metrics.height();
    return true;
}

bool PaintDeviceCanvas::keepsPages() const
{
    // A device's pages only go forward, so jobs that skip or repeat pages are recorded first.
    return !m_choices.pages.isEmpty() || m_choices.copies > 1;
}

void PaintDeviceCanvas::newPage()
{
    if (keepsPages()) {
        m_pages.append(Page{});
    } else {
        m_device.newPage();
    }
}

bool PaintDeviceCanvas::endJob()
{
    if (!paintJob()) {
        abortJob();
        return false;
    }
    return true;
}

// Measured on the sheet, not within a printer's own margins, so that a letter sheet holds the same layout on
// every printer and in a file.
PageArea PaintDeviceCanvas::pageArea() const
{
    const QSizeF paper = m_device.pageLayout().fullRect(QPageLayout::Inch).size();
    // A letter sheet of 8.5 by 11 in gives 8.3 by 10.8 in.
    return {inchesOf(paper.width() - 0.2), inchesOf(paper.height() - 0.2)};
}

QVector<qsizetype> PaintDeviceCanvas::printedOrder() const
{
    QVector<qsizetype> chosen;
    for (qsizetype page = 0; page < m_pages.size(); ++page) {
        // Chosen page numbers count from 1; recorded pages count from 0.
        if (m_choices.pages.isEmpty() || m_choices.pages.contains(int(page) + 1)) {
            chosen.append(page);
        }
    }
    const int copies = std::max(m_choices.copies, 1);
    QVector<qsizetype> order;
    // With pages 1 and 3 of three and two copies, collated printing gives 0, 2, 0, 2 and
    // uncollated gives 0, 0, 2, 2.
    if (m_choices.collate) {
        for (int copy = 0; copy < copies; ++copy) {
            order += chosen;
        }
        return order;
    }
    for (const qsizetype page : chosen) {
        order.insert(order.size(), copies, page);
    }
    return order;
}

bool PaintDeviceCanvas::paintJob()
{
    if (!keepsPages()) {
        endPainting();
        return true;
    }
    const QVector<qsizetype> order = printedOrder();
    if (order.isEmpty()) {
        m_error = QStringLiteral("The pages %1 chosen for %2 are past the job's end: it ends at page %3.")
                      .arg(m_choices.pages.toString(), m_where)
                      .arg(m_pages.size());
        return false;
    }
    for (qsizetype printed = 0; printed < order.size(); ++printed) {
        // The device starts on its first page, so a page is turned only before each later one.
        if (printed > 0) {
            m_device.newPage();
        }
        for (const DrawnText& drawn : m_pages[order[printed]]) {
            m_painter.setFont(drawn.font);
            m_painter.drawText(drawn.baseline, drawn.text);
        }
    }
    m_pages.clear();
    endPainting();
    return true;
}

void PaintDeviceCanvas::abortJob()
{
    m_pages.clear();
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
    // An unchanged size keeps the cached metrics.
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
    // QPainter places text by its baseline, so the top-left corner moves down by the font's
    // ascent.
    const QPoint baseline(topLeft.x(), topLeft.y() + m_ascent);
    if (keepsPages()) {
        m_pages.last().append({m_font, baseline, text});
    } else {
        m_painter.drawText(baseline, text);
    }
}

int PaintDeviceCanvas::textWidth(const QString& text)
{
    return m_painter.fontMetrics().horizontalAdvance(text);
}

int PaintDeviceCanvas::textHeight(const QString&)
{
    // Gives one line's height for the current font, whatever the text.
    return m_height;
}

PdfCanvas::PdfCanvas(const QString& path, int dpi, const PrintChoices& choices)
    : PdfOutput(path)
    , PaintDeviceCanvas(writer, path, choices)
{
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Varnadesk"));
    // The 0.1 in margins match the 0.2 in that pageArea() takes off each dimension.
    writer.setPageLayout(
        QPageLayout(choices.paper, choices.orientation, QMarginsF(0.1, 0.1, 0.1, 0.1), QPageLayout::Inch));
}

bool PdfCanvas::beginJob(const QString& title)
{
    if (!file.open(QIODevice::WriteOnly)) {
        setError(QStringLiteral("The file %1 cannot be written: %2").arg(where(), file.errorString()));
        return false;
    }
    if (!PaintDeviceCanvas::beginJob(title)) {
        // The file is discarded so that no partial output replaces an existing one.
        file.cancelWriting();
        return false;
    }
    return true;
}

bool PdfCanvas::endJob()
{
    if (!paintJob()) {
        abortJob();
        return false;
    }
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
