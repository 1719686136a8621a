#pragma once
// The report preview window: shows a finished report page by page, with page navigation, zoom,
// printing and saving as PDF. The report is generated onto the viewer when the page field first
// gets the focus after the window is shown, not before: the window is on the screen while the
// pages are made.
//
// Keys, while the page field has the focus (every key also reaches the field itself):
//   Enter             go to the typed page
//   Page Up / Down    at the top (bottom) of the page: the prior page shown at its bottom (the
//                     next page shown at its top); otherwise scroll ten steps
//   Ctrl+Home / End   first / last page; Home / End with any other modifiers scroll to the
//                     top / bottom of the page
//   arrows            scroll one step
// The context menu's shortcuts (Ctrl+P, Ctrl+G, Ctrl+Z, Esc) work anywhere in the window.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace r14::report {
class Report;
class Viewer;
}  // namespace r14::report

namespace r14::ui {

class TNumEdit;

class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    // Prints what the viewer shows; false when nothing was printed. The default shows the print
    // dialog first (Viewer::print(true)).
    using PrintHandler = std::function<bool(report::Viewer& viewer)>;
    // Asks where to save the PDF; an empty path cancels. `suggested` is a full path to offer.
    using PdfPathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    explicit TCF_Preview7(QWidget* owner = nullptr);
    ~TCF_Preview7() override;

    // Attaches `Report` and shows the window modally; returns when the window closes. The report
    // is generated once per show, when the page field first gets the focus.
    void Execute(report::Report& Report);

    // The report that the next generation makes pages of (Execute attaches it).
    void setReport(report::Report* report) { report_ = report; }
    report::Report* report() const { return report_; }
    // Whether the report has been generated onto the viewer since the window was last shown.
    bool executed() const { return Executed; }

    // Replace how the window prints and asks for the PDF path (tests); an empty function restores
    // the default. Each returns the previous one.
    static PrintHandler setPrintHandler(PrintHandler handler);
    static PdfPathChooser setPdfPathChooser(PdfPathChooser chooser);
    // The same for the spreadsheet's path.
    static PdfPathChooser setSpreadsheetPathChooser(PdfPathChooser chooser);

    // Writes the report's rows as a spreadsheet at the path given; a report that has one shows
    // "Salvar Planilha" beside "Salvar PDF". Failures are thrown.
    using SpreadsheetSaver = std::function<void(const QString& path)>;
    void setSpreadsheetSaver(SpreadsheetSaver saver);

    // Zoom list items, in order.
    static QStringList zoomItems();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_SalvaPdf = nullptr;
    QToolButton* B_SalvaPlanilha = nullptr;
    QFrame* ToolButton7 = nullptr;  // divider
    QFrame* Panel2 = nullptr;       // "Paginação"
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QFrame* Panel3 = nullptr;       // "Zoom"
    QComboBox* AdrockComboBox1 = nullptr;
    report::Viewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* SalvaPdf1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    // Event handlers, bound in the constructor.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(QKeyEvent* event);
    void ppViewer1PageChange(int page);
    void ppViewer1StatusChange(const QString& status);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void AdrockComboBox1Change();
    void B_ImprimeClick();
    void Imprime1Click();
    void B_SalvaPdfClick();
    void SalvaPdf1Click();
    void B_SalvaPlanilhaClick();
    void B_SairClick();
    void Sair1Click();
    void Irparapgina1Click();
    void Zoom1Click();

public slots:
    // Closing while the report is being generated stops the generation.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildToolBar();
    void buildPopupMenu();
    void goToTypedPage();
    void savePdf();
    void saveSpreadsheet();
    // The folder and name offered for a file saved from the preview; empty when there are no pages
    // (the user has been told).
    QString suggestedPath(const QString& suffix);
    void setCommandsEnabled(bool enabled);

    bool Executed = false;
    report::Report* report_ = nullptr;
    SpreadsheetSaver spreadsheetSaver_;
    QAction* salvaPlanilhaAction_ = nullptr;  // the toolbar's place of B_SalvaPlanilha
};

}  // namespace r14::ui
