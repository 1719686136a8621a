#pragma once
// The grid of the multiple-choice lookup: eleven fixed columns over the rows of a lookup.
//   0       the tick (the SEL field; "1" ticked, "0" not), editable
//   1 to 9  the shown fields, not editable
//   10      the active flag, never shown, read to colour the rows
// Rows whose active flag is not "1" are drawn in red while the active/inactive filter is in use.

#include <QAbstractTableModel>
#include <array>
#include <vector>

namespace r14::db { class Dataset; }

namespace r14::ui::lookup {

// Ticks every row, unticks every row, or inverts every row's tick ("0" becomes ticked, anything
// else unticked).
enum class TickChange { All, None, Invert };

class ReportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 11;
    static constexpr int kTickColumn = 0;
    static constexpr int kFirstDataColumn = 1;
    static constexpr int kDataColumns = 9;
    static constexpr int kActiveColumn = 10;
    // The columns' names, by position.
    static const std::array<const char*, kColumnCount> kColumnNames;

    // Raw values for sorting by a title.
    static constexpr int SortRole = Qt::UserRole;

    explicit ReportGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows other rows (or none); the model does not own them. The binding stays.
    void setDataset(db::Dataset* rows);
    db::Dataset* dataset() const { return rows_; }

    // The fields of the shown columns (at most nine, in column order), of the tick and of the
    // active flag (-1 for none).
    void bind(std::vector<int> shownFields, int tickField, int activeField);
    // Field shown by a column; -1 when the column is bound to none.
    int fieldOf(int column) const;
    // Whether rows with an active flag other than "1" are drawn red.
    void setMarkInactive(bool mark);

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Kept in memory only.
    void changeTicks(TickChange change);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void setTick(int row, qint64 value);
    bool isActive(int row) const;

    db::Dataset* rows_ = nullptr;
    std::array<int, kColumnCount> fields_{};
    bool markInactive_ = false;
};

}  // namespace r14::ui::lookup
