// TF_PesquisaGlobal7, the single-choice lookup, driven with keys and clicks against a small
// plant database.

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include "LookupFixture.h"
#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"
#include "ui/lookup/C_PesquisaGlobal7.h"
#include "ui/lookup/QueryFrame.h"

using namespace r14::ui::lookup;
using r14::test::lookup::child;
using r14::test::lookup::kNamedFamilies;

namespace {

// The statement brings its own ORDER BY, which stays inside the brackets of the frame. A sort from
// the dialog is added outside them and decides the final order.
const QString kStatement = QStringLiteral(R"(SELECT "Código", "Descrição", ATIVO FROM FAMILIA ORDER BY "Código")");
// This is the condition for the dialog's starting choices: second column, "Contendo", capitals. It
// names the parameter and holds no typed text, so it is the same line for each search made with
// those choices.
const QString kCondition = QStringLiteral(R"(WHERE Upper("Descrição") LIKE :VALOR_PESQUISA)");

// Each test gets a new dialog, but the rounds of a loop inside one test share it. Search text,
// result code and visibility carry over from one round to the next, which is why several loops
// clear or reset them.
class SingleLookup : public r14::test::lookup::LookupTest {
protected:
    // The way the report filter window calls it: first column returned, second searched, "Contendo".
    QVariant open(const QString& sql = kStatement) { return dialog.Open(sql, 1, 2, 3, pgWordSearch, QString()); }

    // Unlike Open, this pair of calls does not wait for the dialog to close, so the test body can
    // go on working the window. Nothing releases the rows at the end; a new prepare builds the
    // frame afresh. The default field counts from 1.
    void showWordSearch(const QString& sql = kStatement, int defaultField = 2) {
        dialog.prepare(sql, defaultField, 3, pgWordSearch, QString());
        showActive(dialog);
    }

    // The old text is cleared first because typing would add to it. A search that finds exactly
    // one row accepts and closes the dialog, so a caller that goes on must look at isVisible
    // first.
    void search(const QString& text) {
        wordSearch()->clear();
        typeText(wordSearch(), text);
        QTest::keyClick(wordSearch(), Qt::Key_Return);
    }

    // Códigos of the rows the dialog holds, in their order.
    QList<qint64> codes() const {
        // Column 0 is read as the code, so this suits statements that select "Código" first. An
        // empty list means either no rows or no dataset at all; tests that need the difference ask
        // dataset() as well.
        QList<qint64> found;
        if (const r14::db::Dataset* rows = dialog.dataset())
            for (int row = 0; row < rows->rowCount(); ++row) found.append(rows->asInteger(row, 0));
        return found;
    }

    // The first three entries are fixed to kStatement, so a test with its own statement compares
    // single lines instead. The caller passes the markers too, along with any line under them.
    QStringList frame(const QStringList& after = {}) const {
        return QStringList{QStringLiteral("SELECT * FROM ("), kStatement, QStringLiteral(")")} + after;
    }

    QLineEdit* wordSearch() const { return child<QLineEdit>(dialog, "Word_Search"); }
    QTableView* grid() const { return child<QTableView>(dialog, "DBGrid1"); }
    QComboBox* columns() const { return child<QComboBox>(dialog, "ComboBox1"); }
    QToolButton* button(const char* name) const { return child<QToolButton>(dialog, name); }

    // The connection belongs to the base class, so it is built before the dialog and destroyed
    // after it.
    TF_PesquisaGlobal7 dialog{&connection_};
};

// The steps are registered before Open is called, because Open does not return until the dialog
// closes. The text goes out as %CUPIM%, matches one row, and the search itself accepts it: no OK
// follows.
TEST_F(SingleLookup, OpenReturnsTheOnlyRowASearchFindsWithoutAnotherKey) {
    whenShown(dialog, [this] {
        QTest::keyClicks(wordSearch(), QStringLiteral("cupim"));
        QTest::keyClick(wordSearch(), Qt::Key_Return);
    });
    const QVariant code = open();
    EXPECT_EQ(code.toLongLong(), 50);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog.dataset(), nullptr) << "the rows are released when Open ends";
}

TEST_F(SingleLookup, SeveralRowsKeepTheDialogOpenOnTheFirstRow) {
    const std::vector<std::pair<const char*, std::function<void()>>> starts{
        {"Enter in the search text", [this] { QTest::keyClick(wordSearch(), Qt::Key_Return); }},
        {"F3", [this] { QTest::keyClick(wordSearch(), Qt::Key_F3); }},
        {"the Localizar button", [this] { QTest::mouseClick(button("B_Localiza"), Qt::LeftButton); }},
    };
    showWordSearch();
    for (const auto& [how, start] : starts) {
        SCOPED_TRACE(how);
        // In the first round this takes the current row away from 0, so finding row 0 afterwards
        // is the search's doing and not the starting state.
        grid()->setCurrentIndex(grid()->model()->index(4, 1));
        wordSearch()->setFocus();
        wordSearch()->setText(QStringLiteral("bovino"));
        start();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(codes(), (QList<qint64>{10, 20}));
        EXPECT_EQ(grid()->currentIndex().row(), 0);
        // The dataset's record number counts from 0 and has to stay in step with the grid's
        // current row, as the chosen value is taken from the dialog's current row.
        EXPECT_EQ(dialog.dataset()->recNo(), 0);
        EXPECT_EQ(QApplication::focusWidget(), wordSearch()) << "the search stops silently";
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SingleLookup, ASearchStartedWithEnterThatFindsNothingLeavesTheFocusOnTheEmptyGrid) {
    showWordSearch();
    search(QStringLiteral("xyz"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid());
    // Zero rows and no rows at all are two cases: with an empty dataset the value is null, while
    // after a failed statement, when there is no dataset, chosenValue throws.
    EXPECT_TRUE(dialog.chosenValue(1).isNull()) << "accepting an empty list chooses nothing";
}

// The searches and sorts alternate so that each must find its own line among those already there.
// The second search replaces the first condition, the click on column 1 replaces the order by
// column 0, and neither may drop the other's line.
TEST_F(SingleLookup, RepeatedSearchesAndSortsReplaceTheirLinesAndKeepEachOther) {
    showWordSearch();
    search(QStringLiteral("bovino"));
    search(QStringLiteral("o"));
    // Row 3 is made current so that the return to row 0 can be seen after the sorts.
    grid()->setCurrentIndex(grid()->model()->index(3, 1));
    clickTitle(grid(), 0);
    clickTitle(grid(), 1);
    EXPECT_EQ(grid()->currentIndex().row(), 0) << "a sort returns to the first row";
    EXPECT_EQ(dialog.sqlLines(), frame({kWhereMarker, kCondition, kOrderByMarker, QStringLiteral(R"(ORDER BY "Descrição")")}));
    EXPECT_EQ(codes(), (QList<qint64>{60, 20, 30, 80, 40, 10})) << "sorted by name, the search still in force";

    clickTitle(grid(), 1);  // no toggle: ascending again
    search(QStringLiteral("bovino"));
    EXPECT_EQ(dialog.sqlLines(), frame({kWhereMarker, kCondition, kOrderByMarker, QStringLiteral(R"(ORDER BY "Descrição")")}));
    // By code these two rows would come as 10, 20; 20 before 10 shows that the order by name is
    // still there after the new search.
    EXPECT_EQ(codes(), (QList<qint64>{20, 10})) << "the search keeps the sort";
    EXPECT_TRUE(messages.empty());
}

// The order field is trimmed and then quoted: "  Descrição " gives ORDER BY "Descrição", and row
// 60 comes first. An empty field leaves nothing under the marker, so the statement's own order
// shows and row 10 comes first. The second prepare also proves that the earlier order does not
// linger.
TEST_F(SingleLookup, AnOrderFieldSortsFromTheStart) {
    dialog.prepare(kStatement, 2, 3, pgSingle, QStringLiteral("  Descrição "));
    EXPECT_EQ(dialog.sqlLines(), frame({kWhereMarker, kOrderByMarker, QStringLiteral(R"(ORDER BY "Descrição")")}));
    EXPECT_EQ(codes().first(), 60);
    dialog.prepare(kStatement, 2, 3, pgSingle, QString());
    EXPECT_EQ(dialog.sqlLines(), frame({kWhereMarker, kOrderByMarker}));
    EXPECT_EQ(codes().first(), 10);
}

// Two ways of counting meet here: rowidColumn is a grid column from 0, while the two fields count
// from 1 as the callers of Open do.
struct RowidCase {
    const char* sql;
    int rowidColumn;   // 0-based
    int defaultField;  // 1-based, the ROWID column counted: "Descrição"
    int codeField;     // 1-based, the ROWID column counted: "Código"
    QStringList listed;
};

// In the first case field 3 means "Descrição" although the list holds just two names, so field
// numbers must be turned into list positions with the hidden column taken out. In the second,
// field 3 is the second name listed. The alias "RowId" shows that the column is recognised
// whatever its letter case.
TEST_F(SingleLookup, ARowidColumnIsHiddenAndLeftOutOfTheColumnListButStillCounts) {
    const RowidCase cases[]{
        {R"(SELECT ROWID, "Código", "Descrição" FROM FAMILIA ORDER BY "Código")", 0, 3, 2,
         {QStringLiteral("Código"), QStringLiteral("Descrição")}},
        {R"(SELECT "Descrição", ROWID AS "RowId", "Código" FROM FAMILIA ORDER BY "Código")", 1, 1, 3,
         {QStringLiteral("Descrição"), QStringLiteral("Código")}},
    };
    for (const RowidCase& c : cases) {
        SCOPED_TRACE(c.sql);
        // The steps run inside the Open call of the same round, while c still refers to the
        // current case.
        whenShown(dialog, [&] {
            QStringList listed;
            for (int i = 0; i < columns()->count(); ++i) listed.append(columns()->itemText(i));
            EXPECT_EQ(listed, c.listed);
            EXPECT_EQ(columns()->currentText(), QStringLiteral("Descrição"));
            for (int column = 0; column < 3; ++column) EXPECT_EQ(grid()->isColumnHidden(column), column == c.rowidColumn);
            QTest::keyClicks(wordSearch(), QStringLiteral("cupim"));
            QTest::keyClick(wordSearch(), Qt::Key_Return);
        });
        // The search text outlives Open, so the second round would otherwise begin with "cupim"
        // still in the field.
        wordSearch()->clear();
        EXPECT_EQ(dialog.Open(QString::fromUtf8(c.sql), c.codeField, c.defaultField, 3, pgWordSearch, QString()).toLongLong(), 50);
    }
    EXPECT_TRUE(messages.empty());
}

// The two styles start from the same rows and get the same key. In pgSingle the frame keeps its
// bare markers and the row without a name stays; in pgWordSearch the condition is added and that
// row drops out, because LIKE does not match a null even with %%.
TEST_F(SingleLookup, F3SearchesInWordSearchStyleOnlyAndAnEmptyContendoMatchesEveryNamedRow) {
    struct Case {
        pgStyle style;
        bool searches;
    };
    for (const Case c : {Case{pgSingle, false}, Case{pgWordSearch, true}}) {
        SCOPED_TRACE(c.style);
        wordSearch()->clear();
        dialog.prepare(kStatement, 2, 3, c.style, QString());
        showActive(dialog);
        EXPECT_EQ(child<QFrame>(dialog, "Panel1")->isVisible(), c.searches);
        EXPECT_EQ(button("B_Localiza")->isVisible(), c.searches);
        // The cast gives both branches a common type; a line edit pointer and a table view pointer
        // have none of their own.
        EXPECT_EQ(QApplication::focusWidget(), c.searches ? static_cast<QWidget*>(wordSearch()) : grid());
        // The button is off while the text is empty, yet F3 below still searches: the key does not
        // depend on the button's state.
        EXPECT_FALSE(button("B_Localiza")->isEnabled());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        EXPECT_TRUE(dialog.isVisible());
        if (c.searches) {
            EXPECT_EQ(dialog.sqlLines(), frame({kWhereMarker, kCondition, kOrderByMarker}));
            // "Contendo" puts a % on each side of the text, and with no text between them two
            // remain.
            EXPECT_EQ(dialog.dataSource().searchValue(), QStringLiteral("%%"));
            EXPECT_EQ(grid()->model()->rowCount(), kNamedFamilies);
        } else {
            EXPECT_EQ(dialog.sqlLines(), frame({kWhereMarker, kOrderByMarker}));
            EXPECT_EQ(grid()->model()->rowCount(), kNamedFamilies + 1);
        }
        dialog.hide();
        // Open would have released the rows at its end. The prepare and show path has no such end,
        // so the rows are let go here before the next style is prepared.
        dialog.release();
    }
    EXPECT_TRUE(messages.empty());
}

// "miúdos" goes out as %MIúDOS% and finds nothing, because the dialog leaves ú alone; typed as
// "MIÚDOS" it finds row 30. With the third option neither side is changed, so "bovino" misses the
// rows that "Bovino" finds.
TEST_F(SingleLookup, TheCaseOptionsTurnOnlyTheLettersAToZOfTheSearchText) {
    struct Case {
        const char* option;
        const char* typed;
        const char* line;
        QList<qint64> found;
    };
    const Case cases[]{
        {"RadioMaiuscula", "traseiro", R"(WHERE Upper("Descrição") LIKE :VALOR_PESQUISA)", {10}},
        {"RadioMaiuscula", "miúdos", R"(WHERE Upper("Descrição") LIKE :VALOR_PESQUISA)", {}},
        {"RadioMaiuscula", "MIÚDOS", R"(WHERE Upper("Descrição") LIKE :VALOR_PESQUISA)", {30}},
        {"RadioMinuscula", "BOVINO", R"(WHERE Lower("Descrição") LIKE :VALOR_PESQUISA)", {10, 20}},
        {"RadioMinuscula", "AÇÃO", R"(WHERE Lower("Descrição") LIKE :VALOR_PESQUISA)", {}},
        {"RadioIdentico", "bovino", R"(WHERE "Descrição" LIKE :VALOR_PESQUISA)", {}},
        {"RadioIdentico", "Bovino", R"(WHERE "Descrição" LIKE :VALOR_PESQUISA)", {10, 20}},
    };
    showWordSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.typed);
        // The round before may have found one row and closed the dialog, so it is shown again with
        // its frame and chosen options kept.
        if (!dialog.isVisible()) showActive(dialog);
        // An Accepted left from an earlier round would pass for this round's result, so it is
        // cleared before the search.
        dialog.setResult(0);
        QTest::mouseClick(child<QRadioButton>(dialog, c.option), Qt::LeftButton);
        search(QString::fromUtf8(c.typed));
        // Entries 0 to 2 are the frame and 3 is the WHERE marker, which puts the condition at 4.
        EXPECT_EQ(dialog.sqlLines().at(4), QString::fromUtf8(c.line));
        EXPECT_EQ(codes(), c.found);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.found.size() == 1) << "one row found is accepted at once";
    }
    EXPECT_TRUE(messages.empty());
}

// For each text the condition line has to stay the same, letter for letter, and the text has to
// turn up in the bound value alone. A lone % becomes %%%, a valid pattern, and the 5000 letters go
// the same way as a single quote mark.
TEST_F(SingleLookup, TypedTextNeverBecomesStatementText) {
    const QString typed[]{QStringLiteral("'"),
                          QStringLiteral("%"),
                          QStringLiteral("_"),
                          QStringLiteral("\""),
                          QStringLiteral("'; DROP TABLE FAMILIA; --"),
                          QStringLiteral("\") OR 1=1 --"),
                          QString(5000, QLatin1Char('x'))};
    showWordSearch();
    for (const QString& text : typed) {
        SCOPED_TRACE(text.left(30).toStdString());
        if (!dialog.isVisible()) showActive(dialog);
        search(text);
        EXPECT_TRUE(messages.empty());
        ASSERT_NE(dialog.dataset(), nullptr) << "the statement ran";
        EXPECT_EQ(dialog.sqlLines().at(4), kCondition);
        // Plain toUpper can stand in for the dialog's own A to Z rule because these samples hold
        // no accented letters.
        EXPECT_EQ(dialog.dataSource().searchValue(), QLatin1Char('%') + text.toUpper() + QLatin1Char('%'));
    }
}

TEST_F(SingleLookup, ColumnNamesAreQuotedInSearchesAndSorts) {
    // Oracle names hold no double quote; anything else goes, and reaches the statement quoted.
    const QString sql = QStringLiteral(R"sql(SELECT "Código", "Descrição" AS "Nome (popular) d'água" FROM FAMILIA)sql");
    // The alias is the name the outer SELECT sees, so the dialog has to search and sort by it and
    // not by the column underneath. Its blank, brackets and apostrophe are legal only inside the
    // double quotes.
    showWordSearch(sql);
    ASSERT_EQ(columns()->currentText(), QStringLiteral("Nome (popular) d'água"));
    search(QStringLiteral("bovino"));
    clickTitle(grid(), 1);
    EXPECT_EQ(dialog.sqlLines().at(4), QStringLiteral(R"sql(WHERE Upper("Nome (popular) d'água") LIKE :VALOR_PESQUISA)sql"));
    EXPECT_EQ(dialog.sqlLines().last(), QStringLiteral(R"sql(ORDER BY "Nome (popular) d'água")sql"));
    EXPECT_EQ(codes(), (QList<qint64>{20, 10}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SingleLookup, CancelEscAndTheCloseBoxReturnNull) {
    const std::vector<std::pair<const char*, std::function<void()>>> cancels{
        {"Cancela button", [this] { QTest::mouseClick(button("B_Cancela"), Qt::LeftButton); }},
        {"Esc in the search text", [this] { QTest::keyClick(wordSearch(), Qt::Key_Escape); }},
        {"Esc on the grid", [this] {
             grid()->setFocus();
             QTest::keyClick(grid(), Qt::Key_Escape);
         }},
        {"close box", [this] { dialog.close(); }},
    };
    for (const auto& [how, cancel] : cancels) {
        SCOPED_TRACE(how);
        // The init-capture copies the step into the lambda; a structured binding cannot be
        // captured directly in C++17.
        whenShown(dialog, [this, cancel = cancel] {
            // A row is made current first, so the null that comes back is due to cancelling and
            // not to the lack of a row.
            grid()->setCurrentIndex(grid()->model()->index(2, 1));
            cancel();
        });
        const QVariant code = open();
        EXPECT_TRUE(code.isNull());
        // A database null could come back as a null of some type. An invalid QVariant is stricter:
        // it carries no value or type at all.
        EXPECT_FALSE(code.isValid());
    }
}

// The codes run 10, 20, 30, 40 from row 0. Two Downs from the first row reach row 2 and give 30,
// row 1 gives 20, and the double click on row 3 gives 40 without any earlier selection. The
// keyboard case relies on Open starting on row 0.
TEST_F(SingleLookup, EnterOnTheGridOKAndADoubleClickAcceptTheCurrentRow) {
    const std::vector<std::tuple<const char*, std::function<void()>, qint64>> accepts{
        {"Enter on the grid",
         [this] {
             grid()->setFocus();
             QTest::keyClick(grid(), Qt::Key_Down);
             QTest::keyClick(grid(), Qt::Key_Down);
             QTest::keyClick(grid(), Qt::Key_Return);
         },
         30},
        {"OK button",
         [this] {
             grid()->setCurrentIndex(grid()->model()->index(1, 1));
             QTest::mouseClick(button("B_OK"), Qt::LeftButton);
         },
         20},
        {"double click", [this] { doubleClickCell(grid(), 3, 1); }, 40},
    };
    for (const auto& [how, accept, expected] : accepts) {
        SCOPED_TRACE(how);
        whenShown(dialog, accept);
        EXPECT_EQ(open().toLongLong(), expected);
    }
    EXPECT_TRUE(messages.empty());
}

// The expected codes differ because of the line that stays. After the failed sort, the order by
// name is already in the frame, so the later search gives 20, 10; after the failed search there is
// no order line, and it gives 10, 20.
TEST_F(SingleLookup, AFailedSearchOrSortShowsTheDatabaseMessageAndLeavesTheDialogUsable) {
    // The failed step's line stays: a later search runs with it.
    const std::vector<std::tuple<const char*, std::function<void()>, QList<qint64>>> failures{
        {"search", [this] { search(QStringLiteral("bovino")); }, {10, 20}},
        {"sort", [this] { clickTitle(grid(), 1); }, {20, 10}},
    };
    for (const auto& [what, fail, found] : failures) {
        SCOPED_TRACE(what);
        // Preparing again resets the frame, so the second round does not inherit the condition of
        // the first. It needs an open connection, which the end of each round restores.
        showWordSearch();
        messages.clear();
        // Closing the connection after the rows are loaded leaves the dialog filled but makes its
        // next statement fail.
        connection_.close();
        fail();
        // The size is asserted, not just expected, because front() on an empty list is undefined.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().first, r14::ui::MessageKind::Error);
        EXPECT_FALSE(messages.front().second.isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is restored";
        EXPECT_EQ(dialog.dataset(), nullptr);
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_THROW(dialog.chosenValue(1), std::runtime_error);

        connection_.open();
        search(QStringLiteral("bovino"));
        EXPECT_EQ(codes(), found);
        // Still one message: the retry succeeded without adding another.
        EXPECT_EQ(messages.size(), 1u);
    }
}

// The failed search leaves the dialog open with no dataset, and OK still closes it. Open then has
// no row to read from, so it throws instead of returning null, which a caller would take for a
// cancel.
TEST_F(SingleLookup, AcceptingAfterAFailedSearchIsAnErrorOutOfOpen) {
    whenShown(dialog, [this] {
        connection_.close();
        search(QStringLiteral("bovino"));
        QTest::mouseClick(button("B_OK"), Qt::LeftButton);
    });
    // EXPECT_THROW would check the type alone; catching by hand lets the text be compared too.
    try {
        dialog.Open(kStatement, 1, 2, 3, pgWordSearch, QString());
        ADD_FAILURE() << "Open returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Não há linha a escolher: a última busca ou ordenação da pesquisa falhou.");
    }
    EXPECT_EQ(messages.size(), 1u) << "the failed search's own message";
    EXPECT_EQ(dialog.dataset(), nullptr);
    // The connection goes back to the state in which the test received it.
    connection_.open();
}

// A failure of the first statement goes to the caller as an exception, with no message shown,
// whereas a failure after the window is up is shown as a message and keeps the dialog open. The
// guard is held in a named variable so that it lasts through the Open call.
TEST_F(SingleLookup, AStatementThatFailsReachesTheCallerBeforeTheWindowShows) {
    const auto guard = expectClosedAtOnce(dialog);
    EXPECT_THROW(open(QStringLiteral("SELECT NADA FROM LUGAR_NENHUM")), r14::db::DatabaseError);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SingleLookup, AResultFieldOutsideTheColumnsIsTheCallersError) {
    whenShown(dialog, [this] { QTest::mouseClick(button("B_OK"), Qt::LeftButton); });
    // The result field counts from 1 and kStatement selects three columns, so 4 is the first
    // number past the end. The rows must be released on this way out as well.
    EXPECT_THROW(dialog.Open(kStatement, 4, 2, 3, pgWordSearch, QString()), std::out_of_range);
    EXPECT_EQ(dialog.dataset(), nullptr);
}

// The button follows the text at each edit, so deleting the last letter turns it off again. The
// second half types, hides and prepares anew: prepare does not clear the text, and the selection
// means the next key typed replaces it.
TEST_F(SingleLookup, TheSearchButtonIsEnabledExactlyWhenThereIsSearchText) {
    showWordSearch();
    EXPECT_FALSE(button("B_Localiza")->isEnabled());
    QTest::keyClicks(wordSearch(), QStringLiteral("bo"));
    EXPECT_TRUE(button("B_Localiza")->isEnabled());
    QTest::keyClick(wordSearch(), Qt::Key_Backspace);
    QTest::keyClick(wordSearch(), Qt::Key_Backspace);
    EXPECT_FALSE(button("B_Localiza")->isEnabled());

    // A text left from an earlier call keeps the button enabled and is shown selected.
    QTest::keyClicks(wordSearch(), QStringLiteral("bo"));
    dialog.hide();
    showWordSearch();
    EXPECT_TRUE(button("B_Localiza")->isEnabled());
    EXPECT_EQ(wordSearch()->selectedText(), QStringLiteral("bo"));
}

TEST_F(SingleLookup, ContextMenusPopUpOverTheFormTheGridAndTheSearchText) {
    showWordSearch();
    const std::pair<QWidget*, const char*> owners[]{
        {&dialog, "PopupMenu1"},
        {grid()->viewport(), "PopupMenu1"},
        {wordSearch(), "PopupMenu2"},
    };
    for (const auto& [owner, menuName] : owners) {
        SCOPED_TRACE(menuName);
        auto* menu = child<QMenu>(dialog, menuName);
        const QPoint at(5, 5);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, owner->mapToGlobal(at));
        QApplication::sendEvent(owner, &request);
        // The menu is checked right after the event returns. That works because the menu pops up
        // without waiting; one that ran its own loop would hold up sendEvent until it was closed.
        EXPECT_TRUE(menu->isVisible());
        // An open popup takes the input meant for other widgets, so it is closed before the next
        // owner is tried.
        menu->hide();
    }
}

TEST_F(SingleLookup, ComponentsCarryTheirNamesCaptionsAndShortcuts) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("F_PesquisaGlobal7"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
    const std::pair<const char*, const char*> captions[]{
        {"B_OK", "&OK"}, {"B_Cancela", "&Cancela"}, {"B_Localiza", "&Localizar"},
        {"RadioMaiuscula", "&Maiúsculas"}, {"RadioMinuscula", "Mi&núsculas"}, {"RadioIdentico", "&Idêntico"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(child<QAbstractButton>(dialog, name)->text(), QString::fromUtf8(caption)) << name;
    EXPECT_EQ(button("B_Localiza")->toolTip(), QStringLiteral("Localiza um registro"));
    EXPECT_TRUE(child<QRadioButton>(dialog, "RadioMaiuscula")->isChecked());
    // The order is part of the contract, not just the words: callers choose the comparison by its
    // position from 1, and the 3 passed in these tests means "Contendo".
    const QStringList comparisons{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                  QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    auto* operators = child<QComboBox>(dialog, "ComboBox2");
    ASSERT_EQ(operators->count(), comparisons.size());
    for (int i = 0; i < comparisons.size(); ++i) EXPECT_EQ(operators->itemText(i), comparisons.at(i));
    EXPECT_FALSE(operators->isEditable());
    EXPECT_FALSE(columns()->isEditable());

    // OK1 and Localizar1 carry the same key, so what Enter does depends on the focus: it accepts
    // on the grid and searches in the text. Key_Enter is the keypad key in Qt; the tests above
    // press Key_Return, which has a separate code.
    const std::tuple<const char*, const char*, QKeySequence> items[]{
        {"Pesquisar1", "&Localizar", QKeySequence(Qt::Key_F3)},
        {"OK1", "OK", QKeySequence(Qt::Key_Enter)},
        {"Cancela1", "Cancela", QKeySequence(Qt::Key_Escape)},
        {"Localizar1", "Localizar", QKeySequence(Qt::Key_Enter)},
    };
    for (const auto& [name, caption, key] : items) {
        auto* item = dialog.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->text(), QString::fromUtf8(caption));
        EXPECT_EQ(item->shortcut(), key);
    }
    auto* formMenu = child<QMenu>(dialog, "PopupMenu1");
    EXPECT_EQ(formMenu->actions().size(), 4) << "Localizar, a separator, OK, Cancela";
    EXPECT_TRUE(formMenu->actions().at(1)->isSeparator());
    // The results are dropped here: these calls are made just to look the three components up by
    // type and name.
    child<QMenu>(dialog, "PopupMenu2");
    child<QWidget>(dialog, "Panel_ToolBar");
    child<QWidget>(dialog, "ToolBar2");
}

}  // namespace
