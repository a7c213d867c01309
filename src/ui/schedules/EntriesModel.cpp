/*
 * Shows the data set's rows as a read-only, six-column table in the order PlannerRows::timeOrder
 * gives. m_order maps each grid row to a 0-based data-set row and is rebuilt only by refresh,
 * inside a model reset. data and headerData answer only the display role. recordOf and gridRowOf
 * convert between grid rows and data-set rows so a window can keep the grid and the data set's
 * current row in step.
 */
#include "ui/schedules/EntriesModel.h"

#include "core/schedules/PlannerRows.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/DataSet.h"
#include "core/text/DisplayText.h"

#include <algorithm>
#include <array>

namespace {

// One grid column: its header text, the data-set field it reads, and whether that field's text is
// reformatted as a date and time.
struct GridColumn
{
    const char* title;
    const char* column;
    bool isDate;
};

constexpr std::array<GridColumn, 6> kColumns{{{"Name", "ScheduleName", false},
                                              {"Begin Time", "ScheduleBeginTime", false},
                                              {"End Time", "ScheduleEndTime", false},
                                              {"Date", "ScheduleDateTimeDisp", true},
                                              {"Event", "ScheduleEvent", false},
                                              {"Created", "DateCreated", true}}};

} // namespace

EntriesModel::EntriesModel(DataSet& rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(rows)
{
}

void EntriesModel::refresh()
{
    beginResetModel();
    m_order = PlannerRows::timeOrder(m_rows);
    endResetModel();
}

int EntriesModel::recordOf(int gridRow) const
{
    // Any row outside 0..rowCount()-1, including the -1 row of an invalid index, gives -1 instead
    // of reading past m_order.
    return gridRow >= 0 && gridRow < rowCount() ? m_order[size_t(gridRow)] : -1;
}

int EntriesModel::gridRowOf(int record) const
{
    // Linear search: a record that appears twice gives its first grid row, and a record missing
    // from the order gives -1.
    const auto found = std::find(m_order.begin(), m_order.end(), record);
    return found == m_order.end() ? -1 : int(found - m_order.begin());
}

int EntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int EntriesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kColumns.size());
}

QVariant EntriesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    const GridColumn& column = kColumns[size_t(index.column())];
    const QVariant value =
        m_rows.valueAt(recordOf(index.row()), m_rows.columnIndex(QString::fromLatin1(column.column)));
    if (column.isDate) {
        // A date column parses the stored text and formats it for display; a null value stays an
        // empty text.
        return value.isNull() ? QString() : displayDateTime(dateTimeFromText(value.toString()));
    }
    // Line breaks become spaces, so multi-line text stays on one grid row.
    return value.toString().replace(u'\n', u' ');
}

QVariant EntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    return orientation == Qt::Horizontal ? QVariant(QString::fromLatin1(kColumns[size_t(section)].title)) : QVariant();
}
