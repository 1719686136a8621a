#pragma once
// The printed document of report R14, "Mapeamento Expedição Quartos": the banded report
// ppRelatorio with its page header of filters, the family / date / order / invoice / product
// groups with their piece counts and weight totals, one detail line per shipped quarter, the grand
// total, the legend sub-report and the observation box.
//
// The caller attaches the rows (ppBDEPipeline1: the report query; ppBDEPipeline2, the pipeline of
// ppSubReportLegenda: the legend query), lays the columns out (ColumnLayout.h) and fills, through
// its print-time events, what depends on the filter window: the filter texts, the date ranges and
// their regions, the logo, the observation, the order line and invoice footer.
//
// Objects without a name of their own in the design are numbered in the same style (ppLabel7 …,
// ppDBText1 …, ppShape1 …, ppLine1 …); the legend's detail and total objects are named after
// their heading cells (ReportColumns.h). The group bands are ppGroupHeaderBandN and
// ppGroupFooterBandN after their group ppGroupN; the legend's bands are ppTitleBand1,
// ppDetailBand2 and ppSummaryBand2.

#include <memory>

#include "platform/report/ReportModel.h"

namespace r14::reports {

// The report as designed, with the detail table laid out for every column shown.
std::unique_ptr<report::Report> createQuarterShipmentReport();

}  // namespace r14::reports
