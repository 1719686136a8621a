// A slaughter period of several days on the embedded plant: the run's rows are the report
// statement's rows as it gives them in one piece, cell for cell and in its order, whatever the
// columns, the order break and the ordering.

#include <QCheckBox>
#include <QDateEdit>

#include "GeneratedPlantWindow.h"

namespace r14::test::window {
namespace {

TEST(LongPeriod, TheRunsRowsAreTheStatementsRowsInOnePiece) {
    application();
    GeneratedPlantWindow run(5, 30, 7);
    TF_RMapeamentoExpedicaoQuartosV8& window = run.window;
    window.cxDateEditDataAbate->setDate(QDate(2026, 11, 2));
    window.cxDateEditDataAbateFinal->setDate(QDate(2026, 11, 10));
    db::Connection& connection = run.plant.session().DBXConnection;

    for (const bool allColumns : {false, true}) {
        for (const int ordenacao : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (allColumns ? "all columns" : "few columns") << ", ordering " << ordenacao);
            for (QCheckBox* box : {window.ckbExibirCamara, window.ckbComformePara, window.ckbHorarioExpedicao,
                                   window.ckbPesoExpedicao, window.ckbQuebrarPorPedido})
                box->setChecked(allColumns);
            window.setOrdenacao(ordenacao);
            const reports::RunFilters filters = window.currentFilters();
            reports::QuarterShipmentRun alone(connection);
            alone.familyReference(filters.familia);
            ASSERT_TRUE(alone.fetch(filters));
            const db::Dataset& fetched = *alone.cds_Relatorio;
            const db::Dataset& whole = alone.Q_Relatorio.open();
            ASSERT_GT(whole.rowCount(), 500);
            ASSERT_EQ(fetched.rowCount(), whole.rowCount());
            ASSERT_EQ(fetched.fieldCount(), whole.fieldCount());
            for (int column = 0; column < whole.fieldCount(); ++column) {
                ASSERT_EQ(fetched.field(column).type, whole.field(column).type) << whole.field(column).name.toStdString();
                for (int row = 0; row < whole.rowCount(); ++row)
                    ASSERT_EQ(fetched.value(row, column), whole.value(row, column))
                        << whole.field(column).name.toStdString() << ", row " << row;
            }
        }
    }
    EXPECT_TRUE(run.messages.empty());
}

}  // namespace
}  // namespace r14::test::window
