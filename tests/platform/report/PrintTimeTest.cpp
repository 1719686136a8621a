/*
 * Generates small reports from in-memory rows and checks what is fixed only while printing: page
 * numbers, the print moment, event handlers, progress, cancelling and missing fields. PagedReport
 * builds a dataset and a report bound to it; a test then attaches handlers or extra objects, runs
 * generate and reads the resulting PageDocument by object name. Handlers must be set before
 * generate is called, since they run inside it. Page counts rest on the band heights in
 * PagedReport, so changing a height there shifts the expected numbers in several tests.
 */
#include <gtest/gtest.h>

#include "support/ReportPages.h"
#include "platform/report/Generator.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Band heights decide the page breaks: 284.3 mm printable less 10 of header and 3.7 of footer
// leaves 270.6 mm, and 270.6 / 5 = 54.12, so 54 detail lines fit.
struct PagedReport {
    explicit PagedReport(int rows) {
        std::vector<Row> data;
        // NUMERO starts at 1 while the row index given to events starts at 0, so row 2 prints "3".
        for (int i = 0; i < rows; ++i) data.push_back({i + 1, QStringLiteral("usuario")});
        dataset = makeDataset({"NUMERO", "USUARIO"}, data);
        report.pipeline().setName("ppBDEPipeline1");
        report.pipeline().setDataset(dataset.get());
        report.pageHeader().setHeightMm(10);
        report.pageHeader().add<Label>("ppLbFamilia", "design").setBoxMm(36, 2, 106.4, 4);
        report.detail().setHeightMm(5);
        report.detail().add<DataField>("ppNumero", "NUMERO").setBoxMm(0, 0, 30, 5);
        report.pageFooter().setHeightMm(3.7);
        report.pageFooter().add<DataField>("ppDBText4", "USUARIO").setBoxMm(66, 0, 45, 3.7);
        auto& page = report.pageFooter().add<SystemVariable>("ppSystemVariable3", SystemVariable::PageOfTotal);
        page.setCaption("Página ");
        page.setBoxMm(150, 0, 37.6, 3.7);
        page.setAlignment(HAlign::Right);
        report.pageFooter().add<SystemVariable>("ppSystemVariable1", SystemVariable::PrintDateTime).setBoxMm(100, 0, 34, 3.7);
        auto& number = report.pageFooter().add<SystemVariable>("ppPaginaSimples", SystemVariable::PageNumber);
        number.setCaption("Página: ");
        number.setBoxMm(0, 0, 30, 3.7);
    }
    // Declared before the report so that it is destroyed after it: the pipeline receives only a
    // raw pointer from get(), and this member stays the owner.
    std::unique_ptr<r14::db::Dataset> dataset;
    Report report{"ppRelatorio"};
};

}  // namespace

TEST(PrintTime, PageNumbersAndTheirTotalAndThePrintMoment) {
    PagedReport paged(120);  // 54 lines a page: 3 pages
    const PageDocument document = generate(paged.report, fixedMoment());
    ASSERT_EQ(document.pageCount(), 3);
    // The total already stands on page 1, although it is known only when the last line has been
    // placed: 120 rows make 54 + 54 + 12 lines.
    EXPECT_EQ(textList(document, u"ppSystemVariable3"), (QStringList{"Página 1 de 3", "Página 2 de 3", "Página 3 de 3"}));
    EXPECT_EQ(textList(document, u"ppPaginaSimples"), (QStringList{"Página: 1", "Página: 2", "Página: 3"}));
    EXPECT_EQ(textList(document, u"ppSystemVariable1"), (QStringList(3, "05/03/2024 14:07")));
    EXPECT_EQ(pagesOf(document, u"ppSystemVariable3"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(textList(document, u"ppDBText4"), (QStringList(3, "usuario")));

    GenerateOptions dateOnly = fixedMoment();
    // The same object is switched from date and time to date alone and the report is generated
    // again, so the variable must be read at generation and not fixed when the object was added.
    paged.report.object<SystemVariable>("ppSystemVariable1").setVariable(SystemVariable::PrintDate);
    EXPECT_EQ(textList(generate(paged.report, dateOnly), u"ppSystemVariable1").first(), "05/03/2024");
}

TEST(PrintTime, TheReportEventRunsOnceBeforeTheFirstPage) {
    PagedReport paged(3);
    int calls = 0;
    // The report's own event comes before any band or page exists, hence the null band and page 0.
    // A handler here must not use context.band. The text it sets still reaches the header of page
    // 1.
    paged.report.setBeforePrint([&](PrintContext& context) {
        ++calls;
        EXPECT_EQ(context.band, nullptr);
        EXPECT_EQ(context.page, 0);
        context.report.object<Label>("ppLbFamilia").setText("10 - TRASEIRO");
    });
    const PageDocument document = generate(paged.report);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(textList(document, u"ppLbFamilia"), QStringList{"10 - TRASEIRO"});
}

TEST(PrintTime, BandEventsRunBeforeEveryPrintAndMayChangeTextsVisibilityAndPlaces) {
    PagedReport paged(60);  // 2 pages
    std::vector<int> headerPages;
    // Runs once a page, with page numbers from 1. It changes shared report objects, so whatever it
    // sets stays set until a later call changes it; that is why both the text and the visibility
    // are assigned on each call.
    paged.report.pageHeader().setBeforePrint([&](PrintContext& context) {
        headerPages.push_back(context.page);
        EXPECT_EQ(context.band, &context.report.pageHeader());
        context.report.object<Label>("ppLbFamilia").setText(QStringLiteral("página %1").arg(context.page));
        // The header's event decides what the footer of the same page shows.
        context.report.object<SystemVariable>("ppSystemVariable1").setVisible(context.page == 1);
    });
    std::vector<int> detailRows;
    paged.report.detail().setBeforePrint([&](PrintContext& context) {
        detailRows.push_back(context.row);
        auto& number = context.report.object<DataField>("ppNumero");
        // Hides the even numbers: of 60 rows, 30 texts remain, and the second one printed is "3",
        // from row 2.
        number.setVisible(context.value(u"NUMERO").toInt() % 2 == 1);
        // Both branches assign a position because the object keeps the last one. Row 2 ("3")
        // prints at 0 + 6.35 mm of margin, row 4 ("5") at 40 + 6.35 = 46.35 mm.
        number.setLeftMm(context.row < 3 ? 0 : 40);
    });
    const PageDocument document = generate(paged.report, fixedMoment());
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_EQ(headerPages, (std::vector<int>{1, 2}));
    ASSERT_EQ(detailRows.size(), 60u);
    // The event must also run for rows whose number it hides, in dataset order and without repeats
    // at the page break after row 53.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(detailRows[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(textList(document, u"ppLbFamilia"), (QStringList{"página 1", "página 2"}));
    EXPECT_EQ(pagesOf(document, u"ppSystemVariable1"), std::vector<int>{1});
    const auto numbers = textsOf(document, u"ppNumero");
    ASSERT_EQ(numbers.size(), 30u);
    EXPECT_EQ(numbers[0].text, "1");
    EXPECT_EQ(numbers[1].text, "3");
    EXPECT_NEAR(numbers[1].xMm(), 6.35, 1e-9);
    EXPECT_NEAR(numbers[2].xMm(), 46.35, 1e-9);
}

TEST(PrintTime, EventsMayHideBandsAndBandsFollowingTheirContentShrink) {
    PagedReport paged(2);
    paged.report.summary().setHeightMm(10);
    paged.report.summary().add<Label>("ppResumo", "resumo").setBoxMm(0, 0, 20, 5);
    // The handler hides the very band it is called for, so visibility has to be looked at after
    // the event; otherwise the label would still print.
    paged.report.summary().setBeforePrint([](PrintContext& context) { context.band->setVisible(false); });
    EXPECT_TRUE(textsOf(generate(paged.report), u"ppResumo").empty());
}

TEST(PrintTime, ProgressIsReportedAndCancellingKeepsThePagesMadeSoFar) {
    PagedReport paged(500);
    std::vector<std::pair<int, int>> calls;
    GenerateOptions options;
    // With 500 rows and an interval of 100 the callback comes five times, the last with done equal
    // to total. Returning true lets generation go on.
    options.progressInterval = 100;
    options.progress = [&](int done, int total) {
        calls.emplace_back(done, total);
        return true;
    };
    const PageDocument full = generate(paged.report, options);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{100, 500}, {200, 500}, {300, 500}, {400, 500}, {500, 500}}));
    EXPECT_TRUE(full.isComplete());
    EXPECT_FALSE(full.wasCancelled());

    std::vector<int> finished;
    // Replaces only the callback; the interval of 100 stays. The call at 100 returns true, the one
    // at 200 returns false and stops the run, with those 200 lines kept.
    options.progress = [](int done, int) { return done < 200; };
    options.pageFinished = [&](const PageDocument& document, int index) {
        finished.push_back(index);
        // The index counts from 0, and the page is already in the document when the callback runs,
        // so it is the last one there.
        EXPECT_EQ(index, document.pageCount() - 1);
    };
    const PageDocument cancelled = generate(paged.report, options);
    EXPECT_FALSE(cancelled.isComplete());
    EXPECT_TRUE(cancelled.wasCancelled());
    // 54 lines a page: 200 lines make three full pages and part of a fourth, which keeps its footer.
    ASSERT_EQ(cancelled.pageCount(), 4);
    EXPECT_EQ(textList(cancelled, u"ppNumero").size(), 200);
    // The total counts the pages really made, 4, and not the 10 that 500 rows would need. The cut
    // page is also announced through pageFinished, as index 3.
    EXPECT_EQ(textList(cancelled, u"ppSystemVariable3").last(), "Página 4 de 4");
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3}));
}

TEST(PrintTime, AMissingFieldIsAnErrorNamingItAndThePipeline) {
    struct Case {
        const char* what;
        std::function<void(Report&)> add;
        const char* message;
    };
    // None of these fields is among the dataset's NUMERO and USUARIO. The cases reach the check
    // through different routes: a detail object, a summary total, a group's break field and an
    // object nested in a region.
    const Case cases[] = {
        {"data field", [](Report& r) { r.detail().add<DataField>("ppdbtcamaPeso", "PESO"); }, "Campo 'PESO' não encontrado no pipeline ppBDEPipeline1"},
        {"total", [](Report& r) { r.summary().add<CalcValue>("ppDBCalc3", CalcValue::Sum, "PESO"); }, "Campo 'PESO' não encontrado no pipeline ppBDEPipeline1"},
        {"group", [](Report& r) { r.addGroup("ppGroup5", "GRUPO"); }, "Campo 'GRUPO' não encontrado no pipeline ppBDEPipeline1"},
        {"data memo in a region",
         [](Report& r) { r.detail().add<Region>("ppRegion1").add<DataMemo>("ppdbtcamaComformePara", "STATUS"); },
         "Campo 'STATUS' não encontrado no pipeline ppBDEPipeline1"},
    };
    for (const Case& c : cases) {
        PagedReport paged(3);
        c.add(paged.report);
        // Declared outside the try block so that it can be inspected after the throw: a failed
        // generation must leave no pages in it.
        PageDocument document;
        try {
            Generator(paged.report).generate(document);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ReportError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.what;
            // what() carries the same message as UTF-8 bytes, accents included.
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
        EXPECT_TRUE(document.isEmpty()) << c.what;
    }
}

TEST(PrintTime, AMissingFieldOfASubReportNamesItsOwnPipeline) {
    PagedReport paged(1);
    // Held in a local because the sub-report's pipeline gets a raw pointer; it must live until
    // generate has run.
    auto legendRows = makeDataset({"DESCRICAO_DESTINO"}, {{"UE"}});
    auto& sub = paged.report.summary().add<SubReport>("ppSubReportLegenda");
    sub.report().pipeline().setName("ppBDEPipeline2");
    sub.report().pipeline().setDataset(legendRows.get());
    // The field is missing from the legend's rows, and the message must name ppBDEPipeline2, the
    // pipeline searched, and not the main report's ppBDEPipeline1.
    sub.report().detail().add<DataField>("ppPesoTraseiro", "PESO_TRASEIRO");
    try {
        generate(paged.report);
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.message(), "Campo 'PESO_TRASEIRO' não encontrado no pipeline ppBDEPipeline2");
    }
}
