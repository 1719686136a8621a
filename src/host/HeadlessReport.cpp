#include "host/HeadlessReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <stdexcept>

#include "host/ReportEntry.h"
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

QString kindOf(const QFileInfo& file) {
    if (file.isDir()) return QStringLiteral("uma pasta");
    std::error_code error;
    switch (std::filesystem::status(QFile::encodeName(file.filePath()).toStdString(), error).type()) {
        case std::filesystem::file_type::character: return QStringLiteral("um dispositivo de caracteres");
        case std::filesystem::file_type::block: return QStringLiteral("um dispositivo de blocos");
        case std::filesystem::file_type::fifo: return QStringLiteral("um FIFO");
        case std::filesystem::file_type::socket: return QStringLiteral("um socket");
        default: return QStringLiteral("um arquivo especial");
    }
}

// The PDF replaces its file through a temporary file renamed over it, after following the
// symbolic links to their last target: that target must be a regular file or not exist yet, or
// a device, a FIFO or a folder would be replaced by a regular file.
void requireRegularTarget(const QString& path) {
    constexpr int kMaxLinks = 40;
    QFileInfo target(path);
    for (int links = 0; target.isSymLink(); ++links) {
        if (links == kMaxLinks)
            throw std::runtime_error(QStringLiteral("O arquivo '%1' é um link simbólico que não leva a um arquivo "
                                                    "(links em ciclo): não foi substituído.")
                                         .arg(path)
                                         .toStdString());
        target.setFile(target.symLinkTarget());
    }
    if (!target.exists() || target.isFile()) return;
    const QString shown = target.filePath() == QFileInfo(path).filePath()
                              ? QStringLiteral("'%1'").arg(path)
                              : QStringLiteral("'%1' (link para '%2')").arg(path, target.filePath());
    throw std::runtime_error(QStringLiteral("O arquivo %1 existe e é %2, não um arquivo comum: não foi substituído.")
                                 .arg(shown, kindOf(target))
                                 .toStdString());
}

}  // namespace


HeadlessResult saveReportPdf(const HeadlessReportOptions& o, const QString& pdfPath) {
    requireRegularTarget(pdfPath);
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
