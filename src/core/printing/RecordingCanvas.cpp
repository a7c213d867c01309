/*
 * Records each call in memory: beginJob() keeps the title and either fails with the refusal or
 * starts page 1, newPage() counts pages, and each drawn text is stored with the page and point
 * size current when it was drawn.
 */
#include "core/printing/RecordingCanvas.h"

RecordingCanvas::RecordingCanvas(int dpiX, int dpiY)
    : m_dpiX(dpiX)
    , m_dpiY(dpiY)
{
}

bool RecordingCanvas::beginJob(const QString& title)
{
    m_title = title;
    // The refusal is not cleared here, so later jobs fail too until refuseToBegin() is given an
    // empty text.
    if (!m_refusal.isEmpty()) {
        m_error = m_refusal;
        return false;
    }
    m_began = true;
    m_page = 1;
    return true;
}

void RecordingCanvas::newPage()
{
    ++m_page;
}

bool RecordingCanvas::endJob()
{
    m_ended = true;
    return true;
}

void RecordingCanvas::abortJob()
{
    m_aborted = true;
}

void RecordingCanvas::setFontSize(int points)
{
    m_size = points;
}

void RecordingCanvas::drawTextAtDots(QPoint topLeft, const QString& text)
{
    m_texts.append({m_page, m_size, topLeft, text});
}

int RecordingCanvas::textWidth(const QString& text)
{
    // Half an em is size/144 in: 5 characters at 12 pt and 600 dpi are 5 * 12 * 600 / 144 = 250
    // dots.
    return int(text.size() * m_size * m_dpiX / 144);
}

int RecordingCanvas::textHeight(const QString&)
{
    // 1.2 em is size/60 in: 12 pt at 600 dpi is 120 dots.
    return m_size * m_dpiY / 60;
}

QVector<RecordingCanvas::Text> RecordingCanvas::textsOn(int page) const
{
    QVector<Text> drawn;
    for (const Text& text : m_texts) {
        if (text.page == page) {
            drawn.append(text);
        }
    }
    return drawn;
}

RecordingCanvas::Text RecordingCanvas::find(const QString& text) const
{
    for (const Text& drawn : m_texts) {
        if (drawn.text == text) {
            return drawn;
        }
    }
    return {};
}
