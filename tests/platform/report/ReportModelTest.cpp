/*
 * Builds report models in memory, without data or generation, and checks lookup by name, the
 * errors of failed lookups and the default settings. The add calls return references to the
 * created objects, and the tests compare addresses to prove that a lookup yields the same object
 * and not a copy. Names form one space across bands, regions, groups and sub-reports, so an object
 * can be reached from the report that contains it at any depth tried here.
 */
#include <gtest/gtest.h>

#include "platform/report/ReportModel.h"

using namespace r14::report;

TEST(ReportModel, ObjectsAreFoundByNameWhereverTheyStand) {
    Report report("ppRelatorio");
    report.pageHeader().add<Label>("ppLabel1", "Mapeamento Expedição Quartos");
    auto& region = report.pageHeader().add<Region>("ppRegionDataAbate");
    region.add<Label>("ppLabelDataInicial");
    Group& family = report.addGroup("ppGroup5", "GRUPO");
    // The total sits in a group footer and restarts with that group; resetGroup must give back
    // this very group.
    family.footer().add<CalcValue>("ppDBCalc1", CalcValue::Count, "SEQUENCIA_ABATE").resetOn(family);
    auto& legend = report.summary().add<SubReport>("ppSubReportLegenda");
    // This field belongs to the sub-report's own inner report, yet the outer report finds it
    // below.
    legend.report().detail().add<DataField>("ppDBText30", "DESCRICAO_DESTINO");

    EXPECT_EQ(report.object<Label>("ppLabel1").text(), "Mapeamento Expedição Quartos");
    EXPECT_EQ(&report.object<Region>("ppRegionDataAbate"), &region);
    EXPECT_EQ(report.object<Label>("ppLabelDataInicial").name(), "ppLabelDataInicial");
    EXPECT_EQ(report.object<CalcValue>("ppDBCalc1").resetGroup(), &family);
    EXPECT_EQ(report.object<DataField>("ppDBText30").field(), "DESCRICAO_DESTINO");
    EXPECT_EQ(&report.group("ppGroup5"), &family);
    EXPECT_EQ(family.level(), 0);
    // findObject answers null for an unknown name, whereas object throws.
    EXPECT_EQ(report.findObject("ppNada"), nullptr);
}

TEST(ReportModel, AskingForAMissingOrWronglyTypedObjectIsAnError) {
    Report report("ppRelatorio");
    report.detail().add<Label>("ppLabel1");
    EXPECT_THROW(report.object<Label>("ppLabel2"), std::out_of_range);
    // std::out_of_range derives from std::logic_error, so this check, like the duplicate name
    // below, would also pass if the lookup threw out_of_range.
    EXPECT_THROW(report.object<DataField>("ppLabel1"), std::logic_error);
    EXPECT_THROW(report.detail().add<Label>("ppLabel1"), std::logic_error);
    EXPECT_THROW(report.group("ppGroup9"), std::out_of_range);
}

TEST(ReportModel, DefaultsMatchThePrintedReport) {
    Report report;
    // Lengths are whole micrometres: 210000 by 297000 is an A4 sheet and 6350 a quarter of an
    // inch.
    EXPECT_EQ(report.page().paperWidth, 210000);
    EXPECT_EQ(report.page().paperHeight, 297000);
    EXPECT_EQ(report.page().marginLeft, 6350);
    EXPECT_EQ(report.page().jobName, "Report");
    Label label("x");
    EXPECT_EQ(label.font().family, "Arial");
    EXPECT_TRUE(label.isVisible());
    SystemVariable when("ppSystemVariable1", SystemVariable::PrintDateTime);
    EXPECT_EQ(when.dateFormat().pattern(), "dd/mm/yyyy hh:mm");
    Group& group = report.addGroup("g", "F");
    EXPECT_TRUE(group.reprintsHeader());
    EXPECT_FALSE(group.keepsTogether());
    EXPECT_FALSE(group.startsNewPage());
    Memo memo("m");
    // The empty line between two line breaks is kept, and no carriage return remains in the lines.
    memo.setText("a\r\n\r\nb");
    EXPECT_EQ(memo.lines(), (QStringList{"a", "", "b"}));
}

TEST(ReportModel, BandsAreFoundByName) {
    Report report("ppRelatorio");
    report.pageHeader().setName("ppHeaderBand1");
    Group& invoice = report.addGroup("ppGroup3", "NOTA_SAIDA");
    invoice.footer().setName("ppGroupFooterBand3");
    EXPECT_EQ(&report.band("ppHeaderBand1"), &report.pageHeader());
    EXPECT_EQ(&report.band("ppGroupFooterBand3"), &invoice.footer());
    // A group's footer knows its group, so a handler given only the band can reach it.
    EXPECT_EQ(report.band("ppGroupFooterBand3").group(), &invoice);
    EXPECT_THROW(report.band("ppNada"), std::out_of_range);
}
