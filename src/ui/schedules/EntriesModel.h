#pragma once

#include <QAbstractTableModel>

class DataSet;

// The planner's grid: every entry of the shown schedule, a row each.
class EntriesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    EntriesModel(DataSet& rows, QObject* parent = nullptr);

    // Reads the rows again after they changed.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DataSet& m_rows;
    int m_count = 0;
};
