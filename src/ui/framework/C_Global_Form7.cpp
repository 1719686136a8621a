/*
 * Builds a fixed-size window with a white tool bar strip over a client area, where Enter moves on
 * instead of pressing a button. The window filters the whole application's events: eventFilter
 * picks a key press at its first receiver, and FormKeyPress either moves the focus and consumes
 * the key or moves a grid's column and lets it through. What then climbs to the dialog ends in
 * keyPressEvent. SetFlagField and SetFlagKey are independent of the window and change only the
 * dataset passed.
 */
#include "ui/framework/C_Global_Form7.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/ui/Portuguese.h"

namespace r14::ui {

namespace {
QFrame* whitePanel(const QString& name, int height, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    // Without this a child widget does not paint its own background, and the white set below would
    // not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}
}  // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* owner) : QDialog(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // The host decides when its message loop ends: closing a window of the module never does.
    setAttribute(Qt::WA_QuitOnClose, false);
    usePortuguese(this);
    QFont font(QStringLiteral("MS Sans Serif"));
    // A size in pixels keeps the text in proportion to the window, whose size is in pixels too.
    font.setPixelSize(11);
    setFont(font);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFrame* toolBarPanel = whitePanel(QStringLiteral("Panel_ToolBar"), 37, this);
    auto* strip = new QVBoxLayout(toolBarPanel);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(whitePanel(QStringLiteral("Panel_TopToolBar"), 5, toolBarPanel));
    QFrame* toolBar = whitePanel(QStringLiteral("ToolBar1"), 30, toolBarPanel);
    toolBarLayout_ = new QHBoxLayout(toolBar);
    toolBarLayout_->setContentsMargins(0, 0, 0, 0);
    toolBarLayout_->setSpacing(0);
    toolBarLayout_->addSpacing(4);  // Template_Separator1
    // The stretch takes the spare width, so whatever is inserted before it stays at the left.
    toolBarLayout_->addStretch(1);
    strip->addWidget(toolBar);
    auto* bevel = new QFrame(toolBarPanel);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(3);
    strip->addWidget(bevel);
    outer->addWidget(toolBarPanel);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    outer->addWidget(clientArea_, 1);
    setClientSize(615, 335);

    // Installed on the application because a key goes to the focused control, where a filter on
    // the dialog alone would not see it.
    qApp->installEventFilter(this);
}

// Removed before the base destructors delete the child widgets, so that events sent meanwhile no
// longer pass through this window.
TCF_Global_Form7::~TCF_Global_Form7() { qApp->removeEventFilter(this); }

// The size includes the tool bar strip: 615 by 335 leaves clientArea_ 335 - 37 = 298 pixels high.
void TCF_Global_Form7::setClientSize(int width, int height) { setFixedSize(width, height); }

void TCF_Global_Form7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs at each show event, so a window moved by the user is centred again when reshown. In an
    // available area of 1920 by 1040 at the origin, the 615 by 335 window goes to (959 - 307, 519
    // - 167) = (652, 352).
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event) {
    // A key goes first to the focused control (or to the window when none has the focus); the
    // same event then climbs to the parents when ignored, and must be previewed only once.
    if (event->type() == QEvent::KeyPress) {
        QWidget* first = focusWidget() ? focusWidget() : this;
        // With several such windows open each one's filter sees the key, but only the window whose
        // focused control is the receiver acts on it.
        if (watched == first && (first == this || isAncestorOf(first))) return FormKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TCF_Global_Form7::FormKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // Only a grid that has the focus itself counts: an editor open in one of its cells holds the
    // focus instead and takes the path below.
    auto* grid = qobject_cast<QAbstractItemView*>(focusWidget());
    if (!grid) {
        focusNextChild();
        return true;
    }
    // A grid moves its selected column to the right, wrapping to the first, and still sees the key.
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && grid->model()) {
        const int columns = grid->model()->columnCount(current.parent());
        int column = current.column();
        auto* table = qobject_cast<QTableView*>(grid);
        // At most one full turn, so a grid whose other columns are all hidden ends on its starting
        // column. From column 3 of 4 the next is (3 + 1) % 4 = 0, or 1 when 0 is hidden. The row
        // stays the same, also on wrapping.
        for (int step = 0; step < columns; ++step) {
            column = (column + 1) % columns;
            if (!table || !table->isColumnHidden(column)) break;
        }
        grid->setCurrentIndex(current.sibling(current.row(), column));
    }
    return false;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event) {
    // Esc does not close the module's windows, and Enter never presses a default button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog's own handler would reject the dialog on Esc and click a default button on
        // Enter, so these keys must not reach it. Enter gets here when a grid leaves it unhandled.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::SetFlagField(db::Dataset& DataSet, const QStringList& Field, int Flags) {
    for (const QString& name : Field) {
        db::Field& field = DataSet.fieldRef(DataSet.requireField(name));
        // Replaces all the flags, key flags included, so SetFlagKey has to come after this for
        // fields named in both. An unknown name stops the loop with the earlier fields already
        // changed.
        field.providerFlags = Flags;
        field.required = false;
    }
}

void TCF_Global_Form7::SetFlagKey(db::Dataset& DataSet, const QStringList& Keys) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field& field = DataSet.fieldRef(i);
        // The case must match: a key written "codigo" does not find CODIGO, raises no error, and
        // that field loses pfInWhere like any non-key field. The others keep their remaining
        // flags, so pfInUpdate | pfInWhere becomes pfInUpdate.
        if (Keys.contains(field.name, Qt::CaseSensitive)) field.providerFlags = pfInUpdate | pfInWhere | pfInKey;
        else field.providerFlags &= ~pfInWhere;
    }
}

}  // namespace r14::ui
