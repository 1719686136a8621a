/*
 * Drives a print form through real Qt clicks and key presses and checks how it looks, moves the
 * focus, guards against re-entry and reports failures. A test form derived from the form class
 * records its command runs, senders and field checks, and a switch chooses how its main command
 * behaves. The fixture shows and activates a new form for each test and diverts the message sink
 * into a list, so a reported error can be compared as text. Picture checks count pixels rather
 * than compare stored images. The tests act on the form first and then read the recorded counters,
 * so a handler must count itself before it re-enters or throws.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/ui/Abort.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBarButton.h"
#include "support/QtApplication.h"
#include "ui/framework/C_Print_Form7.h"

using namespace r14::ui;

namespace {

// A report filter window with three fields, a memo and a grid, whose Visualiza command can be
// made to re-enter (a second click while it runs), fail or abort.
class FilterWindow : public TCF_Print_Form7 {
public:
    FilterWindow() {
        auto* layout = new QVBoxLayout(clientArea());
        // Iterates over the addresses of the member pointers, so each new field is stored in its
        // member. Creation order matters: Qt's default tab order follows it, and the Enter test
        // expects first, second, third. The client area is the parent and owns the widgets.
        for (auto* edit : {&first, &second, &third}) {
            *edit = new QLineEdit(clientArea());
            layout->addWidget(*edit);
        }
        memo = new QPlainTextEdit(clientArea());
        layout->addWidget(memo);
        grid = new QTableView(clientArea());
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        layout->addWidget(grid);
        setClientSize(400, 400);
        // The first field checks itself when it loses the focus.
        connect(first, &QLineEdit::editingFinished, this, [this] { exitChecks.append(first->text()); });
    }

    // The run is counted and the sender stored before the behaviour is applied, so a run that
    // throws still shows up in both records.
    void B_VisualizaClick(QObject* sender) override {
        ++visualizaRuns;
        senders.append(sender);
        if (behaviour == Behaviour::ClickAgain) B_Imprime->click();  // re-entry through the message loop
        if (behaviour == Behaviour::Fail) throw std::runtime_error("falha no comando");
        if (behaviour == Behaviour::Abort) throw Abort();
        if (behaviour == Behaviour::FailOddly) throw 42;  // not a std::exception
    }
    void B_ImprimeClick(QObject* sender) override {
        ++imprimeRuns;
        senders.append(sender);
    }

    // Read only by the Visualiza handler; Imprime acts normally whatever the value is.
    enum class Behaviour { Normal, ClickAgain, Fail, Abort, FailOddly } behaviour = Behaviour::Normal;
    int visualizaRuns = 0, imprimeRuns = 0;
    QList<QObject*> senders;
    QStringList exitChecks;
    QLineEdit *first = nullptr, *second = nullptr, *third = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    QStandardItemModel model;
};

// Built before any window of the fixture.
struct Application {
    Application() { r14::test::application(); }
};

class PrintForm : public ::testing::Test {
protected:
    PrintForm() {
        // The lambda captures the fixture, so it must not stay installed after the fixture is
        // gone. The sink it replaces is kept so that the destructor can put it back.
        previousSink_ = setMessageSink([this](MessageKind kind, const QString& text) { messages.append({kind, text}); });
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus and shortcuts need an active window; without this wait, the focus checks
        // could run too early. EXPECT is used because the ASSERT macros return from the function,
        // which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The destructor body runs before the members are destroyed, so the sink is detached while the
    // message list still exists.
    ~PrintForm() override { setMessageSink(previousSink_); }

    // Must stay declared before the window: members are built in declaration order, and a QWidget
    // needs an existing QApplication.
    Application application_;
    FilterWindow window;
    QList<std::pair<MessageKind, QString>> messages;

private:
    MessageSink previousSink_;
};

}  // namespace

namespace {

// A fully transparent pixel counts as grey whatever its colour channels hold, since nothing of it
// is seen. Opaque navy (0, 0, 128) is coloured because its green and blue differ.
bool isGrey(QRgb pixel) { return qAlpha(pixel) == 0 || (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)); }

// Pixels of a picture in the rows [top, bottom) that are coloured (not grey), and that differ from
// the background colour of its first pixel.
struct Ink {
    int coloured = 0;
    int marked = 0;
};
// The two counts are independent. On a white background a navy pixel raises both, while a mid-grey
// one raises only the marked count; that is how a greyed picture is told from an empty one.
Ink inkIn(const QImage& picture, int top, int bottom) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    Ink ink;
    // The row range is clamped to the picture, so bounds outside it are harmless and an empty
    // range gives zero counts.
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink.coloured += isGrey(pixel) ? 0 : 1;
            ink.marked += pixel != background ? 1 : 0;
        }
    return ink;
}

}  // namespace

TEST_F(PrintForm, TheCommandsShowTheirCaptionUnderATwoStateGlyph) {
    struct Command {
        QToolButton* button;
        const char* caption;
        const char* hint;
    };
    const Command commands[] = {{window.B_Visualiza, "&Visualiza", "Exibir o relatório em vídeo"},
                                {window.B_Imprime, "&Imprime", "Imprimir o relatório"},
                                {window.B_Sair, "&Sair", "Fechar a janela"}};
    std::vector<QImage> glyphs;
    for (const Command& c : commands) {
        SCOPED_TRACE(c.caption);
        QToolButton* button = c.button;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(button->size(), QSize(65, 26));
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        EXPECT_TRUE(button->font().bold());

        // Two states: the picture in its colours, and greyed while disabled.
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull());
        const QImage normal = icon.pixmap(button->iconSize(), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(button->iconSize(), QIcon::Disabled).toImage();
        // QIcon may return a smaller pixmap than requested, so equality shows that the picture
        // really fills the icon size.
        EXPECT_EQ(normal.size(), button->iconSize());
        EXPECT_GT(inkIn(normal, 0, normal.height()).coloured, 0);
        // Both disabled checks are needed: a blank picture would pass the colour check alone.
        EXPECT_GT(inkIn(disabled, 0, disabled.height()).marked, 0);
        EXPECT_EQ(inkIn(disabled, 0, disabled.height()).coloured, 0);
        for (const QImage& other : glyphs) EXPECT_NE(normal, other) << "each command has its own picture";
        glyphs.push_back(normal);

        // On the screen: the picture at the top, the whole navy caption under it, both inside the
        // button.
        auto* speed = qobject_cast<SpeedButton*>(button);
        ASSERT_NE(speed, nullptr);
        EXPECT_GE(speed->glyphRect().top(), 0);
        // QRect::bottom() is the last row inside the rectangle, so strictly less means no shared
        // row. For the same reason the caption may reach row 25 at most in a button 26 high.
        EXPECT_LT(speed->glyphRect().bottom(), speed->captionRect().top());
        EXPECT_LE(speed->captionRect().bottom(), button->height() - 1);
        // text() returns a copy, so removing the mnemonic marker for the measurement leaves the
        // button's caption alone.
        EXPECT_GE(speed->captionRect().width(), button->fontMetrics().horizontalAdvance(button->text().remove('&')));
        // Turns the inclusive last row into the exclusive bound that inkIn takes: a glyph ending
        // at row 15 gives 16, which is also where the caption's range starts.
        const int glyphBottom = speed->glyphRect().bottom() + 1;
        const QImage shown = button->grab().toImage();
        EXPECT_GT(inkIn(shown, 0, glyphBottom).coloured, 0) << "the glyph";
        EXPECT_GT(inkIn(shown, glyphBottom, shown.height()).coloured, 0) << "the caption";
        button->setEnabled(false);
        const QImage greyed = button->grab().toImage();
        button->setEnabled(true);
        EXPECT_GT(inkIn(greyed, 0, glyphBottom).marked, 0);
        EXPECT_EQ(inkIn(greyed, 0, glyphBottom).coloured, 0) << "the disabled glyph is grey";
    }
}

TEST_F(PrintForm, EnterMovesToTheNextFieldAndWrapsLikeTab) {
    window.first->setFocus();
    // Return is the main key and Enter the keypad one; both must move the focus.
    QTest::keyClick(window.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.second);
    QTest::keyClick(window.second, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), window.third);
    EXPECT_EQ(window.second->text(), "");  // the key never reached the field
}

TEST_F(PrintForm, EnterInAMemoMovesOnInsteadOfBreakingTheLine) {
    window.memo->setFocus();
    QTest::keyClicks(window.memo, "linha");
    QTest::keyClick(window.memo, Qt::Key_Return);
    EXPECT_EQ(window.memo->toPlainText(), "linha");
    // Only leaving the memo is required; which widget comes next is left open.
    EXPECT_NE(QApplication::focusWidget(), window.memo);
}

TEST_F(PrintForm, EnterInAGridMovesTheSelectedColumnAndWraps) {
    window.grid->setFocus();
    // Starts at row 1, column 1 of a grid with three columns: the first key goes to column 2, the
    // second wraps to column 0. The row stays 1 and the focus stays in the grid.
    window.grid->setCurrentIndex(window.model.index(1, 1));
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 2);
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 0);
    EXPECT_EQ(window.grid->currentIndex().row(), 1);
    EXPECT_EQ(QApplication::focusWidget(), window.grid);
}

TEST_F(PrintForm, TheFieldBeingEditedChecksItselfBeforeTheCommand) {
    window.first->setFocus();
    QTest::keyClicks(window.first, "999");
    // QAbstractButton::click() does not move the focus by itself, so the form has to make the
    // field finish editing before it runs the command. The exact list also rules out a second
    // check of the same field.
    window.B_Visualiza->click();
    EXPECT_EQ(window.exitChecks, QStringList{"999"});
    EXPECT_EQ(window.visualizaRuns, 1);
    EXPECT_EQ(window.senders, QList<QObject*>{window.B_Visualiza});
}

TEST_F(PrintForm, ASecondClickWhileACommandRunsIsRefusedSilently) {
    window.behaviour = FilterWindow::Behaviour::ClickAgain;
    // The handler clicks Imprime while Visualiza is still running, and click() is synchronous, so
    // the refusal has already happened when this line returns.
    window.B_Visualiza->click();
    EXPECT_EQ(window.visualizaRuns, 1);
    EXPECT_EQ(window.imprimeRuns, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(window.commandRunning());
    window.B_Imprime->click();  // once the run has ended, Imprime works
    EXPECT_EQ(window.imprimeRuns, 1);
}

TEST_F(PrintForm, AFailingCommandIsReportedAndTheGuardIsReset) {
    window.behaviour = FilterWindow::Behaviour::Fail;
    window.B_Visualiza->click();
    // Stops the test here if nothing was reported, because the next lines index the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, MessageKind::Error);
    EXPECT_EQ(messages[0].second, "falha no comando");
    EXPECT_FALSE(window.commandRunning());
    window.behaviour = FilterWindow::Behaviour::Abort;
    window.B_Visualiza->click();
    EXPECT_EQ(messages.size(), 1);  // a silent abort shows nothing
    window.behaviour = FilterWindow::Behaviour::Normal;
    window.B_Visualiza->click();
    // The failed, the aborted and the normal run each count, giving 3; the last two could only
    // start because the guard was released after an exception.
    EXPECT_EQ(window.visualizaRuns, 3);
}

TEST_F(PrintForm, AFailureOfAnyKindIsReportedAndTheCommandsStayAvailable) {
    window.behaviour = FilterWindow::Behaviour::FailOddly;
    window.B_Visualiza->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, MessageKind::Error);
    // A thrown int carries no text, so the form falls back to a fixed message.
    EXPECT_EQ(messages[0].second, "Erro inesperado: o comando foi interrompido.");
    EXPECT_FALSE(window.commandRunning());
    window.behaviour = FilterWindow::Behaviour::Normal;
    window.B_Visualiza->click();
    window.B_Imprime->click();
    EXPECT_EQ(window.visualizaRuns, 2);
    EXPECT_EQ(window.imprimeRuns, 1);
}

TEST_F(PrintForm, AltLettersPressTheCommandsAndSairCloses) {
    EXPECT_EQ(window.B_Visualiza->text(), "&Visualiza");
    EXPECT_EQ(window.B_Visualiza->toolTip(), "Exibir o relatório em vídeo");
    EXPECT_EQ(window.B_Imprime->toolTip(), "Imprimir o relatório");
    EXPECT_EQ(window.B_Sair->toolTip(), "Fechar a janela");
    // A mnemonic animates the click: the command runs a moment later.
    QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
    // qWaitFor keeps processing events until the condition holds or its time limit passes, which
    // lets the delayed click arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.imprimeRuns == 1; }));
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // The window is a fixture member and is read after closing, so Sair must hide it without
    // deleting it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}
