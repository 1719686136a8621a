/*
 * Shows the rows of the statement in parametrosPesquisa for a single or a ticked multiple choice
 * and returns the chosen values as text. Open runs prepare, the modal loop, resultList and release
 * in that order. Showing the window starts a search at once, so a lone match closes the dialog
 * without any action by the user. Every search rewrites the whole statement and reopens the rows,
 * which reach the grid through data_.changed and cdsMainAfterOpen. The grid sorts through a proxy,
 * so its row numbers differ from the dataset's, and currentRow translates between them.
 */
#include "ui/lookup/C_PesquisaGlobal7Report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/ui/Abort.h"
#include "platform/ui/Portuguese.h"
#include "platform/ui/Messages.h"
#include "ui/lookup/LookupGlyphs.h"
#include "ui/lookup/LookupMenus.h"
#include "ui/lookup/LookupToolBar.h"
#include "ui/lookup/QueryFrame.h"
#include "ui/lookup/ReportGridModel.h"
#include "ui/lookup/SearchControls.h"
#include "ui/lookup/ValueText.h"
#include "ui/lookup/WaitCursor.h"

namespace r14::ui::lookup {

namespace {

const QString kChooseSituation = QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
constexpr int kTickColumnWidth = 41;
// These limits count every column of the result, the situation column included. Multiple choice
// allows one more, for SEL.
constexpr int kMaxFieldsSingle = 10;
constexpr int kMaxFieldsMultiple = 11;

QFrame* panel(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

QToolButton* selectionButton(QWidget* parent, const char* name, const QString& hint, Glyph picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(glyph(picture));
    button->setAutoRaise(true);
    // Clicking these buttons leaves the focus where it was, so the space bar goes on ticking rows
    // in the grid afterwards.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(db::Connection* connection, QWidget* parent)
    : QDialog(parent), data_(connection) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    // Closing a lookup never ends the host's message loop, whatever window called it.
    setAttribute(Qt::WA_QuitOnClose, false);
    usePortuguese(this);
    resize(526, 380);
    buildWindow();
    connectEvents();
    LimpaParametros();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() {
    // The grid lets go of the rows before they go.
    data_.close();
    // Dropped after close, because the hook captures this and works on model_.
    data_.changed = nullptr;
}

// Finds a grid column by its exact, case-sensitive name; -1 when there is none.
int TF_PesquisaGlobal7Report::gridColumn(const QString& name) {
    for (int i = 0; i < ReportGridModel::kColumnCount; ++i)
        if (name == QLatin1String(ReportGridModel::kColumnNames[i])) return i;
    return -1;
}

// ---- window ----

void TF_PesquisaGlobal7Report::buildWindow() {
    toolBar_ = new LookupToolBar(this);
    Panel1 = buildSearchBar();

    cxGrid1 = panel(this, "cxGrid1");
    cxGrid1DBTableView1 = new QTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    model_ = new ReportGridModel(cxGrid1DBTableView1);
    // Sorting rearranges rows in this proxy and does not rerun the statement. A row number taken
    // from the view must therefore pass through currentRow before it is used on the dataset or on
    // model_.
    sorted_ = new QSortFilterProxyModel(cxGrid1DBTableView1);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(ReportGridModel::SortRole);
    cxGrid1DBTableView1->setModel(sorted_);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setWordWrap(false);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(cxGrid1DBTableView1->fontMetrics().height() + 6);
    QHeaderView* titles = cxGrid1DBTableView1->horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setMinimumSectionSize(20);
    // Enabling sorting sorts at once by the column the indicator names. With -1 set beforehand,
    // the rows keep the order of the query.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1DBTableView1->setSortingEnabled(true);
    // The selected row: white on navy, also while the window is not the active one.
    QPalette palette = cxGrid1DBTableView1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1DBTableView1->setPalette(palette);
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(cxGrid1DBTableView1);

    pnlMultiplasSelecao = buildSelectionButtons();

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(toolBar_);
    window->addWidget(Panel1);
    window->addWidget(cxGrid1, 1);
    window->addWidget(pnlMultiplasSelecao);

    menus_ = new LookupMenus(this, cxGrid1DBTableView1, search_->Word_Search);
    // Key presses go to the focused view and not to the dialog, so the space bar has to be caught
    // with a filter on the view.
    cxGrid1DBTableView1->installEventFilter(this);
}

QFrame* TF_PesquisaGlobal7Report::buildSearchBar() {
    QFrame* bar = panel(this, "Panel1");
    bar->setFixedHeight(57);
    search_ = new SearchControls(bar);

    QFrame* left = panel(bar, "Panel5");
    auto* fields = new QHBoxLayout;
    fields->addWidget(search_->ComboBox1);
    fields->addWidget(search_->ComboBox2);
    fields->addWidget(search_->Word_Search, 1);
    pnlAtivo = panel(left, "pnlAtivo");
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* situations = new QHBoxLayout(pnlAtivo);
    situations->setContentsMargins(0, 0, 0, 0);
    situations->addWidget(chkAtivos);
    situations->addWidget(chkInativos);
    situations->addStretch();
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 3, 4, 3);
    leftLayout->setSpacing(2);
    leftLayout->addLayout(fields);
    leftLayout->addWidget(pnlAtivo);
    leftLayout->addStretch();

    QFrame* right = panel(bar, "Panel3");
    auto* options = new QVBoxLayout(right);
    options->setContentsMargins(4, 1, 6, 1);
    options->setSpacing(0);
    options->addWidget(search_->RadioMaiuscula);
    options->addWidget(search_->RadioMinuscula);
    options->addWidget(search_->RadioIdentico);

    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    barLayout->addWidget(left, 1);
    barLayout->addWidget(right);
    return bar;
}

QFrame* TF_PesquisaGlobal7Report::buildSelectionButtons() {
    QFrame* strip = panel(this, "pnlMultiplasSelecao");
    strip->setFixedHeight(25);
    auto* all = selectionButton(strip, "b_SelecionarTodos", QStringLiteral("Selecionar Todos"), Glyph::TickAll);
    auto* none = selectionButton(strip, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), Glyph::TickNone);
    auto* invert = selectionButton(strip, "b_InverterSelecao", QStringLiteral("Inverter Seleção"), Glyph::TickInvert);
    connect(all, &QToolButton::clicked, this, [this] { changeTicks(TickChange::All); });
    connect(none, &QToolButton::clicked, this, [this] { changeTicks(TickChange::None); });
    connect(invert, &QToolButton::clicked, this, [this] { changeTicks(TickChange::Invert); });
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->setSpacing(0);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addWidget(invert);
    buttons->addStretch();
    return strip;
}

void TF_PesquisaGlobal7Report::connectEvents() {
    data_.changed = [this](db::Dataset* rows) { cdsMainAfterOpen(rows); };

    // Shared by the toolbar button and the menu item. It goes through command because the search
    // can throw.
    auto search = [this] { command([this] { B_LocalizaClick(); }); };
    connect(toolBar_->B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    connect(toolBar_->B_Cancela, &QToolButton::clicked, this, [this] { reject(); });
    connect(toolBar_->B_Localiza, &QToolButton::clicked, this, search);
    connect(menus_->Pesquisar1, &QAction::triggered, this, search);
    connect(menus_->OK1, &QAction::triggered, this, [this] { B_OKClick(); });
    connect(menus_->Cancela1, &QAction::triggered, this, [this] { reject(); });
    connect(menus_->Localizar1, &QAction::triggered, this, [this] { command([this] { Localizar1Click(); }); });
    connect(search_->Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { toolBar_->B_Localiza->setEnabled(!text.isEmpty()); });
    // Only the user's clicks (mouse or space bar) search; the boxes set at show time do not.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { chkClick(); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { chkClick(); });
    connect(cxGrid1DBTableView1, &QTableView::doubleClicked, this, [this] { cxGrid1DBTableView1DblClick(); });
    // Keeps the dataset's current record on the grid's row, translated from the sorted position to
    // the dataset's own.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (db::Dataset* rows = data_.dataset(); rows && currentRow() >= 0) rows->moveTo(currentRow());
    });
}

void TF_PesquisaGlobal7Report::command(const std::function<void()>& action) { runCommand(action, this); }

// ---- Open ----

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
    std::optional<QStringList> chosen;
    try {
        prepare();
        if (exec() == Accepted) {
            // The values are read while the rows are open and before the parameters are cleared. A
            // cancelled dialog needs no clearing here, since done has already cleared them.
            chosen = resultList();
            LimpaParametros();
        }
    } catch (...) {
        LimpaParametros();
        chosen.reset();
    }
    release();
    return chosen;
}

// Opens the statement without a condition to learn its columns, then sets up the search list, the
// grid and the situation boxes from them. It must run before the window is shown, because the
// search at show time relies on activeField_ and on the selected column and comparison.
void TF_PesquisaGlobal7Report::prepare() {
    const bool multiple = multipleChoice();
    pnlMultiplasSelecao->setVisible(multiple);

    TParametrosPesquisa& p = parametrosPesquisa;
    // This is only a first guess from the text, which also matches INATIVO or a mention in a WHERE
    // clause. The loop over the fields decides: if no result column has that name, activeField
    // stays -1 and the situation boxes are hidden.
    if (p.nomeCampoAtivo.isEmpty() && asciiUpper(p.Sql).contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");

    AbreConsulta();
    toolBar_->B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    menus_->Pesquisar1->setEnabled(true);

    const db::Dataset& rows = *data_.dataset();
    if (rows.fieldCount() > (multiple ? kMaxFieldsMultiple : kMaxFieldsSingle))
        throw std::length_error("A consulta tem colunas demais para a pesquisa");
    int activeField = -1;
    int tickField = -1;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        const QString name = rows.field(i).name.toUpper();
        // The field name is in capitals here while the parameter is compared as given, so a name
        // in lower case does not match.
        if (!p.nomeCampoAtivo.isEmpty() && name == p.nomeCampoAtivo) activeField = i;
        if (multiple && name == QLatin1String("SEL")) tickField = i;
    }
    if (multiple && tickField < 0) throw std::invalid_argument("A consulta não tem a coluna SEL");

    std::vector<int> shown;
    QComboBox* columns = search_->ComboBox1;
    columns->clear();
    for (int i = 0; i < rows.fieldCount(); ++i) {
        // The tick and situation columns are neither searchable nor listed. For SEL, CODIGO, NOME,
        // ATIVO in multiple choice, shown becomes {1, 2}, tickField 0 and activeField 3.
        if (i == activeField || i == tickField) continue;
        shown.push_back(i);
        columns->addItem(rows.field(i).name);
    }
    // Keeps the name as the result spells it, because activeConditionLine quotes it. An empty name
    // means no situation filter for this call.
    activeField_ = activeField >= 0 ? rows.field(activeField).name : QString();
    pnlAtivo->setVisible(!activeField_.isEmpty());
    model_->bind(shown, tickField, activeField);
    model_->setMarkInactive(activeFilterShown());
    // The tick column counts as listed: two data columns in multiple choice give 3.
    layOutColumns(static_cast<int>(shown.size()) + (multiple ? 1 : 0));

    // Both parameters are text, and toInt gives 0 for an empty or non-numeric one. The column is
    // looked up in the list just filled, which leaves out SEL and the situation column.
    search_->selectColumn(p.DefaultField.toInt());
    search_->selectComparison(p.DefaultOperator.toInt());
}

// Sets visibility and widths anew for each call, since one window can serve statements with
// different columns. `listed` is the number of visible columns, the tick column included.
void TF_PesquisaGlobal7Report::layOutColumns(int listed) {
    QTableView* view = cxGrid1DBTableView1;
    QHeaderView* titles = view->horizontalHeader();
    // Drops a sort left from an earlier call, so the rows start in query order.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    view->setColumnHidden(ReportGridModel::kTickColumn, !multipleChoice());
    // The grid has a fixed set of data columns; those that bind gave no field report a negative
    // fieldOf and are hidden.
    for (int column = ReportGridModel::kFirstDataColumn; column < ReportGridModel::kActiveColumn; ++column)
        view->setColumnHidden(column, model_->fieldOf(column) < 0);
    view->setColumnHidden(ReportGridModel::kActiveColumn, true);

    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(ReportGridModel::kTickColumn, QHeaderView::Fixed);
    view->setColumnWidth(ReportGridModel::kTickColumn, kTickColumnWidth);
    // Up to three listed columns share the width of the window. From four on, each is fitted to
    // its content and can be dragged.
    const bool fitToContent = listed > 3;
    for (int column = ReportGridModel::kFirstDataColumn; column < ReportGridModel::kActiveColumn; ++column) {
        titles->setSectionResizeMode(column, fitToContent ? QHeaderView::Interactive : QHeaderView::Stretch);
        if (fitToContent && !view->isColumnHidden(column)) view->resizeColumnToContents(column);
    }
    if (view->columnWidth(ReportGridModel::kFirstDataColumn) < 50) view->setColumnWidth(ReportGridModel::kFirstDataColumn, 50);
}

// Gives the texts of the result column: one entry in single choice, one per ticked row in multiple
// choice. Needs the rows still open.
QStringList TF_PesquisaGlobal7Report::resultList() const {
    const db::Dataset* rows = data_.dataset();
    const bool multiple = multipleChoice();
    // ResultField counts from 0. In multiple choice it leaves out SEL, which is expected ahead of
    // the result column: with SEL, CODIGO, NOME, a ResultField of 0 reads field 1, CODIGO.
    const int field = multiple ? ResultField + 1 : ResultField;
    if (rows && (field < 0 || field >= rows->fieldCount()))
        throw std::out_of_range("Campo de resultado fora das colunas da consulta");
    if (!multiple) {
        // An accepted single choice without rows still gives a list of one entry, a null string; a
        // multiple choice without rows gives an empty list.
        if (!rows || rows->isEmpty()) return {QString()};
        // Without a current cell in the grid, the dataset's own record is used, or row 0 when it
        // has none.
        const int row = currentRow() >= 0 ? currentRow() : qMax(rows->recNo(), 0);
        return {valueText(*rows, row, field)};
    }
    QStringList chosen;
    if (!rows) return chosen;
    // A lone row counts as chosen even when it is not ticked, which fits the search accepting a
    // single match by itself.
    if (rows->rowCount() == 1) return {valueText(*rows, 0, field)};
    // Walks the dataset, so the values come in query order and not in the order the grid is sorted
    // by.
    for (int row = 0; row < rows->rowCount(); ++row)
        if (model_->isTicked(row)) chosen.append(valueText(*rows, row, field));
    return chosen;
}

// ---- events ----

void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // While this is set, B_OKClick postpones the accept that the search in FormShow may ask for.
    showing_ = true;
    FormShow();
    showing_ = false;
}

// Resets the boxes to active rows only, then runs the first search, so the unfiltered rows opened
// by prepare are replaced.
void TF_PesquisaGlobal7Report::FormShow() {
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    search_->focusSearchText();
    command([this] { B_LocalizaClick(); });
}

// Accepting and cancelling both end here. A cancel clears the parameters; an accept keeps them,
// because resultList runs after the window has closed.
void TF_PesquisaGlobal7Report::done(int result) {
    if (result != Accepted) LimpaParametros();
    QDialog::done(result);
}

// The queued accept runs from the event loop of exec, which starts only after the show event has
// returned.
void TF_PesquisaGlobal7Report::B_OKClick() {
    // Accepted while the window is being shown: close once the window is up.
    if (showing_) QMetaObject::invokeMethod(this, [this] { accept(); }, Qt::QueuedConnection);
    else accept();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick() {
    // Neither box ticked would leave nothing to look for. The check comes before any change to the
    // statement, so the rows on display stay as they are.
    if (activeFilterShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        showMessage(MessageKind::Information, kChooseSituation, this);
        throw Abort();
    }
    // Starting from a fresh frame drops the condition and the situation line of the last search.
    // The situation line is appended, so without this a new one would be added at each search.
    writeFrame();
    const SearchCondition condition = search_->condition();
    setCondition(data_.lines(), condition.line);
    data_.setSearchValue(condition.value);
    // The line begins with AND and so has to follow the condition. With both boxes ticked it is
    // empty and filters nothing.
    if (activeFilterShown()) data_.lines().append(activeConditionLine());
    reopen();
    // A search started by a check box only refreshes the rows: a lone match does not close the
    // dialog, and several do not throw Abort.
    if (vAtualizandoCheck) return;
    const int found = data_.dataset()->rowCount();
    if (found == 1) {
        B_OKClick();
    } else if (found > 1) {
        throw Abort();  // the first row is current; whatever started the search does nothing more
    }
}

void TF_PesquisaGlobal7Report::Localizar1Click() {
    B_LocalizaClick();
    cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
}

// The flag covers just this one search, so later searches can again accept a lone row.
void TF_PesquisaGlobal7Report::chkClick() {
    vAtualizandoCheck = true;
    command([this] { B_LocalizaClick(); });
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick() {
    const db::Dataset* rows = data_.dataset();
    if (!rows || rows->isEmpty()) return;
    // Multiple choice returns ticked rows, so the row double-clicked is ticked first; rows ticked
    // earlier are returned with it.
    if (multipleChoice() && currentRow() >= 0) model_->setTicked(currentRow(), true);
    B_OKClick();
}

void TF_PesquisaGlobal7Report::changeTicks(TickChange change) {
    const db::Dataset* rows = data_.dataset();
    if (!rows || rows->isEmpty()) return;
    // The current cell is noted before the ticks change and set again afterwards, to keep the
    // cursor in place.
    const QModelIndex current = cxGrid1DBTableView1->currentIndex();
    model_->changeTicks(change);
    if (current.isValid()) cxGrid1DBTableView1->setCurrentIndex(current);
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject* watched, QEvent* event) {
    // The space bar ticks or unticks the current row, whichever column the cursor is in.
    if (watched == cxGrid1DBTableView1 && event->type() == QEvent::KeyPress && multipleChoice()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (const int row = currentRow(); row >= 0) model_->setTicked(row, !model_->isTicked(row));
            // An unmodified space bar is used up here even without a current row, so the view does
            // not act on it as well. With a modifier it goes on to the view.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- data ----

void TF_PesquisaGlobal7Report::writeFrame() {
    data_.close();
    data_.lines() = queryFrame(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "));
}

void TF_PesquisaGlobal7Report::AbreConsulta() {
    writeFrame();
    reopen();
}

void TF_PesquisaGlobal7Report::reopen() {
    WaitCursor wait;
    data_.open();
}

void TF_PesquisaGlobal7Report::cdsMainAfterOpen(db::Dataset* rows) {
    model_->setDataset(rows);
    if (!rows || rows->isEmpty()) return;
    // The cursor starts in the tick column in multiple choice, otherwise in the first data column.
    // Row 0 is taken from the proxy, so it is the top row as sorted.
    const int column = multipleChoice() ? ReportGridModel::kTickColumn : ReportGridModel::kFirstDataColumn;
    cxGrid1DBTableView1->setCurrentIndex(sorted_->index(0, column));
}

// Gives the situation part of the condition: only active ticked compares the column with 1, only
// inactive with 0. Equal boxes give an empty line; both unticked is refused earlier by the search.
QString TF_PesquisaGlobal7Report::activeConditionLine() const {
    const bool active = chkAtivos->isChecked();
    const bool inactive = chkInativos->isChecked();
    if (active == inactive) return {};
    return QStringLiteral("AND ") + quotedName(activeField_) + (active ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
}

bool TF_PesquisaGlobal7Report::activeFilterShown() const { return !activeField_.isEmpty(); }

// Gives the dataset row of the grid's cursor, or -1 without one. If three rows are sorted in
// reverse, the top grid row 0 comes back as 2.
int TF_PesquisaGlobal7Report::currentRow() const {
    const QModelIndex current = cxGrid1DBTableView1->currentIndex();
    return current.isValid() ? sorted_->mapToSource(current).row() : -1;
}

}  // namespace r14::ui::lookup
