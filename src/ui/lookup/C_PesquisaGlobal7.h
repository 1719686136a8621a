#pragma once
// TF_PesquisaGlobal7: the single-choice lookup dialog. A caller hands it a SELECT statement; the
// dialog lists the rows in a read-only grid, lets the user sort by any column (a title click) and,
// in word-search style, narrow the rows with a condition on one column, and returns the value of
// one column of the row the user accepts. One instance serves every call; each call of Open
// rebuilds the query.
//
//   TF_PesquisaGlobal7 lookup(&Global_Library->DBXConnection, owner);
//   const QVariant code = lookup.Open(sql, 1, 2, 3, pgWordSearch, QString());
//   if (!code.isNull()) ...  // null: cancelled, or nothing to choose

#include <QDialog>
#include <QVariant>

#include "ui/lookup/LookupDataSource.h"
#include "ui/lookup/LookupStyle.h"
#include "ui/lookup/SearchCondition.h"

class QFrame;
class QTableView;

namespace r14::db {
class Connection;
class DatasetTableModel;
}  // namespace r14::db

namespace r14::ui::lookup {

class LookupMenus;
class LookupToolBar;
class SearchControls;

class TF_PesquisaGlobal7 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(db::Connection* connection = nullptr, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // The connection the statements run on.
    void setConnection(db::Connection* connection) { data_.setConnection(connection); }

    // Runs `SQL` and shows the rows modally. Returns the value of column `ResultField` (1-based
    // among all columns of the result, a ROWID column included) of the row current when the user
    // accepts; null when the user cancels or there is no row. `DefaultField` (1-based, a ROWID
    // column counted) and `DefaultOperator` (1-based: 1 "Iniciado" ... 9 "<>") preselect the
    // search bar of pgWordSearch; `OrderField`, when given, is the result name sorted by at first.
    // A database error while the statement first runs propagates before the window shows; a
    // `ResultField` outside the result's columns throws std::out_of_range.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    // The comparison that follows the column expression of the search condition, and the value
    // bound to the search parameter.
    static Predicate Predicado(const QString& operador, const QString& valor) { return lookup::Predicado(operador, valor); }

    // The steps of Open, for callers that drive the window themselves: prepare runs the statement
    // and sets the window up (it does not show it), chosenValue reads the current row, release
    // closes the rows.
    void prepare(const QString& SQL, int DefaultField, int DefaultOperator, pgStyle Style, const QString& OrderField);
    QVariant chosenValue(int ResultField) const;
    void release() { data_.close(); }

    const QStringList& sqlLines() const { return data_.lines(); }
    const db::Dataset* dataset() const { return data_.dataset(); }
    const LookupDataSource& dataSource() const { return data_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void connectEvents();

    void B_OKClick();
    void B_CancelaClick() { reject(); }
    // The search; throws Abort when it leaves several rows, and the database's error on failure.
    void B_LocalizaClick();
    void Localizar1Click();
    void DBGrid1TitleClick(int column);
    void Word_SearchChange(const QString& text);
    void cdsMainAfterOpen(db::Dataset* rows);
    void reopen();
    void command(const std::function<void()>& action);

    LookupDataSource data_;
    pgStyle style_ = pgSingle;  // style of the current call (the form's Tag)
    bool showing_ = false;

    LookupToolBar* toolBar_ = nullptr;
    QFrame* Panel1 = nullptr;
    SearchControls* search_ = nullptr;
    QTableView* DBGrid1 = nullptr;
    db::DatasetTableModel* model_ = nullptr;
    LookupMenus* menus_ = nullptr;
};

}  // namespace r14::ui::lookup
