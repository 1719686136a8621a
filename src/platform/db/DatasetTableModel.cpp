/*
 * Answers a view's questions straight from a borrowed dataset, with model rows and columns equal
 * to its own and no cell copied. Edits made in the dataset therefore reach the screen only once
 * rowChanged announces them.
 */
#include "platform/db/DatasetTableModel.h"

namespace r14::db {

void DatasetTableModel::setDataset(Dataset* dataset) {
    // The pointer changes between the two reset calls, so views drop what they held about the
    // former dataset.
    beginResetModel();
    dataset_ = dataset;
    endResetModel();
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() || !dataset_ ? 0 : dataset_->rowCount();
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !dataset_ ? 0 : dataset_->fieldCount();
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const {
    if (!dataset_ || !index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return dataset_->asString(index.row(), index.column());
        // Editors get the typed value, not its text.
        case Qt::EditRole: return dataset_->value(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return isNumeric(dataset_->field(index.column()).type)
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !dataset_) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) return dataset_->field(section).name;
    // Row titles count from 1.
    return section + 1;
}

void DatasetTableModel::rowChanged(int row) {
    if (!dataset_ || row < 0 || row >= dataset_->rowCount()) return;
    emit dataChanged(index(row, 0), index(row, dataset_->fieldCount() - 1));
}

}  // namespace r14::db
