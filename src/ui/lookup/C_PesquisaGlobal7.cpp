/*
 * Runs a caller's SELECT, shows its rows in a grid and hands back one value of the row the user
 * accepts. The statement is kept as a list of lines in data_: prepare builds it, the search puts a
 * condition into it and a title click an ordering, and each of them then calls reopen. The open
 * rows reach the grid through data_.changed, which is bound to cdsMainAfterOpen. Moving in the
 * grid moves the dataset's current record, and chosenValue reads that record, so it has to run
 * before release closes the rows.
 */
#include "ui/lookup/C_PesquisaGlobal7.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/db/DatasetTableModel.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Portuguese.h"
#include "ui/lookup/LookupMenus.h"
#include "ui/lookup/LookupToolBar.h"
#include "ui/lookup/QueryFrame.h"
#include "ui/lookup/SearchControls.h"
#include "ui/lookup/WaitCursor.h"

namespace r14::ui::lookup {

namespace {
// In pixels. It caps the automatic fit after each opening; the titles are interactive, so the user
// can still drag a column wider.
constexpr int kWidestColumn = 260;
}

TF_PesquisaGlobal7::TF_PesquisaGlobal7(db::Connection* connection, QWidget* parent) : QDialog(parent), data_(connection) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    // Closing a lookup never ends the host's message loop, whatever window called it.
    setAttribute(Qt::WA_QuitOnClose, false);
    usePortuguese(this);
    resize(506, 360);
    // The order is fixed: connectEvents dereferences the toolbar, menus, search controls and grid
    // that buildWindow creates.
    buildWindow();
    connectEvents();
    search_->Word_Search->setFocus();
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() {
    // The grid lets go of the rows before they go.
    data_.close();
    // The hook captures this and works on model_, so it is dropped only after close, which may
    // still need it.
    data_.changed = nullptr;
}

void TF_PesquisaGlobal7::buildWindow() {
    toolBar_ = new LookupToolBar(this);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    search_ = new SearchControls(Panel1);
    auto* bar = new QVBoxLayout(Panel1);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(2);
    auto* fields = new QHBoxLayout;
    fields->addWidget(search_->ComboBox1);
    fields->addWidget(search_->ComboBox2);
    fields->addWidget(search_->Word_Search, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(search_->RadioMaiuscula);
    options->addWidget(search_->RadioMinuscula);
    options->addWidget(search_->RadioIdentico);
    options->addStretch();
    bar->addLayout(fields);
    bar->addLayout(options);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    model_ = new db::DatasetTableModel(DBGrid1);
    // setModel gives the view a new selection model. It has to come before connectEvents, which
    // connects to selectionModel(); a connection made earlier would stay with the old one.
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    QHeaderView* titles = DBGrid1->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    // The header emits sectionClicked only while its sections are clickable, and sorting by title
    // depends on that signal.
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(toolBar_);
    window->addWidget(Panel1);
    window->addWidget(DBGrid1, 1);

    menus_ = new LookupMenus(this, DBGrid1, search_->Word_Search);
}

void TF_PesquisaGlobal7::connectEvents() {
    data_.changed = [this](db::Dataset* rows) { cdsMainAfterOpen(rows); };

    connect(toolBar_->B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    connect(toolBar_->B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
    // Handlers that reopen the rows can throw a database error or Abort, so they run through
    // command. OK and Cancel only close the dialog and are called directly.
    connect(toolBar_->B_Localiza, &QToolButton::clicked, this, [this] { command([this] { B_LocalizaClick(); }); });
    connect(menus_->Pesquisar1, &QAction::triggered, this, [this] { command([this] { B_LocalizaClick(); }); });
    connect(menus_->OK1, &QAction::triggered, this, [this] { B_OKClick(); });
    connect(menus_->Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(); });
    connect(menus_->Localizar1, &QAction::triggered, this, [this] { command([this] { Localizar1Click(); }); });
    connect(search_->Word_Search, &QLineEdit::textChanged, this, [this](const QString& text) { Word_SearchChange(text); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { B_OKClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { command([this, column] { DBGrid1TitleClick(column); }); });
    // Keeps the dataset's current record on the grid's row. There is no sorting proxy here, so the
    // row number is the same in both.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (db::Dataset* rows = data_.dataset(); rows && current.isValid()) rows->moveTo(current.row());
    });
}

void TF_PesquisaGlobal7::command(const std::function<void()>& action) { runCommand(action, this); }

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString& OrderField) {
    // Closes the rows on every way out of Open, exceptions included. The return value is built
    // before this object is destroyed, so chosenValue still finds the rows open.
    struct Release {
        TF_PesquisaGlobal7& dialog;
        ~Release() { dialog.release(); }
    } release{*this};
    prepare(SQL, DefaultField, DefaultOperator, Style, OrderField);
    if (exec() != Accepted) return {};
    return chosenValue(ResultField);
}

void TF_PesquisaGlobal7::prepare(const QString& SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                                 const QString& OrderField) {
    data_.close();
    data_.lines() = queryFrame(QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
    const QString orderField = trimBlanks(OrderField);
    // The ordering goes after the closing parenthesis of the frame, so it sorts the outer SELECT
    // and refers to result names.
    if (!orderField.isEmpty()) data_.lines().append(orderByLine(orderField));
    reopen();

    // Any style other than pgWordSearch is treated as pgSingle.
    style_ = Style == pgWordSearch ? pgWordSearch : pgSingle;
    const bool wordSearch = style_ == pgWordSearch;
    toolBar_->B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    menus_->Pesquisar1->setEnabled(wordSearch);
    if (!wordSearch) return;

    QComboBox* columns = search_->ComboBox1;
    columns->clear();
    int rowid = -1;
    const db::Dataset& rows = *data_.dataset();
    for (int i = 0; i < rows.fieldCount(); ++i) {
        columns->addItem(rows.field(i).name);
        // At this point list position and field index are the same, so the field index can later
        // be used to remove the item.
        if (rows.field(i).name.toUpper() == QLatin1String("ROWID")) rowid = i;
    }
    // The default is selected while ROWID is still listed, because DefaultField counts it. With
    // ROWID, CODIGO, NOME and a DefaultField of 3, NOME is selected; removing item 0 then leaves
    // NOME selected at position 1. Removing first would shift the count by one.
    search_->selectColumn(DefaultField);
    if (rowid >= 0) columns->removeItem(rowid);
    // Falls back to the first column when nothing is selected; an empty list is left alone.
    if (columns->currentIndex() < 0 && columns->count() > 0) columns->setCurrentIndex(0);
    search_->selectComparison(DefaultOperator);
}

QVariant TF_PesquisaGlobal7::chosenValue(int ResultField) const {
    const db::Dataset* rows = data_.dataset();
    // The rows are closed only after a search or a sort that failed (its message was shown).
    if (!rows) throw std::runtime_error("Não há linha a escolher: a última busca ou ordenação da pesquisa falhou.");
    // ResultField counts from 1 and value() from 0: with three columns 1 to 3 are accepted, and 3
    // reads index 2.
    if (ResultField < 1 || ResultField > rows->fieldCount())
        throw std::out_of_range("Campo de resultado " + std::to_string(ResultField) + " fora das colunas da consulta");
    // No current record, as with an empty result, gives a null value instead of an error.
    if (rows->recNo() < 0) return {};
    return rows->value(rows->recNo(), ResultField - 1);
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Focus is set only when the program shows the dialog.
    if (event->spontaneous()) return;
    if (style_ == pgWordSearch) search_->focusSearchText();
    else DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal7::B_OKClick() { accept(); }

// Puts the condition into the statement, binds its value and reruns it. No row leaves the dialog
// open, exactly one is accepted at once, and several throw Abort. A failed opening leaves through
// reopen, before the dataset is dereferenced.
void TF_PesquisaGlobal7::B_LocalizaClick() {
    const SearchCondition condition = search_->condition();
    setCondition(data_.lines(), condition.line);
    data_.setSearchValue(condition.value);
    reopen();
    const int found = data_.dataset()->rowCount();
    if (found == 1) {
        B_OKClick();
    } else if (found > 1) {
        throw Abort();  // the first row is current; whatever started the search does nothing more
    }
}

// The focus moves to the grid only when the search returns normally; the Abort for several rows
// skips that step.
void TF_PesquisaGlobal7::Localizar1Click() {
    B_LocalizaClick();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column) {
    const db::Dataset* rows = data_.dataset();
    // There are no rows after a failed search or sort, and a title click then does nothing.
    if (!rows || column < 0 || column >= rows->fieldCount()) return;
    setOrderBy(data_.lines(), orderByLine(rows->field(column).name));
    reopen();
}

void TF_PesquisaGlobal7::Word_SearchChange(const QString& text) { toolBar_->B_Localiza->setEnabled(!text.isEmpty()); }

void TF_PesquisaGlobal7::reopen() {
    WaitCursor wait;
    data_.open();
}

// Binds newly opened rows to the grid; null detaches it and leaves the rest as it is.
void TF_PesquisaGlobal7::cdsMainAfterOpen(db::Dataset* rows) {
    model_->setDataset(rows);
    if (!rows) return;
    int firstShown = -1;
    for (int i = 0; i < rows->fieldCount(); ++i) {
        const bool rowid = rows->field(i).name.toUpper() == QLatin1String("ROWID");
        // Set for every column, shown ones too, because an earlier statement may have hidden the
        // same position.
        DBGrid1->setColumnHidden(i, rowid);
        if (!rowid && firstShown < 0) firstShown = i;
    }
    DBGrid1->resizeColumnsToContents();
    for (int i = 0; i < rows->fieldCount(); ++i)
        if (DBGrid1->columnWidth(i) > kWidestColumn) DBGrid1->setColumnWidth(i, kWidestColumn);
    // The cursor goes to the first row in a visible column: with ROWID at 0, that is column 1.
    if (rows->rowCount() > 0 && firstShown >= 0) DBGrid1->setCurrentIndex(model_->index(0, firstShown));
}

}  // namespace r14::ui::lookup
