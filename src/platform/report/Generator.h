#pragma once
// The generator: walks a report's pipeline row by row and lays its bands out onto pages.
//
// A page is: the page header; on the first page the title band; the headers of the groups that
// begin (outermost first); the detail lines; the footers of the groups that end (innermost first);
// after the last row the summary band; and the page footer at the bottom. A band that does not fit
// in what is left of a page moves to the next one; a band taller than a whole page is split
// between pages where no text is cut. On a new page the headers of the groups that continue are
// printed again (Group::reprintsHeader), and a group footer pushed to a new page gets its group's
// header above it. A group that keeps together moves whole to the next page when it fits on a
// page but not in what is left of this one; a group that starts a new page does so for every value
// but the first.
//
// The report's before-print event runs first, then every band's event before each of its prints
// (also while a keep-together group is measured: PrintContext::measuring). A missing field is a
// ReportError naming it and the pipeline, raised before any page is made.
//
// Cancelling (the progress callback returns false) stops after the current row: the page being
// filled gets its page footer and is kept with the pages before it; the document is then marked
// incomplete and cancelled, and "de N" totals count the pages that were made.

#include <QDateTime>
#include <functional>

#include "platform/report/PageModel.h"
#include "platform/report/ReportModel.h"

namespace r14::report {

struct GenerateOptions {
    // Rows done and rows in all; false cancels. Called every progressInterval rows and at the end.
    std::function<bool(int rowsDone, int rowsTotal)> progress;
    int progressInterval = 500;
    // A page is finished (0-based index); the document already holds it.
    std::function<void(const PageDocument& document, int pageIndex)> pageFinished;
    // The moment printed by the date and time variables; the start of the generation when invalid.
    QDateTime printMoment;
};

class Generator {
public:
    explicit Generator(Report& report) : report_(report) {}

    // Clears `document` and fills it with the report's pages.
    void generate(PageDocument& document, const GenerateOptions& options = {});
    PageDocument generate(const GenerateOptions& options = {});

private:
    Report& report_;
};

inline PageDocument generate(Report& report, const GenerateOptions& options = {}) { return Generator(report).generate(options); }

}  // namespace r14::report
