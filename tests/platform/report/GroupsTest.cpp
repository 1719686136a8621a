/*
 * Builds small reports grouped by GRUPO, and in two tests by PRODUTO inside it, generates their
 * pages and checks which texts print, in what order, on which page and how high. GroupedReport
 * wires one dataset to a report with fixed band heights; a test sets options or adds bands on it
 * and then calls generate. The results are read back from the PageDocument by object name.
 * Expected positions and page breaks are worked out from the fixture's heights and box offsets, so
 * changing one of those shifts the numbers the tests expect.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/ReportPages.h"
#include "platform/report/Generator.h"
#include "platform/report/TextDump.h"

using namespace r14::report;
using namespace r14::report::test;

namespace {

// Rows of (GRUPO, PRODUTO, PESO). Page header 10 mm, page footer 5 mm: 269.3 mm for the bands.
struct GroupedReport {
    // The pipeline gets a raw pointer to the dataset, so the dataset is made first and the fixture
    // has to be alive during each generate call.
    explicit GroupedReport(const std::vector<Row>& rows) {
        dataset = makeDataset({"GRUPO", "PRODUTO", "PESO"}, rows);
        report.pipeline().setName("ppBDEPipeline1");
        report.pipeline().setDataset(dataset.get());
        report.pageHeader().setHeightMm(10);
        report.pageHeader().add<Label>("ppTitulo", "Lista").setBoxMm(0, 2, 100, 5);
        report.pageFooter().setHeightMm(5);
        report.pageFooter().add<SystemVariable>("ppPagina", SystemVariable::PageNumber).setBoxMm(150, 1, 40, 4);
        report.detail().setHeightMm(5);
        report.detail().add<DataField>("ppProdutoDetalhe", "PRODUTO").setBoxMm(10, 0, 30, 5);
        auto& weight = report.detail().add<DataField>("ppPeso", "PESO");
        weight.setBoxMm(50, 0, 30, 5);
        // Weights print with three decimals and a decimal comma, 1.0 as "1,000"; the expected
        // strings in the tests rely on this.
        weight.setNumberFormat(NumberFormat::weight());

        Group& family = report.addGroup("ppGroupFamilia", "GRUPO");
        // The page breaks in the tests count on this height: 269.3 - 9.3 leaves 260 mm, room for
        // 52 lines of 5 mm on a page that opens with this header.
        family.header().setHeightMm(9.3);
        family.header().add<DataField>("ppFamilia", "GRUPO").setBoxMm(0, 2, 80, 5);
        family.footer().setHeightMm(5);
        family.footer().add<Label>("ppLblTotalFamilia", "Total Família").setBoxMm(0, 0, 30, 5);
        // resetOn makes the count start again with each new GRUPO value, while a page break inside
        // the group leaves it running. A CalcValue without resetOn, like the two in the summary of
        // the totals test, runs over the whole report.
        family.footer().add<CalcValue>("ppContaFamilia", CalcValue::Count, "PRODUTO").resetOn(family).setBoxMm(30, 0, 15, 5);
        auto& familyWeight = family.footer().add<CalcValue>("ppPesoFamilia", CalcValue::Sum, "PESO");
        familyWeight.resetOn(family).setBoxMm(50, 0, 30, 5);
        familyWeight.setNumberFormat(NumberFormat::weight());
    }
    Group& family() { return report.group("ppGroupFamilia"); }
    // Adds PRODUTO after GRUPO, which nests it inside: its header prints below the family header
    // and its footer above the family footer. Call it before generate.
    Group& addProductGroup() {
        Group& product = report.addGroup("ppGroupProduto", "PRODUTO");
        product.header().setHeightMm(5);
        product.header().add<DataField>("ppProduto", "PRODUTO").setBoxMm(5, 0, 80, 5);
        product.footer().setHeightMm(5);
        product.footer().add<CalcValue>("ppContaProduto", CalcValue::Count, "PRODUTO").resetOn(product).setBoxMm(30, 0, 15, 5);
        auto& weight = product.footer().add<CalcValue>("ppPesoProduto", CalcValue::Sum, "PESO");
        weight.resetOn(product).setBoxMm(50, 0, 30, 5);
        weight.setNumberFormat(NumberFormat::weight());
        return product;
    }
    // Declared before the report so that it is destroyed after it, because the report's pipeline
    // points at this object without owning it.
    std::unique_ptr<r14::db::Dataset> dataset;
    Report report{"ppRelatorio"};
};

// Products are numbered from P1 in each call, so a line's text tells its place in its group: P53
// is the 53rd row. All rows share one weight, which makes the group's sum count x weight.
std::vector<Row> rowsOf(const QString& group, int count, double weight = 1.0) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) rows.push_back({group, QStringLiteral("P%1").arg(i + 1), weight});
    return rows;
}

// The left operand is taken by value, so the rows are appended to a copy. The order of the
// operands is the order of the groups in the report.
std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(Groups, HeadersOpenAndFootersCloseInNestingOrder) {
    // The third and fourth rows share product Y but differ in family. The product group must still
    // close and open again there, giving two Y footers of 3,000 and 4,000 and not one of 7,000.
    GroupedReport grouped({{"A", "X", 1.0}, {"A", "X", 2.0}, {"A", "Y", 3.0}, {"B", "Y", 4.0}});
    grouped.addProductGroup();
    const PageDocument document = generate(grouped.report);
    ASSERT_EQ(document.pageCount(), 1);
    QStringList order;
    // The entries read "name=text" in printing order. Page header and footer are dropped so that
    // the list holds just the group and detail bands.
    for (const QString& entry : pageTexts(document.page(0)))
        if (!entry.startsWith("ppTitulo") && !entry.startsWith("ppPagina")) order << entry;
    EXPECT_EQ(order, (QStringList{
                         "ppFamilia=A",        "ppProduto=X",        "ppProdutoDetalhe=X", "ppPeso=1,000",       "ppProdutoDetalhe=X",
                         "ppPeso=2,000",       "ppContaProduto=2",   "ppPesoProduto=3,000", "ppProduto=Y",       "ppProdutoDetalhe=Y",
                         "ppPeso=3,000",       "ppContaProduto=1",   "ppPesoProduto=3,000", "ppLblTotalFamilia=Total Família", "ppContaFamilia=3",
                         "ppPesoFamilia=6,000", "ppFamilia=B",        "ppProduto=Y",        "ppProdutoDetalhe=Y", "ppPeso=4,000",
                         "ppContaProduto=1",   "ppPesoProduto=4,000", "ppLblTotalFamilia=Total Família", "ppContaFamilia=1", "ppPesoFamilia=4,000",
                     }));
    // Bands stack without gaps: header 9.3, lines 5, footers 5.
    EXPECT_DOUBLE_EQ(findText(document, u"ppFamilia", u"A").yMm(), 16.35 + 2);
    EXPECT_NEAR(findText(document, u"ppProduto", u"X").yMm(), 16.35 + 9.3, 1e-9);
    EXPECT_NEAR(textsOf(document, u"ppProdutoDetalhe")[0].yMm(), 16.35 + 9.3 + 5, 1e-9);
}

// The expected totals are added up beside the rows while these are made. The 90 detail lines alone
// take 450 mm, more than a page holds, so the totals also have to carry over page breaks.
TEST(Groups, TotalsResetPerGroupEqualTheSumsOfTheirRows) {
    std::vector<Row> rows;
    std::map<QString, std::pair<int, double>> byFamily;
    std::map<std::pair<QString, QString>, std::pair<int, double>> byProduct;
    double grand = 0;
    int n = 0;
    for (const char* family : {"Traseiro", "Dianteiro", "Ponta de Agulha"}) {
        for (int p = 0; p < 3; ++p) {
            const QString product = QStringLiteral("%1-%2").arg(family).arg(p);
            // The bound moves, because n grows inside the loop. With p = 0 and n = 0 it keeps pace
            // with i up to 4, then n = 5 gives 0 and the loop ends after 5 rows. The next products
            // get 10 and 15 rows, so n is a multiple of 5 again and each family has 30.
            for (int i = 0; i <= p * 7 + n % 5; ++i) {
                // Each weight is a multiple of 1/8, which a double holds exactly, so the sums come
                // out the same in whatever order they are added. For n = 30: 1110 % 1000 = 110,
                // 110 / 8 = 13.75, weight 53.875.
                const double weight = 40.125 + (n * 37 % 1000) / 8.0;
                rows.push_back({QString::fromUtf8(family), product, weight});
                auto& f = byFamily[QString::fromUtf8(family)];
                ++f.first;
                f.second += weight;
                auto& pr = byProduct[{QString::fromUtf8(family), product}];
                ++pr.first;
                pr.second += weight;
                grand += weight;
                ++n;
            }
        }
    }
    GroupedReport grouped(rows);
    grouped.addProductGroup();
    auto& grandCount = grouped.report.summary().add<CalcValue>("ppContaGeral", CalcValue::Count, "PRODUTO");
    auto& grandWeight = grouped.report.summary().add<CalcValue>("ppPesoGeral", CalcValue::Sum, "PESO");
    grandWeight.setNumberFormat(NumberFormat::weight());
    grandCount.setBoxMm(30, 0, 15, 5);
    grandWeight.setBoxMm(50, 0, 30, 5);
    grouped.report.summary().setHeightMm(5);
    const PageDocument document = generate(grouped.report);

    const QStringList familyNames = textList(document, u"ppFamilia");
    const QStringList familyCounts = textList(document, u"ppContaFamilia");
    const QStringList familyWeights = textList(document, u"ppPesoFamilia");
    ASSERT_EQ(familyCounts.size(), 3);
    // The footers come in the order of the rows. The maps sort by key and would start with
    // Dianteiro, so they are looked up by name and not walked.
    const char* families[] = {"Traseiro", "Dianteiro", "Ponta de Agulha"};
    for (int i = 0; i < 3; ++i) {
        const auto& expected = byFamily[QString::fromUtf8(families[i])];
        EXPECT_EQ(familyCounts[i], QString::number(expected.first)) << families[i];
        EXPECT_EQ(familyWeights[i], NumberFormat::weight().format(expected.second)) << families[i];
    }
    const QStringList productCounts = textList(document, u"ppContaProduto");
    const QStringList productWeights = textList(document, u"ppPesoProduto");
    ASSERT_EQ(productCounts.size(), 9);
    int k = 0;
    for (const char* family : families) {
        for (int p = 0; p < 3; ++p, ++k) {
            const auto& expected = byProduct[{QString::fromUtf8(family), QStringLiteral("%1-%2").arg(family).arg(p)}];
            EXPECT_EQ(productCounts[k], QString::number(expected.first)) << k;
            EXPECT_EQ(productWeights[k], NumberFormat::weight().format(expected.second)) << k;
        }
    }
    EXPECT_EQ(textList(document, u"ppContaGeral"), QStringList{QString::number(n)});
    EXPECT_EQ(textList(document, u"ppPesoGeral"), QStringList{NumberFormat::weight().format(grand)});
}

TEST(Groups, AGroupHeaderPrintsAgainOnEveryPageOnWhichItsGroupContinues) {
    // Page 1 takes the header and 52 lines of A. Page 2 takes the header again, 18 lines and the
    // footer, 104.3 mm, then B's header and 31 lines. The other 29 lines of B go to page 3.
    GroupedReport grouped(rowsOf("A", 70) + rowsOf("B", 60));
    const PageDocument document = generate(grouped.report);
    ASSERT_EQ(document.pageCount(), 3);
    const auto headers = textsOf(document, u"ppFamilia");
    // A on page 1, A again on page 2 (continued), B begins on page 2 and continues on page 3.
    ASSERT_EQ(headers.size(), 4u);
    const std::pair<int, QString> expected[] = {{1, "A"}, {2, "A"}, {2, "B"}, {3, "B"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(headers[i].page, expected[i].first) << i;
        EXPECT_EQ(headers[i].text, expected[i].second) << i;
    }
    // The reprinted header stands right under the page header, the lines under it.
    EXPECT_DOUBLE_EQ(headers[1].yMm(), 16.35 + 2);
    const QStringList page2 = pageTexts(document.page(1));
    EXPECT_EQ(page2.mid(0, 3), (QStringList{"ppTitulo=Lista", "ppFamilia=A", "ppProdutoDetalhe=P53"}));

    // Without reprinting, a continued page starts with lines.
    grouped.family().setReprintsHeader(false);
    const PageDocument plain = generate(grouped.report);
    EXPECT_EQ(pagesOf(plain, u"ppFamilia"), (std::vector<int>{1, 2}));
    EXPECT_EQ(pageTexts(plain.page(1)).mid(0, 2), (QStringList{"ppTitulo=Lista", "ppProdutoDetalhe=P53"}));
}

TEST(Groups, AFooterPushedAloneToANewPageGetsItsHeaderAboveIt) {
    // 9.3 mm header + 52 lines of 5 mm fill the 269.3 mm exactly: the footer goes to page 2.
    for (const bool reprints : {true, false}) {
        // The 52 in the footer on page 2 shows that the count is neither lost nor started again by
        // the break. The header comes along even with reprinting off, so a total is not left
        // without the name of its group.
        GroupedReport grouped(rowsOf("A", 52));
        grouped.family().setReprintsHeader(reprints);
        const PageDocument document = generate(grouped.report);
        ASSERT_EQ(document.pageCount(), 2) << reprints;
        EXPECT_EQ(pagesOf(document, u"ppProdutoDetalhe").back(), 1);
        EXPECT_EQ(pageTexts(document.page(1)),
                  (QStringList{"ppTitulo=Lista", "ppFamilia=A", "ppLblTotalFamilia=Total Família", "ppContaFamilia=52", "ppPesoFamilia=52,000",
                               "ppPagina=2"}))
            << reprints;
        EXPECT_DOUBLE_EQ(textsOf(document, u"ppFamilia")[1].yMm(), 18.35);
        EXPECT_NEAR(textsOf(document, u"ppLblTotalFamilia")[0].yMm(), 16.35 + 9.3, 1e-9);
    }
}

TEST(Groups, EveryNewValueOfANewPageGroupStartsANewPage) {
    GroupedReport grouped(rowsOf("2024-03-01", 3, 2.5) + rowsOf("2024-03-02", 2, 1.25) + rowsOf("2024-03-03", 1, 10));
    grouped.family().setStartsNewPage(true);
    const PageDocument document = generate(grouped.report);
    // Three groups give three pages: the first group stays on page 1 and no blank page comes
    // before it.
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_EQ(pagesOf(document, u"ppFamilia"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(textList(document, u"ppPesoFamilia"), (QStringList{"7,500", "2,500", "10,000"}));
    EXPECT_EQ(pagesOf(document, u"ppPesoFamilia"), (std::vector<int>{1, 2, 3}));
    for (int i = 0; i < 3; ++i) {
        // Entry 0 is the title in the page header, so entry 1 is the first thing printed by the
        // bands.
        EXPECT_EQ(pageTexts(document.page(i)).at(1).section('=', 0, 0), "ppFamilia") << i;
        EXPECT_DOUBLE_EQ(textsOf(document, u"ppFamilia")[i].yMm(), 18.35);
    }
}

TEST(Groups, AGroupKeptTogetherMovesWholeToTheNextPage) {
    // A takes 9.3 + 30 x 5 + 5 = 164.3 mm; B as much: it does not fit in the 105 mm left.
    const auto rows = rowsOf("A", 30) + rowsOf("B", 30);
    for (const bool keep : {false, true}) {
        GroupedReport grouped(rows);
        grouped.family().setKeepTogether(keep);
        const PageDocument document = generate(grouped.report);
        const auto headers = textsOf(document, u"ppFamilia");
        // The count depends on keep. Without it B prints its header and 19 lines in the 105 mm,
        // and the header is printed a third time on page 2.
        ASSERT_GE(headers.size(), 2u);
        EXPECT_EQ(headers[1].text, "B");
        if (keep) {
            EXPECT_EQ(headers[1].page, 2);
            EXPECT_DOUBLE_EQ(headers[1].yMm(), 18.35);
            EXPECT_EQ(document.pageCount(), 2);
            EXPECT_EQ(headers.size(), 2u);
        } else {
            EXPECT_EQ(headers[1].page, 1);
            EXPECT_NEAR(headers[1].yMm(), 16.35 + 164.3 + 2, 1e-9);
        }
    }
    // A group taller than a page prints where it is.
    GroupedReport tall(rowsOf("A", 5) + rowsOf("B", 80));
    tall.family().setKeepTogether(true);
    const PageDocument document = generate(tall.report);
    EXPECT_EQ(textsOf(document, u"ppFamilia")[1].page, 1);
}

TEST(Groups, ANullBreakValueIsAValueOfItsOwn) {
    // The two null rows follow each other and count as equal, so they form one group of 2; the
    // change from null to "A" is a break like any other.
    GroupedReport grouped({{QVariant(), "X", 1.0}, {QVariant(), "Y", 1.0}, {"A", "Z", 1.0}});
    const PageDocument document = generate(grouped.report);
    EXPECT_EQ(textList(document, u"ppContaFamilia"), (QStringList{"2", "1"}));
}
