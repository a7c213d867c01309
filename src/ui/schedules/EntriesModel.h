#pragma once

#include <QAbstractTableModel>

#include <vector>

class DataSet;

// The planner's grid: every entry of the shown schedule, a row each, by date and then by time of day.
class EntriesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    EntriesModel(DataSet& rows, QObject* parent = nullptr);

    // Reads the rows again after they changed.
    void refresh();

    // The data set's row (0-based) that grid row GRIDROW shows, and back; -1 when there is none.
    int recordOf(int gridRow) const;
    int gridRowOf(int record) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DataSet& m_rows;
    std::vector<int> m_order; // for each grid row, the data set's row it shows
};
