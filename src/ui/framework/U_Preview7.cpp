/*
 * Makes the pages of a report in a viewer widget and lets the user page, zoom, print and save
 * them. Execute hands over the report and runs the dialog; showing it calls FormShow, which puts
 * the focus in the page field, and the field's entered signal queues the one generation for that
 * showing. The viewer then reports back by signals that update the page field and the status line.
 * Toolbar buttons and menu items share the same slots, while print handler, path choosers and last
 * save folder are statics common to all preview windows.
 */
#include "ui/framework/U_Preview7.h"

#include <QAction>
#include <utility>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMetaObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

#include "platform/FormatSettings.h"
#include "platform/ui/Portuguese.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Messages.h"
#include "ui/framework/NumEdit.h"

namespace r14::ui {

namespace {

using report::ZoomMode;

// The zoom list: each item's text and what it does to the viewer.
struct ZoomChoice {
    // Both the text shown in the list and the key by which AdrockComboBox1Change finds the entry,
    // so two entries must not share a text.
    const char16_t* text;
    ZoomMode mode;
    int percentage;  // for ZoomMode::Percentage
};
// The first entry has to stay page width: FormShow selects index 0 without applying it, relying on
// the mode the constructor set. The percentage is read for ZoomMode::Percentage alone, so the 100
// in the first two rows has no effect, and "Tamanho Normal" and "100%" do the same thing.
constexpr std::array<ZoomChoice, 9> kZoomChoices{{
    {u"Largura da Página", ZoomMode::PageWidth, 100},
    {u"Página Inteira", ZoomMode::WholePage, 100},
    {u"Tamanho Normal", ZoomMode::Percentage, 100},
    {u"10%", ZoomMode::Percentage, 10},
    {u"25%", ZoomMode::Percentage, 25},
    {u"50%", ZoomMode::Percentage, 50},
    {u"75%", ZoomMode::Percentage, 75},
    {u"100%", ZoomMode::Percentage, 100},
    {u"150%", ZoomMode::Percentage, 150},
}};

// Created on the first call and empty until setPrintHandler fills it. The reference lets the
// setter replace the stored handler and B_ImprimeClick test it at the moment of the click.
TCF_Preview7::PrintHandler& printHandlerSlot() {
    static TCF_Preview7::PrintHandler handler;
    return handler;
}

// The chooser gets the window and the suggested path and returns the path to write; an empty
// result means cancelled. While it is empty, savePdf asks with a file dialog.
TCF_Preview7::PdfPathChooser& pdfPathChooserSlot() {
    static TCF_Preview7::PdfPathChooser chooser;
    return chooser;
}

// Same type as the PDF chooser but a slot of its own, so replacing one leaves the other as it was.
TCF_Preview7::PdfPathChooser& spreadsheetPathChooserSlot() {
    static TCF_Preview7::PdfPathChooser chooser;
    return chooser;
}

// The folder files were last saved to from a preview, offered next time.
QString& lastSaveFolder() {
    // Empty until a first save succeeds, and kept in memory only, so it starts empty again with
    // the program.
    static QString folder;
    return folder;
}

// Returns the chosen path, or an empty string when cancelled. The suggestion is taken apart:
// "C:/Docs/Vendas.pdf" opens the dialog in "C:/Docs" with "Vendas.pdf" selected and "pdf" as the
// suffix given to a name typed without one, so typing "Maio" yields "C:/Docs/Maio.pdf".
QString askSavePath(QWidget* parent, const QString& title, const QString& filter, const QString& objectName, const QString& suggested) {
    const QFileInfo file(suggested);
    QFileDialog dialog(parent, title, file.absolutePath(), filter);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(file.suffix());
    dialog.selectFile(file.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// A job name made fit for a file name.
QString fileNameFor(QString name) {
    // The characters Windows refuses in file names, the path separators among them, so a job name
    // cannot point into another folder.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    // Works on the by-value copy, one character for one: "Vendas 01/02" becomes "Vendas 01_02".
    for (QChar& c : name)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control) c = QLatin1Char('_');
    // Trimmed after the replacement, so a trailing tab has already become an underscore and stays,
    // while trailing spaces go. A name with nothing left gets the fixed fallback.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Relatorio") : name;
}


// Builds a frame with a centred caption above an empty row. The row parameter is output only:
// whatever it pointed to is overwritten with the new layout, which belongs to the panel and which
// the caller fills.
QFrame* titledPanel(const QString& name, const QString& labelName, const QString& title, QWidget* parent, QHBoxLayout*& row) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);  // lowered
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 1, 4, 2);
    column->setSpacing(1);
    auto* label = new QLabel(title, panel);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    column->addLayout(row);
    return panel;
}

}  // namespace

// ---- Construction ----

TCF_Preview7::TCF_Preview7(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    usePortuguese(this);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    // Pixels rather than points, so the text keeps its proportion to the bars and buttons, whose
    // sizes are fixed in pixels too.
    windowFont.setPixelSize(11);
    setFont(windowFont);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Creates the buttons, NumEdit1 and AdrockComboBox1, which setTabOrder and the connections
    // below dereference, so it has to run before them.
    buildToolBar();
    outer->addWidget(ToolBar1);

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setColors(palette().color(QPalette::Dark), palette().color(QPalette::Base));
    ppViewer1->pageView()->setDeadSpace(30);
    ppViewer1->setZoomPercentage(100);
    // Set after the percentage so that page width is the mode the window opens with, in step with
    // the first item of the zoom list.
    ppViewer1->setZoomMode(ZoomMode::PageWidth);
    ppViewer1->setThumbnailsVisible(true);
    // The keyboard stays with the page field: clicking the page or a thumbnail does not take it.
    ppViewer1->pageView()->setFocusPolicy(Qt::NoFocus);
    ppViewer1->thumbnails()->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* statusRow = new QHBoxLayout(Panel1);
    // No margin above or below: the label needs the whole of the 15 pixels.
    statusRow->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    QPalette statusPalette = L_Status->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(statusPalette);
    statusRow->addWidget(L_Status, 1);
    outer->addWidget(Panel1);

    // Creates the actions that the last connections use.
    buildPopupMenu();

    setTabOrder(NumEdit1, AdrockComboBox1);

    connect(NumEdit1, &TNumEdit::entered, this, &TCF_Preview7::NumEdit1Enter);
    connect(NumEdit1, &TNumEdit::exited, this, &TCF_Preview7::NumEdit1Exit);
    // Sender and receiver live in one thread, so the slot runs inside the emit. It must stay a
    // direct call, because the event pointer is good only while the key press is being handled.
    connect(NumEdit1, &TNumEdit::keyDown, this, &TCF_Preview7::NumEdit1KeyDown);
    connect(ppViewer1, &report::Viewer::pageChanged, this, &TCF_Preview7::ppViewer1PageChange);
    connect(ppViewer1, &report::Viewer::statusChanged, this, &TCF_Preview7::ppViewer1StatusChange);
    connect(SpeedButton3, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton6Click);
    // A choice by the user (mouse, keys or wheel), not the selection made when the window shows.
    connect(AdrockComboBox1, &QComboBox::activated, this, &TCF_Preview7::AdrockComboBox1Change);
    connect(B_Imprime, &QToolButton::clicked, this, &TCF_Preview7::B_ImprimeClick);
    connect(B_SalvaPdf, &QToolButton::clicked, this, &TCF_Preview7::B_SalvaPdfClick);
    connect(B_SalvaPlanilha, &QToolButton::clicked, this, &TCF_Preview7::B_SalvaPlanilhaClick);
    connect(B_Sair, &QToolButton::clicked, this, &TCF_Preview7::B_SairClick);
    connect(Imprime1, &QAction::triggered, this, &TCF_Preview7::Imprime1Click);
    connect(SalvaPdf1, &QAction::triggered, this, &TCF_Preview7::SalvaPdf1Click);
    connect(Irparapgina1, &QAction::triggered, this, &TCF_Preview7::Irparapgina1Click);
    connect(Zoom1, &QAction::triggered, this, &TCF_Preview7::Zoom1Click);
    connect(Sair1, &QAction::triggered, this, &TCF_Preview7::Sair1Click);

    // Designed at 941 × 658, centred when restored; it opens maximised.
    resize(941, 658);
    // The available area leaves out the taskbar. With 1920 × 1040 available at the origin, the
    // centres are (959, 519) and (470, 328), so the window moves to (489, 191). Without an owner
    // the primary screen is used.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
    // Comes after resize and move, so that those give the geometry the window returns to when the
    // user restores it.
    setWindowState(Qt::WindowMaximized);
}

TCF_Preview7::~TCF_Preview7() = default;

// Widgets appear from left to right in the order they are added, so the order of the calls here is
// the layout of the bar.
void TCF_Preview7::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { border: none; border-bottom: 1px solid palette(dark); spacing: 2px; }"));

    auto commandButton = [this](const QString& name, const QString& caption, const QString& hint, Glyph glyph) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(name);
        button->setText(caption);  // the underlined letter makes Alt+letter press the button
        button->setToolTip(hint);
        button->setIcon(twoStateGlyph(glyph, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // A click leaves the focus in NumEdit1. If the button took it, the field would emit exited
        // and the viewer would jump to the typed page before the command ran.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(60);
        button->setFixedHeight(50);
        ToolBar1->addWidget(button);
        return button;
    };
    B_Sair = commandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), Glyph::Exit);
    B_Imprime = commandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), Glyph::Print);
    B_SalvaPdf = commandButton(QStringLiteral("B_SalvaPdf"), QStringLiteral("Salvar &PDF"), QStringLiteral("Salvar o relatório em PDF"), Glyph::Pdf);
    B_SalvaPlanilha = commandButton(QStringLiteral("B_SalvaPlanilha"), QStringLiteral("Salvar Planil&ha"),
                                    QStringLiteral("Salvar as linhas do relatório em uma planilha"), Glyph::Spreadsheet);
    // Only a report that can write its rows as a spreadsheet shows it (setSpreadsheetSaver).
    salvaPlanilhaAction_ = ToolBar1->actions().constLast();
    // The action is hidden, not the button, because a QToolBar governs the visibility of an added
    // widget through its action. It was read as the last action right after the button was added;
    // adding anything in between would pick the wrong one.
    salvaPlanilhaAction_->setVisible(false);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setFixedSize(8, 44);
    ToolBar1->addWidget(ToolButton7);

    QHBoxLayout* row = nullptr;
    Panel2 = titledPanel(QStringLiteral("Panel2"), QStringLiteral("L_Paginacao"), QStringLiteral("Paginação"), ToolBar1, row);
    // Takes row by reference, and row is pointed at the layout of Panel3 further down, so page
    // buttons have to be made before that.
    auto pageButton = [this, &row](const QString& name, const QString& hint, Glyph glyph) {
        auto* button = new QToolButton(Panel2);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(twoStateGlyph(glyph, 16));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(25, 25);
        row->addWidget(button);
        return button;
    };
    SpeedButton3 = pageButton(QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"), Glyph::First);
    SpeedButton4 = pageButton(QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"), Glyph::Prior);
    // Created between the two pairs of buttons so that it sits in the middle of the row. No
    // minimum or maximum is given, which for TNumEdit means no range check on leaving; the limits
    // of the page number are left to goToPage.
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    // Affects the text painted without the focus: with a point as thousands separator page 1234
    // reads "1.234", and while being edited "1234".
    NumEdit1->setShowSeparator(true);
    NumEdit1->setAlignment(Qt::AlignCenter);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    NumEdit1->setFont(pageFont);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedSize(56, 23);
    row->addWidget(NumEdit1);
    SpeedButton5 = pageButton(QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"), Glyph::Next);
    SpeedButton6 = pageButton(QStringLiteral("SpeedButton6"), QStringLiteral("Última página"), Glyph::Last);
    ToolBar1->addWidget(Panel2);

    Panel3 = titledPanel(QStringLiteral("Panel3"), QStringLiteral("L_Zoom"), QStringLiteral("Zoom"), ToolBar1, row);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);  // a fixed drop-down list
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems(zoomItems());
    // Room for every entry, so the opened list needs no scroll bar.
    AdrockComboBox1->setMaxVisibleItems(static_cast<int>(kZoomChoices.size()));
    AdrockComboBox1->setMinimumWidth(130);
    row->addWidget(AdrockComboBox1);
    ToolBar1->addWidget(Panel3);
}

// Each item is put both in the popup menu and on the window itself, since an action that sat only
// in the closed menu would depend on that menu for its shortcut.
void TCF_Preview7::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](const QString& name, const QString& caption, const QKeySequence& keys) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // the window's own: its shortcut works wherever the focus is in it
        return action;
    };
    Imprime1 = addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(QStringLiteral("Ctrl+P")));
    // An empty key sequence means no shortcut.
    SalvaPdf1 = addItem(QStringLiteral("SalvaPdf1"), QStringLiteral("Salvar &PDF"), QKeySequence());
    SalvaPdf1->setToolTip(QStringLiteral("Salvar o relatório em PDF"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = addItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."), QKeySequence(QStringLiteral("Ctrl+G")));
    Zoom1 = addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(QStringLiteral("Ctrl+Z")));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    Sair1 = addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
}

// Keeps the order of the table, so a list index is also the index in kZoomChoices.
QStringList TCF_Preview7::zoomItems() {
    QStringList items;
    for (const ZoomChoice& choice : kZoomChoices) items << QString::fromUtf16(choice.text);
    return items;
}

// ---- Hooks ----

TCF_Preview7::PrintHandler TCF_Preview7::setPrintHandler(PrintHandler handler) {
    // The old handler is moved out before the new one is stored, and returned so that a caller can
    // put it back later. Setting an empty handler brings back the viewer's own print.
    PrintHandler previous = std::move(printHandlerSlot());
    printHandlerSlot() = std::move(handler);
    return previous;
}

// An empty chooser brings back the file dialog; the previous one is returned for restoring.
TCF_Preview7::PdfPathChooser TCF_Preview7::setPdfPathChooser(PdfPathChooser chooser) {
    return std::exchange(pdfPathChooserSlot(), std::move(chooser));
}

TCF_Preview7::PdfPathChooser TCF_Preview7::setSpreadsheetPathChooser(PdfPathChooser chooser) {
    return std::exchange(spreadsheetPathChooserSlot(), std::move(chooser));
}

// ---- Showing ----

void TCF_Preview7::Execute(report::Report& Report) {
    // Passes on the address, so the report has to live until exec returns: the pages are made from
    // it inside that loop.
    setReport(&Report);
    exec();
}

// A window restored from minimised gets a spontaneous show event. Running FormShow for it would
// clear Executed, and the next entry into the page field would generate the report again.
void TCF_Preview7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();  // shown by the program, not restored by the user
}

void TCF_Preview7::FormShow() {
    // Has to be cleared before the focus is set below, because the focus can emit entered at once
    // and NumEdit1Enter does nothing while the flag is true. Clearing it also lets a window shown
    // a second time generate its new report.
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);  // the viewer is already at page width: nothing to apply
    NumEdit1->setFocus(Qt::TabFocusReason);
}

// Closing, Escape and reject all come through here. The generation lets window messages through,
// so a close can arrive while generate is still running further down the stack; it is told to stop
// before the dialog ends.
void TCF_Preview7::done(int result) {
    if (ppViewer1->isGenerating()) ppViewer1->cancelGeneration();
    QDialog::done(result);
}

// A right click on a child widget gets here when the child leaves the event ignored. popup returns
// at once, unlike exec, and the choice arrives later through the action's triggered signal.
void TCF_Preview7::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

// Covers printing and saving; paging, zoom and leaving stay available. Disabling an action also
// switches off its shortcut, so Ctrl+P is dead along with the button.
void TCF_Preview7::setCommandsEnabled(bool enabled) {
    for (QToolButton* button : {B_Imprime, B_SalvaPdf, B_SalvaPlanilha}) button->setEnabled(enabled);
    for (QAction* action : {Imprime1, SalvaPdf1}) action->setEnabled(enabled);
}

// ---- Page field ----

void TCF_Preview7::NumEdit1Enter() {
    // Without a report the flag stays false, so a later entry can still start the generation once
    // there is one.
    if (Executed || !report_) return;
    // Set first: the generation lets window messages through, and a focus coming back to the field
    // meanwhile must not start it again.
    Executed = true;
    // The pages are made from the window's own event loop: the focus may arrive while the window
    // is still being shown, before that loop runs, and a close during the generation must end it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The window may have been closed between the queueing and this call. If it was
            // destroyed, the call is dropped, because this is its context object.
            if (!isVisible()) return;
            // Messages are handled during the generation, so a click on print or save would
            // otherwise act on a document that is still being filled.
            setCommandsEnabled(false);
            runCommand([this] { ppViewer1->generate(*report_); }, this);
            setCommandsEnabled(true);
        },
        Qt::QueuedConnection);
}

// Reached when the focus leaves the field and also from Enter, which jumps while the focus stays
// where it is.
void TCF_Preview7::NumEdit1Exit() { runCommand([this] { goToTypedPage(); }, this); }

void TCF_Preview7::goToTypedPage() {
    const QString text = floatToStr(NumEdit1->value());
    bool whole = false;
    // Going through text lets toInt refuse what a cast from double would mangle: 99999999999 is
    // above the int limit of 2147483647, so whole becomes false and the error below is raised
    // instead of a jump to a wrong page.
    const int page = text.toInt(&whole);
    // toStdString encodes as UTF-8, so whoever shows the message has to decode it as UTF-8 to keep
    // the accents.
    if (!whole) throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text).toStdString());
    ppViewer1->goToPage(page);
}

// Lets the keyboard scroll and turn pages although the focus stays in the page field. It runs
// before the field handles the key.
void TCF_Preview7::NumEdit1KeyDown(QKeyEvent* event) {
    QScrollBar* vertical = ppViewer1->pageView()->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->pageView()->horizontalScrollBar();
    // Other modifiers are masked out, above all the keypad flag, so Ctrl+Home from the numeric
    // keypad still counts as Control alone, whereas Ctrl+Shift+Home does not.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool onlyControl = held == Qt::ControlModifier;
    const int top = vertical->minimum();
    const int bottom = vertical->maximum();  // the scroll range less the area's height
    const int step = vertical->singleStep();

    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: NumEdit1Exit(); break;
        case Qt::Key_PageUp:
            // On a page that fits the window the minimum equals the maximum, so this holds at once
            // and each press turns the page.
            if (vertical->value() <= top) {
                // The prior page, from its bottom; on the first page there is nowhere to go.
                const int before = ppViewer1->currentPage();
                ppViewer1->priorPage();
                // The maximum is read again instead of using bottom, since the new page may have
                // another height. Comparing page numbers keeps the first page from jumping to its
                // own bottom.
                if (ppViewer1->currentPage() != before) vertical->setValue(vertical->maximum());
            } else {
                // The scroll bar clamps the value: with a step of 20 and a minimum of 0, 150 - 200
                // ends at 0, and the next press goes to the prior page.
                vertical->setValue(vertical->value() - 10 * step);
            }
            break;
        case Qt::Key_PageDown:
            if (vertical->value() >= bottom) {
                const int before = ppViewer1->currentPage();
                ppViewer1->nextPage();
                // The next page is read from its top; on the last page the number does not change
                // and the position stays.
                if (ppViewer1->currentPage() != before) vertical->setValue(vertical->minimum());
            } else {
                // Clamped at the maximum, so the end of the page is always shown before a further
                // press turns it: from 450 with a step of 20 and a maximum of 500 it stops at 500.
                vertical->setValue(vertical->value() + 10 * step);
            }
            break;
        case Qt::Key_Home:
            // With any other combination, Shift+Home for instance, the key moves within the
            // current page.
            if (onlyControl) ppViewer1->firstPage();
            else vertical->setValue(top);
            break;
        case Qt::Key_End:
            if (onlyControl) ppViewer1->lastPage();
            else vertical->setValue(bottom);
            break;
        // The arrows stop at the edge of the page through the same clamping and do not turn it.
        case Qt::Key_Up: vertical->setValue(vertical->value() - step); break;
        case Qt::Key_Down: vertical->setValue(vertical->value() + step); break;
        case Qt::Key_Left: horizontal->setValue(horizontal->value() - horizontal->singleStep()); break;
        case Qt::Key_Right: horizontal->setValue(horizontal->value() + horizontal->singleStep()); break;
        default: break;
    }
    // The key is not consumed: the field handles it as well.
}

// ---- Viewer events ----

void TCF_Preview7::ppViewer1PageChange(int page) { NumEdit1->setValue(page); }

void TCF_Preview7::ppViewer1StatusChange(const QString& status) { L_Status->setText(status); }

// ---- Commands ----

void TCF_Preview7::SpeedButton3Click() { ppViewer1->firstPage(); }
void TCF_Preview7::SpeedButton4Click() { ppViewer1->priorPage(); }
void TCF_Preview7::SpeedButton5Click() { ppViewer1->nextPage(); }
void TCF_Preview7::SpeedButton6Click() { ppViewer1->lastPage(); }

// Looks the chosen text up in the table and applies the first match: "75%" sets the percentage 75,
// "Página Inteira" sets the whole-page mode.
void TCF_Preview7::AdrockComboBox1Change() {
    const QString item = AdrockComboBox1->currentText();
    for (const ZoomChoice& choice : kZoomChoices) {
        if (item != QString::fromUtf16(choice.text)) continue;
        if (choice.mode == ZoomMode::Percentage) ppViewer1->setZoomPercentage(choice.percentage);
        else ppViewer1->setZoomMode(choice.mode);
        break;
    }
    // Gives the keyboard back to the page field so that the scrolling keys work again. This emits
    // entered, which does nothing more because Executed is already true.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::B_ImprimeClick() {
    runCommand(
        [this] {
            // A handler that is set replaces the viewer's print entirely and gets the viewer to
            // work on.
            if (printHandlerSlot()) printHandlerSlot()(*ppViewer1);
            else ppViewer1->print(true);
        },
        this);
}

void TCF_Preview7::Imprime1Click() { B_ImprimeClick(); }

void TCF_Preview7::B_SalvaPdfClick() { runCommand([this] { savePdf(); }, this); }

void TCF_Preview7::SalvaPdf1Click() { B_SalvaPdfClick(); }

// Returns an empty string, after telling the user, when there is nothing to save yet; callers just
// stop. A job named "Vendas 01/02" with suffix "pdf" and folder "C:/Docs" gives "C:/Docs/Vendas
// 01_02.pdf".
QString TCF_Preview7::suggestedPath(const QString& suffix) {
    const report::PageDocument* document = ppViewer1->document();
    if (!document || document->isEmpty() || ppViewer1->isGenerating()) {
        showMessage(MessageKind::Information, QStringLiteral("O relatório não tem páginas para salvar."), this);
        return {};
    }
    // The folder saved to last, else the user's documents folder, else the current one: always
    // one that exists, so that the dialog opens in it and saving there works.
    QString folder = lastSaveFolder();
    // A candidate is taken only while the folder held so far is unusable, so a documents folder
    // that does not exist is replaced in the second round. The test for empty is needed because
    // QDir of an empty path means the current folder, which exists.
    for (const QString& candidate : {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::currentPath()})
        if (folder.isEmpty() || !QDir(folder).exists()) folder = candidate;
    return QDir(QDir(folder).absolutePath()).filePath(fileNameFor(document->jobName()) + QLatin1Char('.') + suffix);
}

namespace {
// Runs a save that may take a moment under the wait cursor, and offers its folder next time.
template <typename Save>
void saveWithWaitCursor(const QString& path, Save save) {
    // Override cursors are stacked, so this one needs exactly one restore. The guard below does it
    // on leaving the function, also when the save throws.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    save();
    // Reached only when the save did not throw, so a folder where writing failed is not offered
    // next time.
    lastSaveFolder() = QFileInfo(path).absolutePath();
}
}  // namespace

void TCF_Preview7::savePdf() {
    const QString suggested = suggestedPath(QStringLiteral("pdf"));
    if (suggested.isEmpty()) return;
    const QString path = pdfPathChooserSlot() ? pdfPathChooserSlot()(this, suggested)
                                              : askSavePath(this, QStringLiteral("Salvar o relatório em PDF"),
                                                            QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral("SavePdfDialog"), suggested);
    if (path.isEmpty()) return;  // cancelled
    // The lambda runs before saveWithWaitCursor returns, so capturing the local path by reference
    // holds.
    saveWithWaitCursor(path, [&] { report::writePdf(*ppViewer1->document(), path); });
}

// Shows the spreadsheet button for a saver and hides it again for an empty one.
void TCF_Preview7::setSpreadsheetSaver(SpreadsheetSaver saver) {
    spreadsheetSaver_ = std::move(saver);
    salvaPlanilhaAction_->setVisible(static_cast<bool>(spreadsheetSaver_));
}

void TCF_Preview7::B_SalvaPlanilhaClick() { runCommand([this] { saveSpreadsheet(); }, this); }

void TCF_Preview7::saveSpreadsheet() {
    // The button is hidden without a saver; the test keeps an empty one from being called if the
    // slot is reached another way.
    if (!spreadsheetSaver_) return;
    // The saver receives just the path, not the pages, yet saving is still refused while the
    // document is empty or being generated.
    const QString suggested = suggestedPath(QStringLiteral("xlsx"));
    if (suggested.isEmpty()) return;
    const QString path = spreadsheetPathChooserSlot()
                             ? spreadsheetPathChooserSlot()(this, suggested)
                             : askSavePath(this, QStringLiteral("Salvar as linhas do relatório em uma planilha"),
                                           QStringLiteral("Planilhas do Excel (*.xlsx)"), QStringLiteral("SaveSpreadsheetDialog"), suggested);
    if (path.isEmpty()) return;  // cancelled
    saveWithWaitCursor(path, [&] { spreadsheetSaver_(path); });
}

// For a visible dialog close leads to reject and so to done, which stops a running generation.
void TCF_Preview7::B_SairClick() { close(); }

void TCF_Preview7::Sair1Click() { B_SairClick(); }

// Moves the focus and nothing else; the number typed then takes effect on Enter or on leaving the
// field.
void TCF_Preview7::Irparapgina1Click() { NumEdit1->setFocus(Qt::ShortcutFocusReason); }

// Taking the focus from NumEdit1 makes it emit exited, so a page number typed there is applied as
// well.
void TCF_Preview7::Zoom1Click() { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }

}  // namespace r14::ui
