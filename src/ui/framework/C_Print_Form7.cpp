#include "ui/framework/C_Print_Form7.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "platform/ui/Abort.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBarButton.h"
#include "ui/framework/U_Preview7.h"

namespace r14::ui {

namespace {
// With the caption under it, as high as the 26 px of the button.
constexpr int kGlyphSize = 12;
}  // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* owner) : TCF_Global_Form7(owner) {
    setObjectName(QStringLiteral("CF_Print_Form7"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) &
                   ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    B_Visualiza = addCommandButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                   QStringLiteral("Exibir o relatório em vídeo"), Glyph::Preview);
    B_Imprime = addCommandButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
                                 Glyph::Print);
    toolBarLayout()->insertSpacing(toolBarLayout()->count() - 1, 8);  // Template_Separator2
    B_Sair = addCommandButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), Glyph::Exit);

    connect(B_Visualiza, &QToolButton::clicked, this, [this] { guardedClick(B_Visualiza, &TCF_Print_Form7::B_VisualizaClick); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guardedClick(B_Imprime, &TCF_Print_Form7::B_ImprimeClick); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });

    // Attached to no control, as in the window's definition: its shortcuts are not reachable.
    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    auto addItem = [this](const QString& name, const QString& caption, const QKeySequence& keys, QToolButton* button) {
        QAction* action = Print_PopupMenu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, button, &QToolButton::click);
    };
    addItem(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"), QKeySequence(QStringLiteral("Ctrl+I")), B_Visualiza);
    addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(QStringLiteral("Ctrl+P")), B_Imprime);
    Print_PopupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(QStringLiteral("Ctrl+F4")), B_Sair);

    setClientSize(481, 199);
}

QToolButton* TCF_Print_Form7::addCommandButton(const QString& name, const QString& caption, const QString& hint, Glyph glyph) {
    auto* button = new SpeedButton(this);
    button->setObjectName(name);
    button->setText(caption);  // the underlined letter makes Alt+letter press the button
    button->setToolTip(hint);
    button->setFixedSize(65, 26);
    // Speed buttons take no focus: Tab and Enter move among the filters only; Alt+letter and a
    // click press them.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(twoStateGlyph(glyph, kGlyphSize));
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    styleToolBarButton(button);
    toolBarLayout()->insertWidget(toolBarLayout()->count() - 1, button);
    return button;
}

void TCF_Print_Form7::guardedClick(QToolButton* button, void (TCF_Print_Form7::*handler)(QObject*)) {
    // The field being edited loses the focus first, so its own exit check runs before the command.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    if (BotaoClicado) return;  // a second click while the command runs: refused silently
    BotaoClicado = true;
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{BotaoClicado};
    runCommand([&] { (this->*handler)(button); }, this);
}

void TCF_Print_Form7::B_VisualizaClick(QObject*) {}
void TCF_Print_Form7::B_ImprimeClick(QObject*) {}
void TCF_Print_Form7::B_SairClick(QObject*) { close(); }

void TCF_Print_Form7::Preview(QObject* sender, report::Report& Report) { Preview(sender, Report, {}); }

void TCF_Print_Form7::Preview(QObject*, report::Report& Report, std::function<void(const QString& path)> saver) {
    auto* preview = new TCF_Preview7(this);
    preview->setSpreadsheetSaver(std::move(saver));
    // Released once the current message has been handled, also when the preview fails.
    struct Release {
        TCF_Preview7* window;
        ~Release() { window->deleteLater(); }
    } release{preview};
    preview->Execute(Report);
}

}  // namespace r14::ui
