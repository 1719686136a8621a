#pragma once
// TF_PesquisaGlobal7Report: the lookup dialog of the report filters. It takes its input from
// `parametrosPesquisa`, always shows the search bar and searches the moment it shows, restricts
// the rows to active or inactive ones when the statement has an active-flag column, can let the
// user tick several rows, draws inactive rows in red, and returns a list of texts.
//
//   lookup.parametrosPesquisa.Sql = sql;            // set before every call
//   if (const auto chosen = lookup.Open(); chosen && !chosen->isEmpty())
//       code = chosen->first();
//
// Rules for the caller's statement: columns are addressed by their result names; the active-flag
// column, when there is one, comes last and holds 1 for an active row; in multiple choice the
// first column is SEL and holds 0 (or 1 for a row ticked in advance). At most nine columns are
// shown: a statement has at most ten columns in single choice and eleven in multiple choice.

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "ui/lookup/LookupDataSource.h"
#include "ui/lookup/LookupStyle.h"
#include "ui/lookup/SearchCondition.h"

class QCheckBox;
class QFrame;
class QSortFilterProxyModel;
class QTableView;

namespace r14::db { class Connection; }

namespace r14::ui::lookup {

class LookupMenus;
class LookupToolBar;
class ReportGridModel;
class SearchControls;
enum class TickChange;

struct TParametrosPesquisa {
    QString Sql;                           // the caller's SELECT statement
    QVariant ResultField = 1;              // not consulted
    QVariant DefaultField = 2;             // 1-based column of the search bar, active flag and SEL not counted
    QVariant DefaultOperator = 3;          // 1-based comparison (3: "Contendo")
    QString nomeCampoAtivo;                // active-flag column in capitals; "ATIVO" when the statement mentions it
    pgStyle Style = pgWordSearch;          // not consulted
    bool utilizaMultiplasSelecao = false;  // true: the ticked rows are returned
};

class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(db::Connection* connection = nullptr, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    void setConnection(db::Connection* connection) { data_.setConnection(connection); }

    TParametrosPesquisa parametrosPesquisa;
    // 0-based position of the returned column in single choice; in multiple choice the returned
    // column is the one after it (the one after SEL).
    int ResultField = 0;

    // Shows the rows modally. Returns the texts of the returned column: single choice, the current
    // row's (an empty text when the list is empty); multiple choice, the only row's when the list
    // holds one row, otherwise the ticked rows' in the order of the result. Nothing when the user
    // cancels or anything fails (no message is shown then). `parametrosPesquisa` is back to its
    // defaults afterwards.
    std::optional<QStringList> Open();

    static Predicate Predicado(const QString& operador, const QString& valor) { return lookup::Predicado(operador, valor); }

    // The steps of Open, for callers that drive the window themselves: prepare runs the statement
    // and sets the window up (it throws on failure and does not show the window), resultList
    // collects the texts from the rows as they are, release closes the rows.
    void prepare();
    QStringList resultList() const;
    void release() { data_.close(); }

    // Puts parametrosPesquisa back to its defaults.
    void LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

    const QStringList& sqlLines() const { return data_.lines(); }
    const db::Dataset* dataset() const { return data_.dataset(); }
    const LookupDataSource& dataSource() const { return data_; }
    // Grid column by name (see ReportGridModel::kColumnNames); -1 when there is none.
    static int gridColumn(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void connectEvents();
    QFrame* buildSearchBar();
    QFrame* buildSelectionButtons();

    void FormShow();
    void B_OKClick();
    // The search; throws Abort when it stops silently, the database's error on failure.
    void B_LocalizaClick();
    void Localizar1Click();
    void chkClick();
    void cxGrid1DBTableView1DblClick();
    void changeTicks(TickChange change);
    void AbreConsulta();
    void writeFrame();
    void reopen();
    void cdsMainAfterOpen(db::Dataset* rows);
    void layOutColumns(int listed);
    QString activeConditionLine() const;
    bool activeFilterShown() const;
    bool multipleChoice() const { return parametrosPesquisa.utilizaMultiplasSelecao; }
    int currentRow() const;
    void command(const std::function<void()>& action);

    LookupDataSource data_;
    bool vAtualizandoCheck = false;
    bool showing_ = false;
    // Result name of the active-flag column; empty when the rows have none. The active/inactive
    // boxes are shown exactly when it is set.
    QString activeField_;

    LookupToolBar* toolBar_ = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    SearchControls* search_ = nullptr;
    QFrame* cxGrid1 = nullptr;
    QTableView* cxGrid1DBTableView1 = nullptr;
    ReportGridModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    LookupMenus* menus_ = nullptr;
};

}  // namespace r14::ui::lookup
