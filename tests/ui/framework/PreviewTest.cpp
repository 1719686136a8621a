// The report preview window driven as a user drives it: shown, focused, paged with keys and
// buttons, zoomed through its list, printed and saved as PDF.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QScreen>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportModel.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Messages.h"
#include "support/QtApplication.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "ui/framework/C_Print_Form7.h"
#include "ui/framework/NumEdit.h"
#include "ui/framework/U_Preview7.h"

using namespace r14;
using namespace r14::ui;
using report::ZoomMode;

namespace {

// Built before any window of a fixture.
struct Application {
    // Calling the accessor from a constructor lets a member or a local do the work. Qt aborts when
    // a widget is created with no QApplication, so an Application must be declared above any
    // window.
    Application() { r14::test::application(); }
};

// A report of numbered lines, ten millimetres each, under a page header "Página n de N": 100 lines
// make four A4 pages. Counts its generations through the report's before-print event.
struct SampleReport {
    // The default line count and kPages belong together. An A4 page is 297 mm high, so under the
    // 10 mm header at most 28 lines of 10 mm fit and 100 lines need at least 4 pages. Changing the
    // count, the band heights or the paper moves the page count that most tests compare with.
    explicit SampleReport(int lines = 100) {
        db::Dataset::Builder builder({QStringLiteral("NUMERO"), QStringLiteral("NOME")},
                                     {db::DriverColumnType{db::DriverType::Int32}, db::DriverColumnType{db::DriverType::String}});
        // Each pass adds one row, with its values in the order of the columns declared above:
        // first NUMERO, then NOME.
        for (int i = 1; i <= lines; ++i) {
            builder.addInteger(i);
            builder.addText(QStringLiteral("Animal %1").arg(i).toStdString());
        }
        rows = builder.finish();

        report.page().jobName = QStringLiteral("Relatório de teste");
        report.pipeline().setName(QStringLiteral("ppPipeline"));
        // The pipeline gets a plain pointer, and `rows` keeps the ownership.
        report.pipeline().setDataset(rows.get());
        // The callback holds `this`, so a SampleReport has to stay where it was built; a moved one
        // would go on counting in the old object.
        report.setBeforePrint([this](report::PrintContext&) { ++generations; });

        report::Band& header = report.pageHeader();
        header.setHeightMm(10);
        auto& title = header.add<report::Label>(QStringLiteral("ppTitulo"), QStringLiteral("Relação de animais"));
        title.setBoxMm(0, 0, 120, 6);
        title.setFont(QStringLiteral("Arial"), 12, true);
        auto& pageNumber = header.add<report::SystemVariable>(QStringLiteral("ppPagina"), report::SystemVariable::PageOfTotal);
        pageNumber.setBoxMm(140, 0, 55, 6);
        pageNumber.setAlignment(report::HAlign::Right);

        report::Band& detail = report.detail();
        detail.setHeightMm(10);
        // The second argument ties the field to a dataset column by name. A name the dataset lacks
        // makes the generation fail, which one of the tests below does on purpose.
        detail.add<report::DataField>(QStringLiteral("ppNumero"), QStringLiteral("NUMERO")).setBoxMm(0, 2, 20, 6);
        detail.add<report::DataField>(QStringLiteral("ppNome"), QStringLiteral("NOME")).setBoxMm(30, 2, 80, 6);
    }

    // Declared before `report`, so it is destroyed after it and the pipeline's pointer stays valid
    // for as long as the report exists.
    std::unique_ptr<db::Dataset> rows;
    report::Report report{QStringLiteral("ppRelatorio")};
    int generations = 0;
};

// True only for a SampleReport built with its default 100 lines. Tests that build another size
// state their own page count.
constexpr int kPages = 4;

// Replaces the message boxes, the print dialog and the file dialog for one test.
class Hooks {
public:
    // Each setter returns the handler it replaces, which is kept for the destructor. The new
    // handlers write into this object through `this`, so a Hooks must be declared before the
    // window that calls them and so outlive it.
    Hooks() {
        previousSink_ = setMessageSink([this](MessageKind kind, const QString& text) { messages.push_back({kind, text}); });
        // Returning true tells the window that the printing went through, though nothing is
        // printed; the viewer is only noted.
        previousPrint_ = TCF_Preview7::setPrintHandler([this](report::Viewer& viewer) {
            printedFrom.push_back(&viewer);
            return true;
        });
        previousChooser_ = TCF_Preview7::setPdfPathChooser([this](QWidget*, const QString& suggested) {
            suggestions.push_back(suggested);
            return chosenPdfPath;
        });
    }
    // Puts back the three handlers found at construction. A handler that a test installed over
    // these goes too, so nothing that refers to a finished test stays registered.
    ~Hooks() {
        setMessageSink(std::move(previousSink_));
        TCF_Preview7::setPrintHandler(std::move(previousPrint_));
        TCF_Preview7::setPdfPathChooser(std::move(previousChooser_));
    }

    std::vector<std::pair<MessageKind, QString>> messages;
    // Not owned: the pointers are kept for comparison with the fixture's viewer.
    std::vector<report::Viewer*> printedFrom;
    QStringList suggestions;
    // What the PDF chooser answers. It starts empty, which stands for a cancelled dialog, so a
    // test that wants a file must set it before giving the command.
    QString chosenPdfPath;

private:
    MessageSink previousSink_;
    TCF_Preview7::PrintHandler previousPrint_;
    TCF_Preview7::PdfPathChooser previousChooser_;
};

// A file that is missing or cannot be opened gives false before anything is read, and one shorter
// than four bytes fails the comparison. The rest of the contents is not looked at.
bool startsWithPdfMagic(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "%PDF";
}

// Runs `action` from the event loop once `ready` holds, checking again on every pass of the loop:
// a modal window's own loop is running by then. Gives up after a while so that a failing test
// cannot hang (the action then runs anyway and its checks fail).
void runWhen(std::function<bool()> ready, std::function<void()> action, QDeadlineTimer deadline = QDeadlineTimer(10000)) {
    // The queued call returns at once, so the closure copies `ready`, `action` and the deadline.
    // Whatever those two hold by reference must still be alive when the loop gets to them, so
    // callers use it just before a call that blocks.
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            // On expiry the action runs even though `ready` is false, so it must cope with a
            // window that never appeared. Each retry passes on the same deadline instead of taking
            // the default again, which would start another ten seconds and never give up.
            if (ready() || deadline.hasExpired()) action();
            else runWhen(ready, action, deadline);
        },
        Qt::QueuedConnection);
}

class Preview : public ::testing::Test {
protected:
    // Setting the report only hands it over; generation waits for the window to be shown.
    Preview() { preview.setReport(&sample.report); }

    // Shows the window as Execute does, without its modal loop, and waits for the pages.
    void open() {
        // Needed when a test opens the window twice. On the second show the viewer still holds the
        // four pages of the first and is not generating, so without this count the wait below
        // would end before the new generation began.
        const int generationsBefore = sample.generations;
        preview.show();
        // The report is generated when the page field gets the focus, and a widget has the focus
        // only in the active window. Being shown is not enough.
        QApplication::setActiveWindow(&preview);
        // A failing ASSERT returns from open() only; the test that called it carries on with its
        // next line.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // All three are needed: a new generation has begun, its pages are all there, and the
            // viewer has finished its work on them.
            return sample.generations > generationsBefore && viewer()->pageCount() == kPages && !viewer()->isGenerating();
        }));
        // press() sends its keys to whatever has the focus, so the tests rely on starting from the
        // page field.
        ASSERT_EQ(QApplication::focusWidget(), preview.NumEdit1);
        // The page must be taller than the area for the scrolling keys to mean anything.
        ASSERT_GT(vertical()->maximum(), 2 * vertical()->singleStep());
    }

    report::Viewer* viewer() const { return preview.ppViewer1; }
    QScrollBar* vertical() const { return viewer()->pageView()->verticalScrollBar(); }
    QScrollBar* horizontal() const { return viewer()->pageView()->horizontalScrollBar(); }
    // The unit of the scrolling tests. It is read from the scroll bar each time, so no pixel count
    // is fixed in them.
    int step() const { return vertical()->singleStep(); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Goes to the focused widget rather than to a named one, so the key takes the route a
        // user's key would, shortcuts included. Some widget must have the focus, which open() sees
        // to.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    // The click is handled before this returns, so its effects can be checked on the next line,
    // unlike those of an Alt mnemonic.
    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The page on show, as the viewer, the page field and the status line tell it.
    void expectOnPage(int page) {
        // The checks are EXPECTs, so when the three displays disagree a single run tells which of
        // them are wrong.
        EXPECT_EQ(viewer()->currentPage(), page);
        EXPECT_EQ(preview.NumEdit1->value(), page);
        EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Página %1 de %2").arg(page).arg(kPages));
    }

    // The order of these members matters. They are built from the top and destroyed from the
    // bottom: the application comes before any widget, and the hooks and the report outlive the
    // window that uses them.
    Application application_;
    Hooks hooks;
    SampleReport sample;
    TCF_Preview7 preview;
};

// ---- The window as built ----

TEST_F(Preview, IsBuiltWithItsCaptionsHintsAndSettings) {
    // This test never calls open(), so what it compares are the values the constructor leaves,
    // before any show, focus or generation changes them.
    EXPECT_EQ(preview.objectName(), "CF_Preview7");
    EXPECT_EQ(preview.windowTitle(), "Visualização");
    EXPECT_EQ(preview.ToolBar1->objectName(), "ToolBar1");
    EXPECT_EQ(preview.ToolBar1->height(), 55);

    struct Button {
        QToolButton* button;
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Button buttons[] = {
        {preview.B_Sair, "B_Sair", "&Sair", "Fechar a janela"},
        {preview.B_Imprime, "B_Imprime", "&Imprime", "Imprimir o relatório"},
        {preview.B_SalvaPdf, "B_SalvaPdf", "Salvar &PDF", "Salvar o relatório em PDF"},
        {preview.SpeedButton3, "SpeedButton3", "", "Primeira página"},
        {preview.SpeedButton4, "SpeedButton4", "", "Página anterior"},
        {preview.SpeedButton5, "SpeedButton5", "", "Próxima página"},
        {preview.SpeedButton6, "SpeedButton6", "", "Última página"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.button->objectName(), QString::fromUtf8(b.name));
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);  // speed buttons never take the focus
        EXPECT_FALSE(b.button->icon().isNull());
    }
    for (QToolButton* paging : {preview.SpeedButton3, preview.SpeedButton4, preview.SpeedButton5, preview.SpeedButton6}) {
        EXPECT_EQ(paging->size(), QSize(25, 25));
        EXPECT_EQ(paging->parentWidget(), preview.Panel2);
    }
    EXPECT_EQ(preview.ToolButton7->objectName(), "ToolButton7");
    // Without a name, findChild returns the first label it meets under the panel, so a second
    // label added ahead of the caption would be the one compared.
    EXPECT_EQ(preview.Panel2->findChild<QLabel*>()->text(), "Paginação");
    EXPECT_EQ(preview.Panel3->findChild<QLabel*>()->text(), "Zoom");
    EXPECT_EQ(preview.Panel2->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(preview.Panel3->frameShadow(), QFrame::Sunken);

    TNumEdit* page = preview.NumEdit1;
    EXPECT_EQ(page->objectName(), "NumEdit1");
    EXPECT_EQ(page->parentWidget(), preview.Panel2);
    // alignment() also carries the vertical flags. The mask removes them, so only the horizontal
    // centring is compared.
    EXPECT_EQ(page->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(page->decimals(), 0);
    EXPECT_TRUE(page->showSeparator());
    EXPECT_TRUE(page->font().bold());
    EXPECT_EQ(page->value(), 1);
    EXPECT_EQ(page->toolTip(), "Ir para a página ...");

    QComboBox* zoom = preview.AdrockComboBox1;
    EXPECT_EQ(zoom->objectName(), "AdrockComboBox1");
    EXPECT_EQ(zoom->parentWidget(), preview.Panel3);
    EXPECT_FALSE(zoom->isEditable());
    EXPECT_EQ(zoom->toolTip(), "Zoom");
    QStringList items;
    for (int i = 0; i < zoom->count(); ++i) items << zoom->itemText(i);
    // The order matters beyond this test: the zoom tests choose by position, where index 0 is the
    // page width and index 5 is "50%".
    EXPECT_EQ(items, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%", "100%", "150%"}));

    EXPECT_EQ(viewer()->objectName(), "ppViewer1");
    EXPECT_EQ(viewer()->zoomMode(), ZoomMode::PageWidth);
    EXPECT_EQ(viewer()->zoomPercentage(), 100);
    EXPECT_EQ(viewer()->pageView()->deadSpace(), 30);
    // isVisible() would be false here because the window itself is not shown yet. isVisibleTo asks
    // whether the list would appear once the window does.
    EXPECT_TRUE(viewer()->thumbnails()->isVisibleTo(&preview));

    EXPECT_EQ(preview.Panel1->height(), 15);
    EXPECT_EQ(preview.L_Status->objectName(), "L_Status");
    EXPECT_EQ(preview.L_Status->text(), "...");
    EXPECT_TRUE(preview.L_Status->font().bold());
    EXPECT_EQ(preview.L_Status->palette().color(QPalette::WindowText), QColor(Qt::black));

    EXPECT_FALSE(preview.executed());
    EXPECT_EQ(sample.generations, 0);  // nothing is generated before the window shows
}

TEST_F(Preview, TheContextMenuHoldsItsItemsWithTheirShortcuts) {
    struct Item {
        QAction* action;
        const char* name;
        const char* text;
        QKeySequence keys;
    };
    // Listed in menu order, because the loop below compares position by position. Separators are
    // left out of the comparison and may move freely.
    const Item items[] = {
        {preview.Imprime1, "Imprime1", "Imprime", QKeySequence(QStringLiteral("Ctrl+P"))},
        {preview.SalvaPdf1, "SalvaPdf1", "Salvar &PDF", QKeySequence()},
        {preview.Irparapgina1, "Irparapgina1", "Ir para página ...", QKeySequence(QStringLiteral("Ctrl+G"))},
        {preview.Zoom1, "Zoom1", "Zoom", QKeySequence(QStringLiteral("Ctrl+Z"))},
        {preview.Sair1, "Sair1", "Sair", QKeySequence(Qt::Key_Escape)},
    };
    QList<QAction*> inMenu;
    for (QAction* action : preview.PopupMenu1->actions())
        if (!action->isSeparator()) inMenu << action;
    // An ASSERT because the loop indexes both lists with the same counter, and a shorter menu
    // would be read past its end.
    ASSERT_EQ(inMenu.size(), std::size(items));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(inMenu[static_cast<int>(i)], items[i].action);
        EXPECT_EQ(items[i].action->objectName(), QString::fromUtf8(items[i].name));
        EXPECT_EQ(items[i].action->text(), QString::fromUtf8(items[i].text));
        EXPECT_EQ(items[i].action->shortcut(), items[i].keys);
    }
    EXPECT_EQ(preview.PopupMenu1->objectName(), "PopupMenu1");

    open();
    // A right click on the page opens it.
    QWidget* page = viewer()->pageView()->viewport();
    const QPoint at = page->rect().center();
    // Qt asks for a context menu with an event of its own, apart from the mouse press. This one
    // carries the position both within the page area and on the screen, and sendEvent returns once
    // it is handled, so the menu can be checked at once.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
    QApplication::sendEvent(page, &event);
    EXPECT_TRUE(preview.PopupMenu1->isVisible());
    // An open popup takes the keyboard and the mouse, so it is closed before the fixture takes the
    // window down.
    preview.PopupMenu1->close();
}

// ---- Generation ----

TEST_F(Preview, ShowingGeneratesTheReportOnceWhenThePageFieldGetsTheFocus) {
    open();
    EXPECT_TRUE(preview.executed());
    EXPECT_EQ(sample.generations, 1);
    EXPECT_TRUE(preview.isMaximized());
    expectOnPage(1);
    EXPECT_TRUE(viewer()->document()->isComplete());
    // The thumbnail list has one row for each page.
    EXPECT_EQ(viewer()->thumbnails()->model()->rowCount(), kPages);

    // The focus leaves the page field and comes back, by Tab (the zoom list is next, and the page
    // field after it again), by the menu's shortcuts and by a click.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), preview.AdrockComboBox1);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), preview.NumEdit1);
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), preview.NumEdit1);
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), preview.AdrockComboBox1);
    press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), preview.NumEdit1);
    // The focus is moved away first. A click on a field that already has it would bring no new
    // focus event, and the step would prove nothing.
    preview.AdrockComboBox1->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(preview.NumEdit1, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), preview.NumEdit1);
    // The first focus of a show starts the generation, and the field has by now received the focus
    // five more times. A count still at 1 shows that the later ones are ignored.
    EXPECT_EQ(sample.generations, 1);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(Preview, EveryShowGeneratesTheReportAnew) {
    open();
    ASSERT_EQ(sample.generations, 1);
    // Leaves the viewer on page 4, so that finding page 1 after the second show proves a return to
    // the start.
    click(preview.SpeedButton6);
    preview.hide();
    EXPECT_TRUE(preview.executed());  // cleared by the next show

    open();
    EXPECT_EQ(sample.generations, 2);
    expectOnPage(1);
}

TEST_F(Preview, AReportThatFailsToGenerateIsReportedOnceAndTheWindowStaysUsable) {
    // The dataset has only NUMERO and NOME, so this field cannot be resolved once the report runs.
    sample.report.detail().add<report::DataField>(QStringLiteral("ppFalta"), QStringLiteral("CAMPO_INEXISTENTE"));
    // The steps of open() are written out because open() itself waits for four pages, which this
    // report never yields. The wait here is for the error message instead.
    preview.show();
    QApplication::setActiveWindow(&preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hooks.messages.empty(); }));
    EXPECT_EQ(hooks.messages.front().first, MessageKind::Error);
    EXPECT_TRUE(hooks.messages.front().second.contains("CAMPO_INEXISTENTE")) << hooks.messages.front().second.toStdString();
    EXPECT_EQ(viewer()->pageCount(), 0);
    // The command is disabled while pages are being made, so this shows that a failure ends that
    // state too.
    EXPECT_TRUE(preview.B_Imprime->isEnabled());

    // Leaving the page field and coming back repeats the event that started the failed generation.
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    EXPECT_EQ(hooks.messages.size(), 1u);  // not generated again in the same show
    click(preview.B_Sair);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(Preview, ClosingWhileTheReportIsGeneratedStopsTheGeneration) {
    // At no more than 28 lines a page this is over 700 pages, enough for the close to fall well
    // inside the generation.
    SampleReport big(20000);  // hundreds of pages
    preview.setReport(&big.report);
    bool closedOnTheWay = false;
    // The viewer reports its status while it is still generating, so the click below is handled in
    // the middle of the work, as a user's would be.
    QObject::connect(viewer(), &report::Viewer::statusChanged, &preview, [&](const QString& status) {
        if (closedOnTheWay || !status.endsWith(QStringLiteral("página 3"))) return;
        // Set before the click, because handling the click may bring further status changes back
        // into this handler.
        closedOnTheWay = true;
        EXPECT_FALSE(preview.B_Imprime->isEnabled());  // nothing to print or save until the pages are made
        EXPECT_FALSE(preview.B_SalvaPdf->isEnabled());
        EXPECT_TRUE(preview.B_Sair->isEnabled());
        QTest::mouseClick(preview.B_Sair, Qt::LeftButton);
    });
    preview.show();
    QApplication::setActiveWindow(&preview);
    // Both conditions are needed: the window is closed from inside the generation, which still has
    // to notice and wind down before the document can be examined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedOnTheWay && !viewer()->isGenerating(); }));
    EXPECT_FALSE(preview.isVisible());
    ASSERT_NE(viewer()->document(), nullptr);
    EXPECT_TRUE(viewer()->document()->wasCancelled());
    // Far below the 700 or more pages of the full report, with room for those made between the
    // click and the stop.
    EXPECT_LT(viewer()->pageCount(), 100);
    EXPECT_EQ(big.generations, 1);
    // The commands come back after a cancelled generation as well, and the next line shows that a
    // cancellation is not treated as an error.
    EXPECT_TRUE(preview.B_Imprime->isEnabled());
    EXPECT_TRUE(hooks.messages.empty());
}

// ---- Zoom ----

TEST_F(Preview, EachZoomChoiceAppliesAndGivesTheFocusBackToThePageField) {
    open();
    struct Case {
        int key;  // pressed in the list to choose
        const char* item;
        ZoomMode mode;
        int percentage;
    };
    // From "Largura da Página" down the list, then back to its top.
    const Case cases[] = {
        {Qt::Key_Down, "Página Inteira", ZoomMode::WholePage, 100},
        {Qt::Key_Down, "Tamanho Normal", ZoomMode::Percentage, 100},
        {Qt::Key_Down, "10%", ZoomMode::Percentage, 10},
        {Qt::Key_Down, "25%", ZoomMode::Percentage, 25},
        {Qt::Key_Down, "50%", ZoomMode::Percentage, 50},
        {Qt::Key_Down, "75%", ZoomMode::Percentage, 75},
        {Qt::Key_Down, "100%", ZoomMode::Percentage, 100},
        {Qt::Key_Down, "150%", ZoomMode::Percentage, 150},
        {Qt::Key_Home, "Largura da Página", ZoomMode::PageWidth, 150},
    };
    // Page 2 is used because a zoom that sent the viewer back to the start would go unnoticed on
    // page 1.
    click(preview.SpeedButton5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Repeated for each row, since the previous choice handed the focus back to the page
        // field.
        press(Qt::Key_Z, Qt::ControlModifier);  // Zoom1: to the list
        ASSERT_EQ(QApplication::focusWidget(), preview.AdrockComboBox1);
        // The list is closed, so the key changes the choice directly, with no Enter to confirm it.
        press(c.key);
        EXPECT_EQ(preview.AdrockComboBox1->currentText(), QString::fromUtf8(c.item));
        EXPECT_EQ(viewer()->zoomMode(), c.mode);
        // The number matters only in percentage mode. In the rows for page width and whole page it
        // is not compared.
        if (c.mode == ZoomMode::Percentage) EXPECT_EQ(viewer()->zoomPercentage(), c.percentage);
        EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1);
        expectOnPage(2);  // the page stays
    }
    // Ten choices later the count is still that of the first show: zooming redraws the pages that
    // exist and does not run the report again.
    EXPECT_EQ(sample.generations, 1);
}

TEST_F(Preview, AZoomChosenFromTheOpenedListApplies) {
    open();
    QComboBox* zoom = preview.AdrockComboBox1;
    QTest::mouseClick(zoom, Qt::LeftButton);  // opens the list
    QAbstractItemView* list = zoom->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    // The keys go to the opened list, where they move only the highlight. From index 0, five steps
    // down reach index 5, "50%", and nothing is chosen until Return.
    for (int i = 0; i < 5; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(zoom->currentText(), "50%");
    EXPECT_EQ(viewer()->zoomMode(), ZoomMode::Percentage);
    EXPECT_EQ(viewer()->zoomPercentage(), 50);
    EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1);
    EXPECT_EQ(sample.generations, 1);
}

TEST_F(Preview, ShowingSelectsPageWidthInTheListWithoutTouchingTheViewer) {
    viewer()->setZoomPercentage(75);  // as if left there by an earlier show
    // Index 5 is "50%", deliberately unlike the viewer's 75. Had setting the index applied the
    // zoom, the viewer would end at 50, and had the reset to index 0 done so, it would end in page
    // width. Keeping 75 rules out both.
    preview.AdrockComboBox1->setCurrentIndex(5);
    open();
    EXPECT_EQ(preview.AdrockComboBox1->currentIndex(), 0);
    EXPECT_EQ(viewer()->zoomMode(), ZoomMode::Percentage);
    EXPECT_EQ(viewer()->zoomPercentage(), 75);
}

// ---- Keyboard navigation ----

TEST_F(Preview, PageDownAtTheBottomShowsTheTopOfTheNextPageAndPageUpAtTheTopTheBottomOfThePrior) {
    open();
    ASSERT_EQ(vertical()->value(), 0);
    // Being at the very bottom is what makes the next Page Down turn the page instead of
    // scrolling.
    press(Qt::Key_End);
    ASSERT_EQ(vertical()->value(), vertical()->maximum());
    press(Qt::Key_PageDown);
    expectOnPage(2);
    EXPECT_EQ(vertical()->value(), 0);

    press(Qt::Key_PageUp);
    expectOnPage(1);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());

    // Page Down alone walks through the whole report: down to the bottom ten steps at a time, then
    // on to the next page (how many presses a page takes depends on the screen's size).
    press(Qt::Key_Home);
    // The presses that reach the bottom are the range divided by ten steps, rounded up, and one
    // more turns the page. With a range of 450 and a step of 20 that is (450 + 199) / 200 = 3,
    // plus 1, so 4 presses a page.
    const int pressesPerPage = (vertical()->maximum() + 10 * vertical()->singleStep() - 1) / (10 * vertical()->singleStep()) + 1;
    // Counts exact presses: once the last page shows, the loop's first condition fails and the
    // increment is not evaluated. The limit of 100 only ends a loop whose page never changes.
    int presses = 0;
    while (viewer()->currentPage() < kPages && presses++ < 100) press(Qt::Key_PageDown);
    expectOnPage(kPages);
    EXPECT_EQ(vertical()->value(), 0);
    // Three turns lead from page 1 to page 4. All pages have the same size and so the same range,
    // and one figure serves for each.
    EXPECT_EQ(presses, pressesPerPage * (kPages - 1));
    // And Page Up back up through it.
    presses = 0;
    while (viewer()->currentPage() > 1 && presses++ < 100) press(Qt::Key_PageUp);
    expectOnPage(1);
    // Going up, a page is entered at its bottom, and the loop stops as soon as page 1 appears, so
    // the bar has not moved up yet.
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    EXPECT_EQ(sample.generations, 1);
}

TEST_F(Preview, PageUpAndPageDownInsideAPageScrollTenSteps) {
    open();
    viewer()->setZoomPercentage(150);  // a page many steps taller than the area
    // Two presses cover 20 steps. The spare range makes sure the second one is not cut short by
    // the bottom, which would upset the exact values below.
    ASSERT_GT(vertical()->maximum(), 25 * step());
    press(Qt::Key_PageDown);
    EXPECT_EQ(vertical()->value(), 10 * step());
    press(Qt::Key_PageDown);
    EXPECT_EQ(vertical()->value(), 20 * step());
    press(Qt::Key_PageUp);
    EXPECT_EQ(vertical()->value(), 10 * step());
    press(Qt::Key_PageUp);
    EXPECT_EQ(vertical()->value(), 0);
    expectOnPage(1);
    // Short of the bottom, Page Down stops there; only the next press changes the page.
    vertical()->setValue(vertical()->maximum() - 3 * step());
    // Three steps remain and the key asks for ten, so the bar stops at its maximum and the page
    // stays. Only a press that finds the bar already at the bottom turns the page.
    press(Qt::Key_PageDown);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    expectOnPage(1);
    press(Qt::Key_PageDown);
    expectOnPage(2);
    EXPECT_EQ(vertical()->value(), 0);
}

TEST_F(Preview, PageKeysStayOnTheFirstAndLastPagesAtTheirEnds) {
    open();
    press(Qt::Key_PageUp);  // the top of the first page
    expectOnPage(1);
    EXPECT_EQ(vertical()->value(), 0);

    click(preview.SpeedButton6);
    // The last page is entered at its top, so it has to be scrolled down before Page Down meets
    // the end of the report.
    press(Qt::Key_End);
    press(Qt::Key_PageDown);  // the bottom of the last page
    expectOnPage(kPages);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
}

TEST_F(Preview, CtrlHomeAndCtrlEndGoToTheFirstAndLastPages) {
    open();
    // Starts on page 2, halfway down, so that both the page and the scroll position have to change
    // for the checks to pass.
    click(preview.SpeedButton5);
    vertical()->setValue(vertical()->maximum() / 2);
    press(Qt::Key_End, Qt::ControlModifier);
    expectOnPage(kPages);
    // Ctrl+End goes to the top of the last page, not to the end of its contents.
    EXPECT_EQ(vertical()->value(), 0);
    vertical()->setValue(vertical()->maximum() / 2);
    press(Qt::Key_Home, Qt::ControlModifier);
    expectOnPage(1);
    EXPECT_EQ(vertical()->value(), 0);
    // The keypad's Home and End count as well.
    press(Qt::Key_End, Qt::ControlModifier | Qt::KeypadModifier);
    expectOnPage(kPages);
}

TEST_F(Preview, HomeAndEndWithAnyOtherModifiersOnlyScroll) {
    open();
    click(preview.SpeedButton5);
    // Every combination of Shift, Ctrl and Alt except Ctrl alone, the one that changes the page.
    const Qt::KeyboardModifiers combinations[] = {
        Qt::NoModifier,
        Qt::ShiftModifier,
        Qt::AltModifier,
        Qt::ShiftModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
    };
    for (Qt::KeyboardModifiers modifiers : combinations) {
        SCOPED_TRACE(testing::Message() << "modifiers 0x" << std::hex << modifiers.toInt());
        // From the middle of page 2 both keys have somewhere to scroll, and a jump to the first or
        // last page would show as a changed page number.
        vertical()->setValue(vertical()->maximum() / 2);
        press(Qt::Key_End, modifiers);
        EXPECT_EQ(vertical()->value(), vertical()->maximum());
        expectOnPage(2);
        press(Qt::Key_Home, modifiers);
        EXPECT_EQ(vertical()->value(), 0);
        expectOnPage(2);
    }
}

TEST_F(Preview, ArrowsScrollOneStep) {
    open();
    viewer()->setZoomPercentage(150);  // wider than the area: a horizontal range too
    ASSERT_GT(horizontal()->maximum(), 4 * horizontal()->singleStep());
    // Starting away from both ends leaves room in all four directions. The first row expects 6 and
    // 2 because Down is pressed from 5 and 2.
    vertical()->setValue(5 * step());
    horizontal()->setValue(2 * horizontal()->singleStep());
    struct Case {
        Qt::Key key;
        int vertical;    // steps from the start
        int horizontal;
    };
    // The positions accumulate from row to row. Horizontally, Right goes from 2 to 3, then two
    // presses of Left give 2 and 1.
    const Case cases[] = {
        {Qt::Key_Down, 6, 2}, {Qt::Key_Down, 7, 2}, {Qt::Key_Up, 6, 2}, {Qt::Key_Right, 6, 3}, {Qt::Key_Left, 6, 2}, {Qt::Key_Left, 6, 1},
    };
    for (const Case& c : cases) {
        press(c.key);
        EXPECT_EQ(vertical()->value(), c.vertical * step());
        EXPECT_EQ(horizontal()->value(), c.horizontal * horizontal()->singleStep());
    }
    expectOnPage(1);
}

// ---- Page field and buttons ----

TEST_F(Preview, PagingButtonsKeepThePageFieldInStep) {
    open();
    struct Case {
        QToolButton* button;
        int page;
    };
    // The fourth and the last rows press on at an end of the report: next on page 4 stays on 4,
    // and prior on page 1 stays on 1.
    const Case cases[] = {
        {preview.SpeedButton5, 2}, {preview.SpeedButton5, 3}, {preview.SpeedButton6, 4}, {preview.SpeedButton5, 4},
        {preview.SpeedButton4, 3}, {preview.SpeedButton3, 1}, {preview.SpeedButton4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        click(c.button);
        expectOnPage(c.page);
        EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1);  // the buttons do not take the focus
    }
    // A click on a thumbnail too.
    QListView* thumbnails = viewer()->thumbnails();
    // Rows count from zero, so row 2 is page 3. visualRect answers in viewport coordinates, which
    // is why the click below goes to the viewport and not to the list.
    const QRect third = thumbnails->visualRect(thumbnails->model()->index(2, 0));
    ASSERT_TRUE(third.isValid());
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, third.center());
    expectOnPage(3);
    EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1);
}

TEST_F(Preview, ATypedPageIsShownOnEnterOrWhenTheFieldIsLeft) {
    open();
    struct Case {
        const char* typed;
        int key;  // Enter, or Tab to leave the field
        int page;
    };
    // The typed number is limited to the report's pages: 9 gives page 4, and 0 gives page 1.
    const Case cases[] = {
        {"3", Qt::Key_Return, 3},
        {"2", Qt::Key_Enter, 2},
        {"4", Qt::Key_Tab, 4},
        {"1", Qt::Key_Tab, 1},
        {"9", Qt::Key_Return, kPages},  // beyond the report: the viewer keeps to its pages
        {"0", Qt::Key_Return, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The rows that end with Tab leave the focus on the zoom list, so the next row has to
        // fetch it back.
        if (QApplication::focusWidget() != preview.NumEdit1) press(Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), preview.NumEdit1);
        // With all the text selected the typed digit replaces the old number. Typing 4 after 2
        // would otherwise make 24 or 42.
        preview.NumEdit1->selectAll();
        QTest::keyClicks(preview.NumEdit1, QString::fromUtf8(c.typed));
        press(c.key);
        EXPECT_EQ(viewer()->currentPage(), c.page);
        EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Página %1 de %2").arg(c.page).arg(kPages));
    }
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(sample.generations, 1);
}

TEST_F(Preview, APageNumberThatIsNoWholeNumberIsReportedAndThePageStays) {
    open();
    click(preview.SpeedButton5);
    // Too wide to be typed into the field, but a value the field can hold.
    preview.NumEdit1->setValue(99999999999.0);
    // The value is whole but far above 2147483647, the largest 32-bit integer, so it cannot be
    // turned into a page number. Enter is what makes the window read the field.
    press(Qt::Key_Return);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].first, MessageKind::Error);
    // The message gives the number without thousands separators, although the field shows them.
    EXPECT_EQ(hooks.messages[0].second, "'99999999999' não é um valor inteiro válido");
    // The viewer was on page 2, so this also rules out a fall back to page 1 and a jump to the
    // last page.
    EXPECT_EQ(viewer()->currentPage(), 2);
}

// ---- Commands ----

TEST_F(Preview, PrintingGoesThroughTheViewerFromTheButtonTheMenuAndItsShortcut) {
    open();
    const std::function<void()> ways[] = {
        [&] { click(preview.B_Imprime); },
        [&] { press(Qt::Key_P, Qt::ControlModifier); },
        [&] { preview.Imprime1->trigger(); },
        [&] { press(Qt::Key_I, Qt::AltModifier); },
    };
    std::size_t expected = 0;
    for (const auto& way : ways) {
        way();
        // Raised once for each way, so a command that ran twice or not at all leaves the wait
        // below unsatisfied.
        ++expected;
        // A mnemonic animates the click: the command runs a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hooks.printedFrom.size() == expected; }));
        EXPECT_EQ(hooks.printedFrom.back(), viewer());
    }
    EXPECT_EQ(sample.generations, 1);
}

TEST_F(Preview, ThePrintedDocumentIsTheOneOnShow) {
    r14::test::TempDir dir;
    const QString path = dir.path(QStringLiteral("impresso.pdf"));
    int printedPages = 0;
    // Replaces the recording handler of `hooks`, whose destructor still restores the one from
    // before the test. It captures locals, so it is meant for this test alone.
    TCF_Preview7::setPrintHandler([&](report::Viewer& shown) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printedPages = shown.document()->pageCount();
        // Prints the document the viewer already holds, to a file instead of a device. The
        // handler's result tells the window whether the printing succeeded.
        return report::printDocument(*shown.document(), printer);
    });
    open();
    click(preview.B_Imprime);
    // The number is set only inside the handler, so 4 also proves that the handler ran.
    EXPECT_EQ(printedPages, kPages);
    EXPECT_TRUE(startsWithPdfMagic(path));
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(Preview, SavingAsPdfWritesTheFileChosen) {
    r14::test::TempDir dir;
    open();
    const std::function<void()> ways[] = {
        [&] { click(preview.B_SalvaPdf); },
        [&] { preview.SalvaPdf1->trigger(); },
        [&] { press(Qt::Key_P, Qt::AltModifier); },
    };
    int n = 0;
    for (const auto& way : ways) {
        // A new name for each way, relatorio1 to relatorio3, so that a file left by an earlier way
        // cannot satisfy the wait for the next.
        hooks.chosenPdfPath = dir.path(QStringLiteral("relatorio%1.pdf").arg(++n));
        way();
        SCOPED_TRACE(hooks.chosenPdfPath.toStdString());
        // The click and the menu command save before they return, but the Alt+P mnemonic runs its
        // command a moment later, hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(hooks.chosenPdfPath); }));
        EXPECT_TRUE(startsWithPdfMagic(hooks.chosenPdfPath));
    }
    ASSERT_EQ(hooks.suggestions.size(), 3);
    // The suggested file name is the report's job name with the extension added.
    EXPECT_TRUE(hooks.suggestions[0].endsWith(QStringLiteral("/Relatório de teste.pdf"))) << hooks.suggestions[0].toStdString();
    // A folder that exists (the documents folder, or the current one where there is none), absolute.
    EXPECT_TRUE(QFileInfo(hooks.suggestions[0]).isAbsolute());
    EXPECT_TRUE(QFileInfo(hooks.suggestions[0]).absoluteDir().exists()) << hooks.suggestions[0].toStdString();
    // The next time it offers the folder last saved in.
    EXPECT_EQ(hooks.suggestions[1], dir.path(QStringLiteral("Relatório de teste.pdf")));
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(QApplication::focusWidget(), preview.NumEdit1);
}

TEST_F(Preview, CancellingTheFileChoiceWritesNothing) {
    r14::test::TempDir dir;
    open();
    // An empty path is the chooser's answer for a cancelled dialog.
    hooks.chosenPdfPath.clear();
    click(preview.B_SalvaPdf);
    // The user was asked once, so the command did run and stopped at the empty answer.
    EXPECT_EQ(hooks.suggestions.size(), 1);
    EXPECT_TRUE(QDir(dir.root()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(Preview, AFileThatCannotBeWrittenIsReported) {
    open();
    // The folder does not exist, so the file cannot be created there.
    hooks.chosenPdfPath = QStringLiteral("/nonexistent-folder/sub/relatorio.pdf");
    click(preview.B_SalvaPdf);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].first, MessageKind::Error);
    EXPECT_TRUE(hooks.messages[0].second.contains("relatorio.pdf")) << hooks.messages[0].second.toStdString();
    EXPECT_TRUE(preview.isVisible());
}

TEST_F(Preview, SalvarPlanilhaShowsOnlyForAReportWithASaverAndWritesThroughIt) {
    open();
    // No saver has been set yet, so the button is hidden even in an open window.
    EXPECT_FALSE(preview.B_SalvaPlanilha->isVisible());

    r14::test::TempDir dir;
    QStringList saved, offered;
    bool failing = false;
    // The window chooses the path and calls this with it. The saver reports a failure by throwing,
    // and the text of the exception reaches the user.
    preview.setSpreadsheetSaver([&](const QString& path) {
        // `failing` is captured by reference, so one saver serves both halves of the test.
        if (failing) throw std::runtime_error("Não foi possível gravar o arquivo 'linhas.xlsx': disco cheio");
        saved << path;
    });
    // Hooks does not cover this chooser. The test keeps the previous one itself and puts it back
    // on its last line, since this one refers to local variables.
    const auto previous = TCF_Preview7::setSpreadsheetPathChooser([&](QWidget*, const QString& suggested) {
        offered << suggested;
        return dir.path(QStringLiteral("linhas.xlsx"));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.B_SalvaPlanilha->isVisible(); }));
    click(preview.B_SalvaPlanilha);
    ASSERT_EQ(saved, QStringList{dir.path(QStringLiteral("linhas.xlsx"))});
    ASSERT_EQ(offered.size(), 1);
    // The same job name as for the PDF, with the spreadsheet's extension.
    EXPECT_TRUE(offered[0].endsWith(QStringLiteral("/Relatório de teste.xlsx"))) << offered[0].toStdString();
    EXPECT_TRUE(hooks.messages.empty());

    // A failure is reported and the window stays.
    failing = true;
    click(preview.B_SalvaPlanilha);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].first, MessageKind::Error);
    EXPECT_TRUE(hooks.messages[0].second.contains("disco cheio")) << hooks.messages[0].second.toStdString();
    EXPECT_TRUE(preview.isVisible());
    TCF_Preview7::setSpreadsheetPathChooser(previous);
}

TEST_F(Preview, SairEscAndTheMenuCloseTheWindow) {
    const std::function<void()> ways[] = {
        [&] { click(preview.B_Sair); },
        [&] { press(Qt::Key_Escape); },
        [&] { press(Qt::Key_S, Qt::AltModifier); },
        [&] { preview.Sair1->trigger(); },
    };
    int way = 0;
    for (const auto& close : ways) {
        SCOPED_TRACE(way++);
        // The same window is shown again for each way, so the test also covers reopening after
        // each kind of close.
        open();
        close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.isVisible(); }));
    }
    // Four ways, four shows, and one generation for each show.
    EXPECT_EQ(sample.generations, 4);
}

// ---- Modal use ----

TEST_F(Preview, ExecuteShowsTheReportModallyAndReturnsWhenClosed) {
    // Twenty lines of 10 mm and the 10 mm header take 210 mm, which fits on one A4 page.
    SampleReport other(20);  // a single page
    // Filled in while the window is open, because after Execute returns it is closed and no longer
    // modal.
    struct Seen {
        bool modal = false;
        bool maximized = false;
        int pages = 0;
        QString status;
    } seen;
    // Must be queued before Execute, which does not return until the window closes; the modal loop
    // then runs it. The click on B_Sair ends that loop, on time-out as well, so Execute returns
    // either way.
    runWhen([&] { return preview.executed() && !viewer()->isGenerating() && viewer()->pageCount() > 0; },
            [&] {
                seen.modal = QApplication::activeModalWidget() == &preview;
                seen.maximized = preview.isMaximized();
                seen.pages = viewer()->pageCount();
                seen.status = preview.L_Status->text();
                QTest::mouseClick(preview.B_Sair, Qt::LeftButton);
            });
    preview.Execute(other.report);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.maximized);
    EXPECT_EQ(seen.pages, 1);
    EXPECT_EQ(seen.status, "Página 1 de 1");
    EXPECT_EQ(other.generations, 1);
    // Execute took the report it was given in place of the one set by the fixture, which was never
    // generated.
    EXPECT_EQ(sample.generations, 0);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.report(), &other.report);
}

// A report filter window whose Visualiza command previews the report.
class ReportWindow : public TCF_Print_Form7 {
public:
    explicit ReportWindow(report::Report& report) : report_(report) {}
    // Names are looked up in the class before the namespace, so this calls the inherited Preview
    // function and not the test fixture of the same name.
    void B_VisualizaClick(QObject* sender) override { Preview(sender, report_); }

private:
    // Held by reference, so the report must outlive the window.
    report::Report& report_;
};

TEST(PrintFormPreview, VisualizaShowsThePreviewOwnedByTheWindowAndReleasesItAfterwards) {
    // A plain TEST has no fixture, so these locals take over its work and keep the same order:
    // application, hooks, report, window.
    Application application;
    Hooks hooks;
    SampleReport sample;
    ReportWindow window(sample.report);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Becomes null by itself when the window is destroyed, which is how the release is observed
    // below.
    QPointer<TCF_Preview7> shown;
    int pages = 0;
    // Looks the window up each time, since it exists only once the command has created it; until
    // then the result is null.
    auto preview = [&] { return window.findChild<TCF_Preview7*>(); };
    // The null check comes first because the later conditions go through the pointer.
    runWhen([&] { return preview() && preview()->executed() && !preview()->ppViewer1->isGenerating() && preview()->ppViewer1->pageCount() > 0; },
            [&] {
                shown = preview();
                if (!shown) return;
                pages = shown->ppViewer1->pageCount();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
    // Does not return until the preview is closed again, so the action above must already be
    // queued.
    window.B_Visualiza->click();

    ASSERT_FALSE(shown.isNull());  // still there until the current message is handled
    EXPECT_EQ(shown->parent(), &window);
    EXPECT_EQ(pages, kPages);
    EXPECT_EQ(sample.generations, 1);
    EXPECT_FALSE(window.commandRunning());
    // The deletion is only posted, and no event loop is running here to carry it out. Handing out
    // the DeferredDelete events makes it happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(hooks.messages.empty());
}

// ---- Picture ----

// The window showing the first page, written to the folder named by R14_SCREENSHOT_DIR when it is
// set (the project keeps it in docs/), otherwise to a temporary one.
TEST_F(Preview, Screenshot) {
    r14::test::TempDir dir;
    QCursor::setPos(preview.screen()->availableGeometry().center());  // no button under the mouse
    open();
    const QImage picture = preview.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The picture is measured in device pixels and the window in logical ones, which differ on a
    // scaled screen.
    EXPECT_EQ(picture.size(), preview.size() * preview.devicePixelRatio());

    // The paper is there: the middle of the page area is painted in the page colour, not the background.
    QWidget* area = viewer()->pageView()->viewport();
    // The viewer leaves 30 pixels of dead space around the page, so 40 pixels down is 10 pixels
    // inside the paper. The point is moved into window coordinates and then scaled to the
    // picture's pixels.
    const QPoint middle = area->mapTo(&preview, QPoint(area->width() / 2, 40)) * preview.devicePixelRatio();
    EXPECT_EQ(picture.pixel(middle), preview.palette().color(QPalette::Base).rgb());
    // Ten pixels down is still within the 30 of dead space, where the background shows.
    const QPoint margin = area->mapTo(&preview, QPoint(area->width() / 2, 10)) * preview.devicePixelRatio();
    EXPECT_EQ(picture.pixel(margin), preview.palette().color(QPalette::Dark).rgb());

    const QString chosen = qEnvironmentVariable("R14_SCREENSHOT_DIR");
    const QString folder = chosen.isEmpty() ? dir.root() : chosen;
    // save() does not create folders, so a folder named in the variable must already exist.
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/preview.png"), "PNG"));
}

}  // namespace
