// TF_PesquisaGlobal7Report, the lookup of the report filters (single and multiple choice),
// driven with keys and clicks against a small plant database.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QToolButton>

#include "LookupFixture.h"
#include "platform/db/Dataset.h"
#include "ui/lookup/C_PesquisaGlobal7Report.h"
#include "ui/lookup/QueryFrame.h"

using namespace r14::ui::lookup;
using r14::test::lookup::child;
using r14::test::lookup::kActiveNamedFamilies;
using r14::test::lookup::kNamedFamilies;

namespace {

// Carries the ATIVO flag but no SEL column, so the dialog shows its Ativos and Inativos boxes and
// works in single choice.
const QString kActive = QStringLiteral(R"(SELECT "Código", "Descrição", ATIVO FROM FAMILIA ORDER BY "Código")");
// The constant 0 AS SEL gives multiple choice its tick column. Each run of the statement therefore
// brings the rows back unticked.
const QString kTicks = QStringLiteral(R"(SELECT 0 AS SEL, "Código", "Descrição", ATIVO FROM FAMILIA ORDER BY "Código")");
// Has no flag column, so there is nothing to filter by and the inactive family 50 comes back with
// the others.
const QString kPlain = QStringLiteral(R"(SELECT "Código", "Descrição" FROM FAMILIA ORDER BY "Código")");
// The condition under the default parameters: field 2 is "Descrição". Family 90 has a NULL name,
// and NULL never matches LIKE, so it is missing from every result searched by name, even with an
// empty search text.
const QString kCondition = QStringLiteral(R"(WHERE Upper("Descrição") LIKE :VALOR_PESQUISA)");
// Lacks 50, whose ATIVO is 0, and 90, which has no name.
const QList<qint64> kActiveCodes{10, 20, 30, 40, 60, 70, 80};
const QList<qint64> kNamedCodes{10, 20, 30, 40, 50, 60, 70, 80};

class MultipleLookup : public r14::test::lookup::LookupTest {
protected:
    // A plain helper that the tests call themselves, not the SetUp hook of gtest. It touches two
    // parameters only, so a test may set others, such as nomeCampoAtivo, beforehand and they stay.
    void setUp(const QString& sql, bool multiple) {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multiple;
    }

    // Shows the dialog without Open, so nothing blocks and the test can look at the live window.
    // prepare() has to come before the show, because the first search runs when the window
    // appears.
    void showWith(const QString& sql, bool multiple = false) {
        setUp(sql, multiple);
        dialog.prepare();
        showActive(dialog);
    }

    // The statement as the dialog wraps it: three fixed entries, then `after`. With a where
    // marker, condition, order marker and active line that makes 7 entries, with the condition at
    // index 4; without the active line it makes 6.
    QStringList frame(const QString& sql, const QStringList& after) const {
        return QStringList{QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T ")} + after;
    }

    // Códigos of the rows the dialog holds, in the order of the result.
    QList<qint64> codes() const { return codesWhere([](const r14::db::Dataset&, int) { return true; }); }
    // Needs a statement with a SEL column, since requireField is asked for it on every row. A tick
    // is recognised by the text "1".
    QList<qint64> tickedCodes() const {
        return codesWhere([](const r14::db::Dataset& rows, int row) {
            return rows.asString(row, rows.requireField(u"SEL")) == QLatin1String("1");
        });
    }
    // Reads the dataset and not the grid, so the order stays that of the result even after a click
    // on a title has sorted the grid. No dataset and a dataset without rows both give an empty
    // list; tests that must tell them apart check dataset() themselves.
    QList<qint64> codesWhere(const std::function<bool(const r14::db::Dataset&, int)>& keep) const {
        QList<qint64> found;
        const r14::db::Dataset* rows = dialog.dataset();
        if (!rows) return found;
        const int code = rows->requireField(u"Código");
        for (int row = 0; row < rows->rowCount(); ++row)
            if (keep(*rows, row)) found.append(rows->asInteger(row, code));
        return found;
    }

    void pressOnGrid(std::initializer_list<Qt::Key> keys) {
        grid()->setFocus();
        for (Qt::Key key : keys) QTest::keyClick(grid(), key);
    }

    QTableView* grid() const { return child<QTableView>(dialog, "cxGrid1DBTableView1"); }
    QLineEdit* wordSearch() const { return child<QLineEdit>(dialog, "Word_Search"); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(dialog, name); }
    QToolButton* button(const char* name) const { return child<QToolButton>(dialog, name); }
    // Translates a component name into its grid column index, for example "grdColunSelecionado"
    // into 0 and "grdAtivo" into 10.
    static int column(const char* name) { return TF_PesquisaGlobal7Report::gridColumn(QString::fromLatin1(name)); }

    // As a member of the derived class it is built after the base constructor has opened
    // connection_, and destroyed before that connection goes.
    TF_PesquisaGlobal7Report dialog{&connection_};
};

TEST_F(MultipleLookup, TheShowSearchKeepsActiveRowsAndEachBoxRewritesTheActiveLine) {
    showWith(kActive);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.sqlLines(), frame(kActive, {kWhereMarker, kCondition, kOrderByMarker, QStringLiteral(R"(AND "ATIVO" = 1)")}));
    EXPECT_EQ(codes(), kActiveCodes);

    struct Step {
        const char* click;
        const char* activeLine;
        QList<qint64> found;
        bool message;
    };
    // The steps build on each other, starting with only chkAtivos ticked. The first click ticks
    // both boxes, so the active line is empty and all 8 named rows come. The second leaves only
    // the inactive ones, family 50. The third leaves no box ticked, so line and list stay as they
    // were. The fourth brings back the active rows.
    const Step steps[]{
        {"chkInativos", "", kNamedCodes, false},
        {"chkAtivos", R"(AND "ATIVO" = 0)", {50}, false},  // one row, and yet not accepted
        {"chkInativos", R"(AND "ATIVO" = 0)", {50}, true},  // neither box: the message, the list kept
        {"chkAtivos", R"(AND "ATIVO" = 1)", kActiveCodes, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.click);
        // Emptied before each click, so that the count below belongs to this step alone.
        messages.clear();
        QTest::mouseClick(box(step.click), Qt::LeftButton);
        EXPECT_EQ(dialog.sqlLines().last(), QString::fromUtf8(step.activeLine));
        EXPECT_EQ(codes(), step.found);
        EXPECT_TRUE(dialog.isVisible());
        // A single row accepts the dialog by itself only in the search at show time, not in one
        // started by a box.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        if (step.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages.front().first, r14::ui::MessageKind::Information);
            EXPECT_EQ(messages.front().second, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    // The third click did untick this box in spite of the message; otherwise the fourth would have
    // ticked both and emptied the active line.
    EXPECT_FALSE(box("chkInativos")->isChecked());
}

TEST_F(MultipleLookup, InactiveRowsAreRedOnlyWhileTheBoxesAreShownAndTheCurrentRowIsWhiteOnNavy) {
    struct Case {
        QString sql;
        bool boxes;
        QList<qint64> red;
    };
    for (const Case& c : {Case{kActive, true, {50}}, Case{kPlain, false, {}}}) {
        SCOPED_TRACE(c.sql.toStdString());
        showWith(c.sql);
        EXPECT_EQ(child<QFrame>(dialog, "pnlAtivo")->isVisible(), c.boxes);
        // Without this click family 50 would be filtered out and no row could be red.
        if (c.boxes) QTest::mouseClick(box("chkInativos"), Qt::LeftButton);  // inactive rows too
        // With both boxes ticked the active line is empty but still counts, hence 7 and not 6.
        EXPECT_EQ(dialog.sqlLines().size(), c.boxes ? 7 : 6);
        // An assertion, because the loop below pairs grid row and kNamedCodes by position.
        ASSERT_EQ(codes(), kNamedCodes);
        for (int row = 0; row < kNamedFamilies; ++row)
            for (int shown : {1, 2}) {
                const auto colour = grid()->model()->index(row, shown).data(Qt::ForegroundRole).value<QColor>();
                EXPECT_EQ(colour, c.red.contains(kNamedCodes.at(row)) ? QColor(Qt::red) : QColor(Qt::black)) << row;
            }
        // Showing a window that is already visible does nothing, so it has to be hidden for the
        // next case to search again.
        dialog.hide();
    }
    const QPalette palette = grid()->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Highlight), QColor(10, 36, 106));
    // Qt takes the Inactive group while the window is not the active one; the current row must
    // look the same then.
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(10, 36, 106));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(MultipleLookup, TheActiveFilterFollowsTheActiveFlagColumn) {
    struct Case {
        const char* sql;
        const char* nomeCampoAtivo;
        const char* activeLine;  // empty: no boxes, no active line
    };
    // The flag is found by the column's name, whatever its case, and the line quotes "ATIVO" for
    // the bare name but keeps "Ativo" for the quoted alias. A column with another name needs
    // nomeCampoAtivo. The last statement has the letters ATIVO only inside a text literal, which
    // must not bring up the boxes.
    const Case cases[]{
        {R"(SELECT "Código", "Descrição", ativo FROM FAMILIA ORDER BY 1)", "", R"(AND "ATIVO" = 1)"},
        {R"(SELECT "Código", "Descrição", ATIVO AS "Ativo" FROM FAMILIA ORDER BY 1)", "", R"(AND "Ativo" = 1)"},
        {R"(SELECT "Código", "Descrição", ATIVO AS SITUACAO FROM FAMILIA ORDER BY 1)", "SITUACAO", R"(AND "SITUACAO" = 1)"},
        {R"(SELECT "Código", "Descrição" FROM FAMILIA WHERE 'INATIVOS' IS NOT NULL ORDER BY 1)", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Assigned on every pass, so that SITUACAO from the third case cannot carry over into the
        // fourth.
        dialog.parametrosPesquisa.nomeCampoAtivo = QString::fromLatin1(c.nomeCampoAtivo);
        showWith(QString::fromUtf8(c.sql));
        const bool filtered = *c.activeLine != '\0';
        EXPECT_EQ(child<QFrame>(dialog, "pnlAtivo")->isVisible(), filtered);
        EXPECT_EQ(dialog.sqlLines().size(), filtered ? 7 : 6);
        if (filtered) EXPECT_EQ(dialog.sqlLines().last(), QString::fromUtf8(c.activeLine));
        EXPECT_EQ(codes(), filtered ? kActiveCodes : kNamedCodes);
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->count(), 2) << "the flag is not searchable";
        EXPECT_TRUE(messages.empty());
        dialog.reject();
    }
}

TEST_F(MultipleLookup, AFailedSearchAtShowTimeIsReportedAndLeavesTheWindowOpenAndEmpty) {
    setUp(kActive, false);
    dialog.prepare();
    // Closed between prepare() and the show, so that preparing succeeds and only the search at
    // show time fails.
    connection_.close();
    showActive(dialog);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().first, r14::ui::MessageKind::Error);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.dataset(), nullptr);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    // The failure path must also take back any wait cursor, or it would stay over the whole
    // application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    connection_.open();
    // F3 repeats the search in the same window. The message count stays at 1, so the earlier
    // failure leaves nothing behind.
    QTest::keyClick(wordSearch(), Qt::Key_F3);
    EXPECT_EQ(codes(), kActiveCodes);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MultipleLookup, ASearchDropsEveryTick) {
    showWith(kTicks, true);
    // Space ticks row 0 (10), two steps down lead to row 2 (30), and Right changes only the
    // column: Space ticks the row from any cell.
    pressOnGrid({Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Space});
    EXPECT_EQ(tickedCodes(), (QList<qint64>{10, 30}));
    QTest::keyClick(grid(), Qt::Key_F3);
    EXPECT_EQ(codes(), kActiveCodes);
    EXPECT_TRUE(tickedCodes().isEmpty());
}

TEST_F(MultipleLookup, SelectAllNoneAndInvertTickEveryRowAndKeepTheCurrentRow) {
    showWith(kTicks, true);
    // Ticks family 30 on row 2, so the first inversion gives all active codes but 30. The later
    // steps start from what the one before left: all, none, and none inverted to all again.
    pressOnGrid({Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
    const std::pair<const char*, QList<qint64>> steps[]{
        {"b_InverterSelecao", {10, 20, 40, 60, 70, 80}},
        {"b_SelecionarTodos", kActiveCodes},
        {"b_DesmarcarTodos", {}},
        {"b_InverterSelecao", kActiveCodes},
    };
    for (const auto& [name, ticked] : steps) {
        SCOPED_TRACE(name);
        QTest::mouseClick(button(name), Qt::LeftButton);
        EXPECT_EQ(tickedCodes(), ticked);
        EXPECT_EQ(grid()->currentIndex().row(), 2);
    }
    // On an empty list the buttons do nothing.
    wordSearch()->setText(QStringLiteral("xyz"));
    // Return in the search field runs the search, and no family name contains "xyz".
    QTest::keyClick(wordSearch(), Qt::Key_Return);
    QTest::mouseClick(button("b_SelecionarTodos"), Qt::LeftButton);
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MultipleLookup, OpenReturnsTheTextsOfTheChosenRows) {
    struct Case {
        const char* how;
        bool multiple;
        const char* typedBefore;     // the search text left from an earlier call
        std::function<void()> steps;  // none: accepted at show time
        QStringList chosen;
    };
    // An accepted dialog returns a list, even an empty one when several rows are there and none is
    // ticked. A sole row is returned without a tick. Single choice on an empty list gives one
    // empty text, not an empty list.
    const Case cases[]{
        {"the only row of the show-time search, unticked", true, "traseiro", nullptr, {QStringLiteral("10")}},
        {"the only row left by the boxes, unticked, with Enter", true, "",
         [this] {
             // This order matters: unticking chkAtivos first would leave no box ticked for a
             // moment and bring up the message, which the check at the end of the test forbids.
             QTest::mouseClick(box("chkInativos"), Qt::LeftButton);
             QTest::mouseClick(box("chkAtivos"), Qt::LeftButton);
             pressOnGrid({Qt::Key_Return});
         },
         {QStringLiteral("50")}},
        {"nothing ticked", true, "", [this] { pressOnGrid({Qt::Key_Return}); }, {}},
        {"ticked rows in the order of the result, whatever the grid's order", true, "",
         [this] {
             // Grid column 1 is Código, so descending order puts 80 on row 0 and 60 on row 2. Both
             // get ticked from the top, yet the answer is 60, 80, as in the result.
             clickTitle(grid(), 1);
             clickTitle(grid(), 1);  // descending
             grid()->setCurrentIndex(grid()->model()->index(0, 1));
             pressOnGrid({Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return});
         },
         {QStringLiteral("60"), QStringLiteral("80")}},
        {"a double click ticks its row and accepts", true, "",
         [this] {
             pressOnGrid({Qt::Key_Space});
             // Row 3 is family 40; the tick already set on 10 must survive the double click.
             doubleClickCell(grid(), 3, 2);
         },
         {QStringLiteral("10"), QStringLiteral("40")}},
        {"single choice: the current row", false, "",
         [this] { pressOnGrid({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}); }, {QStringLiteral("30")}},
        {"single choice: OK on an empty list", false, "",
         [this] {
             wordSearch()->setText(QStringLiteral("xyz"));
             QTest::keyClick(wordSearch(), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         {QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Needed on every pass, since Open puts the parameters back to their defaults.
        setUp(c.multiple ? kTicks : kActive, c.multiple);
        // Also written when empty, so that "traseiro" or "xyz" from one case cannot narrow the
        // search of another.
        wordSearch()->setText(QString::fromLatin1(c.typedBefore));
        std::shared_ptr<bool> guard;
        // Both helpers queue their work before Open, which blocks until the window closes. The
        // guard must live until the end of the pass, because its check does nothing once it is
        // gone.
        if (c.steps) whenShown(dialog, c.steps);
        else guard = expectClosedAtOnce(dialog);
        const std::optional<QStringList> chosen = dialog.Open();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, c.chosen);
        EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty()) << "the parameters are back to their defaults";
        EXPECT_EQ(dialog.dataset(), nullptr);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MultipleLookup, CancelEscAndTheCloseBoxReturnNothingAndResetTheParameters) {
    const std::vector<std::pair<const char*, std::function<void()>>> cancels{
        {"Cancela button", [this] { QTest::mouseClick(button("B_Cancela"), Qt::LeftButton); }},
        {"Esc", [this] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close box", [this] { dialog.close(); }},
    };
    for (const auto& [how, cancel] : cancels) {
        SCOPED_TRACE(how);
        TParametrosPesquisa& p = dialog.parametrosPesquisa;
        // Every parameter gets a value other than its default, so that the checks after Open can
        // show that each one was reset.
        p.Sql = kTicks;
        p.utilizaMultiplasSelecao = true;
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
        p.DefaultField = 1;
        p.DefaultOperator = 1;
        p.ResultField = 5;
        p.Style = pgSingle;
        // The init capture copies the function: a structured binding cannot be captured by plain
        // name in C++17, and the queued steps keep their own copy.
        whenShown(dialog, [this, cancel = cancel] {
            // A row is ticked first, to show that cancelling drops the choice instead of returning
            // it.
            pressOnGrid({Qt::Key_Space});
            cancel();
        });
        EXPECT_FALSE(dialog.Open().has_value());
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.Style, pgWordSearch);
    }
}

TEST_F(MultipleLookup, ErrorsInsideOpenAreSwallowed) {
    // Adds nine columns, C3 to C11. With "Código" and "Descrição" that makes eleven, and with SEL
    // twelve, one more than each mode accepts.
    const QString tenOthers = QStringLiteral(", 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, 10 C10, 11 C11 FROM FAMILIA");
    const std::tuple<const char*, QString, bool> cases[]{
        {"an invalid statement", QStringLiteral("SELECT NADA FROM LUGAR_NENHUM"), false},
        {"eleven columns in single choice", QStringLiteral(R"(SELECT "Código", "Descrição")") + tenOthers, false},
        {"twelve columns in multiple choice", QStringLiteral(R"(SELECT 0 SEL, "Código", "Descrição")") + tenOthers, true},
        {"multiple choice without SEL", kActive, true},
    };
    for (const auto& [what, sql, multiple] : cases) {
        SCOPED_TRACE(what);
        setUp(sql, multiple);
        // If Open did show the window and wait, this would close it and fail the test instead of
        // letting it hang.
        const auto guard = expectClosedAtOnce(dialog);
        // To the caller an error looks the same as a cancel: no value and, as checked at the end,
        // no message. A search that fails in a window shown without Open does report one.
        EXPECT_FALSE(dialog.Open().has_value());
        EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
        EXPECT_FALSE(dialog.parametrosPesquisa.utilizaMultiplasSelecao);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MultipleLookup, AtMostNineColumnsShowAndEachCallShowsAllOfItsOwn) {
    const QString tenColumns = QStringLiteral(
        R"(SELECT "Código", "Descrição", 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, 10 C10 FROM FAMILIA ORDER BY 1)");
    struct Case {
        QString sql;
        bool multiple;
        QList<int> shown;  // grid columns
        int listed;        // entries of the column list
    };
    // The ten-column case fills grid columns 1 to 9 and leaves the tenth out of the grid, though
    // it can still be searched. Narrower statements follow it on the same dialog, to show that
    // columns it made visible are hidden again. SEL and ATIVO are not listed for searching, hence
    // 2 entries for kTicks.
    const Case cases[]{
        {kPlain, false, {1, 2}, 2},
        {tenColumns, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {kTicks, true, {0, 1, 2}, 2},
        {kActive, false, {1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        showWith(c.sql, c.multiple);
        QList<int> shown;
        // Covers tick column 0, data columns 1 to 9 and the flag column 10, which stays hidden
        // even when the statement has ATIVO.
        for (int i = 0; i < 11; ++i)
            if (!grid()->isColumnHidden(i)) shown.append(i);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(child<QComboBox>(dialog, "ComboBox1")->count(), c.listed);
        // This column holds Código in every case, whether or not SEL comes before it in the
        // statement.
        EXPECT_EQ(grid()->model()->headerData(column("cxGrid1DBTableView1Column2"), Qt::Horizontal).toString(),
                  QStringLiteral("Código"));
        EXPECT_EQ(child<QFrame>(dialog, "pnlMultiplasSelecao")->isVisible(), c.multiple);
        dialog.hide();
    }
    EXPECT_EQ(column("grdColunSelecionado"), 0);
    EXPECT_EQ(column("grdAtivo"), 10);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MultipleLookup, DefaultsPreselectTheSearchBarWithoutTheFlagAndSel) {
    // Fields are counted from 1 without SEL, so 1 means "Código" even though SEL is first in
    // kTicks.
    dialog.parametrosPesquisa.DefaultField = 1;
    dialog.parametrosPesquisa.DefaultOperator = 1;
    showWith(kTicks, true);
    auto* columns = child<QComboBox>(dialog, "ComboBox1");
    ASSERT_EQ(columns->count(), 2);
    EXPECT_EQ(columns->itemText(0), QStringLiteral("Código"));
    EXPECT_EQ(columns->itemText(1), QStringLiteral("Descrição"));
    EXPECT_EQ(columns->currentText(), QStringLiteral("Código"));
    EXPECT_EQ(child<QComboBox>(dialog, "ComboBox2")->currentText(), QStringLiteral("Iniciado"));
    // Index 4 is the condition: three entries of the frame and the where marker come before it.
    EXPECT_EQ(dialog.sqlLines().at(4), QStringLiteral(R"(WHERE Upper("Código") LIKE :VALOR_PESQUISA)"));
    EXPECT_EQ(QApplication::focusWidget(), wordSearch());
}

TEST_F(MultipleLookup, ComponentsCarryTheirNamesCaptionsAndHints) {
    // The dialog is neither prepared nor shown here, so names, captions and hints must be in place
    // once it is constructed.
    EXPECT_EQ(dialog.objectName(), QStringLiteral("F_PesquisaGlobal7Report"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_EQ(box("chkAtivos")->text(), QStringLiteral("Ativos"));
    EXPECT_TRUE(box("chkAtivos")->isChecked());
    EXPECT_EQ(box("chkInativos")->text(), QStringLiteral("Inativos"));
    EXPECT_FALSE(box("chkInativos")->isChecked());
    const std::pair<const char*, const char*> hints[]{
        {"b_SelecionarTodos", "Selecionar Todos"},
        {"b_DesmarcarTodos", "Desmarcar Todos"},
        {"b_InverterSelecao", "Inverter Seleção"},
        {"B_Localiza", "Localiza um registro"},
    };
    for (const auto& [name, hint] : hints) EXPECT_EQ(button(name)->toolTip(), QString::fromUtf8(hint)) << name;
    for (const char* name : {"b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao"}) EXPECT_TRUE(button(name)->text().isEmpty());
    // The result is not used: child() itself fails the test when the name is not found.
    for (const char* name : {"Panel_ToolBar", "Panel1", "Panel3", "Panel5", "pnlAtivo", "cxGrid1", "pnlMultiplasSelecao"})
        child<QWidget>(dialog, name);
    for (const char* name : {"B_OK", "B_Cancela", "ComboBox1", "ComboBox2", "Word_Search", "RadioMaiuscula",
                             "RadioMinuscula", "RadioIdentico", "PopupMenu1", "PopupMenu2"})
        child<QWidget>(dialog, name);
    // QAction is a QObject but not a QWidget, so a search for widgets like the one above would not
    // find these.
    for (const char* name : {"Pesquisar1", "OK1", "Cancela1", "Localizar1"})
        EXPECT_NE(dialog.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
}

}  // namespace
