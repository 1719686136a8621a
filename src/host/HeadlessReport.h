#pragma once
// The report run without a window on screen, for scheduled printing: the filters come as
// options, the report goes to a PDF file. It is the window's own run on a window that is never
// shown; its messages go wherever the module's messages go.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace r14::host {

struct HeadlessReportOptions {
    QVariant productionLine;             // id_linha_producao; the window's first line when null
    qint64 family = 0;                   // codigo_familia; 0: all
    qint64 eligibility = 0;              // id_destino_abate; 0: all
    qint64 packingList = 0;              // sequencial_romaneio; 0: all
    qint64 order = 0;                    // sequencial_pedido; 0: all
    QString sif = QStringLiteral("0");  // "0": all
    bool slaughterFilter = true;
    QDate slaughterFirst, slaughterLast;  // today when not given
    // Off unless a period is given: the window's default period (the server's time to itself)
    // would select nothing on a schedule.
    bool loadingFilter = false;
    QDateTime loadingFirst, loadingLast;
    int ordering = 0;                     // 0 slaughter sequence, 1 shipping time
    bool camara = true, conformePara = true, horarioExpedicao = true, peso = true, legenda = true,
         quebrarPorPedido = true;
    QString observation;
};

enum class HeadlessResult { Written, NothingWritten };

// Runs the report with `options` and writes it to `pdfPath` and, when `xlsxPath` is not empty, its
// rows to `xlsxPath` as a spreadsheet (an empty `pdfPath` writes the spreadsheet only). NothingWritten when the run
// stopped with a message (no data, an unknown code, a bad period). Database and file failures
// are thrown, and so is a `pdfPath` that exists and is not a regular file once its symbolic links
// are followed (a device, a FIFO, a folder: it is left as it is, before the run starts). Needs a
// connected module.
HeadlessResult saveReport(const HeadlessReportOptions& options, const QString& pdfPath, const QString& xlsxPath = {});
inline HeadlessResult saveReportPdf(const HeadlessReportOptions& options, const QString& pdfPath) {
    return saveReport(options, pdfPath);
}

}  // namespace r14::host
