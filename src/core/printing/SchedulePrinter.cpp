#include "core/printing/SchedulePrinter.h"

#include "core/printing/SelectionStatement.h"
#include "core/schedules/PlannerRows.h"
#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"

#include <QRegularExpression>

namespace {

const QVector<ColumnHeading> kHeadings = {{QStringLiteral("Schedule Description"), Inches::tenths(2)},
                                          {QStringLiteral("Schedule Icon Path"), Inches::tenths(28)},
                                          {QStringLiteral("Schedule Memo"), Inches::tenths(58)}};

constexpr Inches kGapBelowSchedule = Inches::hundredths(19);

// The columns of one table looked up once for a walk over its rows.
struct ScheduleColumns
{
    explicit ScheduleColumns(const DataSet& rows)
        : name(rows.columnIndex(QStringLiteral("ScheduleName")))
        , description(rows.columnIndex(QStringLiteral("ScheduleDesc")))
        , icon(rows.columnIndex(QStringLiteral("ScheduleIcon")))
        , memo(rows.columnIndex(QStringLiteral("ScheduleMemo")))
    {
    }
    int name;
    int description;
    int icon;
    int memo;
};

struct EntryColumns
{
    explicit EntryColumns(const DataSet& rows)
        : name(rows.columnIndex(QStringLiteral("ScheduleName")))
        , date(rows.columnIndex(QStringLiteral("ScheduleDate")))
        , begins(rows.columnIndex(QStringLiteral("ScheduleBeginTime")))
        , event(rows.columnIndex(QStringLiteral("ScheduleEvent")))
    {
    }
    int name;
    int date;
    int begins;
    int event;
};

// An event of several lines as the one text its line shows: the lines joined by a blank, so that the last word
// of one does not run into the first of the next.
QString eventLine(const QString& event)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    return event.split(lineBreaks, Qt::SkipEmptyParts).join(u' ');
}

// The schedule line below the line position, and the gap above its entries.
void drawScheduleLine(PrintCanvas& canvas, ListPages& pages, const DataSet& schedules, const ScheduleColumns& columns)
{
    drawDescribedLine(canvas, pages.nextLine(), schedules.value(columns.description), schedules.value(columns.icon),
                      schedules.value(columns.memo));
    pages.advance(kGapBelowSchedule);
}

// The entries that carry the schedule's name, by date and then by time of day as the planner shows them (the
// stored times sort as text, where "1:00 Pm" comes before "9:00 Am"); false when the job was cancelled.
bool drawEntries(PrintCanvas& canvas, ListPages& pages, const DataSet& schedules,
                 const ScheduleColumns& scheduleColumns, const DataSet& entries, const PrintProgress& progress)
{
    if (!entries.isOpen()) {
        return true;
    }
    const EntryColumns columns(entries);
    const QString name = schedules.text(scheduleColumns.name);
    const std::vector<int> order = PlannerRows::timeOrder(entries);
    const int total = int(order.size());
    int done = 0;
    for (const int row : order) {
        if (entries.valueAt(row, columns.name).toString() != name) {
            break;
        }
        const Inches y = pages.advance(page::kLineAdvance);
        canvas.drawText(Inches::tenths(6), y, printedScheduleDate(entries.valueAt(row, columns.date).toString()));
        canvas.drawText(Inches::tenths(16), y, entries.valueAt(row, columns.begins).toString());
        canvas.drawText(Inches::tenths(26), y, eventLine(entries.valueAt(row, columns.event).toString()));
        ++done;
        if (pages.pageIsFull()) {
            if (progress && !progress(done, total)) {
                return false;
            }
            drawScheduleLine(canvas, pages, schedules, scheduleColumns);
        }
    }
    return true;
}

} // namespace

const QStringList& scheduleFields()
{
    static const QStringList fields = {QStringLiteral("ScheduleName"), QStringLiteral("ScheduleDesc"),
                                       QStringLiteral("ScheduleIcon"), QStringLiteral("ScheduleMemo")};
    return fields;
}

QString scheduleStatement(const QString& name)
{
    const QString condition =
        name.trimmed().isEmpty() ? QString() : QStringLiteral("ScheduleName = ") + quotedValue(name);
    return selectStatement(scheduleFields(), QStringLiteral("Schedule"), condition, QStringLiteral("ScheduleName"));
}

QString scheduleEntrySort()
{
    return QStringLiteral("ScheduleName;ScheduleDate;ScheduleBeginTime");
}

QString scheduleEntryFilter(const QString& name)
{
    return equalsFilter(QStringLiteral("ScheduleName"), name);
}

QString printedScheduleDate(const QString& stored)
{
    if (stored.size() <= 2) {
        return {};
    }
    return stored.mid(4, 2) + u'/' + stored.mid(6, 2) + u'/' + stored.left(4);
}

PrintOutcome printSchedule(PrintCanvas& canvas, const QString& name, DataSet& schedules, DataSet& entries,
                           const PrintProgress& progress)
{
    ListPages pages(canvas, kScheduleTitle + name, kHeadings);
    if (!pages.begin()) {
        return PrintOutcome::Failed;
    }
    const ScheduleColumns columns(schedules);
    for (schedules.first(); !schedules.eof(); schedules.next()) {
        drawScheduleLine(canvas, pages, schedules, columns);
        if (!drawEntries(canvas, pages, schedules, columns, entries, progress)) {
            return pages.cancel();
        }
    }
    return pages.end();
}
