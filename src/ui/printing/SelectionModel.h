#pragma once

#include <QAbstractTableModel>

class DataSet;

// The preview grid's rows: every row of a report's open selection with all the fields of its statement, read
// as the grid scrolls to them.
class SelectionModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    SelectionModel(const DataSet& rows, const QStringList& fields, QObject* parent = nullptr);

    // Shows the selection's rows as they are now, after it was opened or closed.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const DataSet& m_rows;
    QStringList m_fields;
};
