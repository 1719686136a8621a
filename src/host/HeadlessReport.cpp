#include "host/HeadlessReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "host/ReportEntry.h"
#include "platform/files/FileTargets.h"
#include "platform/ui/Messages.h"
#include "reports/quarter_shipment/U_RMapeamentoExpedicaoQuartosV8.h"
#include "session/U_Global_Library.h"
#include "ui/framework/NumEdit.h"

namespace r14::host {

namespace {

using reports::TF_RMapeamentoExpedicaoQuartosV8;

// A code typed into its field and checked the way leaving the field checks it; false when the
// check refused it (its message has been shown).
bool enterCode(ui::TNumEdit* field, qint64 code, void (TF_RMapeamentoExpedicaoQuartosV8::*exit)(),
               TF_RMapeamentoExpedicaoQuartosV8& window) {
    field->setValue(static_cast<double>(code));
    (window.*exit)();
    return static_cast<qint64>(field->value()) == code;
}

void setChecked(QCheckBox* box, bool checked, void (TF_RMapeamentoExpedicaoQuartosV8::*click)(),
                TF_RMapeamentoExpedicaoQuartosV8& window) {
    box->setChecked(checked);
    (window.*click)();
}

// False (with a message) when the window has no such production line.
bool chooseLine(TF_RMapeamentoExpedicaoQuartosV8& window, const QVariant& line) {
    if (line.isNull()) return true;
    for (int index = 0; index < window.DBLookupComboBoxLinha->count(); ++index) {
        if (window.DBLookupComboBoxLinha->itemData(index).toLongLong() == line.toLongLong()) {
            window.DBLookupComboBoxLinha->setCurrentIndex(index);
            return true;
        }
    }
    ui::showMessage(ui::MessageKind::Warning,
                    QStringLiteral("Linha de produção %1 não encontrada ou sem permissão!").arg(line.toString()));
    return false;
}

}  // namespace


HeadlessResult saveReportPdf(const HeadlessReportOptions& o, const QString& pdfPath) {
    // The PDF replaces its file through a temporary file renamed over it: a device, a FIFO or a
    // folder there is refused before the run starts.
    files::requireRegularTarget(pdfPath);
    TF_RMapeamentoExpedicaoQuartosV8 window(session::Global_Library->DBXConnection, lookupDialogs().F_PesquisaGlobal7.get(),
                                            lookupDialogs().F_PesquisaGlobal7Report.get());
    window.FormShow();
    if (!chooseLine(window, o.productionLine)) return HeadlessResult::NothingWritten;

    using W = TF_RMapeamentoExpedicaoQuartosV8;
    // Without the order break the order field is cleared and closed: set it first.
    setChecked(window.ckbQuebrarPorPedido, o.quebrarPorPedido, &W::ckbQuebrarPorPedidoClick, window);
    const bool codesFound = enterCode(window.edtFamilia, o.family, &W::edtFamiliaExit, window) &&
                            enterCode(window.edtHabilitacao, o.eligibility, &W::edtHabilitacaoExit, window) &&
                            enterCode(window.edtPedido, o.order, &W::edtPedidoExit, window);
    if (!codesFound) return HeadlessResult::NothingWritten;
    window.edRomaneio->setValue(static_cast<double>(o.packingList));
    window.edRomaneioExit();
    window.EdtSIF->setText(o.sif);
    window.NumEditSIFExit();

    setChecked(window.cbFiltrarDataAbate, o.slaughterFilter, &W::cbFiltrarDataAbateClick, window);
    if (o.slaughterFirst.isValid()) window.cxDateEditDataAbate->setDate(o.slaughterFirst);
    if (o.slaughterLast.isValid()) window.cxDateEditDataAbateFinal->setDate(o.slaughterLast);
    setChecked(window.cbFiltrarDataCarregamento, o.loadingFilter, &W::cbFiltrarDataCarregamentoClick, window);
    if (o.loadingFirst.isValid()) window.cxDtCarregamentoInicial->setDateTime(o.loadingFirst);
    if (o.loadingLast.isValid()) window.cxDtCarregamentoFinal->setDateTime(o.loadingLast);

    window.setOrdenacao(o.ordering);
    window.ckbExibirCamara->setChecked(o.camara);
    window.ckbComformePara->setChecked(o.conformePara);
    window.ckbHorarioExpedicao->setChecked(o.horarioExpedicao);
    window.ckbPesoExpedicao->setChecked(o.peso);
    window.CkB_ExibirLegenda->setChecked(o.legenda);
    window.edtObservacao->setPlainText(o.observation);

    return window.SalvarPdf(pdfPath) ? HeadlessResult::Written : HeadlessResult::NothingWritten;
}

}  // namespace r14::host
