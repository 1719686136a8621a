#pragma once
// The base of report filter windows: the commands Visualiza, Imprime and Sair (flat buttons with
// their caption under a two-state glyph), and the click guard that lets the field being edited
// finish its checks first and refuses a second click while a command runs.

#include <functional>

#include "platform/ui/Glyphs.h"
#include "ui/framework/C_Global_Form7.h"

class QMenu;
class QToolButton;

namespace r14::report { class Report; }

namespace r14::ui {

class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget* owner = nullptr);

    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* Print_PopupMenu = nullptr;

    // Whether a Visualiza or Imprime command is running.
    bool commandRunning() const { return BotaoClicado; }

    // The commands a derived window supplies; the sender is the button clicked.
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    void B_SairClick(QObject* sender);

    // Shows `report` in a new preview window and releases the window when it closes.
    void Preview(QObject* sender, report::Report& Report);
    // The same, with "Salvar Planilha" in the preview writing the report's rows through `saver`.
    void Preview(QObject* sender, report::Report& Report, std::function<void(const QString& path)> saver);

private:
    void guardedClick(QToolButton* button, void (TCF_Print_Form7::*handler)(QObject*));
    QToolButton* addCommandButton(const QString& name, const QString& caption, const QString& hint, Glyph glyph);

    bool BotaoClicado = false;
};

}  // namespace r14::ui
