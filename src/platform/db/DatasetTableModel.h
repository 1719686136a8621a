#pragma once
// A read-only table model over a dataset, for grids: one column per field, titled by the field
// name; the current row of the dataset follows the selected row when the view tells it.

#include <QAbstractTableModel>
#include <memory>

#include "platform/db/Dataset.h"

namespace r14::db {

class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows another dataset (or none); the model does not own it.
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return dataset_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Tells views that a row's values changed in memory.
    void rowChanged(int row);

private:
    Dataset* dataset_ = nullptr;
};

}  // namespace r14::db
