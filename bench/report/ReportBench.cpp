// The engine over a report of the shape of R14: five nested groups (GRUPO, DATA_SAIDA new page per
// value, SEQUENCIAL_PEDIDO, NOTA_SAIDA, CODIGO_PRODUTO), a framed detail line of ten columns with
// a stretching "Conforme Para" memo, and a count and a weight total in every group footer and in
// the summary. Rows are generated. Run with QT_QPA_PLATFORM=offscreen.
//
// Counters: pages made, milliseconds until the first page was finished, the page model's own
// memory and the process's peak resident memory so far (getrusage), in megabytes. The dataset of
// 180,000 rows alone takes about 100 MB of that peak.

#include <benchmark/benchmark.h>

#include "platform/report/MemoryTuning.h"
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/report/Generator.h"
#include "platform/report/PdfDevice.h"

using namespace r14::report;

namespace {

// The kernel keeps this figure as a high-water mark that never falls, so a benchmark that runs
// after a bigger one reports at least the bigger one's peak. For the figure of one case, run it in
// a process of its own.
double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The order is a contract with makeRows, which adds its values by position: one add call per name
// for each row, in this order. A column added or moved here needs the same change there.
const char* const kColumns[] = {"GRUPO",      "DATA_SAIDA", "SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "NOTA_SAIDA",        "CLIENTE",
                                "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "RASTREABILIDADE", "CAMARA", "LOTE", "SEQUENCIA_ABATE",
                                "BANDA",      "NUMERO_DIA", "PESO",              "CODIGO_SIF",    "HORARIO_EXPEDICAO", "HABILITACAO",
                                "STATUS",     "LINHA_PRODUCAO", "SIF",            "USUARIO"};

// Every value comes from the row index, not from chance, so repeated runs measure the same data,
// and rows of the same group lie next to one another. With 6,000 rows a family has 2,000 pieces:
// one day, 5 orders, 10 invoices and 40 product groups. With 180,000 it has 60,000 pieces over 30
// days.
std::unique_ptr<r14::db::Dataset> makeRows(int count) {
    std::vector<QString> names;
    for (const char* name : kColumns) names.emplace_back(QString::fromLatin1(name));
    std::vector<r14::db::DriverColumnType> types(names.size());
    // Index 1 is the place of DATA_SAIDA in kColumns; the other columns keep the default driver
    // type.
    types[1].type = r14::db::DriverType::DateTime;
    r14::db::Dataset::Builder builder(names, types);
    const char* families[] = {"TRASEIRO", "DIANTEIRO", "PONTA DE AGULHA"};
    // The third text is far wider than the 47 mm status column, so one row in four makes the memo
    // wrap and the detail line grow.
    const char* statuses[] = {"UE", "UE, Chile", "Chile, Rússia, China, Arábia Saudita, Egito, Hong Kong, Irã, Israel", "China"};
    const int perFamily = count / 3;
    const double firstDay = r14::db::toDays(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    for (int i = 0; i < count; ++i) {
        // Rows left over by the division by three go to the last family: of 10 rows, perFamily is
        // 3 and row 9 gives 9 / 3 = 3, cut to 2. The inner max prevents a division by zero when
        // there are fewer than three rows.
        const int family = std::min(2, i / std::max(1, perFamily));
        const int inFamily = i - family * perFamily;
        const int day = inFamily / 2000;          // 2,000 pieces a shipping day
        const int order = inFamily / 400;         // 400 pieces an order
        const int invoice = inFamily / 200;       // two invoices an order
        const int product = inFamily / 50;        // 50 pieces of a product on an invoice
        builder.addText(families[family]);
        // The day restarts at 0 in each family, so the families cover the same dates. With 6,000
        // rows every piece falls on 1 March 2024, and the date does not change where the family
        // does.
        builder.addDateTime(firstDay + day);
        // The order count restarts in each family too; the offset keeps the keys apart. At 180,000
        // rows a family's orders run from 0 to 149, far below the step of 100,000.
        builder.addInteger(family * 100000 + order);
        builder.addInteger(500000 + family * 10000 + order);
        builder.addInteger(900000 + family * 10000 + invoice);
        builder.addText(("CLIENTE " + std::to_string(order % 37)).c_str());
        // An invoice has four products, and the codes cycle through P1000 to P1011. Invoice 0 of a
        // family gets P1000 to P1003, invoice 1 gets P1004 to P1007, and invoice 3 starts over, so
        // neighbouring invoices in a family share no code.
        builder.addText(("P" + std::to_string(1000 + product % 12)).c_str());
        builder.addText(("QUARTO " + std::string(families[family]) + " " + std::to_string(product % 12)).c_str());
        builder.addText("BR-RASTREIO");
        builder.addInteger(1 + i % 9);
        builder.addInteger(20240 + i / 700);
        builder.addInteger(1 + i % 640);
        builder.addText(i % 2 ? "D" : "E");
        builder.addText(("1050000" + std::to_string(10000000 + i)).c_str());
        // 37 and 1000 have no common factor, so the weights pass through 1,000 different values
        // between 48.50 and 98.45 before they repeat. Row 1 gives 48.5 + 37 / 20 = 50.35.
        builder.addReal(48.5 + (i * 37 % 1000) / 20.0);
        builder.addText("SIF 1234");
        builder.addText("14:35:00");
        builder.addText(i % 3 ? "SIM" : "NÃO");
        builder.addText(statuses[i % 4]);
        builder.addText("LINHA 1 - BOVINOS");
        builder.addText("SIF 1234 - FRIGORÍFICO");
        builder.addText("OPERADOR");
    }
    return builder.finish();
}

// The prefix goes into each object's name, so the copies of this line in different bands are named
// apart. With a null reset neither total is tied to a group, which is how the summary gets totals
// of the whole report.
void footerTotals(Band& band, const QString& prefix, const QString& caption, const Group* reset) {
    band.setHeightMm(4.5);
    auto& frame = band.add<Shape>(QStringLiteral("pprec%1").arg(prefix));
    frame.setBoxMm(0, 0, 197.3, 4.5);
    auto& label = band.add<Label>(QStringLiteral("pplblTotal%1").arg(prefix), caption);
    label.setFont("Arial", 9, true);
    label.setAlignment(HAlign::Right);
    label.setBoxMm(0, 0.5, 22.5, 3.8);
    // Both references are used again after further add calls on the same band, so this relies on
    // the band keeping its objects at fixed addresses.
    auto& count = band.add<CalcValue>(QStringLiteral("ppcalcConta%1").arg(prefix), CalcValue::Count, "SEQUENCIA_ABATE");
    auto& weight = band.add<CalcValue>(QStringLiteral("ppcalccama%1Peso").arg(prefix), CalcValue::Sum, "PESO");
    if (reset) {
        count.resetOn(*reset);
        weight.resetOn(*reset);
    }
    count.setFont("Arial", 9, true);
    count.setBoxMm(24.6, 0.5, 16.1, 3.8);
    band.add<Label>(QStringLiteral("pplblPecas%1").arg(prefix), "Peças").setBoxMm(41.8, 0.5, 10, 3.8);
    weight.setFont("Arial", 9, true);
    weight.setNumberFormat(NumberFormat::weight());
    // Lines up with the PESO value of the detail line, whose box starts at 84.015 mm and is 17.4
    // mm wide. If the column widths in makeReport change, this has to move with them.
    weight.setBoxMm(84.0, 0.5, 17.4, 3.8);
    band.add<Label>(QStringLiteral("pplblcama%1Peso").arg(prefix), "kg").setBoxMm(101.95, 0.5, 6, 3.8);
}

// A report of the shape of R14 over `rows`.
std::unique_ptr<Report> makeReport(const r14::db::Dataset& rows) {
    auto report = std::make_unique<Report>("ppRelatorio");
    report->pipeline().setName("ppBDEPipeline1");
    // Passed as a pointer, so the rows have to outlive the report.
    report->pipeline().setDataset(&rows);

    Band& header = report->pageHeader();
    header.setHeightMm(50.01);
    header.setHeightMode(Band::HeightMode::FollowsContent);
    auto& title = header.add<Label>("ppLabel1", "Mapeamento Expedição Quartos");
    title.setFont("Arial", 14, true);
    title.setAlignment(HAlign::Right);
    title.setBoxMm(100, 11.6, 94.7, 6);
    header.add<Shape>("ppShapeFiltro").setBoxMm(0, 17.2, 197.3, 32.2);
    const char* captions[] = {"Linha Produção:", "Família:", "Habilitação:", "Romaneio:", "Pedido:"};
    for (int i = 0; i < 5; ++i) {
        auto& caption = header.add<Label>(QStringLiteral("ppLabelFiltro%1").arg(i), QString::fromUtf8(captions[i]));
        caption.setFont("Arial", 8, true);
        caption.setAlignment(HAlign::Right);
        caption.setBoxMm(5, 19.6 + i * 4.4, 29.5, 3.4);
    }
    header.add<DataField>("ppDBText6", "LINHA_PRODUCAO").setBoxMm(36, 19.6, 106.4, 3.4);
    auto& sif = header.add<DataField>("ppDBText21", "SIF");
    sif.setFont("Arial", 8, false, true);
    sif.setAlignment(HAlign::Right);
    sif.setAutoSize(true);
    sif.setBoxMm(120, 36.2, 64.4, 3.4);

    Band& footer = report->pageFooter();
    footer.setHeightMm(3.7);
    footer.add<Line>("ppLineRodape", Line::Top).setBoxMm(0, 0, 197.3, 1);
    footer.add<Label>("ppLabel2", "CALVETRA Software").setBoxMm(0, 0.3, 40, 3.4);
    footer.add<DataField>("ppDBText4", "USUARIO").setBoxMm(66, 0.3, 45, 3.4);
    footer.add<SystemVariable>("ppSystemVariable1", SystemVariable::PrintDateTime).setBoxMm(149, 0.3, 22, 3.4);
    auto& page = footer.add<SystemVariable>("ppSystemVariable3", SystemVariable::PageOfTotal);
    page.setCaption("Página ");
    page.setAlignment(HAlign::Right);
    page.setBoxMm(160, 0.3, 27.6, 3.4);

    // Groups are added from the outermost to the innermost; the numbers in their names do not
    // follow the nesting.
    Group& family = report->addGroup("ppGroup5", "GRUPO");
    family.setKeepTogether(true);
    family.header().setHeightMm(5.03);
    family.header().add<DataField>("ppDBText1", "GRUPO").setBoxMm(2.1, 0.5, 180.2, 4);
    footerTotals(family.footer(), "Familia", "Total Família", &family);

    Group& date = report->addGroup("ppGroup2", "DATA_SAIDA");
    date.setStartsNewPage(true);
    date.header().setHeightMm(8.73);
    date.header().add<DataField>("ppDBText2", "DATA_SAIDA").setBoxMm(30.2, 0.3, 40, 4);
    date.header().add<DataField>("ppDBText3", "RASTREABILIDADE").setBoxMm(30.2, 4.5, 40, 4);
    footerTotals(date.footer(), "Data", "Total Data", &date);

    // The one group without totals: its header is hidden and its footer draws just a thin line.
    Group& order = report->addGroup("ppGroup1", "SEQUENCIAL_PEDIDO");
    order.header().setVisible(false);
    order.footer().setHeightMm(0.5);
    order.footer().add<Line>("ppLinePedido", Line::Top).setBoxMm(0, 0, 197.3, 0.27);

    Group& invoice = report->addGroup("ppGroup3", "NOTA_SAIDA");
    Band& invoiceHeader = invoice.header();
    invoiceHeader.setHeightMm(16.4);
    invoiceHeader.setHeightMode(Band::HeightMode::FollowsContent);
    auto& orderLine = invoiceHeader.add<Region>("ppRegion1");
    orderLine.setBoxMm(0, 0, 197.3, 7.61);
    auto& bar = orderLine.add<Shape>("ppShapePedido");
    bar.setBoxMm(0, 0, 197.3, 7.61);
    bar.setFill(QColor(239, 239, 239));
    bar.setPenWidth(0);
    orderLine.add<DataField>("ppDBText9", "NUMERO_PEDIDO").setBoxMm(15, 1.5, 30, 4);
    orderLine.add<DataField>("ppDBText10", "NOTA_SAIDA").setBoxMm(55, 1.5, 30, 4);
    orderLine.add<DataField>("ppDBText11", "CLIENTE").setBoxMm(97.7, 1.5, 99.2, 4);
    // Stays empty here; the column loop further down fills it, together with the detail line.
    auto& headings = invoiceHeader.add<Region>("ppRegion2");
    headings.setBoxMm(0, 6.79, 197.3, 9.09);
    footerTotals(invoice.footer(), "Nf", "Total NF", &invoice);

    Group& product = report->addGroup("ppGroup4", "CODIGO_PRODUTO");
    product.header().setHeightMm(4.76);
    product.header().add<Shape>("ppShapeProduto").setBoxMm(0, 0, 197.3, 4.76);
    product.header().add<DataField>("ppDBText12", "CODIGO_PRODUTO").setBoxMm(18.3, 0.4, 16.6, 4);
    product.header().add<DataField>("ppDBText13", "DESCRICAO_PRODUTO").setBoxMm(36.8, 0.4, 133.6, 4);
    footerTotals(product.footer(), "Produto", "Total Produto", &product);

    Band& detail = report->detail();
    detail.setHeightMm(3.44);
    detail.setHeightMode(Band::HeightMode::FollowsContent);
    // One entry describes a column for both the heading and the detail value, so the two share
    // their left edge and width and cannot drift apart.
    struct Column {
        const char* name;
        const char* field;
        const char* heading;
        double width;
    };
    const Column columns[] = {{"Camara", "CAMARA", "Câmara", 13.33},          {"Lote", "LOTE", "Lote", 8.36},
                              {"Sequencial", "SEQUENCIA_ABATE", "Sequêncial", 18.42}, {"Banda", "BANDA", "Banda", 11.24},
                              {"Sisbov", "NUMERO_DIA", "SISBOV", 33.19},      {"Peso", "PESO", "Peso (kg)", 18.99},
                              {"Sif", "CODIGO_SIF", "SIF", 8.10},             {"Expedicao", "HORARIO_EXPEDICAO", "Expedição", 21.69},
                              {"Habilitacao", "HABILITACAO", "Habilitação", 18.82}, {"ComformePara", "STATUS", "Conforme Para", 47.27}};
    double left = 0;
    for (const Column& column : columns) {
        auto& headingFrame = headings.add<Shape>(QStringLiteral("ppreclblcama%1").arg(column.name));
        headingFrame.setBoxMm(left, 0, column.width, 8.73);
        auto& heading = headings.add<Label>(QStringLiteral("pplblcama%1").arg(column.name), QString::fromUtf8(column.heading));
        heading.setFont("Arial", 9, true);
        heading.setAlignment(HAlign::Center);
        heading.setBoxMm(left + 0.795, 2.5, column.width - 1.59, 4);

        auto& frame = detail.add<Shape>(QStringLiteral("pprecdbtcama%1").arg(column.name));
        frame.setBoxMm(left, 0, column.width, 3.44);
        // When the memo makes the line taller than 3.44 mm, the other cells' frames have to grow
        // with it to keep the row closed.
        frame.setStretchWithParent(true);
        const QString valueName = QStringLiteral("ppdbtcama%1").arg(column.name);
        TextObject* value = nullptr;
        // Compares the characters; == on two plain const char pointers would compare addresses.
        if (QLatin1String(column.field) == QLatin1String("STATUS")) {
            auto& memo = detail.add<DataMemo>(valueName, column.field);
            memo.setStretch(true);
            memo.setWrapAtAnyCharacter(true);
            value = &memo;
        } else {
            auto& field = detail.add<DataField>(valueName, column.field);
            if (QLatin1String(column.field) == QLatin1String("PESO")) field.setNumberFormat(NumberFormat::weight());
            value = &field;
        }
        value->setFont("Arial", 8);
        value->setAlignment(HAlign::Center);
        value->setBoxMm(left + 0.795, 0.1, column.width - 1.59, 3.2);
        // Neighbouring frames overlap by 0.264 mm, so their borders fall on one line. The second
        // column starts at 13.33 - 0.264 = 13.066 mm, and the ten widths, 199.41 mm together, end
        // at about 197.03 mm, within the 197.3 mm of the full-width frames.
        left += column.width - 0.264;
    }

    Band& summary = report->summary();
    summary.setHeightMm(5.56);
    footerTotals(summary, "Total", "Total Geral", nullptr);
    return report;
}

// Members are initialised in the order declared and destroyed in reverse. data has to stay first,
// because report is built from it and points to it.
struct Fixture {
    explicit Fixture(int rows) : data(makeRows(rows)), report(makeReport(*data)) {}
    std::unique_ptr<r14::db::Dataset> data;
    std::unique_ptr<Report> report;
};

// Rows and layout are made before the loop and are not timed. Adding up the page memory and
// freeing the document happen inside it and are.
void paginate(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    int pages = 0;
    double firstPageMs = 0;
    double documentMb = 0;
    for (auto _ : state) {
        // A clock of its own, because the callback needs the time in the middle of an iteration.
        QElapsedTimer timer;
        timer.start();
        GenerateOptions options;
        options.pageFinished = [&](const PageDocument&, int index) {
            if (index == 0) firstPageMs = timer.nsecsElapsed() / 1e6;
        };
        PageDocument document;
        Generator(*fixture.report).generate(document, options);
        pages = document.pageCount();
        documentMb = 0;
        for (const Page& page : document.pages()) documentMb += page.memoryUse() / 1e6;
        benchmark::DoNotOptimize(document);
    }
    state.counters["pages"] = pages;
    state.counters["first_page_ms"] = firstPageMs;
    state.counters["document_mb"] = documentMb;
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The pages are generated before the loop, so the time is that of writePdf alone.
void writeToPdf(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    const PageDocument document = Generator(*fixture.report).generate();
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath("r14_report_bench.pdf");
    for (auto _ : state) writePdf(document, path);
    state.counters["pages"] = document.pageCount();
    state.counters["pdf_mb"] = QFileInfo(path).size() / 1e6;
    state.counters["peak_rss_mb"] = peakResidentMb();
    // Removed only after its size has been read. With the variable set the file stays, and as both
    // sizes write to the same path, the last run's PDF is the one left.
    if (!qEnvironmentVariableIsSet("R14_BENCH_KEEP_PDF")) QFile::remove(path);
}

}  // namespace

// Cases run in the order registered, so in a full run writeToPdf at 6,000 rows already reports a
// memory peak no lower than that of paginate at 180,000.
BENCHMARK(paginate)->Arg(6000)->Arg(180000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(writeToPdf)->Arg(6000)->Arg(180000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    r14::report::keepFreedMemoryForReuse();  // as r14-host does
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    // A value already set is kept; an unset or empty one becomes offscreen, which needs no
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // QApplication has already taken the options it knows out of argc and argv; the benchmark
    // library parses what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
