/*
 * Presents the rows of a dataset as a table of fixed columns, holding no copy of the values. The
 * fields_ table translates a grid column into a dataset field, and fieldOf is the gate for nearly
 * every access to a cell. Ticks are written straight into the dataset and then announced to the
 * views. setDataset and bind may be called in either order, but bind must have run before rows are
 * shown, because until then each column maps to field 0.
 */
#include "ui/lookup/ReportGridModel.h"

#include <QColor>

#include "platform/db/Dataset.h"
#include "ui/lookup/ValueText.h"

namespace r14::ui::lookup {

const std::array<const char*, ReportGridModel::kColumnCount> ReportGridModel::kColumnNames{
    "grdColunSelecionado",        "cxGrid1DBTableView1Column2", "cxGrid1DBTableView1Column3",
    "cxGrid1DBTableView1Column4", "cxGrid1DBTableView1Column5", "cxGrid1DBTableView1Column6",
    "cxGrid1DBTableView1Column7", "cxGrid1DBTableView1Column8", "cxGrid1DBTableView1Column9",
    "cxGrid1DBTableView1Column10", "grdAtivo"};

// The reset makes views drop the indexes and selection they hold for the old rows. Only the
// pointer is kept, so the dataset must stay alive until another one, or null, is set here.
void ReportGridModel::setDataset(db::Dataset* rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

void ReportGridModel::bind(std::vector<int> shownFields, int tickField, int activeField) {
    beginResetModel();
    // Clears what an earlier, longer binding left behind: with three shown fields, columns 4 to 9
    // stay at -1 and appear empty.
    fields_.fill(-1);
    fields_[kTickColumn] = tickField;
    for (std::size_t i = 0; i < shownFields.size() && i < kDataColumns; ++i) fields_[kFirstDataColumn + i] = shownFields[i];
    fields_[kActiveColumn] = activeField;
    endResetModel();
}

int ReportGridModel::fieldOf(int column) const {
    if (column < 0 || column >= kColumnCount) return -1;
    const int field = fields_[column];
    // The field is checked against the current dataset because the binding outlives a change of
    // rows. A result of 0 or more also proves that rows_ is not null, which the callers rely on.
    return rows_ && field >= 0 && field < rows_->fieldCount() ? field : -1;
}

void ReportGridModel::setMarkInactive(bool mark) {
    markInactive_ = mark;
    // An empty grid has no last row, so index(-1, ...) would be invalid; the colour is the one
    // role that changes.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

bool ReportGridModel::isTicked(int row) const {
    const int field = fieldOf(kTickColumn);
    return field >= 0 && rows_->asString(row, field) == QLatin1String("1");
}

void ReportGridModel::setTicked(int row, bool ticked) { setTick(row, ticked ? 1 : 0); }

void ReportGridModel::setTick(int row, qint64 value) {
    const int field = fieldOf(kTickColumn);
    if (field < 0) return;
    // Without a bound tick field nothing is written. The signal covers the whole row and names no
    // role, so views refresh everything about it.
    rows_->setValue(row, field, value);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void ReportGridModel::changeTicks(TickChange change) {
    const int field = fieldOf(kTickColumn);
    if (field < 0) return;
    for (int row = 0; row < rows_->rowCount(); ++row) {
        qint64 value = 0;
        switch (change) {
            case TickChange::All: value = 1; break;
            case TickChange::None: value = 0; break;
            // Not simply the opposite of isTicked: a row holding "2" counts as unticked, yet
            // inverting it gives 0, not 1.
            case TickChange::Invert: value = rows_->asString(row, field) == QLatin1String("0") ? 1 : 0; break;
        }
        rows_->setValue(row, field, value);
    }
    // One signal for the whole grid after the loop, instead of one for each row written.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

// With no active field bound this is false for every row, so marking inactive rows then turns all
// of them red.
bool ReportGridModel::isActive(int row) const {
    const int field = fieldOf(kActiveColumn);
    return field >= 0 && valueText(*rows_, row, field) == QLatin1String("1");
}

// A table has no child rows, so a valid parent gives 0, as Qt expects of a flat model.
int ReportGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !rows_ ? 0 : rows_->rowCount(); }

int ReportGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ReportGridModel::data(const QModelIndex& index, int role) const {
    if (!rows_ || !index.isValid()) return {};
    const int row = index.row();
    const int column = index.column();
    // Answered before the columns are told apart, so the colour applies to the entire row, tick
    // column included.
    if (role == Qt::ForegroundRole) return QColor(markInactive_ && !isActive(row) ? Qt::red : Qt::black);
    if (column == kTickColumn) {
        if (role == Qt::CheckStateRole) return isTicked(row) ? Qt::Checked : Qt::Unchecked;
        if (role == SortRole) return isTicked(row) ? 1 : 0;
        if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
        return {};
    }
    const int field = fieldOf(column);
    if (field < 0) return {};
    switch (role) {
        case Qt::DisplayRole: return valueText(*rows_, row, field);
        // The stored value rather than its text: as numbers 9 comes before 10, as texts "10" would
        // come first.
        case SortRole: return rows_->value(row, field);
        case Qt::TextAlignmentRole:
            return isNumeric(rows_->field(field).type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

bool ReportGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!rows_ || !index.isValid() || index.column() != kTickColumn || role != Qt::CheckStateRole) return false;
    // Qt::Checked is 2, so a partial check (1) is stored as unticked.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ReportGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The box can be clicked only while a tick field exists in the current rows, since setTick
    // would have nowhere to write.
    if (index.column() == kTickColumn && fieldOf(kTickColumn) >= 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers are left to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
    if (role != Qt::DisplayRole) return {};
    if (section == kTickColumn) return QString();
    const int field = fieldOf(section);
    return field >= 0 ? rows_->field(field).name : QString();
}

}  // namespace r14::ui::lookup
