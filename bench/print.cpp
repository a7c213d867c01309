// bench_print FOLDER: the name-and-address list of all 100,000 addresses, and the busiest schedule with its
// 5,000 entries, printed into PDF files, each against the same rows stepped straight through SQLite and the
// same texts drawn at the same places straight on a QPainter over a QPdfWriter.

#include "BenchClock.h"
#include "BenchRaw.h"

#include "core/printing/AddressListPrinter.h"
#include "core/printing/PaintDeviceCanvas.h"
#include "core/printing/SchedulePrinter.h"
#include "core/printing/SelectionStatement.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <vector>

namespace {

// Three runs per side. At 600 dots per inch the raw side turns inch positions into device dots, so
// x = 0.2 in lands at dot 120.
constexpr int kRuns = 3;
constexpr int kDpi = 600;
const QString kBusiest = QStringLiteral("Busiest");

// Both address sides run this one statement over all books, so their row counts can be compared.
QString statement()
{
    AddressCriteria criteria;
    criteria.allBooks = true;
    return addressStatement(criteria);
}

// Opens the rows, prints them through printAddressList into a PdfCanvas at kDpi and returns the
// row count. Any failure ends the program through qFatal, so no timing covers a partial print.
int printOurs(const QString& connection, const QString& pdf)
{
    DataSet rows;
    rows.setConnectionString(connection);
    rows.setQuery(statement());
    if (!rows.open()) {
        qFatal("%s", qPrintable(rows.lastError()));
    }
    PdfCanvas canvas(pdf, kDpi);
    if (printAddressList(canvas, rows) != PrintOutcome::Printed) {
        qFatal("%s", qPrintable(canvas.error()));
    }
    return rows.recordCount();
}

// The raw side: one painter, the texts placed by plain arithmetic in dots.
class RawPage
{
public:
    // Sets up a Letter, portrait page with 0.1 inch margins at kDpi. The painter begins on the
    // writer here, and m_writer is declared before m_painter, so the writer outlives the painter.
    // The opaque white background is painted behind each text.
    explicit RawPage(const QString& pdf)
        : m_writer(pdf)
    {
        m_writer.setResolution(kDpi);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                           QMarginsF(0.1, 0.1, 0.1, 0.1), QPageLayout::Inch));
        m_font.setStyleHint(QFont::SansSerif);
        m_painter.begin(&m_writer);
        m_painter.setBackgroundMode(Qt::OpaqueMode);
        m_painter.setBackground(Qt::white);
    }

    void size(int points)
    {
        // Caches the ascent of the current font in dots; text() adds it, so the y it is given is
        // the top of the line, not its baseline.
        m_font.setPointSize(points);
        m_painter.setFont(m_font);
        m_ascent = m_painter.fontMetrics().ascent();
    }

    void text(double x, double y, const QString& text)
    {
        // Positions are inches times kDpi, rounded to whole dots: y = 1.4 in with an ascent of 100
        // dots puts the baseline at 840 + 100 = 940.
        m_painter.drawText(QPoint(int(std::lround(x * kDpi)), int(std::lround(y * kDpi)) + m_ascent), text);
    }

    // Draws fixed date and time texts, the page number at top right, a centred title, the column
    // headings at 1.1 inches and a rule of 154 dashes at 1.25 inches.
    void header(int page, const QString& title, const std::vector<std::pair<double, QString>>& headings)
    {
        size(8);
        text(0.2, 0.2, QStringLiteral("Date:"));
        text(0.7, 0.2, QStringLiteral("12/12/26"));
        text(0.2, 0.32, QStringLiteral("Time:"));
        text(0.7, 0.32, QStringLiteral("9:30:00 AM"));
        text(7.0, 0.2, QStringLiteral("Page No.:"));
        text(7.8, 0.2, QString::number(page));
        size(15);
        // The 15 point font is set before the title is measured, because horizontalAdvance uses
        // the painter's current font. The 8.3 inches are the Letter width less both margins, so a
        // title 3,000 dots (5 inches) wide starts at (8.3 - 5) / 2 = 1.65 inches.
        text((8.3 - double(m_painter.fontMetrics().horizontalAdvance(title)) / kDpi) / 2, 0.6, title);
        size(10);
        for (const auto& [x, heading] : headings) {
            text(x, 1.1, heading);
        }
        text(0.2, 1.25, QString(154, u'-'));
    }

    void newPage() { m_writer.newPage(); }
    // Ends painting, so the PDF is finished before printRaw returns.
    void end() { m_painter.end(); }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
    // The style hint lets the font matcher pick a sans-serif face when no family of this name
    // exists.
    QFont m_font{QStringLiteral("Sans Serif")};
    int m_ascent = 0;
};

QString columnText(sqlite3_stmt* row, int column)
{
    // Decodes the column's UTF-8 bytes using the length SQLite reports.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                             sqlite3_column_bytes(row, column));
}

bool isNull(sqlite3_stmt* row, int column)
{
    return sqlite3_column_type(row, column) == SQLITE_NULL;
}

void drawRawLine(RawPage& page, double y, sqlite3_stmt* row)
{
    // Each column group is drawn at the x of its heading in printRaw, and a NULL column leaves its
    // place empty.
    page.text(0.2, y, columnText(row, 0).trimmed());
    if (!isNull(row, 1)) {
        // Draws columns 1 and 2 joined as "one, two" when both are present, or column 1 alone when
        // column 2 is NULL.
        page.text(1.6, y,
                  isNull(row, 2) ? columnText(row, 1).trimmed()
                                 : columnText(row, 1).trimmed() + QStringLiteral(", ") + columnText(row, 2).trimmed());
    }
    if (!isNull(row, 3)) {
        page.text(3.8, y, columnText(row, 3));
    }
    if (!isNull(row, 4)) {
        QString line = columnText(row, 4);
        // Column 4 is drawn first, with columns 5 and 7 appended after commas where present;
        // column 6 is not drawn.
        for (const int part : {5, 7}) {
            if (!isNull(row, part)) {
                line += u',' + columnText(row, part);
            }
        }
        page.text(5.3, y, line);
    }
    if (!isNull(row, 10)) {
        // Column 10 is read as a number, formatted with no decimals and grouped 3-3-4, so
        // 1234567890 becomes (123) 456-7890. Fewer digits leave the later groups short.
        const QString digits = QString::number(sqlite3_column_double(row, 10), 'f', 0);
        page.text(7.0, y, u'(' + digits.mid(0, 3) + QStringLiteral(") ") + digits.mid(3, 3) + u'-' + digits.mid(6, 4));
    }
}

int printRaw(sqlite3* db, const QString& pdf)
{
    // Uses the same statement as the DataSet side, stepped by hand.
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, statement().toUtf8().constData(), -1, &rows, nullptr);
    RawPage page(pdf);
    const QString title = QStringLiteral("Print Names and Addresses");
    const std::vector<std::pair<double, QString>> headings = {
        {0.2, "Address Book"}, {1.6, "Name"}, {3.8, "Address"}, {5.3, "City,State,Zip"}, {7.3, "Phone No."}};
    int pageNumber = 1;
    page.header(pageNumber, title, headings);
    double line = 1.25;
    int count = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        // Rows start at the rule's 1.25 inches, and each one advances 0.15 before it is drawn, so
        // the first row sits at 1.40. The break is tested before drawing: after 54 rows the line
        // is at 9.35, over 9.3, so each page holds 54 rows, the last at 9.35 inches.
        if (line > 9.3) {
            page.newPage();
            page.header(++pageNumber, title, headings);
            line = 1.25;
        }
        line += 0.15;
        drawRawLine(page, line, rows);
        ++count;
    }
    // The count returned here is compared with the DataSet side's row count.
    page.end();
    sqlite3_finalize(rows);
    return count;
}

int printScheduleOurs(const QString& connection, const QString& pdf)
{
    // Builds the two data sets that printSchedule takes: the schedule's own row from
    // scheduleStatement, and its entries from ScheduleDetail, sorted and filtered to that
    // schedule. Both must open, and an error in either one stops the program.
    DataSet schedules;
    schedules.setConnectionString(connection);
    schedules.setQuery(scheduleStatement(kBusiest));
    DataSet entries;
    entries.setConnectionString(connection);
    entries.setTableName(QStringLiteral("ScheduleDetail"));
    entries.setSort(scheduleEntrySort());
    entries.setFilter(scheduleEntryFilter(kBusiest));
    entries.setFiltered(true);
    if (!schedules.open() || !entries.open()) {
        qFatal("%s%s", qPrintable(schedules.lastError()), qPrintable(entries.lastError()));
    }
    PdfCanvas canvas(pdf, kDpi);
    if (printSchedule(canvas, kBusiest, schedules, entries) != PrintOutcome::Printed) {
        qFatal("%s", qPrintable(canvas.error()));
    }
    // Returns the entry count, not the schedule count; this is what main compares.
    return entries.recordCount();
}

// The schedule line: description, icon and the memo's first 30 characters where present.
void drawRawScheduleLine(RawPage& page, double y, sqlite3_stmt* schedule)
{
    // Column 0 of the schedule row is not drawn; columns 1 to 3 fall under the three headings.
    page.text(0.2, y, columnText(schedule, 1).trimmed());
    if (!isNull(schedule, 2)) {
        page.text(2.8, y, columnText(schedule, 2));
    }
    if (!isNull(schedule, 3)) {
        page.text(5.8, y, columnText(schedule, 3).left(30));
    }
}

int printScheduleRaw(sqlite3* db, const QString& pdf)
{
    sqlite3_stmt* schedule = nullptr;
    // The schedule row comes from the same scheduleStatement as the DataSet side. The entries
    // statement names the schedule and orders by date and begin time.
    sqlite3_prepare_v2(db, scheduleStatement(kBusiest).toUtf8().constData(), -1, &schedule, nullptr);
    sqlite3_stmt* entries = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ScheduleDate, ScheduleBeginTime, ScheduleEvent FROM ScheduleDetail WHERE ScheduleName = "
                       "'Busiest' ORDER BY ScheduleName, ScheduleDate, ScheduleBeginTime",
                       -1, &entries, nullptr);
    RawPage page(pdf);
    const QString title = QStringLiteral("Print Schedule - ") + kBusiest;
    const std::vector<std::pair<double, QString>> headings = {
        {0.2, "Schedule Description"}, {2.8, "Schedule Icon Path"}, {5.8, "Schedule Memo"}};
    int pageNumber = 1;
    page.header(pageNumber, title, headings);
    int count = 0;
    // With no schedule row nothing below is drawn and the count stays 0, which main treats as a
    // failure.
    if (sqlite3_step(schedule) == SQLITE_ROW) {
        // The schedule line is drawn at 1.4, and 0.19 more follows it, so the first entry is drawn
        // at 1.74.
        double line = 1.4;
        drawRawScheduleLine(page, line, schedule);
        line += 0.19;
        while (sqlite3_step(entries) == SQLITE_ROW) {
            line += 0.15;
            const QString date = columnText(entries, 0);
            // Characters 4-5 go first, 6-7 second and the first four last, separated by slashes,
            // so "yyyymmdd" becomes "mm/dd/yyyy".
            page.text(0.6, line, date.mid(4, 2) + u'/' + date.mid(6, 2) + u'/' + date.left(4));
            page.text(1.6, line, columnText(entries, 1));
            page.text(2.6, line, columnText(entries, 2));
            ++count;
            // Unlike the address list, the break is tested after drawing. From 1.59, entry k sits
            // at 1.59 + 0.15k, which first exceeds 9.3 at k = 52. Each page therefore holds 52
            // entries, and every new page repeats the header and the schedule line.
            if (line > 9.3) {
                page.newPage();
                page.header(++pageNumber, title, headings);
                line = 1.4;
                drawRawScheduleLine(page, line, schedule);
                line += 0.19;
            }
        }
    }
    page.end();
    sqlite3_finalize(entries);
    sqlite3_finalize(schedule);
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    // Runs before the QGuiApplication is made; QPdfWriter, QPainter and QFont need that
    // application object.
    bench::runOffscreen();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<QString> argument = bench::folderArgument(argc, argv, "bench_print", out);
    if (!argument) {
        return 2;
    }
    // Tolvamer.Mdb inside the given folder; the connection text is built from it and from the
    // folder.
    const QString database = QDir(*argument).filePath(QStringLiteral("Tolvamer.Mdb"));
    const QString connection = BaseConnectionString(database, *argument);
    // Every run rewrites both PDFs, and they are removed with the scratch folder when main
    // returns.
    QTemporaryDir scratch;
    const QString ourPdf = scratch.filePath(QStringLiteral("ours.pdf"));
    const QString rawPdf = scratch.filePath(QStringLiteral("raw.pdf"));
    // One raw connection serves every raw run and is closed after the last one.
    sqlite3* db = bench::openRaw(database);

    int ourRows = 0;
    int rawRows = 0;
    // An extra run outside the medians measures peak memory with bench::peakMegabytesOf.
    const double peak = bench::peakMegabytesOf([&] { ourRows = printOurs(connection, ourPdf); });
    const auto [ours, raw] = bench::medianPairMilliseconds(
        kRuns, [&] { ourRows = printOurs(connection, ourPdf); }, [&] { rawRows = printRaw(db, rawPdf); });
    int ourEntries = 0;
    int rawEntries = 0;
    const auto [ourSchedule, rawSchedule] = bench::medianPairMilliseconds(
        kRuns, [&] { ourEntries = printScheduleOurs(connection, ourPdf); },
        [&] { rawEntries = printScheduleRaw(db, rawPdf); });
    sqlite3_close(db);
    // Both sides must print the same non-zero counts of addresses and of entries; otherwise the
    // run fails.
    if (ourRows != rawRows || ourRows == 0 || ourEntries != rawEntries || ourEntries == 0) {
        out << "the two sides printed different rows: " << ourRows << " and " << rawRows << ", entries " << ourEntries
            << " and " << rawEntries << "\n";
        return 1;
    }
    out << "addresses printed " << ourRows << "\n";
    // Integer division by 1024 gives whole KiB, rounded down.
    out << "pdf size ours " << QFileInfo(ourPdf).size() / 1024 << " KiB, raw " << QFileInfo(rawPdf).size() / 1024
        << " KiB\n";
    out << "address list into a PDF median " << QString::number(ours, 'f', 1) << " ms\n";
    out << "raw query and painter median " << QString::number(raw, 'f', 1) << " ms\n";
    out << "peak memory of the list " << QString::number(peak, 'f', 1) << " MB\n";
    out << "schedule entries printed " << ourEntries << "\n";
    out << "busiest schedule into a PDF median " << QString::number(ourSchedule, 'f', 1) << " ms\n";
    out << "raw schedule query and painter median " << QString::number(rawSchedule, 'f', 1) << " ms\n";
    out << "schedule ratio " << QString::number(ourSchedule / rawSchedule, 'f', 2) << "\n";
    out << "ratio " << QString::number(ours / raw, 'f', 2) << "\n";
    return 0;
}
