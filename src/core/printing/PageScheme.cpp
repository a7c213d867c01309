/*
 * Draws the page frame that every list printout shares, and one kind of list line. begin() must
 * come first: it opens the job and draws page 1's header. Each nextLine() call then gives a body
 * position, turning the page and redrawing the header once the previous line passed the limit.
 * end() or cancel() closes the job.
 */
#include "core/printing/PageScheme.h"

#include "core/state/Clock.h"

#include <QLocale>

namespace {

// The user's long time format without the time zone that Qt's long format carries.
QString longTimeText(QTime time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes every 't' in the format; trimming then drops any space this leaves at either end.
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

const QString kRule(154, u'-');

} // namespace

ListPages::ListPages(PrintCanvas& canvas, const QString& title, const QVector<ColumnHeading>& headings)
    : m_canvas(canvas)
    , m_title(title)
    , m_headings(headings)
{
}

bool ListPages::begin()
{
    if (!m_canvas.beginJob(m_title)) {
        return false;
    }
    // The body ends the bottom margin above the printable area's lower edge: at 9.3 in on a letter sheet.
    m_bodyLimit = m_canvas.pageArea().height + (-1) * page::kBottomMargin;
    m_pageNumber = 1;
    drawHeader();
    return true;
}

Inches ListPages::nextLine()
{
    // The test comes before the advance, so a line may land past the limit and only the one after
    // it turns the page.
    if (pageIsFull()) {
        m_canvas.newPage();
        drawHeader();
    }
    m_line += page::kLineAdvance;
    return m_line;
}

PrintOutcome ListPages::end()
{
    return m_canvas.endJob() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

PrintOutcome ListPages::cancel()
{
    m_canvas.abortJob();
    return PrintOutcome::Cancelled;
}

void ListPages::drawHeader()
{
    const QDateTime now = Clock::now();
    m_canvas.setFontSize(page::kHeaderSize);
    m_canvas.drawText(Inches::tenths(2), Inches::tenths(2), QStringLiteral("Date:"));
    m_canvas.drawText(Inches::tenths(7), Inches::tenths(2), QLocale().toString(now.date(), QLocale::ShortFormat));
    m_canvas.drawText(Inches::tenths(2), Inches::hundredths(32), QStringLiteral("Time:"));
    m_canvas.drawText(Inches::tenths(7), Inches::hundredths(32), longTimeText(now.time()));
    m_canvas.drawText(Inches::tenths(70), Inches::tenths(2), QStringLiteral("Page No.:"));
    // Post-increment: this header shows the current number and the next header shows the one
    // after.
    m_canvas.drawText(Inches::tenths(78), Inches::tenths(2), QString::number(m_pageNumber++));

    // Centred on the 8.3 in page by a real division, rounded like every other position: a title wider than
    // the page starts left of the printable area.
    m_canvas.setFontSize(page::kTitleSize);
    const qint64 titleWidth = m_canvas.textWidth(m_title);
    // At 600 dpi a 1980-dot title gives 83 * 600 - 10 * 1980 = 30000, divided by 20 to x = 1500
    // dots, centred in the 4980 dots of 8.3 in.
    const qint64 twiceX = page::kWidth.units * m_canvas.resolutionX() - page::kWidth.perInch * titleWidth;
    const int titleX = int(roundHalfEven(twiceX, 2 * page::kWidth.perInch));
    m_canvas.drawTextAtDots(QPoint(titleX, toDots(Inches::tenths(6), m_canvas.resolutionY())), m_title);

    m_canvas.setFontSize(page::kBodySize);
    for (const ColumnHeading& heading : m_headings) {
        m_canvas.drawText(heading.x, Inches::tenths(11), heading.text);
    }
    m_canvas.drawText(Inches::tenths(2), page::kHeaderEnd, kRule);
    // The first body line lands one advance below the rule, at 1.40 in.
    m_line = page::kHeaderEnd;
}

void drawDescribedLine(PrintCanvas& canvas, Inches y, const QVariant& description, const QVariant& icon,
                       const QVariant& memo, const QString& cutMark)
{
    canvas.drawText(Inches::tenths(2), y, description.toString().trimmed());
    if (!icon.isNull()) {
        canvas.drawText(Inches::tenths(28), y, icon.toString());
    }
    if (!memo.isNull()) {
        const QString text = memo.toString();
        const QString shown = text.left(page::kMemoShown);
        // The cut mark follows only when the memo had more than kMemoShown (30) characters.
        canvas.drawText(Inches::tenths(58), y, shown.size() < text.size() ? shown + cutMark : shown);
    }
}
