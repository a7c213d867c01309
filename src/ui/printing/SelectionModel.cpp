/*
 * Shows a DataSet that the caller owns as a table for the preview grid, with one column per given
 * field and each cell read on demand by row and column. Only a reference is kept, so after the
 * caller reopens or closes the set, refresh makes the attached views ask again.
 */
#include "ui/printing/SelectionModel.h"

#include "core/storage/DataSet.h"

SelectionModel::SelectionModel(const DataSet& rows, const QStringList& fields, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(rows)
    , m_fields(fields)
{
}

void SelectionModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int SelectionModel::rowCount(const QModelIndex& parent) const
{
    // A closed set shows as no rows.
    return parent.isValid() || !m_rows.isOpen() ? 0 : m_rows.recordCount();
}

int SelectionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant SelectionModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    const QVariant value = m_rows.valueAt(index.row(), index.column());
    // Phone numbers are whole numbers: shown in plain digits, never in an exponent form.
    if (value.typeId() == QMetaType::Double) {
        return QString::number(value.toDouble(), 'f', 0);
    }
    return value;
}

QVariant SelectionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Row headers count from one.
    return orientation == Qt::Horizontal ? QVariant(m_fields.value(section)) : QVariant(section + 1);
}
